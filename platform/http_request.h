#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <utility>

// One HTTP request as HttpClient sends it.
struct HttpRequest {
    // The kinds of proxy the connection settings know.
    enum class ProxyType { None, Http, Socks4, Socks5 };

    struct Proxy {
        ProxyType type = ProxyType::None;
        QString host;
        int port = 0;
        QString userName;
        QString password;

        bool IsSet() const { return type != ProxyType::None && !host.isEmpty(); }
    };

    // "GET", "POST", "HEAD" or any other method name.
    // (A literal: a request made does not allocate its method.)
    QByteArray method = QByteArrayLiteral("GET");
    QString url;
    // Request headers sent as given, in order ("Name", "Value"). A header that libcurl
    // would add itself (Accept, Host, User-Agent) is replaced by the one given here.
    QList<std::pair<QString, QString>> headers;
    // The body of a POST (or of any method that carries one).
    QByteArray body;

    // Cookies handed in: "name=value" pairs, one per entry (or one "a=b; c=d" text), sent
    // to the request's own host only, also on the hops of a redirect that stays on it.
    QList<QString> cookies;

    // False: a 3xx answer comes back as it is, with HttpResponse::redirectUrl set, for
    // callers that follow redirects themselves. True: the client follows them, at most
    // maxRedirects hops (never more than 10) and only to http and https.
    bool followRedirects = false;
    int maxRedirects = 10;

    // Whole-transfer time-out in milliseconds (0: the program's default,
    // TransferLimits::TimeoutMs()) and the time-out for setting up the connection (0: the
    // whole-transfer time-out; never longer than it).
    qint64 timeoutMs = 0;
    qint64 connectTimeoutMs = 0;
    // The transfer ends as timed out once no byte has arrived for this long, in
    // whole seconds rounded up (0: no such limit; the whole-transfer time-out holds).
    qint64 silenceTimeoutMs = 0;

    // The transfer stops once this many body bytes (after decoding) arrived; the body is
    // kept up to the limit and HttpResponse::truncatedForSize is set. It is not a failure.
    // 0: the program's default, TransferLimits::SizeLimit().
    qint64 sizeLimit = 0;

    // True: bodies with a Content-Encoding (gzip, deflate, br, zstd) arrive decoded.
    bool decodeContent = true;

    // False: HTTP/1.1 (status lines "HTTP/1.1 200 OK", which the program's callers read);
    // true: HTTP/2 where the server offers it.
    bool allowHttp2 = false;

    Proxy proxy;

    // A file of certificate authorities (PEM) to trust in place of the system bundle (tests).
    QString caFile;

    // When set, the body is written into this device (opened for writing, not owned)
    // instead of being kept in HttpResponse::body.
    QIODevice* bodySink = nullptr;
};
