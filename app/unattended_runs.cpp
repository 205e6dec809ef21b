/*
 * Works through the list of scheduled mission files one after the other and then winds the run up.
 * For each entry Run picks a window by the file's extension, lets it open the mission and waits in
 * a nested event loop. An entry emptied in the shared mission list is the sign that it is
 * finished; entries that get no window are emptied here, so the wait falls through. Clearing the
 * shared unattended-run flag ends both the wait and the loop over the entries.
 */
#include "app/unattended_runs.h"
#include "platform/nested_wait.h"

#include "app/command_line.h"
#include "app/scheduler_retry_events.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "platform/app_identity.h"
#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "reports/report_resources.h"
#include "shell/imain_window_host.h"
#include "ui/shell/browser_launcher.h"

#include <QEventLoop>

namespace UnattendedRuns {

namespace {

// Set by OpenMission alone; an Anchor Sentry entry leaves the value of the mission before it.
bool g_lastOfItsType = false;

QString Failed()
{
    return CommonModule::GetLocalizedString(10802, QStringLiteral("Failed"));
}

// A row for an entry that no window takes over; the entry is emptied.
void FailEntry(int index, const QString& entry, const QString& message)
{
    GlobalModule::UpdateLog(entry, message, Failed());
    GlobalModule::ClearMissionFile(index);
}

QString EntryAt(int index)
{
    // value() gives an empty string for an index past the end, so a list shortened meanwhile also
    // counts as finished.
    return GlobalModule::MissionFiles().value(index);
}

// Waits, with the event loop running, while the entry is not empty and the run
// is not stopped. Every change of the run state wakes the wait to look again.
void WaitForEntry(int index)
{
    const auto running = [index] { return !EntryAt(index).isEmpty() && GlobalModule::UnattendedRun(); };
    if (!running())
        return;
    QEventLoop loop;
    // The slot refers to locals of this function, so the connection must not outlive the call.
    const QMetaObject::Connection connection =
        QObject::connect(&GlobalModule::RunStateChanges(), &GlobalModule::RunStateNotifier::Changed, &loop,
                         [&loop, &running] {
                             if (!running())
                                 loop.quit();
                         });
    // A change made between the test above and the connection is not missed.
    if (running())
        NestedWait::Exec(loop, "UnattendedRuns WaitForEntry");
    QObject::disconnect(connection);
}

std::shared_ptr<IMissionWindowHandle> OpenLinkMission(int index, const QString& entry, IMainWindowHost& host)
{
    if (!GlobalModule::IsLinkComponentAvailable()) {
        FailEntry(index, entry,
                  QStringLiteral("Anchor Sentry is not installed. Please click on Anchor Sentry in %1 to "
                                 "download and install it.")
                      .arg(AppIdentity::Instance().DisplayName()));
        return nullptr;
    }
    GlobalModule::SetStatus(QStringLiteral("Loading Mission..."));
    // The functions are disabled only while the window is created, and enabled again before the
    // result is tested, so a failed creation does not leave them off.
    host.DisableAllFunctions(true);
    CommonModule::GetScreen().SetMousePointer(11);
    std::shared_ptr<IMissionWindowHandle> window = WindowFactory::Instance().CreateMissionWindow(WindowFactory::LinkToolMission);
    GlobalModule::ClearStatus();
    host.DisableAllFunctions(false);
    CommonModule::GetScreen().SetMousePointer(0);
    if (!window) {
        FailEntry(index, entry, QStringLiteral("Unable to open mission file. Check path"));
        return nullptr;
    }
    window->OpenMission(entry, false);
    return window;
}

std::shared_ptr<IMissionWindowHandle> OpenMission(int index, const QString& entry, int missionType,
                                                  bool lastOfItsType)
{
    // Set before the window exists, so LastOfItsType already answers for this mission while the
    // window is created and opened.
    g_lastOfItsType = lastOfItsType;
    std::shared_ptr<IMissionWindowHandle> window = WindowFactory::Instance().CreateMissionWindow(missionType);
    if (!window) {
        FailEntry(index, entry,
                  CommonModule::GetLocalizedString(
                      12946, QStringLiteral("No window of this installation runs missions of this kind.")));
        return nullptr;
    }
    window->OpenMission(entry, lastOfItsType);
    return window;
}

} // namespace

int MissionTypeOf(const QString& entry)
{
    // The dot is part of each test, so their order does not matter: "WEEK.SMIS" ends in "SMIS",
    // not in ".MIS". Small letters match too.
    const QString upper = CommonModule::ToUpperCase(entry);
    if (upper.endsWith(QLatin1String(".MIS")))
        return WindowFactory::ReporterMission;
    if (upper.endsWith(QLatin1String(".SMIS")))
        return WindowFactory::SubmitterMission;
    if (upper.endsWith(QLatin1String(".SNM")))
        return WindowFactory::LinkToolMission;
    return 0;
}

bool LastOfItsType()
{
    return g_lastOfItsType;
}

void Run(IMainWindowHost& host, QObject* fromForm)
{
    TraceScope trace(QStringLiteral("MainMDIForm"), QStringLiteral("Sub RunScheduledMissions"));
    try {
        // A CLOSE at the end goes through TerminateProgram, whose hang-up step reads this mark:
        // with prompt mode 0 it is what allows hanging up without a question.
        GlobalModule::SetSilentHangUp(true);
        CommonModule::GetScreen().SetMousePointer(0);

        // A copy taken before any mission runs, since entries are emptied on the way. With a.mis,
        // b.smis and c.mis, lastReporter becomes 2 and lastSubmitter 1, so b.smis and c.mis are
        // opened as the last of their type and a.mis is not; -1 means the type does not occur.
        const QStringList entries = GlobalModule::MissionFiles();
        int lastReporter = -1;
        int lastSubmitter = -1;
        for (int i = 0; i < entries.size(); ++i) {
            const int type = MissionTypeOf(entries.at(i));
            if (type == WindowFactory::ReporterMission)
                lastReporter = i;
            else if (type == WindowFactory::SubmitterMission)
                lastSubmitter = i;
        }

        const bool onlySubmitter = GlobalModule::Switches().gbSOSwitch;
        bool retryEventNeeded = false;
        std::shared_ptr<IMissionWindowHandle> lastWindow;
        for (int i = 0; i < entries.size(); ++i) {
            GlobalModule::SetCurrentMissionIndex(i);
            const QString entry = EntryAt(i);
            std::shared_ptr<IMissionWindowHandle> window;
            switch (MissionTypeOf(entry)) {
            case WindowFactory::ReporterMission:
                // A submitter-only run empties the entry without a log row, and the wait below
                // then returns at once.
                if (onlySubmitter)
                    GlobalModule::ClearMissionFile(i);
                else
                    window = OpenMission(i, entry, WindowFactory::ReporterMission, i == lastReporter);
                break;
            case WindowFactory::SubmitterMission:
                window = OpenMission(i, entry, WindowFactory::SubmitterMission, i == lastSubmitter);
                break;
            case WindowFactory::LinkToolMission:
                if (onlySubmitter)
                    GlobalModule::ClearMissionFile(i);
                else
                    window = OpenLinkMission(i, entry, host);
                break;
            default:
                FailEntry(i, entry,
                          CommonModule::GetLocalizedString(
                              10488, QStringLiteral("File type not recognized.  Please schedule either a Reporter "
                                                    "Mission (.MIS), a Submitter Mission (.SMIS), a Anchor Sentry "
                                                    "Mission (.SNM), or an Upload Mission to run.")));
                break;
            }

            WaitForEntry(i);

            if (window) {
                lastWindow = window;
                // Asked before the window is unloaded. One mission that needs a retry is enough,
                // and a single event then serves the whole run.
                retryEventNeeded = retryEventNeeded || window->RetryEventNeeded();
            }
            // An entry that got no window unloads the previous window once more, so a handle's
            // Unload must bear repeated calls.
            if (lastWindow)
                lastWindow->Unload();
            // A cleared flag means the run is over early: the remaining entries are not opened,
            // and below neither the retry event is created nor the log shown.
            if (!GlobalModule::UnattendedRun())
                break;
        }

        if (GlobalModule::UnattendedRun()) {
            if (retryEventNeeded)
                GlobalModule::CreateNewSchedulerEvent();
            if (!GlobalModule::Switches().gbHideLog)
                BrowserLauncher::Instance().ShellOpen(nullptr, GlobalModule::SchedulerLogFile());
        }

        // No dial-up here: HANGUP hangs up nothing, but the run still counts as over.
        if (GlobalModule::HangUpSwitch(CommandLine(CommandLine::ProcessText())))
            GlobalModule::SetUnattendedRun(false);

        // A shutdown that declines (one already under way, or the person stays)
        // keeps the program running.
        // CLOSE also where a START syntax error left the list without its switches.
        const bool closeAfterRun = GlobalModule::CloseAfterRun(0) ||
                                   CommandLine(CommandLine::ProcessText()).Has(QStringLiteral("CLOSE"));
        // With the default exit the process ends inside TerminateProgram, so the lines after it
        // run only without a close, after a declined one, or when an exit hook returns.
        if (closeAfterRun && !GlobalModule::TerminateProgram(fromForm, true, true))
            TraceLog::Instance().Note(QStringLiteral("CLOSE: the program keeps running"));

        GlobalModule::SetCommandLineGlobals(true);
    } catch (const AppError& error) {
        // An error that reaches this point ends the whole run, leaving later entries unopened.
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace UnattendedRuns
