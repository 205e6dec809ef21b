#include "app/shutdown.h"

#include <unistd.h>

#include "services/global_stores.h"
#include "app/scheduler_event.h"
#include "scheduler/scheduler_application.h"
#include "shell/settings_file.h"
#include "updates/update_signature.h"
#include "services/version_specific_info.h"
#include "net/connection/establish_connection.h"
#include "ui/connection/ras_entry_form.h"
#include "net/connection/remote_access.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/scheduler_log.h"
#include "shell/imain_mdi_form.h"
#include "platform/prompt.h"

#include <QRect>
#include <QStringList>
#include <QObject>

#include <cstdlib>

namespace {

const QString Module = QStringLiteral("GlobalModule");

struct ShutdownState {
    bool inProgress = false;
    bool saved = false;
    bool silentHangUp = false;
    GlobalModule::ExitHook exitHook;
    // FileSaver::FailedSaves() when the program started (or the state was reset).
    qint64 failedSavesBefore = 0;
    qint64 failedRunRowsBefore = 0;
};

ShutdownState& State()
{
    static ShutdownState state;
    return state;
}

void WriteSetting(const Setting& setting, const QString& value)
{
    // The settings live in the user's settings folder; a failed write is noted and
    // never keeps the program from ending.
    if (!setting.Write(value))
        TraceLog::Instance().Note(QStringLiteral("Shutdown: %1/%2 could not be written").arg(setting.Section(), setting.Key()));
}

// The main window's placement into section "Main Window": position and size of a
// normal window; for a minimised or maximised one the work area's left and top,
// its width and height left as they are.
void WriteMainWindowPlacement()
{
    MainWindowPlacement placement;
    if (!MainMDIFormInstance().Placement(placement))
        return;
    using namespace SettingsFile::MainWindow;
    if (placement.WindowState == 0) {
        WriteSetting(Left, QString::number(placement.Left));
        WriteSetting(Top, QString::number(placement.Top));
        WriteSetting(Width, QString::number(placement.Width));
        WriteSetting(Height, QString::number(placement.Height));
    } else {
        const QRect workArea = CommonModule::GetScreen().WorkAreaTwips();
        WriteSetting(Left, QString::number(workArea.left()));
        WriteSetting(Top, QString::number(workArea.top()));
    }
    WriteSetting(WindowState, QString::number(placement.WindowState));
}

// Saves the configuration stores. True when the program may end: both were
// saved, or the user chose to exit anyway (an unattended run logs and exits).
// A store whose file start-up could not read whole keeps that file aside before
// writing it (the store itself sees to that, whatever path it is given).
bool SaveConfigStores()
{
    QStringList failed;
    // The file start-up read, its name's letter case ignored.
    const QString appConfigFile =
        CommonProcs::LookUpFile(CommonProcs::JoinPath(GlobalModule::DataFolder(), QStringLiteral("scconfig40.cfg")));
    if (!GlobalModule::AppConfig().Save(appConfigFile, QString()))
        failed << appConfigFile;
    const QString userConfigFile = modVersionSpecificInfo::GetUserConfigFile();
    if (!GlobalModule::UserConfig().Save(userConfigFile, QString()))
        failed << userConfigFile;
    if (failed.isEmpty())
        return true;

    TraceLog::Instance().Note(QStringLiteral("Shutdown: cannot save %1").arg(failed.join(QStringLiteral(", "))));
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
    const QString text =
        CommonModule::GetLocalizedString(
            12931, QStringLiteral("The settings could not be saved to:\\r\\n%1\\r\\n\\r\\nChanges made since the "
                                  "program started will be lost.  Exit anyway?"))
            .replace(QStringLiteral("%1"), failed.join(QStringLiteral("\r\n")));
    const PromptAnswer answer =
        Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Exclamation,
                        QStringLiteral("Settings Not Saved"), 2,
                        PromptAnswer::Yes);
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass);
    return answer == PromptAnswer::Yes;
}

// A program update that the update downloader left: offered, and started only when
// its signature verifies.
void OfferPendingUpdate()
{
    using namespace SettingsFile::CheckUpdate;
    if (UpdateFound.Text().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) != 0)
        return;
    const QString updateFile = UpdateFilename.Text();
    if (!CommonProcs::FileExists(updateFile))
        return;
    if (Prompt::Unattended()) {
        // Nobody can answer: the update stays pending for the next shutdown that can ask.
        TraceLog::Instance().Note(QStringLiteral("Shutdown: update %1 left for an attended run").arg(updateFile));
        return;
    }
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
    const QString text = CommonModule::GetLocalizedString(12929, QStringLiteral("%1 update file %2 was found.  Apply the update now?"));
    const QString question = CommonProcs::FillPlaceholders(
        text, {QStringLiteral("%1"), AppIdentity::Instance().DisplayName(), QStringLiteral("%2"), updateFile});
    const PromptAnswer answer = Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                                                CommonModule::GetLocalizedString(12930, QStringLiteral("Run Update")));
    if (answer == PromptAnswer::Yes) {
        WriteSetting(UpdateFound, QStringLiteral("False"));
        WriteSetting(UpdateFilename, QStringLiteral("False"));
        UpdateSignature::StartVerified(updateFile);
    } else {
        WriteSetting(UpdateFound, QStringLiteral("False"));
    }
}

// Hangs up the dial-up connection the program dialled, as "HangUpPrompt" says.
// This platform has no dial-up: IsRASInstalled answers False and nothing runs.
void HangUpDialUp()
{
    const int promptMode = CommonProcs::ReadConnectionSetting(QStringLiteral("HangUpPrompt"), QStringLiteral("0")).toInt();
    if (!modSerpcompass::IsDialUpConnected() || promptMode == 1)
        return;
    RASEntryForm dialUp;
    QStringList connections;
    // Mode 0 would ask; there is no hang-up question on this platform, so only the
    // silent cases hang up.
    const bool hangUp = promptMode != 0 || GlobalModule::SilentHangUp();
    if (hangUp && dialUp.ActiveConnections(connections) > 0) {
        dialUp.SetConnectionHandle(GlobalModule::glDialUpHandle);
        dialUp.HangUp();
    }
}

} // namespace

namespace GlobalModule {

bool TerminateProgram(QObject* FromForm, bool ForceSave, bool OfferHangUp)
{
    TraceScope trace(Module, QStringLiteral("Function TerminateProgram"),
                     {{QStringLiteral("FromForm"), FromForm != nullptr ? FromForm->objectName() : QString()},
                      {QStringLiteral("ForceSave"), ForceSave},
                      {QStringLiteral("OfferHangUp"), OfferHangUp}});
    ShutdownState& state = State();
    if (state.inProgress)
        return false;
    state.inProgress = true;

    ScreenHelper& screen = CommonModule::GetScreen();
    try {
        screen.SetMousePointer(ScreenHelper::Hourglass);
        MainMDIFormInstance().ShowAboutForm(false, false, false, true);

        // A waiting scheduler learns first, before anything is saved; but
        // when a mission of the runs failed, the pass that started this run
        // waits for its end, whose exit code tells it so (and it makes the
        // event's retries).
        if (GlobalModule::FailedRunRows() == State().failedRunRowsBefore
            || !SchedulerRun::IsRunEventName(SchedulerEventName()))
            SignalSchedulerEvent();

        WriteMainWindowPlacement();
        WriteSetting(SettingsFile::Application::LastDir, LastDir());
        UserConfig().Set(QStringLiteral("NormalShutdown"), true);

        if (!state.saved || ForceSave) {
            if (!SaveConfigStores()) {
                screen.SetMousePointer(ScreenHelper::DefaultPointer);
                state.inProgress = false;
                return false;
            }
            if (!ForceSave)
                state.saved = true;
        }

        MainMDIFormInstance().SaveRecentFiles();
        OfferPendingUpdate();
        if (RemoteAccessServiceError::IsRASInstalled() && OfferHangUp)
            HangUpDialUp();

        screen.SetMousePointer(ScreenHelper::DefaultPointer);
    } catch (const AppError& error) {
        trace.Error(error);
        screen.SetMousePointer(ScreenHelper::DefaultPointer);
        state.inProgress = false;
        return false;
    } catch (const std::exception& error) {
        trace.Error(error);
        screen.SetMousePointer(ScreenHelper::DefaultPointer);
        state.inProgress = false;
        return false;
    }

    // A save that failed meanwhile (a store here, a mission, a report or a row
    // of the scheduler's log during the runs) was told where it happened; the
    // exit code tells it too.
    EndProcess(SavesExitCode());
    return true;
}

int SavesExitCode()
{
    if (FileSaver::FailedSaves() > State().failedSavesBefore)
        return 1;
    // A mission of the unattended runs that failed on its own ("Searches are
    // Failing", a full disk, a damaged mission) has its row; the exit code
    // tells the scheduler, which then makes the event's retries.
    return GlobalModule::FailedRunRows() > State().failedRunRowsBefore ? GlobalModule::MissionFailedExitCode : 0;
}

void SetExitHook(ExitHook hook)
{
    State().exitHook = std::move(hook);
}

void EndProcess(int exitCode, bool withoutCleanUp)
{
    // Settings held in memory during start-up are written before anything ends.
    if (!IniFile::SaveHeldWrites() && exitCode == 0)
        exitCode = 1;
    if (State().exitHook) {
        State().exitHook(exitCode);
        return;
    }
    if (withoutCleanUp)
        ::_exit(exitCode);
    std::exit(exitCode);
}

bool SilentHangUp()
{
    return State().silentHangUp;
}

void SetSilentHangUp(bool silent)
{
    State().silentHangUp = silent;
}

void ResetShutdownState()
{
    State().inProgress = false;
    State().saved = false;
    State().failedSavesBefore = FileSaver::FailedSaves();
    State().failedRunRowsBefore = GlobalModule::FailedRunRows();
}

} // namespace GlobalModule
