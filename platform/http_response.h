#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The answer to one HTTP request, or the reason there was none.
struct HttpResponse {
    // Why a request failed. HttpStatus means a complete answer with a status of 400 or more:
    // its status, headers and body are all there.
    enum class Failure {
        None,
        TimedOut,
        ConnectionRefused,
        HostNotFound,      // DNS: the host (or the proxy's host) has no address
        Tls,               // handshake or certificate failure
        Proxy,             // the proxy refused or failed the connection (also its log-in)
        ConnectionClosed,  // the peer closed or reset the connection, or sent nothing
        TooManyRedirects,
        RedirectRefused,   // a redirect to a scheme other than http or https
        HttpStatus,
        BadUrl,
        BadResponse,       // the server answered something that is not HTTP (or is damaged)
        Cancelled,
        Other,
    };

    // The status line of the last answer ("HTTP/1.1 302 Found"), its code and headers in
    // the order received ("Name", "Value").
    QString statusLine;
    int statusCode = 0;
    QList<std::pair<QString, QString>> headers;
    QByteArray body;
    // Body bytes received (also when they went to a sink instead of body).
    qint64 bytesReceived = 0;
    bool truncatedForSize = false;

    // The URL the request went to, as the client normalised it (after the redirects it
    // followed), and the absolute target of a redirect it did not follow.
    QString effectiveUrl;
    QString redirectUrl;
    int redirectCount = 0;

    // Every Set-Cookie value of every answer of the transfer, in order, and the cookies
    // the client holds at the end in the Netscape cookie-file form (one a line).
    QStringList setCookies;
    QStringList cookieJar;

    Failure failure = Failure::None;
    QString failureText;
    int curlCode = 0;

    // No failure of any kind (transport or HTTP status).
    bool Succeeded() const { return failure == Failure::None; }
    // A status line arrived and the transfer finished (an HTTP error status counts).
    bool HasResponse() const { return failure == Failure::None || failure == Failure::HttpStatus; }

    // The value of the first header of that name (letter case ignored); empty when none.
    QString Header(const QString& name) const;
    bool HasHeader(const QString& name) const;
    // The status line and one "Name: Value" line per header, every line ended by CR LF.
    QString HeaderText() const;

    // A short text for a failure kind ("time-out", "connection refused", ...).
    static QString FailureName(Failure failure);
};
