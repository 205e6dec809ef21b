#include "net/download/download_private.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "net/connection/establish_connection.h"
#include "net/connection/proxy_settings.h"
#include "net/download/idownload_view.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "platform/transfer_limits.h"

#include <QMetaMethod>

namespace {

const QString Module = QStringLiteral("Download");

QString UsingPreviousRunText()
{
    return CommonModule::GetLocalizedString(3783, QStringLiteral("Using Data from Previous Run"));
}

// The key under which an engine is paced: its engine key.
QString EngineKeyOf(const EngineClass& job)
{
    const QString pack = job.PackName();
    return pack.isEmpty() ? job.EngineName() : pack;
}

} // namespace

Download::Download(QObject* parent) : QObject(parent), d(std::make_unique<Private>(*this)) {}

Download::~Download()
{
    d->poll.stop();
    d->wake.stop();
    d->ForgetFlights();
    d->http.AbortAll();
}

void Download::connectNotify(const QMetaMethod& signal)
{
    if (d)
        d->NoteListener(signal);
}

void Download::Private::NoteListener(const QMetaMethod& signal)
{
    // (Qt may hold its lock on the control's connections here: nothing of
    // them is asked.)
    if (signal == QMetaMethod::fromSignal(&Download::BeforeDownload))
        beforeListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&Download::DownloadComplete))
        completeListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&Download::DownloadError))
        errorListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&Download::StatusChanged))
        statusListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&Download::OverrideDescription))
        descriptionListened.store(true, std::memory_order_relaxed);
}

void Download::SetProgressCaption(const QString& value)
{
    m_ProgressCaption = value;
    emit CaptionsChanged();
}

void Download::SetFailedCaption(const QString& value)
{
    m_FailedCaption = value;
    emit CaptionsChanged();
}

Download::State Download::CurrentState() const
{
    return d->state;
}

qint32 Download::UnrunCount() const
{
    return static_cast<qint32>(d->queue.size());
}

qint32 Download::RunningCount() const
{
    return d->runningJobs;
}

qint32 Download::FailedCount() const
{
    return static_cast<qint32>(d->failedJobs.size());
}

qint32 Download::SuccessfulCount() const
{
    return static_cast<qint32>(d->completed.size());
}

qint32 Download::AbandonedCount() const
{
    return d->abandoned;
}

bool Download::RunCancelled() const
{
    return d->cancelled;
}

bool Download::LostConnection() const
{
    return d->lostConnection;
}

DownloadListModel& Download::ProgressListBox()
{
    return d->progress;
}

DownloadListModel& Download::FailedListBox()
{
    return d->failed;
}

bool Download::Run(EngineCollection& DownloadList, bool bClearStatusList, bool bInsertBaseHref)
{
    if (d->state != State::Idle || d->ending)
        return false;
    TraceScope trace(Module, QStringLiteral("Function Run"),
                     {{QStringLiteral("Count"), QString::number(DownloadList.Count())},
                      {QStringLiteral("bClearStatusList"), bClearStatusList ? QStringLiteral("True") : QStringLiteral("False")},
                      {QStringLiteral("bInsertBaseHref"), bInsertBaseHref ? QStringLiteral("True") : QStringLiteral("False")}});
    const quint64 serial = ++d->runSerial;
    d->cancelled = false;
    d->lostConnection = false;
    d->statusPending = false;
    d->insertBaseHref = bInsertBaseHref;
    d->answered.clear();
    d->queue.clear();
    d->failedJobs.clear();
    d->ForgetFlights();
    d->groupsInFlight.clear();
    d->runningJobs = 0;
    d->ForgetCompleted();
    d->abandoned = 0;
    d->sent.clear();
    d->pacer.Reset();
    if (bClearStatusList) {
        d->progress.Clear();
        d->failed.Clear();
    }

    // The proxy: the host's server and port, else the connection settings'
    // (used only while "ConnectionPreference" is "DEDICATED").
    if (!m_ProxyServer.isEmpty()) {
        d->proxy = ProxySettings::FromTexts(m_ProxyServer, m_HTTPPort,
                                            CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyType")),
                                            CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserName")),
                                            ProxySettings::Password());
    } else {
        d->proxy = ProxySettings::Current();
    }
    d->sizeLimit = TransferLimits::SizeLimit();
    if (!d->pageCounts.Load())
        trace.Error(AppError(AppError::FileError, QStringLiteral("Cannot read ") + EnginePageCounts::FileName(), Module));
    d->linkedCache.Load();

    // The jobs in random order.
    QList<std::shared_ptr<EngineClass>> items = DownloadList.Items();
    for (qsizetype i = items.size() - 1; i > 0; --i)
        items.swapItemsAt(i, static_cast<qsizetype>(d->Random(static_cast<quint32>(i + 1))));
    // The entries of the run before are let go of one by one as this run's
    // jobs take their places, each while its memory is at hand: letting them
    // all go first and then making all the new ones would bring the whole
    // table in twice, and a run of thousands of searches outgrows the cache.
    // (Nothing holds an entry between runs: the lists of them were emptied above.)
    size_t made = 0;
    const auto nextEntry = [this, &made]() -> Private::Job& {
        if (made < d->jobs.size()) {
            Private::Job& entry = d->jobs[made++];
            std::destroy_at(&entry);
            return *std::construct_at(&entry);
        }
        ++made;
        return d->jobs.emplace_back();
    };
    d->jobs.reserve(items.size());
    d->queue.reserve(items.size());
    // (A second job of an id already taken is left out.)
    QSet<QString> ids;
    ids.reserve(items.size());
    // The jobs of one engine (or group) hold one text of its key: the pacer
    // and the groups in flight tell a key asked for again by its text alone,
    // without comparing it, and a run's requests ask for a few keys many
    // times in a row.
    QSet<QString> keys;
    const auto sharedKey = [&keys](const QString& key) { return key.isEmpty() ? key : *keys.insert(key); };
    // The engines are counted for a run that paces them: the scheduler's turn
    // stops looking once every engine waits.
    QSet<QString> engines;
    const bool countEngines = d->pacer.Pacing();
    for (const std::shared_ptr<EngineClass>& job : std::as_const(items)) {
        if (!job)
            continue;
        const qsizetype before = ids.size();
        ids.insert(job->IDString());
        if (ids.size() == before)
            continue;
        job->SetRecordsReturnedSoFar(0);
        job->SetTotalBytes(0);
        // Its engine's settings are looked up by the engine's key for every
        // page, and the lookups keep the key they read last: one text of it
        // for every job of the engine is told again without comparing.
        const QString& pack = job->PackName();
        if (!pack.isEmpty())
            job->SetPackName(sharedKey(pack));
        Private::Job& s = nextEntry();
        s.job = job;
        s.engine = pack.isEmpty() ? sharedKey(EngineKeyOf(*job)) : pack;
        s.group = sharedKey(job->NoSimulSearches().trimmed());
        if (countEngines)
            engines.insert(s.engine);
        d->queue.append(&s);
    }
    d->jobs.erase(d->jobs.begin() + static_cast<std::ptrdiff_t>(made), d->jobs.end());
    d->runEngines = countEngines ? engines.size() : -1;
    d->state = State::Running;
    d->lastActivityMs = d->NowMs();
    d->poll.start();
    emit BeginRun();
    if (!d->Alive(serial))
        return true;
    d->EmitStatus();
    if (!d->Alive(serial))
        return true;
    d->Schedule();
    return true;
}

void Download::Cancel(bool bSlowShutDown, const QString& sMsg)
{
    Q_UNUSED(bSlowShutDown);
    Q_UNUSED(sMsg);
    d->poll.stop();
    d->wake.stop();
    if (d->state == State::Idle || d->ending)
        return;
    d->cancelled = true;
    d->EndRunNow(false);
}

void Download::Pause(bool bPause, bool bForcedPause)
{
    if (d->ending)
        return;
    if (bPause) {
        d->poll.stop();
        d->wake.stop();
        if (d->state != State::Running)
            return;
        d->state = State::Paused;
        // The requests in flight go back to the queue; they are asked again on resume.
        QList<Private::Job*> back;
        const QList<qint64> ids = d->flights.Ids();
        for (qint64 id : ids) {
            Private::Job* const job = d->flights.Value(id).job;
            d->Abort(id);
            if (job != nullptr && !back.contains(job))
                back.append(job);
        }
        for (Private::Job* const job : std::as_const(back)) {
            Private::Job& s = *job;
            d->EndStep(s, false);
            if (s.job->DownloadingLinkedFiles()) {
                // The page is saved: only its linked files are left out.
                if (s.work)
                    s.work->linked.clear();
                s.job->SetDownloadingLinkedFiles(false);
                s.job->ClearLinkedFileList();
                if (!s.moreAfterLinked) {
                    d->Complete(s, s.completion);
                    continue;
                }
                s.bNextPage = -1;
            }
            s.job->SetDownloadingIncludeFiles(false);
            s.job->SetIncludeFileIndex(0);
            d->WriteHeldPages(s);
            d->queue.prepend(&s);
        }
        if (!bForcedPause) {
            d->queue.append(d->failedJobs);
            d->failedJobs.clear();
            GlobalModule::SetStatus(CommonModule::GetLocalizedString(
                3774, QStringLiteral("Paused... Click Pause again to resume...")));
            Prompt::Message(CommonModule::GetLocalizedString(
                                3777, QStringLiteral("This mission has been paused. Click Pause again to resume mission.")),
                            PromptButtons::Ok, PromptIcon::Information,
                            CommonModule::GetLocalizedString(3778, QStringLiteral("Paused Mission")));
        }
        d->EmitStatus();
        return;
    }
    if (d->state != State::Paused)
        return;
    const quint64 serial = d->runSerial;
    if (!bForcedPause)
        GlobalModule::SetStatus(QString());
    d->state = State::Running;
    d->lastActivityMs = d->NowMs();
    d->EmitStatus();
    if (!d->Alive(serial) || d->state != State::Running)
        return;
    d->poll.start();
    d->Schedule();
}

void Download::SetDelayRange(qint16 MinimumDelay, qint16 MaximumDelay)
{
    d->pacer.SetDelayRange(MinimumDelay, MaximumDelay);
}

void Download::MarkSearchAsComplete(const QString& description)
{
    for (qsizetype i = 0; i < d->queue.size(); ++i) {
        Private::Job& s = *d->queue.at(i);
        if (s.job->Description() != description)
            continue;
        d->queue.removeAt(i);
        s.ended = true;
        d->NoteCompleted(s.job);
        d->progress.AddItem(description + QStringLiteral(": ") + UsingPreviousRunText(), s.job->ID());
        return;
    }
}

void Download::MarkSearchesAsComplete(const QStringList& descriptions)
{
    if (descriptions.isEmpty() || d->queue.isEmpty())
        return;
    // The queue positions of the jobs bearing each description given, in
    // queue order; then each description takes the next of its positions.
    struct Bearers {
        QList<qsizetype> positions;
        qsizetype taken = 0;
    };
    QHash<QString, Bearers> bearers;
    bearers.reserve(descriptions.size());
    for (const QString& description : descriptions)
        bearers.insert(description, {});
    for (qsizetype i = 0; i < d->queue.size(); ++i) {
        const auto found = bearers.find(d->queue.at(i)->job->Description());
        if (found != bearers.end())
            found->positions.append(i);
    }
    const QString status = QStringLiteral(": ") + UsingPreviousRunText();
    QList<bool> marked(d->queue.size(), false);
    bool any = false;
    for (const QString& description : descriptions) {
        Bearers& bearer = bearers[description];
        if (bearer.taken >= bearer.positions.size())
            continue;
        const qsizetype position = bearer.positions.at(bearer.taken++);
        marked[position] = true;
        any = true;
        Private::Job& s = *d->queue.at(position);
        s.ended = true;
        d->NoteCompleted(s.job);
        d->progress.AddItem(description + status, s.job->ID());
    }
    if (!any)
        return;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < d->queue.size(); ++i) {
        if (!marked.at(i))
            d->queue[kept++] = d->queue.at(i);
    }
    d->queue.resize(kept);
}

void Download::FakeSearchAsComplete(const std::shared_ptr<EngineClass>& search)
{
    if (!search || d->IsCompleted(search->IDString()))
        return;
    d->NoteCompleted(search);
    d->progress.AddItem(UsingPreviousRunText() + QStringLiteral(": ") + search->Description(), search->ID());
}

CCollectionEx Download::SuccessfulSearches() const
{
    CCollectionEx searches;
    for (const std::shared_ptr<EngineClass>& job : d->completed)
        searches.AddIfMissing(true, job->IDString());
    return searches;
}

void Download::EscapeKeyPressed()
{
    if (d->state != State::Running)
        return;
    // The engine the control waits for: that of the first queued search that may not go yet.
    const qint64 now = d->NowMs();
    for (Private::Job* queued : std::as_const(d->queue)) {
        Private::Job& s = *queued;
        if (!d->pacer.IsReady(s.engine, now)) {
            const quint64 serial = d->runSerial;
            d->SkipEngine(s.engine, QStringLiteral("Search has been skipped."));
            if (d->Alive(serial))
                d->Schedule();
            return;
        }
    }
}

void Download::AdjustProgressListWidth()
{
    if (d->viewObject && d->view)
        d->view->AdjustProgressListWidth();
}

void Download::AdjustFailuresListWidth()
{
    if (d->viewObject && d->view)
        d->view->AdjustFailuresListWidth();
}

void Download::ApplyTheme() {}

void Download::SpecifyTabPane(QObject* oTabPane)
{
    d->pane = oTabPane;
}

QObject* Download::TabPane() const
{
    return d->pane;
}

void Download::AttachView(IDownloadView* view, QObject* viewObject)
{
    d->view = view;
    d->viewObject = viewObject;
}

void Download::Poll()
{
    if (d->state != State::Running || d->ending)
        return;
    const quint64 serial = d->runSerial;
    const qint64 now = d->NowMs();
    // A dial-up connection that went away, or a line that stays silent too long.
    const bool silent = m_ActivityTimeout > 0
                        && now - d->lastActivityMs > static_cast<qint64>(m_ActivityTimeout) * 60000;
    if (!modSerpcompass::IsDialUpConnected() || silent) {
        d->cancelled = true;
        d->lostConnection = true;
        d->EndRunNow(false);
        return;
    }
    // Requests that took too long.
    const qint64 timeoutMs = static_cast<qint64>(qMax(m_EngineTimeout, 1)) * 1000;
    const QList<qint64> ids = d->flights.Ids();
    for (qint64 id : ids) {
        const Private::Flight* found = d->flights.Find(id);
        if (found == nullptr || now - found->startedMs <= timeoutMs)
            continue;
        const Private::Flight flight = *found;
        d->Abort(id);
        if (flight.job == nullptr)
            continue;
        Private::Job& s = *flight.job;
        const QString text = QStringLiteral("Timed out after %1 seconds").arg(qMax(m_EngineTimeout, 1));
        if (flight.kind == Private::Kind::Linked)
            d->NextLinked(s);
        else
            d->AttemptFailed(s, flight.kind == Private::Kind::Include ? QStringLiteral("Included file: ") + text : text);
        if (!d->Alive(serial))
            return;
    }
    d->Schedule();
}

void Download::SetRandomSeed(quint32 seed)
{
    d->rng.seed(seed);
}

QStringList Download::SentRequests() const
{
    QStringList requests;
    requests.reserve(static_cast<qsizetype>(d->sent.size()));
    for (const auto& [method, url] : std::as_const(d->sent))
        requests.append(QString::fromLatin1(method) + QLatin1Char(' ') + url);
    return requests;
}

qint64 Download::HeldPageBytes() const
{
    qint64 bytes = 0;
    for (const Private::Job& s : std::as_const(d->jobs))
        if (s.work)
            bytes += s.work->page.size() + (s.work->results ? s.work->results->HeldBytes() : 0);
    return bytes;
}

#include "moc_download.cpp"
