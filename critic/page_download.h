#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QString>

// How the page analysis fetches one web page into its page cache: a cached
// copy may serve instead (silently when it is from today, otherwise as the
// user answers), redirects are followed by the routine itself, a "not found"
// answer leaves a fixed not-found page, a size limit holds, one retry on
// request, and the file ends with the server's Last-Modified date and names
// the charset the server announced.
namespace ModAnalyzer {

// The page a "not found" answer leaves in the cache.
QByteArray NotFoundPageBytes();
// True when the bytes are the cached not-found page (with or without its
// charset mark and Last-Modified marker).
bool IsNotFoundPage(const QByteArray& bytes);

// Fetches UrlToDownload ("http://" put in front when it has no http or https
// scheme) into its cache file under the site MainPageDomain.
// DownloadedFileName: the cache file, set before anything else (empty when no
// cache folder could be made). CriticSizeLimitExceeded: the download size
// limit cut the page. RetryDownload: one more attempt after a failed or too
// short download. ReuseTodaysDownload: a cached copy from today serves without
// a question, an older one is fetched again without one. LabelPrepend: the
// status text before the URL (empty: "Downloading..."). MarkCharset is only
// traced. CodePage: the code page of the charset the server announced, -1 when
// none or when a cached copy served. AcceptLargeFile: a page above the
// large-page threshold is taken without a question. PageNotFound (when given):
// true when the server answered with a 4xx or 5xx status; the file then holds
// the fixed not-found page and the answer is still true, so the caller decides.
// CompetitorPage: the page is another site's (a top page of the engine): one
// that the size limit cut or that is above the large-page threshold is not
// asked or told about; the answer is false with CriticSizeLimitExceeded set,
// so that the caller skips it and the run goes on.
// True when DownloadedFileName names a file to analyse.
bool GetDownloadedFile(QString& DownloadedFileName, const QString& UrlToDownload, const QString& MainPageDomain,
                       bool& CriticSizeLimitExceeded, bool RetryDownload, bool ReuseTodaysDownload,
                       const QString& LabelPrepend, bool MarkCharset, qint32& CodePage, bool AcceptLargeFile,
                       bool* PageNotFound = nullptr, bool CompetitorPage = false);

// Why the last GetDownloadedFile got no page: None when it got one, or when
// nothing was asked of a server (a cached copy, a cancelled run); HttpStatus
// when the server answered with an error status; Other when no connection
// could be made; otherwise the transfer's own failure (no host of that name,
// a refused connection, no answer in time ...).
HttpResponse::Failure LastDownloadFailure();

// Asks whether to go on with a page above the large-page threshold (named
// "360" KB): 6 (Yes) or 7 (No).
qint32 ShowFileSizeError(const QString& filein);

// Pages of more bytes than this are large.
inline constexpr qint64 LargePageBytes = 364320;
// A download of fewer bytes than this is unusable.
inline constexpr qint64 ShortestDownloadBytes = 20;
// Redirects followed per call; the next redirect answer is taken as it stands.
inline constexpr int RedirectsFollowed = 5;

// The periodic update check has been requested once since the program started.
bool UpdateCheckOffered();
// Back to the program's start (tests).
void ResetUpdateCheckOffered();

} // namespace ModAnalyzer
