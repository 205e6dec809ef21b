#include "app/program_services.h"

#include "app/analyzer_windows.h"
#include "app/generator_windows.h"
#include "app/host_windows.h"
#include "app/submitter_windows.h"
#include "app/launch_scheduler.h"
#include "app/mission_manager_window.h"
#include "app/mission_windows.h"
#include "app/settings_windows.h"
#include "app/shell_windows.h"
#include "app/shutdown.h"
#include "critic/report/reports_critic_report.h"
#include "integrations/analytics_export.h"
#include "integrations/tallyhawk_connection.h"
#include "net/connection/connection_policy.h"
#include "net/connection/remote_access.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "reporter/running_missions.h"
#include "services/component_registry.h"
#include "shell/help_service.h"
#include "shell/mru_list.h"
#include "shell/update_log_mgr.h"
#include "ui/critic/verify_compare_pages_dialog.h"
#include "ui/shell/browser_launch.h"
#include "ui/integrations/export_vistaledgers_data_now_form.h"
#include "ui/integrations/kvd_keyword_form.h"
#include "ui/reporter/retry_mission_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/recent_files_menu.h"
#include "ui/shell/window_helpers.h"

namespace ProgramServices {

void Install(MainMDIForm& window)
{
    // The names of the dial-up states and errors, for the messages that show them.
    RemoteAccessServiceStatus::InitRasStateNames();
    RemoteAccessServiceError::InitRasErrorNames();
    ReporterPrompts::Install();
    CReportsCriticReport::InstallAsWriter();
    ShellWindows::Install();
    MissionManagerWindow::Install();
    SettingsWindows::Install();
    // The reporting-database export window, the stored analytics connections and their editor.
    AnalyticsExport::Register({[] { return std::make_unique<frmExportVistaledgersDataNow>(); },
                               [] { return std::make_unique<cTallyhawkConnection>(); },
                               [] { return std::make_unique<frmKVDKeyword>(); }});
    GeneratorWindows::Install();
    AnalyzerWindows::Install();
    // The analysis run asks the person about its top pages in this dialog.
    VerifyComparePages::SetDialog(std::make_shared<VerifyComparePagesDialog>());
    SubmitterWindows::Install();
    HostWindows::Install();
    // The companion components send their status, help and address requests to the main window.
    ComponentRegistry::SetEventsHost(&window);
    MissionWindows::Install({[] { RecentFilesMenu::Beep(); },
                             [&window] { GlobalModule::TerminateProgram(&window, true, true); }});
    // A start looks at the mission windows too, a window whose Start item is
    // disabled counting as running.
    RunningMissions::SetIsMissionRunningCheck(&modSerpcompass::IsMissionRunning);

    MainWindowServices services;
    services.openNamedWindow = &ShellWindows::OpenNamed;
    services.terminateProgram = [](QObject* fromForm) { return GlobalModule::TerminateProgram(fromForm, true, true); };
    services.launchScheduler = [] { return GlobalModule::LaunchScheduler(); };
    services.loadRecentFiles = [&window](const QString& settingsFile) {
        MruList& list = MruList::Instance();
        list.Load(settingsFile);
        RecentFilesMenu::Attach(&window);
        // Every change is written at once, so a crash or a killed program
        // keeps the files opened before it.
        static QMetaObject::Connection saving;
        QObject::disconnect(saving);
        saving = QObject::connect(&list, &MruList::Changed, &list,
                                  [&list, settingsFile] { list.Save(settingsFile); });
    };
    services.saveRecentFiles = [] { MruList::Instance().Save(CommonProcs::SettingsFile()); };
    services.attachRecentFiles = &RecentFilesMenu::Attach;
    services.showHelp = [](const QString& helpFile, qint32 command, qint32 context) {
        if (!HelpService::Instance().Show(helpFile, command, context))
            TraceLog::Instance().Note(
                QStringLiteral("Help %1 of %2 (command %3): no page to show").arg(context).arg(helpFile).arg(command));
    };
    services.openURL = [](const QString& url, bool openNew, bool activateWindow) {
        return NetscapeDDEModule::OpenURL(url, openNew, activateWindow);
    };
    services.insureConnection = [](bool dontDisplayDialog) { return ConnectionPolicy::InsureConnection(dontDisplayDialog); };
    services.logUpdateEvent = [](const QString& text) { CUpdateLogMgr().LogEvent(text); };
    window.SetServices(std::move(services));
}

} // namespace ProgramServices
