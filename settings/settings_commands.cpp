#include "settings/settings_commands.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"

#include <QUrl>

namespace {

const QString Module = QStringLiteral("frmSettings");

} // namespace

SettingsCommands::GoogleWebAPI SettingsCommands::LoadGoogleWebAPI()
{
    TraceScope trace(Module, QStringLiteral("Tab_GoogleWebAPI_Load"));
    GoogleWebAPI values;
    values.licenseKey = SettingsFile::Google::LICENSEKEY.Text(QString());
    const QString engine = SettingsFile::Google::UseAlternateEngine.Text(QString()).trimmed().toLower();
    values.alwaysUseAPI = !engine.isEmpty() && engine != QLatin1String("google");
    return values;
}

void SettingsCommands::SaveGoogleWebAPI(const GoogleWebAPI& values)
{
    TraceScope trace(Module, QStringLiteral("Tab_GoogleWebAPI_Save"));
    SettingsFile::Google::LICENSEKEY.Write(values.licenseKey);
    SettingsFile::Google::UseAlternateEngine.Write(
        values.alwaysUseAPI
            ? GlobalModule::EngineConfig().Get(QStringLiteral("GoogleAlternateEngine"), QString()).toString()
            : QStringLiteral("Google"));
}

QString SettingsCommands::DialogLicenseKey()
{
    return SettingsFile::Google::LICENSEKEY.Text(QStringLiteral("0"));
}

bool SettingsCommands::SaveDialogLicenseKey(const QString& key)
{
    if (key.trimmed().isEmpty())
        return false;
    return SettingsFile::Google::LICENSEKEY.Write(key);
}

void SettingsCommands::AskVersionFileAddress()
{
    TraceScope trace(Module, QStringLiteral("Form_KeyDown"));
    bool ok = false;
    const QString answer = Prompt::Input(
        CommonModule::GetLocalizedString(
            5019, QStringLiteral("Paste in the URL given to you by technical support, then press 'OK', or press 'Cancel'.")),
        CommonModule::GetLocalizedString(5020, QStringLiteral("Enter new URL for Version File")), QString(), &ok);
    if (!ok || answer.isEmpty())
        return;
    // Updates are fetched over http or https only (and still pass their signature).
    const QUrl url(answer.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Prompt::Message(QStringLiteral("The version file address must be an http or https address."),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(5020, QStringLiteral("Enter new URL for Version File")));
        return;
    }
    SettingsFile::Settings::UpdateVerURL.Write(answer);
}

void SettingsCommands::CreateCustomEngine()
{
    TraceScope trace(Module, QStringLiteral("Form_KeyDown"));
    const QString folder = CommonProcs::PlatformPath(AppIdentity::Instance().UserDataFolder());
    const QString path = AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName());
    if (CommonProcs::FileExists(CommonProcs::LookUpFile(path))) {
        Prompt::Message(
            CommonModule::GetLocalizedString(5012, QStringLiteral("%1\\Custom.cfg already exists."))
                    .replace(QLatin1String("%1"), folder)
                    .replace(QLatin1String("\\Custom.cfg"), CommonProcs::Separator() + QStringLiteral("Custom.cfg"))
                + QStringLiteral("\r\n\r\n")
                + CommonModule::GetLocalizedString(5013, QStringLiteral("If you wish to create a new config use "
                                                                        "Ctrl-Alt-D to delete the existing config. "
                                                                        "You may then create a new one.")),
            PromptButtons::Ok, PromptIcon::None, QString());
        return;
    }
    bool ok = false;
    const QString homePage = Prompt::Input(
        CommonModule::GetLocalizedString(
            5014, QStringLiteral("Please enter the URL to the home page of your custom search engine.  This engine "
                                 "must follow the designated engine definition format to work properly.  It will "
                                 "be saved to the custom.cfg file.")),
        CommonModule::GetLocalizedString(5015, QStringLiteral("Add Custom Engine Domain")), QString(), &ok);
    if (!ok || homePage.isEmpty())
        return;
    const QString name = Prompt::Input(
        CommonModule::GetLocalizedString(5016, QStringLiteral("Please enter the name for this search engine.")),
        CommonModule::GetLocalizedString(5017, QStringLiteral("Add Custom Engine Name")),
        CommonModule::GetLocalizedString(5018, QStringLiteral("None Provided")), &ok);
    if (!ok || name.isEmpty())
        return;
    // The engine code learns of the new file when the next mission window opens.
    const bool known = GlobalModule::CustomConfigExists();
    if (!GlobalModule::CreateCustomConfig(name, homePage))
        TraceLog::Instance().Note(QStringLiteral("frmSettings: Custom.cfg could not be written"));
    GlobalModule::SetCustomConfigExists(known);
}

void SettingsCommands::DeleteCustomEngine()
{
    TraceScope trace(Module, QStringLiteral("Form_KeyDown"));
    if (!GlobalModule::CustomConfigExists())
        return;
    if (Prompt::Message(CommonModule::GetLocalizedString(5010, QStringLiteral("Do you wish to delete the Custom Configuration.")),
                        PromptButtons::YesNo, PromptIcon::None,
                        CommonModule::GetLocalizedString(5011, QStringLiteral("Delete Custom Engine")))
        != PromptAnswer::Yes)
        return;
    const QString path =
        CommonProcs::LookUpFile(AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName()));
    if (CommonProcs::FileExists(path))
        CommonModule::DeleteFile(path, false);
}
