#pragma once

#include "submitter/isubmit_reports.h"
#include "submitter/isubmitter_run.h"
#include "submitter/resume_file.h"
#include "submitter/submission_counts.h"
#include "submitter/submission_values.h"
#include "submitter/submitter_log_in_info.h"
#include "submitter/submitter_records.h"

#include "core/data_store.h"
#include "core/map_string.h"
#include "engines/engine_class.h"
#include "missions/progress.h"
#include "reporter/domain_list.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

class Download;
class ILoginDialog;
class ISubmitterForm;

// A Submitter run, owned by the Submitter mission window: up to three passes
// of its one download control (0 page check, 1 log-in, 2 submission), the
// jobs, the records of their outcomes, the daily counts and the resume file.
// The window gives it the mission's options and values before Start.
class SubmitterRun : public QObject, public ISubmitterRun {
    Q_OBJECT

public:
    // The mission options the run reads (mission keys in comments).
    struct Options {
        qint32 MissionID = 0;        // MissionID
        QString OutputPath;          // OutputPath, without trailing separator
        qint32 Timeout = 60;         // Timeout, seconds
        qint32 SimulSubmissions = 8; // SimulSubmissions
        qint32 Retry = 3;            // Retry
        qint32 Wait = 15;            // Wait, seconds
        bool VerifyPageExists = false;
        bool WarnIfTooMany = false;
        bool Archive = false;
        qint32 ArchiveDays = 90;
        bool ArchiveResults = false;
        bool SlowSubmit = false;
        qint32 MinSubmitDelay = 0;
        qint32 MaxSubmitDelay = 0;
        bool Email = false;          // chkEmail
        bool HideSerpcompass = false;
        // chkSkipRanking, txtRankPosition, txtRankDays.
        bool SkipRanking = false;
        QString RankPosition = QStringLiteral("10");
        QString RankDays = QStringLiteral("30");
        // The connection settings ProxyServer and HTTPPort, used when the
        // connection preference is "DEDICATED" (or given by a test).
        QString ProxyServer;
        QString HTTPPort;
        bool UseProxy = false;
        // UpdateCheck: the update check runs when the connection is made.
        bool UpdateCheck = false;
    };
    struct EngineCount {
        QString EngineName;
        qint32 Count = 0;
    };

    SubmitterRun(ISubmitterForm& form, ISubmitReports& reports, QObject* parent = nullptr);
    ~SubmitterRun() override;

    Options& RunOptions() { return m_options; }
    SubmissionValues& Values() { return m_values; }
    LogInInfoCollection& LogInInfo() { return m_colLogInInfo; }
    CDataStore& MissionStore() { return m_oMissionStore; }
    Download& Download1() { return *m_Download1; }

    // The dialog that asks for engine accounts (the window's frmLogin).
    void SetLoginDialog(ILoginDialog* dialog) { m_loginDialog = dialog; }

    // The commands.
    void mnuMissionStart_Click() override;
    // The user's Stop: the run ends at once; a scheduled run also cancels the
    // other missions of its event and asks whether to close the program.
    void mnuMissionStop_Click() override;
    // Ends a run that is going on, asking nothing (the window closing).
    void StopRun();
    // How the program ends when the user asks it to after stopping a
    // scheduled run (the main window's TerminateProgram).
    void SetTerminateProgram(std::function<void()> terminate) { m_TerminateProgram = std::move(terminate); }
    bool AskEngineLogIn(const QString& sEngine, bool bNoDefaults) override;
    bool EnsureEngineLogIn(const QString& sEngine) override;

    // 0 idle, 1 running, 2 paused.
    qint32 RunState() const override { return m_nRunState; }
    void SetState(qint32 nState, bool bEnablePause);

    // The steps, public for the window and the tests.
    bool CreateSubmitLists();
    bool CheckTooManySubmissions();
    // Saves the day's counts with the history; False when the history was not saved.
    bool SaveSubmissionCounts();
    // Saves the history, the counts and the mission once enough submissions
    // finished since the last save or enough time went by; force: now.
    void SaveAtSafePoint(bool force);
    // Finished submissions (and time) between two saves of a running pass.
    static constexpr qint32 SafePointSubmissions = 200;
    static constexpr qint64 SafePointMs = 10000;
    // answer: the engine's answer in words (empty where its definition words none).
    void SetSubmissionResult(qint32 row, qint32 code, qint32 special, const QString& answer = {});
    void ShowRunStatus(const QString& text);
    QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const;
    // An answer page's name in the archive of the run made at dateTime
    // (SR1<id>_<n>.htm becomes SR3<id>_<stamp>_<n>.htm).
    static QString GetArchiveFilename(const QString& sFile, double dateTime);
    // Archives the previous run's report (and its answer pages with
    // ArchiveResults) and purges archives older than ArchiveDays.
    void ArchivePreviousResults();
    // The run's outcome records, log-in results and the mission's jobs.
    const CSubmitterRecords& SubmitRecords() const { return m_SubmitRecords; }
    const LoginResultCollection& LoginResults() const { return m_LoginResults; }
    EngineCollection& SubmitJobs() { return m_colSubmitJobs; }
    EngineCollection& PageCheckJobs() { return m_colPageCheckJobs; }
    EngineCollection& LogInJobs() { return m_colLogInJobs; }
    const QList<EngineCount>& EngineCounts() const { return m_aEngineCounts; }
    const CProgress& Progress() const { return m_Progress; }
    // Time spent judging and recording finished jobs (DownloadComplete), for measurements.
    qint64 CompletionNs() const { return m_completionNs; }
    // The mission's page check was switched off by the run (a server that does not allow it).
    bool VerifyPageExists() const { return m_options.VerifyPageExists; }

    // The handlers of the download control's events.
    void Download1_BeginRun();
    void Download1_BeforeDownload(const std::shared_ptr<EngineClass>& Search, qint16& bNextPage);
    void Download1_DownloadComplete(const std::shared_ptr<EngineClass>& Search, bool bSuccess);
    void Download1_StatusChanged();
    void Download1_EndRun(bool bSuccess);
    void Download1_OverrideDescription(const std::shared_ptr<EngineClass>& Search, QString& Description);
    void tmrRunMission_Timer();

signals:
    // The run state changed (0 idle, 1 running, 2 paused).
    void StateChanged(qint32 state);
    // The whole run is over (the end-of-run bookkeeping is done).
    void RunEnded();

private:
    void StartRunTimer();
    // The captions of the download control's two lists for the run state.
    void ShowListCaptions();
    // Start's steps after the checks; false: abandoned.
    bool StartImpl();
    bool CheckResultsFolder();
    void ReadResumeFile();
    // Unticks the rows of these submissions and saves the mission when that
    // changed it; false when the mission could not be saved.
    bool UntickSubmitted(const QList<ResumeRecord>& submitted);
    // The run's domains: the mission's, then those of its ticked pages given whole.
    void FillDomainList();
    // An engine that is sent only the home page of each domain.
    static bool TakesHomePageOnly(const QString& engine);
    // The number in the domain list of the row's domain, 0 when it has none.
    qint32 RowDomain(qint32 row) const;
    // The page a home-page-only engine is sent for the row: the home page of
    // the domain numbered n, with the row's flags.
    QString HomePageFor(qint32 row, qint32 n) const;
    void WriteResumeFile();
    void ConfigureDownload(qint16 searchType);
    void ApplyLogInResults();
    // The page-existence evaluation; false when the user declined to go on.
    bool VerifyPages();
    bool EndSubmissionPass();
    void EndOfRun();
    // Sends the reports at the end of a run and tells the outcome: logged in
    // a scheduled run, else shown on the Options tab's field it concerns.
    void SendReportsByEmail();
    // answer: the engine's answer in words, kept with the success in the resume file.
    void RecordSuccess(const EngineClass& search, const QString& answer);
    void RemoveRecommendation(const EngineClass& search);
    void LogInComplete(EngineClass& search, bool bSuccess);
    std::shared_ptr<EngineClass> MakeSubmitJob(qint32 row, const QString& url, const QString& page,
                                               const QString& engine) const;
    // Drops the given jobs in one pass, the others keeping their order and keys.
    void RemoveSubmitJobs(const QSet<const EngineClass*>& gone);
    QString RowUrl(qint32 row, bool addScheme) const;
    void LogScheduled(const QString& message, const QString& status);
    void ClearListEntry();
    void DeleteOwnTempFiles();

    ISubmitterForm& m_form;
    ISubmitReports& m_reports;
    Options m_options;
    SubmissionValues m_values;

    qint32 m_nRunState = 0;
    EngineCollection m_colPageCheckJobs;
    EngineCollection m_colLogInJobs;
    EngineCollection m_colSubmitJobs;
    LoginResultCollection m_LoginResults;
    LogInInfoCollection m_colLogInInfo;
    CSubmitterRecords m_SubmitRecords;
    CProgress m_Progress;
    CDataStore m_oMissionStore;
    CMapString m_oCategoryMap;
    bool m_bReenterSimulSubmissions = false;
    QString m_sRunResultsDir;
    QString m_sResumeFile;
    QString m_sResumeResultsDir;
    QList<ResumeRecord> m_aResumeRecords;
    ResumeFile::Tail m_resumeTail;
    // Submissions finished since the history, counts and mission were last saved.
    qint32 m_nUnsavedSubmissions = 0;
    qint64 m_lastSafePointMs = 0;
    // The day the unsaved counts belong to (0: none yet).
    double m_dCountDay = 0.0;
    // One save of the counts: what it took comes off the run's counts.
    bool SaveCountsOnce();
    // A save of the counts is under way: while it waits for another instance
    // to release the history, events go on and further successes are counted.
    bool m_bSavingCounts = false;
    // A save of the counts was asked for while one was under way.
    bool m_bSaveCountsAgain = false;
    qint32 m_nResumeCount = 0;
    qint32 m_nPreviousRunCount = 0;
    QList<EngineCount> m_aEngineCounts;
    CDomainList m_DomainList;
    bool m_bNeedExtendedData = false;
    bool m_bLimitReached = false;
    double m_dLastRunDate = 0.0;

    Download* m_Download1 = nullptr;
    ILoginDialog* m_loginDialog = nullptr;
    std::function<void()> m_TerminateProgram;
    QTimer tmrRunMission;
    // Log-in jobs whose request would have carried the account elsewhere.
    QSet<QString> m_withdrawnLogIns;
    // Log-ins and submissions not sent because a value does not fit the
    // engine's code page: what the report says, by engine key and by row.
    QHash<QString, QString> m_refusedLogIns;
    QHash<qint32, QString> m_refusals;
    // The temporary files this run made in the results folder.
    QStringList m_ownTempFiles;
    // The end-of-run bookkeeping ran for this run.
    bool m_bEnded = false;
    // The window's fields passed their check (it then holds the results-folder lock).
    bool m_bValidated = false;
    qint64 m_completionNs = 0;
};
