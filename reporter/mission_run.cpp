/*
 * Starts, stops and pauses a mission run and gives its state and timings to the window.
 * StartMission joins the list of running missions, checks the results folder, connects, validates,
 * saves and then begins the pattern downloads; the signals of Download1 reach the handlers
 * connected in the constructor. A start that fails after joining goes back through UndoStart,
 * which restores the window and leaves the list. In unattended runs EndUnattendedMission writes
 * one log row per start, guarded by m_bOutcomeLogged. The report stage shares m_Times with this
 * class, so the times it measures show up in the timing texts here.
 */
#include "reporter/mission_run.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "missions/report_file_names.h"
#include "net/connection/establish_connection.h"
#include "net/download/download_list_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_clean_up.h"
#include "reporter/mission_deletion.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_delivery_steps.h"
#include "reporter/mission_file.h"
#include "reporter/mission_report_stage.h"
#include "reporter/mission_searches.h"
#include "reporter/mission_state.h"
#include "reporter/results_folder_files.h"
#include "reporter/running_missions.h"
#include "services/compat.h"
#include "services/mission_data.h"

#include <QDir>

namespace {

const QString Module = QStringLiteral("MissionForm");

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// The check boxes that the idle look enables and the running look disables.
const QStringList& RunLockedControls()
{
    // Built at the first call and kept. ChangeButtonState goes through the same list in both
    // directions, so a name added here is both locked and released.
    static const QStringList names = {
        QStringLiteral("RetryText"),          QStringLiteral("WaitText"),     QStringLiteral("UpdateCheck"),
        QStringLiteral("chkTrend"),           QStringLiteral("chkConcise"),   QStringLiteral("chkKeywordSummary"),
        QStringLiteral("chkRunLinkSiteStats"), QStringLiteral("chkVisStats"), QStringLiteral("chkAlert"),
        QStringLiteral("chkCompetitive"),     QStringLiteral("chkPageKeyword"), QStringLiteral("chkDetail"),
        QStringLiteral("chkSummary"),         QStringLiteral("chkLog"),       QStringLiteral("chkURLVer"),
    };
    return names;
}

QString LongDateTime(const QDateTime& moment)
{
    return Compat::FormatDate(moment, QStringLiteral("Long Date")) + QLatin1Char(' ')
           + Compat::FormatDate(moment, QStringLiteral("Long Time"));
}

} // namespace

MissionRun::MissionRun(IMissionWindow& window, QObject* parent)
    : QObject(parent), m_Window(window), m_Jobs(window, Download1)
{
    m_Searches = std::make_unique<MissionSearches>(window, m_Jobs, Download1);
    // Gets m_Times itself, not a set of its own: the report seconds that CreateLogFile stores are
    // what ReportCreationTime returns.
    m_ReportStage = std::make_unique<MissionReportStage>(window, m_Jobs, Download1, m_Times);

    // Sets the delay only; the timer is not started here.
    tmrRunMission.setInterval(RestartDelayMs);
    connect(&tmrRunMission, &QTimer::timeout, this, &MissionRun::tmrRunMission_Timer);

    // Direct connections run each handler inside the emit, before Download goes on with its next
    // statement. A queued one would come after the download had moved on.
    const auto direct = Qt::DirectConnection;
    connect(&Download1, &Download::BeginRun, this, &MissionRun::Download1_BeginRun, direct);
    connect(&Download1, &Download::BeforeDownload, this, &MissionRun::Download1_BeforeDownload, direct);
    connect(&Download1, &Download::DownloadComplete, this, &MissionRun::Download1_DownloadComplete, direct);
    connect(&Download1, &Download::DownloadError, this, &MissionRun::Download1_DownloadError, direct);
    connect(&Download1, &Download::StatusChanged, this, &MissionRun::Download1_StatusChanged, direct);
    connect(&Download1, &Download::OverrideDescription, this, &MissionRun::Download1_OverrideDescription, direct);
    connect(&Download1, &Download::EndRun, this, &MissionRun::Download1_EndRun, direct);

    // A window opens at rest: its lists are those of the last run.
    ShowListCaptions(true);
    m_Window.SetRunValues(this);
}

MissionRun::~MissionRun()
{
    // The timer and the download signals are cut off first, so no handler can be called on an
    // object that is being taken apart.
    tmrRunMission.stop();
    Download1.disconnect(this);
    // Another run may have registered itself with the window since; its registration must stay.
    if (m_Window.RunValues() == this)
        m_Window.SetRunValues(nullptr);
    RunningMissions::Leave(this);
}

// Gives the window's delivery or, without one, a substitute that is made once and owned here, so
// the reference stays valid after the call.
IMissionDelivery& MissionRun::Delivery()
{
    if (IMissionDelivery* delivery = m_Window.Delivery())
        return *delivery;
    if (!m_OwnDelivery)
        m_OwnDelivery = std::make_unique<MissionDeliveryUnavailable>();
    return *m_OwnDelivery;
}

// Built at first use with the delivery of that moment; later calls return the same object and do
// not ask the window again.
MissionDeliverySteps& MissionRun::DeliverySteps()
{
    if (!m_DeliverySteps)
        m_DeliverySteps = std::make_unique<MissionDeliverySteps>(m_Window, Delivery(), m_bSendingEmail,
                                                                  [this] { m_Window.ResultsButton_Click(); });
    return *m_DeliverySteps;
}

// A blank box gives an empty text rather than a path. Callers that open the folder must test for
// it, because QDir takes an empty path as the current directory.
QString MissionRun::ResultsFolder() const
{
    const QString typed = m_Window.ResultsDirText().trimmed();
    if (typed.isEmpty())
        return {};
    return QDir::cleanPath(CommonProcs::PlatformPath(typed));
}

// The flag and the entry in RunningMissions change together; LeaveRunning is the counterpart, and
// a run that stayed in the list would make later starts find a mission already running.
void MissionRun::JoinRunning()
{
    m_bRunning = true;
    RunningMissions::Join(this);
}

void MissionRun::LeaveRunning()
{
    m_bRunning = false;
    RunningMissions::Leave(this);
}

QString MissionRun::SaveFailureText(const QString& why)
{
    return QStringLiteral("The mission file could not be saved: %1").arg(why);
}

// Writes the outcome of the current mission to the scheduler log. Does nothing in an attended run,
// and nothing after the first outcome of a start, so several failure paths may call it in a row.
// StartMission opens the way for the next row.
void MissionRun::EndUnattendedMission(const QString& status, const QString& message)
{
    if (!GlobalModule::UnattendedRun() || m_bOutcomeLogged)
        return;
    m_bOutcomeLogged = true;
    m_sLastOutcome = status;
    const int index = GlobalModule::CurrentMissionIndex();
    const QStringList files = GlobalModule::MissionFiles();
    // The name is read before ClearMissionFile empties the entry. An index outside the list gives
    // an empty name.
    const QString entry = (index >= 0 && index < files.size()) ? files.at(index) : QString();
    GlobalModule::UpdateLog(entry, message.isEmpty() ? QStringLiteral("&nbsp;") : message, status);
    GlobalModule::ClearMissionFile(index);
}

// ---------------------------------------------------------------- start and stop

void MissionRun::StartButton_Click()
{
    const InCall inCall(*this);
    TraceScope trace(Module, QStringLiteral("Sub StartButton_Click"));
    try {
        const QDateTime now = Clock::Instance().Now();
        // The caption tells whether a click means start or stop. It is compared with the same
        // localized text that ChangeButtonState sets, so both places must use the same id.
        if (m_Window.StartButtonCaption() == Text(8767, "&Start")) {
            // Until StopGuardSeconds have passed since the last stop, a start only beeps. The time
            // is forgotten once a start gets through.
            if (m_dLastStopTime.isValid() && m_dLastStopTime.secsTo(now) < StopGuardSeconds) {
                if (m_Beep)
                    m_Beep();
                return;
            }
            m_dLastStopTime = QDateTime();
            if (!GlobalModule::UnattendedRun() && m_Window.ReenterSimultaneous()) {
                m_Window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabGeneralOptions,
                                 QStringLiteral("SimulText"));
                return;
            }
            // A start by hand begins a new count of restarts.
            m_nRestarts = 0;
            // With this button an unattended run continues the last run and an attended one begins
            // afresh; mnuMissionStart_Click begins afresh in both cases. It is a named variable
            // because StartMission takes a reference.
            bool continueFlag = GlobalModule::UnattendedRun();
            StartMission(continueFlag);
        } else {
            // The second click of a double click on Start must not stop the run it has just
            // started. If m_nDoubleClickMs were 500, a click 300 ms after the start would be
            // ignored and one after 600 ms would stop. The monotonic clock keeps this right when
            // the system time is changed; a negative m_nStartMs skips the test.
            if (m_nStartMs >= 0 && Clock::Instance().MonotonicMs() - m_nStartMs < m_nDoubleClickMs)
                return;
            m_dLastStopTime = now;
            m_Window.SetStartStopEnabled(false);
            StopMission();
            m_Window.UpdateMenus();
        }
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionRun::mnuMissionStart_Click()
{
    m_nRestarts = 0;
    bool continueFlag = false;
    StartMission(continueFlag);
}

// Takes back a start that failed after JoinRunning. Every return from StartMission between joining
// and the downloads has to pass through here once, or the buttons stay disabled and the mission
// stays listed as running. Pass unlock as true from validation on, since validation takes the lock
// on the results folder.
void MissionRun::UndoStart(bool unlock, const QString& reason)
{
    m_Window.SetStartStopEnabled(true);
    m_Window.UpdateMenus();
    // Besides restoring the idle look this saves the mission file, if it has a name.
    ChangeButtonState(true);
    if (unlock)
        m_Window.UnlockResultsDirectory();
    m_bDownloadingPatterns = false;
    LeaveRunning();
    EndUnattendedMission(Text(10802, "Failed"), reason);
    // A collecting run that never got going hands back all the same.
    EndCriticMission(false);
}

// Looks for history files of other missions in the results folder. If this mission's file is
// History3-12.dat and the folder also holds History3-7.dat, the first is skipped and the second
// raises the question. False means the start has already been undone here, so the caller just
// returns.
bool MissionRun::ResolveResultsConflict()
{
    const QString folder = ResultsFolder();
    // Without a folder there is nothing to compare, and QDir would list the current directory
    // instead.
    if (folder.isEmpty())
        return true;
    const MissionDataType& mission = GlobalModule::MissionData()[m_Window.MissionIndex()];
    const QString own = QFileInfo(MissionModule::HistoryFileName(folder, mission.MissionID)).fileName();
    const QStringList histories =
        QDir(folder).entryList({QStringLiteral("History3-*.dat")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : histories) {
        if (name == own)
            continue;
        // The answers count from 1 in the order of the buttons: change, delete, cancel. An
        // unattended run has nobody to ask and takes 2.
        int choice = 2;
        if (!GlobalModule::UnattendedRun()) {
            choice = Prompt::ShowCustom(
                CommonProcs::FillPlaceholders(
                    Text(9697, "The results directory '%1' appears to contain output files from another mission. To "
                               "prevent conflicts, you must select different results directories for each mission."),
                    {QStringLiteral("%1"), m_Window.ResultsDirText()}),
                Text(9698, "Results Directory in Use"),
                {Text(9699, "&Change Directory"), Text(9700, "&Delete Existing Results Files"), Text(3303, "Cancel")},
                {}, nullptr, 2);
        }
        // One removal covers the whole folder, so the names left in the list are not asked about.
        if (choice == 2) {
            MissionCleanUp::RemoveOldReporterFiles(folder);
            return true;
        }
        // Changing the folder and cancelling both give up this start; the first also leads the
        // user to the box. The lock is not released, since validation has not run yet.
        if (choice == 1)
            m_Window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabArchive, QStringLiteral("ResultsDirText"));
        UndoStart(false, Text(9698, "Results Directory in Use"));
        return false;
    }
    return true;
}

// True when a saved state of this mission exists on disk. An index outside the slots and a mission
// without a state file name both count as no.
bool MissionRun::HasResumeFile() const
{
    const qint16 index = m_Window.MissionIndex();
    const auto& missionSlots = GlobalModule::MissionSlots();
    if (index < 0 || index >= missionSlots.size())
        return false;
    const QString stateFile = CMissionState::StateFileName(missionSlots.at(index).FileName);
    return !stateFile.isEmpty() && QFileInfo::exists(stateFile);
}

// Stores the current keywords under each domain of the box: for "a.com,b.com" both records get the
// same keywords. The file is loaded and saved once around the loop, which ends at the first empty
// item or lone comma.
void MissionRun::SaveLastKeywords()
{
    CDataStore store;
    store.SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("scdata40.dat")));
    store.Load(true);
    const QString keywords = m_Window.KeywordsText();
    CommonProcs::ListState state;
    for (QString item = CommonProcs::FirstListItem(m_Window.DomainNameText(), QStringLiteral(","), state);
         !item.isEmpty() && item != QLatin1String(","); item = CommonProcs::NextListItem(state)) {
        store.FindRecord(item);
        // SetValue needs a record to write to, so an unknown domain gets one first.
        if (store.BadRecord())
            store.AddRecord(item);
        store.SetValue(item, QStringLiteral("LastReporterKeywords"), keywords);
    }
    store.Save(false, false);
}

void MissionRun::StartMission(bool& continueFlag)
{
    TraceScope trace(Module, QStringLiteral("Sub StartMission"), {{QStringLiteral("bContinue"), continueFlag}});
    // Tells the catch block below whether this start holds the lock on the results folder.
    bool locked = false;
    // Cleared for each start, or the outcome of the previous mission would suppress this one's log
    // row.
    m_bOutcomeLogged = false;
    m_bStopRequested = false;
    // Taken before any check, since the double-click test measures from the click that began the
    // start.
    m_nStartMs = Clock::Instance().MonotonicMs();
    try {
        // 2. Only one mission runs at a time.
        if (!m_Window.CriticInvokedMission() && RunningMissions::IsMissionRunning(!GlobalModule::UnattendedRun())) {
            // Returns without UndoStart: this start has not joined the list or changed any control
            // yet.
            EndUnattendedMission(Text(10802, "Failed"), Text(2517, "Mission Already Running"));
            return;
        }
        // 3.-4.
        m_Window.SetStartStopEnabled(false);
        m_Window.UpdateMenus();
        // Joined only after the test above, which would otherwise find this very run.
        JoinRunning();
        if (GlobalModule::UnattendedRun())
            m_Window.MakeVisible();
        // 5.
        if (!ResolveResultsConflict())
            return;
        // 6.-7.
        m_bContinueLastRun = continueFlag;
        m_Jobs.ProxyServerText = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"));
        m_Jobs.PortText = CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort"));
        m_Jobs.ConnType = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"));
        // 8.
        if (!modSerpcompass::EstablishConnection(m_Window.CheckBoxValue(QStringLiteral("UpdateCheck")) == 1)) {
            UndoStart(false, Text(10802, "Failed"));
            return;
        }
        // 9. Validation takes the results-folder lock last. In an unattended
        // run the window logs its own refusal and empties the entry; the run
        // then adds no second row.
        const QString entryBefore = GlobalModule::CurrentMissionFile();
        // A refusal passes unlock as true, while locked is still false at this point.
        if (!m_Window.ValidateFormData()) {
            if (GlobalModule::UnattendedRun() && !entryBefore.isEmpty() && GlobalModule::CurrentMissionFile().isEmpty()) {
                // UndoStart below calls EndUnattendedMission, which this flag turns into a no-op.
                m_bOutcomeLogged = true;
                m_sLastOutcome = Text(10802, "Failed");
            }
            UndoStart(true, Text(10802, "Failed"));
            return;
        }
        // From here on an exception has to release the results folder as well.
        locked = true;
        // 10.
        if (m_Window.DataChanged()) {
            // Saving by the menu handler returns nothing, so success is read from DataChanged:
            // still changed means not saved. The old failure text is cleared first, so the reason
            // logged belongs to this attempt.
            MissionModule::ClearSaveFailure();
            m_Window.mnuFileSave_Click();
            if (m_Window.DataChanged()) {
                const QString why = MissionModule::LastSaveFailure();
                UndoStart(true, why.isEmpty() ? Text(10802, "Failed") : SaveFailureText(why));
                return;
            }
        }
        // 11.
        SaveLastKeywords();
        // 12.
        m_Window.ShowTab(IMissionWindow::TabResults, 0, QString());
        ChangeButtonState(false);
        // 13. Only the program's own files go; the data files stay. While an
        // interrupted run can be continued, so do its saved result pages: the
        // searches it completed are not run again, and the reports read them.
        // The last run's files are set aside, not deleted, until this run's
        // reports are written whole.
        m_sReportFailure.clear();
        ResultsFolderFiles::SetAsideForRun(ResultsFolder(), HasResumeFile());
        // 14. The pattern phase.
        Download1.SetParsingStage(Download::Stage::Patterns);
        GlobalModule::SetStatus(Text(9702, "Downloading Patterns.") + QStringLiteral(".."), 0, 0);
        m_bDownloadingPatterns = true;
        // ChangeButtonState has just enabled the Start/Stop button, so it is switched off again
        // for the beginning of the pattern phase.
        m_Window.SetStartStopEnabled(false);
        // Must come before UpdateStatus: for an empty message the stage chooses the text, and 0
        // gives the one about patterns.
        m_nRunStage = 0;
        UpdateStatus(QString());
        m_Times.m_dPhaseStart = Clock::Instance().Now();
        if (!m_Jobs.DownloadPatterns())
            UndoStart(true, Text(10802, "Failed"));
    } catch (const std::exception& error) {
        // Undone before the report, because ReportOrRethrow may throw again and leave the method.
        UndoStart(locked, QString::fromUtf8(error.what()));
        trace.ReportOrRethrow(error);
    }
}

void MissionRun::StopMission()
{
    TraceScope trace(Module, QStringLiteral("Sub StopMission"));
    try {
        m_bStopping = true;
        m_bStopRequested = true;
        // 1.
        if (GlobalModule::UnattendedRun()) {
            // The outcome is logged first: it takes the mission's name from the list that is
            // emptied next, and it writes nothing once the unattended flag is off.
            EndUnattendedMission(Text(10802, "Failed"), Text(9704, "Terminating searches."));
            QStringList emptied = GlobalModule::MissionFiles();
            // The entries are emptied, not removed, so the list keeps its length and the index of
            // the current mission still fits.
            for (QString& entry : emptied)
                entry.clear();
            GlobalModule::SetMissionFiles(emptied);
        }
        // 2.
        if (m_bSendingEmail) {
            // An error while ending the e-mail must not keep the searches and reports below from
            // being cancelled, hence the try block of its own.
            try {
                QString noFolder;
                Delivery().SendEmail(true, noFolder);
            } catch (const std::exception&) {
                // The send is over either way.
            }
        }
        // 3.-5.
        GlobalModule::SetStatus(Text(9704, "Terminating searches.") + QStringLiteral(".."), 0, 0);
        Download1.Cancel();
        m_bCancelReports = true;
        CancelReports();
        // 6.
        if (GlobalModule::UnattendedRun()) {
            // Set before the question, so from here on the program counts as attended.
            GlobalModule::SetUnattendedRun(false);
            const PromptAnswer answer = Prompt::Message(
                CommonProcs::FillPlaceholders(
                    Text(9705, "Your mission has been stopped. Any other scheduled missions for this event have also "
                               "been cancelled. Close %1 now?"),
                    {QStringLiteral("%1"), AppIdentity::Instance().DisplayName()}),
                PromptButtons::YesNo, PromptIcon::Question, Text(9706, "Scheduled Events Cancelled"));
            QList<GlobalModule::MissionToRun> missions = GlobalModule::MissionsToRun();
            if (answer == PromptAnswer::Yes) {
                if (m_TerminateProgram)
                    m_TerminateProgram();
            } else if (!missions.isEmpty()) {
                // With the answer No the program is to stay open, so the first entry's request to
                // close after its run is withdrawn. The list is a copy and has to be written back.
                missions.first().closeAfterRun = false;
                GlobalModule::SetMissionsToRun(missions);
            }
        }
        // 7.
        EndCriticMission(true);
        // 8.
        GlobalModule::ClearStatus();
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    m_bStopping = false;
}

// The state of the download decides, not a flag kept here: Running is paused, any other state is
// told to go on. The empty status then brings back the search counts.
void MissionRun::PauseMission()
{
    if (Download1.CurrentState() == Download::State::Running) {
        Download1.Pause(true);
        UpdateStatus(Text(3774, "Paused... Click Pause again to resume..."));
    } else {
        Download1.Pause(false);
        UpdateStatus(QString());
    }
}

void MissionRun::CancelReports()
{
    // Outside the report stage there is nothing to cancel. Inside it both are needed: the flag for
    // the checks between and after the steps, the call for the step at work.
    if (m_bInReportStage) {
        m_ReportStage->m_bCancelReports = true;
        m_ReportStage->CancelReports();
    }
}

// ---------------------------------------------------------------- look and status

void MissionRun::ChangeButtonState(bool NewButtonState)
{
    TraceScope trace(Module, QStringLiteral("Sub ChangeButtonState"), {{QStringLiteral("NewButtonState"), NewButtonState}});
    try {
        if (NewButtonState) {
            const qint16 index = m_Window.MissionIndex();
            const auto& missionSlots = GlobalModule::MissionSlots();
            m_sSaveFailure.clear();
            // A mission without a file name is not saved here. For the others the failure text is
            // cleared, the save is tried, and what went wrong is kept in m_sSaveFailure, empty if
            // nothing did.
            if (index >= 0 && index < missionSlots.size() && !missionSlots.at(index).FileName.isEmpty()) {
                MissionModule::ClearSaveFailure();
                m_Window.mnuFileSave_Click();
                m_sSaveFailure = MissionModule::LastSaveFailure();
            }
            m_Window.SetStartButtonCaption(Text(8767, "&Start"));
            ShowListCaptions(true);
            m_Window.SetControlEnabled(QStringLiteral("ResultsButton"), true);
            m_Window.SetControlEnabled(QStringLiteral("cmdCancel"), true);
            m_Window.UpdateDeepSearchButtons();
        } else {
            m_Window.SetStartButtonCaption(Text(8786, "&Stop"));
            ShowListCaptions(false);
            m_Window.SetControlEnabled(QStringLiteral("ResultsButton"), false);
            m_Window.SetControlEnabled(QStringLiteral("cmdCancel"), false);
        }
        for (const QString& name : RunLockedControls())
            m_Window.SetControlEnabled(name, NewButtonState);
        for (int tab = 1; tab <= 6; ++tab)
            m_Window.SetTabEnabled(tab, NewButtonState);
        for (const char* name : {"cmdNext", "cmdBack", "cmdCancel"})
            m_Window.SetControlEnabled(QString::fromLatin1(name), NewButtonState);
        // Enabled in both looks, as the one button starts and stops. A caller that wants it off
        // has to disable it after this call.
        m_Window.SetStartStopEnabled(true);
        m_Window.UpdateMenus();
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// The constructor calls this instead of ChangeButtonState(true), which would also save the mission
// file.
void MissionRun::ShowListCaptions(bool idle)
{
    if (idle) {
        Download1.SetProgressCaption(Text(3701, "Last Search Status:"));
        Download1.SetFailedCaption(Text(3700, "Last Failed Searches:"));
    } else {
        Download1.SetProgressCaption(Text(9638, "Searches in Progress:"));
        Download1.SetFailedCaption(Text(9639, "Failed searches pending retry:"));
    }
}

// A given message goes through unchanged. An empty one becomes the counts in stages 0 and 1 and
// stays empty in later stages. In stage 1 with 12 unrun, 3 running and 2 failed searches it gives
// "Searching: 12 unrun, 3 running, 2 pending another run" in English.
QString MissionRun::StatusText(const QString& sMsg) const
{
    if (!sMsg.isEmpty() || (m_nRunStage != 0 && m_nRunStage != 1))
        return sMsg;
    const QString templateText =
        m_nRunStage == 0 ? Text(9708, "Retrieving SE Patterns: %1 unrun, %2 running, %3 pending another run")
                         : Text(9703, "Searching: %1 unrun, %2 running, %3 pending another run");
    return CommonProcs::FillPlaceholders(templateText, {QStringLiteral("%1"), QString::number(Download1.UnrunCount()),
                                                        QStringLiteral("%2"), QString::number(Download1.RunningCount()),
                                                        QStringLiteral("%3"), QString::number(Download1.FailedCount())});
}

void MissionRun::UpdateStatus(const QString& sMsg)
{
    const CProgress& progress = m_Jobs.m_Progress;
    GlobalModule::SetStatus(StatusText(sMsg), progress.CurrPosition(), progress.MaxPosition(), false, false);
}

// ---------------------------------------------------------------- run timings

QString MissionRun::MissionStartTime() const
{
    return m_Window.LastRunCaption();
}

QString MissionRun::MissionPrepTime() const
{
    return MissionCleanUp::FormatDuration(m_Times.m_nPrepSeconds);
}

QString MissionRun::SearchRunTime() const
{
    return MissionCleanUp::FormatDuration(m_Times.m_nSearchSeconds);
}

QString MissionRun::ReportCreationTime() const
{
    return MissionCleanUp::FormatDuration(m_Times.m_nReportSeconds);
}

// The sum of the three measured phases, not the time from start to end, so pauses between phases
// are left out. With 20, 300 and 45 seconds it formats 365.
QString MissionRun::MissionRunTime() const
{
    return MissionCleanUp::FormatDuration(m_Times.m_nPrepSeconds + m_Times.m_nSearchSeconds + m_Times.m_nReportSeconds);
}

// The moment of the call; nothing is stored, so a later call gives a later time.
QString MissionRun::MissionCompletionTime() const
{
    return LongDateTime(Clock::Instance().Now());
}

QStringList MissionRun::RunSuccessfulSearches() const
{
    return Download1.SuccessfulSearches().Keys();
}

namespace {

// Copies the lines with their item data, so the result does not change when the download goes on
// filling its lists.
QList<DownloadListLine> ListLines(const DownloadListModel& list)
{
    QList<DownloadListLine> lines;
    for (qint32 i = 0; i < list.ListCount(); ++i)
        lines.append({list.List(i), list.ItemData(i)});
    return lines;
}

} // namespace

QList<DownloadListLine> MissionRun::RunProgressList() const
{
    // The cast is needed to call the accessor from a const method; ListLines takes the list as
    // const and only reads it.
    return ListLines(const_cast<Download&>(Download1).ProgressListBox());
}

QList<DownloadListLine> MissionRun::RunFailedList() const
{
    return ListLines(const_cast<Download&>(Download1).FailedListBox());
}

#include "moc_mission_run.cpp"
