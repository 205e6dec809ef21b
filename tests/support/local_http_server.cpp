#include "tests/support/local_http_server.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace {

QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: break;
    }
    return "Status";
}

QByteArray ZlibCompress(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A plain server whose connections can turn to TLS later (CONNECT tunnels).
class UpgradableServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

bool ReadSslConfiguration(const QString& certificateFile, const QString& keyFile, QSslConfiguration& config)
{
    QFile certFile(certificateFile);
    QFile key(keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    config.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}

int QueryInt(const QUrlQuery& query, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = query.queryItemValue(name).toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

QByteArray LocalHttpServer::Request::Header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

LocalHttpServer::Response LocalHttpServer::Response::Text(const QByteArray& body, int status,
                                                          const QByteArray& contentType)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

LocalHttpServer::Response LocalHttpServer::Response::Redirect(const QByteArray& location, int status)
{
    Response response = Text("moved", status);
    response.headers.append({"Location", location});
    return response;
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    AddBuiltInRoutes();
}

LocalHttpServer::~LocalHttpServer()
{
    Stop();
}

QString LocalHttpServer::CertificateFile()
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.crt");
}

bool LocalHttpServer::Start(bool tls)
{
    Stop();
    m_tls = tls;
    if (tls) {
        // A key made for these tests only; it protects nothing.
        QSslConfiguration config;
        if (!ReadSslConfiguration(CertificateFile(), QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.key"), config))
            return false;
        auto* server = new QSslServer(this);
        server->setSslConfiguration(config);
        m_server = server;
    } else if (!m_tunnelCertificate.isEmpty()) {
        m_server = new UpgradableServer(this);
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::OnConnection);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::EnableTunnels(const QString& certificateFile, const QString& keyFile)
{
    m_tunnelCertificate = certificateFile;
    m_tunnelKey = keyFile;
}

void LocalHttpServer::Stop()
{
    if (m_server == nullptr)
        return;
    m_server->close();
    m_server->deleteLater();
    m_server = nullptr;
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    m_tunnelHosts.clear();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
}

quint16 LocalHttpServer::Port() const
{
    return m_server != nullptr ? m_server->serverPort() : 0;
}

QString LocalHttpServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(Port());
}

QString LocalHttpServer::Url(const QString& path) const
{
    return BaseUrl() + path;
}

QByteArray LocalHttpServer::Published(const QString& path) const
{
    const auto route = m_routes.constFind(path);
    if (route == m_routes.constEnd())
        return {};
    Request request;
    request.method = "GET";
    request.target = path.toUtf8();
    request.path = path;
    const Response response = route.value()(request);
    return response.status >= 200 && response.status <= 299 ? response.body : QByteArray();
}

void LocalHttpServer::Route(const QString& path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

int LocalHttpServer::RequestCount(const QString& path) const
{
    int count = 0;
    for (const Request& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

void LocalHttpServer::OnConnection()
{
    while (m_server != nullptr && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (socket == nullptr)
            return;
        ++m_connectionCount;
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_tunnelHosts.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void LocalHttpServer::OnReadyRead(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const qsizetype length = request.Header("Content-Length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return; // the body is still coming
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();

    auto* ssl = qobject_cast<QSslSocket*>(socket);
    if (request.method == "CONNECT" && ssl != nullptr && !m_tunnelCertificate.isEmpty() &&
        !m_tunnelHosts.contains(socket)) {
        QSslConfiguration config;
        if (!ReadSslConfiguration(m_tunnelCertificate, m_tunnelKey, config)) {
            socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QByteArray host = request.target;
        if (host.endsWith(":443"))
            host.chop(4);
        m_tunnelHosts.insert(socket, host);
        socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        ssl->setSslConfiguration(config);
        ssl->startServerEncryption();
        return;
    }
    if (m_tunnelHosts.contains(socket) && request.target.startsWith('/'))
        request.target = "https://" + m_tunnelHosts.value(socket) + request.target;

    // A proxy sends the absolute URL; keep path and query.
    QByteArray target = request.target;
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromUtf8(question < 0 ? target : target.left(question));
    request.query = QUrlQuery(QString::fromUtf8(question < 0 ? QByteArray() : target.mid(question + 1)));
    m_requests.append(request);
    Answer(socket, request);
}

void LocalHttpServer::SetProxyHandler(Handler handler)
{
    m_proxyHandler = std::move(handler);
}

void LocalHttpServer::Answer(QTcpSocket* socket, const Request& request)
{
    const bool proxied = request.target.startsWith("http://") || request.target.startsWith("https://");
    const auto route = m_routes.constFind(request.path);
    Response response = proxied && m_proxyHandler ? m_proxyHandler(request)
                        : route != m_routes.constEnd() ? route.value()(request)
                                                       : Response::Text("not found: " + request.target, 404);
    QPointer<QTcpSocket> target(socket);
    auto send = [target, response, request, keep = m_keepConnections]() {
        if (target.isNull())
            return;
        if (response.closeWithoutAnswer) {
            target->disconnectFromHost();
            return;
        }
        if (response.silent)
            return;
        if (!response.raw.isEmpty()) {
            target->write(response.raw);
            target->disconnectFromHost();
            return;
        }
        if (response.endless) {
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " OK\r\n";
            for (const auto& header : response.headers)
                out += header.first + ": " + header.second + "\r\n";
            out += "Connection: close\r\n\r\n";
            target->write(out);
            const QByteArray chunk = response.body.isEmpty() ? QByteArray(64 * 1024, 'x') : response.body;
            QObject::connect(target, &QTcpSocket::bytesWritten, target, [socket = target.data(), chunk] {
                Pump(socket, chunk);
            });
            Pump(target, chunk);
            return;
        }
        const QByteArray reason = response.reason.isEmpty() ? ReasonOf(response.status) : response.reason;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason + "\r\n";
        for (const auto& header : response.headers)
            out += header.first + ": " + header.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (request.method != "HEAD")
            out += response.body;
        target->write(out);
        if (!keep)
            target->disconnectFromHost();
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, send);
    else
        send();
}

void LocalHttpServer::Pump(QTcpSocket* socket, const QByteArray& chunk)
{
    // Keep a little queued, never more: the body goes out as fast as the client reads it.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
        socket->write(chunk);
}

QByteArray LocalHttpServer::GzipBomb()
{
    static const QByteArray bomb = [] {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        const QByteArray zeros(1024 * 1024, '\0');
        QByteArray out;
        char buffer[64 * 1024];
        for (qint64 done = 0; done < GzipBombUnpackedSize; done += zeros.size()) {
            const bool last = done + zeros.size() >= GzipBombUnpackedSize;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            stream.avail_in = uInt(zeros.size());
            do {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return bomb;
}

QByteArray LocalHttpServer::CompressedText()
{
    QByteArray text = "<html><head><title>Compressed page</title></head><body>";
    for (int i = 0; i < 50; ++i)
        text += "<p>Line " + QByteArray::number(i) + " of the compressed page.</p>";
    return text + "</body></html>";
}

QString LocalHttpServer::CyrillicText()
{
    return QStringLiteral("Привет, мир");
}

QString LocalHttpServer::GreekText()
{
    return QStringLiteral("Καλημέρα κόσμε");
}

QByteArray LocalHttpServer::Gzip(const QByteArray& data)
{
    return ZlibCompress(data, 16 + MAX_WBITS);
}

QByteArray LocalHttpServer::Deflate(const QByteArray& data, bool raw)
{
    return ZlibCompress(data, raw ? -MAX_WBITS : MAX_WBITS);
}

void LocalHttpServer::AddBuiltInRoutes()
{
    Route(QStringLiteral("/echo"), [](const Request& request) {
        QByteArray text = "method=" + request.method + "\ntarget=" + request.target + "\n";
        for (const auto& header : request.headers)
            text += "header." + header.first.toLower() + "=" + header.second + "\n";
        return Response::Text(text + "\n" + request.body);
    });
    Route(QStringLiteral("/landing"), [](const Request&) { return Response::Text("landed"); });
    Route(QStringLiteral("/redirect/landing"), [](const Request&) { return Response::Text("landed"); });
    Route(QStringLiteral("/redirect/relative"), [](const Request&) { return Response::Redirect("landing"); });
    Route(QStringLiteral("/redirect/root"), [](const Request&) { return Response::Redirect("/landing"); });
    Route(QStringLiteral("/redirect/absolute"), [this](const Request&) {
        return Response::Redirect(Url(QStringLiteral("/landing")).toUtf8(), 301);
    });
    Route(QStringLiteral("/redirect/loop"), [](const Request&) { return Response::Redirect("/redirect/loop"); });
    Route(QStringLiteral("/redirect/chain"), [](const Request& request) {
        const int n = QueryInt(request.query, QStringLiteral("n"), 0);
        if (n <= 0)
            return Response::Redirect("/landing");
        return Response::Redirect("/redirect/chain?n=" + QByteArray::number(n - 1));
    });
    Route(QStringLiteral("/redirect/ftp"), [](const Request&) {
        return Response::Redirect("ftp://127.0.0.1/file.txt");
    });
    Route(QStringLiteral("/redirect/cookie"), [](const Request&) {
        Response response = Response::Redirect("/cookies/echo");
        response.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "hop=1; Path=/"));
        return response;
    });

    auto compressed = [](const QByteArray& body, const QByteArray& encoding, const QByteArray& type) {
        Response response = Response::Text(body, 200, type);
        if (!encoding.isEmpty())
            response.headers.append({"Content-Encoding", encoding});
        return response;
    };
    Route(QStringLiteral("/gzip"), [compressed](const Request&) {
        return compressed(Gzip(CompressedText()), "gzip", "text/html");
    });
    Route(QStringLiteral("/deflate"), [compressed](const Request&) {
        return compressed(Deflate(CompressedText(), false), "deflate", "text/html");
    });
    Route(QStringLiteral("/deflate-raw"), [compressed](const Request&) {
        return compressed(Deflate(CompressedText(), true), "deflate", "text/html");
    });
    Route(QStringLiteral("/gzip-plain"), [compressed](const Request&) {
        return compressed(Gzip(CompressedText()), {}, "application/octet-stream");
    });
    Route(QStringLiteral("/deflate-plain"), [compressed](const Request&) {
        return compressed(Deflate(CompressedText(), false), {}, "application/octet-stream");
    });

    Route(QStringLiteral("/charset/header"), [](const Request&) {
        // windows-1251 bytes of CyrillicText().
        const QByteArray cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";
        return Response::Text("<html><body>" + cyrillic + "</body></html>", 200, "text/html; charset=windows-1251");
    });
    Route(QStringLiteral("/charset/meta"), [](const Request&) {
        // ISO-8859-7 bytes of GreekText().
        const QByteArray greek = "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1 \xea\xfc\xf3\xec\xe5";
        return Response::Text("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=iso-8859-7\"></head><body>" +
                                  greek + "</body></html>",
                              200, "text/html");
    });

    Route(QStringLiteral("/slow"), [](const Request& request) {
        Response response = Response::Text("slow");
        response.delayMs = QueryInt(request.query, QStringLiteral("ms"), 10000);
        return response;
    });
    Route(QStringLiteral("/large"), [](const Request& request) {
        const int size = QueryInt(request.query, QStringLiteral("size"), 1 << 20);
        QByteArray body;
        body.reserve(size);
        const QByteArray pattern = "0123456789abcdefghijklmnopqrstuvwxyz\n";
        while (body.size() < size)
            body += pattern;
        body.truncate(size);
        return Response::Text(body);
    });
    Route(QStringLiteral("/cookies/set"), [](const Request&) {
        Response response = Response::Text("cookies set");
        response.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc123; Path=/"));
        response.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "theme=dark; Path=/"));
        return response;
    });
    Route(QStringLiteral("/cookies/echo"), [](const Request& request) {
        return Response::Text(request.Header("Cookie"));
    });
    Route(QStringLiteral("/status"), [](const Request& request) {
        const int code = QueryInt(request.query, QStringLiteral("code"), 200);
        return Response::Text("status " + QByteArray::number(code), code);
    });
    Route(QStringLiteral("/auth/basic"), [](const Request& request) {
        const QByteArray expected =
            "Basic " + (request.query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded) + QLatin1Char(':') +
                        request.query.queryItemValue(QStringLiteral("pass"), QUrl::FullyDecoded))
                           .toUtf8()
                           .toBase64();
        if (request.Header("Authorization") != expected) {
            Response response = Response::Text("who are you?", 401);
            response.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"test\""));
            return response;
        }
        return Response::Text("welcome");
    });
    Route(QStringLiteral("/close"), [](const Request&) {
        Response response;
        response.closeWithoutAnswer = true;
        return response;
    });
    Route(QStringLiteral("/endless"), [](const Request&) {
        Response response = Response::Text({}, 200, "text/html");
        response.endless = true;
        return response;
    });
    Route(QStringLiteral("/silent"), [](const Request&) {
        Response response;
        response.silent = true;
        return response;
    });
    Route(QStringLiteral("/garbage"), [](const Request&) {
        Response response;
        response.raw = QByteArray::fromHex("0102") + " this is no answer " + QByteArray::fromHex("fffe0d0a0d0a")
                       + QByteArray(200, '\x07');
        return response;
    });
    Route(QStringLiteral("/gzip-bomb"), [compressed](const Request&) {
        return compressed(GzipBomb(), "gzip", "text/html");
    });
    Route(QStringLiteral("/gzip-bomb-plain"), [compressed](const Request&) {
        return compressed(GzipBomb(), {}, "application/x-gzip");
    });
}
