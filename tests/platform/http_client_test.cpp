#include "platform/common_procs.h"
#include "platform/http_client.h"
#include "platform/transfer_limits.h"
#include "tests/support/local_http_server.h"
#include "tests/support/microsocks_peer.h"
#include "tests/support/peer_process.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/socks4_relay.h"
#include "tests/support/temp_home.h"
#include "tests/support/tinyproxy_peer.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Failure = HttpResponse::Failure;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Start()); }

    HttpRequest Get(const QString& path) const
    {
        HttpRequest request;
        request.url = m_server.Url(path);
        request.timeoutMs = 10000;
        return request;
    }

    HttpResponse Run(const HttpRequest& request) { return m_client.Execute(request); }

    // The "X-" headers of the last request the server saw, in order.
    QList<std::pair<QByteArray, QByteArray>> SentTestHeaders() const
    {
        QList<std::pair<QByteArray, QByteArray>> sent;
        for (const auto& header : m_server.Requests().last().headers) {
            if (header.first.toLower().startsWith("x-"))
                sent.append(header);
        }
        return sent;
    }

    LocalHttpServer m_server;
    HttpClient m_client;
};

// Records the order of the events of one request.
class EventLog : public IHttpXComNotify {
public:
    void HeadersReceived(qint64, const HttpResponse& response) override
    {
        events << QStringLiteral("headers ") + QString::number(response.statusCode);
    }
    void DataReceived(qint64, qint64 received, qint64) override
    {
        if (events.isEmpty() || !events.last().startsWith(QLatin1String("data")))
            events << QStringLiteral("data");
        lastReceived = received;
    }
    void RequestFinished(qint64, const HttpResponse& response) override
    {
        events << QStringLiteral("finished");
        last = response;
        ++finished;
    }
    QStringList events;
    qint64 lastReceived = 0;
    HttpResponse last;
    int finished = 0;
};

TEST_F(HttpClientTest, MethodsHeadersAndBodiesReachTheServer)
{
    HttpRequest get = Get(QStringLiteral("/echo?q=1"));
    get.headers = {{QStringLiteral("X-Test"), QStringLiteral("one")},
                   {QStringLiteral("User-Agent"), QStringLiteral("Rankwright-Test")},
                   {QStringLiteral(" X-Padded\t"), QStringLiteral("two")},
                   {QStringLiteral("X-Blank"), QString()},
                   {QStringLiteral("  "), QStringLiteral("dropped")}};
    HttpResponse response = Run(get);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    EXPECT_TRUE(response.body.contains("method=GET\n"));
    EXPECT_TRUE(response.body.contains("target=/echo?q=1\n"));
    EXPECT_TRUE(response.body.contains("header.x-test=one\n"));
    // A name is sent without its surrounding white space, an empty value as an empty header,
    // and a header without a name not at all.
    EXPECT_TRUE(response.body.contains("header.x-padded=two\n"));
    EXPECT_TRUE(response.body.contains("header.x-blank=\n"));
    EXPECT_FALSE(response.body.contains("dropped"));
    EXPECT_TRUE(response.body.contains("header.user-agent=Rankwright-Test\n"));
    EXPECT_EQ(response.Header(QStringLiteral("content-type")), QStringLiteral("text/plain"));
    EXPECT_TRUE(response.HeaderText().startsWith(QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n")));

    HttpRequest post = Get(QStringLiteral("/echo"));
    post.method = "POST";
    post.body = QByteArray("a=1&b=") + QByteArray(4000, 'x'); // large enough for an Expect pause
    response = Run(post);
    ASSERT_TRUE(response.Succeeded());
    EXPECT_TRUE(response.body.contains("method=POST\n"));
    EXPECT_TRUE(response.body.endsWith("\n\n" + post.body));
    EXPECT_FALSE(response.body.contains("header.expect="));

    HttpRequest put = Get(QStringLiteral("/echo"));
    put.method = "PUT";
    put.body = "payload";
    response = Run(put);
    EXPECT_TRUE(response.body.contains("method=PUT\n"));
    EXPECT_TRUE(response.body.endsWith("\n\npayload"));

    HttpRequest head = Get(QStringLiteral("/large?size=5000"));
    head.method = "HEAD";
    response = Run(head);
    ASSERT_TRUE(response.Succeeded());
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.Header(QStringLiteral("Content-Length")), QStringLiteral("5000"));
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(m_server.Requests().last().method, QByteArray("HEAD"));
}

TEST_F(HttpClientTest, HeaderLinesAreKeptInOrderWithoutTheirSurroundingWhiteSpace)
{
    m_server.Route(QStringLiteral("/spaced"), [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.raw = "HTTP/1.1 200  OK \r\nX-Spaced:   a  b \t\r\nX-Empty:\r\nX-Colon : a:b\r\n"
                       "set-cookie: s=1\r\nSET-COOKIE: t=2\r\nSet-Cookies: u=3\r\nContent-Length: 2\r\n\r\nok";
        return response;
    });
    const HttpResponse response = Run(Get(QStringLiteral("/spaced")));
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_EQ(response.statusLine, QStringLiteral("HTTP/1.1 200  OK"));
    EXPECT_EQ(response.statusCode, 200);
    const QList<std::pair<QString, QString>> expected = {{QStringLiteral("X-Spaced"), QStringLiteral("a  b")},
                                                         {QStringLiteral("X-Empty"), QString()},
                                                         {QStringLiteral("X-Colon"), QStringLiteral("a:b")},
                                                         {QStringLiteral("set-cookie"), QStringLiteral("s=1")},
                                                         {QStringLiteral("SET-COOKIE"), QStringLiteral("t=2")},
                                                         {QStringLiteral("Set-Cookies"), QStringLiteral("u=3")},
                                                         {QStringLiteral("Content-Length"), QStringLiteral("2")}};
    EXPECT_EQ(response.headers, expected);
    // A cookie in any letter case; not a header whose name only begins so.
    EXPECT_EQ(response.setCookies, (QStringList{QStringLiteral("s=1"), QStringLiteral("t=2")}));
    EXPECT_EQ(response.body, QByteArray("ok"));
}

TEST_F(HttpClientTest, RedirectsAreHandedBackUnlessTheClientFollowsThem)
{
    HttpResponse response = Run(Get(QStringLiteral("/redirect/relative")));
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.statusLine, QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(response.Header(QStringLiteral("Location")), QStringLiteral("landing"));
    EXPECT_EQ(response.redirectUrl, m_server.Url(QStringLiteral("/redirect/landing")));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/redirect/landing")), 0);

    struct Case {
        const char* path;
        Failure failure;
        int hops;
    };
    const Case cases[] = {
        {"/redirect/relative", Failure::None, 1},
        {"/redirect/root", Failure::None, 1},
        {"/redirect/absolute", Failure::None, 1},
        {"/redirect/chain?n=9", Failure::None, 10}, // ten hops are allowed
        {"/redirect/chain?n=10", Failure::TooManyRedirects, 0},
        {"/redirect/loop", Failure::TooManyRedirects, 0},
        {"/redirect/ftp", Failure::RedirectRefused, 0},
    };
    for (const Case& c : cases) {
        HttpRequest request = Get(QString::fromLatin1(c.path));
        request.followRedirects = true;
        request.maxRedirects = 50; // never more than 10 anyway
        response = Run(request);
        EXPECT_EQ(response.failure, c.failure) << c.path << " " << response.failureText.toStdString();
        if (c.failure == Failure::None) {
            EXPECT_EQ(response.body, QByteArray("landed")) << c.path;
            EXPECT_EQ(response.redirectCount, c.hops) << c.path;
            EXPECT_TRUE(response.effectiveUrl.endsWith(QLatin1String("landing"))) << c.path;
        } else {
            EXPECT_FALSE(response.failureText.isEmpty());
        }
    }
}

TEST_F(HttpClientTest, CompressedBodiesAreDecodedByTheirContentEncodingOnly)
{
    const QByteArray text = LocalHttpServer::CompressedText();
    struct Case {
        const char* path;
        bool decode;
        QByteArray expected;
    };
    const Case cases[] = {
        {"/gzip", true, text},
        {"/deflate", true, text},
        {"/deflate-raw", true, text},
        {"/gzip-plain", true, LocalHttpServer::Gzip(text)},
        {"/deflate-plain", true, LocalHttpServer::Deflate(text, false)},
        {"/gzip", false, LocalHttpServer::Gzip(text)},
    };
    for (const Case& c : cases) {
        HttpRequest request = Get(QString::fromLatin1(c.path));
        request.decodeContent = c.decode;
        const HttpResponse response = Run(request);
        ASSERT_TRUE(response.Succeeded()) << c.path << " " << response.failureText.toStdString();
        EXPECT_EQ(response.body, c.expected) << c.path;
    }
}

TEST_F(HttpClientTest, FailuresComeWithTheirReasonNeverAsEmptySuccess)
{
    struct Case {
        QString url;
        qint64 timeoutMs;
        Failure failure;
    };
    const quint16 closedPort = PeerProcess::FreeLoopbackPort();
    const QList<Case> cases = {
        {QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), 5000, Failure::ConnectionRefused},
        {QStringLiteral("http://no-such-host.invalid/"), 10000, Failure::HostNotFound},
        {m_server.Url(QStringLiteral("/slow?ms=5000")), 600, Failure::TimedOut},
        {m_server.Url(QStringLiteral("/close")), 5000, Failure::ConnectionClosed},
        {QStringLiteral("ftp://127.0.0.1/file"), 5000, Failure::BadUrl},
        {QStringLiteral("not a url"), 5000, Failure::BadUrl},
        // The address was fine; what came back was no HTTP at all.
        {m_server.Url(QStringLiteral("/garbage")), 5000, Failure::BadResponse},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.timeoutMs = c.timeoutMs;
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.failure, c.failure) << c.url.toStdString() << ": " << response.failureText.toStdString();
        EXPECT_FALSE(response.Succeeded());
        EXPECT_FALSE(response.HasResponse());
        EXPECT_FALSE(response.failureText.isEmpty());
        EXPECT_TRUE(response.statusLine.isEmpty());
    }

    // An HTTP error status is a failure that keeps the whole answer.
    const HttpResponse notFound = Run(Get(QStringLiteral("/status?code=404")));
    EXPECT_EQ(notFound.failure, Failure::HttpStatus);
    EXPECT_TRUE(notFound.HasResponse());
    EXPECT_EQ(notFound.statusCode, 404);
    EXPECT_EQ(notFound.body, QByteArray("status 404"));
    EXPECT_EQ(notFound.failureText, QStringLiteral("HTTP status 404 Not Found"));
}

TEST_F(HttpClientTest, SizeLimitStopsTheTransferAndKeepsThePartialBody)
{
    HttpRequest request = Get(QStringLiteral("/large?size=200000"));
    request.sizeLimit = 1000;
    HttpResponse response = Run(request);
    EXPECT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.truncatedForSize);
    EXPECT_EQ(response.body.size(), 1000);
    EXPECT_TRUE(response.body.startsWith("0123456789abcdef"));

    // A body exactly as long as the limit is complete.
    request = Get(QStringLiteral("/large?size=1000"));
    request.sizeLimit = 1000;
    response = Run(request);
    EXPECT_FALSE(response.truncatedForSize);
    EXPECT_EQ(response.body.size(), 1000);

    // The same into a sink.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    request = Get(QStringLiteral("/large?size=200000"));
    request.sizeLimit = 7000;
    request.bodySink = &sink;
    response = Run(request);
    EXPECT_TRUE(response.truncatedForSize);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(response.bytesReceived, 7000);
    EXPECT_EQ(sink.data().size(), 7000);
}

// Hostile peers against a client whose caller named no limits: the program's own hold.
class HttpClientLimitsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_server.Start());
    }

    static void WriteLimit(const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"), QLatin1String(key),
                                  value);
    }

    LocalHttpServer m_server;
    HttpClient m_client;
};

// A body sink that fails as a full memory would.
class ThrowingSink : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { throw std::bad_alloc(); }
};

TEST_F(HttpClientLimitsTest, TheLimitsAreSettingsWithSaneDefaults)
{
    EXPECT_EQ(TransferLimits::SizeLimit(), 16 * 1024 * 1024);
    EXPECT_EQ(TransferLimits::TimeoutMs(), 120 * 1000);
    for (const char* unusable : {"0", "-5", "lots", ""}) {
        WriteLimit("SizeLimit", QString::fromLatin1(unusable));
        WriteLimit("TimeOut", QString::fromLatin1(unusable));
        EXPECT_EQ(TransferLimits::SizeLimit(), TransferLimits::DefaultSizeLimit) << unusable;
        EXPECT_EQ(TransferLimits::TimeoutMs(), TransferLimits::DefaultTimeoutSeconds * 1000) << unusable;
    }
    WriteLimit("SizeLimit", QStringLiteral("2048"));
    WriteLimit("TimeOut", QStringLiteral("2,5"));
    EXPECT_EQ(TransferLimits::SizeLimit(), 2048);
    EXPECT_EQ(TransferLimits::TimeoutMs(), 2000); // whole seconds
    EXPECT_EQ(TransferLimits::SizeLimitOr(10), 10);
    EXPECT_EQ(TransferLimits::SizeLimitOr(0), 2048);
}

TEST_F(HttpClientLimitsTest, EndlessBodiesAndGzipBombsStopAtTheDefaultSizeLimit)
{
    for (const char* path : {"/endless", "/gzip-bomb"}) {
        HttpRequest request;
        request.url = m_server.Url(QString::fromLatin1(path));
        const HttpResponse response = m_client.Execute(request);
        EXPECT_TRUE(response.Succeeded()) << path << " " << response.failureText.toStdString();
        EXPECT_TRUE(response.truncatedForSize) << path;
        EXPECT_EQ(response.body.size(), TransferLimits::DefaultSizeLimit) << path;
    }
}

TEST_F(HttpClientLimitsTest, ASilentServerMeetsTheDefaultTimeOut)
{
    WriteLimit("TimeOut", QStringLiteral("1"));
    HttpRequest request;
    request.url = m_server.Url(QStringLiteral("/silent"));
    const HttpResponse response = m_client.Execute(request);
    EXPECT_EQ(response.failure, Failure::TimedOut) << response.failureText.toStdString();
}

// A time-out for silence ends a transfer that nothing arrives on, and lets one
// through that takes longer than it as long as its bytes keep coming; a handle
// kept for the next request forgets it.
TEST_F(HttpClientLimitsTest, ATimeOutForSilenceEndsOnlyATransferThatStopsArriving)
{
    HttpRequest silent;
    silent.url = m_server.Url(QStringLiteral("/silent"));
    silent.silenceTimeoutMs = 1000;
    silent.timeoutMs = 60000;
    const HttpResponse ended = m_client.Execute(silent);
    EXPECT_EQ(ended.failure, Failure::TimedOut) << ended.failureText.toStdString();

    // The endless body streams for two seconds, twice the silence allowed, and ends only at its deadline.
    HttpRequest streaming;
    streaming.url = m_server.Url(QStringLiteral("/endless"));
    streaming.silenceTimeoutMs = 1000;
    streaming.timeoutMs = 2000;
    streaming.sizeLimit = std::numeric_limits<qint32>::max();
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    streaming.bodySink = &sink;
    const HttpResponse streamed = m_client.Execute(streaming);
    EXPECT_EQ(streamed.failure, Failure::TimedOut);
    EXPECT_TRUE(streamed.failureText.contains(QStringLiteral("2000"))
                || streamed.failureText.contains(QStringLiteral("timed out")))
        << streamed.failureText.toStdString();
    EXPECT_GT(sink.size(), 0);

    HttpRequest plain;
    plain.url = m_server.Url(QStringLiteral("/slow?ms=1500"));
    const HttpResponse answered = m_client.Execute(plain);
    EXPECT_EQ(answered.failure, Failure::None) << answered.failureText.toStdString();
}

TEST_F(HttpClientLimitsTest, AnExceptionInsideACallbackEndsTheTransferNotTheProgram)
{
    ThrowingSink sink;
    sink.open(QIODevice::WriteOnly);
    HttpRequest request;
    request.url = m_server.Url(QStringLiteral("/large?size=100000"));
    request.bodySink = &sink;
    const HttpResponse response = m_client.Execute(request);
    EXPECT_EQ(response.failure, Failure::Other);
    EXPECT_TRUE(response.failureText.contains(QLatin1String("out of memory"))) << response.failureText.toStdString();
    // The client goes on working.
    HttpRequest next;
    next.url = m_server.Url(QStringLiteral("/landing"));
    EXPECT_TRUE(m_client.Execute(next).Succeeded());
}

TEST_F(HttpClientTest, CookiesGoInAndComeOut)
{
    HttpRequest request = Get(QStringLiteral("/cookies/echo"));
    request.cookies = {QStringLiteral("a=1"), QStringLiteral("b=2; c=3")};
    HttpResponse response = Run(request);
    for (const char* cookie : {"a=1", "b=2", "c=3"})
        EXPECT_TRUE(response.body.contains(cookie)) << response.body.constData();

    response = Run(Get(QStringLiteral("/cookies/set")));
    EXPECT_EQ(response.setCookies,
              QStringList({QStringLiteral("session=abc123; Path=/"), QStringLiteral("theme=dark; Path=/")}));
    ASSERT_EQ(response.cookieJar.size(), 2);
    EXPECT_TRUE(response.cookieJar.join(QLatin1Char('\n')).contains(QLatin1String("\tsession\tabc123")));
    // The next request, on the handle that met them, carries none of them.
    response = Run(Get(QStringLiteral("/cookies/echo")));
    EXPECT_FALSE(response.body.contains("session")) << response.body.constData();
    EXPECT_TRUE(response.cookieJar.isEmpty());

    // A cookie set on one hop goes with the next hop of a followed redirect.
    request = Get(QStringLiteral("/redirect/cookie"));
    request.followRedirects = true;
    response = Run(request);
    EXPECT_EQ(response.body, QByteArray("hop=1"));
    EXPECT_EQ(response.setCookies, QStringList(QStringLiteral("hop=1; Path=/")));

    // Cookies handed in belong to the request's host: a redirect to another host does not
    // carry them.
    LocalHttpServer other;
    ASSERT_TRUE(other.Start());
    const QByteArray elsewhere = QStringLiteral("http://localhost:%1/cookies/echo").arg(other.Port()).toUtf8();
    m_server.Route(QStringLiteral("/to-other"), [elsewhere](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Redirect(elsewhere);
    });
    request = Get(QStringLiteral("/to-other"));
    request.cookies = {QStringLiteral("secret=1")};
    request.followRedirects = true;
    response = Run(request);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_EQ(other.RequestCount(QStringLiteral("/cookies/echo")), 1);
    EXPECT_FALSE(response.body.contains("secret"));
}

TEST_F(HttpClientTest, HttpsNeedsATrustedCertificate)
{
    LocalHttpServer tls;
    ASSERT_TRUE(tls.Start(true));
    HttpRequest request;
    request.url = tls.Url(QStringLiteral("/echo"));
    request.timeoutMs = 10000;
    HttpResponse response = Run(request);
    EXPECT_EQ(response.failure, Failure::Tls) << response.failureText.toStdString();

    request.caFile = LocalHttpServer::CertificateFile();
    response = Run(request);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));
}

TEST_F(HttpClientTest, EventsArriveInOrderAndNeverInsideStart)
{
    EventLog log;
    HttpRequest request = Get(QStringLiteral("/large?size=300000"));
    QList<qint64> signalled;
    QObject::connect(&m_client, &HttpClient::RequestFinished, &m_client,
            [&](qint64 id, const HttpResponse&) { signalled << id; });
    const qint64 id = m_client.Start(request, &log);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(m_client.IsRunning(id));
    while (log.finished == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(log.events, QStringList({QStringLiteral("headers 200"), QStringLiteral("data"),
                                       QStringLiteral("finished")}));
    EXPECT_EQ(log.lastReceived, 300000);
    EXPECT_EQ(signalled, QList<qint64>({id}));
    EXPECT_FALSE(m_client.IsRunning(id));

    // A bad URL also finishes from the event loop.
    EventLog bad;
    HttpRequest wrong;
    wrong.url = QStringLiteral("::");
    m_client.Start(wrong, &bad);
    EXPECT_EQ(bad.finished, 0);
    while (bad.finished == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(bad.last.failure, Failure::BadUrl);
}

TEST_F(HttpClientTest, ManyRequestsRunAtOnceAndOneCanBeAborted)
{
    EventLog logs[6];
    qint64 ids[6];
    for (int i = 0; i < 6; ++i)
        ids[i] = m_client.Start(Get(QStringLiteral("/slow?ms=%1").arg(i == 5 ? 20000 : 50 * i)), &logs[i]);
    EXPECT_EQ(m_client.RunningCount(), 6);
    while (logs[0].finished + logs[1].finished + logs[2].finished + logs[3].finished + logs[4].finished < 5)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(logs[i].last.body, QByteArray("slow"));
    EXPECT_TRUE(m_client.IsRunning(ids[5]));
    m_client.Abort(ids[5]);
    EXPECT_EQ(logs[5].finished, 1);
    EXPECT_EQ(logs[5].last.failure, Failure::Cancelled);
    EXPECT_EQ(m_client.RunningCount(), 0);
}

// Events of one request handed to a function.
class FinishedCall : public IHttpXComNotify {
public:
    void RequestFinished(qint64 id, const HttpResponse& response) override { call(id, response); }
    std::function<void(qint64, const HttpResponse&)> call;
};

// Requests that fail in one pass of the client (connections to a closed port
// on loopback are refused as they are made), and a handler that answers the
// first failure as a person answers a modal question: an event loop of its
// own, then every request aborted (the mission given up), one by one, with one
// more started first, or the client deleted. Each request ends exactly once,
// those aborted as cancelled, none is told anything after its Abort returned,
// and nothing of the client is used once it is gone.
// A loopback port that refuses every connection for as long as this lives: it
// is bound but never listens, so no other program (another test server run
// beside this one) can take it and answer.
class RefusingPort {
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    quint16 Port() const { return m_port; }
    int Socket() const { return m_fd; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

TEST_F(HttpClientTest, AHandlerMayAbortEverythingFromInsideTheFirstOfSeveralFailures)
{
    enum class Answer { AbortAll, AbortEach, StartOneMoreThenAbortAll, DeleteClient };
    const RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const quint16 closedPort = refusing.Port();
    for (const Answer answer :
         {Answer::AbortAll, Answer::AbortEach, Answer::StartOneMoreThenAbortAll, Answer::DeleteClient}) {
        SCOPED_TRACE(int(answer));
        auto* client = new HttpClient;
        const QPointer<HttpClient> alive(client);
        QList<qint64> ids;
        QHash<qint64, QList<Failure>> ends;
        QSet<qint64> aborted;
        int toldAfterAbort = 0;
        bool answered = false;
        FinishedCall notify;
        notify.call = [&](qint64 id, const HttpResponse& response) {
            toldAfterAbort += aborted.contains(id) ? 1 : 0;
            ends[id].append(response.failure);
            if (answered)
                return;
            answered = true;
            EXPECT_FALSE(client->IsRunning(id));
            QEventLoop question;
            QTimer::singleShot(0, &question, &QEventLoop::quit);
            question.exec();
            if (answer == Answer::DeleteClient) {
                delete client;
                return;
            }
            if (answer == Answer::StartOneMoreThenAbortAll)
                ids.append(client->Start(Get(QStringLiteral("/slow?ms=20000")), &notify));
            if (answer == Answer::AbortEach) {
                for (qint64 other : std::as_const(ids)) {
                    client->Abort(other);
                    aborted.insert(other);
                }
            } else {
                client->AbortAll();
                for (qint64 other : std::as_const(ids))
                    aborted.insert(other);
            }
            EXPECT_EQ(client->RunningCount(), 0);
        };
        HttpRequest refused;
        refused.url = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
        refused.timeoutMs = 10000;
        for (int i = 0; i < 6; ++i)
            ids.append(client->Start(refused, &notify));
        // The connections are made (each Start begins its own); the refusals
        // are all there by the time the client looks again, as several failed
        // look-ups are after a busy moment.
        QThread::msleep(300);
        QElapsedTimer waited;
        waited.start();
        while (!answered && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        QCoreApplication::processEvents();
        ASSERT_TRUE(answered);
        EXPECT_EQ(toldAfterAbort, 0);
        const qint64 first = ids.first();
        EXPECT_EQ(ends.value(first), QList<Failure>{Failure::ConnectionRefused});
        if (answer == Answer::DeleteClient) {
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(ends.size(), 1);
            continue;
        }
        for (qint64 id : std::as_const(ids)) {
            if (id != first) {
                EXPECT_EQ(ends.value(id), QList<Failure>{Failure::Cancelled}) << id;
            }
        }
        // The client goes on serving.
        EventLog next;
        client->Start(Get(QStringLiteral("/echo?next")), &next);
        while (next.finished == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(next.last.Succeeded());
        delete client;
    }
}

// Requests started by the handler of one that finished run on at once: a
// chain longer than the client takes in one go, a request run to its end
// inside the handler (an event loop of its own) beside one it started, and
// a client deleted by a handler with a request of it just started.
TEST_F(HttpClientTest, RequestsStartedWhenOneFinishesRunOn)
{
    QList<QByteArray> bodies;
    const auto chain = QObject::connect(&m_client, &HttpClient::RequestFinished, &m_client,
                                        [&](qint64, const HttpResponse& response) {
                                            bodies << response.body;
                                            if (bodies.size() < 10)
                                                m_client.Start(Get(QStringLiteral("/echo?n=%1").arg(bodies.size())));
                                        });
    m_client.Start(Get(QStringLiteral("/echo?n=0")));
    while (bodies.size() < 10)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (qsizetype n = 0; n < bodies.size(); ++n)
        EXPECT_TRUE(bodies.at(n).contains("target=/echo?n=" + QByteArray::number(n) + "\n")) << n;
    QObject::disconnect(chain);

    EventLog started;
    HttpResponse inner;
    bool nested = false;
    EventLog first;
    const auto nest = QObject::connect(&m_client, &HttpClient::RequestFinished, &m_client, [&](qint64, const HttpResponse&) {
        if (nested)
            return;
        nested = true;
        m_client.Start(Get(QStringLiteral("/echo?started")), &started);
        inner = Run(Get(QStringLiteral("/echo?inner")));
    });
    m_client.Start(Get(QStringLiteral("/echo?outer")), &first);
    while (started.finished == 0 || !inner.Succeeded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(inner.body.contains("target=/echo?inner\n"));
    EXPECT_TRUE(started.last.body.contains("target=/echo?started\n"));
    QObject::disconnect(nest);

    auto* owned = new HttpClient;
    bool deleted = false;
    QObject::connect(owned, &HttpClient::RequestFinished, owned, [&](qint64, const HttpResponse&) {
        HttpRequest next = Get(QStringLiteral("/echo?after"));
        owned->Start(next);
        delete owned;
        deleted = true;
    });
    owned->Start(Get(QStringLiteral("/echo?gone")));
    while (!deleted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// Answers that arrive together, each of whose handlers starts one more
// request (the client takes every ready answer before it tells their ends,
// and sends the requests their handlers start together): every one is
// answered, whether the loop waits for events, only processes what is there
// (as a test's short wait does), or a handler waits for its new request's end
// in a loop of its own that does not wait.
TEST_F(HttpClientTest, RequestsStartedByAnswersThatArriveTogetherAllGoOut)
{
    enum class Loop { Waits, DoesNotWait, HandlerWaitsWithoutWaitingLoop };
    constexpr int Together = 6;
    for (const Loop loop : {Loop::Waits, Loop::DoesNotWait, Loop::HandlerWaitsWithoutWaitingLoop}) {
        SCOPED_TRACE(int(loop));
        QList<QByteArray> firsts;
        QList<QByteArray> nexts;
        FinishedCall next;
        next.call = [&](qint64, const HttpResponse& response) { nexts << response.body; };
        FinishedCall first;
        first.call = [&](qint64, const HttpResponse& response) {
            firsts << response.body;
            const int n = int(firsts.size());
            const qint64 id = m_client.Start(Get(QStringLiteral("/echo?next=%1").arg(n)), &next);
            if (loop != Loop::HandlerWaitsWithoutWaitingLoop || n != 1)
                return;
            QElapsedTimer inner;
            inner.start();
            while (m_client.IsRunning(id) && inner.elapsed() < 10000)
                QCoreApplication::processEvents();
            EXPECT_FALSE(m_client.IsRunning(id));
        };
        // (The server answers them all from one turn of its timers.)
        for (int i = 0; i < Together; ++i)
            m_client.Start(Get(QStringLiteral("/slow?ms=50")), &first);
        QElapsedTimer waited;
        waited.start();
        while (nexts.size() < Together && waited.elapsed() < 20000) {
            if (loop == Loop::Waits)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            else
                QCoreApplication::processEvents();
        }
        ASSERT_EQ(firsts.size(), Together);
        ASSERT_EQ(nexts.size(), Together);
        for (const QByteArray& body : std::as_const(firsts))
            EXPECT_EQ(body, QByteArray("slow"));
        QSet<QByteArray> targets;
        for (const QByteArray& body : std::as_const(nexts))
            targets.insert(body.mid(body.indexOf("target=")).split('\n').first());
        for (int n = 1; n <= Together; ++n)
            EXPECT_TRUE(targets.contains("target=/echo?next=" + QByteArray::number(n))) << n;
        EXPECT_EQ(m_client.RunningCount(), 0);
    }
}

// Requests that all end in one turn, each of whose handlers starts the next:
// the connections they leave go back to the client's cache and serve the next
// requests, none is closed for want of room while no request runs.
TEST_F(HttpClientTest, ConnectionsAreKeptWhenEveryRequestEndsAtOnce)
{
    m_server.KeepConnections(true);
    constexpr int AtATime = 8;
    constexpr int Rounds = 4;
    int started = 0;
    int answered = 0;
    FinishedCall call;
    call.call = [&](qint64, const HttpResponse& response) {
        EXPECT_TRUE(response.Succeeded());
        ++answered;
        if (started < AtATime * Rounds) {
            ++started;
            m_client.Start(Get(QStringLiteral("/slow?ms=50")), &call);
        }
    };
    for (; started < AtATime; ++started)
        m_client.Start(Get(QStringLiteral("/slow?ms=50")), &call);
    QElapsedTimer waited;
    waited.start();
    while (answered < AtATime * Rounds && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(answered, AtATime * Rounds);
    EXPECT_EQ(m_server.ConnectionCount(), AtATime);
}

TEST_F(HttpClientTest, WindowEventsKeepFlowingDuringExecute)
{
    bool ticked = false;
    QTimer::singleShot(10, &m_client, [&] { ticked = true; });
    const HttpResponse response = Run(Get(QStringLiteral("/slow?ms=300")));
    EXPECT_TRUE(response.Succeeded());
    EXPECT_TRUE(ticked);
}

TEST(HttpClientNormalize, UrlsAreNormalisedAsSent)
{
    EXPECT_EQ(HttpClient::NormalizeUrl(QStringLiteral("HTTP://Example.COM")), QStringLiteral("http://example.com/"));
    EXPECT_EQ(HttpClient::NormalizeUrl(QStringLiteral(" http://a.b/c?d=e ")), QStringLiteral("http://a.b/c?d=e"));
    EXPECT_EQ(HttpClient::NormalizeUrl(QStringLiteral("::")), QStringLiteral("::"));
}

TEST(HttpClientNormalize, AddressesAlreadyNormalComeBackAsLibcurlPrintsThemToo)
{
    // Plain addresses (taken as they stand) and near misses of every kind
    // (which libcurl reads): the answer is libcurl's each time.
    const char* const cases[] = {
        "http://127.0.0.1:8080/search?q=kw1&start=10",
        "https://www.example.com/search?q=a+b&hl=en&num=10",
        "http://example.com/",
        "http://a-b.example.com/p/q.html?x=%41%2f&y=(1)*!$',;:@~",
        "http://example.com/a/./b",
        "http://example.com/a/../b",
        "http://example.com/a/.",
        "http://example.com/a/..",
        "http://example.com/a/%2e%2E/b",
        "http://example.com/a/.b/c..d/e.?q=/../",
        "http://example.com",
        "http://example.com?q=1",
        "http://example.com:80/a",
        "https://example.com:443/a",
        "http://example.com:443/a",
        "http://example.com:08080/a",
        "http://example.com:65536/a",
        "http://example.com:/a",
        "http://Example.com/a",
        "HTTP://example.com/a",
        "http://example.com./a",
        "http://-example.com/a",
        "http://ex..ample.com/a",
        "http://127.1/a",
        "http://0x7f.0.0.1/a",
        "http://0177.0.0.1/a",
        "http://127.0.0.01/a",
        "http://256.1.1.1/a",
        "http://1.2.3.4.5/a",
        "http://1.2.3/a",
        "http://deadbeef.com/a",
        "http://0xcafe.example/a",
        "http://user:pw@example.com/a",
        "http://[::1]:8080/a",
        "http://example.com/a b",
        "http://example.com/a#frag",
        "http://a/?",
        "http://example.com/a?",
        "http://example.com/a??",
        "http://example.com/a?q=1?",
        "http://example.com/a\\b",
        "http://example.com/a|b{c}^`\"<>",
        "http://example.com/caf\xc3\xa9",
        "http://b\xc3\xbc" "cher.example/a",
        " http://example.com/a ",
        "ftp://example.com/a",
        "http:/example.com/a",
        "http:///a",
        "::",
        "",
    };
    for (const char* text : cases) {
        const QString url = QString::fromUtf8(text);
        EXPECT_EQ(HttpClient::NormalizeUrl(url), HttpClient::NormalizeUrlThroughLibcurl(url)) << text;
    }
}

// Answers one after another on the same client each come with their own
// status line and header values, whether the one before had the same texts,
// texts of the same length or other ones.
TEST_F(HttpClientTest, EachAnswerOnOneClientKeepsItsOwnStatusLineAndHeaderValues)
{
    using Headers = QList<std::pair<QString, QString>>;
    const struct {
        QByteArray raw;
        QString statusLine;
        Headers headers;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nServer: one\r\nContent-Length: 2\r\n\r\nok",
         QStringLiteral("HTTP/1.1 200 OK"),
         {{QStringLiteral("Content-Type"), QStringLiteral("text/html")},
          {QStringLiteral("Server"), QStringLiteral("one")},
          {QStringLiteral("Content-Length"), QStringLiteral("2")}}},
        // The same again.
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nServer: one\r\nContent-Length: 2\r\n\r\nok",
         QStringLiteral("HTTP/1.1 200 OK"),
         {{QStringLiteral("Content-Type"), QStringLiteral("text/html")},
          {QStringLiteral("Server"), QStringLiteral("one")},
          {QStringLiteral("Content-Length"), QStringLiteral("2")}}},
        // Texts of the same lengths, other letters; a name in lower case.
        {"HTTP/1.1 201 OK\r\ncontent-type: text/html\r\nContent-Type: text/xml1\r\nServer: two\r\n"
         "Content-Length: 3\r\n\r\nyes",
         QStringLiteral("HTTP/1.1 201 OK"),
         {{QStringLiteral("content-type"), QStringLiteral("text/html")},
          {QStringLiteral("Content-Type"), QStringLiteral("text/xml1")},
          {QStringLiteral("Server"), QStringLiteral("two")},
          {QStringLiteral("Content-Length"), QStringLiteral("3")}}},
        // Longer and empty values, and the cookies of the answer only.
        {"HTTP/1.1 404 Not Found\r\nServer: \r\nSet-Cookie: a=1\r\nContent-Type: text/plain; charset=koi8-r\r\n"
         "Content-Length: 0\r\n\r\n",
         QStringLiteral("HTTP/1.1 404 Not Found"),
         {{QStringLiteral("Server"), QString()},
          {QStringLiteral("Set-Cookie"), QStringLiteral("a=1")},
          {QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=koi8-r")},
          {QStringLiteral("Content-Length"), QStringLiteral("0")}}},
        // Lines folded onto the next ones (beginning with blanks or a tab) go
        // on with the header before them, also an empty one and a cookie.
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html;\r\n charset=windows-1251\r\nX-Folded: one\r\n\ttwo: 2\r\n"
         "   three \r\nX-Empty:\r\n next\r\nSet-Cookie: c=3;\r\n Path=/\r\nContent-Length: 2\r\n\r\nok",
         QStringLiteral("HTTP/1.1 200 OK"),
         {{QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=windows-1251")},
          {QStringLiteral("X-Folded"), QStringLiteral("one two: 2 three")},
          {QStringLiteral("X-Empty"), QStringLiteral("next")},
          {QStringLiteral("Set-Cookie"), QStringLiteral("c=3; Path=/")},
          {QStringLiteral("Content-Length"), QStringLiteral("2")}}},
        {"HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\nServer: one\r\nContent-Length: 2\r\n\r\nok",
         QStringLiteral("HTTP/1.1 200 OK"),
         {{QStringLiteral("Set-Cookie"), QStringLiteral("b=2")},
          {QStringLiteral("Server"), QStringLiteral("one")},
          {QStringLiteral("Content-Length"), QStringLiteral("2")}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = QStringLiteral("/answer-%1").arg(++n);
        const QByteArray raw = c.raw;
        m_server.Route(path, [raw](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response;
            response.raw = raw;
            return response;
        });
        const HttpResponse response = Run(Get(path));
        ASSERT_TRUE(response.HasResponse()) << response.failureText.toStdString();
        EXPECT_EQ(response.statusLine, c.statusLine) << n;
        EXPECT_EQ(response.headers, c.headers) << n;
        QStringList cookies;
        for (const auto& [name, value] : c.headers) {
            if (name == QLatin1String("Set-Cookie"))
                cookies << value;
        }
        EXPECT_EQ(response.setCookies, cookies) << n;
    }
}

TEST_F(HttpClientTest, AFinishedRequestLeavesNothingToTheNextOnTheSameClient)
{
    // The client hands the handle of a finished transfer to the next one:
    // method, body, headers, cookies, redirects and limits start afresh.
    HttpRequest post = Get(QStringLiteral("/echo"));
    post.method = "POST";
    post.body = "first-body";
    post.headers = {{QStringLiteral("X-First"), QStringLiteral("1")}};
    post.cookies = {QStringLiteral("first=1")};
    post.sizeLimit = 20;
    HttpResponse response = Run(post);
    EXPECT_TRUE(response.truncatedForSize);
    EXPECT_EQ(response.body.size(), 20);

    HttpRequest head = Get(QStringLiteral("/echo"));
    head.method = "HEAD";
    response = Run(head);
    EXPECT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.isEmpty());

    HttpRequest follow = Get(QStringLiteral("/redirect/landing-set"));
    m_server.Route(QStringLiteral("/redirect/landing-set"), [](const LocalHttpServer::Request&) {
        LocalHttpServer::Response answer = LocalHttpServer::Response::Redirect("/landing");
        answer.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "kept=1; Path=/"));
        return answer;
    });
    follow.followRedirects = true;
    response = Run(follow);
    EXPECT_EQ(response.body, QByteArray("landed"));

    const HttpRequest get = Get(QStringLiteral("/echo"));
    response = Run(get);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.startsWith("method=GET\n")) << response.body.constData();
    for (const char* left : {"first-body", "x-first", "first=1", "kept=1", "cookie"})
        EXPECT_FALSE(response.body.toLower().contains(left)) << left << "\n" << response.body.constData();
    EXPECT_FALSE(response.truncatedForSize);
    EXPECT_TRUE(response.cookieJar.isEmpty());

    HttpRequest redirect = Get(QStringLiteral("/redirect/root"));
    response = Run(redirect);
    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.redirectCount, 0);
}

// Answers that their handler reads and nobody keeps: the next answers on the
// client, with longer or shorter bodies and other headers, arrive as whole
// and alone as on a client of their own, where each answer is kept.
TEST_F(HttpClientTest, AnswersThatNobodyKeepsLeaveNothingToTheNext)
{
    QList<HttpRequest> requests;
    for (const char* path : {"/large?size=5000", "/large?size=7", "/status?code=404", "/cookies/set",
                             "/large?size=30000", "/landing", "/large?size=70000", "/large?size=1"})
        requests.append(Get(QString::fromLatin1(path)));
    HttpRequest head = Get(QStringLiteral("/large?size=900"));
    head.method = "HEAD";
    requests.insert(2, head);
    QList<HttpResponse> kept;
    {
        HttpClient own;
        for (const HttpRequest& request : std::as_const(requests))
            kept.append(own.Execute(request));
    }
    FinishedCall notify;
    qsizetype told = 0;
    notify.call = [&](qint64, const HttpResponse& response) {
        const HttpResponse& expected = kept.at(told);
        EXPECT_TRUE(response.HasResponse()) << told;
        EXPECT_EQ(response.statusLine, expected.statusLine) << told;
        EXPECT_EQ(response.headers, expected.headers) << told;
        EXPECT_EQ(response.setCookies, expected.setCookies) << told;
        EXPECT_EQ(response.body, expected.body) << told;
        EXPECT_EQ(response.bytesReceived, expected.bytesReceived) << told;
        if (++told < requests.size())
            m_client.Start(requests.at(told), &notify);
    };
    m_client.Start(requests.first(), &notify);
    while (told < requests.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST_F(HttpClientTest, GetsThatFollowEachOtherOnOneHandleCarryOnlyTheirOwnHeadersCookiesAndLimits)
{
    // Plain GETs one after the other take the handle the last one kept its
    // options in: each sends its own headers (in their order, non-ASCII
    // values in UTF-8), cookies, size limit and address, nothing of the one before.
    HttpRequest first = Get(QStringLiteral("/echo?n=1"));
    first.headers = {{QStringLiteral("X-First"), QStringLiteral("1")},
                     {QStringLiteral("X-Place"), QStringLiteral("Z\u00fcrich")},
                     // (Letters whose low byte alone would read as ASCII.)
                     {QStringLiteral("X-City"), QStringLiteral("\u0141od\u017a")},
                     {QStringLiteral("X-Last"), QStringLiteral("3")}};
    first.cookies = {QStringLiteral("first=1")};
    HttpResponse response = Run(first);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("target=/echo?n=1\n"));
    EXPECT_TRUE(response.body.contains("header.x-place=Z\xc3\xbcrich\n")) << response.body.constData();
    EXPECT_TRUE(response.body.contains("header.x-city=\xc5\x81od\xc5\xba\n")) << response.body.constData();
    EXPECT_TRUE(response.body.contains("first=1"));
    const QList<std::pair<QByteArray, QByteArray>> sent = m_server.Requests().last().headers;
    QList<QByteArray> names;
    for (const auto& header : sent) {
        if (header.first.toLower().startsWith("x-"))
            names << header.first.toLower();
    }
    EXPECT_EQ(names, (QList<QByteArray>{"x-first", "x-place", "x-city", "x-last"}));
    EXPECT_EQ(response.effectiveUrl, m_server.Url(QStringLiteral("/echo?n=1")));

    HttpRequest limited = Get(QStringLiteral("/echo?n=2"));
    limited.headers = {{QStringLiteral("X-Second"), QStringLiteral("2")}};
    limited.sizeLimit = 20;
    response = Run(limited);
    EXPECT_TRUE(response.truncatedForSize);
    EXPECT_EQ(response.body.size(), 20);

    for (int n = 3; n <= 4; ++n) {
        const QString path = QStringLiteral("/echo?n=%1").arg(n);
        response = Run(Get(path));
        ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
        EXPECT_TRUE(response.body.contains("target=" + path.toUtf8() + "\n"));
        for (const char* left : {"x-first", "x-place", "x-last", "x-second", "first=1", "cookie"})
            EXPECT_FALSE(response.body.toLower().contains(left)) << left << "\n" << response.body.constData();
        EXPECT_FALSE(response.truncatedForSize);
        EXPECT_TRUE(response.cookieJar.isEmpty());
        EXPECT_EQ(response.effectiveUrl, m_server.Url(path));
    }
}

TEST_F(HttpClientTest, TheAddressAnAnswerCameFromIsTheOneSentInItsNormalForm)
{
    // The address itself when it is already normal, else the form libcurl
    // sent: letter case of scheme and host, an empty path, characters beyond
    // ASCII.
    const QString plain = m_server.Url(QStringLiteral("/echo?n=1"));
    const QString cases[] = {
        plain,
        QString(plain).replace(QLatin1String("http://"), QLatin1String("HTTP://")),
        m_server.Url(QString()),
        m_server.Url(QStringLiteral("/echo?q=caf\u00e9")),
        plain,
    };
    for (const QString& url : cases) {
        HttpRequest request = Get(QString());
        request.url = url;
        const HttpResponse response = Run(request);
        ASSERT_TRUE(response.HasResponse()) << url.toStdString() << ": " << response.failureText.toStdString();
        EXPECT_EQ(response.effectiveUrl, HttpClient::NormalizeUrl(url)) << url.toStdString();
    }
}

// Each list of request headers reaches the server line for line, in its
// order, whether its texts are all ASCII or not (then in UTF-8), one request
// after another on the same client.
TEST_F(HttpClientTest, RequestHeaderListsArriveLineForLine)
{
    using Headers = QList<std::pair<QString, QString>>;
    using Lines = QList<std::pair<QByteArray, QByteArray>>;
    const struct {
        Headers headers;
        Lines expected;
        // A body makes the request a POST.
        QByteArray body = {};
    } cases[] = {
        {{{QStringLiteral("X-A"), QStringLiteral("1")},
          {QStringLiteral(" X-Padded "), QStringLiteral("v w")},
          {QStringLiteral("X-Blank"), QString()},
          {QStringLiteral(" "), QStringLiteral("dropped")},
          {QStringLiteral("X-Z"), QStringLiteral("last")}},
         {{"X-A", "1"}, {"X-Padded", "v w"}, {"X-Blank", ""}, {"X-Z", "last"}}},
        // A character beyond ASCII after an empty header and before a nameless one.
        {{{QStringLiteral("X-Blank"), QString()},
          {QStringLiteral("X-Place"), QStringLiteral("Z\u00fcrich")},
          {QString(), QStringLiteral("dropped")},
          {QStringLiteral("X-City"), QStringLiteral("\u0141od\u017a")},
          {QStringLiteral("X-Tail"), QStringLiteral("t")}},
         {{"X-Blank", ""}, {"X-Place", "Z\xc3\xbcrich"}, {"X-City", "\xc5\x81od\xc5\xba"}, {"X-Tail", "t"}}},
        // The same list twice, then one header fewer, then none.
        {{{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("X-Z"), QStringLiteral("2")}},
         {{"X-A", "1"}, {"X-Z", "2"}}},
        {{{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("X-Z"), QStringLiteral("2")}},
         {{"X-A", "1"}, {"X-Z", "2"}}},
        {{{QStringLiteral("X-A"), QStringLiteral("1")}}, {{"X-A", "1"}}},
        {{}, {}},
        // A body without headers after a list, and with one.
        {{{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("X-Z"), QStringLiteral("2")}},
         {{"X-A", "1"}, {"X-Z", "2"}}},
        {{}, {}, "posted"},
        {{{QStringLiteral("X-B"), QStringLiteral("3")}}, {{"X-B", "3"}}, "posted"},
    };
    for (const auto& c : cases) {
        HttpRequest request = Get(QStringLiteral("/echo"));
        request.headers = c.headers;
        if (!c.body.isEmpty()) {
            request.method = "POST";
            request.body = c.body;
        }
        const HttpResponse response = Run(request);
        ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
        const Lines sent = SentTestHeaders();
        EXPECT_EQ(sent, c.expected) << c.expected.size();
        EXPECT_EQ(response.body.contains("posted"), !c.body.isEmpty()) << response.body.constData();
        // (No pause for "100-continue" before a body.)
        EXPECT_FALSE(response.body.toLower().contains("expect")) << response.body.constData();
    }
}

TEST_F(HttpClientTest, AHeaderListKeptByItsCallerSendsWhatItHoldsEachTime)
{
    // One list, kept by the caller and changed in place between requests on
    // one client, as a caller that keeps its lists and sets a Referer does:
    // each request sends the list as it stands then.
    using Headers = QList<std::pair<QString, QString>>;
    using Lines = QList<std::pair<QByteArray, QByteArray>>;
    // (Texts of their own, not literals: a text held by nobody else changes
    // where it stands.)
    Headers list = {{QString::fromLatin1("X-A"), QString::fromLatin1("1")},
                    {QString::fromLatin1("X-Ref"), QString::fromLatin1("r1")}};
    const struct {
        std::function<void(Headers&)> change;
        Lines expected;
    } steps[] = {
        {[](Headers&) {}, {{"X-A", "1"}, {"X-Ref", "r1"}}},
        {[](Headers&) {}, {{"X-A", "1"}, {"X-Ref", "r1"}}},
        {[](Headers& h) { h.last().second = QStringLiteral("r2"); }, {{"X-A", "1"}, {"X-Ref", "r2"}}},
        // A text changed where it stands, of the same length.
        {[](Headers& h) { h.first().second[0] = QLatin1Char('9'); }, {{"X-A", "9"}, {"X-Ref", "r2"}}},
        {[](Headers& h) { h.append({QStringLiteral("X-More"), QStringLiteral("m")}); },
         {{"X-A", "9"}, {"X-Ref", "r2"}, {"X-More", "m"}}},
        {[](Headers& h) { h.removeFirst(); }, {{"X-Ref", "r2"}, {"X-More", "m"}}},
        {[](Headers& h) { std::swap(h.first(), h.last()); }, {{"X-More", "m"}, {"X-Ref", "r2"}}},
        // Beyond ASCII in front, then a change behind it; a nameless header in front.
        {[](Headers& h) { h.prepend({QStringLiteral("X-City"), QStringLiteral("\u0141\u00f3d\u017a")}); },
         {{"X-City", "\xc5\x81\xc3\xb3" "d\xc5\xba"}, {"X-More", "m"}, {"X-Ref", "r2"}}},
        {[](Headers& h) { h.last().second = QStringLiteral("r3"); },
         {{"X-City", "\xc5\x81\xc3\xb3" "d\xc5\xba"}, {"X-More", "m"}, {"X-Ref", "r3"}}},
        {[](Headers& h) { h = {{QStringLiteral(" "), QStringLiteral("dropped")}, {QStringLiteral("X-B"), QString()}}; },
         {{"X-B", ""}}},
        {[](Headers& h) { h.last().second = QStringLiteral("b"); }, {{"X-B", "b"}}},
        {[](Headers& h) { h.clear(); }, {}},
    };
    int n = 0;
    for (const auto& step : steps) {
        ++n;
        step.change(list);
        HttpRequest request = Get(QStringLiteral("/echo"));
        request.headers = list;
        const HttpResponse response = Run(request);
        ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
        const Lines sent = SentTestHeaders();
        EXPECT_EQ(sent, step.expected) << n;
    }
}

// Runs the event loop until every log has its request finished, for at most
// the guard's time (so that a time-out that never comes fails the test).
bool FinishAllWithin(HttpClient& client, const QList<const EventLog*>& logs, int guardMs)
{
    const auto allDone = [&logs] {
        return std::all_of(logs.begin(), logs.end(), [](const EventLog* log) { return log->finished > 0; });
    };
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&client, &HttpClient::RequestFinished, &loop, [&] {
        if (allDone())
            loop.quit();
    });
    guard.start(guardMs);
    if (!allDone())
        loop.exec();
    return allDone();
}

TEST_F(HttpClientTest, HeaderListsThatTakeTurnsOnTheHandlesSendWhatEachHolds)
{
    // The lists of a few callers (browser identities, say) take turns on the
    // client's handles, each with a referrer of its own behind it or none,
    // one request at a time and then several at once; one list changes in
    // place meanwhile. Each request sends its own list as it stands then.
    using Headers = QList<std::pair<QString, QString>>;
    using Lines = QList<std::pair<QByteArray, QByteArray>>;
    // (Texts of their own, not literals: a text held by nobody else changes
    // where it stands.)
    const auto text = [](const char* latin1) { return QString::fromLatin1(latin1); };
    Headers a = {{text("X-Agent"), text("A")}, {text("X-Accept"), text("a")}, {text("X-Lang"), text("en")}};
    Headers b = {{text("X-Agent"), text("B")}, {text("X-Accept"), text("b")}};
    Headers c = {{text("X-Agent"), text("C")}};
    const auto request = [&](const Headers& list, const QString& referrer, int n) {
        HttpRequest r = Get(QStringLiteral("/echo?n=%1").arg(n));
        r.headers = list;
        if (!referrer.isEmpty())
            r.headers.append({text("X-Ref"), referrer});
        return r;
    };
    const auto linesOf = [](const HttpRequest& r) {
        Lines lines;
        for (const auto& [name, value] : r.headers)
            lines.append({name.toLatin1(), value.toLatin1()});
        return lines;
    };
    const struct {
        Headers* list;
        const char* referrer;
        std::function<void()> before;
    } steps[] = {
        {&a, "r1", {}}, {&b, "r2", {}}, {&a, "r3", {}}, {&c, "", {}}, {&b, "r4", {}},
        {&a, "r5", [&] { a[1].second[0] = QLatin1Char('z'); }},
        {&b, "", {}}, {&a, "r6", [&] { a.removeLast(); }}, {&c, "r7", {}}, {&a, "r8", {}},
    };
    int n = 0;
    for (const auto& step : steps) {
        if (step.before)
            step.before();
        const HttpRequest r = request(*step.list, text(step.referrer), ++n);
        const HttpResponse response = Run(r);
        ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
        EXPECT_EQ(SentTestHeaders(), linesOf(r)) << n;
    }

    // Several at once: lists on handles whose last requests began otherwise.
    m_server.ClearRequests();
    std::vector<HttpRequest> requests;
    std::vector<std::unique_ptr<EventLog>> logs;
    QList<const EventLog*> waited;
    for (int i = 0; i < 9; ++i) {
        Headers* const lists[] = {&a, &b, &c};
        requests.push_back(request(*lists[i % 3], i % 2 == 0 ? QStringLiteral("s%1").arg(i) : QString(), 100 + i));
        logs.push_back(std::make_unique<EventLog>());
        waited.append(logs.back().get());
        m_client.Start(requests.back(), logs.back().get());
    }
    ASSERT_TRUE(FinishAllWithin(m_client, waited, 10000));
    ASSERT_EQ(m_server.Requests().size(), 9);
    for (const auto& received : m_server.Requests()) {
        const int i = received.query.queryItemValue(QStringLiteral("n")).toInt() - 100;
        ASSERT_TRUE(i >= 0 && i < 9) << received.target.constData();
        Lines sent;
        for (const auto& header : received.headers) {
            if (header.first.toLower().startsWith("x-"))
                sent.append(header);
        }
        EXPECT_EQ(sent, linesOf(requests[size_t(i)])) << i;
    }
}

TEST_F(HttpClientTest, TimeOutsComeDueWhetherTheNextOneMovesEarlierOrLater)
{
    // A short connect time-out before the whole one: once connected, the time
    // libcurl waits for moves later, and the whole time-out still comes.
    EventLog waited;
    HttpRequest request = Get(QStringLiteral("/silent"));
    request.connectTimeoutMs = 20;
    request.timeoutMs = 300;
    m_client.Start(request, &waited);
    ASSERT_TRUE(FinishAllWithin(m_client, {&waited}, 10000));
    EXPECT_EQ(waited.last.failure, Failure::TimedOut) << waited.last.failureText.toStdString();

    // A request with a shorter time-out than the one running ends first.
    EventLog longer;
    EventLog shorter;
    HttpRequest longRequest = Get(QStringLiteral("/silent"));
    longRequest.timeoutMs = 60000;
    const qsizetype received = m_server.Requests().size();
    const qint64 longId = m_client.Start(longRequest, &longer);
    // (Once the server has the first request, libcurl waits for nothing sooner
    // than its time-out.)
    QElapsedTimer waiting;
    waiting.start();
    while (m_server.Requests().size() == received && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_GT(m_server.Requests().size(), received);
    HttpRequest shortRequest = Get(QStringLiteral("/silent"));
    shortRequest.timeoutMs = 200;
    m_client.Start(shortRequest, &shorter);
    ASSERT_TRUE(FinishAllWithin(m_client, {&shorter}, 10000));
    EXPECT_EQ(shorter.last.failure, Failure::TimedOut) << shorter.last.failureText.toStdString();
    EXPECT_EQ(longer.finished, 0);
    m_client.Abort(longId);
    EXPECT_EQ(longer.last.failure, Failure::Cancelled);
}

// A loopback port whose listener takes no connection and has no room left in
// its queue: the kernel drops the first packet of any further connection, so
// such a connection is neither made nor refused for as long as this lives.
class UnansweredPort {
public:
    UnansweredPort()
    {
        if (m_bound.Port() == 0 || ::listen(m_bound.Socket(), 0) != 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_bound.Port());
        // (A queue of no length holds one connection; those behind it wait.)
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (filler < 0)
                return;
            m_fillers.push_back(filler);
            [[maybe_unused]] const int started =
                ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
        m_port = m_bound.Port();
    }
    ~UnansweredPort()
    {
        for (const int fd : m_fillers)
            ::close(fd);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    quint16 Port() const { return m_port; }

private:
    RefusingPort m_bound;
    std::vector<int> m_fillers;
    quint16 m_port = 0;
};

TEST_F(HttpClientTest, ATimeOutEndsTheTransferInTheWordsOfTheStageItReached)
{
    // No connection when its time-out comes: the transfer ends then, long
    // before the whole time-out.
    const UnansweredPort unanswered;
    ASSERT_NE(unanswered.Port(), 0);
    EventLog connecting;
    HttpRequest request;
    request.url = QStringLiteral("http://127.0.0.1:%1/").arg(unanswered.Port());
    request.connectTimeoutMs = 200;
    request.timeoutMs = 60000;
    m_client.Start(request, &connecting);
    ASSERT_TRUE(FinishAllWithin(m_client, {&connecting}, 10000));
    EXPECT_EQ(connecting.last.failure, Failure::TimedOut);
    EXPECT_TRUE(connecting.last.failureText.startsWith(QStringLiteral("time-out: Connection timed out after ")))
        << connecting.last.failureText.toStdString();

    // Connected and the request sent, but no answer: the whole time-out, with
    // what had come by then.
    HttpRequest silent = Get(QStringLiteral("/silent"));
    silent.timeoutMs = 300;
    const HttpResponse unanswering = Run(silent);
    EXPECT_EQ(unanswering.failure, Failure::TimedOut);
    EXPECT_TRUE(unanswering.failureText.startsWith(QStringLiteral("time-out: Operation timed out after ")))
        << unanswering.failureText.toStdString();
    EXPECT_TRUE(unanswering.failureText.endsWith(QStringLiteral(" milliseconds with 0 bytes received")))
        << unanswering.failureText.toStdString();

    // The handles of the transfers ended go on to serve the next requests.
    for (int i = 0; i < 2; ++i) {
        const HttpResponse answered = Run(Get(QStringLiteral("/echo")));
        EXPECT_TRUE(answered.Succeeded()) << answered.failureText.toStdString();
    }
}

// The socket-notifier messages Qt gives while it lives (one at a time).
class NotifierMessages {
public:
    NotifierMessages() { s_previous = qInstallMessageHandler(&Take); }
    ~NotifierMessages() { qInstallMessageHandler(s_previous); }
    static inline QStringList s_taken;

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("QSocketNotifier")))
            s_taken << text;
        else if (s_previous != nullptr)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(HttpClientTest, SocketsThatAreClosedOrIdleLeaveTheEventLoopAsleep)
{
    // Every connection of this server is closed after its answer (one by the
    // server without an answer), and a name that is not found goes through
    // libcurl's resolver: no notifier is left on a closed descriptor (Qt would
    // find it invalid, or the number could come back for another file),
    // nothing keeps the event loop busy, and the next request still goes.
    NotifierMessages messages;
    NotifierMessages::s_taken.clear();
    for (const char* path : {"/echo", "/landing", "/close", "/echo?again=1"})
        Run(Get(QString::fromLatin1(path)));
    HttpRequest unknown;
    unknown.url = QStringLiteral("http://no-such-host.invalid/");
    unknown.timeoutMs = 10000;
    EXPECT_EQ(Run(unknown).failure, Failure::HostNotFound);
    QCoreApplication::processEvents();
    int wakes = 0;
    const auto counter = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                          [&wakes] { ++wakes; });
    QEventLoop idle;
    QTimer::singleShot(200, &idle, &QEventLoop::quit);
    idle.exec();
    QObject::disconnect(counter);
    EXPECT_LT(wakes, 50);
    EXPECT_EQ(NotifierMessages::s_taken, QStringList());
    const HttpResponse response = Run(Get(QStringLiteral("/landing")));
    EXPECT_EQ(response.body, QByteArray("landed"));
}

// ---- proxies ----

class HttpClientProxyTest : public HttpClientTest {
protected:
    HttpResponse ViaProxy(HttpRequest::ProxyType type, quint16 port, const QString& user = {},
                          const QString& password = {}, const QString& path = QStringLiteral("/echo"))
    {
        HttpRequest request = Get(path);
        request.proxy.type = type;
        request.proxy.host = QStringLiteral("127.0.0.1");
        request.proxy.port = port;
        request.proxy.userName = user;
        request.proxy.password = password;
        return Run(request);
    }
};

TEST_F(HttpClientProxyTest, HttpProxyWithAndWithoutBasicAuth)
{
    TinyProxyPeer open;
    ASSERT_TRUE(open.Start()) << open.ErrorText().toStdString();
    HttpResponse response = ViaProxy(HttpRequest::ProxyType::Http, open.Port());
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/echo")), 1);

    TinyProxyPeer guarded;
    ASSERT_TRUE(guarded.Start(QStringLiteral("proxyuser"), QStringLiteral("s3cret"))) << guarded.ErrorText().toStdString();
    response = ViaProxy(HttpRequest::ProxyType::Http, guarded.Port(), QStringLiteral("proxyuser"), QStringLiteral("s3cret"));
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));
    EXPECT_FALSE(response.body.contains("proxy-authorization")); // the proxy keeps its log-in

    // Refused log-ins: tinyproxy answers 407 without credentials and 401 with wrong ones;
    // either way the request fails with the proxy's status and never reaches the server.
    response = ViaProxy(HttpRequest::ProxyType::Http, guarded.Port());
    EXPECT_EQ(response.failure, Failure::Proxy) << response.failureText.toStdString();
    response = ViaProxy(HttpRequest::ProxyType::Http, guarded.Port(), QStringLiteral("proxyuser"), QStringLiteral("wrong"));
    EXPECT_FALSE(response.Succeeded());
    EXPECT_EQ(response.statusCode, 401) << response.failureText.toStdString();
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/echo")), 2);

    // HTTPS through the proxy's tunnel.
    LocalHttpServer tls;
    ASSERT_TRUE(tls.Start(true));
    HttpRequest request;
    request.url = tls.Url(QStringLiteral("/echo"));
    request.caFile = LocalHttpServer::CertificateFile();
    request.timeoutMs = 10000;
    request.proxy = {HttpRequest::ProxyType::Http, QStringLiteral("127.0.0.1"), guarded.Port(),
                     QStringLiteral("proxyuser"), QStringLiteral("s3cret")};
    response = Run(request);
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));
}

TEST_F(HttpClientProxyTest, Socks5ProxyWithAndWithoutCredentials)
{
    MicroSocksPeer open;
    ASSERT_TRUE(open.Start()) << open.ErrorText().toStdString();
    HttpResponse response = ViaProxy(HttpRequest::ProxyType::Socks5, open.Port());
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));

    MicroSocksPeer guarded;
    ASSERT_TRUE(guarded.Start(QStringLiteral("sockuser"), QStringLiteral("p4ss"))) << guarded.ErrorText().toStdString();
    response = ViaProxy(HttpRequest::ProxyType::Socks5, guarded.Port(), QStringLiteral("sockuser"), QStringLiteral("p4ss"));
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    response = ViaProxy(HttpRequest::ProxyType::Socks5, guarded.Port(), QStringLiteral("sockuser"), QStringLiteral("bad"));
    EXPECT_EQ(response.failure, Failure::Proxy) << response.failureText.toStdString();
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/echo")), 2);
}

TEST_F(HttpClientProxyTest, Socks4ProxyCarriesTheUserId)
{
    Socks4Relay relay;
    ASSERT_TRUE(relay.Start(QStringLiteral("rwuser")));
    HttpResponse response = ViaProxy(HttpRequest::ProxyType::Socks4, relay.Port(), QStringLiteral("rwuser"));
    ASSERT_TRUE(response.Succeeded()) << response.failureText.toStdString();
    EXPECT_TRUE(response.body.contains("method=GET"));
    EXPECT_EQ(relay.UsersSeen(), QStringList(QStringLiteral("rwuser")));

    response = ViaProxy(HttpRequest::ProxyType::Socks4, relay.Port(), QStringLiteral("intruder"));
    EXPECT_EQ(response.failure, Failure::Proxy) << response.failureText.toStdString();
}

TEST_F(HttpClientTest, ASignalConnectedWhileARequestRunsIsToldItsEvents)
{
    // Nothing listens to the client's signals when the request starts; the
    // slots connected before its answer comes hear all of it.
    HttpClient client;
    EventLog log;
    client.Start(Get(QStringLiteral("/echo")), &log);
    int headers = 0;
    int data = 0;
    int finished = 0;
    QObject::connect(&client, &HttpClient::HeadersReceived, [&] { ++headers; });
    QObject::connect(&client, &HttpClient::DataReceived, [&] { ++data; });
    QObject::connect(&client, &HttpClient::RequestFinished, [&] { ++finished; });
    ASSERT_TRUE(FinishAllWithin(client, {&log}, 10000));
    const QStringList told = {QStringLiteral("headers 200"), QStringLiteral("data"), QStringLiteral("finished")};
    EXPECT_EQ(log.events, told);
    EXPECT_EQ(headers, 1);
    EXPECT_GE(data, 1);
    EXPECT_EQ(finished, 1);
}

} // namespace
