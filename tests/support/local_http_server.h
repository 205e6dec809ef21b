#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on loopback for tests, on QTcpServer (or QSslServer
// with the test certificate of tests/fixtures/tls). It runs in the test's own
// thread: the client under test waits in a nested event loop, which serves the
// server too. Every answer closes its connection.
//
// Built-in routes (more can be added with Route):
//   /echo                 the request as text: "method=", "target=", "header.<name>=" lines
//                         (names in lower case), an empty line, then the body
//   /landing              "landed"; /redirect/landing the same
//   /redirect/relative    302 to "landing" (resolves to /redirect/landing)
//   /redirect/root        302 to "/landing"
//   /redirect/absolute    301 to the absolute URL of /landing
//   /redirect/loop        302 to itself
//   /redirect/chain?n=K   302 to chain?n=K-1, and n=0 to /landing
//   /redirect/ftp         302 to an ftp:// address
//   /redirect/cookie      sets the cookie "hop=1" and 302 to /cookies/echo
//   /gzip, /deflate, /deflate-raw   CompressedText() with Content-Encoding gzip, deflate
//                         (zlib-wrapped) and deflate (raw stream)
//   /gzip-plain, /deflate-plain     the gzip and zlib-wrapped bytes without Content-Encoding
//   /charset/header       Cyrillic text in windows-1251, charset in the Content-Type header
//   /charset/meta         Greek text in ISO-8859-7, charset only in a META tag
//   /slow?ms=N            answers "slow" after N ms (default 10000)
//   /large?size=N         N bytes (default 1 MiB) of a repeating pattern
//   /cookies/set          sets "session=abc123" and "theme=dark"
//   /cookies/echo         the Cookie header it received
//   /status?code=N        that status with the body "status N"
//   /auth/basic?user=U&pass=P   401 unless the Basic authorisation is U:P
//   /close                closes the connection without an answer
// Hostile peers:
//   /endless              a text/html body that never ends (no Content-Length)
//   /silent               takes the request and never answers, never closes
//   /garbage              bytes that are no HTTP answer at all
//   /gzip-bomb            GzipBomb() with Content-Encoding gzip (64 MiB of zeros unpacked)
//   /gzip-bomb-plain      the same bytes without Content-Encoding
// HEAD is answered on every route with the headers of GET and no body.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QString path;
        QUrlQuery query;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The value of the first header of that name (letter case ignored).
        QByteArray Header(const QByteArray& name) const;
    };

    struct Response {
        int status = 200;
        QByteArray reason;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Milliseconds before the answer is sent.
        int delayMs = 0;
        // Close the connection without sending anything.
        bool closeWithoutAnswer = false;
        // Send nothing and keep the connection open until the client gives up.
        bool silent = false;
        // Send these bytes as they are (no status line, no headers), then close.
        QByteArray raw;
        // Send the headers without Content-Length, then body over and over until the
        // client goes away.
        bool endless = false;

        static Response Text(const QByteArray& body, int status = 200,
                             const QByteArray& contentType = "text/plain");
        static Response Redirect(const QByteArray& location, int status = 302);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on 127.0.0.1 on a free port; with tls, speaks HTTPS with the test certificate.
    bool Start(bool tls = false);
    // Takes CONNECT requests as an HTTP proxy does: answers 200 and speaks
    // TLS in the tunnel with the given certificate and key (PEM), so that a
    // client sent through this server as its proxy reaches https addresses of
    // any host the certificate names. The requests in a tunnel reach the
    // proxy handler with the target "https://host/path?query". Call before Start.
    void EnableTunnels(const QString& certificateFile, const QString& keyFile);
    void Stop();
    quint16 Port() const;
    // "http://127.0.0.1:PORT" (or https).
    QString BaseUrl() const;
    // BaseUrl() + path (path starts with "/").
    QString Url(const QString& path) const;

    // Adds or replaces the handler of an exact path.
    void Route(const QString& path, Handler handler);
    // The body an added route gives a GET of the path (nothing is recorded);
    // empty when no route was added for it or it answers other than 2xx.
    QByteArray Published(const QString& path) const;
    // The handler of the requests a client sends through this server as its
    // HTTP proxy (absolute-form targets, "http://host/path?query"); without
    // one they are routed by their path like any other.
    void SetProxyHandler(Handler handler);

    // Every request received, oldest first.
    const QList<Request>& Requests() const { return m_requests; }
    int RequestCount(const QString& path) const;
    // The connections clients opened to this server so far.
    int ConnectionCount() const { return m_connectionCount; }
    // Plain answers keep their connection open for the client's next request
    // ("Connection: keep-alive") instead of closing it.
    void KeepConnections(bool keep) { m_keepConnections = keep; }
    void ClearRequests() { m_requests.clear(); }

    // The test certificate (PEM) a client must trust for the TLS server.
    static QString CertificateFile();
    // The text the compressed routes carry.
    static QByteArray CompressedText();
    // The texts of the charset routes.
    static QString CyrillicText();
    static QString GreekText();

    // A small gzip body that unpacks to 64 MiB of zero bytes (about 1000:1).
    static QByteArray GzipBomb();
    static constexpr qint64 GzipBombUnpackedSize = 64LL * 1024 * 1024;

    // zlib helpers for tests and routes.
    static QByteArray Gzip(const QByteArray& data);
    static QByteArray Deflate(const QByteArray& data, bool raw);

private:
    void OnConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const Request& request);
    static void Pump(QTcpSocket* socket, const QByteArray& chunk);
    void AddBuiltInRoutes();

    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    QString m_tunnelCertificate;
    QString m_tunnelKey;
    // The "host[:port]" of each socket that became a tunnel.
    QHash<QTcpSocket*, QByteArray> m_tunnelHosts;
    QHash<QString, Handler> m_routes;
    Handler m_proxyHandler;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_connectionCount = 0;
    bool m_keepConnections = false;
    QList<Request> m_requests;
};
