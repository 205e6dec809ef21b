#pragma once

#include "net/download/download.h"
#include "net/download/mission_job_builder.h"
#include "reporter/imission_window.h"
#include "reporter/mission_run_times.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class CMissionState;
class IMissionDelivery;
class MissionDeliverySteps;
class MissionReportStage;
class MissionSearches;

// The run of a Reporter mission, as its window drives it: the Start/Stop
// button, the start's checks and the pattern phase, the events of the window's
// download control (Download1) in both phases, the end of the run with its
// reports and delivery, the restart after a lost connection, the run timings
// and the status line. One per mission window (or window-less host); it
// attaches itself to the window so that the report pipeline reads the run's
// values through the window.
class MissionRun : public QObject, public IMissionRunValues {
    Q_OBJECT

public:
    // How often a run that lost its connection is started again.
    static constexpr int MaxRestarts = 3;
    // Seconds after a Stop during which Start is ignored.
    static constexpr qint64 StopGuardSeconds = 5;
    // Milliseconds between the end of a lost run and its restart.
    static constexpr int RestartDelayMs = 500;

    explicit MissionRun(IMissionWindow& window, QObject* parent = nullptr);
    ~MissionRun() override;
    MissionRun(const MissionRun&) = delete;
    MissionRun& operator=(const MissionRun&) = delete;

    // ---- starting, stopping, pausing ----

    // The Start/Stop button: starts, or stops a run going on.
    void StartButton_Click();
    // The Mission menu's Start command: no Stop guard, no redirection to the
    // simultaneous-downloads box, never continuing without asking.
    void mnuMissionStart_Click();
    // Makes the start's checks, prepares the results folder and starts the
    // pattern phase; continueFlag: continue an interrupted run without asking.
    void StartMission(bool& continueFlag);
    // Ends the run at any moment (the Stop branch of the button).
    void StopMission();
    // Pauses a running download control, or resumes a paused one.
    void PauseMission();
    // Stops the report stage while it runs; nothing otherwise.
    void CancelReports();

    // ---- the events of the download control ----

    void Download1_BeginRun();
    void Download1_BeforeDownload(const std::shared_ptr<EngineClass>& Search, qint16& bNextPage);
    void Download1_DownloadComplete(const std::shared_ptr<EngineClass>& Search, bool bSuccess);
    void Download1_DownloadError(const std::shared_ptr<EngineClass>& Search, const QString& Description);
    void Download1_StatusChanged();
    void Download1_OverrideDescription(const std::shared_ptr<EngineClass>& Search, QString& Description);
    void Download1_EndRun(bool bSuccess);

    // ---- the end of a run ----

    // Writes the engines' stop words (NoiseWordCandidates, which nothing
    // fills) and saves the engine definitions.
    void UpdateNoiseWords();
    // After a run that ended by a lost connection (not a dedicated one):
    // asks whether to run again (unattended: yes) and, with the connection
    // made again, arms the restart. At most MaxRestarts times in a run. True
    // when the restart is armed.
    bool OfferRestart(bool lostConnection, bool dedicated);
    // Arms the run timer: the mission starts again RestartDelayMs later.
    void ScheduleRestart();
    // The run timer's tick: starts the mission again, continuing the run.
    void tmrRunMission_Timer();

    // ---- the look and the status line ----

    // True: the idle look (and a save of a mission that has a file); false:
    // the running look.
    void ChangeButtonState(bool NewButtonState);
    // The captions of the download control's two lists: those of the last
    // run (idle) or those of the run going on.
    void ShowListCaptions(bool idle);
    // Shows sMsg (empty: the download counts) with the run's gauge.
    void UpdateStatus(const QString& sMsg) override;
    // The text UpdateStatus shows for sMsg.
    QString StatusText(const QString& sMsg) const;

    // ---- the run timings ----

    QString MissionStartTime() const override;
    QString MissionPrepTime() const override;
    QString SearchRunTime() const override;
    QString ReportCreationTime() const override;
    QString MissionRunTime() const override;
    QString MissionCompletionTime() const override;

    // ---- what the window answers from the run ----

    EngineCollection* RunSearchList() override { return &m_Jobs.MasterSearchList; }
    CProgress* RunProgress() override { return &m_Jobs.m_Progress; }
    qint32 RunNumKeywords() const override { return m_Jobs.m_nNumKeywords; }
    QStringList RunSuccessfulSearches() const override;
    QList<DownloadListLine> RunProgressList() const override;
    QList<DownloadListLine> RunFailedList() const override;

    // ---- state, for the window and for tests ----

    // The window's download control and the builder of its jobs.
    Download Download1;
    MissionJobBuilder& Jobs() { return m_Jobs; }
    // The run timer (500 ms, armed only by ScheduleRestart).
    QTimer tmrRunMission;
    // The resume state of the current or last run.
    std::shared_ptr<CMissionState> m_MissionState;

    bool m_bCancelReports = false;
    bool m_bContinueLastRun = false;
    bool m_bDownloadingPatterns = false;
    qint32 m_nRunStage = 0;
    bool m_bSendingEmail = false;
    QDateTime m_dLastStopTime;
    MissionRunTimes m_Times;
    // Failed request attempts of the current phase.
    qint32 SearchErrorCount = 0;
    // Restarts after a lost connection in this run.
    int m_nRestarts = 0;

    // The run is going on (from the start's checks to the end of the run).
    bool IsRunning() const { return m_bRunning; }
    // What the run's last query phase ended with, for the scheduler log:
    // "" while none ended, else the status written.
    QString LastOutcome() const { return m_sLastOutcome; }

    // The double-click time of the desktop in milliseconds (a window sets it;
    // 0 without one): a Stop that follows a start more quickly is the second
    // click of a double click on Start, and is not taken.
    void SetDoubleClickMs(qint64 ms) { m_nDoubleClickMs = ms; }
    // The beep of an ignored Start (tests count it); empty: none.
    void SetBeep(std::function<void()> beep) { m_Beep = std::move(beep); }
    // Ends the program when a person stops an unattended run and answers Yes
    // (the program's shutdown, which app installs); empty: the program stays.
    void SetTerminateProgram(std::function<void()> terminate) { m_TerminateProgram = std::move(terminate); }

    // True while one of the run's own handlers (Start, the end of the
    // downloads) is running, a wait inside it included.
    bool InsideCall() const { return m_nInCalls > 0; }
    // Unloads the window once none of the run's handlers is running: the
    // window and its run must outlive the handler a wait was made from.
    void UnloadWhenOutOfCalls();

private:
    // Marks one of the run's own handlers as running for its lifetime: the
    // window is not unloaded under it (a wait inside the handler lets a stop
    // end the run, whose end would otherwise unload the window whose run the
    // handler is still in).
    class InCall {
    public:
        explicit InCall(MissionRun& run);
        ~InCall();
        InCall(const InCall&) = delete;
        InCall& operator=(const InCall&) = delete;

    private:
        MissionRun& m_run;
    };
    void UndoStart(bool unlock, const QString& reason);
    MissionDeliverySteps& DeliverySteps();
    bool EndRunSteps(bool& bSuccess, bool patternPhase, bool& unlock);
    void ReturnToIdle();
    // A temporary mission of the page analysis: tells the analysis, once, that
    // the run is over, and deletes the mission's results, file and window.
    void EndCriticMission(bool stopped);
    void JoinRunning();
    void LeaveRunning();
    bool ResolveResultsConflict();
    void ClearResultsFolder();
    bool HasResumeFile() const;
    void SaveLastKeywords();
    void KeepBorrowedResults();
    void EndUnattendedMission(const QString& status, const QString& message);
    QString ResultsFolder() const;
    IMissionDelivery& Delivery();

    IMissionWindow& m_Window;
    MissionJobBuilder m_Jobs;
    std::unique_ptr<MissionSearches> m_Searches;
    std::unique_ptr<MissionReportStage> m_ReportStage;
    std::unique_ptr<MissionDeliverySteps> m_DeliverySteps;
    std::unique_ptr<IMissionDelivery> m_OwnDelivery;
    std::function<void()> m_Beep;
    qint64 m_nDoubleClickMs = 0;
    // When the last start began, on the clock's monotonic scale (-1: none).
    qint64 m_nStartMs = -1;
    std::function<void()> m_TerminateProgram;
    bool m_bRunning = false;
    bool m_bStopping = false;
    bool m_bOutcomeLogged = false;
    bool m_bInReportStage = false;
    int m_nInCalls = 0;
    // A stop was asked for since the last start: one that came while the
    // downloads were between the pattern and the query phase (nothing to
    // cancel yet) cancels the queries as soon as they start.
    bool m_bStopRequested = false;
    bool m_bUnloadPending = false;
    QString m_sLastOutcome;
    // The scheduler-log message of a mission file that could not be saved.
    static QString SaveFailureText(const QString& why);
    // Why the mission file was not saved when the run last gave the buttons
    // back ("" when it was, or nothing was saved).
    QString m_sSaveFailure;
    // Why this run's reports could not be written (the disk is full, ...).
    QString m_sReportFailure;
};
