#pragma once

#include "platform/http_response.h"

#include <QString>
#include <memory>

// The blocking web-page client: one GET (or POST) of one page with the program's
// browser-like request headers and the connection's proxy settings. It waits
// for the answer in a nested event loop, so window events keep flowing.
// Redirects are not followed: a 3xx answer is handed back in ServerResponse.
class CHttpClient {
public:
    CHttpClient();

    // The next requests are POSTs of this body (form fields, or the given type),
    // so that values such as a log-in travel in the body and never in the address;
    // empty: GETs.
    void SetPostBody(const QByteArray& body, const QByteArray& contentType = "application/x-www-form-urlencoded")
    {
        m_postBody = body;
        m_postType = contentType;
    }

    // Seconds for the whole request (default 45).
    qint32 timeout() const { return m_timeout; }
    void Settimeout(qint32 seconds) { m_timeout = seconds; }
    // The most bytes of a page (unpacked); 0: the program's size limit.
    qint64 SizeLimit() const { return m_sizeLimit; }
    void SetSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // Fetches the page and answers its body as text (decoded by the charset of the
    // answer's header, else of the page's META, else Windows-1252). A failed request (no
    // answer, time-out, an HTTP status of 400 or more) answers an empty text; in silent
    // mode nothing more, otherwise an AppError with the reason is raised as well.
    // bNoReferer leaves the Referer header out. The body (unpacked) is bounded by the
    // program's size limit (TransferLimits): a longer page is cut there, answered as far
    // as it came, and Incomplete() says so.
    QString DownloadWebpage(const QString& sURL, bool bSilent = true, bool bNoReferer = false);

    // The answer of the last request; nullptr when no answer came.
    std::shared_ptr<const HttpResponse> ServerResponse() const { return m_response; }
    // The absolute URL of the last request as it was sent.
    QString NormalizedURL() const { return m_normalizedUrl; }
    // Why the last request failed (Failure::None when it did not).
    HttpResponse::Failure LastFailure() const { return m_lastFailure; }
    QString LastError() const { return m_lastError; }
    // True when the last page was cut at the size limit (LastError() tells where).
    bool Incomplete() const { return m_incomplete; }

    // The URL as the trace and error texts show it: no user part, every query value hidden.
    static QString UrlForLog(const QString& url);

private:
    QByteArray m_postBody;
    QByteArray m_postType;
    qint32 m_timeout = 45;
    qint64 m_sizeLimit = 0;
    std::shared_ptr<const HttpResponse> m_response;
    QString m_normalizedUrl;
    HttpResponse::Failure m_lastFailure = HttpResponse::Failure::None;
    QString m_lastError;
    bool m_incomplete = false;
};
