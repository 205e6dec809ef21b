/*
 * Builds a small dialog for editing one licence key, with the stored key filled in at
 * construction. SettingsCommands reads and saves the key, so the dialog holds no copy beyond its
 * text box, and it closes as accepted only if the save succeeds.
 */
#include "ui/settings/google_api_form.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "settings/settings_commands.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmGoogleAPI::frmGoogleAPI(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoogleAPI"));
    setWindowTitle(QStringLiteral("Google Web API Settings"));
    // Removes the question mark button from the title bar; help has a button of its own here.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    auto* intro = new QLabel(QStringLiteral("Enter your Google Web API license Key below.  This license key is required "
                                            "to access Google search results via the Google Web API interface."),
                             frame);
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("License Key"), frame), 1, 0);
    m_txtLicKey = new QLineEdit(frame);
    m_txtLicKey->setObjectName(QStringLiteral("txtLicKey"));
    grid->addWidget(m_txtLicKey, 1, 1);
    auto* practice = new QLabel(QStringLiteral("%1 encourages customers to follow responsible best practices. To get "
                                               "your License Key and learn more about the Google Web API, please visit "
                                               "the following link.")
                                    .arg(AppIdentity::Instance().DisplayName()),
                                frame);
    practice->setWordWrap(true);
    grid->addWidget(practice, 2, 0, 1, 2);
    // The address comes from the settings file, with a built-in default passed along for when the
    // entry is missing.
    const QString address = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("GOOGLE"),
                                                     QStringLiteral("WebAPIInfoURL"),
                                                     QStringLiteral("https://developers.google.com/custom-search"));
    // The address is escaped for display only, so an "&" in it shows correctly in the rich text.
    // The href is a mere "#": the label reports the click through linkActivated, and the handler
    // opens the unescaped address, which it holds by value because the local variable is gone by
    // then.
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(address.toHtmlEscaped()), frame);
    link->setObjectName(QStringLiteral("lblGoogleWebAPILink"));
    connect(link, &QLabel::linkActivated, this, [address] { NetscapeDDEModule::OpenURL(address, true, true); });
    grid->addWidget(link, 3, 0, 1, 2);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the key box presses OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmGoogleAPI::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        // Without a main window there is nothing to show the help, and the click does nothing.
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->DisplayHelpID(1100);
    });
    m_txtLicKey->setText(SettingsCommands::DialogLicenseKey());
}

void frmGoogleAPI::cmdOk_Click()
{
    // A false result leaves the dialog open with the typed text in place, so the user can correct
    // it or cancel.
    if (SettingsCommands::SaveDialogLicenseKey(m_txtLicKey->text()))
        accept();
}

#include "moc_google_api_form.cpp"
