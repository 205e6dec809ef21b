#include "app/main_form_load.h"
#include "reports/report_resources.h"

#include "app/command_line.h"
#include "app/global_initialization.h"
#include "app/scheduler_event.h"
#include "app/shutdown.h"
#include "app/submission_limit_warning.h"
#include "app/unattended_runs.h"
#include "updates/update_signature.h"
#include "updates/update_trust_root.h"
#include "app/window_factory.h"
#include "core/common_module.h"
#include "core/dealer_info.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "net/connection/connection_policy.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/installation_key.h"
#include "settings/stored_secrets.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "updates/updates.h"
#include "updates/upgrade_mgr.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace MainFormLoad {

namespace {

const QString Module = QStringLiteral("MainMDIForm");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

QDate Today()
{
    return Clock::Instance().Now().date();
}

QString DateText(const QDate& date)
{
    return CommonProcs::DateToText(OleDate::FromDateTime(QDateTime(date, QTime(0, 0))), false);
}

QDate DateOf(const QString& text, bool* ok = nullptr)
{
    bool read = false;
    const double value = CommonProcs::TextToDate(text, &read);
    if (ok != nullptr)
        *ok = read;
    return read ? OleDate::ToDateTime(value).date() : QDate();
}

void SetPointer(int pointer)
{
    CommonModule::GetScreen().SetMousePointer(pointer);
}

// The earlier version's settings, carried over at the first start. An
// upgrade-only start (UPGRADE) with nothing taken over then ends the process;
// True when it did not end (only a test's exit hook returns).
bool MigrateSettingsEnds(const CommandLine& commandLine, CUpgradeMgr& manager, bool& userDidUpgrade)
{
    if (manager.Upgraded())
        return false;
    manager.Upgrade(userDidUpgrade);
    if (userDidUpgrade || !GlobalModule::UpgradeSwitch(commandLine))
        return false;
    // An upgrade whose mark could not be written says so by its exit code.
    GlobalModule::EndProcess(GlobalModule::SavesExitCode());
    return true;
}

struct SideBarItem {
    const char* group;
    const char* key;
    const char* caption;
};

void BuildSideBar(IMainWindowHost& host)
{
    host.AddSideBarGroup(QStringLiteral("Tools"), QStringLiteral("Tools"), QStringLiteral("Serpcompass Tools"));
    host.AddSideBarGroup(QStringLiteral("Settings"), QStringLiteral("Settings"), QStringLiteral("Settings"));
    host.AddSideBarGroup(QStringLiteral("My Tools"), QStringLiteral("My Tools"), QStringLiteral("My Tools"));
    static const SideBarItem items[] = {
        {"Tools", "Reporter", "Reporter"},
        {"Tools", "Wordtracker Keywords", "Wordtracker Keywords"},
        {"Tools", "Rode Zarazi", "Rode Zarazi"},
        {"Tools", "Page Builder", "Page Builder"},
        {"Tools", "Submitter", "Submitter"},
        {"Tools", "Tallyhawk Analytics", "Tallyhawk Analytics"},
        {"Tools", "Scheduler", "Scheduler"},
        {"Tools", "Tag Alchemist", "Tag Alchemist"},
        {"Tools", "Anchor Sentry", "Anchor Sentry"},
        {"Settings", "Application", "Application Settings"},
        {"Settings", "Connection", "Connection Options"},
        {"My Tools", "Add New", "Add New..."},
    };
    for (const SideBarItem& item : items) {
        const QString key = QString::fromUtf8(item.key);
        // The tag and link tools are outside components: offered only where installed.
        if ((key == QLatin1String("Tag Alchemist") && !GlobalModule::IsTagComponentInstalled()) ||
            (key == QLatin1String("Anchor Sentry") && !GlobalModule::IsLinkComponentInstalled()))
            continue;
        host.AddSideBarItem(QString::fromUtf8(item.group), key, QString::fromUtf8(item.caption),
                            int(SideBarImageKeys().indexOf(key)));
    }
}

void AddUserTools(IMainWindowHost& host)
{
    const QString tools = GlobalModule::UserConfig().Get(QStringLiteral("UserTools"), QString()).toString();
    for (const QString& part : tools.split(QStringLiteral("\r\n"))) {
        const QString path = part.trimmed();
        if (!path.isEmpty())
            host.AddUserTool(path);
    }
}

void DailyUpdateCheck(IMainWindowHost& host)
{
    using namespace SettingsFile::CheckUpdate;
    if (UpdateCheck.Text() != QLatin1String("ON"))
        return;
    // Without an update server there is nothing to ask for.
    if (CUpdates::VersionFileUrl(QStringLiteral("sc_4.ver")).isEmpty())
        return;
    if (DateOf(LastCheckForAllUpdates.Text(DateText(Today().addDays(-1)))) == Today())
        return;
    // A build without a key checks nothing: it says so once a day, in the status line and its log.
    if (!UpdateTrustRoot::HasKey()) {
        GlobalModule::SetStatus(UpdateTrustRoot::NoKeyText(), 0, 0, false, true);
        LastCheckForAllUpdates.Write(DateText(Today()));
        return;
    }
    QString message = QStringLiteral("It is recommended that you check for program updates at least once a day.  \r\n\r\n");
    QString question = QStringLiteral("Check for program updates now?");
    if (!ConnectionPolicy::complyWithInternetConnectionPolicy(message, true, question))
        return;
    while (!host.GetUpdates(true, true, false)) {
        const PromptAnswer answer = Prompt::Message(
            Localized(10461, "An error occurred while trying to connect to the Internet. Please check your settings and "
                             "try again. See Help for possible causes and solutions."),
            PromptButtons::RetryCancel, PromptIcon::Exclamation, Localized(10462, "Connection Error"));
        if (answer != PromptAnswer::Retry)
            break;
        CommonProcs::WriteConnectionSetting(QStringLiteral("AutoConnect"), QStringLiteral("0"));
    }
    LastCheckForAllUpdates.Write(DateText(Today()));
}

// When the installation's key cannot be read (or a lost one was made anew),
// every start says so: in a box, or for an unattended run in a row of the
// scheduler's log.
void TellStoredPasswordsNotRead()
{
    // The first start makes the key here (the start-up asks for it first here).
    InstallationKey::Key();
    QString notice = InstallationKey::Notice();
    // The person may choose a new key rather than none; an unattended run never does.
    if (InstallationKey::MayStartAnew() && !GlobalModule::UnattendedRun()) {
        const QString question =
            notice + QStringLiteral("\n\nIf this installation never kept its key in a desktop key manager (its settings "
                                    "were restored onto this computer), a new key can be made now; the passwords "
                                    "saved before must then be entered again. Make a new key?");
        if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                            QStringLiteral("Stored Passwords Not Read"), 2) == PromptAnswer::Yes)
            InstallationKey::StartAnew();
        notice = InstallationKey::MayStartAnew() ? QString() : InstallationKey::Notice();
    }
    if (!notice.isEmpty()) {
        if (GlobalModule::UnattendedRun())
            GlobalModule::UpdateLog(QString(), notice, QStringLiteral("Passwords Not Read"));
        else
            Prompt::Message(notice, PromptButtons::Ok, PromptIcon::Exclamation,
                            QStringLiteral("Stored Passwords Not Read"));
    }
    // With the key at hand: values of earlier versions are enciphered again under
    // it, and those that do not open here are named.
    StoredSecrets::ReviewAtStart(AppIdentity::Instance().SettingsFile(), GlobalModule::UserConfig());
}

void BackupReminder()
{
    using namespace SettingsFile::Backup;
    if (RemindToBackup.Number() != 1)
        return;
    QDate last = DateOf(LastBackupDate.Text());
    if (LastBackupDate.Text().isEmpty()) {
        LastBackupDate.Write(DateText(Today()));
        last = Today();
    }
    // An unreadable date counts as a backup long ago.
    const qint64 days = last.isValid() ? last.daysTo(Today()) : 36500;
    if (days <= 14)
        return;
    const QString text =
        CommonProcs::FillPlaceholders(
            QStringLiteral("It has been %1 days since you made a backup of your Serpcompass files. It is recommended "
                           "that you make regular backups of your files in case of hard disk or system failure. Would "
                           "you like to backup now?")
                .replace(QStringLiteral("Serpcompass"), AppIdentity::Instance().DisplayName()),
            {QStringLiteral("%1"), QString::number(days)});
    if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Exclamation, QStringLiteral("Backup Recommended")) ==
        PromptAnswer::Yes)
        WindowFactory::Instance().OpenWindow(QStringLiteral("frmBackup"));
    else
        LastBackupDate.Write(DateText(Today().addDays(-7)));
}

void OpenCommandLineFiles(IMainWindowHost& host, const CommandLine& commandLine)
{
    for (const QString& name : commandLine.FileNames()) {
        // A name with a folder is the file the person named from where the
        // program was started: the windows and the recent files keep it
        // whole, so that a later start from elsewhere opens it. A bare name
        // is looked for in the mission folder.
        QString file = name.trimmed();
        if (file.contains(QLatin1Char('/')) && QFileInfo(file).isRelative())
            file = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        host.OpenFile(file, false, false);
    }
}

void PendingUpdate(QObject* fromForm)
{
    ConfigStore& userConfig = GlobalModule::UserConfig();
    const QString pending = userConfig.Get(QStringLiteral("UpdatePending"), QString()).toString();
    if (pending.isEmpty())
        return;
    if (!CommonProcs::FileExists(pending)) {
        userConfig.Set(QStringLiteral("UpdatePending"), QString());
        return;
    }
    if (Prompt::Message(Localized(10491, "A program update was previously downloaded but has not yet been installed. "
                                         "Install Now?"),
                        PromptButtons::YesNo, PromptIcon::Question, Localized(10492, "Program Update is Pending")) !=
        PromptAnswer::Yes)
        return;
    userConfig.Set(QStringLiteral("UpdatePending"), QString());
    // Started only when its signature verifies; otherwise the start goes on.
    if (!UpdateSignature::StartVerified(pending))
        return;
    GlobalModule::SetSilentHangUp(true);
    GlobalModule::TerminateProgram(fromForm, true, true);
}

void DialUpReminder()
{
    if (SettingsFile::Settings::SurpressAOLWarning.Text() == QLatin1String("TRUE"))
        return;
    if (CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference2")) != QLatin1String("AOL"))
        return;
    const QString product = AppIdentity::Instance().DisplayName();
    int checked = 0;
    Prompt::ShowCustom(
        Localized(10494, "REMINDER:  Since you indicated you use AOL, CompuServe, or another non-Windows compatible "
                         "dialer to connect to the Internet, you'll need to start that now if you've not done so "
                         "already.  Attempting to connect to the Internet in %1 without doing this will cause your "
                         "missions to fail.  If you run %1 from Scheduler, you'll need to ensure that you've connected "
                         "via AOL/CompuServe prior to %1 being launched from the Scheduler. If you switch to a regular "
                         "ISP (Internet Service Provider) that uses the standard Windows dialer (also called RAS) then "
                         "%1 will be able to dial up a connection for you automatically.")
            .replace(QStringLiteral("%1"), product),
        Localized(10495, "AOL/CompuServe Reminder"), {Localized(4893, "&OK")},
        Localized(10493, "Do not remind me again"), &checked);
    if (checked == 1)
        SettingsFile::Settings::SurpressAOLWarning.Write(QStringLiteral("TRUE"));
}

void ConfigurationCheck(IMainWindowHost& host)
{
    if (!GlobalModule::GetEngineList().trimmed().isEmpty())
        return;
    if (Prompt::Message(Localized(10496, "Your configuration files appear to be out of date.  A new version will now "
                                         "be downloaded to ensure proper operation of the program."),
                        PromptButtons::OkCancel, PromptIcon::Exclamation, Localized(10497, "Config Out Of Date")) ==
        PromptAnswer::Ok)
        host.GetUpdates(true, false, false);
}

} // namespace

const QStringList& SideBarImageKeys()
{
    static const QStringList keys{
        QStringLiteral("Mission Manager"), QStringLiteral("Reporter"),        QStringLiteral("Page Builder"),
        QStringLiteral("Rode Zarazi"),     QStringLiteral("Upload Manager"),  QStringLiteral("Submitter"),
        QStringLiteral("Tallyhawk Analytics"), QStringLiteral("Scheduler"),   QStringLiteral("Tag Alchemist"),
        QStringLiteral("Anchor Sentry"),   QStringLiteral("Thornwall"),       QStringLiteral("Add New"),
        QStringLiteral("Application"),     QStringLiteral("Connection"),      QStringLiteral("Tag Editor"),
        QStringLiteral("Duplicate Finder"), QStringLiteral("Missing Finder"), QStringLiteral("Wordtracker Keywords"),
    };
    return keys;
}

void MDIForm_Load(IMainWindowHost& host, QObject* fromForm, IniFile::WriteHold* heldWrites)
{
    const CommandLine commandLine(CommandLine::ProcessText());
    GlobalModule::SetDiagnosticSwitches(commandLine);
    TraceScope trace(Module, QStringLiteral("Sub MDIForm_Load"));
    bool signalScheduler = false;
    // The shipped files a first start copies reach the disk after the window's first picture.
    AppIdentity::CopiesSyncHold copiesSync;
    try {
        SetPointer(11);
        CUpgradeMgr upgrade;
        bool userDidUpgrade = false;
        if (MigrateSettingsEnds(commandLine, upgrade, userDidUpgrade))
            return;

        GlobalModule::InitializeGlobalVariables(host);

        BuildSideBar(host);
        AddUserTools(host);
        host.InitToolbar(SettingsFile::Application::Toolbar.Text() != QLatin1String("OFF"));
        host.SetSideBarVisible(SettingsFile::Application::OutlookBar.Text() == QLatin1String("ON"));
        host.SetProductWebSiteMenuVisible(CDealerInfo::Instance().ID().isEmpty());
        host.DisableAllFunctions(true);

        host.ShowWindow(GlobalModule::UnattendedRun() && GlobalModule::Switches().gbMinimize);
        SetPointer(0);
        CommonProcs::YieldEvents("MainFormLoad");
        // A person who starts the program waits for its window: the rest of
        // the start-up (the installation's key made or read, the held writes
        // reaching the disk, the reminders, the title box) comes after the
        // window's first picture.
        if (!GlobalModule::UnattendedRun())
            host.AwaitFirstPaint();
        TellStoredPasswordsNotRead();
        if (heldWrites != nullptr)
            heldWrites->Release();
        copiesSync.Release();
        if (userDidUpgrade) {
            upgrade.UpgradeDataFiles(false);
            upgrade.UpgradeScheduler();
        }

        if (!GlobalModule::UnattendedRun())
            DailyUpdateCheck(host);
        host.SetCaption(AppIdentity::Instance().DisplayName());
        if (!GlobalModule::UnattendedRun())
            BackupReminder();
        host.DisableAllFunctions(false);
        if (!GlobalModule::UnattendedRun())
            SubmissionLimitWarning::CheckEngineSubmissionLimits();

        if (GlobalModule::UnattendedRun()) {
            signalScheduler = true;
            UnattendedRuns::Run(host, fromForm);
        } else {
            GlobalModule::SetSilentHangUp(false);
            OpenCommandLineFiles(host, commandLine);
        }

        if (!GlobalModule::UnattendedRun()) {
            PendingUpdate(fromForm);
            DialUpReminder();
        }
        ConfigurationCheck(host);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    if (signalScheduler)
        GlobalModule::SignalSchedulerEvent();
    SetPointer(0);
}

} // namespace MainFormLoad
