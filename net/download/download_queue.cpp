// The Download control's queue and the pacing of its engines: which job goes
// next and when, and how a job, the jobs of an engine and the run end.

#include "net/download/download_private.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "engines/cookies.h"
#include "engines/engine_patterns.h"
#include "net/connection/http_page_client.h"
#include "net/connection/page_charset.h"
#include "platform/ole_date.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "services/compat.h"

#include <QDateTime>

namespace {

constexpr int PollIntervalMs = 2000;

// The engines a look through the queue found waiting (or has asked already),
// by their keys: a run's jobs of one engine share one text of its key, so the
// engine of a further job is mostly told by where its text is, without
// asking the pacer again. Past its room, a key is simply not kept. (The keys
// are the queued jobs' own, which stay where they are while the queue is
// looked through; the room is not cleared for a look that finds a job at once.)
class SeenEngines {
public:
    bool Contains(const QString& key) const
    {
        for (int i = 0; i < m_count; ++i) {
            const QString& kept = *m_keys[i];
            if ((kept.constData() == key.constData() && kept.size() == key.size()) || kept == key)
                return true;
        }
        return false;
    }
    // Adds a key not contained yet.
    void Add(const QString& key)
    {
        if (m_count < Room)
            m_keys[m_count++] = &key;
    }
    // The engines kept, each once.
    qsizetype Count() const { return m_count; }

private:
    static constexpr int Room = 16;
    const QString* m_keys[Room];
    int m_count = 0;
};

// The engine's page limit as Val reads its text (an empty text, the usual
// case, is 0 without reading it).
double MaxPagesOf(const EngineClass& job)
{
    const QString& limit = job.MaxNumberOfPages();
    return limit.isEmpty() ? 0.0 : Compat::Val(limit);
}

} // namespace

Download::Private::Private(Download& owner) : q(owner)
{
    poll.setInterval(PollIntervalMs);
    connect(&poll, &QTimer::timeout, this, [this] { q.Poll(); });
    wake.setSingleShot(true);
    connect(&wake, &QTimer::timeout, this, [this] { q.Poll(); });
    rng.seed(QRandomGenerator::global()->generate());
    pacer.SetRandomSource([this](quint32 bound) { return Random(bound); });
}

QString Download::Private::ListLine(const std::shared_ptr<EngineClass>& job, const QString& status, bool statusFirst)
{
    QString description = job->Description();
    if (descriptionListened.load(std::memory_order_relaxed))
        emit q.OverrideDescription(job, description);
    // Made in one buffer of its full size.
    const QString& first = statusFirst ? status : description;
    const QString& second = statusFirst ? description : status;
    QString line;
    line.reserve(first.size() + 2 + second.size());
    line.append(first).append(u": ").append(second);
    return line;
}

void Download::Private::RemoveFailureLine(const EngineClass& job)
{
    for (qint32 at = failed.IndexOfItemData(job.ID()); at >= 0; at = failed.IndexOfItemData(job.ID()))
        failed.RemoveItem(at);
}

// ---- the engines' turns

void Download::Private::OpenStep(Job& s)
{
    if (s.stepOpen)
        return;
    s.stepOpen = true;
    ++runningJobs;
    pacer.RequestStarted(s.engine, NowMs());
    if (!s.group.isEmpty())
        ++groupsInFlight[s.group];
}

void Download::Private::EndStep(Job& s, bool drawWait)
{
    // The page belongs to its step: a job that waits, failed or ended holds
    // no page, so a run holds at most one page per request in flight (and the
    // pages its search saved before, up to ResultsFile::MostHeldBytes, which wait
    // for the results file only while the search's next request is in flight).
    if (s.work) {
        PageCharset::LetGo(s.work->page);
        if (s.work->includeArgs)
            GiveBackPageArgs(std::move(s.work->includeArgs));
    }
    if (!s.stepOpen)
        return;
    s.stepOpen = false;
    --runningJobs;
    // (The time counts only for the wait drawn under pacing: the clock is
    // read only then.)
    pacer.RequestEnded(s.engine, drawWait && pacer.Pacing() ? NowMs() : 0, drawWait);
    if (!s.group.isEmpty()) {
        auto found = groupsInFlight.find(s.group);
        if (found != groupsInFlight.end() && --found.value() <= 0)
            groupsInFlight.erase(found);
    }
}

void Download::Private::Abort(qint64 id)
{
    // Taken out first: the client reports the abort at once, and that report is not ours to handle.
    flights.Remove(id);
    http.Abort(id);
}

bool Download::Private::IsReadyBesidesPacing(Job& s, qint64 nowMs)
{
    if (!s.group.isEmpty() && groupsInFlight.value(s.group) > 0)
        return false;
    const EngineClass& job = *s.job;
    const qint32 maxPages = static_cast<qint32>(MaxPagesOf(job));
    if (maxPages > 0 && job.DelayBetweenMaxPages() > 0) {
        const QDateTime now = Clock::Instance().Now();
        QDateTime until;
        const QString name = job.PageCountName().isEmpty() ? job.EngineName() : job.PageCountName();
        if (!pageCounts.MayFetch(name, maxPages, job.DelayBetweenMaxPages(), now, &until)) {
            pacer.WaitUntil(s.engine, nowMs + qMax<qint64>(now.msecsTo(until), 1));
            return false;
        }
    }
    return true;
}

// Every request to the engine counts toward its page limit, each hop of a
// redirect included, except what the engine's exclusion lines name: request
// addresses holding a line's text, "{DontCountRedirections}" (the hops of a
// redirect) and "{DontCountHomePage}" (the requests that read a search form,
// and the main page).
void Download::Private::CountPage(Job& s, const QString& url, bool redirect)
{
    const EngineClass& job = *s.job;
    if (MaxPagesOf(job) <= 0)
        return;
    const QString filter = job.PageCountExcludeFilter();
    for (const QString& line : filter.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.compare(QLatin1String("{DontCountRedirections}"), Qt::CaseInsensitive) == 0) {
            if (redirect)
                return;
        } else if (line.compare(QLatin1String("{DontCountHomePage}"), Qt::CaseInsensitive) == 0) {
            if (job.ParsePattern() || job.ParseForCookie())
                return;
            if (!job.MainPage().isEmpty() && url.compare(job.MainPage(), Qt::CaseInsensitive) == 0)
                return;
        } else if (url.contains(line, Qt::CaseInsensitive)) {
            return;
        }
    }
    const QString name = job.PageCountName().isEmpty() ? job.EngineName() : job.PageCountName();
    pageCounts.PageFetched(name, job.DelayBetweenMaxPages(), Clock::Instance().Now());
}

// ---- the queue

void Download::Private::Schedule()
{
    if (scheduling) {
        scheduleAgain = true;
        return;
    }
    scheduling = true;
    const quint64 serial = runSerial;
    do {
        scheduleAgain = false;
        if (!Alive(serial) || state != State::Running)
            break;
        const qint64 now = NowMs();
        // Failed jobs whose wait is over join the queue again.
        for (qsizetype i = 0; i < failedJobs.size();) {
            const Job& s = *failedJobs.at(i);
            if (now - s.failedAtMs >= static_cast<qint64>(qMax(q.m_RetryWait, 0)) * 1000) {
                queue.append(failedJobs.takeAt(i));
            } else {
                ++i;
            }
        }
        const qint32 limit = qMax(q.m_MaxSimulDownloads, 1);
        while (runningJobs < limit && state == State::Running && Alive(serial)) {
            // (The jobs of an engine its pacer holds back all wait: the
            // pacer is asked once for each engine, not for each job.)
            qsizetype pick = -1;
            SeenEngines waiting;
            for (qsizetype i = 0; i < queue.size(); ++i) {
                Job& queued = *queue.at(i);
                if (waiting.Contains(queued.engine))
                    continue;
                if (!pacer.IsReady(queued.engine, now)) {
                    waiting.Add(queued.engine);
                    // Every engine of the run waits: so does every job.
                    if (waiting.Count() == runEngines)
                        break;
                    continue;
                }
                if (IsReadyBesidesPacing(queued, now)) {
                    pick = i;
                    break;
                }
            }
            if (pick < 0)
                break;
            StartPage(*queue.takeAt(pick));
        }
        if (!Alive(serial)) {
            scheduling = false;
            return;
        }
        if (statusPending) {
            EmitStatus();
            if (!Alive(serial)) {
                scheduling = false;
                return;
            }
        }
        if (state == State::Running && queue.isEmpty() && failedJobs.isEmpty() && flights.IsEmpty()
            && runningJobs == 0) {
            scheduling = false;
            EndRunNow(true);
            return;
        }
        ArmWake();
    } while (scheduleAgain);
    scheduling = false;
    // A turn that found the run paused tells what changed before it.
    if (statusPending && Alive(serial))
        EmitStatus();
}

void Download::Private::ArmWake()
{
    if (state != State::Running)
        return;
    const qint64 now = NowMs();
    qint64 due = -1;
    auto consider = [&](qint64 at) {
        if (at > now && (due < 0 || at < due))
            due = at;
    };
    if (runningJobs < qMax(q.m_MaxSimulDownloads, 1)) {
        // (Each engine's time once, not once for each of its jobs.)
        SeenEngines seen;
        for (const Job* queued : std::as_const(queue)) {
            if (seen.Contains(queued->engine))
                continue;
            seen.Add(queued->engine);
            consider(pacer.ReadyAtMs(queued->engine));
            if (seen.Count() == runEngines)
                break;
        }
    }
    for (const Job* failedJob : std::as_const(failedJobs))
        consider(failedJob->failedAtMs + static_cast<qint64>(qMax(q.m_RetryWait, 0)) * 1000);
    // Every flight times out the same time after its start: while the starts
    // are in order, the oldest flight still flying times out first, unless it
    // is overdue already (then each is looked at, as when out of order).
    const qint64 flightMs = static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000 + 1;
    while (!flightStarts.empty()) {
        const Flight* found = flights.Find(flightStarts.front().first);
        if (found != nullptr && found->startedMs == flightStarts.front().second)
            break;
        flightStarts.pop_front();
    }
    if (flightStartsInOrder && !flightStarts.empty() && flightStarts.front().second + flightMs > now) {
        consider(flightStarts.front().second + flightMs);
    } else {
        for (const auto& [id, flight] : flights)
            consider(flight.startedMs + flightMs);
    }
    if (due < 0) {
        wake.stop();
        return;
    }
    const qint64 interval = qBound<qint64>(qint64(0), due - now, qint64(PollIntervalMs));
    if (!wakeClock.isValid())
        wakeClock.start();
    const qint64 realNow = wakeClock.elapsed();
    // A wake already due no later than this one stays (restarting a timer costs a
    // round through the event dispatcher): at worst it comes early, and the Poll
    // it brings arms the next.
    if (wake.isActive() && wakeDueMs <= realNow + interval)
        return;
    wakeDueMs = realNow + interval;
    wake.start(static_cast<int>(interval));
}

void Download::Private::NoteFlight(qint64 id, qint64 startedMs)
{
    if (!flightStarts.empty() && startedMs < flightStarts.back().second)
        flightStartsInOrder = false;
    flightStarts.emplace_back(id, startedMs);
    // Entries of landed flights go once they are most of the list.
    if (flightStarts.size() > 2 * flights.Size() + 64) {
        std::erase_if(flightStarts, [this](const std::pair<qint64, qint64>& entry) {
            const Flight* found = flights.Find(entry.first);
            return found == nullptr || found->startedMs != entry.second;
        });
    }
}

void Download::Private::ForgetFlights()
{
    flights.Clear();
    flightStarts.clear();
    flightStartsInOrder = true;
}

void Download::Private::Requeue(Job& s)
{
    EndStep(s, true);
    queue.prepend(&s);
    statusPending = true;
}

// ---- the end of a job, of an engine's jobs, of the run

void Download::Private::Complete(Job& s, const QString& status)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    // The pages held for the results file go in before anyone hears of the
    // completion; a search whose pages could not all be written has failed.
    if (!CloseResults(s)) {
        AttemptFailed(s, QStringLiteral("Cannot write ") + job->LocalFileName(), true);
        return;
    }
    EndStep(s, true);
    s.ended = true;
    // Nothing of the work is read once the job has ended.
    s.work.reset();
    job->SetStatus(0);
    job->SetRefusal(QString());
    NoteCompleted(job);
    RemoveFailureLine(*job);
    const QString line = ListLine(job, status, true);
    if (!Alive(serial))
        return;
    progress.AddItem(line, job->ID());
    if (completeListened.load(std::memory_order_relaxed)) {
        emit q.DownloadComplete(job, true);
        if (!Alive(serial))
            return;
    }
    statusPending = true;
}

void Download::Private::AttemptFailed(Job& s, const QString& description, bool final)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    CloseResults(s);
    EndStep(s, true);
    job->SetTimesTriedToRun(static_cast<qint16>(qMin(job->TimesTriedToRun() + 1, 32767)));
    job->SetStatus(-9);
    job->SetLastFailedRunAt(OleDate::FromDateTime(Clock::Instance().Now()));
    if (q.m_SearchType == SearchKind::Reporter && job->RecordsReturnedAtATime() > 0)
        job->SetRecordsReturnedSoFar(job->NumMatches());
    job->SetIURLRedirect(0);
    job->SetRedirectionURL(QString());
    job->SetDownloadingIncludeFiles(false);
    job->SetIncludeFileIndex(0);
    job->SetDownloadingLinkedFiles(false);
    job->ClearLinkedFileList();
    s.redirects = 0;
    s.redirectKeepsMethod = false;
    s.accountSent = false;
    job->RedirectedUrlHistory().RemoveAll();
    if (s.work)
        s.work->linked.clear();
    s.freshAttempt = true;
    s.completion = QStringLiteral("Completed");
    s.bNextPage = 0;
    s.failedAtMs = NowMs();
    const qint32 allowed = job->PatternRunInProgress() ? qMax<qint32>(job->PatternRetries(), 0) : qMax(q.m_RetryCount, 0);
    const bool retry = !final && job->TimesTriedToRun() <= allowed;
    if (!retry && FallBackToStoredPattern(s, description))
        return;
    if (retry) {
        failedJobs.append(&s);
    } else {
        s.ended = true;
        s.work.reset();
        ++abandoned;
    }
    TraceLog::Instance().Note(QStringLiteral("Download: %1 failed (%2): %3")
                                  .arg(job->EngineName(), CHttpClient::UrlForLog(job->SearchURL()), description));
    RemoveFailureLine(*job);
    const QString line = ListLine(job, description, true);
    if (!Alive(serial))
        return;
    failed.AddItem(line, job->ID());
    if (errorListened.load(std::memory_order_relaxed)) {
        emit q.DownloadError(job, description);
        if (!Alive(serial))
            return;
    }
    if (!retry && completeListened.load(std::memory_order_relaxed)) {
        emit q.DownloadComplete(job, false);
        if (!Alive(serial))
            return;
    }
    EmitStatus();
}

// A search whose engine's form could not be read, after all the tries it is
// allowed, searches with the stored query pattern instead, as it would with a
// pattern read from the form. Not for the pattern phase's own jobs (the stored
// pattern simply stays), nor for an engine that refuses this computer.
bool Download::Private::FallBackToStoredPattern(Job& s, const QString& description)
{
    EngineClass& job = *s.job;
    if (q.m_SearchType != SearchKind::Reporter || !job.ParsePattern() || job.TimesTriedToRun() >= 100
        || (job.PatternRunInProgress() && q.m_ParsingStage == Stage::Patterns))
        return false;
    const QString pattern = GlobalModule::StoredQueryPattern(job);
    if (pattern.isEmpty())
        return false;
    TraceLog::Instance().Note(QStringLiteral("Download: the search form of %1 could not be read (%2); "
                                             "the search goes on with the stored pattern")
                                  .arg(job.EngineName(), description));
    job.SetPattern(pattern);
    job.SetParsePattern(false);
    job.SetPatternRunInProgress(false);
    job.SetParseForCookie(false);
    job.SetIncludeReferrerOnParsePattern(false);
    job.SetReturnedExtractCode(pattern);
    job.SetStatus(0);
    job.SetTimesTriedToRun(0);
    job.SetRecordsReturnedSoFar(0);
    job.SetBackupReferrer(job.LastURLUsed());
    job.Cookies()->SaveBackup();
    s.bNextPage = -1;
    queue.prepend(&s);
    EmitStatus();
    return true;
}

void Download::Private::SkipEngine(const QString& engine, const QString& text)
{
    const quint64 serial = runSerial;
    QList<Job*> skipped;
    for (qsizetype i = 0; i < queue.size();) {
        if (queue.at(i)->engine == engine)
            skipped.append(queue.takeAt(i));
        else
            ++i;
    }
    for (qsizetype i = 0; i < failedJobs.size();) {
        if (failedJobs.at(i)->engine == engine)
            skipped.append(failedJobs.takeAt(i));
        else
            ++i;
    }
    for (Job* skippedJob : std::as_const(skipped)) {
        Job& s = *skippedJob;
        s.job->SetTimesTriedToRun(100);
        AttemptFailed(s, text, true);
        if (!Alive(serial))
            return;
    }
}

void Download::Private::EndRunNow(bool success)
{
    if (ending || state == State::Idle)
        return;
    ending = true;
    poll.stop();
    wake.stop();
    QList<Job*> dropped;
    const QList<qint64> ids = flights.Ids();
    for (qint64 id : ids) {
        Job* const job = flights.Value(id).job;
        Abort(id);
        if (job != nullptr && !dropped.contains(job))
            dropped.append(job);
    }
    for (Job& s : jobs) {
        CloseResults(s);
        EndStep(s, false);
    }
    for (Job* const job : std::as_const(dropped)) {
        Job& s = *job;
        if (!s.ended) {
            s.ended = true;
            if (completeListened.load(std::memory_order_relaxed))
                emit q.DownloadComplete(s.job, false);
        }
    }
    pageCounts.Save();
    linkedCache.Save();
    state = State::Idle;
    ending = false;
    CommonModule::GetScreen().SetMousePointer(0);
    GlobalModule::ClearStatus();
    emit q.EndRun(success && !cancelled);
}
