// One request of the Download control, from its start to its answer: the
// request built from the job (GET, POST or a SOAP envelope), its headers and
// cookies, the answer's status, redirects, time limits, and the linked files
// fetched after a page.

#include "net/download/download_private.h"

#include "engines/query_url.h"
#include "core/common_module.h"
#include "engines/definition_messages.h"
#include "platform/common_procs.h"
#include "engines/cookies.h"
#include "engines/macro_language.h"
#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "net/connection/browser_headers.h"
#include "net/connection/http_page_client.h"
#include "net/connection/page_charset.h"
#include "net/download/linked_files.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/submitter_log_in_cfg.h"
#include "shell/settings_file.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include <algorithm>

using DownloadInternal::EngineText;
using DownloadInternal::FailureText;

namespace {

// The address a saved answer page resolves its links against: the request's
// address without what a reader never needs and a secret may travel in (the
// query, where an engine takes its account or key with each submission, the
// user name and password, the fragment), made safe for an attribute.
QByteArray BaseHrefOf(const QString& url)
{
    const QUrl address(url);
    const QString base = address.isValid()
                             ? address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                   .toString(QUrl::FullyEncoded)
                             : url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    return base.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")).toUtf8();
}

constexpr int MaxRedirectHops = 10;
// Larger answers are cut here: no result page comes near it.
constexpr qint64 LinkedFileSizeLimit = 4 * 1024 * 1024;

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

// Whether an address begins with "http://" or "https://" in ASCII letters of
// any case (the quick answer; Unicode's case folding may find more).
bool IsHttpAddress(QStringView url)
{
    const auto lower = [&url](qsizetype at) { return url.at(at).unicode() | 0x20; };
    if (url.size() < 7 || lower(0) != 'h' || lower(1) != 't' || lower(2) != 't' || lower(3) != 'p')
        return false;
    const qsizetype colon = lower(4) == 's' ? 5 : 4;
    return url.size() >= colon + 3 && url.at(colon) == u':' && url.at(colon + 1) == u'/' && url.at(colon + 2) == u'/';
}

// A request as it starts, made once: each request shares its method's text
// ("GET") instead of making its own.
const HttpRequest& BlankRequest()
{
    static const HttpRequest blank;
    return blank;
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

// Why an engine refused a request with its answer: the message of the
// engine's FailString line whose text the answer's page holds (the page an
// engine shows a computer it blocks), else the answer's status.
QString RefusalOf(const EngineClass& job, const HttpResponse& response, const QString& status)
{
    const QString lines = job.FailString();
    if (!lines.isEmpty() && !response.body.isEmpty()) {
        const QString page = CommonModule::ToUpperCase(TextCodec::Decode(response.body, job.CodePage()));
        for (const QString& line : lines.split(QStringLiteral("\r\n"))) {
            const qsizetype split = line.indexOf(QStringLiteral("{@}"));
            if (split <= 0)
                continue;
            const QString condition = CommonModule::ToUpperCase(MissionModule::ExpandCharCodes(line.left(split)));
            if (page.contains(condition))
                return line.mid(split + 3);
        }
    }
    return status;
}

// The longest wait a refusal's Retry-After header makes the engine wait: an
// engine that asks for hours does not hold a run (an unattended one above
// all) for as long; its searches are then refused again and tell so.
constexpr qint64 LongestRetryAfterSeconds = 600;

// The seconds a refusal's Retry-After header asks the client to wait: a
// number of seconds, or an HTTP date; 0 without a header that can be read.
qint64 RetryAfterSeconds(const HttpResponse& response, const QDateTime& now)
{
    const QString value = response.Header(QStringLiteral("Retry-After")).trimmed();
    if (value.isEmpty())
        return 0;
    bool number = false;
    qint64 seconds = value.toLongLong(&number);
    if (!number) {
        const QDateTime at = QDateTime::fromString(value, Qt::RFC2822Date);
        if (!at.isValid())
            return 0;
        seconds = now.secsTo(at);
    }
    return std::clamp<qint64>(seconds, 0, LongestRetryAfterSeconds);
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

QString DownloadInternal::FailureText(const HttpResponse& response)
{
    if (response.failure == HttpResponse::Failure::HttpStatus)
        return response.statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(response.statusCode)
                                             : response.statusLine.section(QLatin1Char(' '), 1);
    QString text = HttpResponse::FailureName(response.failure);
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

const QList<std::pair<QString, QString>>& Download::Private::ParsedHeaderBlock(const QString& block)
{
    // The blocks come from a few identities and languages, or are configured:
    // each is read once, and the searches of one engine mostly ask for the
    // block the search before had.
    if (block != lastHeaderBlock.first) {
        auto parsed = headerBlocks.constFind(block);
        if (parsed == headerBlocks.constEnd()) {
            if (headerBlocks.size() >= MostHeaderBlocks)
                headerBlocks.clear();
            QList<std::pair<QString, QString>> headers;
            for (const auto& header : BrowserHeaders::ParseHeaderBlock(block)) {
                if (header.first.compare(QLatin1String("Referer"), Qt::CaseInsensitive) != 0)
                    headers.append(header);
            }
            parsed = headerBlocks.insert(block, headers);
        }
        lastHeaderBlock = {block, parsed.value()};
    }
    return lastHeaderBlock.second;
}

const QList<std::pair<QString, QString>>& Download::Private::HeadersFor(Job& s, const QString& referer)
{
    EngineClass& job = *s.job;
    if (s.W().headers.isEmpty()) {
        BrowserHeaders::Options options;
        options.engineName = job.EngineName();
        options.acceptLanguage = job.AcceptLanguage();
        if (job.UseSubmitterAgentText())
            options.configuredBlock = GlobalModule::SubmitterConfig()
                                          .Get(job.PackName() + QStringLiteral("SubmitUserAgentString1.5.9"), QString())
                                          .toString();
        // The identities are the builder's fixed list.
        static const QStringList identities = BrowserHeaders::Identities();
        const qsizetype known = identities.indexOf(job.sUserAgentID());
        options.identity = known >= 0 ? static_cast<int>(known) : -1;
        if (options.configuredBlock.trimmed().isEmpty()) {
            // A built block is the same for the same identity and language:
            // the headers of each identity are kept with the language they
            // were made for, and made again only for another language.
            const BrowserHeaders::Choice choice = BrowserHeaders::Choose(options);
            if (job.sUserAgentID().isEmpty())
                job.SetSUserAgentID(identities.at(choice.identity));
            if (identityHeaders.size() < identities.size())
                identityHeaders.resize(identities.size());
            IdentityHeaders& kept = identityHeaders[choice.identity];
            if (kept.headers.isEmpty() || kept.language != choice.language) {
                kept.language = choice.language;
                kept.headers = ParsedHeaderBlock(BrowserHeaders::BlockOfChoice(choice));
                kept.withReferer.clear();
            }
            s.W().headers = kept.headers;
            s.headersIdentity = choice.identity;
        } else {
            QString identity;
            const QString block = BrowserHeaders::BuildHeaderBlock(options, &identity);
            if (job.sUserAgentID().isEmpty())
                job.SetSUserAgentID(identity);
            s.W().headers = ParsedHeaderBlock(block);
            s.headersIdentity = -1;
        }
        s.W().headersWithReferer.clear();
    }
    if (referer.isEmpty())
        return s.W().headers;
    // Headers that are still their identity's take one of its lists with a
    // Referer that no transfer holds (or a new one), its Referer set in place.
    if (s.headersIdentity >= 0 && s.headersIdentity < identityHeaders.size()
        && identityHeaders.at(s.headersIdentity).headers.constData() == s.W().headers.constData()) {
        auto& lists = identityHeaders[s.headersIdentity].withReferer;
        for (auto& list : lists) {
            if (list.isDetached()) {
                if (list.constLast().second != referer)
                    list.last().second = referer;
                return list;
            }
        }
        if (lists.size() < MostRefererLists) {
            QList<std::pair<QString, QString>> list;
            list.reserve(s.W().headers.size() + 1);
            list.append(s.W().headers);
            list.append({QStringLiteral("Referer"), referer});
            lists.append(std::move(list));
            return lists.constLast();
        }
    }
    // The headers with a Referer behind them are kept as well, and only the
    // Referer's value changes from one request to the next: the list the
    // request before shared went with its transfer, so it changes in place.
    if (s.W().headersWithReferer.isEmpty()) {
        s.W().headersWithReferer.reserve(s.W().headers.size() + 1);
        s.W().headersWithReferer.append(s.W().headers);
        s.W().headersWithReferer.append({QStringLiteral("Referer"), referer});
    } else if (s.W().headersWithReferer.constLast().second != referer) {
        s.W().headersWithReferer.last().second = referer;
    }
    return s.W().headersWithReferer;
}

void Download::Private::StartPage(Job& s)
{
    const quint64 serial = runSerial;
    const std::shared_ptr<EngineClass> job = s.job;
    OpenStep(s);
    qint16 bNextPage = s.bNextPage;
    if (beforeListened.load(std::memory_order_relaxed)) {
        emit q.BeforeDownload(job, bNextPage);
        if (!Alive(serial))
            return;
    }
    if (state != State::Running) {
        // Paused by the handler: the request waits for the resume.
        EndStep(s, false);
        queue.prepend(&s);
        return;
    }
    s.bNextPage = bNextPage;

    const bool redirect = job->iURLRedirect() != 0;
    if (!redirect && bNextPage == 0 && s.freshAttempt) {
        // A new attempt starts from nothing: what an earlier one saved goes.
        // (The page counter is the query-URL builder's: it set it already.)
        s.freshAttempt = false;
        CloseResults(s);
        if (q.m_SearchType == SearchKind::Reporter
            && !(job->PatternRunInProgress() && q.m_ParsingStage == Stage::Patterns)) {
            s.W().results = ResultsFile::Reuse(job->LocalFileName());
            // A search refused after its first page keeps what it read.
            if (s.W().results && s.savedInRun)
                s.W().results->KeepWhenNothingWritten();
        }
    }

    const QString request = job->SearchURL();
    QString target = request.trimmed();
    if (target.isEmpty()) {
        if (q.m_SearchType != SearchKind::Reporter) {
            // The Submitter's handler withdrew the request (it says why in its
            // own report): nothing is sent, and asking again sends nothing either.
            AttemptFailed(s, QStringLiteral("Not sent"), true);
            return;
        }
        // A definition without a query address is not mended by asking again.
        const QString fault = EngineDefinitions::MissingPatternFault(job->PackName());
        AttemptFailed(s, fault.isEmpty() ? QStringLiteral("No request address") : fault, !fault.isEmpty());
        return;
    }
    // No request leaves with a placeholder of the definition left in it.
    const QString placeholder = URLModule::UnfilledPlaceholder(request);
    if (!placeholder.isEmpty()) {
        AttemptFailed(s,
                      CommonProcs::FillPlaceholders(
                          CommonModule::GetLocalizedString(
                              12984, QStringLiteral("The request of %1 was not sent: its address leaves %2 unfilled "
                                                    "(keys %3Pattern, %3DomainSearchPrefix and %3URLPrefix in %4).")),
                          {QStringLiteral("%1"), job->EngineName(), QStringLiteral("%2"), placeholder,
                           QStringLiteral("%3"), job->PackName(), QStringLiteral("%4"),
                           EngineDefinitions::DefinitionsFile()}),
                      true);
        return;
    }
    const bool parsing = job->ParsePattern() || (q.m_SearchType == SearchKind::Submission && job->ParseForCookie());
    const bool soap = !job->SoapRequestEnvelope().isEmpty() && !parsing && !redirect;
    const auto& loginCfg = job->SubmitterLoginCfg();
    const bool login = q.m_SearchType == SearchKind::LogIn && loginCfg && loginCfg->Phase() == 1 && !redirect;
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

    HttpRequest http_request = BlankRequest();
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
        // A request is a GET unless told otherwise.
        http_request.headers = HeadersFor(s, job->LastURLUsed());
    }
    if (!IsHttpAddress(target) && !target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        AttemptFailed(s, QStringLiteral("Not an http or https address: ") + CHttpClient::UrlForLog(target));
        return;
    }
    http_request.url = target;
    if (job->HonorCookie())
        http_request.cookies = job->Cookies()->CookiesFor(target);
    // (A request starts with no proxy, and the client reads a proxy's
    // fields only when it is set; nor with a file of certificates.)
    if (proxy.IsSet())
        http_request.proxy = proxy;
    if (!q.m_CaFile.isEmpty())
        http_request.caFile = q.m_CaFile;
    http_request.followRedirects = false;
    const qint64 timeoutMs = static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000;
    // The control decides time-outs by the program's clock; this only ends a
    // transfer that nobody would ever end.
    http_request.timeoutMs = 2 * timeoutMs + 10000;
    http_request.connectTimeoutMs = http_request.timeoutMs;
    http_request.sizeLimit = sizeLimit;

    if (q.m_SearchType == SearchKind::Reporter)
        CountPage(s, target, redirect);
    // (The requests that start in one millisecond of one clock, those of a
    // turn mostly, share its local time: it is worked out once for them.)
    const Clock& clock = Clock::Instance();
    const qint64 startedMs = clock.MonotonicMs();
    if (sentAt.monotonicMs != startedMs || sentAt.clock != &clock)
        sentAt = {&clock, startedMs, clock.NowOleDate()};
    job->SetSearchTimeout(sentAt.oleDate);
    job->SetBytesReceived(0);
    const qint64 id = http.Start(http_request, this);
    Flight flight;
    flight.job = &s;
    flight.kind = Kind::Page;
    flight.startedMs = startedMs;
    flight.url = target;
    flights.Insert(id, flight);
    NoteFlight(id, flight.startedMs);
    sent.emplace_back(http_request.method, std::move(target));
    statusPending = true;
}

void Download::Private::StartSubRequest(Job& s, Kind kind, const QString& url, bool scanLinks)
{
    HttpRequest request = BlankRequest();
    request.url = url;
    request.headers = HeadersFor(s, s.W().pageUrl);
    if (s.job->HonorCookie())
        request.cookies = s.job->Cookies()->CookiesFor(url);
    request.proxy = proxy;
    request.caFile = q.m_CaFile;
    const qint64 timeoutMs = static_cast<qint64>(qMax(q.m_EngineTimeout, 1)) * 1000;
    request.timeoutMs = 2 * timeoutMs + 10000;
    request.connectTimeoutMs = request.timeoutMs;
    request.sizeLimit = kind == Kind::Linked ? std::min(LinkedFileSizeLimit, sizeLimit) : sizeLimit;
    if (kind == Kind::Linked) {
        const LinkedFileCache::Entry entry = linkedCache.Find(url);
        if (!entry.eTag.isEmpty())
            request.headers.append({QStringLiteral("If-None-Match"), entry.eTag});
        if (!entry.lastModified.isEmpty())
            request.headers.append({QStringLiteral("If-Modified-Since"), entry.lastModified});
    }
    const qint64 id = http.Start(request, this);
    Flight flight;
    flight.job = &s;
    flight.kind = kind;
    flight.startedMs = NowMs();
    flight.url = url;
    flight.scanLinks = scanLinks;
    flights.Insert(id, flight);
    NoteFlight(id, flight.startedMs);
    sent.emplace_back(request.method, url);
}

void Download::Private::OnFinished(qint64 id, const HttpResponse& response)
{
    Flight flight;
    const quint64 serial = runSerial;
    if (!flights.Take(id, &flight) || flight.job == nullptr || state == State::Idle) {
        // (An end told inside a handler, of a request it stopped, leaves the
        // searches to the handler's own end.)
        if (answering == 0 && !http.MoreEndingsWaiting())
            AfterAnswers(serial);
        return;
    }
    lastActivityMs = NowMs();
    // A run takes no job in after its start (a new run is another serial), so
    // the job stays where it is while this run is alive.
    Job& s = *flight.job;
    ++answering;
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
    --answering;
    if (!Alive(serial))
        return;
    // The answers that came in one turn are all handled before the searches
    // go on: the next requests are chosen once for all of them (they leave
    // together at the end of the turn, whatever the order they started in).
    if (!answered.contains(&s))
        answered.append(&s);
    if (!http.MoreEndingsWaiting())
        AfterAnswers(serial);
}

void Download::Private::AfterAnswers(quint64 serial)
{
    // (A new run empties the list: the searches in it are this run's.)
    if (answered.isEmpty() || !Alive(serial))
        return;
    Schedule();
    // Each search goes straight on with its next request, or waits without its
    // pages. (The list is taken first: a handler's own event loop inside
    // Schedule may have told further answers, and ended them here already.)
    if (!Alive(serial))
        return;
    const Answered handled = std::exchange(answered, {});
    for (Job* job : handled)
        WriteHeldPages(*job);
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
        const QString rules = GlobalModule::ExpandMacros(block, text, job.PackName(), q.SearchKindNumber());
        text = MissionModule::ApplyReplaceMacros(rules, text);
    }
    return TextCodec::Encode(text, codePage);
}

void Download::Private::HandlePage(Job& s, const Flight& flight, const HttpResponse& response)
{
    const quint64 serial = runSerial;
    EngineClass& job = *s.job;
    if (response.statusCode > 0) {
        // (The job mostly holds this very text already, from its page before.)
        const QString& code = StatusCodeText(response.statusCode);
        if (job.ResponseCode().constData() != code.constData() || job.ResponseCode().size() != code.size())
            job.SetResponseCode(code);
    } else {
        job.SetResponseCode(QString());
    }
    job.SetBytesReceived(static_cast<qint32>(qMin<qint64>(response.bytesReceived, 0x7fffffff)));
    job.SetTotalBytes(static_cast<qint32>(qMin<qint64>(job.TotalBytes() + response.bytesReceived, 0x7fffffff)));
    job.SetLastURLUsed(flight.url);

    // An engine that answers by its status means what it says with a 4xx:
    // it is the answer to the submission, not a refusal of this computer.
    const bool statusIsAnswer = q.m_SearchType == SearchKind::Submission && job.AnswersByStatus() &&
                                response.failure == HttpResponse::Failure::HttpStatus &&
                                response.statusCode >= 400 && response.statusCode < 500 &&
                                response.statusCode != 408;
    if (!statusIsAnswer && IsRefusal(response)) {
        if (response.failure == HttpResponse::Failure::HttpStatus) {
            job.SetRefusal(RefusalOf(job, response, FailureText(response)));
            // The engine says when it answers again: none of its requests
            // goes before then.
            if (const qint64 wait = RetryAfterSeconds(response, Clock::Instance().Now()); wait > 0)
                pacer.WaitUntil(s.engine, NowMs() + wait * 1000);
        }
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
        if (q.m_SearchType == SearchKind::PageCheck) {
            // The page check takes a redirect as the answer: the page is not there as asked.
            job.SetIURLRedirect(1);
            job.SetRedirectionURL(response.redirectUrl);
            Complete(s, QStringLiteral("Redirected"));
            return;
        }
        FollowRedirect(s, response, flight.url);
        return;
    }
    if (q.m_SearchType != SearchKind::PageCheck) {
        job.SetIURLRedirect(0);
        // (Mostly there was none.)
        if (!job.RedirectionURL().isNull())
            job.SetRedirectionURL(QString());
    }
    // (Only the hops of a redirect fill the history, each counted.)
    if (s.redirects > 0)
        job.RedirectedUrlHistory().RemoveAll();
    s.redirects = 0;
    s.redirectKeepsMethod = false;

    if (response.failure == HttpResponse::Failure::HttpStatus && !statusIsAnswer) {
        if (q.m_SearchType == SearchKind::PageCheck && !IsRetriableStatus(status)) {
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
    // An empty answer stays empty: an engine may answer an accepted submission
    // with an empty page, and the saved file must show that.
    if (insertBaseHref && !bytes.isEmpty()) {
        const QByteArray base = "<BASE HREF=\"" + BaseHrefOf(flight.url) + "\">";
        // The tag is found without regard to case in the bytes themselves, and
        // the page is copied once, with the base in its place.
        const QLatin1StringView start(bytes.constData(), std::min<qsizetype>(bytes.size(), 4096));
        const qsizetype head = start.indexOf(QLatin1StringView("<HEAD"), 0, Qt::CaseInsensitive);
        const qsizetype close = head < 0 ? -1 : start.indexOf(QLatin1Char('>'), head);
        const qsizetype at = close >= 0 ? close + 1 : 0;
        QByteArray based;
        based.reserve(bytes.size() + base.size());
        based.append(QByteArrayView(bytes).first(at)).append(base).append(QByteArrayView(bytes).sliced(at));
        bytes = std::move(based);
    }
    // Where the engine's definition names no code page, the Content-Type header's charset
    // is the page's declaration, ahead of its META (as a browser reads it): the job takes
    // its code page and the saved page carries it as its first META. Where the definition
    // names one, the page is read in that code page, and the saved page declares it, so
    // that a browser opening the saved page reads it alike.
    const int definedCodePage = DownloadInternal::EngineNumber(job.PackName(), "CodePage");
    if (definedCodePage <= 0) {
        const QString charset = PageCharset::OfHeader(response);
        if (!charset.isEmpty()) {
            job.SetCodePage(PageCharset::CodePageOf(charset));
            bytes = PageCharset::MarkDeclared(bytes, charset);
        }
    } else if (const QString charset = PageCharset::LabelOf(definedCodePage); !charset.isEmpty()) {
        bytes = PageCharset::MarkDeclared(bytes, charset);
    }
    bytes = ApplyStrips(job, bytes);
    if (q.m_SearchType == SearchKind::Reporter) {
        ReporterPage(s, std::move(bytes), flight.url);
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

void Download::Private::NextLinked(Job& s)
{
    EngineClass& job = *s.job;
    const QDateTime now = Clock::Instance().Now();
    while (!s.W().linked.isEmpty()) {
        const QString url = s.W().linked.takeFirst();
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
                if (s.W().linkedSeen.contains(url) || LinkedFiles::IsFiltered(url, job.LinkedFileFilters()))
                    continue;
                s.W().linkedSeen.insert(url);
                s.W().linked.append(url);
            }
        }
    }
    // A linked file that fails costs nothing but itself.
    NextLinked(s);
}
