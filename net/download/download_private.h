#pragma once

// The inside of the Download control, shared by the files that implement it:
// download.cpp (the public operations), download_queue.cpp (the queue, the
// pacing of engines and the end of each job), download_request.cpp (one
// request from its start to its answer) and download_pages.cpp (what becomes
// of a received page: judged, saved, followed). Not for use outside this folder.

#include "net/download/download.h"

#include "engines/next_page.h"
#include "net/download/download_list_model.h"
#include "net/download/engine_pacer.h"
#include "net/download/engine_page_counts.h"
#include "net/download/linked_file_cache.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/ihttp_xcom_notify.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVarLengthArray>

#include <atomic>
#include <deque>
#include <vector>
#include <functional>
#include <memory>
#include <utility>

class IDownloadView;

namespace DownloadInternal {

// The text of an engine setting from the engine-definition cache. The setting
// is a text literal: the texts read are kept by where it stands, too.
QString EngineText(const QString& pack, const char* setting);
// Compat::Val of the setting's text, read again only when the text changes.
double EngineNumber(const QString& pack, const char* setting);
// A failed answer as a line of the failure list ("Not Found", "Timed out", ...).
QString FailureText(const HttpResponse& response);

} // namespace DownloadInternal

// A search's results file, written through its descriptor alone. The file
// an earlier run left is written over from its start rather than deleted and
// made again (on ext4 that costs several times the writing); it is cut to
// what this attempt wrote when closed, or deleted if the attempt wrote
// nothing, so that once the attempt ends the file is what it would be had it
// been deleted at the start. Nothing reads the file before its attempt ends,
// so it is opened at its first write, and while a search's next request is
// under way the pages it saved before are held (shared, not copied) and go
// in together, with one system call: when the file closes, when they reach
// MostHeldBytes or MostHeldPages, or when the search waits with no request
// under way. A search of a few pages so costs one open, one write and one
// close, done where the pages are: handing them to a thread of its own would
// cost more than the writing.
class ResultsFile {
public:
    static constexpr qint64 MostHeldBytes = 64 * 1024;
    static constexpr int MostHeldPages = 16;

    enum class Mode {
        WriteOver, // the file an earlier run left, if a plain one, else a new one
        Append,    // the file at the path appended to, made when missing
    };

    ResultsFile(QString path, Mode mode) : m_path(std::move(path)), m_mode(mode) {}
    // Writes what is held and closes the file as Close does, if not closed yet.
    ~ResultsFile();
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    const QString& Path() const { return m_path; }
    // Holds the marker and the page behind the pages before; false when an
    // earlier write of the file failed.
    bool Append(const QByteArray& marker, const QByteArray& page);
    // Writes the pages held.
    void WriteHeld();
    // Writes the pages held, cuts or deletes what the earlier run left and
    // closes the file; false when not every page went in.
    bool Close();
    // Every page written so far went in.
    bool Written() const { return !m_failed; }
    // Pages held and not yet written.
    qint64 HeldBytes() const { return m_heldBytes; }
    // An attempt that writes no page leaves the file as it stands (the pages
    // an earlier attempt of the same run saved), instead of deleting it.
    void KeepWhenNothingWritten() { m_keepWhenNothingWritten = true; }

    // The file of a new attempt at the path, written over if an earlier run
    // left one; nullptr for a path that is not absolute.
    static std::shared_ptr<ResultsFile> Reuse(const QString& path);
    // The file at the path to append to; nullptr for a path that is not absolute.
    static std::shared_ptr<ResultsFile> OpenForAppend(const QString& path);

private:
    bool Open();
    void Finish();

    QString m_path;
    Mode m_mode;
    // Pages not yet written, each behind its marker (room for as many as are
    // held at most stands in the file's own block, made once for the search).
    using HeldPages = QVarLengthArray<std::pair<QByteArray, QByteArray>, MostHeldPages>;
    HeldPages m_held;
    qint64 m_heldBytes = 0;
    bool m_failed = false;
    int m_fd = -1;
    bool m_opened = false;
    bool m_finished = false;
    qint64 m_reusedSize = -1;
    qint64 m_written = 0;
    bool m_keepWhenNothingWritten = false;
};

class Download::Private : public QObject, public IHttpXComNotify {
public:
    enum class Kind { Page, Include, Linked };

    // What the control keeps of a job while a run knows it.
    struct Job {
        std::shared_ptr<EngineClass> job;
        QString engine; // pacing key
        QString group;  // NoSimulSearches
        // The next page request asks for a further page (-1) or the first (0).
        qint16 bNextPage = 0;
        // The next page request begins an attempt: the saved pages go.
        bool freshAttempt = true;
        // A step (a page with its included and linked files) is under way.
        bool stepOpen = false;
        int redirects = 0;
        // The next request follows an address the control chose (a redirect or
        // a different main page): sent as GET, or with its method (307, 308).
        bool redirectKeepsMethod = false;
        // The request under way (or the one its redirect hops carry on) posts
        // the account: the log-in.
        bool accountSent = false;
        qint64 failedAtMs = 0;
        bool ended = false;
        bool parsing = false;
        bool patternJob = false;
        bool moreAfterLinked = false;
        // The entry of identityHeaders the headers are (-1: none).
        int headersIdentity = -1;
        // What a job holds while it is worked on, made at its first request
        // and let go when it ends: a run knows every search until its
        // reports are written, and most of them have ended by then.
        struct Work {
            // The page being judged while its included files come in.
            QByteArray page;
            QString pageUrl;
            QString parsePattern;
            // The judgement's arguments of the page while its included file is
            // fetched (the page's judgement goes on with them).
            std::unique_ptr<MissionModule2::NextPageArgs> includeArgs;
            // Linked files still to fetch.
            QStringList linked;
            QSet<QString> linkedSeen;
            // Browser headers of the job (without Referer), made once.
            QList<std::pair<QString, QString>> headers;
            // The same with the Referer of the last request that had one behind
            // them, for headers that are not an identity's (below).
            QList<std::pair<QString, QString>> headersWithReferer;
            // The results file, from the start of an attempt (or its first saved
            // page) to the attempt's end: one open per search, not one per page.
            std::shared_ptr<ResultsFile> results;
        };
        std::unique_ptr<Work> work;
        // The job's work part, made when first needed.
        Work& W()
        {
            if (!work)
                work = std::make_unique<Work>();
            return *work;
        }
        // An attempt of this run saved a page of the search: a later attempt
        // that saves none (refused at its first page) keeps them.
        bool savedInRun = false;
        // The status of the search's completion line: "Completed", or what
        // ended its paging before the depth asked.
        QString completion = QStringLiteral("Completed");
    };

    struct Flight {
        // The job: a run takes no job in after its start and lets go of its
        // flights with its jobs, so the entry stays where it is while the
        // flight is known (its answer, a pause, a time-out and the run's end
        // find it without its id).
        Job* job = nullptr;
        Kind kind = Kind::Page;
        qint64 startedMs = 0;
        QString url;
        bool scanLinks = false; // a linked file whose links are fetched too
    };

    // The requests in flight by their request ids, in the order they took
    // off. A run has a few at a time (one for each search under way), so
    // they are looked through in turn rather than hashed.
    class Flights {
    public:
        const Flight* Find(qint64 id) const
        {
            for (const auto& [at, flight] : m_entries) {
                if (at == id)
                    return &flight;
            }
            return nullptr;
        }
        // The flight of the id, or a flight of no job.
        Flight Value(qint64 id) const
        {
            const Flight* found = Find(id);
            return found != nullptr ? *found : Flight();
        }
        void Insert(qint64 id, const Flight& flight) { m_entries.emplace_back(id, flight); }
        // Takes the flight of the id out into flight; false when there is none.
        bool Take(qint64 id, Flight* flight)
        {
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->first == id) {
                    *flight = std::move(it->second);
                    m_entries.erase(it);
                    return true;
                }
            }
            return false;
        }
        void Remove(qint64 id)
        {
            Flight gone;
            Take(id, &gone);
        }
        QList<qint64> Ids() const
        {
            QList<qint64> ids;
            ids.reserve(qsizetype(m_entries.size()));
            for (const auto& entry : m_entries)
                ids.append(entry.first);
            return ids;
        }
        bool IsEmpty() const { return m_entries.empty(); }
        size_t Size() const { return m_entries.size(); }
        void Clear() { m_entries.clear(); }
        auto begin() const { return m_entries.begin(); }
        auto end() const { return m_entries.end(); }

    private:
        std::vector<std::pair<qint64, Flight>> m_entries;
    };

    explicit Private(Download& owner);

    quint32 Random(quint32 bound) { return bound == 0 ? 0u : rng.bounded(bound); }
    qint64 NowMs() const { return Clock::Instance().MonotonicMs(); }
    bool Alive(quint64 serial) const { return serial == runSerial && state != Download::State::Idle && !ending; }

    // ---- the run ----
    void Schedule();
    void ArmWake();
    // Notes a flight just put in flights; forgets every flight.
    void NoteFlight(qint64 id, qint64 startedMs);
    void ForgetFlights();
    // Whether a job its engine's pacer lets go may go: its group and its page limit.
    bool IsReadyBesidesPacing(Job& s, qint64 nowMs);
    void StartPage(Job& s);
    void StartSubRequest(Job& s, Kind kind, const QString& url, bool scanLinks = false);
    void OnFinished(qint64 id, const HttpResponse& response);
    void AfterAnswers(quint64 serial);
    // The client tells the end of each request the control started here, by
    // a call of its own, not through its signal.
    void RequestFinished(qint64 requestId, const HttpResponse& response) override { OnFinished(requestId, response); }
    void HandlePage(Job& s, const Flight& flight, const HttpResponse& response);
    void HandleInclude(Job& s, const HttpResponse& response);
    void HandleLinked(Job& s, const Flight& flight, const HttpResponse& response);
    void ReporterPage(Job& s, QByteArray bytes, const QString& url);
    void ContinueReporterPage(Job& s, bool usable, std::unique_ptr<MissionModule2::NextPageArgs> args);
    void ReporterResultPage(Job& s, const MissionModule2::NextPageArgs& args);
    // The arguments of a page's judgement: taken for the page, given back
    // once it is judged and its answer followed. Every value going in is set
    // for the page and the judgement clears every one it gives back, so the
    // ones given back last are taken first, memory that was in use a moment
    // ago, not a run's worth of them, one for each search.
    std::unique_ptr<MissionModule2::NextPageArgs> TakePageArgs();
    void GiveBackPageArgs(std::unique_ptr<MissionModule2::NextPageArgs> args);
    void SubmitterAnswer(Job& s, const QByteArray& bytes, const QString& url);
    void FollowRedirect(Job& s, const HttpResponse& response, const QString& from);
    void NextLinked(Job& s);
    void AfterPage(Job& s, bool more);
    void Requeue(Job& s);
    void Complete(Job& s, const QString& status);
    // A search whose paging ended before the depth asked on a page that is
    // not the last of the results: the trace and its completion line say so.
    void NoteShortPaging(Job& s, const QString& key);
    void AttemptFailed(Job& s, const QString& description, bool final = false);
    bool FallBackToStoredPattern(Job& s, const QString& description);
    void SkipEngine(const QString& engine, const QString& text);
    void OpenStep(Job& s);
    void EndStep(Job& s, bool drawWait);
    void EndRunNow(bool success);
    void Abort(qint64 id);
    void CountPage(Job& s, const QString& url, bool redirect);
    QByteArray ApplyStrips(const EngineClass& job, const QByteArray& bytes);
    bool AppendResultPage(Job& s);
    // Closes the job's results file; false when its held pages could not all be written.
    static bool CloseResults(Job& s);
    // A search that waits with no request under way holds no pages: they go
    // into its file (a failure there fails its next save or its end).
    static void WriteHeldPages(Job& s)
    {
        if (s.work && s.work->results && !s.stepOpen)
            s.work->results->WriteHeld();
    }
    // The headers of the job's next request (held here until the next call).
    const QList<std::pair<QString, QString>>& HeadersFor(Job& s, const QString& referer);
    // An answer's status code as text; the answers of a run mostly have the
    // code of the answer before, whose text is kept.
    const QString& StatusCodeText(int code)
    {
        if (code != statusCodeText.first || statusCodeText.second.isEmpty())
            statusCodeText = {code, QString::number(code)};
        return statusCodeText.second;
    }
    std::pair<int, QString> statusCodeText;
    // Browser header blocks as read into headers (without Referer), by their text.
    static constexpr qsizetype MostHeaderBlocks = 256;
    QHash<QString, QList<std::pair<QString, QString>>> headerBlocks;
    // The block asked for last, with its headers.
    std::pair<QString, QList<std::pair<QString, QString>>> lastHeaderBlock;
    // The headers of a block as read into headerBlocks.
    const QList<std::pair<QString, QString>>& ParsedHeaderBlock(const QString& block);
    // The headers of each browser identity's built block (by its index), with
    // the language they were made for.
    struct IdentityHeaders {
        QString language;
        QList<std::pair<QString, QString>> headers;
        // The same with a Referer behind them. A transfer holds the list of
        // its request until it ends; a list no transfer holds takes the next
        // Referer in place, so a few lists serve every search of the identity.
        QList<QList<std::pair<QString, QString>>> withReferer;
    };
    QList<IdentityHeaders> identityHeaders;
    // The arguments given back (TakePageArgs), the last given back at the end.
    std::vector<std::unique_ptr<MissionModule2::NextPageArgs>> pageArgs;
    // Past this many lists with a Referer for one identity, a search makes its own.
    static constexpr qsizetype MostRefererLists = 64;
    QString ListLine(const std::shared_ptr<EngineClass>& job, const QString& status, bool statusFirst);
    void RemoveFailureLine(const EngineClass& job);
    QString DomainForPaging() const;

    Download& q;
    HttpClient http;
    QTimer poll;
    QTimer wake;
    // When the wake is due, on the monotonic scale of wakeClock.
    QElapsedTimer wakeClock;
    qint64 wakeDueMs = -1;
    QRandomGenerator rng;
    EnginePacer pacer;
    EnginePageCounts pageCounts;
    LinkedFileCache linkedCache;
    DownloadListModel progress;
    DownloadListModel failed;
    QPointer<QObject> viewObject;
    IDownloadView* view = nullptr;
    QPointer<QObject> pane;

    Download::State state = Download::State::Idle;
    quint64 runSerial = 0;
    bool ending = false;
    bool cancelled = false;
    bool lostConnection = false;
    bool insertBaseHref = false;
    bool scheduling = false;
    bool scheduleAgain = false;
    // The searches whose answers came in the turn being told, that go on once
    // the last of them is handled (emptied when a run starts).
    using Answered = QVarLengthArray<Job*, 16>;
    Answered answered;
    // Handlers of answers under way (an answer told inside one waits for it).
    int answering = 0;
    // The local time of the last request started, and the clock and the
    // millisecond of it that it was read in (-1: none read yet).
    struct SentAt {
        const Clock* clock = nullptr;
        qint64 monotonicMs = -1;
        double oleDate = 0;
    } sentAt;
    // The counts changed since StatusChanged last went out: a request's start,
    // a search put back for its next page or completed. The scheduler's turn
    // that follows tells them once, so an answer whose search goes straight on
    // is one StatusChanged, not one for its end and one for the next start.
    bool statusPending = false;
    // Tells the counts now.
    void EmitStatus()
    {
        statusPending = false;
        if (statusListened.load(std::memory_order_relaxed))
            emit q.StatusChanged();
    }
    // Whether anything was ever connected to each signal the control emits
    // for a request or a search: one nothing was connected to is not emitted.
    // (Connections may be made on any thread.)
    void NoteListener(const QMetaMethod& signal);
    std::atomic<bool> beforeListened{false};
    std::atomic<bool> completeListened{false};
    std::atomic<bool> errorListened{false};
    std::atomic<bool> statusListened{false};
    std::atomic<bool> descriptionListened{false};
    qint64 lastActivityMs = 0;
    HttpRequest::Proxy proxy;
    // The size limit of a result page, read from the settings at the start of a run.
    qint64 sizeLimit = 0;

    // The run's jobs, each made in its place: room for them all is taken
    // when the run starts and it takes no job in after, so an entry stays
    // where it is for the run.
    std::vector<Job> jobs;
    // The queued jobs and the failed ones waiting to be tried again, as
    // entries of jobs (a new run empties both lists with jobs).
    QList<Job*> queue;
    QList<Job*> failedJobs;
    Flights flights;
    // The flights' request ids and start times in the order they took off
    // (while the starts come in order): the oldest still flying is the first
    // to time out. An entry whose flight landed is dropped when it comes
    // first, or when such entries are most of the list.
    std::deque<std::pair<qint64, qint64>> flightStarts;
    bool flightStartsInOrder = true;
    QHash<QString, qint32> groupsInFlight;
    // How many engines (pacing keys) the run's jobs have, when counted (else -1).
    qsizetype runEngines = -1;
    qint32 runningJobs = 0;
    QList<std::shared_ptr<EngineClass>> completed;
    // The IDStrings of the completed jobs, made when asked for, from the jobs
    // not in it yet: a run asked nothing keeps none (a job's IDString is
    // fixed when it is made).
    mutable QSet<QString> completedIds;
    mutable qsizetype completedIdsMade = 0;
    void NoteCompleted(const std::shared_ptr<EngineClass>& job) { completed.append(job); }
    bool IsCompleted(const QString& id) const
    {
        for (; completedIdsMade < completed.size(); ++completedIdsMade)
            completedIds.insert(completed.at(completedIdsMade)->IDString());
        return completedIds.contains(id);
    }
    void ForgetCompleted()
    {
        completed.clear();
        completedIds.clear();
        completedIdsMade = 0;
    }
    qint32 abandoned = 0;
    // The requests sent, by method and address (SentRequests joins them).
    // Each stays where it was put: the ones before are not moved (copied) as
    // the run adds more.
    std::deque<std::pair<QByteArray, QString>> sent;
};
