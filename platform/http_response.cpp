#include "platform/http_response.h"

QString HttpResponse::Header(const QString& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool HttpResponse::HasHeader(const QString& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString HttpResponse::HeaderText() const
{
    if (statusLine.isEmpty())
        return {};
    QString text = statusLine + QStringLiteral("\r\n");
    for (const auto& header : headers)
        text += header.first + QStringLiteral(": ") + header.second + QStringLiteral("\r\n");
    return text;
}

QString HttpResponse::FailureName(Failure failure)
{
    switch (failure) {
    case Failure::None: return QStringLiteral("no failure");
    case Failure::TimedOut: return QStringLiteral("time-out");
    case Failure::ConnectionRefused: return QStringLiteral("connection refused");
    case Failure::HostNotFound: return QStringLiteral("host not found");
    case Failure::Tls: return QStringLiteral("TLS failure");
    case Failure::Proxy: return QStringLiteral("proxy failure");
    case Failure::ConnectionClosed: return QStringLiteral("connection closed");
    case Failure::TooManyRedirects: return QStringLiteral("too many redirects");
    case Failure::RedirectRefused: return QStringLiteral("redirect refused");
    case Failure::HttpStatus: return QStringLiteral("HTTP status");
    case Failure::BadUrl: return QStringLiteral("bad URL");
    case Failure::BadResponse: return QStringLiteral("bad answer from the server");
    case Failure::Cancelled: return QStringLiteral("cancelled");
    case Failure::Other: break;
    }
    return QStringLiteral("transfer failure");
}
