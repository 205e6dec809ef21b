#pragma once

#include "core/collection_ex.h"
#include "engines/engine_class.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class DownloadListModel;
class IDownloadView;

// The download engine of a mission: it runs the HTTP requests of a collection
// of jobs (EngineClass) several at a time on the one UI thread, over
// HttpClient, and tells its host what happens through its events. The host
// sets the values of the next run, connects its handlers (direct connections:
// they run inside the control's calls) and calls Run.
//
// A run queues its jobs in random order and works through them: before each
// request of a job it raises BeforeDownload (the host builds SearchURL), sends
// the request (GET, POST, or a SOAP envelope; browser-like headers, the job's
// cookies, the previous page as Referer, the proxy), follows redirects, judges
// each result page with the engine's markers (MissionModule2::
// CompleteFile_NextPage), fetches included files, reads search and log-in
// forms, appends every result page to the job's results file behind
// "<!-- BM_UNPARSED_PAGE_START_MARKER -->" (the form MissionModule::
// ExtractContentFromFile reads back), fetches linked files, and queues the job
// again for its next page until the engine has no further page or the wanted
// number of listings is reached. A job whose attempt fails waits RetryWait
// seconds in the failure list and starts again from its first page, at most
// RetryCount times more.
//
// Pacing: with a delay range set (SetDelayRange), an engine gets one request
// at a time and a random wait from the range between two of its requests;
// engines run side by side. An engine's page limit per period
// ("enginepagecounts.dat"), its tolerance of connection-closed errors and its
// group of engines never searched at once (NoSimulSearches) hold as well. All
// waiting reads Clock::Instance(); a 2,000 ms timer (and a timer for the
// earliest pending wait) drives the scheduler, whose decisions read the clock.
//
// Handlers may call Cancel, Pause or MarkSearchAsComplete from inside any
// event, and Run from inside EndRun: EndRun is raised once per run, last, when
// the control is idle again. Each job of a run ends once: in the progress list
// with DownloadComplete(job, true), or failed for good in the failure list
// with DownloadComplete(job, false); never both.
class Download : public QObject {
    Q_OBJECT

public:
    explicit Download(QObject* parent = nullptr);
    ~Download() override;

    // ---- the kinds and states, by their numbers ----

    // Kind of run. The numbers are those by which the engine definitions'
    // macro language and the form readers know the kinds
    // (MissionModule::DefinitionKind).
    enum class SearchKind : qint16 {
        PageCheck = 0,  // the Submitter's page check
        LogIn = 1,      // its log-in pass
        Submission = 2, // the submission pass
        Reporter = 3,   // a Reporter run (pattern and query phase alike)
    };
    // The phase of a Reporter run.
    enum class Stage : qint16 {
        None = 0,
        Patterns = 1,  // engine patterns are fetched
        Searching = 2, // the searches run
    };
    // The control's state.
    enum class State : qint16 {
        Idle = 0,
        Running = 1,
        Paused = 2,
    };

    // ---- the host's values ----

    // Kind of run, set by the host before a run and read back in its handlers.
    SearchKind SearchType() const { return m_SearchType; }
    void SetSearchType(SearchKind value) { m_SearchType = value; }
    Stage ParsingStage() const { return m_ParsingStage; }
    void SetParsingStage(Stage value) { m_ParsingStage = value; }

    // Minutes without any answer after which a dial-up connection counts as
    // lost and the run ends (0: never).
    qint32 ActivityTimeout() const { return m_ActivityTimeout; }
    void SetActivityTimeout(qint32 minutes) { m_ActivityTimeout = minutes; }
    // The proxy of the next run (empty server: none); stored with surrounding
    // blanks removed. The proxy type, user and password come from the
    // connection settings.
    const QString& HTTPPort() const { return m_HTTPPort; }
    void SetHTTPPort(const QString& value) { m_HTTPPort = value.trimmed(); }
    const QString& ProxyServer() const { return m_ProxyServer; }
    void SetProxyServer(const QString& value) { m_ProxyServer = value.trimmed(); }
    // A file of certificate authorities (PEM) that https answers are checked
    // against in place of the system's (empty: the system's).
    const QString& CaFile() const { return m_CaFile; }
    void SetCaFile(const QString& value) { m_CaFile = value; }

    qint32 MaxSimulDownloads() const { return m_MaxSimulDownloads; }
    void SetMaxSimulDownloads(qint32 value) { m_MaxSimulDownloads = value; }
    // Seconds a request may take.
    qint32 EngineTimeout() const { return m_EngineTimeout; }
    void SetEngineTimeout(qint32 value) { m_EngineTimeout = value; }
    // Further attempts of a failed job.
    qint32 RetryCount() const { return m_RetryCount; }
    void SetRetryCount(qint32 value) { m_RetryCount = value; }
    // Seconds a failed job waits before its next attempt.
    qint32 RetryWait() const { return m_RetryWait; }
    void SetRetryWait(qint32 value) { m_RetryWait = value; }
    qint32 MissionIndex() const { return m_MissionIndex; }
    void SetMissionIndex(qint32 value) { m_MissionIndex = value; }
    // The product-wide TrimAfterHTML value: when set (not empty, not "0"),
    // whatever a server sends after a page's closing HTML tag is dropped.
    const QString& TrimAfterHTML() const { return m_TrimAfterHTML; }
    void SetTrimAfterHTML(const QString& value) { m_TrimAfterHTML = value; }
    // The mission's domain and its "stop after first" option, for the page
    // follower. An empty domain takes the DomainName of the mission record of
    // MissionIndex.
    QString DomainName;
    bool StopAfterFirst = false;

    // Captions over the two lists.
    const QString& ProgressCaption() const { return m_ProgressCaption; }
    void SetProgressCaption(const QString& value);
    const QString& FailedCaption() const { return m_FailedCaption; }
    void SetFailedCaption(const QString& value);

    // ---- state ----

    State CurrentState() const;
    // Requests still queued, in progress, failed and waiting for another
    // attempt, completed (those taken from a previous run included), and
    // failed for good.
    qint32 UnrunCount() const;
    qint32 RunningCount() const;
    qint32 FailedCount() const;
    qint32 SuccessfulCount() const;
    qint32 AbandonedCount() const;
    // The last run was cancelled; it ended because the connection was lost
    // (then RunCancelled is true as well).
    bool RunCancelled() const;
    bool LostConnection() const;

    // The lists of the searches that ended (a status, ": " and the
    // description) and of the failed ones; each line's item data is the job's
    // EngineClass::ID. Hosts read, clear and fill them.
    DownloadListModel& ProgressListBox();
    DownloadListModel& FailedListBox();

    // ---- operations ----

    // Starts a run on the jobs of the collection (which stays as it is). False
    // at once, doing nothing, unless the control is idle. Reads the connection
    // settings and the page counts, queues the jobs in random order
    // (RecordsReturnedSoFar and TotalBytes set to 0), raises BeginRun and runs
    // the scheduler once; a run with nothing to do ends (EndRun with success)
    // before Run returns. bClearStatusList empties both lists first;
    // bInsertBaseHref puts a BASE tag with the page's address into every saved
    // page, so that it shows right in a browser.
    virtual bool Run(EngineCollection& DownloadList, bool bClearStatusList = false, bool bInsertBaseHref = false);
    // Stops the scheduler and, when a run is going on, ends it at once:
    // requests in flight are dropped (DownloadComplete with false), state Idle,
    // RunCancelled true, EndRun(false). The arguments are not used.
    void Cancel(bool bSlowShutDown = false, const QString& sMsg = {});
    // bPause true: stops the scheduler and, when running, state Paused with the
    // requests in flight put back into the queue (asked again on resume);
    // without bForcedPause also the failed requests go back to the queue and
    // the pause is announced (message and status text). bPause false while
    // paused: state Running, the status text cleared unless bForcedPause,
    // StatusChanged, and the scheduler runs again.
    void Pause(bool bPause, bool bForcedPause = false);
    // The range, in seconds, of the wait between two requests to one engine
    // (0, 0: no wait).
    void SetDelayRange(qint16 MinimumDelay, qint16 MaximumDelay);
    // The first queued job whose Description equals the text exactly goes to
    // the completed jobs without a request; its progress line is the
    // description, ": " and "Using Data from Previous Run". No event.
    void MarkSearchAsComplete(const QString& description);
    // MarkSearchAsComplete for each description in turn, in one pass over the
    // queue: a description given twice takes the first two queued jobs that
    // bear it; the progress lines follow the order of the list.
    void MarkSearchesAsComplete(const QStringList& descriptions);
    // Adds the job to the completed jobs without a request; its progress line
    // reads "Using Data from Previous Run".
    void FakeSearchAsComplete(const std::shared_ptr<EngineClass>& search);
    // A new collection with an entry per completed job, keyed by IDString, value true.
    CCollectionEx SuccessfulSearches() const;
    // Skips every queued or waiting search of the engine the control is waiting
    // for at the moment ("Search has been skipped."); nothing when it waits for none.
    void EscapeKeyPressed();

    // ---- the control's window ----

    // Widen the list's horizontal extent to its longest line (in the view).
    void AdjustProgressListWidth();
    void AdjustFailuresListWidth();
    // The view follows the application's style; nothing to apply.
    void ApplyTheme();
    // Remembers the pane that hosts the control's view.
    void SpecifyTabPane(QObject* oTabPane);
    QObject* TabPane() const;
    // The view that shows the control (set by DownloadView); viewObject is the same
    // view as a QObject, so that the control forgets it when it is destroyed.
    void AttachView(IDownloadView* view, QObject* viewObject);

    // ---- for tests ----

    // The scheduler's tick: time-outs, retries that are due, the engines'
    // waits, the connection. The 2,000 ms timer calls it; tests call it after
    // moving a ManualClock.
    void Poll();
    // Makes the random order of the queue and the random waits repeatable.
    void SetRandomSeed(quint32 seed);
    // The requests sent in the current or last run, oldest first: method and
    // address (without a POST body).
    QStringList SentRequests() const;
    // The bytes of the result pages the control holds at the moment (a page
    // is held only while its request step is under way, and the pages a
    // search saved before wait for its results file only while its next
    // request is under way).
    qint64 HeldPageBytes() const;

signals:
    // A run's jobs are queued (UnrunCount is their number), before any request.
    void BeginRun();
    // Before each request of a job: its first page (bNextPage 0) or a further
    // one (-1), and each hop of a redirect (iURLRedirect 1, SearchURL already
    // the target). The host builds SearchURL; it may set bNextPage to 0.
    void BeforeDownload(const std::shared_ptr<EngineClass>& Search, qint16& bNextPage);
    // A job has ended: true with its answer saved, false when it failed for
    // good or was dropped by Cancel.
    void DownloadComplete(const std::shared_ptr<EngineClass>& Search, bool bSuccess);
    // An attempt of a job failed (it may be tried again).
    void DownloadError(const std::shared_ptr<EngineClass>& Search, const QString& Description);
    // The counts or the state changed.
    void StatusChanged();
    // Before a job's line is written into a list; the host may change the text.
    void OverrideDescription(const std::shared_ptr<EngineClass>& Search, QString& Description);
    // Once per run, last, with the control idle again; false when it was
    // cancelled or the connection was lost.
    void EndRun(bool bSuccess);
    // The captions changed (for the view).
    void CaptionsChanged();

protected:
    // Notes the signals anyone was connected to: the control does not emit,
    // for every request, a signal nothing was ever connected to.
    void connectNotify(const QMetaMethod& signal) override;
    // The base address against which a page's search form is resolved: the
    // engine's PageforPrepend, else the page's address (else the engine's
    // main page); "http://" in front when missing, "/" at the end.
    static QString FormBase(const EngineClass& job, const QString& pageUrl);
    // The number of the kind of run, as the macro language and the form
    // readers take it.
    qint16 SearchKindNumber() const { return static_cast<qint16>(m_SearchType); }

    SearchKind m_SearchType = SearchKind::PageCheck;
    Stage m_ParsingStage = Stage::None;
    qint32 m_ActivityTimeout = 0;
    QString m_HTTPPort;
    QString m_ProxyServer;
    QString m_CaFile;
    qint32 m_MaxSimulDownloads = 5;
    qint32 m_EngineTimeout = 35;
    qint32 m_RetryCount = 3;
    qint32 m_RetryWait = 15;
    qint32 m_MissionIndex = -1;
    QString m_TrimAfterHTML;
    QString m_ProgressCaption;
    QString m_FailedCaption;

private:
    class Private;
    std::unique_ptr<Private> d;
};
