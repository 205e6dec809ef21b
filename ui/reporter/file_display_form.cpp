#include "ui/reporter/file_display_form.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/url_list.h"
#include "shell/help_service.h"
#include "ui/twips.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Module = QStringLiteral("frmFileDisplay");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

} // namespace

FileDisplayForm::FileDisplayForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFileDisplay"));
    setWindowTitle(Localized(24000, "Select Text"));

    TextBuffer = new QPlainTextEdit(this);
    TextBuffer->setObjectName(QStringLiteral("TextBuffer"));
    TextBuffer->setReadOnly(true);
    TextBuffer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TextBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible when the focus goes to the buttons.
    QPalette keep = TextBuffer->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
    keep.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  keep.color(QPalette::Active, QPalette::HighlightedText));
    TextBuffer->setPalette(keep);
    Twips::Place(TextBuffer, 120, 120, 7095, 3960);

    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::Place(lblInstructions, 120, 4170, 5820, 1635);

    cmdOK = new QPushButton(Localized(24003, "&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Twips::Place(cmdOK, 6060, 4200, 1155, 315);
    cmdCancel = new QPushButton(Localized(24002, "&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Twips::Place(cmdCancel, 6060, 4560, 1155, 315);
    cmdHelp = new QPushButton(Localized(24001, "&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    Twips::Place(cmdHelp, 6060, 4920, 1155, 315);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);

    Twips::Resize(this, 7335, 5835);
    setFixedSize(size());

    TextBuffer->installEventFilter(this);
    TextBuffer->viewport()->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &FileDisplayForm::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FileDisplayForm::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &FileDisplayForm::cmdHelp_Click);
    Form_Load();
}

FileDisplayForm::~FileDisplayForm() = default;

void FileDisplayForm::Form_Load()
{
    lblInstructions->setText(Localized(
        5406, "!  IMPORTANT  !   Highlight a section of text above in the BODY or TITLE area. This text must NOT "
              "contain any HTML tags and be VISIBLE to the user in their browser.  It must be a phrase unique to your "
              "page and no more than a handful of other pages across the Internet. Keep your selection to 60 "
              "characters or less and make sure you highlight entire words and do not chop off characters from a "
              "selected word."));
    m_chosenText.clear();
    UpdateOkButton();
}

QString FileDisplayForm::SelectHTMLText(const QString& sFileName, QWidget* parent)
{
    TraceScope trace(Module, QStringLiteral("Function SelectHTMLText"), {{QStringLiteral("sFileName"), sFileName}});
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::Message(Localized(5401, "Error reading %1.").replace(QLatin1String("%1"), sFileName) +
                            QStringLiteral("\r\n\r\n") + file.errorString(),
                        PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
        return {};
    }
    const QByteArray bytes = file.read(UrlList::MaxPageBytes);
    file.close();

    // The marker follows two line breaks of its own.
    QString more = Localized(5400, "\r\n\r\n<More...>");
    while (more.startsWith(QLatin1Char('\r')) || more.startsWith(QLatin1Char('\n')))
        more.remove(0, 1);
    const QString shown = UrlList::ShownText(UrlList::DecodePage(bytes), more);

    FileDisplayForm form(parent != nullptr ? parent : QApplication::activeWindow());
    form.TextBuffer->setPlainText(shown);
    form.TextBuffer->moveCursor(QTextCursor::Start);
    WindowProcs::PlaceWindow(&form, form.parentWidget());
    WindowProcs::ShowModalForm(&form);
    return form.m_chosenText;
}

QString FileDisplayForm::SelectedText() const
{
    QString text = TextBuffer->textCursor().selectedText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    return text;
}

void FileDisplayForm::UpdateOkButton()
{
    if (!m_suppressValidation)
        cmdOK->setEnabled(TextBuffer->textCursor().hasSelection());
}

void FileDisplayForm::cmdOk_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdOk_Click"));
    if (m_suppressValidation) {
        m_cancelled = false;
        hide();
        return;
    }
    const QString selection = SelectedText();
    switch (UrlList::SelectionRefusal(selection)) {
    case 5402:
        Prompt::Message(Localized(5402, "Please highlight a sentence or phrase of 60 characters or less. However, do "
                                        "NOT truncate or chop off letters from an individual word in the process."),
                        PromptButtons::Ok, PromptIcon::Exclamation, Localized(5403, "Selection Too Long"));
        return;
    case 5404:
        Prompt::Message(Localized(5404, "The selected text appears to include a portion of one or more HTML tags. You "
                                        "must select only from text that will be readable to users viewing your web "
                                        "site."),
                        PromptButtons::Ok, PromptIcon::Exclamation, Localized(5405, "HTML Tags Selected"));
        return;
    default:
        break;
    }
    if (selection.isEmpty())
        return;
    m_chosenText = selection;
    m_closingByCode = true;
    accept();
    m_closingByCode = false;
}

void FileDisplayForm::cmdCancel_Click()
{
    if (m_suppressValidation) {
        m_cancelled = true;
        hide();
        return;
    }
    m_closingByCode = true;
    QDialog::reject();
    m_closingByCode = false;
}

void FileDisplayForm::reject()
{
    // Esc presses Cancel.
    cmdCancel_Click();
}

void FileDisplayForm::cmdHelp_Click()
{
    HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                 HelpService::ShowTopic, HelpContextID);
}

void FileDisplayForm::closeEvent(QCloseEvent* event)
{
    // The close box and every closing from outside count as cancelled.
    if (!m_closingByCode)
        m_cancelled = true;
    m_chosenText.clear();
    QDialog::closeEvent(event);
    if (event->isAccepted() && !m_suppressValidation)
        QDialog::done(QDialog::Rejected);
}

bool FileDisplayForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == TextBuffer && event->type() == QEvent::KeyRelease) ||
        (watched == TextBuffer->viewport() && event->type() == QEvent::MouseButtonRelease))
        UpdateOkButton();
    return QDialog::eventFilter(watched, event);
}

#include "moc_file_display_form.cpp"
