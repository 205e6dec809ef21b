#include "ui/submitter/keywords.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/screen_helper.h"
#include "shell/help_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QToolButton>

#include <utility>

namespace {

QString FromBox(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf;
}

QString ToBox(const QString& text)
{
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lf;
}

QLabel* InfoLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QToolButton* TipsButton(QWidget* parent, qint32 textId, const QString& tip, qint32 topic)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("?"));
    button->setToolTip(CommonModule::GetLocalizedString(textId, tip));
    QObject::connect(button, &QToolButton::clicked, button, [topic] {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, topic);
    });
    return button;
}

} // namespace

Keywords::Keywords(QWidget* parent) : QWidget(parent)
{
    lblKeywords = new QLabel(CommonModule::GetLocalizedString(24809, QStringLiteral("Keywords (one word/phrase per line):")), this);
    cmdKeywordTips = TipsButton(this, 24803, QStringLiteral("Keyword Tips"), 118);
    txtKeywords = new QPlainTextEdit(this);
    txtKeywords->setObjectName(QStringLiteral("txtKeywords"));
    txtKeywords->setTabChangesFocus(true);
    lblKeywordCount = InfoLabel(this);
    lblTitle = new QLabel(CommonModule::GetLocalizedString(24811, QStringLiteral("Web site title:")), this);
    cmdTitleTips = TipsButton(this, 24802, QStringLiteral("Title Tips"), 164);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    lblTitleInfo = InfoLabel(this);
    lblDescription = new QLabel(CommonModule::GetLocalizedString(24810, QStringLiteral("Description:")), this);
    cmdDescriptionTips = TipsButton(this, 24801, QStringLiteral("Description Tips"), 166);
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setTabChangesFocus(true);
    lblDescriptionInfo = InfoLabel(this);

    connect(txtKeywords, &QPlainTextEdit::textChanged, this, &Keywords::txtKeywords_Change);
    connect(txtTitle, &QLineEdit::textChanged, this, &Keywords::txtTitle_Change);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, &Keywords::txtDescription_Change);

    const int tx = ScreenHelper::Instance().TwipsPerPixelX();
    const int ty = ScreenHelper::Instance().TwipsPerPixelY();
    resize(7485 / tx, 2535 / ty);
}

void Keywords::UpdateStatus()
{
    Evaluate(KeywordsStats::TitleField);
    Evaluate(KeywordsStats::DescriptionField);
}

bool Keywords::Enabled() const
{
    return txtKeywords->isEnabled();
}

void Keywords::SetEnabled(bool enabled)
{
    for (QWidget* child : {static_cast<QWidget*>(lblKeywords), static_cast<QWidget*>(cmdKeywordTips),
                           static_cast<QWidget*>(txtKeywords), static_cast<QWidget*>(lblKeywordCount),
                           static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(cmdTitleTips),
                           static_cast<QWidget*>(txtTitle), static_cast<QWidget*>(lblTitleInfo),
                           static_cast<QWidget*>(lblDescription), static_cast<QWidget*>(cmdDescriptionTips),
                           static_cast<QWidget*>(txtDescription), static_cast<QWidget*>(lblDescriptionInfo)})
        child->setEnabled(enabled);
}

QString Keywords::KeywordsText() const
{
    return FromBox(txtKeywords->toPlainText());
}

void Keywords::SetKeywords(const QString& text)
{
    if (ToBox(text) != txtKeywords->toPlainText())
        txtKeywords->setPlainText(ToBox(text));
    lblKeywordCount->setText(KeywordsStats::KeywordCountCaption(text));
}

QString Keywords::WebSiteTitle() const
{
    return txtTitle->text();
}

void Keywords::SetWebSiteTitle(const QString& text)
{
    txtTitle->setText(text);
}

QString Keywords::Description() const
{
    return FromBox(txtDescription->toPlainText());
}

void Keywords::SetDescription(const QString& text)
{
    if (ToBox(text) != txtDescription->toPlainText())
        txtDescription->setPlainText(ToBox(text));
}

void Keywords::SetMaxTitleChars(qint32 value)
{
    m_title.maxChars = value;
    UpdateStatus();
}

void Keywords::SetMaxTitleWords(qint32 value)
{
    m_title.maxWords = value;
    UpdateStatus();
}

void Keywords::SetMaxDescriptionChars(qint32 value)
{
    m_description.maxChars = value;
    UpdateStatus();
}

void Keywords::SetMaxDescriptionWords(qint32 value)
{
    m_description.maxWords = value;
    UpdateStatus();
}

void Keywords::SetKeywordsTextHeightOffsite(qint32 twips)
{
    m_heightOffsite = twips;
    UpdateStatus();
}

bool Keywords::IsEmpty() const
{
    return txtKeywords->toPlainText().isEmpty() && txtTitle->text().isEmpty() &&
           txtDescription->toPlainText().isEmpty();
}

void Keywords::Clear()
{
    txtKeywords->clear();
    txtTitle->clear();
    txtDescription->clear();
    UpdateStatus();
}

void Keywords::ApplyLimits()
{
    SetWebSiteTitle(KeywordsStats::CutToLimits(WebSiteTitle(), m_title));
    SetDescription(KeywordsStats::CutToLimits(Description(), m_description));
}

void Keywords::CopyFrom(const Keywords& other)
{
    SetKeywords(other.KeywordsText());
    SetWebSiteTitle(other.WebSiteTitle());
    SetDescription(other.Description());
}

void Keywords::txtKeywords_Change()
{
    UpdateStatus();
    emit Change();
}

void Keywords::txtTitle_Change()
{
    Evaluate(KeywordsStats::TitleField);
}

void Keywords::txtDescription_Change()
{
    Evaluate(KeywordsStats::DescriptionField);
}

void Keywords::Evaluate(KeywordsStats::LimitField field)
{
    const bool title = field == KeywordsStats::TitleField;
    const QString text = title ? WebSiteTitle() : Description();
    (title ? lblTitleInfo : lblDescriptionInfo)->setText(KeywordsStats::StatisticsCaption(field, KeywordsText(), text));
    const KeywordsStats::Exceeded exceeded = KeywordsStats::CheckLimits(text, title ? m_title : m_description);
    if (exceeded.exceeded)
        emit ExceededLimit(field, exceeded.type, exceeded.maxAllowed);
    QWidget* box = title ? static_cast<QWidget*>(txtTitle) : static_cast<QWidget*>(txtDescription);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, exceeded.exceeded ? QColor(255, 0, 0) : QColor(0, 0, 0));
    box->setPalette(palette);
    emit Change();
}

void Keywords::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_alternateLayout)
        return;
    const int tx = ScreenHelper::Instance().TwipsPerPixelX();
    const int ty = ScreenHelper::Instance().TwipsPerPixelY();
    const auto places =
        KeywordsStats::Layout(width() * tx, height() * ty, m_heightOffsite, qMax(txtTitle->sizeHint().height(), 1) * ty);
    const auto place = [&](QWidget* child, const char* name) {
        const QRect r = places.value(QString::fromLatin1(name));
        child->setGeometry(r.x() / tx, r.y() / ty, r.width() / tx, r.height() / ty);
    };
    place(lblKeywords, "lblKeywords");
    place(cmdKeywordTips, "cmdKeywordTips");
    place(txtKeywords, "txtKeywords");
    place(lblKeywordCount, "lblKeywordCount");
    place(lblTitle, "lblTitle");
    place(cmdTitleTips, "cmdTitleTips");
    place(txtTitle, "txtTitle");
    place(lblTitleInfo, "lblTitleInfo");
    place(lblDescription, "lblDescription");
    place(cmdDescriptionTips, "cmdDescriptionTips");
    place(txtDescription, "txtDescription");
    place(lblDescriptionInfo, "lblDescriptionInfo");
    // A caption ends where the tips button beside it begins.
    for (const auto& [label, tips] : {std::pair{lblKeywords, cmdKeywordTips}, std::pair{lblTitle, cmdTitleTips},
                                      std::pair{lblDescription, cmdDescriptionTips}})
        label->resize(qMax(0, tips->x() - label->x()), label->height());
}

#include "moc_keywords.cpp"
