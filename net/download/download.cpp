#include "net/download/download.h"

#include "services/global_stores.h"
#include "core/run_state.h"
#include "shell/settings_file.h"
#include "services/cached_engine_value.h"
#include "engines/engine_patterns.h"
#include "engines/login_form.h"
#include "engines/mission_text.h"
#include "engines/next_page.h"
#include "engines/request_urls.h"
#include "engines/submission_form.h"
#include "engines/tag_primitives.h"
#include "net/connection/browser_headers.h"
#include "net/connection/establish_connection.h"
#include "net/connection/http_page_client.h"
#include "net/connection/page_charset.h"
#include "net/connection/proxy_settings.h"
#include "engines/cookies.h"
#include "net/download/download_list_model.h"
#include "net/download/idownload_view.h"
#include "net/download/engine_pacer.h"
#include "net/download/engine_page_counts.h"
#include "net/download/engine_pattern_table.h"
#include "net/download/linked_file_cache.h"
#include "net/download/linked_files.h"
#include "platform/transfer_limits.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/http_client.h"
#include "platform/ole_date.h"
#include "platform/screen_helper.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "core/file_helpers.h"
#include "engines/macro_language.h"
#include "core/status_line.h"
#include "services/submitter_log_in_cfg.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString Module = QStringLiteral("Download");
const QByteArray UnparsedPageMarker = QByteArrayLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->");
constexpr int PollIntervalMs = 2000;
constexpr int MaxRedirectHops = 10;
// Larger answers are cut here: no result page comes near it.
constexpr qint64 LinkedFileSizeLimit = 4 * 1024 * 1024;

QString UsingPreviousRunText()
{
    return CommonModule::GetLocalizedString(3783, QStringLiteral("Using Data from Previous Run"));
}

QString EngineText(const QString& pack, const char* setting)
{
    return URLModule::CachedEngineText(pack, pack + QLatin1String(setting));
}

// The key under which an engine is paced: its engine key.
QString EngineKeyOf(const EngineClass& job)
{
    const QString pack = job.PackName();
    return pack.isEmpty() ? job.EngineName() : pack;
}

// Writes the whole file through a temporary file in the same folder.
bool SaveWhole(const QString& path, const QByteArray& bytes)
{
    // A job without a results folder has no absolute path: nothing is written
    // beside the program or into the working folder.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool AppendTo(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The results folder may not stand yet.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    return file.write(bytes) == bytes.size() && file.flush();
}

// With the PRINTPATTERNS switch, every request the control builds from a
// form goes into "patterns.log" in the user data folder (the account's values
// are not in it yet: they are filled in just before sending).
void LogPattern(const EngineClass& job, const QString& request)
{
    if (!GlobalModule::Switches().gbPrintPatterns || request.isEmpty())
        return;
    AppendTo(AppIdentity::Instance().UserDataFile(QStringLiteral("patterns.log")),
             (job.EngineName() + QStringLiteral(": ") + request + QStringLiteral("\r\n")).toUtf8());
}

// The include's text put into the page before its closing BODY tag (or at its end).
QByteArray InsertInclude(const QByteArray& page, const QByteArray& include)
{
    const qsizetype at = page.toUpper().lastIndexOf("</BODY");
    if (at < 0)
        return page + include;
    return page.left(at) + include + page.mid(at);
}

// The base address against which a page's search form is resolved: the
// engine's PageforPrepend, else the page's address; "http://" in front when
// missing, "/" at the end.
QString FormBase(const EngineClass& job, const QString& pageUrl)
{
    QString base = EngineText(job.PackName(), "PageforPrepend");
    if (base.isEmpty())
        base = pageUrl.isEmpty() ? job.MainPage() : pageUrl;
    if (!base.contains(QLatin1String("HTTP://"), Qt::CaseInsensitive)
        && !base.contains(QLatin1String("HTTPS://"), Qt::CaseInsensitive))
        base = QStringLiteral("http://") + base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

// The text of an XML element's content, with the five XML characters escaped.
QString XmlEscaped(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

// The page decoded in the code page, or in the one its text declares (which
// codePage then receives).
QString DecodePage(const QByteArray& bytes, qint32& codePage)
{
    // Bytes below 128 are the same characters in every code page that keeps
    // ASCII; such a page needs no converter.
    const bool asciiCompatible = codePage == TextCodec::DefaultCodePage || codePage == TextCodec::Utf8
                                 || (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28605);
    const bool ascii = asciiCompatible && std::all_of(bytes.cbegin(), bytes.cend(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x80;
                       });
    QString text = ascii ? QString::fromLatin1(bytes) : TextCodec::Decode(bytes, codePage);
    // A page declares its character set in its head.
    const qsizetype headEnd = text.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
    const QString declaredSet =
        TextCodec::DeclaredCharsetOfPage(headEnd < 0 ? text : QString(text.constData(), headEnd));
    const qint32 declared = TextCodec::CodePageOfCharset(declaredSet);
    if (declared != -1 && declared != codePage) {
        codePage = declared;
        if (!ascii)
            text = TextCodec::Decode(bytes, declared);
    }
    return text;
}

// Whether a request that carries the account (the log-in) may be sent again,
// body and all, to the target of a 307 or 308: only to the same host and
// port, and never from https to http; from http to https on the same host
// (its default port) is the one change allowed.
bool AccountMayFollow(const QString& from, const QString& to)
{
    const QUrl source(from);
    const QUrl target(to);
    if (!source.isValid() || !target.isValid() || source.host().isEmpty()
        || source.host().compare(target.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString sourceScheme = source.scheme().toLower();
    const QString targetScheme = target.scheme().toLower();
    const auto defaultPort = [](const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; };
    const int sourcePort = source.port(defaultPort(sourceScheme));
    const int targetPort = target.port(defaultPort(targetScheme));
    if (sourceScheme == targetScheme)
        return sourcePort == targetPort;
    return sourceScheme == QLatin1String("http") && targetScheme == QLatin1String("https") && targetPort == 443;
}

bool IsRetriableStatus(int status)
{
    return status == 408 || status == 429 || status >= 500;
}

// Answers and failures by which an engine shows that it refuses this machine.
bool IsRefusal(const HttpResponse& response)
{
    using F = HttpResponse::Failure;
    if (response.failure == F::ConnectionClosed || response.failure == F::ConnectionRefused)
        return true;
    return response.failure == F::HttpStatus && (response.statusCode == 403 || response.statusCode == 429);
}

QString FailureText(const HttpResponse& response)
{
    if (response.failure == HttpResponse::Failure::HttpStatus)
        return response.statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(response.statusCode)
                                             : response.statusLine.section(QLatin1Char(' '), 1);
    QString text = HttpResponse::FailureName(response.failure);
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The lifetime of a linked file's answer: Cache-Control max-age, else Expires,
// else the engine's default in days (none: no entry survives).
QDateTime ExpiryOf(const HttpResponse& response, const QDateTime& now, double defaultDays)
{
    const QString control = response.Header(QStringLiteral("Cache-Control"));
    for (const QString& part : control.split(QLatin1Char(','))) {
        const QString directive = part.trimmed().toLower();
        if (directive == QLatin1String("no-store") || directive == QLatin1String("no-cache"))
            return {};
        if (directive.startsWith(QLatin1String("max-age="))) {
            bool ok = false;
            const qint64 seconds = directive.mid(8).toLongLong(&ok);
            if (ok)
                return now.addSecs(seconds);
        }
    }
    const QString expires = response.Header(QStringLiteral("Expires"));
    if (!expires.isEmpty()) {
        QDateTime parsed = QLocale::c().toDateTime(expires.trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        if (parsed.isValid()) {
            parsed.setTimeSpec(Qt::UTC);
            return parsed.toLocalTime();
        }
    }
    if (defaultDays > 0)
        return now.addSecs(static_cast<qint64>(defaultDays * 86400.0));
    return {};
}

} // namespace

// ============================================================================
// Private

class Download::Private : public QObject {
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
        // The page being judged while its included files come in.
        QByteArray page;
        QString pageUrl;
        QString parsePattern;
        bool parsing = false;
        bool patternJob = false;
        MissionModule2::NextPageArgs args;
        // Linked files still to fetch, and what follows them.
        QStringList linked;
        QSet<QString> linkedSeen;
        bool moreAfterLinked = false;
        // Browser headers of the job (without Referer), made once.
        QList<std::pair<QString, QString>> headers;
    };

    struct Flight {
        QString id; // the job's IDString
        Kind kind = Kind::Page;
        qint64 startedMs = 0;
        QString url;
        bool scanLinks = false; // a linked file whose links are fetched too
    };

    explicit Private(Download& owner) : q(owner)
    {
        poll.setInterval(PollIntervalMs);
        connect(&poll, &QTimer::timeout, this, [this] { q.Poll(); });
        wake.setSingleShot(true);
        connect(&wake, &QTimer::timeout, this, [this] { q.Poll(); });
        connect(&http, &HttpClient::RequestFinished, this,
                [this](qint64 id, const HttpResponse& response) { OnFinished(id, response); });
        rng.seed(QRandomGenerator::global()->generate());
        pacer.SetRandomSource([this](quint32 bound) { return Random(bound); });
    }

    quint32 Random(quint32 bound) { return bound == 0 ? 0u : rng.bounded(bound); }
    qint64 NowMs() const { return Clock::Instance().MonotonicMs(); }
    bool Alive(quint64 serial) const { return serial == runSerial && state != 0 && !ending; }

    // ---- the run ----
    void Schedule();
    void ArmWake();
    bool IsReady(Job& s, qint64 nowMs);
    void StartPage(Job& s);
    void StartSubRequest(Job& s, Kind kind, const QString& url, bool scanLinks = false);
    void OnFinished(qint64 id, const HttpResponse& response);
    void HandlePage(Job& s, const Flight& flight, const HttpResponse& response);
    void HandleInclude(Job& s, const HttpResponse& response);
    void HandleLinked(Job& s, const Flight& flight, const HttpResponse& response);
    void ReporterPage(Job& s, QByteArray bytes, const QString& url);
    void ContinueReporterPage(Job& s, bool usable);
    void ReporterResultPage(Job& s);
    void SubmitterAnswer(Job& s, const QByteArray& bytes, const QString& url);
    void FollowRedirect(Job& s, const HttpResponse& response, const QString& from);
    void NextLinked(Job& s);
    void AfterPage(Job& s, bool more);
    void Requeue(Job& s);
    void Complete(Job& s, const QString& status);
    void AttemptFailed(Job& s, const QString& description, bool final = false);
    bool FallBackToStoredPattern(Job& s, const QString& description);
    void SkipEngine(const QString& engine, const QString& text);
    void OpenStep(Job& s);
    void EndStep(Job& s, bool drawWait);
    void EndRunNow(bool success);
    void Abort(qint64 id);
    void CountPage(Job& s, const QString& url, bool redirect);
    QByteArray ApplyStrips(const EngineClass& job, const QByteArray& bytes);
    QList<std::pair<QString, QString>> HeadersFor(Job& s, const QString& referer);
    QString ListLine(const std::shared_ptr<EngineClass>& job, const QString& status, bool statusFirst);
    void RemoveFailureLine(const EngineClass& job);
    QString DomainForPaging() const;

    Download& q;
    HttpClient http;
    QTimer poll;
    QTimer wake;
    QRandomGenerator rng;
    EnginePacer pacer;
    EnginePageCounts pageCounts;
    LinkedFileCache linkedCache;
    DownloadListModel progress;
    DownloadListModel failed;
    QPointer<QObject> viewObject;
    IDownloadView* view = nullptr;
    QPointer<QObject> pane;

    qint16 state = 0;
    quint64 runSerial = 0;
    bool ending = false;
    bool cancelled = false;
    bool lostConnection = false;
    bool insertBaseHref = false;
    bool scheduling = false;
    bool scheduleAgain = false;
    qint64 lastActivityMs = 0;
    HttpRequest::Proxy proxy;

    QHash<QString, Job> jobs;
    QList<QString> queue;
    QList<QString> failedIds;
    QHash<qint64, Flight> flights;
    QHash<QString, qint32> groupsInFlight;
    qint32 runningJobs = 0;
    QList<std::shared_ptr<EngineClass>> completed;
    QSet<QString> completedIds;
    qint32 abandoned = 0;
    QStringList sent;
};

QString Download::Private::DomainForPaging() const
{
    if (!q.DomainName.isEmpty())
        return q.DomainName;
    const qint32 index = q.m_MissionIndex;
    if (index >= 0 && index < GlobalModule::Missions().size())
        return GlobalModule::Missions().at(index).DomainName;
    return {};
}

QString Download::Private::ListLine(const std::shared_ptr<EngineClass>& job, const QString& status, bool statusFirst)
{
    QString description = job->Description();
    emit q.OverrideDescription(job, description);
    return statusFirst ? status + QStringLiteral(": ") + description : description + QStringLiteral(": ") + status;
}

void Download::Private::RemoveFailureLine(const EngineClass& job)
{
    for (qint32 at = failed.IndexOfItemData(job.ID()); at >= 0; at = failed.IndexOfItemData(job.ID()))
        failed.RemoveItem(at);
}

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
    // no page, so a run holds at most one page per request in flight.
    s.page.clear();
    if (!s.stepOpen)
        return;
    s.stepOpen = false;
    --runningJobs;
    pacer.RequestEnded(s.engine, NowMs(), drawWait);
    if (!s.group.isEmpty()) {
        auto found = groupsInFlight.find(s.group);
        if (found != groupsInFlight.end() && --found.value() <= 0)
            groupsInFlight.erase(found);
    }
}

void Download::Private::Abort(qint64 id)
{
    // Taken out first: the client reports the abort at once, and that report is not ours to handle.
    flights.remove(id);
    http.Abort(id);
}

bool Download::Private::IsReady(Job& s, qint64 nowMs)
{
    if (!pacer.IsReady(s.engine, nowMs))
        return false;
    if (!s.group.isEmpty() && groupsInFlight.value(s.group) > 0)
        return false;
    const EngineClass& job = *s.job;
    const qint32 maxPages = static_cast<qint32>(Compat::Val(job.MaxNumberOfPages()));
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
        if (!Alive(serial) || state != 1)
            break;
        const qint64 now = NowMs();
        // Failed jobs whose wait is over join the queue again.
        for (qsizetype i = 0; i < failedIds.size();) {
            Job& s = jobs[failedIds.at(i)];
            if (now - s.failedAtMs >= static_cast<qint64>(qMax(q.m_RetryWait, 0)) * 1000) {
                queue.append(failedIds.takeAt(i));
            } else {
                ++i;
            }
        }
        const qint32 limit = qMax(q.m_MaxSimulDownloads, 1);
        while (runningJobs < limit && state == 1 && Alive(serial)) {
            qsizetype pick = -1;
            for (qsizetype i = 0; i < queue.size(); ++i) {
                if (IsReady(jobs[queue.at(i)], now)) {
                    pick = i;
                    break;
                }
            }
            if (pick < 0)
                break;
            Job& s = jobs[queue.takeAt(pick)];
            StartPage(s);
        }
        if (!Alive(serial)) {
            scheduling = false;
            return;
        }
        if (state == 1 && queue.isEmpty() && failedIds.isEmpty() && flights.isEmpty() && runningJobs == 0) {
            scheduling = false;
            EndRunNow(true);
            return;
        }
        ArmWake();
    } while (scheduleAgain);
    scheduling = false;
}

void Download::Private::ArmWake()
{
    if (state != 1)
        return;
    const qint64 now = NowMs();
    qint64 due = -1;
    auto consider = [&](qint64 at) {
        if (at > now && (due < 0 || at < due))
            due = at;
    };
    if (runningJobs < qMax(q.m_MaxSimulDownloads, 1)) {
        for (const QString& id : std::as_const(queue))
            consider(pacer.ReadyAtMs(jobs[id].engine));
    }
    for (const QString& id : std::as_const(failedIds))
        consider(jobs[id].failedAtMs + static_cast<qint64>(qMax(q.m_RetryWait, 0)) * 1000);
    for (const Flight& flight : std::as_const(flights))
        consider(flight.startedMs + static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000 + 1);
    if (due < 0) {
        wake.stop();
        return;
    }
    wake.start(static_cast<int>(qBound<qint64>(qint64(0), due - now, qint64(PollIntervalMs))));
}

QList<std::pair<QString, QString>> Download::Private::HeadersFor(Job& s, const QString& referer)
{
    EngineClass& job = *s.job;
    if (s.headers.isEmpty()) {
        BrowserHeaders::Options options;
        options.engineName = job.EngineName();
        options.acceptLanguage = job.AcceptLanguage();
        if (job.UseSubmitterAgentText())
            options.configuredBlock = GlobalModule::SubmitterConfig()
                                          .Get(job.PackName() + QStringLiteral("SubmitUserAgentString1.5.9"), QString())
                                          .toString();
        const qsizetype known = BrowserHeaders::Identities().indexOf(job.sUserAgentID());
        options.identity = known >= 0 ? static_cast<int>(known) : -1;
        QString identity;
        const QString block = BrowserHeaders::BuildHeaderBlock(options, &identity);
        if (job.sUserAgentID().isEmpty())
            job.SetSUserAgentID(identity);
        for (const auto& header : BrowserHeaders::ParseHeaderBlock(block)) {
            if (header.first.compare(QLatin1String("Referer"), Qt::CaseInsensitive) != 0)
                s.headers.append(header);
        }
    }
    QList<std::pair<QString, QString>> headers = s.headers;
    if (!referer.isEmpty())
        headers.append({QStringLiteral("Referer"), referer});
    return headers;
}

void Download::Private::StartPage(Job& s)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    OpenStep(s);
    qint16 bNextPage = s.bNextPage;
    emit q.BeforeDownload(job, bNextPage);
    if (!Alive(serial))
        return;
    if (state != 1) {
        // Paused by the handler: the request waits for the resume.
        EndStep(s, false);
        queue.prepend(job->IDString());
        return;
    }
    s.bNextPage = bNextPage;

    const bool redirect = job->iURLRedirect() != 0;
    if (!redirect && bNextPage == 0 && s.freshAttempt) {
        // A new attempt starts from nothing: what an earlier one saved goes.
        // (The page counter is the query-URL builder's: it set it already.)
        s.freshAttempt = false;
        if (q.m_SearchType == 3 && !(job->PatternRunInProgress() && q.m_ParsingStage == 1))
            QFile::remove(job->LocalFileName());
    }

    const QString request = job->SearchURL();
    if (request.trimmed().isEmpty()) {
        AttemptFailed(s, QStringLiteral("No request address"));
        return;
    }
    const bool parsing = job->ParsePattern() || (q.m_SearchType == 2 && job->ParseForCookie());
    const bool soap = !job->SoapRequestEnvelope().isEmpty() && !parsing && !redirect;
    const auto& loginCfg = job->SubmitterLoginCfg();
    const bool login = q.m_SearchType == 1 && loginCfg && loginCfg->Phase() == 1 && !redirect;
    bool post = !parsing && job->RequestMethod() && (!redirect || s.redirectKeepsMethod);
    if (login && !post) {
        // A log-in request carries the account: never in an address, so never by GET.
        TraceLog::Instance().Note(QStringLiteral("Download: the log-in request of %1 is sent by POST, not GET")
                                      .arg(job->EngineName()));
        post = true;
        job->SetRequestMethod(true);
    }

    if (!redirect)
        s.accountSent = login && post;
    else if (!post)
        s.accountSent = false;

    HttpRequest http_request;
    QString target = request.trimmed();
    if (soap) {
        http_request.method = "POST";
        QString envelope = job->SoapRequestEnvelope();
        envelope.replace(QStringLiteral("^SearchTerm^"), XmlEscaped(job->Keyword().isEmpty() ? job->Url() : job->Keyword()),
                         Qt::CaseInsensitive);
        envelope.replace(QStringLiteral("^StartAt^"),
                         QString::number(job->RecordsReturnedSoFar() + job->StartAtAdjust()), Qt::CaseInsensitive);
        envelope.replace(QStringLiteral("^NumMatches^"), QString::number(job->NumMatches()), Qt::CaseInsensitive);
        if (envelope.contains(QLatin1String("^LicenseKey^"), Qt::CaseInsensitive))
            envelope.replace(QStringLiteral("^LicenseKey^"), XmlEscaped(SettingsFile::Google::LICENSEKEY.Text()),
                             Qt::CaseInsensitive);
        http_request.body = envelope.toUtf8();
        http_request.headers = HeadersFor(s, job->LastURLUsed());
        http_request.headers.append({QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")});
        http_request.headers.append({QStringLiteral("SOAPAction"), QStringLiteral("\"\"")});
    } else if (post) {
        http_request.method = "POST";
        const QString body = MissionModule::DecodeQueryEscapes(target);
        target = MissionModule::UrlBeforeQuery(target);
        http_request.body = body.toUtf8();
        http_request.headers = HeadersFor(s, job->LastURLUsed());
        http_request.headers.append(
            {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")});
    } else {
        http_request.method = "GET";
        http_request.headers = HeadersFor(s, job->LastURLUsed());
    }
    if (!target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        AttemptFailed(s, QStringLiteral("Not an http or https address: ") + CHttpClient::UrlForLog(target));
        return;
    }
    http_request.url = target;
    if (job->HonorCookie())
        http_request.cookies = job->Cookies()->CookiesFor(target);
    http_request.proxy = proxy;
    http_request.followRedirects = false;
    const qint64 timeoutMs = static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000;
    // The control decides time-outs by the program's clock; this only ends a
    // transfer that nobody would ever end.
    http_request.timeoutMs = 2 * timeoutMs + 10000;
    http_request.connectTimeoutMs = http_request.timeoutMs;
    http_request.sizeLimit = TransferLimits::SizeLimit();

    if (q.m_SearchType == 3)
        CountPage(s, target, redirect);
    job->SetSearchTimeout(OleDate::FromDateTime(Clock::Instance().Now()));
    job->SetBytesReceived(0);
    const qint64 id = http.Start(http_request);
    Flight flight;
    flight.id = job->IDString();
    flight.kind = Kind::Page;
    flight.startedMs = NowMs();
    flight.url = target;
    flights.insert(id, flight);
    sent.append(QString::fromLatin1(http_request.method) + QLatin1Char(' ') + target);
    emit q.StatusChanged();
}

void Download::Private::StartSubRequest(Job& s, Kind kind, const QString& url, bool scanLinks)
{
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.headers = HeadersFor(s, s.pageUrl);
    if (s.job->HonorCookie())
        request.cookies = s.job->Cookies()->CookiesFor(url);
    request.proxy = proxy;
    const qint64 timeoutMs = static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000;
    request.timeoutMs = 2 * timeoutMs + 10000;
    request.connectTimeoutMs = request.timeoutMs;
    request.sizeLimit = kind == Kind::Linked ? std::min(LinkedFileSizeLimit, TransferLimits::SizeLimit())
                                           : TransferLimits::SizeLimit();
    if (kind == Kind::Linked) {
        const LinkedFileCache::Entry entry = linkedCache.Find(url);
        if (!entry.eTag.isEmpty())
            request.headers.append({QStringLiteral("If-None-Match"), entry.eTag});
        if (!entry.lastModified.isEmpty())
            request.headers.append({QStringLiteral("If-Modified-Since"), entry.lastModified});
    }
    const qint64 id = http.Start(request);
    Flight flight;
    flight.id = s.job->IDString();
    flight.kind = kind;
    flight.startedMs = NowMs();
    flight.url = url;
    flight.scanLinks = scanLinks;
    flights.insert(id, flight);
    sent.append(QStringLiteral("GET ") + url);
}

void Download::Private::OnFinished(qint64 id, const HttpResponse& response)
{
    const auto found = flights.constFind(id);
    if (found == flights.constEnd())
        return;
    const Flight flight = found.value();
    flights.erase(found);
    const quint64 serial = runSerial;
    if (!jobs.contains(flight.id) || state == 0)
        return;
    lastActivityMs = NowMs();
    Job& s = jobs[flight.id];
    switch (flight.kind) {
    case Kind::Page:
        HandlePage(s, flight, response);
        break;
    case Kind::Include:
        HandleInclude(s, response);
        break;
    case Kind::Linked:
        HandleLinked(s, flight, response);
        break;
    }
    if (Alive(serial))
        Schedule();
}

QByteArray Download::Private::ApplyStrips(const EngineClass& job, const QByteArray& bytes)
{
    const QString strip = job.StripString();
    const QString block = job.StripBlock();
    if (strip.isEmpty() && block.isEmpty())
        return bytes;
    const qint32 codePage = job.CodePage();
    QString text = TextCodec::Decode(bytes, codePage);
    if (!strip.isEmpty())
        text = MissionModule::ApplyReplaceList(strip, text);
    if (!block.isEmpty()) {
        const QString rules = GlobalModule::ExpandMacros(block, text, job.PackName(), q.m_SearchType);
        text = MissionModule::ApplyReplaceMacros(rules, text);
    }
    return TextCodec::Encode(text, codePage);
}

// Every request to the engine counts toward its page limit, each hop of a
// redirect included, except what the engine's exclusion lines name: request
// addresses holding a line's text, "{DontCountRedirections}" (the hops of a
// redirect) and "{DontCountHomePage}" (the requests that read a search form,
// and the main page).
void Download::Private::CountPage(Job& s, const QString& url, bool redirect)
{
    const EngineClass& job = *s.job;
    if (Compat::Val(job.MaxNumberOfPages()) <= 0)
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

void Download::Private::HandlePage(Job& s, const Flight& flight, const HttpResponse& response)
{
    const quint64 serial = runSerial;
    EngineClass& job = *s.job;
    job.SetResponseCode(response.statusCode > 0 ? QString::number(response.statusCode) : QString());
    job.SetBytesReceived(static_cast<qint32>(qMin<qint64>(response.bytesReceived, 0x7fffffff)));
    job.SetTotalBytes(static_cast<qint32>(qMin<qint64>(job.TotalBytes() + response.bytesReceived, 0x7fffffff)));
    job.SetLastURLUsed(flight.url);

    if (IsRefusal(response)) {
        const EnginePacer::Block block =
            pacer.ConnectionClosed(s.engine, NowMs(), job.MaxConnectionClosedErrors(),
                                   job.DelayAfterConnectionClosedErrors(), job.CancelAfterConnectionClosedErrors());
        if (block == EnginePacer::Block::Cancel) {
            AttemptFailed(s, FailureText(response) + QStringLiteral(" (the engine refuses this computer)"), true);
            if (Alive(serial))
                SkipEngine(s.engine, QStringLiteral("Search has been skipped: %1 refuses this computer.")
                                         .arg(job.EngineName()));
            return;
        }
        if (block == EnginePacer::Block::Wait) {
            AttemptFailed(s, FailureText(response)
                                 + QStringLiteral(" (the engine refuses this computer; it is left alone for %1 seconds)")
                                       .arg(job.DelayAfterConnectionClosedErrors()));
            return;
        }
    } else if (response.HasResponse()) {
        pacer.Answered(s.engine);
    }

    if (response.HasResponse() && job.HonorCookie()) {
        for (const QString& setCookie : response.setCookies)
            job.Cookies()->TakeSetCookie(setCookie, flight.url);
    }

    if (!response.HasResponse()) {
        AttemptFailed(s, FailureText(response));
        return;
    }
    const int status = response.statusCode;
    if (status >= 300 && status < 400 && !response.redirectUrl.isEmpty()) {
        if (q.m_SearchType == 0) {
            // The page check takes a redirect as the answer: the page is not there as asked.
            job.SetIURLRedirect(1);
            job.SetRedirectionURL(response.redirectUrl);
            Complete(s, QStringLiteral("Redirected"));
            return;
        }
        FollowRedirect(s, response, flight.url);
        return;
    }
    if (q.m_SearchType != 0) {
        job.SetIURLRedirect(0);
        job.SetRedirectionURL(QString());
    }
    s.redirects = 0;
    s.redirectKeepsMethod = false;
    job.RedirectedUrlHistory().RemoveAll();

    if (response.failure == HttpResponse::Failure::HttpStatus) {
        if (q.m_SearchType == 0 && !IsRetriableStatus(status)) {
            // The page check judges the answer itself (a 404 says the page is missing).
            SubmitterAnswer(s, response.body, flight.url);
            return;
        }
        AttemptFailed(s, FailureText(response), status == 404 || status == 410);
        return;
    }

    QByteArray bytes = response.body;
    if (!q.m_TrimAfterHTML.isEmpty() && q.m_TrimAfterHTML != QLatin1String("0")) {
        const qsizetype end = bytes.toUpper().lastIndexOf("</HTML>");
        if (end >= 0)
            bytes.truncate(end + 7);
    }
    if (insertBaseHref) {
        const QByteArray base = "<BASE HREF=\"" + flight.url.toUtf8() + "\">";
        const QByteArray upper = bytes.left(4096).toUpper();
        const qsizetype head = upper.indexOf("<HEAD");
        const qsizetype close = head < 0 ? -1 : upper.indexOf('>', head);
        if (close >= 0)
            bytes.insert(close + 1, base);
        else
            bytes.prepend(base);
    }
    // Where the engine's definition names no code page, the Content-Type header's charset
    // is the page's declaration, ahead of its META (as a browser reads it): the job takes
    // its code page and the saved page carries it as its first META.
    if (Compat::Val(EngineText(job.PackName(), "CodePage")) <= 0) {
        const QString charset = PageCharset::OfHeader(response);
        if (!charset.isEmpty()) {
            job.SetCodePage(TextCodec::CodePageOfCharset(charset));
            bytes = PageCharset::MarkDeclared(bytes, charset);
        }
    }
    bytes = ApplyStrips(job, bytes);
    if (q.m_SearchType == 3) {
        ReporterPage(s, bytes, flight.url);
    } else {
        SubmitterAnswer(s, bytes, flight.url);
    }
}

void Download::Private::FollowRedirect(Job& s, const HttpResponse& response, const QString& from)
{
    EngineClass& job = *s.job;
    const QString target = response.redirectUrl;
    if (!MissionModule::IsFollowableURL(target)) {
        AttemptFailed(s, QStringLiteral("Redirect refused: ") + CHttpClient::UrlForLog(target));
        return;
    }
    CCollectionEx& history = job.RedirectedUrlHistory();
    if (++s.redirects > MaxRedirectHops || history.Exists(target)) {
        AttemptFailed(s, QStringLiteral("Too many redirects"));
        return;
    }
    const bool keepsMethod = response.statusCode == 307 || response.statusCode == 308;
    if (keepsMethod && s.accountSent && !AccountMayFollow(from, target)) {
        // A 307 or 308 would post the account to whoever the server names:
        // the log-in fails instead.
        AttemptFailed(s,
                      QStringLiteral("Log-in refused: the server sent it on to another site (")
                          + CHttpClient::UrlForLog(target) + QLatin1Char(')'),
                      true);
        return;
    }
    history.Add(true, target);
    s.redirectKeepsMethod = keepsMethod;
    job.SetIURLRedirect(1);
    job.SetRedirectionURL(target);
    job.SetSearchURL(s.redirectKeepsMethod && job.RequestMethod()
                         ? target + QLatin1Char('?') + MissionModule::DecodeQueryEscapes(job.SearchURL())
                         : target);
    job.SetLastURLUsed(from);
    // The hop belongs to the request under way: it goes at once, without a wait.
    const quint64 serial = runSerial;
    EndStep(s, false);
    if (!Alive(serial))
        return;
    StartPage(s);
}

void Download::Private::ReporterPage(Job& s, QByteArray bytes, const QString& url)
{
    EngineClass& job = *s.job;
    const QString pack = job.PackName();
    s.patternJob = job.PatternRunInProgress() && q.m_ParsingStage == 1;
    s.parsing = job.ParsePattern();
    if (s.parsing) {
        // The form readers take the page from its file beside the results file.
        const QString pagePath = modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));
        if (!SaveWhole(pagePath, bytes)) {
            AttemptFailed(s, QStringLiteral("Cannot write ") + pagePath, true);
            return;
        }
    }
    qint32 codePage = job.CodePage();
    const QString text = DecodePage(bytes, codePage);
    if (codePage != job.CodePage()) {
        job.SetCodePage(codePage);
        GlobalModule::StoreDetectedCodePage(job.EngineName(), job.SubmitURL(), codePage);
    }
    if (s.patternJob)
        GlobalModule::StoreEnginePatternCodePage(job.MainPage(), job.CodePage());

    QString parsePattern = EngineText(pack, "ParsePatternOnce");
    if (parsePattern.isEmpty() || parsePattern == QLatin1String("0"))
        parsePattern = EngineText(pack, "ParsePattern");
    if (parsePattern == QLatin1String("1") || parsePattern == QLatin1String("-1") || parsePattern == QLatin1String("0"))
        parsePattern.clear();

    s.page = bytes;
    s.pageUrl = url;
    s.parsePattern = parsePattern;
    MissionModule2::NextPageArgs args;
    args.domainName = DomainForPaging();
    args.stopAfterFirst = q.StopAfterFirst;
    args.baseAddress = s.parsing ? FormBase(job, url) : url;
    args.firstMatchWins = Compat::Val(EngineText(pack, "ReturnFirstMatchInSequence")) != 0;
    args.parsePattern = parsePattern;
    args.cookiePage = job.ParseForCookie() && s.parsing;
    args.retryList = CommonModule::ToUpperCase(EngineText(pack, "RetryOnString"));
    args.searchType = q.m_SearchType;
    args.includeRecords = job.CriticIncludeRecords();
    args.resetList = EngineText(pack, "ResetRecordCountIfFound");
    args.parsePatternFlag = s.parsing;
    args.includeFileIndex = job.IncludeFileIndex();
    args.downloadingIncludeFiles = job.DownloadingIncludeFiles();
    s.args = args;
    const bool usable = MissionModule2::CompleteFile_NextPageText(job, text, s.args);
    ContinueReporterPage(s, usable);
}

void Download::Private::ContinueReporterPage(Job& s, bool usable)
{
    EngineClass& job = *s.job;
    MissionModule2::NextPageArgs& args = s.args;
    if (usable && args.downloadingIncludeFiles) {
        job.SetDownloadingIncludeFiles(true);
        job.SetIncludeFileIndex(args.includeFileIndex);
        job.SetReturnedExtractCode(args.nextRequest);
        if (!MissionModule::IsFollowableURL(args.nextRequest)) {
            AttemptFailed(s, QStringLiteral("Included file not reachable: ")
                                 + CHttpClient::UrlForLog(args.nextRequest));
            return;
        }
        StartSubRequest(s, Kind::Include, args.nextRequest);
        return;
    }
    job.SetIncludeFileIndex(0);
    job.SetDownloadingIncludeFiles(false);

    if (!usable) {
        if (args.retry) {
            AttemptFailed(s, QStringLiteral("The engine asked to be asked again later"));
        } else if (!args.failureMessage.isEmpty()) {
            AttemptFailed(s, args.failureMessage);
        } else if (s.parsing && args.parsePatternFlag) {
            AttemptFailed(s, QStringLiteral("The search form was not found"));
        } else {
            AttemptFailed(s, QStringLiteral("The page is incomplete"));
        }
        return;
    }

    job.SetReturnedExtractCode(args.nextRequest);
    job.SetCriticIncludeRecords(args.includeRecords);
    job.SetCriticExcludePageRecord(args.pageExcluded);
    job.SetIncludeReferrerOnParsePattern(args.referrerOnParse);
    const QString pagePath = modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));

    if (s.parsing && !args.parsePatternFlag && args.resetList == QLatin1String("yes")) {
        // The search form became the query pattern (or the cookies are in).
        QString action;
        const bool post = MissionModule::ParseRequestMethod(pagePath, job, s.parsePattern, action, q.m_SearchType);
        job.SetParsePattern(false);
        job.SetPatternRunInProgress(false);
        job.SetParseForCookie(false);
        if (!job.DisablePostMethod()) {
            job.SetRequestMethod(post);
            job.SetPatternRequestMethod(post);
        }
        LogPattern(job, args.nextRequest);
        if (s.patternJob) {
            GlobalModule::StoreParsedEnginePattern(job.MainPage(), args.nextRequest);
            QFile::remove(pagePath);
            Complete(s, QStringLiteral("Pattern read"));
            return;
        }
        job.SetBackupReferrer(s.pageUrl);
        job.Cookies()->SaveBackup();
        s.bNextPage = -1;
        QFile::remove(pagePath);
        Requeue(s);
        return;
    }
    if (args.resetList == QLatin1String("please do") || (s.parsing && args.parsePatternFlag)) {
        // The form lives on another page: that one is read next.
        if (MissionModule::IsFollowableURL(args.nextRequest)) {
            job.SetIURLRedirect(1);
            job.SetRedirectionURL(args.nextRequest);
            job.SetSearchURL(args.nextRequest);
        }
        s.bNextPage = -1;
        QFile::remove(pagePath);
        Requeue(s);
        return;
    }
    if (s.patternJob) {
        QFile::remove(pagePath);
        Complete(s, QStringLiteral("Pattern read"));
        return;
    }
    ReporterResultPage(s);
}

void Download::Private::ReporterResultPage(Job& s)
{
    EngineClass& job = *s.job;
    MissionModule2::NextPageArgs& args = s.args;
    if (!AppendTo(job.LocalFileName(), UnparsedPageMarker + s.page)) {
        AttemptFailed(s, QStringLiteral("Cannot write ") + job.LocalFileName(), true);
        return;
    }
    job.SetAllRecordsDownloaded(true);
    if (!args.resetList.isEmpty() && args.resetList != QLatin1String("yes"))
        job.SetRecordsReturnedSoFar(0);
    else
        job.SetRecordsReturnedSoFar(static_cast<qint16>(job.RecordsReturnedSoFar() + job.RecordsReturnedAtATime()));
    const bool more =
        args.nextPage && job.RecordsReturnedSoFar() < job.NumMatches() && job.RecordsReturnedAtATime() > 0;

    if (job.DownloadLinkedFiles() && !job.LinkedFileTags().isEmpty()) {
        CFileLinks links = LinkedFiles::ParseTags(job.LinkedFileTags());
        const QString text = TextCodec::Decode(s.page, job.CodePage());
        QStringList found;
        for (const QString& url : LinkedFiles::FindLinks(text, s.pageUrl, links)) {
            if (!LinkedFiles::IsFiltered(url, job.LinkedFileFilters()))
                found.append(url);
        }
        s.linked = LinkedFiles::Choose(found, job.LinkedFilesDownloadPercent(), [this](quint32 bound) {
            return Random(bound);
        });
        s.linkedSeen = QSet<QString>(s.linked.begin(), s.linked.end());
        // The page is saved and its links are taken: it is not needed any more.
        s.page.clear();
        job.LinkedFileList().RemoveAll();
        for (const QString& url : std::as_const(s.linked))
            job.LinkedFileList().AddIfMissing(url, url);
        if (!s.linked.isEmpty()) {
            s.moreAfterLinked = more;
            job.SetDownloadingLinkedFiles(true);
            NextLinked(s);
            return;
        }
    }
    AfterPage(s, more);
}

void Download::Private::NextLinked(Job& s)
{
    EngineClass& job = *s.job;
    const QDateTime now = Clock::Instance().Now();
    while (!s.linked.isEmpty()) {
        const QString url = s.linked.takeFirst();
        if (job.LinkedFileList().Exists(url))
            job.LinkedFileList().Remove(url);
        if (linkedCache.IsFresh(url, now))
            continue; // the browser would take it from its cache
        const bool scan = !job.LinkedFileTypesToScan().isEmpty();
        StartSubRequest(s, Kind::Linked, url, scan);
        return;
    }
    job.SetDownloadingLinkedFiles(false);
    AfterPage(s, s.moreAfterLinked);
}

void Download::Private::HandleLinked(Job& s, const Flight& flight, const HttpResponse& response)
{
    EngineClass& job = *s.job;
    if (response.HasResponse() && (response.statusCode == 200 || response.statusCode == 304)) {
        const QDateTime now = Clock::Instance().Now();
        LinkedFileCache::Entry entry = linkedCache.Find(flight.url);
        if (response.statusCode == 200) {
            entry.eTag = response.Header(QStringLiteral("ETag"));
            entry.lastModified = response.Header(QStringLiteral("Last-Modified"));
            entry.size = response.bytesReceived;
        }
        entry.expires = ExpiryOf(response, now, job.LinkedFileDefaultExpiration());
        linkedCache.Store(flight.url, entry);
        if (!entry.lastModified.isEmpty())
            job.LinkedFileLastModifiedDates().SetItem(flight.url, entry.lastModified);
        if (!entry.eTag.isEmpty())
            job.LinkedFileETags().SetItem(flight.url, entry.eTag);
        job.LinkedFileSizes().SetItem(flight.url, entry.size);
        if (flight.scanLinks && response.statusCode == 200
            && LinkedFiles::ShouldScan(response.Header(QStringLiteral("Content-Type")), job.LinkedFileTypesToScan())) {
            const QString text = TextCodec::Decode(response.body, TextCodec::Utf8);
            for (const QString& url : LinkedFiles::FindStyleSheetLinks(text, flight.url)) {
                if (s.linkedSeen.contains(url) || LinkedFiles::IsFiltered(url, job.LinkedFileFilters()))
                    continue;
                s.linkedSeen.insert(url);
                s.linked.append(url);
            }
        }
    }
    // A linked file that fails costs nothing but itself.
    NextLinked(s);
}

void Download::Private::HandleInclude(Job& s, const HttpResponse& response)
{
    EngineClass& job = *s.job;
    if (!response.Succeeded()) {
        job.SetDownloadingIncludeFiles(false);
        job.SetIncludeFileIndex(0);
        AttemptFailed(s, QStringLiteral("Included file: ") + FailureText(response));
        return;
    }
    s.page = InsertInclude(s.page, job.IncludeFilePrefix().toUtf8() + response.body + job.IncludeFileSuffix().toUtf8());
    if (s.parsing) {
        const QString pagePath = modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));
        if (!SaveWhole(pagePath, s.page)) {
            AttemptFailed(s, QStringLiteral("Cannot write ") + pagePath, true);
            return;
        }
    }
    s.args.nextPage = false;
    s.args.nextRequest.clear();
    s.args.resetList = EngineText(job.PackName(), "ResetRecordCountIfFound");
    qint32 codePage = job.CodePage();
    const QString text = DecodePage(s.page, codePage);
    const bool usable = MissionModule2::CompleteFile_NextPageText(job, text, s.args);
    ContinueReporterPage(s, usable);
}

void Download::Private::SubmitterAnswer(Job& s, const QByteArray& bytes, const QString& url)
{
    EngineClass& job = *s.job;
    const QString file = job.LocalFileName();
    if (!SaveWhole(file, bytes)) {
        AttemptFailed(s, QStringLiteral("Cannot write ") + file, true);
        return;
    }
    qint32 codePage = job.CodePage();
    MissionModule::ReadWholeFile(file, codePage);

    if (q.m_SearchType == 2 && (job.ParsePattern() || job.ParseForCookie())) {
        // The engine's form page: its form becomes the submission request.
        if (job.ParsePattern()) {
            QString pageFile = file;
            QString parseSetting =
                GlobalModule::SubmitterConfig().Get(job.PackName() + QStringLiteral("ParsePattern"), QString()).toString();
            const QString pattern = MissionModule::ParseSubmitterPattern(pageFile, job, parseSetting);
            if (job.DownloadingIncludeFiles()) {
                // A page of the form comes first: its address is the next request.
                job.SetReturnedExtractCode(pattern);
                QFile::remove(file);
                Requeue(s);
                return;
            }
            if (!pattern.isEmpty()) {
                LogPattern(job, pattern);
                GlobalModule::StoreFormPattern(job.SubmitURL(), pattern, codePage);
                QString action;
                const bool post = MissionModule::ParseRequestMethod(file, job, QString(), action, 2);
                if (!job.DisablePostMethod()) {
                    job.SetRequestMethod(post);
                    job.SetPatternRequestMethod(post);
                }
            }
        }
        job.SetParsePattern(false);
        job.SetParseForCookie(false);
        job.Cookies()->SaveBackup();
        job.SetBackupReferrer(url);
        QFile::remove(file);
        Requeue(s);
        return;
    }

    const auto& cfg = job.SubmitterLoginCfg();
    if (q.m_SearchType == 1 && cfg && cfg->Phase() == 0) {
        // The log-in page: its form (or the recipe's request) is the log-in request.
        QString method;
        QString pattern;
        QString parse = cfg->ParsePattern();
        if (!parse.isEmpty())
            pattern = MissionModule::ParseSubmitterLoginPattern(file, job, parse, method);
        if (pattern.isEmpty())
            pattern = cfg->Pattern();
        if (!cfg->RequestMethod().isEmpty())
            method = cfg->RequestMethod();
        QFile::remove(file);
        if (pattern.trimmed().isEmpty()) {
            AttemptFailed(s, QStringLiteral("The log-in form was not found"), true);
            return;
        }
        job.SetRequestMethod(method.contains(QLatin1String("POST"), Qt::CaseInsensitive));
        LogPattern(job, pattern);
        job.SetSearchURL(pattern);
        cfg->SetPhase(1);
        job.SetBackupReferrer(url);
        Requeue(s);
        return;
    }
    Complete(s, QStringLiteral("Completed"));
}

void Download::Private::AfterPage(Job& s, bool more)
{
    if (more) {
        s.bNextPage = -1;
        Requeue(s);
        return;
    }
    Complete(s, QStringLiteral("Completed"));
}

void Download::Private::Requeue(Job& s)
{
    EndStep(s, true);
    queue.prepend(s.job->IDString());
    emit q.StatusChanged();
}

void Download::Private::Complete(Job& s, const QString& status)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    EndStep(s, true);
    s.ended = true;
    job->SetStatus(0);
    completed.append(job);
    completedIds.insert(job->IDString());
    RemoveFailureLine(*job);
    const QString line = ListLine(job, status, true);
    if (!Alive(serial))
        return;
    progress.AddItem(line, job->ID());
    emit q.DownloadComplete(job, true);
    if (!Alive(serial))
        return;
    emit q.StatusChanged();
}

void Download::Private::AttemptFailed(Job& s, const QString& description, bool final)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    EndStep(s, true);
    job->SetTimesTriedToRun(static_cast<qint16>(qMin(job->TimesTriedToRun() + 1, 32767)));
    job->SetStatus(-9);
    job->SetLastFailedRunAt(OleDate::FromDateTime(Clock::Instance().Now()));
    if (q.m_SearchType == 3 && job->RecordsReturnedAtATime() > 0)
        job->SetRecordsReturnedSoFar(job->NumMatches());
    job->SetIURLRedirect(0);
    job->SetRedirectionURL(QString());
    job->SetDownloadingIncludeFiles(false);
    job->SetIncludeFileIndex(0);
    job->SetDownloadingLinkedFiles(false);
    job->LinkedFileList().RemoveAll();
    s.redirects = 0;
    s.redirectKeepsMethod = false;
    s.accountSent = false;
    job->RedirectedUrlHistory().RemoveAll();
    s.linked.clear();
    s.freshAttempt = true;
    s.bNextPage = 0;
    s.failedAtMs = NowMs();
    const qint32 allowed = job->PatternRunInProgress() ? qMax<qint32>(job->PatternRetries(), 0) : qMax(q.m_RetryCount, 0);
    const bool retry = !final && job->TimesTriedToRun() <= allowed;
    if (!retry && FallBackToStoredPattern(s, description))
        return;
    if (retry) {
        failedIds.append(job->IDString());
    } else {
        s.ended = true;
        ++abandoned;
    }
    TraceLog::Instance().Note(QStringLiteral("Download: %1 failed (%2): %3")
                                  .arg(job->EngineName(), CHttpClient::UrlForLog(job->SearchURL()), description));
    RemoveFailureLine(*job);
    const QString line = ListLine(job, description, true);
    if (!Alive(serial))
        return;
    failed.AddItem(line, job->ID());
    emit q.DownloadError(job, description);
    if (!Alive(serial))
        return;
    if (!retry) {
        emit q.DownloadComplete(job, false);
        if (!Alive(serial))
            return;
    }
    emit q.StatusChanged();
}

// A search whose engine's form could not be read, after all the tries it is
// allowed, searches with the stored query pattern instead, as it would with a
// pattern read from the form. Not for the pattern phase's own jobs (the stored
// pattern simply stays), nor for an engine that refuses this computer.
bool Download::Private::FallBackToStoredPattern(Job& s, const QString& description)
{
    EngineClass& job = *s.job;
    if (q.m_SearchType != 3 || !job.ParsePattern() || job.TimesTriedToRun() >= 100
        || (job.PatternRunInProgress() && q.m_ParsingStage == 1))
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
    queue.prepend(job.IDString());
    emit q.StatusChanged();
    return true;
}

void Download::Private::SkipEngine(const QString& engine, const QString& text)
{
    const quint64 serial = runSerial;
    QList<QString> skipped;
    for (qsizetype i = 0; i < queue.size();) {
        if (jobs[queue.at(i)].engine == engine)
            skipped.append(queue.takeAt(i));
        else
            ++i;
    }
    for (qsizetype i = 0; i < failedIds.size();) {
        if (jobs[failedIds.at(i)].engine == engine)
            skipped.append(failedIds.takeAt(i));
        else
            ++i;
    }
    for (const QString& id : std::as_const(skipped)) {
        Job& s = jobs[id];
        s.job->SetTimesTriedToRun(100);
        AttemptFailed(s, text, true);
        if (!Alive(serial))
            return;
    }
}

void Download::Private::EndRunNow(bool success)
{
    if (ending || state == 0)
        return;
    ending = true;
    poll.stop();
    wake.stop();
    QList<QString> dropped;
    const QList<qint64> ids = flights.keys();
    for (qint64 id : ids) {
        const QString jobId = flights.value(id).id;
        Abort(id);
        if (!dropped.contains(jobId))
            dropped.append(jobId);
    }
    for (auto it = jobs.begin(); it != jobs.end(); ++it)
        EndStep(it.value(), false);
    for (const QString& id : std::as_const(dropped)) {
        Job& s = jobs[id];
        if (!s.ended) {
            s.ended = true;
            emit q.DownloadComplete(s.job, false);
        }
    }
    pageCounts.Save();
    linkedCache.Save();
    state = 0;
    ending = false;
    CommonModule::GetScreen().SetMousePointer(0);
    GlobalModule::ClearStatus();
    emit q.EndRun(success && !cancelled);
}

// ============================================================================
// Download

Download::Download(QObject* parent) : QObject(parent), d(std::make_unique<Private>(*this)) {}

Download::~Download()
{
    d->poll.stop();
    d->wake.stop();
    d->flights.clear();
    d->http.AbortAll();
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

qint16 Download::CurrentState() const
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
    return static_cast<qint32>(d->failedIds.size());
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
    if (d->state != 0 || d->ending)
        return false;
    TraceScope trace(Module, QStringLiteral("Function Run"),
                     {{QStringLiteral("Count"), QString::number(DownloadList.Count())},
                      {QStringLiteral("bClearStatusList"), bClearStatusList ? QStringLiteral("True") : QStringLiteral("False")},
                      {QStringLiteral("bInsertBaseHref"), bInsertBaseHref ? QStringLiteral("True") : QStringLiteral("False")}});
    const quint64 serial = ++d->runSerial;
    d->cancelled = false;
    d->lostConnection = false;
    d->insertBaseHref = bInsertBaseHref;
    d->jobs.clear();
    d->queue.clear();
    d->failedIds.clear();
    d->flights.clear();
    d->groupsInFlight.clear();
    d->runningJobs = 0;
    d->completed.clear();
    d->completedIds.clear();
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
    if (!d->pageCounts.Load())
        trace.Error(AppError(AppError::FileError, QStringLiteral("Cannot read ") + EnginePageCounts::FileName(), Module));
    d->linkedCache.Load();

    // The jobs in random order.
    QList<std::shared_ptr<EngineClass>> items = DownloadList.Items();
    for (qsizetype i = items.size() - 1; i > 0; --i)
        items.swapItemsAt(i, static_cast<qsizetype>(d->Random(static_cast<quint32>(i + 1))));
    for (const std::shared_ptr<EngineClass>& job : std::as_const(items)) {
        if (!job || d->jobs.contains(job->IDString()))
            continue;
        job->SetRecordsReturnedSoFar(0);
        job->SetTotalBytes(0);
        Private::Job s;
        s.job = job;
        s.engine = EngineKeyOf(*job);
        s.group = job->NoSimulSearches().trimmed();
        d->jobs.insert(job->IDString(), s);
        d->queue.append(job->IDString());
    }
    d->state = 1;
    d->lastActivityMs = d->NowMs();
    d->poll.start();
    emit BeginRun();
    if (!d->Alive(serial))
        return true;
    emit StatusChanged();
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
    if (d->state == 0 || d->ending)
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
        if (d->state != 1)
            return;
        d->state = 2;
        // The requests in flight go back to the queue; they are asked again on resume.
        QList<QString> back;
        const QList<qint64> ids = d->flights.keys();
        for (qint64 id : ids) {
            const Private::Flight flight = d->flights.value(id);
            d->Abort(id);
            if (!back.contains(flight.id))
                back.append(flight.id);
        }
        for (const QString& id : std::as_const(back)) {
            Private::Job& s = d->jobs[id];
            d->EndStep(s, false);
            if (s.job->DownloadingLinkedFiles()) {
                // The page is saved: only its linked files are left out.
                s.linked.clear();
                s.job->SetDownloadingLinkedFiles(false);
                s.job->LinkedFileList().RemoveAll();
                if (!s.moreAfterLinked) {
                    d->Complete(s, QStringLiteral("Completed"));
                    continue;
                }
                s.bNextPage = -1;
            }
            s.job->SetDownloadingIncludeFiles(false);
            s.job->SetIncludeFileIndex(0);
            d->queue.prepend(id);
        }
        if (!bForcedPause) {
            d->queue.append(d->failedIds);
            d->failedIds.clear();
            GlobalModule::SetStatus(CommonModule::GetLocalizedString(
                3774, QStringLiteral("Paused... Click Pause again to resume...")));
            Prompt::Message(CommonModule::GetLocalizedString(
                                3777, QStringLiteral("This mission has been paused. Click Pause again to resume mission.")),
                            PromptButtons::Ok, PromptIcon::Information,
                            CommonModule::GetLocalizedString(3778, QStringLiteral("Paused Mission")));
        }
        emit StatusChanged();
        return;
    }
    if (d->state != 2)
        return;
    const quint64 serial = d->runSerial;
    if (!bForcedPause)
        GlobalModule::SetStatus(QString());
    d->state = 1;
    d->lastActivityMs = d->NowMs();
    emit StatusChanged();
    if (!d->Alive(serial) || d->state != 1)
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
        Private::Job& s = d->jobs[d->queue.at(i)];
        if (s.job->Description() != description)
            continue;
        d->queue.removeAt(i);
        s.ended = true;
        d->completed.append(s.job);
        d->completedIds.insert(s.job->IDString());
        d->progress.AddItem(description + QStringLiteral(": ") + UsingPreviousRunText(), s.job->ID());
        return;
    }
}

void Download::FakeSearchAsComplete(const std::shared_ptr<EngineClass>& search)
{
    if (!search || d->completedIds.contains(search->IDString()))
        return;
    d->completed.append(search);
    d->completedIds.insert(search->IDString());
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
    if (d->state != 1)
        return;
    // The engine the control waits for: that of the first queued search that may not go yet.
    const qint64 now = d->NowMs();
    for (const QString& id : std::as_const(d->queue)) {
        Private::Job& s = d->jobs[id];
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
    if (d->state != 1 || d->ending)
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
    const QList<qint64> ids = d->flights.keys();
    for (qint64 id : ids) {
        const auto found = d->flights.constFind(id);
        if (found == d->flights.constEnd() || now - found->startedMs <= timeoutMs)
            continue;
        const Private::Flight flight = found.value();
        d->Abort(id);
        if (!d->jobs.contains(flight.id))
            continue;
        Private::Job& s = d->jobs[flight.id];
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
    return d->sent;
}

qint64 Download::HeldPageBytes() const
{
    qint64 bytes = 0;
    for (const Private::Job& s : std::as_const(d->jobs))
        bytes += s.page.size();
    return bytes;
}
