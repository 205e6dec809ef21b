#include "platform/http_client_private.h"
#include "platform/nested_wait.h"

#include "platform/curl_global.h"
#include "platform/http_header_text.h"
#include "platform/transfer_limits.h"

#include <QEventLoop>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QVarLengthArray>

#include "platform/curl_library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <tuple>

#include <sys/socket.h>
#include <unistd.h>


namespace {

constexpr int MaxRedirectHops = 10;

bool IsTlsError(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// True when the transfer reached a server (or proxy): its address was usable.
bool Connected(CURL* easy)
{
    char* ip = nullptr;
    return curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr && ip[0] != '\0';
}

// The cookie-file line of a cookie handed in: sent to this host only, every path.
QByteArray CookieLine(const QString& host, const QString& name, const QString& value)
{
    return host.toUtf8() + "\tFALSE\t/\tFALSE\t0\t" + name.toUtf8() + '\t' + value.toUtf8();
}


} // namespace

qint64 HttpClient::Private::Start(const HttpRequest& request, IHttpXComNotify* notify)
{
    const int kind = PlainKind(request);
    const auto [transfer, prepared] = TakeTransfer(kind, request);
    transfer->id = nextId++;
    transfer->url = request.url;
    // Nothing from outside runs without bounds: a request that names no limit or time-out
    // gets the program's defaults.
    transfer->sizeLimit = TransferLimits::SizeLimitOr(request.sizeLimit);
    transfer->bodySink = request.bodySink;
    transfer->throughProxy = request.proxy.IsSet();
    transfer->followsRedirects = request.followRedirects;
    transfer->notify = notify;
    transfer->record = TakeEnding();
    // (The address as sent, response.effectiveUrl, is worked out only when an
    // answer is handed on and libcurl has none.)

    CURL* const easy = transfer->easy;
    transfer->kind = kind;
    // (libcurl copies the address.)
    curl_easy_setopt(easy, CURLOPT_URL, UrlBytes(transfer));
    if (!prepared)
        SetUpHandle(transfer, request);

    // Headers, as given; no "Expect: 100-continue" pause before a body. A
    // handle kept from a plain GET is told of this transfer's list or of none.
    SetHeaderList(transfer, request);
    if (transfer->headerList != nullptr || prepared)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    // A handle of an earlier transfer forgets that transfer's cookies (one
    // whose transfer neither handed in cookies nor met any holds none).
    if (transfer->cookiesHeld)
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    transfer->cookiesHeld = !request.cookies.isEmpty();
    if (!request.cookies.isEmpty())
        HandCookies(easy, request);

    // Time-outs. The client keeps them itself (DeadlinesDue), which costs
    // it a look at the clock; libcurl would set and clear two timers of its
    // own for every transfer. A transfer that follows redirects leaves the
    // time-out of its connections to libcurl: each hop may make one.
    const qint64 timeoutMs = request.timeoutMs > 0 ? request.timeoutMs : TransferLimits::TimeoutMs();
    const qint64 connectMs = request.connectTimeoutMs > 0 ? std::min(request.connectTimeoutMs, timeoutMs) : timeoutMs;
    // (A kept handle has the connect time-out of its last transfer.)
    const long curlConnectMs = request.followRedirects ? long(connectMs) : 0;
    if (transfer->curlConnectTimeoutMs != curlConnectMs) {
        transfer->curlConnectTimeoutMs = curlConnectMs;
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, curlConnectMs);
    }
    // A time-out for silence is libcurl's: less than a byte a second for that long.
    const long silenceSeconds = request.silenceTimeoutMs > 0 ? long((request.silenceTimeoutMs + 999) / 1000) : 0;
    if (transfer->curlSilenceSeconds != silenceSeconds) {
        transfer->curlSilenceSeconds = silenceSeconds;
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, silenceSeconds > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, silenceSeconds);
    }
    const qint64 nowMs = MonotonicMs();
    // (A time-out past any lifetime is none.)
    constexpr qint64 Longest = qint64(1) << 42;
    transfer->startedMs = nowMs;
    transfer->deadlineMs = nowMs + std::min(timeoutMs, Longest);
    transfer->connectDeadlineMs =
        request.followRedirects || connectMs >= timeoutMs ? 0 : nowMs + std::min(connectMs, Longest);
    ArmDeadline(transfer->connectDeadlineMs > 0 ? transfer->connectDeadlineMs : transfer->deadlineMs, nowMs);

    // Proxy: the one given, never one from the environment. (With a list of
    // hosts that bypass the proxy, empty, libcurl does not read one from the
    // environment, no_proxy and NO_PROXY, for every request either: there is
    // no proxy to bypass.)
    if (request.proxy.IsSet()) {
        SetProxy(easy, request.proxy);
    } else if (!prepared) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }

    if (!request.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.toLocal8Bit().constData());

    // (The transfer may end, and go back to the pool, before Start returns.)
    const qint64 id = transfer->id;
    transfers.push_back({id, transfer});
    ++adding;
    const CURLMcode added = curl_multi_add_handle(multi, easy);
    --adding;
    // libcurl sizes its cache of connections to four for each transfer in it
    // at the moment one is given back: when every transfer of a turn ends
    // together, the last ones would find the cache full and close their
    // connections, and the requests started next open new ones. The cache
    // keeps the size of the most transfers run at once instead.
    if (added == CURLM_OK && qint64(transfers.size()) * 4 > keptConnections) {
        keptConnections = qint64(transfers.size()) * 4;
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, long(keptConnections));
    }
    if (added == CURLM_OK && timeoutNow) {
        // (A request started by a handler that EndTurn tells goes with the
        // others started there, before the turn ends.)
        if (turnTelling > 0) {
            sendDue = true;
            EndTurnDue();
        } else {
            RunNow();
        }
    }
    if (added != CURLM_OK) {
        // Finish from the event loop, never inside Start.
        QTimer::singleShot(0, q, [this, id] {
            if (Transfer* t = RunningTransfer(id)) {
                endings.push_back(Conclude(t, CURLE_FAILED_INIT));
                TellEndings();
            }
        });
    }
    return id;
}

void HttpClient::Private::SetUpHandle(Transfer* transfer, const HttpRequest& request)
{
    // (A handle kept from a plain GET has all of this from its last transfer.)
    CURL* const easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Private::WriteCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Private::HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Private::OpenSocketCallback);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Private::CloseSocketCallback);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     request.allowHttp2 ? long(CURL_HTTP_VERSION_2TLS) : long(CURL_HTTP_VERSION_1_1));

    // Method and body.
    const QByteArray method = request.method.toUpper();
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.constData());
    } else if (method == "GET" || method.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        if (!request.body.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        }
    }

    if (request.decodeContent)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    else
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);

    // Cookies: the engine is on for every request, so that cookies set on one hop of a
    // redirect go with the next; the cookies handed in belong to the request's host.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

    // Redirects.
    if (request.followRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(std::clamp(request.maxRedirects, 0, MaxRedirectHops)));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
}

void HttpClient::Private::HandCookies(CURL* easy, const HttpRequest& request)
{
    const QString host = QUrl(request.url).host();
    for (const QString& entry : request.cookies) {
        for (const QString& part : entry.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int eq = part.indexOf(QLatin1Char('='));
            const QString name = (eq < 0 ? part : part.left(eq)).trimmed();
            if (name.isEmpty() || host.isEmpty())
                continue;
            const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
            curl_easy_setopt(easy, CURLOPT_COOKIELIST, CookieLine(host, name, value).constData());
        }
    }
}

void HttpClient::Private::SetProxy(CURL* easy, const HttpRequest::Proxy& proxy)
{
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.host.toUtf8().constData());
    if (proxy.port > 0)
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(proxy.port));
    long type = CURLPROXY_HTTP;
    if (proxy.type == HttpRequest::ProxyType::Socks4)
        type = CURLPROXY_SOCKS4;
    else if (proxy.type == HttpRequest::ProxyType::Socks5)
        type = CURLPROXY_SOCKS5_HOSTNAME;
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, type);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!proxy.userName.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.userName.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
    }
}

void HttpClient::Private::Abort(qint64 id)
{
    if (Transfer* transfer = RunningTransfer(id)) {
        curl_multi_remove_handle(multi, transfer->easy);
        Tell(Conclude(transfer, CURLE_ABORTED_BY_CALLBACK));
        return;
    }
    // A request that ended before its handlers heard of it ends as cancelled now,
    // whatever it ended with: its caller gave it up.
    const auto cancelled = [](HttpResponse response) {
        response.failure = HttpResponse::Failure::Cancelled;
        response.failureText = QStringLiteral("cancelled");
        response.curlCode = int(CURLE_ABORTED_BY_CALLBACK);
        if (response.statusCode == 0)
            response.statusLine.clear();
        return response;
    };
    const auto waiting = std::find_if(endings.begin(), endings.end(), [id](const Ending* e) { return e->id == id; });
    if (waiting != endings.end()) {
        Ending* const ending = *waiting;
        endings.erase(waiting);
        ending->response = cancelled(std::move(ending->response));
        Tell(ending);
        return;
    }
    // (The record stays while this is told: the call telling it is still on.)
    for (Ending* const ending : telling) {
        if (ending->id == id && !ending->over) {
            ending->over = true;
            TellFinished(id, ending->notify, cancelled(ending->response));
            return;
        }
    }
}

QList<qint64> HttpClient::Private::Unended() const
{
    QList<qint64> ids;
    ids.reserve(qsizetype(transfers.size() + telling.size() + endings.size()));
    for (const Running& running : transfers)
        ids.append(running.id);
    for (const Ending* ending : telling) {
        if (!ending->over)
            ids.append(ending->id);
    }
    for (const Ending* ending : endings)
        ids.append(ending->id);
    return ids;
}

std::vector<HttpClient::Private::Running>::const_iterator HttpClient::Private::RunningAt(qint64 id) const
{
    // (Ids rise as transfers start, and the list keeps their order.)
    return std::lower_bound(transfers.begin(), transfers.end(), id,
                            [](const Running& running, qint64 wanted) { return running.id < wanted; });
}

HttpClient::Private::Transfer* HttpClient::Private::RunningTransfer(qint64 id) const
{
    const auto at = RunningAt(id);
    return at != transfers.end() && at->id == id ? at->transfer : nullptr;
}

int HttpClient::Private::PlainKind(const HttpRequest& request)
{
    // A GET without a body, proxy or certificate file of its own: what sets
    // its handle apart from another such is only these choices.
    const QByteArray& method = request.method;
    // (A letter and its capital are the only bytes that are the same with bit 5 set.)
    const bool get = method.isEmpty()
                     || (method.size() == 3 && (method[0] | 0x20) == 'g' && (method[1] | 0x20) == 'e'
                         && (method[2] | 0x20) == 't');
    if (!get || !request.body.isEmpty() || request.proxy.IsSet() || !request.caFile.isEmpty())
        return NotPlain;
    const int redirects = request.followRedirects ? 1 + std::clamp(request.maxRedirects, 0, MaxRedirectHops) : 0;
    return (request.allowHttp2 ? 1 : 0) | (request.decodeContent ? 2 : 0) | (redirects << 2);
}

void HttpClient::Private::NoteListener(const QMetaMethod& signal)
{
    // (Qt may hold its lock on the client's connections here: nothing of
    // them is asked.)
    if (signal == QMetaMethod::fromSignal(&HttpClient::HeadersReceived))
        headersListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&HttpClient::DataReceived))
        dataListened.store(true, std::memory_order_relaxed);
    else if (signal == QMetaMethod::fromSignal(&HttpClient::RequestFinished))
        finishedListened.store(true, std::memory_order_relaxed);
}

void HttpClient::Private::TimeUp()
{
    int running = 0;
    curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    TakeFinished();
    EndTurn();
}

void HttpClient::Private::RunNow()
{
    // libcurl acts on the transfer just added at once (on a kept connection it
    // sends the request), here rather than after a round of the event loop
    // through a timer. Should that end a transfer or bring data (nothing is
    // told inside Start), the event loop tells it.
    timeoutNow = false;
    const size_t ended = endings.size();
    const qsizetype progressed = progressDue.size();
    int running = 0;
    curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    TakeFinished();
    if (endings.size() > ended || progressDue.size() > progressed)
        tellTimer.Soon();
}

void HttpClient::Private::TakeFinished()
{
    // Take every finished transfer out of libcurl first; events are raised afterwards,
    // outside libcurl, so that a handler may start or abort requests.
    QVarLengthArray<std::pair<Transfer*, CURLcode>, 16> done;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer != nullptr)
            done.append({transfer, message->data.result});
    }
    for (const auto& [transfer, code] : done) {
        curl_multi_remove_handle(multi, transfer->easy);
        endings.push_back(Conclude(transfer, code));
    }
}

void HttpClient::Private::CollectFinished()
{
    TakeFinished();
    if (progressDue.isEmpty() && endings.empty())
        return;
    const Alive guard(this);
    AnnounceProgress();
    if (!guard.Gone())
        TellEndings();
}

void HttpClient::Private::AnnounceProgress()
{
    // Most calls have nothing to announce: the list of events is made only when one is due.
    if (progressDue.isEmpty())
        return;
    QVarLengthArray<std::tuple<qint64, IHttpXComNotify*, bool, bool>, 16> events;
    for (qint64 dueId : std::as_const(progressDue)) {
        Transfer* transfer = RunningTransfer(dueId);
        if (transfer == nullptr)
            continue;
        const bool headers = !transfer->headersAnnounced && transfer->record->response.bytesReceived > 0;
        if (headers)
            transfer->headersAnnounced = true;
        const bool progress = transfer->progressPending;
        transfer->progressPending = false;
        if (headers || progress)
            events.append({transfer->id, transfer->notify, headers, progress});
    }
    progressDue.clear();
    if (events.isEmpty())
        return;
    const Alive guard(this);
    for (const auto& [id, notify, headers, progress] : std::as_const(events)) {
        if (guard.Gone())
            return;
        Transfer* transfer = RunningTransfer(id);
        if (transfer == nullptr)
            continue;
        if (headers && (notify != nullptr || headersListened.load(std::memory_order_relaxed))) {
            // A copy only for someone who reads it: it shares the body, which the next
            // block of data would then copy whole.
            if (transfer->record->response.effectiveUrl.isEmpty())
                transfer->record->response.effectiveUrl = HttpClient::NormalizeUrl(transfer->url);
            const HttpResponse snapshot = transfer->record->response;
            if (notify != nullptr)
                notify->HeadersReceived(id, snapshot);
            if (guard.Gone())
                return;
            if (headersListened.load(std::memory_order_relaxed))
                emit q->HeadersReceived(id, snapshot);
        }
        transfer = RunningTransfer(id);
        if (progress && transfer != nullptr) {
            const qint64 received = transfer->record->response.bytesReceived;
            const qint64 total = transfer->contentLength;
            if (notify != nullptr)
                notify->DataReceived(id, received, total);
            if (guard.Gone())
                return;
            if (dataListened.load(std::memory_order_relaxed))
                emit q->DataReceived(id, received, total);
        }
    }
}

HttpClient::Private::Ending* HttpClient::Private::Conclude(Transfer* transfer, CURLcode code)
{
    HttpResponse& response = transfer->record->response;
    CURL* easy = transfer->easy;

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status > 0)
        response.statusCode = int(status);
    char* effective = nullptr;
    // (The request's own address when libcurl went to that very address and
    // it is all ASCII, the text it would be made again; else a text of its own.)
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr)
        response.effectiveUrl = transfer->urlAscii && std::strcmp(effective, transfer->urlBytes.constData()) == 0
                                    ? transfer->url
                                    : QString::fromUtf8(effective);
    else
        response.effectiveUrl = HttpClient::NormalizeUrl(transfer->url);
    // (libcurl knows a redirect's target only for an answer of 3xx; a
    // connection code only through a proxy.)
    char* redirect = nullptr;
    if (status >= 300 && status < 400 && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK
        && redirect != nullptr)
        response.redirectUrl = QString::fromUtf8(redirect);
    // (Only libcurl's own hops are counted.)
    long redirects = 0;
    if (transfer->followsRedirects)
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    response.redirectCount = int(redirects);
    // The cookie engine holds what was handed in and what the answers set
    // (on every hop of a redirect): nothing when neither was.
    transfer->cookiesHeld = transfer->cookiesHeld || !response.setCookies.isEmpty();
    curl_slist* cookies = nullptr;
    if (transfer->cookiesHeld && curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) == CURLE_OK
        && cookies != nullptr) {
        for (curl_slist* item = cookies; item != nullptr; item = item->next)
            response.cookieJar.append(QString::fromUtf8(item->data));
        curl_slist_free_all(cookies);
    }
    response.curlCode = int(code);
    // (Most transfers succeed: what a failure is told by stands apart.)
    if (code == CURLE_OK && response.statusCode < 400 && !transfer->sinkFailed && !transfer->callbackFailed)
        [[likely]] response.failure = HttpResponse::Failure::None;
    else
        JudgeFailure(transfer, code);

    Ending* const ending = transfer->record;
    transfer->record = nullptr;
    ending->id = transfer->id;
    ending->notify = transfer->notify;
    ending->headersDue = !transfer->headersAnnounced && !response.statusLine.isEmpty();
    ending->dataDue = transfer->progressPending;
    ending->total = transfer->contentLength;
    if (const auto at = RunningAt(transfer->id); at != transfers.end() && at->id == transfer->id)
        transfers.erase(at);
    Release(transfer);
    return ending;
}

void HttpClient::Private::JudgeFailure(Transfer* transfer, CURLcode code)
{
    HttpResponse& response = transfer->record->response;
    CURL* const easy = transfer->easy;
    long connectCode = 0;
    if (transfer->throughProxy)
        curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);

    // libcurl's own words, read only for a failure that reports them.
    const auto curlText = [&] {
        return transfer->errorBuffer[0] != '\0' ? QString::fromUtf8(transfer->errorBuffer)
                                                : QString::fromUtf8(curl_easy_strerror(code));
    };
    using F = HttpResponse::Failure;
    F failure = F::None;
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_WRITE_ERROR:
        if (!response.truncatedForSize)
            failure = F::Other;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        failure = F::TimedOut;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        failure = F::HostNotFound;
        break;
    case CURLE_COULDNT_CONNECT:
        failure = F::ConnectionRefused;
        break;
    case CURLE_PROXY:
        failure = F::Proxy;
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        failure = F::TooManyRedirects;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // After a connection was made the address was fine: what came back was no HTTP
        // answer at all (libcurl: "HTTP/0.9 not allowed").
        if (response.redirectCount > 0 || (response.statusCode >= 300 && response.statusCode < 400))
            failure = F::RedirectRefused;
        else
            failure = Connected(easy) ? F::BadResponse : F::BadUrl;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        failure = F::BadResponse;
        break;
    case CURLE_URL_MALFORMAT:
        failure = F::BadUrl;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        failure = F::Cancelled;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        failure = F::ConnectionClosed;
        break;
    default:
        failure = IsTlsError(code) ? F::Tls : F::Other;
        break;
    }
    if (failure != F::None && failure != F::Cancelled && transfer->throughProxy && connectCode >= 400)
        failure = F::Proxy;
    if (transfer->sinkFailed || transfer->callbackFailed)
        failure = F::Other;

    if ((failure == F::None || failure == F::ConnectionClosed) && response.statusCode == 407 &&
        transfer->throughProxy) {
        failure = F::Proxy;
        response.failureText = QStringLiteral("the proxy refused the log-in (407)");
    } else if (failure == F::None && response.statusCode >= 400) {
        failure = F::HttpStatus;
        response.failureText = QStringLiteral("HTTP status ") +
                               response.statusLine.section(QLatin1Char(' '), 1).trimmed();
    } else if (failure == F::Cancelled) {
        response.failureText = QStringLiteral("cancelled");
    } else if (transfer->callbackFailed) {
        response.failureText = QStringLiteral("transfer failure: the answer could not be kept (out of memory)");
    } else if (transfer->sinkFailed) {
        response.failureText = QStringLiteral("the body could not be written");
    } else if (failure == F::Proxy && connectCode >= 400) {
        response.failureText = QStringLiteral("the proxy answered %1").arg(connectCode);
    } else if (failure != F::None) {
        response.failureText = HttpResponse::FailureName(failure) + QStringLiteral(": ") + curlText();
    }
    response.failure = failure;
    if (failure != F::None && failure != F::HttpStatus && response.statusCode == 0)
        response.statusLine.clear();
}

bool HttpClient::MoreEndingsWaiting() const
{
    return std::any_of(d->endings.begin(), d->endings.end(), [](const Private::Ending* e) { return !e->over; });
}

void HttpClient::Private::TellEndings()
{
    const Alive guard(this);
    while (!guard.Gone() && !endings.empty()) {
        Ending* const ending = endings.front();
        endings.erase(endings.begin());
        if (!Tell(ending))
            return;
    }
}

bool HttpClient::Private::Tell(Ending* ending)
{
    // The record is held here, and stands in "telling" until its end is told:
    // an Abort from a handler tells the end itself and marks it over, and the
    // rest of its events are not told.
    const Alive guard(this);
    const qint64 id = ending->id;
    IHttpXComNotify* const notify = ending->notify;
    const HttpResponse& response = ending->response;
    telling.push_back(ending);
    bool alive = true;
    for (int step = 0; step < 4 && !ending->over; ++step) {
        if (step == 0 && ending->headersDue && notify != nullptr)
            notify->HeadersReceived(id, response);
        else if (step == 1 && ending->headersDue && headersListened.load(std::memory_order_relaxed))
            emit q->HeadersReceived(id, response);
        else if (step == 2 && ending->dataDue && notify != nullptr)
            notify->DataReceived(id, response.bytesReceived, ending->total);
        else if (step == 3 && ending->dataDue && dataListened.load(std::memory_order_relaxed))
            emit q->DataReceived(id, response.bytesReceived, ending->total);
        if (guard.Gone()) {
            alive = false;
            break;
        }
    }
    if (alive && !ending->over) {
        ending->over = true;
        alive = TellFinished(id, notify, response);
    }
    if (alive)
        telling.erase(std::find(telling.begin(), telling.end(), ending));
    PutBack(ending);
    return alive;
}

HttpClient::Private::Ending* HttpClient::Private::TakeEnding()
{
    if (spareEndings.empty()) {
        auto* ending = new Ending;
        ending->owner = this;
        return ending;
    }
    Ending* const ending = spareEndings.back();
    spareEndings.pop_back();
    return ending;
}

void HttpClient::Private::PutBack(Ending* ending)
{
    Private* const owner = ending->owner;
    if (owner == nullptr || owner->spareEndings.size() >= SpareEndings) {
        delete ending;
        return;
    }
    ending->id = 0;
    ending->notify = nullptr;
    // The answer is emptied. Its headers' and body's room, when nobody holds
    // a copy of them and they are of a common size, stays for a next answer.
    constexpr qsizetype KeptHeaderUnits = 4 * 1024;
    constexpr qsizetype KeptBodyBytes = 32 * 1024;
    HttpResponse& response = ending->response;
    HttpHeaders headers = std::move(response.headers);
    QByteArray body = std::move(response.body);
    response = HttpResponse();
    if (headers.Capacity() <= KeptHeaderUnits) {
        headers.Clear();
        response.headers = std::move(headers);
    }
    if (body.isDetached() && body.capacity() <= KeptBodyBytes) {
        body.resize(0);
        response.body = std::move(body);
    }
    ending->headersDue = false;
    ending->dataDue = false;
    ending->total = -1;
    ending->over = false;
    owner->spareEndings.push_back(ending);
}

bool HttpClient::Private::TellFinished(qint64 id, IHttpXComNotify* notify, const HttpResponse& response)
{
    const Alive guard(this);
    if (notify != nullptr)
        notify->RequestFinished(id, response);
    if (guard.Gone())
        return false;
    if (finishedListened.load(std::memory_order_relaxed))
        emit q->RequestFinished(id, response);
    return !guard.Gone();
}

void HttpClient::Private::Release(Transfer* transfer)
{
    if (destroying || pool.size() >= PooledHandles) {
        // (A transfer that never ended still holds its record.)
        delete transfer->record;
        curl_easy_cleanup(transfer->easy);
        delete transfer;
        return;
    }
    // What was the request's goes now; the handle and the buffers stay.
    transfer->id = 0;
    transfer->url = QString();
    transfer->sizeLimit = 0;
    transfer->bodySink = nullptr;
    transfer->throughProxy = false;
    transfer->followsRedirects = false;
    transfer->notify = nullptr;
    transfer->headerList = nullptr;
    transfer->contentLength = -1;
    transfer->headersAnnounced = false;
    transfer->progressPending = false;
    transfer->sinkFailed = false;
    transfer->callbackFailed = false;
    transfer->errorBuffer[0] = '\0';
    // Header lines of an uncommon length give their room back.
    constexpr qsizetype KeptHeaderBytes = 16 * 1024;
    if (transfer->headerLines.capacity() > KeptHeaderBytes) {
        transfer->headerLines = QByteArray();
        transfer->writtenHeaders.clear();
    }
    pool.append(transfer);
}

size_t HttpClient::Private::WriteCallback(char* data, size_t size, size_t count, void* userp)
{
    auto* transfer = static_cast<Transfer*>(userp);
    HttpResponse& response = transfer->record->response;
    // No exception may cross libcurl's C frames: a failure (memory ran out) ends the
    // transfer with a write error instead.
    try {
        const qint64 bytes = qint64(size * count);
        qint64 take = bytes;
        const qint64 limit = transfer->sizeLimit;
        if (limit > 0 && response.bytesReceived + bytes > limit) {
            take = limit - response.bytesReceived;
            response.truncatedForSize = true;
        }
        if (take > 0) {
            if (transfer->bodySink != nullptr) {
                if (transfer->bodySink->write(data, take) != take) {
                    transfer->sinkFailed = true;
                    return 0;
                }
            } else {
                response.body.append(data, take);
            }
            response.bytesReceived += take;
            if (!transfer->progressPending) {
                transfer->owner->progressDue.append(transfer->id);
                transfer->progressPending = true;
            }
        }
        // Answering fewer bytes than offered stops the transfer.
        return response.truncatedForSize ? size_t(take) : size_t(bytes);
    } catch (...) {
        transfer->callbackFailed = true;
        response.body = QByteArray();
        return 0;
    }
}

size_t HttpClient::Private::HeaderCallback(char* data, size_t size, size_t count, void* userp)
{
    auto* transfer = static_cast<Transfer*>(userp);
    try {
        return TakeHeaderLine(transfer, data, size * count);
    } catch (...) {
        transfer->callbackFailed = true;
        return 0;
    }
}

size_t HttpClient::Private::TakeHeaderLine(Transfer* transfer, const char* data, size_t bytes)
{
    // The line is read in place. The status line is a text of its own, shared
    // with the answer before on this client when it is the same (most servers
    // send the same one every time); the headers go into the answer's list of
    // them, whose texts are made only when they are read. (libcurl hands each
    // line with its CR LF, which go before the rest is trimmed.)
    using namespace HttpHeaderText;
    qsizetype size = qsizetype(bytes);
    if (size >= 2 && data[size - 2] == '\r' && data[size - 1] == '\n')
        size -= 2;
    const QLatin1StringView line = Trimmed(QLatin1StringView(data, size));
    HttpResponse& response = transfer->record->response;
    const char* const at = line.data();
    if (bytes > 0 && (data[0] == ' ' || data[0] == '\t') && !response.headers.IsEmpty()) {
        // A line that begins with white space goes on with the header before
        // it (a folded header), joined to its value by a blank.
        if (!line.isEmpty()) {
            const HttpHeaders::Field folded = response.headers.AppendToLastValue(line);
            if (folded.name.compare(QLatin1StringView("Set-Cookie"), Qt::CaseInsensitive) == 0
                && !response.setCookies.isEmpty())
                response.setCookies.last() = folded.value.toString();
        }
    } else if (line.size() >= 5 && (at[0] | 0x20) == 'h' && (at[1] | 0x20) == 't' && (at[2] | 0x20) == 't'
        && (at[3] | 0x20) == 'p' && at[4] == '/') {
        // A new answer: interim, redirect or final. Only the last one's headers stay.
        Private* const owner = transfer->owner;
        if (owner->lastStatusLine.isNull() || owner->lastStatusBytes.size() != line.size()
            || std::memcmp(owner->lastStatusBytes.constData(), line.data(), size_t(line.size())) != 0) {
            owner->lastStatusLine = QString(line);
            owner->lastStatusBytes = QByteArray(line.data(), line.size());
        }
        response.statusLine = owner->lastStatusLine;
        response.statusCode = StatusCode(line);
        // (Room for the headers of most answers.)
        constexpr qsizetype HeaderRoom = 256;
        response.headers.Clear();
        response.headers.Reserve(HeaderRoom);
        transfer->contentLength = -1;
    } else if (!line.isEmpty()) {
        const auto* colonAt = static_cast<const char*>(std::memchr(line.data(), ':', size_t(line.size())));
        const qsizetype colon = colonAt == nullptr ? -1 : colonAt - line.data();
        if (colon > 0) {
            const QLatin1StringView name = Trimmed(line.first(colon));
            // (The blank after the colon, as most lines have it, goes first.)
            QLatin1StringView rest = line.sliced(colon + 1);
            if (!rest.isEmpty() && rest.data()[0] == ' ')
                rest = rest.sliced(1);
            const QLatin1StringView value = Trimmed(rest);
            if (IsName(name, QLatin1StringView("Set-Cookie")))
                response.setCookies.append(QString(value));
            else if (IsName(name, QLatin1StringView("Content-Length")))
                transfer->contentLength = Number(value);
            response.headers.Append(name, value);
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------

HttpClient::HttpClient(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Private>(this))
{
}

HttpClient::~HttpClient() = default;

qint64 HttpClient::Start(const HttpRequest& request, IHttpXComNotify* notify)
{
    return d->Start(request, notify);
}

void HttpClient::Abort(qint64 requestId)
{
    d->Abort(requestId);
}

void HttpClient::AbortAll()
{
    const QList<qint64> ids = d->Unended();
    const QPointer<HttpClient> guard(this);
    for (qint64 id : ids) {
        if (guard.isNull())
            return;
        d->Abort(id);
    }
}

void HttpClient::connectNotify(const QMetaMethod& signal)
{
    if (d)
        d->NoteListener(signal);
}

bool HttpClient::IsRunning(qint64 requestId) const
{
    return d->RunningTransfer(requestId) != nullptr || d->Unended().contains(requestId);
}

int HttpClient::RunningCount() const
{
    qsizetype count = d->transfers.size() + qsizetype(d->endings.size());
    for (const auto& ending : std::as_const(d->telling))
        count += ending->over ? 0 : 1;
    return int(count);
}

HttpResponse HttpClient::Execute(const HttpRequest& request)
{
    HttpResponse result;
    bool finished = false;
    QEventLoop loop;
    qint64 id = 0;
    const auto connection = connect(this, &HttpClient::RequestFinished, &loop,
                                    [&](qint64 finishedId, const HttpResponse& response) {
                                        if (finishedId != id)
                                            return;
                                        result = response;
                                        finished = true;
                                        loop.quit();
                                    });
    id = Start(request);
    if (!finished)
        NestedWait::Exec(loop, "HttpClient::Execute");
    disconnect(connection);
    return result;
}

#include "moc_http_client.cpp"
