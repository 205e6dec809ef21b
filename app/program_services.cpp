#include "app/program_services.h"

#include "app/launch_scheduler.h"
#include "app/mission_manager_window.h"
#include "app/mission_windows.h"
#include "app/shell_windows.h"
#include "app/shutdown.h"
#include "platform/common_procs.h"
#include "reporter/running_missions.h"
#include "shell/mru_list.h"
#include "ui/reporter/retry_mission_form.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/recent_files_menu.h"
#include "ui/shell/window_helpers.h"

namespace ProgramServices {

void Install(MainMDIForm& window)
{
    ReporterPrompts::Install();
    ShellWindows::Install();
    MissionManagerWindow::Install();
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
        MruList::Instance().Load(settingsFile);
        RecentFilesMenu::Attach(&window);
    };
    services.saveRecentFiles = [] { MruList::Instance().Save(CommonProcs::SettingsFile()); };
    services.attachRecentFiles = &RecentFilesMenu::Attach;
    window.SetServices(std::move(services));
}

} // namespace ProgramServices
