#include "net/connection/http_page_client.h"

#include "platform/common_procs.h"

#include "net/connection/browser_headers.h"
#include "net/connection/proxy_settings.h"
#include "platform/http_client.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Error number of a failed page request raised to a caller that is not silent.
constexpr qint32 DownloadFailedError = static_cast<qint32>(0x80040200u);

QString DecodePage(const HttpResponse& response)
{
    if (response.body.isEmpty())
        return {};
    int codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfHeaders(response.HeaderText()));
    if (codePage != -1)
        return TextCodec::Decode(response.body, codePage);
    const QString text = TextCodec::Decode(response.body, TextCodec::DefaultCodePage);
    codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
    return codePage != -1 ? TextCodec::Decode(response.body, codePage) : text;
}

} // namespace

CHttpClient::CHttpClient() = default;

QString CHttpClient::UrlForLog(const QString& url)
{
    QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) {
        // Not an address: keep only what stands before a user part's "@" is dropped and
        // nothing after "?" is shown.
        QString text = url.trimmed();
        const int at = text.indexOf(QLatin1Char('@'));
        const int scheme = text.indexOf(QLatin1String("://"));
        if (at >= 0)
            text = (scheme >= 0 && scheme < at ? text.left(scheme + 3) : QString()) + text.mid(at + 1);
        const int query = text.indexOf(QLatin1Char('?'));
        return query < 0 ? text : text.left(query + 1) + QStringLiteral("...");
    }
    parsed.setUserInfo(QString());
    parsed.setFragment(QString());
    if (parsed.hasQuery()) {
        QUrlQuery query(parsed);
        QUrlQuery hidden;
        for (const auto& item : query.queryItems(QUrl::FullyEncoded))
            hidden.addQueryItem(item.first, QStringLiteral("*"));
        parsed.setQuery(hidden);
    }
    return parsed.toString(QUrl::FullyEncoded);
}

QString CHttpClient::DownloadWebpage(const QString& sURL, bool bSilent, bool bNoReferer)
{
    TraceScope trace(QStringLiteral("CHttpClient"), QStringLiteral("Function DownloadWebpage"),
                     {{QStringLiteral("sURL"), UrlForLog(sURL)},
                      {QStringLiteral("bSilent"), bSilent},
                      {QStringLiteral("bNoReferer"), bNoReferer}});
    m_response.reset();
    m_lastFailure = HttpResponse::Failure::None;
    m_lastError.clear();
    m_incomplete = false;

    // "http://user:password@www.host/..." goes out without its user part, which is sent
    // as Basic authorisation instead (the user part's %-escapes undone first).
    QString url = sURL.trimmed();
    QString authorization;
    const QString httpPrefix = QStringLiteral("http://");
    if (url.startsWith(httpPrefix, Qt::CaseInsensitive)) {
        const int at = url.indexOf(QLatin1Char('@'));
        if (at > 0 && url.mid(at + 1).startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
            const QString userPart = url.mid(httpPrefix.size(), at - httpPrefix.size());
            url = httpPrefix + url.mid(at + 1);
            authorization = QStringLiteral("Basic ") +
                            QString::fromLatin1(QByteArray::fromPercentEncoding(userPart.toUtf8()).toBase64());
        }
    }
    m_normalizedUrl = HttpClient::NormalizeUrl(url);

    BrowserHeaders::Options options;
    if (!bNoReferer) {
        const QUrl parsed(m_normalizedUrl);
        if (parsed.isValid() && !parsed.host().isEmpty())
            options.referer = parsed.scheme() + QStringLiteral("://") + parsed.authority(QUrl::FullyEncoded).section(QLatin1Char('@'), -1) +
                              QLatin1Char('/');
    }
    HttpRequest request;
    request.method = m_postBody.isEmpty() ? "GET" : "POST";
    request.url = url;
    request.headers = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock(options));
    if (!m_postBody.isEmpty()) {
        request.body = m_postBody;
        request.headers.append({QStringLiteral("Content-Type"), QString::fromLatin1(m_postType)});
    }
    if (!authorization.isEmpty())
        request.headers.append({QStringLiteral("Authorization"), authorization});
    request.timeoutMs = qint64(m_timeout > 0 ? m_timeout : 45) * 1000;
    request.sizeLimit = m_sizeLimit;
    request.proxy = ProxySettings::Current();
    // The authorities the settings name (a private server), else the system's.
    request.caFile = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"),
                                              QStringLiteral("CAFile"), QString())
                         .trimmed();

    HttpClient client;
    const HttpResponse response = client.Execute(request);
    if (!response.statusLine.isEmpty())
        m_response = std::make_shared<const HttpResponse>(response);
    if (response.Succeeded()) {
        if (response.truncatedForSize) {
            // The program's size limit stopped the transfer: the page is what arrived.
            m_incomplete = true;
            m_lastError = QStringLiteral("the page was cut at %1 bytes").arg(response.bytesReceived);
            TraceLog::Instance().Note(QStringLiteral("The page %1 is incomplete: %2.").arg(UrlForLog(url), m_lastError));
        }
        return DecodePage(response);
    }

    m_lastFailure = response.failure;
    m_lastError = response.failureText;
    const QString description =
        QStringLiteral("The page %1 could not be downloaded (%2).").arg(UrlForLog(url), response.failureText);
    if (bSilent) {
        TraceLog::Instance().Note(description);
        return {};
    }
    throw AppError(DownloadFailedError, description, QStringLiteral("CHttpClient"));
}
