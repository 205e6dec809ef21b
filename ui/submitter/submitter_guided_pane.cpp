#include "ui/submitter/submitter_guided_pane.h"

#include "core/common_module.h"
#include "ui/controls/multilist.h"
#include "ui/shell/browser_launcher.h"
#include "ui/submitter/keywords.h"
#include "ui/submitter/submission_assistant_form.h"
#include "ui/submitter/submitter_form.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString GuidedPaneText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

} // namespace

SubmitterGuidedPane::SubmitterGuidedPane(SubmitterForm& form, QWidget& page, QVBoxLayout& layout, MultiList& list,
                                         ::Keywords& keywords)
    : QObject(&form), m_form(form), m_page(page), m_list(list), m_keywords(keywords)
{
    m_guided = std::make_unique<GuidedSubmissions>(*this);

    // "2. Choose Site": the URL, the engines and their pages.
    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(new QLabel(GuidedPaneText(25400, "URL:")));
    cboGuidedURL = new QComboBox;
    cboGuidedURL->setObjectName(QStringLiteral("cboGuidedURL"));
    cboGuidedURL->setEditable(true);
    cboGuidedURL->setInsertPolicy(QComboBox::NoInsert);
    urlRow->addWidget(cboGuidedURL, 1);
    layout.insertLayout(0, urlRow);

    auto* siteRow = new QHBoxLayout;
    cmdGoDirectory = AddButton("cmdGoDirectory", GuidedPaneText(25401, "&Go to Guide Page"));
    cmdSubmitPage = AddButton("cmdSubmitPage", GuidedPaneText(25402, "Go to S&ubmit Page"));
    siteRow->addWidget(cmdGoDirectory);
    siteRow->addWidget(cmdSubmitPage);
    auto* custom = new QGroupBox(GuidedPaneText(25403, "Customize Engine List"));
    custom->setObjectName(QStringLiteral("fraCustomizeEngineList"));
    auto* customRow = new QHBoxLayout(custom);
    cmdAddEngine = AddButton("cmdAddEngine", GuidedPaneText(25404, "&Add Engine..."));
    cmdEditEngine = AddButton("cmdEditEngine", GuidedPaneText(25405, "&Edit Engine..."));
    cmdDeleteEngine = AddButton("cmdDeleteEngine", GuidedPaneText(25406, "&Delete Engine"));
    for (QPushButton* button : {cmdAddEngine, cmdEditEngine, cmdDeleteEngine})
        customRow->addWidget(button);
    siteRow->addWidget(custom);
    siteRow->addStretch(1);
    layout.insertLayout(layout.indexOf(&m_list) + 1, siteRow);

    // "3. Submission Assistant": the dates, Auto-Fill, the keywords and the comments.
    auto* dates = new QWidget;
    dates->setObjectName(QStringLiteral("fraGuidedDates"));
    auto* datesForm = new QFormLayout(dates);
    txtLastSubmitDate = new QLineEdit;
    txtLastSubmitDate->setObjectName(QStringLiteral("txtLastSubmitDate"));
    txtFirstSubmitDate = new QLineEdit;
    txtFirstSubmitDate->setObjectName(QStringLiteral("txtFirstSubmitDate"));
    datesForm->addRow(GuidedPaneText(25407, "Last Submitted:"), txtLastSubmitDate);
    datesForm->addRow(GuidedPaneText(25408, "First Submitted:"), txtFirstSubmitDate);
    cmdAutoFill = AddButton("cmdAutoFill", GuidedPaneText(25409, "Auto-&Fill"));
    auto* autoFillRow = new QHBoxLayout;
    autoFillRow->addWidget(cmdAutoFill);
    autoFillRow->addStretch(1);
    datesForm->addRow(autoFillRow);
    layout.insertWidget(layout.indexOf(&m_keywords), dates);
    txtComments = new QPlainTextEdit;
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setTabChangesFocus(true);
    auto* comments = new QLabel(GuidedPaneText(25410, "Comments:"));
    layout.insertWidget(layout.indexOf(&m_keywords) + 1, comments);
    layout.insertWidget(layout.indexOf(comments) + 1, txtComments);

    connect(cboGuidedURL, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_drawing)
            m_guided->cboGuidedURL_Change(text);
    });
    connect(cboGuidedURL, &QComboBox::activated, this, [this](int index) {
        if (!m_drawing)
            m_guided->cboGuidedURL_Click(index);
    });
    cboGuidedURL->installEventFilter(this);
    if (QLineEdit* edit = cboGuidedURL->lineEdit())
        edit->installEventFilter(this);
    txtLastSubmitDate->installEventFilter(this);
    txtFirstSubmitDate->installEventFilter(this);

    connect(&m_list, &MultiList::BeforeSelectionChange, this, [this] {
        if (!m_drawing)
            m_guided->StoreGuidedEdits();
    });
    connect(&m_list, &MultiList::Click, this, [this] {
        if (!m_drawing)
            m_guided->SetCurrentRow(m_list.CurrentIndex());
    });
    connect(&m_list, &MultiList::DblClick, this, [this] { m_guided->mlstGuidedSubmissions_DblClick(); });
    connect(&m_keywords, &::Keywords::ExceededLimit, this,
            [this](qint32 field, qint32 type, qint32 maxAllowed) {
                if (!m_drawing)
                    m_guided->KeywordsGuided_ExceededLimit(field, type, maxAllowed);
            });
    connect(cmdGoDirectory, &QPushButton::clicked, this, [this] { m_guided->cmdGoDirectory_Click(); });
    connect(cmdSubmitPage, &QPushButton::clicked, this, [this] { m_guided->cmdSubmitPage_Click(); });
    connect(cmdAutoFill, &QPushButton::clicked, this, [this] { m_guided->cmdAutoFill_Click(); });
    connect(cmdAddEngine, &QPushButton::clicked, this, [this] { m_guided->cmdAddEngine_Click(); });
    connect(cmdEditEngine, &QPushButton::clicked, this, [this] { m_guided->cmdEditEngine_Click(); });
    connect(cmdDeleteEngine, &QPushButton::clicked, this, [this] { m_guided->cmdDeleteEngine_Click(); });
    SetEngineButtonsEnabled(false);
}

SubmitterGuidedPane::~SubmitterGuidedPane() = default;

QPushButton* SubmitterGuidedPane::AddButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

void SubmitterGuidedPane::Load(const QString& missionDomain, bool loadEngines)
{
    m_guided->SetMissionDomain(missionDomain);
    m_guided->LoadGuidedURLs();
    if (loadEngines)
        m_guided->LoadGuidedEngines();
    m_guided->RefreshGuidedURLs();
}

bool SubmitterGuidedPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // The window losing the front, or a menu opening, is no leaving of the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return QObject::eventFilter(watched, event);
    if (watched == txtLastSubmitDate || watched == txtFirstSubmitDate) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (!ValidateDateBox(box)) {
            // The box keeps the focus until it holds a date it takes.
            QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        }
    } else if (!m_drawing && (watched == cboGuidedURL || watched == cboGuidedURL->lineEdit())) {
        // Leaving the combo for its own pop-up list is no leaving.
        QWidget* next = QApplication::focusWidget();
        if (next != cboGuidedURL && next != cboGuidedURL->lineEdit())
            m_guided->cboGuidedURL_LostFocus();
    }
    return QObject::eventFilter(watched, event);
}

bool SubmitterGuidedPane::ValidateDateBox(QLineEdit* box)
{
    if (m_validating)
        return true;
    m_validating = true;
    bool cancel = false;
    if (box == txtLastSubmitDate)
        m_guided->txtLastSubmitDate_Validate(cancel);
    else
        m_guided->txtFirstSubmitDate_Validate(cancel);
    m_validating = false;
    return !cancel;
}

QString SubmitterGuidedPane::LastSubmitDateText() const
{
    return txtLastSubmitDate->text();
}

void SubmitterGuidedPane::SetLastSubmitDateText(const QString& text)
{
    txtLastSubmitDate->setText(text);
}

QString SubmitterGuidedPane::FirstSubmitDateText() const
{
    return txtFirstSubmitDate->text();
}

void SubmitterGuidedPane::SetFirstSubmitDateText(const QString& text)
{
    txtFirstSubmitDate->setText(text);
}

QString SubmitterGuidedPane::Keywords() const
{
    return m_keywords.KeywordsText();
}

void SubmitterGuidedPane::SetKeywords(const QString& text)
{
    m_keywords.SetKeywords(text);
}

QString SubmitterGuidedPane::WebSiteTitle() const
{
    return m_keywords.WebSiteTitle();
}

void SubmitterGuidedPane::SetWebSiteTitle(const QString& text)
{
    m_keywords.SetWebSiteTitle(text);
}

QString SubmitterGuidedPane::Description() const
{
    return m_keywords.Description();
}

void SubmitterGuidedPane::SetDescription(const QString& text)
{
    m_keywords.SetDescription(text);
}

QString SubmitterGuidedPane::Comments() const
{
    QString text = txtComments->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void SubmitterGuidedPane::SetComments(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtComments->setPlainText(plain);
}

void SubmitterGuidedPane::SetLimits(qint32 titleChars, qint32 titleWords, qint32 descriptionChars,
                                    qint32 descriptionWords)
{
    // New limits are no edit of the person's: the warning waits for one.
    const bool drawing = m_drawing;
    m_drawing = true;
    m_keywords.SetMaxTitleChars(titleChars);
    m_keywords.SetMaxTitleWords(titleWords);
    m_keywords.SetMaxDescriptionChars(descriptionChars);
    m_keywords.SetMaxDescriptionWords(descriptionWords);
    m_drawing = drawing;
}

void SubmitterGuidedPane::GuidedListChanged()
{
    const bool drawing = m_drawing;
    m_drawing = true;
    const bool redraw = m_list.EnableRedraw();
    m_list.SetEnableRedraw(false);
    const QList<GuidedSubmissions::Row>& rows = m_guided->Rows();
    bool same = m_list.Count() == rows.size();
    for (qint32 i = 0; same && i < rows.size(); ++i)
        same = m_list.Item(i + 1, 1) == rows.at(i).Engine;
    if (!same) {
        m_list.Clear();
        for (const GuidedSubmissions::Row& row : rows)
            m_list.AddItem(false, m_list.Count() + 1, {row.Engine, row.LastSubmitted});
    }
    for (qint32 i = 0; i < rows.size(); ++i)
        m_list.SetItem(i + 1, 2, rows.at(i).LastSubmitted);
    if (m_list.CurrentIndex() != m_guided->CurrentRow())
        m_list.SetCurrentIndex(m_guided->CurrentRow());
    m_list.SetEnableRedraw(redraw);
    m_drawing = drawing;
}

void SubmitterGuidedPane::GuidedUrlsChanged()
{
    const bool drawing = m_drawing;
    m_drawing = true;
    const QStringList& entries = m_guided->UrlEntries();
    QStringList shown;
    for (int i = 0; i < cboGuidedURL->count(); ++i)
        shown << cboGuidedURL->itemText(i);
    if (shown != entries) {
        cboGuidedURL->clear();
        cboGuidedURL->addItems(entries);
    }
    cboGuidedURL->setCurrentIndex(m_guided->UrlIndex());
    if (cboGuidedURL->currentText() != m_guided->UrlText())
        cboGuidedURL->setEditText(m_guided->UrlText());
    m_drawing = drawing;
}

void SubmitterGuidedPane::SetEngineButtonsEnabled(bool enabled)
{
    cmdEditEngine->setEnabled(enabled);
    cmdDeleteEngine->setEnabled(enabled);
}

void SubmitterGuidedPane::SetAutoFillRunning(bool running)
{
    cmdAutoFill->setEnabled(!running);
    // Disabled tabs would hand the front to another tab: the guided page stays in front.
    QTabWidget* tabs = m_form.Tabs();
    const int current = tabs->currentIndex();
    const QSignalBlocker blocker(tabs);
    tabs->setTabEnabled(0, !running);
    tabs->setTabEnabled(1, !running);
    tabs->setCurrentIndex(current);
    m_page.setEnabled(!running);
    if (QWidget* close = m_form.Control(QStringLiteral("cmdClose")))
        close->setEnabled(!running);
}

void SubmitterGuidedPane::ShowGuidedUrlCombo()
{
    m_form.Tabs()->setCurrentIndex(1);
    m_form.URLsSubTabs()->setCurrentWidget(&m_page);
    cboGuidedURL->setFocus(Qt::OtherFocusReason);
}

QString SubmitterGuidedPane::DomainText() const
{
    return m_form.DomainText();
}

QStringList SubmitterGuidedPane::DomainEntries() const
{
    const QString domain = m_form.DomainText().trimmed();
    return domain.isEmpty() ? QStringList() : QStringList{domain};
}

QStringList SubmitterGuidedPane::SubmissionListUrls() const
{
    QStringList urls;
    for (qint32 row = 1; row <= m_form.RowCount(); ++row)
        urls << m_form.GetSubmissionListURL(row, true);
    return urls;
}

void SubmitterGuidedPane::OpenURL(const QString& url)
{
    BrowserLauncher::Instance().ShellOpen(&m_form, url);
}

void SubmitterGuidedPane::ShowSubmissionAssistant(const QString& name, const CustomEngineConfig::Values* fill,
                                                  QString& engineName, QString& submissionURL)
{
    frmSubmissionAssistant::ShowModal(&m_form, name, fill, engineName, submissionURL);
}
