#include "ui/mail_ftp/email_settings_form.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "shell/help_service.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace {

QString T(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

template <typename W>
W* Make(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    Twips::Place(widget, left, top, width, height);
    return widget;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, double left, double top, double width)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, 255);
    label->setText(text);
    return label;
}

} // namespace

EmailSettingsForm::EmailSettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmailSettings"));
    setWindowTitle(T(23800, "E-mail Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::Resize(this, 7560, 6600);

    auto* frame = Make<QGroupBox>(this, "fraEmail", 120, 60, 5880, 6000);
    frame->setTitle(T(23802, "The selected reports will be e-mailed using the following information:"));
    Label(frame, "lblSender", T(23816, "From:"), 120, 360, 1200);
    txtSender = Make<QLineEdit>(frame, "txtSender", 1320, 330, 4440, 300);
    Label(frame, "lblRecipients", T(23818, "To:"), 120, 760, 1200);
    txtRecipients = Make<QPlainTextEdit>(frame, "txtRecipients", 120, 1000, 2760, 1080);
    Label(frame, "Label1", T(23812, "BCC:"), 3000, 760, 1200);
    txtBCC = Make<QPlainTextEdit>(frame, "txtBCC", 3000, 1000, 2760, 1080);
    for (QPlainTextEdit* box : {txtRecipients, txtBCC}) {
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setTabChangesFocus(true);
        // While a list box has the focus, Enter starts a new line instead of pressing OK.
        box->installEventFilter(this);
    }
    Label(frame, "Label2", T(23811, "(Note:  list multiple e-mail addresses on separate lines)"), 120, 2120, 5640);
    Label(frame, "lblSubject", T(23817, "Subject Line:"), 120, 2480, 1200);
    txtSubject = Make<QLineEdit>(frame, "txtSubject", 1320, 2450, 4440, 300);
    Label(frame, "lblBody", T(23819, "E-mail Template:*"), 120, 2880, 1200);
    txtEmailTemplate = Make<QLineEdit>(frame, "txtEmailTemplate", 1320, 2850, 2640, 300);
    cmdSelectTemplate = Make<QPushButton>(frame, "cmdSelectTemplate", 4020, 2840, 840, 330);
    cmdSelectTemplate->setText(T(23809, "Select..."));
    cmdEditTemplate = Make<QPushButton>(frame, "cmdEditTemplate", 4920, 2840, 840, 330);
    cmdEditTemplate->setText(T(23810, "Edit..."));
    auto* divider = Make<QFrame>(frame, "linEmailDivider", 120, 3300, 5640, 30);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    Label(frame, "lblServer", T(23815, "SMTP Server:*"), 120, 3500, 1200);
    txtServer = Make<QLineEdit>(frame, "txtServer", 1320, 3470, 2640, 300);
    Label(frame, "lblPort", QStringLiteral("Port:"), 4080, 3500, 480);
    txtPort = Make<QSpinBox>(frame, "txtPort", 4620, 3470, 1140, 300);
    txtPort->setRange(0, 65535);
    txtPort->setSpecialValueText(QStringLiteral("Standard"));
    Label(frame, "lblSecurity", QStringLiteral("Security:"), 120, 3900, 1200);
    cmbSecurity = Make<QComboBox>(frame, "cmbSecurity", 1320, 3870, 2640, 300);
    cmbSecurity->addItem(QStringLiteral("STARTTLS when offered"), QStringLiteral("starttls"));
    cmbSecurity->addItem(QStringLiteral("TLS from the start"), QStringLiteral("tls"));
    cmbSecurity->addItem(QStringLiteral("None"), QStringLiteral("none"));
    chkAllowPlainAuth = Make<QCheckBox>(frame, "chkAllowPlainAuth", 120, 4300, 5640, 300);
    chkAllowPlainAuth->setText(QStringLiteral("Allow the log-in over a link that is not encrypted"));
    chkRequiresAuthentication = Make<QCheckBox>(frame, "chkRequiresAuthentication", 120, 4800, 5640, 300);
    chkRequiresAuthentication->setText(QStringLiteral("Requires Authentication"));
    Label(frame, "lblUserName", QStringLiteral("User Name:"), 120, 5250, 1000);
    txtUserName = Make<QLineEdit>(frame, "txtUserName", 1140, 5220, 1740, 300);
    Label(frame, "lblPassword", QStringLiteral("Password:"), 3000, 5250, 900);
    txtPassword = Make<QLineEdit>(frame, "txtPassword", 3900, 5220, 1860, 300);
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = Make<QPushButton>(this, "cmdOK", 6180, 180, 1215, 375);
    cmdOK->setText(T(23821, "OK"));
    cmdOK->setDefault(true);
    cmdCancel = Make<QPushButton>(this, "cmdCancel", 6180, 660, 1215, 375);
    cmdCancel->setText(T(23820, "Cancel"));
    cmdHelp = Make<QPushButton>(this, "cmdHelp", 6180, 1140, 1215, 375);
    cmdHelp->setText(T(23801, "Help"));
    auto* help = Label(this, "lblHelpInstructions",
                       T(23822, "* Click the Help button for more information on creating e-mail templates and how to "
                                "enter the SMTP server."),
                       120, 6120, 7320);
    help->setWordWrap(true);
    Twips::Place(help, 120, 6100, 7320, 450);

    connect(chkRequiresAuthentication, &QCheckBox::toggled, this, &EmailSettingsForm::chkRequiresAuthentication_Click);
    connect(cmdSelectTemplate, &QPushButton::clicked, this, &EmailSettingsForm::cmdSelectTemplate_Click);
    connect(cmdEditTemplate, &QPushButton::clicked, this, &EmailSettingsForm::cmdEditTemplate_Click);
    connect(cmdOK, &QPushButton::clicked, this, &EmailSettingsForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &EmailSettingsForm::cmdHelp_Click);
    chkRequiresAuthentication_Click();
}

void EmailSettingsForm::SetValues(const EmailSettingsValues& values)
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("Form_Load"));
    m_values = values;
    EmailSettingsValues shown = values;
    EmailSettings::SupplyDefaultTemplate(shown, m_missionType);
    txtSender->setText(shown.SMTPfrom);
    txtRecipients->setPlainText(shown.SMTPRecipients);
    txtBCC->setPlainText(shown.SMTPbccto);
    txtSubject->setText(shown.SMTPsubject);
    txtEmailTemplate->setText(shown.SMTPtemplate);
    txtServer->setText(shown.SMTPserver);
    txtPort->setValue(shown.SMTPport);
    const int security = cmbSecurity->findData(shown.SMTPsecurity.toLower());
    cmbSecurity->setCurrentIndex(security < 0 ? 0 : security);
    chkAllowPlainAuth->setChecked(shown.SMTPallowPlainAuth);
    txtUserName->setText(shown.SMTPuserName);
    txtPassword->setText(shown.SMTPpassword);
    chkRequiresAuthentication->setChecked(shown.SMTPrequiresAuthentication);
    chkRequiresAuthentication_Click();
}

bool EmailSettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRecipients || watched == txtBCC) {
        if (event->type() == QEvent::FocusIn)
            cmdOK->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            cmdOK->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void EmailSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        PlaceOverHost();
    }
}

void EmailSettingsForm::PlaceOverHost()
{
    QWidget* host = m_host ? m_host->window() : (parentWidget() ? parentWidget()->window() : nullptr);
    if (host == nullptr || !host->isVisible())
        return;
    move(host->frameGeometry().topLeft());
}

void EmailSettingsForm::chkRequiresAuthentication_Click()
{
    const bool on = chkRequiresAuthentication->isChecked();
    txtUserName->setEnabled(on);
    txtPassword->setEnabled(on);
}

EmailSettingsValues EmailSettingsForm::Gathered() const
{
    EmailSettingsValues v;
    v.SMTPfrom = txtSender->text();
    v.SMTPRecipients = txtRecipients->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    v.SMTPbccto = txtBCC->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    v.SMTPsubject = txtSubject->text();
    v.SMTPtemplate = txtEmailTemplate->text();
    v.SMTPserver = txtServer->text();
    v.SMTPport = txtPort->value();
    v.SMTPsecurity = cmbSecurity->currentData().toString();
    v.SMTPallowPlainAuth = chkAllowPlainAuth->isChecked();
    v.SMTPrequiresAuthentication = chkRequiresAuthentication->isChecked();
    v.SMTPuserName = txtUserName->text();
    v.SMTPpassword = txtPassword->text();
    return v;
}

void EmailSettingsForm::cmdSelectTemplate_Click()
{
    const QString path = FileDialogs::OpenFile(T(7501, "Select E-mail Template File"), QString(),
                                               T(7500, "Text File (*.txt)|*.txt"));
    if (!path.isEmpty())
        txtEmailTemplate->setText(path);
}

void EmailSettingsForm::cmdEditTemplate_Click()
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("cmdEditTemplate_Click"));
    if (!QFileInfo(txtEmailTemplate->text()).isFile()) {
        const PromptAnswer answer = Prompt::Message(
            T(7502, "The specified template file could not be found.  Be sure you have correctly specified the path "
                    "and filename.  Would you like to edit the default template instead?"),
            PromptButtons::YesNo, PromptIcon::Question, T(7503, "Template Not Found"));
        if (answer != PromptAnswer::Yes)
            return;
        txtEmailTemplate->setText(EmailSettings::DefaultTemplatePath(m_missionType));
        if (!QFileInfo(txtEmailTemplate->text()).isFile())
            EmailSettings::createDefaultTemplate(m_missionType);
    }
    const QString path = txtEmailTemplate->text();
    const bool started = m_launcher ? m_launcher(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!started) {
        Prompt::Message(T(7504, "Unable to open a text editor.  Please use NotePad or a similar text editor to make "
                                "changes to the template file."),
                        PromptButtons::Ok, PromptIcon::Information);
    }
}

void EmailSettingsForm::cmdHelp_Click()
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("cmdHelp_Click"));
    HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                 HelpService::ShowTopic, HelpContextID);
}

void EmailSettingsForm::cmdOK_Click()
{
    TraceScope trace(QStringLiteral("frmEmailSettings"), QStringLiteral("cmdOK_Click"));
    EmailSettingsValues v = Gathered();
    EmailSettingsField focus = EmailSettingsField::None;
    if (!EmailSettings::validateFields(v, &focus)) {
        QWidget* box = nullptr;
        switch (focus) {
        case EmailSettingsField::Sender: box = txtSender; break;
        case EmailSettingsField::Recipients: box = txtRecipients; break;
        case EmailSettingsField::Template: box = txtEmailTemplate; break;
        case EmailSettingsField::Server: box = txtServer; break;
        case EmailSettingsField::Port: box = txtPort; break;
        case EmailSettingsField::Subject: box = txtSubject; break;
        case EmailSettingsField::None: break;
        }
        if (box)
            box->setFocus();
        return;
    }
    m_values = v;
    accept();
}

#include "moc_email_settings_form.cpp"
