#include "reporter/mission_run.h"

#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "critic/top_pages_mission.h"
#include "missions/iengine_list.h"
#include "net/connection/establish_connection.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/trace_log.h"
#include "reporter/mission_deletion.h"
#include "reporter/mission_delivery.h"
#include "reporter/mission_delivery_steps.h"
#include "reporter/mission_report_stage.h"
#include "reporter/mission_searches.h"
#include "reporter/mission_state.h"
#include "reporter/results_folder_files.h"
#include "reporter/retry_prompt.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "shell/imain_mdi_form.h"

#include <cstdio>

namespace {

const QString Module = QStringLiteral("MissionForm");

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// Runs the action when the scope is left, also by an exception.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : m_action(std::move(action)) {}
    ~ScopeExit()
    {
        if (m_action)
            m_action();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> m_action;
};

// The entry now running is the last mission file of the unattended list: its
// window stays open after the run.
bool KeepOpen()
{
    const QStringList files = GlobalModule::MissionFiles();
    const int current = GlobalModule::CurrentMissionIndex();
    for (int i = current + 1; i < files.size(); ++i) {
        if (files.at(i).endsWith(QLatin1String(".mis"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

void MissionRun::ReturnToIdle()
{
    m_MissionState.reset();
    m_Window.UnlockResultsDirectory();
    m_bDownloadingPatterns = false;
    m_bInReportStage = false;
    LeaveRunning();
}

void MissionRun::EndCriticMission(bool stopped)
{
    if (!m_Window.CriticInvokedMission())
        return;
    TopPagesMission* critic = m_Window.CriticMissionForm();
    if (critic) {
        if (critic->Ended())
            return;
        critic->MissionEnded(stopped);
    }
    m_Window.UnlockResultsDirectory();
    // Deleted as the temporary mission it is, whatever the record last saved.
    const qint16 index = m_Window.MissionIndex();
    if (index >= 0 && index < GlobalModule::MissionData().size())
        GlobalModule::MissionData()[index].CriticInvokedMission = true;
    MissionModule::DeleteMissionDirectory(index);
}

MissionRun::InCall::InCall(MissionRun& run)
    : m_run(run)
{
    ++m_run.m_nInCalls;
}

MissionRun::InCall::~InCall()
{
    if (--m_run.m_nInCalls == 0 && m_run.m_bUnloadPending) {
        m_run.m_bUnloadPending = false;
        MissionRun* run = &m_run;
        QMetaObject::invokeMethod(run, [run] { run->UnloadWhenOutOfCalls(); }, Qt::QueuedConnection);
    }
}

void MissionRun::UnloadWhenOutOfCalls()
{
    if (m_nInCalls > 0) {
        m_bUnloadPending = true;
        return;
    }
    m_Window.Unload();
}

void MissionRun::Download1_EndRun(bool bSuccess)
{
    const InCall inCall(*this);
    TraceScope trace(Module, QStringLiteral("Sub Download1_EndRun"), {{QStringLiteral("bSuccess"), bSuccess}});
    const bool patternPhase = m_bDownloadingPatterns;
    bool unlock = false;
    bool goesOn = false;
    // Whatever happens below, a run that does not go on ends idle, without its
    // resume state and with its results folder unlocked.
    ScopeExit finish([&] {
        if (goesOn)
            return;
        if (m_Window.StartButtonCaption() != Text(8767, "&Start")) {
            try {
                ChangeButtonState(true);
            } catch (...) {
            }
        }
        // A run that ended without its reports whole gives the last run's back.
        ResultsFolderFiles::RestoreLastReports(ResultsFolder());
        ReturnToIdle();
        // However the run ended (a stop hands back itself), unless it starts again.
        if (!m_bStopping && !tmrRunMission.isActive())
            EndCriticMission(false);
    });
    try {
        goesOn = EndRunSteps(bSuccess, patternPhase, unlock);
        if (unlock)
            m_Window.UnlockResultsDirectory();
    } catch (const std::exception& error) {
        goesOn = false;
        if (GlobalModule::UnattendedRun())
            EndUnattendedMission(Text(10802, "Failed"), QString::fromUtf8(error.what()));
        trace.ReportOrRethrow(error);
    }
}

bool MissionRun::EndRunSteps(bool& bSuccess, bool patternPhase, bool& unlock)
{
    const bool reporterRun = Download1.SearchType() == Download::SearchKind::Reporter;
    // 2. The parsed query patterns are kept.
    if (reporterRun && bSuccess)
        m_Jobs.FinishPatternPhase(true);

    bool reportsMade = false;
    bool everySearchFailed = false;
    // 3. A query phase that ran to its end.
    if (bSuccess && !patternPhase && reporterRun) {
        m_Times.m_nSearchSeconds =
            static_cast<qint32>(m_Times.m_dPhaseStart.secsTo(Clock::Instance().Now()));
        const qint32 searchesDone = Download1.SuccessfulCount();
        KeepBorrowedResults();
        m_ReportStage->m_bCancelReports = m_bCancelReports;
        m_bInReportStage = true;
        const qint64 failedSavesBefore = FileSaver::FailedSaves();
        bSuccess = m_ReportStage->CreateReports();
        m_bInReportStage = false;
        reportsMade = bSuccess;
        if (reportsMade) {
            ResultsFolderFiles::KeepNewReports(ResultsFolder());
        } else if (FileSaver::FailedSaves() > failedSavesBefore) {
            // Told in the row, the error log and, for a run nobody watches, on
            // the standard error too: the row and the log may lie on the full disk.
            m_sReportFailure = QStringLiteral("The reports could not be written: ") + FileSaver::LastFailedSave();
            TraceLog::Instance().Note(m_sReportFailure);
            if (GlobalModule::UnattendedRun())
                std::fprintf(stderr, "rankwright: %s\n", m_sReportFailure.toLocal8Bit().constData());
        }
        const MissionDataType& mission = GlobalModule::MissionData()[m_Window.MissionIndex()];
        if (mission.MissionName == QLatin1String("#Internal:Update Stop Words"))
            UpdateNoiseWords();
        // Reports made of nothing: the run counts as failed.
        if (bSuccess && searchesDone == 0) {
            bSuccess = false;
            everySearchFailed = true;
        }
        if (bSuccess) {
            if (mission.NumTopPages >= 1 && GlobalModule::DeepSearch()) {
                UpdateStatus(Text(9712, "Initiating deep search.") + QStringLiteral(".."));
                m_bInReportStage = true;
                bSuccess = m_ReportStage->CreateReports2();
                m_bInReportStage = false;
                m_Jobs.m_Progress.SetCurrPosition(m_Jobs.m_Progress.MaxPosition());
                UpdateStatus(QString());
                if (bSuccess && m_MissionState)
                    m_MissionState->MissionCompleted();
            } else if (m_MissionState) {
                m_MissionState->MissionCompleted();
            }
        }
    }

    // 4. The end of a query phase, whatever its outcome.
    if (!patternPhase) {
        // The last run's reports come back before this run's log is written.
        if (!reportsMade)
            ResultsFolderFiles::RestoreLastReports(ResultsFolder());
        if (m_Window.CheckBoxValue(MissionCheckBox::chkLog) == 1)
            m_ReportStage->CreateLogFile();
        if (bSuccess) {
            Delivery().cmdExportVistaledger_Click();
            const bool notCancelled = !Download1.RunCancelled() && !m_bCancelReports;
            if (m_Window.CheckBoxValue(MissionCheckBox::ArchiveCheck) == 1 && notCancelled)
                DeliverySteps().Archive();
            else
                DeliverySteps().WriteEmptyArchiveList();
            if (m_Window.CheckBoxValue(QStringLiteral("chkEmail")) == 1 && notCancelled)
                DeliverySteps().EmailReports();
        } else if (reportsMade) {
            DeliverySteps().WriteEmptyArchiveList();
        }
        ChangeButtonState(true);
        unlock = true;
        m_MissionState.reset();
    }

    // 5.
    GlobalModule::ClearStatus();

    // 6.
    bool restarting = false;
    if (bSuccess && !patternPhase) {
        if (GlobalModule::UnattendedRun()) {
            // A mission file that could not take this run's dates is no completed run.
            if (!m_sSaveFailure.isEmpty()) {
                EndUnattendedMission(Text(10802, "Failed"), SaveFailureText(m_sSaveFailure));
            } else {
                QString note = m_ReportStage->HistoryRepair();
                const qint32 unmeasured = m_ReportStage->UnmeasuredSearches();
                if (unmeasured > 0) {
                    const QString count = Text(9733, "%1 searches could not be read.")
                                              .replace(QStringLiteral("%1"), QString::number(unmeasured));
                    note = note.isEmpty() ? count : note + QLatin1Char(' ') + count;
                }
                const QString searches = m_ReportStage->SearchNotes();
                if (!searches.isEmpty())
                    note = note.isEmpty() ? searches : note + QLatin1Char(' ') + searches;
                EndUnattendedMission(Text(9721, "Completed"), note);
            }
            // The window goes once this handler has returned: the download
            // control that called it belongs to the run.
            if (!KeepOpen())
                QMetaObject::invokeMethod(this, [this] { m_Window.Unload(); }, Qt::QueuedConnection);
        } else if (m_Window.CriticInvokedMission()) {
            // The analysis carries on once the run is over (below).
        } else {
            // A minimised main window's caption follows the run's progress;
            // the run is done.
            IMainMDIForm& main = MainMDIFormInstance();
            if (main.WindowState() == 1)
                main.SetCaption(Text(9722, "100%") + QLatin1Char(' ') + AppIdentity::Instance().DisplayName());
            DeliverySteps().ViewResults();
        }
    } else if (!bSuccess) {
        const bool dedicated = patternPhase ? m_Jobs.DedicatedConnection() : m_Searches->Dedicated();
        restarting = OfferRestart(Download1.LostConnection(), dedicated);
        if (!restarting) {
            QString note = everySearchFailed ? Text(9732, "WARNING: Searches are Failing!") : m_sReportFailure;
            const QString searches = reportsMade ? m_ReportStage->SearchNotes() : QString();
            if (!searches.isEmpty())
                note = note.isEmpty() ? searches : note + QLatin1Char(' ') + searches;
            EndUnattendedMission(Text(10802, "Failed"), note);
        }
    }

    // 7. The end of the pattern phase.
    bool goesOn = false;
    if (patternPhase) {
        m_bDownloadingPatterns = false;
        if (bSuccess) {
            Download1.SetParsingStage(Download::Stage::Searching);
            m_Window.SetStartStopEnabled(true);
            m_nRunStage = 1;
            GlobalModule::SetStatus(Text(9725, "Running Searches.") + QStringLiteral(".."), 0, 0);
            m_bCancelReports = false;
            goesOn = true;
            if (!m_Searches->RunQueries()) {
                goesOn = false;
                m_Window.SetStartStopEnabled(true);
                m_Window.UpdateMenus();
                ChangeButtonState(true);
                unlock = true;
                EndUnattendedMission(Text(10802, "Failed"), QString());
            }
            // A query phase with nothing to do has already ended inside RunQueries.
            if (goesOn && !m_bRunning)
                return true;
            // Stopped while the queries were being made ready: they end at once.
            if (goesOn && m_bStopRequested && Download1.CurrentState() != Download::State::Idle)
                Download1.Cancel();
        } else {
            m_Window.SetStartStopEnabled(true);
            m_Window.UpdateMenus();
            ChangeButtonState(true);
            unlock = true;
        }
    }
    return goesOn;
}

void MissionRun::KeepBorrowedResults()
{
    IEngineList& picker = m_Window.EngineList1();
    ConfigStore& engines = GlobalModule::EngineConfig();
    CommonProcs::ListState state;
    for (QString name = CommonProcs::FirstListItem(picker.SelEngineList(), picker.ListDelimiter(), state);
         !name.isEmpty(); name = CommonProcs::NextListItem(state)) {
        const QString key = CommonProcs::MakeKey(name, CommonProcs::EngineKeyMode);
        const QString borrowed = engines.Get(key + QStringLiteral("DownloadEngine"), QString()).toString();
        if (borrowed.isEmpty())
            continue;
        EngineCollection& master = m_Jobs.MasterSearchList;
        const qint32 count = master.Count();
        for (qint32 i = 1; i <= count; ++i) {
            const std::shared_ptr<EngineClass> source = master.Item(i);
            if (!source || source->EngineName() != borrowed)
                continue;
            EngineCollection added;
            m_Jobs.AddNewSearchEngine(added, name, source->Keyword(), QString(), source->SearchTermIndex(), key,
                                      false, false, false);
            if (added.Count() == 0)
                continue;
            const std::shared_ptr<EngineClass> job = added.Item(1);
            modSerpcompass::FileCopy(source->LocalFileName(), job->LocalFileName(), false);
            job->CopyObject(*source);
            if (!master.Exists(job->IDString()))
                master.Add(job, job->IDString());
            Download1.FakeSearchAsComplete(job);
        }
    }
}

bool MissionRun::OfferRestart(bool lostConnection, bool dedicated)
{
    if (!lostConnection || dedicated || m_nRestarts >= MaxRestarts)
        return false;
    if (!RetryMissionPrompt::PromptRetry() || !modSerpcompass::EstablishConnection(false))
        return false;
    ++m_nRestarts;
    ScheduleRestart();
    return true;
}

void MissionRun::UpdateNoiseWords()
{
    // Nothing fills the noise-word candidates, so no engine gets stop words;
    // the engine definitions are saved as they stand.
    GlobalModule::EngineConfig().Save(QString(), QString());
}

void MissionRun::ScheduleRestart()
{
    tmrRunMission.setInterval(RestartDelayMs);
    tmrRunMission.start();
}

void MissionRun::tmrRunMission_Timer()
{
    tmrRunMission.stop();
    bool continueFlag = true;
    StartMission(continueFlag);
}
