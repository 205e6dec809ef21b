#include "ui/submitter/login_form.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "submitter/submitter_shared.h"
#include "ui/form_icon.h"
#include "ui/shell/browser_launcher.h"
#include "ui/twips.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Log-In User Name/Password"));
    CommonModule::SetFormIcon(this);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSignup = new QLabel(this);
    lblSignup->setObjectName(QStringLiteral("lblSignup"));
    lblSignup->setTextFormat(Qt::RichText);
    lblSignup->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblSignup->setCursor(Qt::PointingHandCursor);
    Label3 = new QLabel(QStringLiteral("User name:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    Label4 = new QLabel(QStringLiteral("Password:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    Twips::Resize(this, 5895, 2295);
    Twips::Place(lblDescription, 180, 180, 4050, 945);
    Twips::Place(lblSignup, 180, 1155, 4035, 225);
    Twips::Place(Label3, 180, 1485, 1140, 210);
    Twips::Place(txtUserName, 1380, 1440, 2835, 300);
    Twips::Place(Label4, 180, 1875, 1140, 210);
    Twips::Place(txtPassword, 1380, 1830, 2835, 300);
    Twips::Place(cmdOK, 4395, 180, 1320, 345);
    Twips::Place(cmdCancel, 4395, 585, 1320, 345);
    setFixedSize(size());

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(lblSignup, &QLabel::linkActivated, this, [this](const QString&) { lblSignup_Click(); });
}

bool frmLogin::ShowLogin(const QString& sEngine, const QString& sSignupURL, bool bKeyOnly)
{
    m_sSignupURL = sSignupURL;
    m_sEngine = sEngine;
    m_bKeyOnly = bKeyOnly;
    m_bOK = false;
    // An engine that knows a site by its key alone is asked for that key, in
    // the password's box, and for no user name.
    setWindowTitle(bKeyOnly ? QStringLiteral("Log-In Key") : QStringLiteral("Log-In User Name/Password"));
    lblDescription->setText(CommonProcs::FillPlaceholders(
        bKeyOnly ? QStringLiteral("%1 knows your site by a key rather than by a user name and password. Enter the key "
                                  "%1 gave you for your site below:")
                 : QStringLiteral("%1 requires that you have an account with them in order to submit URLs. Enter the "
                                  "user name and password for your account with %1 below:"),
        {QStringLiteral("%1"), sEngine}));
    lblDescription->setTextFormat(Qt::PlainText);
    const QString signup = CommonProcs::FillPlaceholders(
        bKeyOnly ? QStringLiteral("Get a key from %1.") : QStringLiteral("Set up an account with %1."),
        {QStringLiteral("%1"), sEngine.toHtmlEscaped()});
    lblSignup->setText(QStringLiteral("<a href=\"#signup\" style=\"color: blue; text-decoration: underline\">") +
                       signup + QStringLiteral("</a>"));
    Label3->setVisible(!bKeyOnly);
    txtUserName->setVisible(!bKeyOnly);
    Label4->setText(bKeyOnly ? QStringLiteral("Key:") : QStringLiteral("Password:"));
    txtUserName->setText(bKeyOnly ? QString() : m_UserName);
    txtPassword->setText(m_Password);
    if (bKeyOnly)
        txtPassword->setFocus();
    else
        txtUserName->setFocus();
    WindowProcs::PlaceWindow(this, QApplication::activeWindow());
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
    WindowProcs::ShowModalForm(this);
    m_Password = txtPassword->text();
    m_UserName = bKeyOnly ? QString() : txtUserName->text();
    return m_bOK;
}

void frmLogin::cmdOK_Click()
{
    // A key-only account is nothing without its key.
    if (m_bKeyOnly && txtPassword->text().trimmed().isEmpty()) {
        Prompt::Message(CommonProcs::FillPlaceholders(QStringLiteral("Enter the key that %1 gave you for your site."),
                                                      {QStringLiteral("%1"), m_sEngine}),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Missing Key"));
        txtPassword->setFocus();
        return;
    }
    m_bOK = true;
    hide();
    accept();
}

void frmLogin::cmdCancel_Click()
{
    reject();
}

void frmLogin::lblSignup_Click()
{
    // Only a web address leaves the program; a configured "javascript:" or
    // local path opens nothing.
    if (SubmitterShared::IsWebAddress(m_sSignupURL))
        BrowserLauncher::Instance().ShellOpen(this, m_sSignupURL.trimmed());
}

#include "moc_login_form.cpp"
