/*
 * Turns a page address into a file in the page cache, reusing an earlier copy or fetching a new
 * one. GetDownloadedFile drives it: it derives the cache name, settles what happens to an existing
 * copy, connects, then loops over redirects and one retry until a page is accepted or given up.
 * RewrittenPage then stores in the bytes what the answer's header said, so that a later reader of
 * the file needs no header. User answers such as "Yes to All" and cancel live in AnalysisFlags and
 * outlast the call, while the last failure is kept in a file-level variable read through
 * LastDownloadFailure.
 */
#include "critic/page_download.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "critic/analysis_flags.h"
#include "critic/last_modified_marker.h"
#include "critic/page_cache_names.h"
#include "critic/page_decoder.h"
#include "net/connection/dial_up_not_found.h"
#include "net/connection/establish_connection.h"
#include "net/connection/http_page_client.h"
#include "net/connection/page_charset.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "platform/transfer_limits.h"
#include "services/date_helpers.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace ModAnalyzer {

namespace {

const QString kModule = QStringLiteral("ModAnalyzer");
constexpr qint32 DownloadTimeoutSeconds = 30;

// Lives as long as the program, across analysis runs; only ResetUpdateCheckOffered clears it.
bool g_bUpdateCheckOffered = false;
// Reset to None at the start of each GetDownloadedFile call, so it describes the latest call only.
HttpResponse::Failure g_lastDownloadFailure = HttpResponse::Failure::None;

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

// Lets pending events run in the middle of a download. A handler may set the cancel flag
// meanwhile, so callers that go on working test g_bCancelAnalysis straight after.
void Yield()
{
    NestedWait::ProcessEvents("PageDownload Yield");
}

void ShowStatus(const QString& text)
{
    GlobalModule::SetStatus(text, 0, 0, true);
}

QString WithUrl(const QString& text, const QString& url)
{
    return CommonProcs::FillPlaceholders(text, {QStringLiteral("{URL}"), url});
}

// The analysis configuration's DownloadSizeLimit in bytes; 0 (the program's
// request limit) when missing, negative or unreadable.
qint32 DownloadSizeLimit()
{
    bool ok = false;
    // The value is read as text and parsed as 64 bits, so a setting beyond the 32-bit range is
    // clamped instead of wrapping: 3000000000 gives 2147483647. Text such as "2 MB" does not parse
    // and gives 0.
    const qint64 limit =
        GlobalModule::CriticKBConfig().Get(QStringLiteral("DownloadSizeLimit"), 0).toString().trimmed().toLongLong(&ok);
    return ok && limit > 0 ? qint32(std::min<qint64>(limit, std::numeric_limits<qint32>::max())) : 0;
}

bool HasWebScheme(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The address as it is requested: an http scheme when it has no web scheme,
// and "/" as the path of an address that has none (a path of its own is kept
// as it stands: /blog/post and /blog/post/ are two pages).
QString RequestAddress(QString url)
{
    // The scheme has to come first: the split below needs it to tell the host from the path.
    // Running the function again on its own result changes nothing, which matters because the
    // download loop calls it on every pass.
    if (!HasWebScheme(url))
        url.prepend(QStringLiteral("http://"));
    CommonProcs::AddressParts parts;
    if (CommonProcs::SplitAddress(url, parts) && parts.hasAuthority && parts.path.isEmpty()) {
        parts.path = QStringLiteral("/");
        url = CommonProcs::JoinAddress(parts);
    }
    return url;
}

// The status code of a header block: the three characters after its first
// space when that comes before the first line end.
QString StatusCode(const QString& header)
{
    // For "HTTP/1.1 404 Not Found" the first space is at 8, so the result is the three characters
    // from 9, "404". A first line without a space gives an empty code, which counts as neither
    // redirect nor not-found.
    const qsizetype space = header.indexOf(QLatin1Char(' '));
    const qsizetype lineEnd = header.indexOf(QStringLiteral("\r\n"));
    if (space < 0 || (lineEnd >= 0 && space > lineEnd))
        return {};
    return header.mid(space + 1, 3);
}

// Codes are compared as text. 304 is left out because it names no new address; 3xx codes outside
// the list are handled like an ordinary answer.
bool IsRedirect(const QString& code)
{
    static const QStringList codes{QStringLiteral("300"), QStringLiteral("301"), QStringLiteral("302"),
                                   QStringLiteral("303"), QStringLiteral("307"), QStringLiteral("308")};
    return codes.contains(code);
}

// Every 4xx and 5xx status: the server has no page to give.
bool IsNotFoundStatus(const QString& code)
{
    bool ok = false;
    const int number = code.toInt(&ok);
    // An empty or non-numeric code fails the conversion and so does not count as not-found.
    return ok && number >= 400 && number <= 599;
}

// Empty when the header is missing. The value runs to the end of its line, or to the end of the
// block when no line end follows.
QString LocationOf(const QString& header)
{
    static const QString name = QStringLiteral("Location: ");
    const qsizetype at = header.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype from = at + name.size();
    const qsizetype lineEnd = header.indexOf(QStringLiteral("\r\n"), from);
    return header.mid(from, lineEnd < 0 ? -1 : lineEnd - from).trimmed();
}

bool IsToday(const QFileInfo& file)
{
    // Both times are converted to local time first, so "today" is the user's calendar day: a copy
    // from 23:50 is no longer today's at 00:10.
    return file.lastModified().toLocalTime().date() == Clock::Instance().Now().toLocalTime().date();
}

// The large-page check of a cached copy: true when it may serve.
bool MayReuseCached(const QFileInfo& file, bool AcceptLargeFile)
{
    if (file.size() <= LargePageBytes)
        return true;
    // Tested before AcceptLargeFile, so a deep search refuses large copies even when the caller
    // accepts them, and no question interrupts it.
    if (AnalysisFlags::Instance().g_bDeepSearchRunning)
        return false;
    if (AcceptLargeFile)
        return true;
    // The hourglass is taken off while the question is open and put back afterwards; the same is
    // done around the question in AskAboutCachedCopy.
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
    const bool yes = ShowFileSizeError(file.filePath()) == qint32(PromptAnswer::Yes);
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass);
    return yes;
}

enum class CachedChoice { Reuse, Download, Cancel };

// What becomes of an existing cached copy: the standing answers first, then
// the question (Yes without one when the program runs with CHKCRITIC).
CachedChoice AskAboutCachedCopy(const QFileInfo& file, const QString& url, bool ReuseTodaysDownload)
{
    AnalysisFlags& flags = AnalysisFlags::Instance();
    // The caller returns today's copy before asking, so ReuseTodaysDownload being true here means
    // the copy is older. It therefore overrides the standing "reuse all" answer and leads to a
    // download.
    if (flags.g_bReuseAllCached && !ReuseTodaysDownload)
        return CachedChoice::Reuse;
    if (flags.g_bDownloadAllFresh || ReuseTodaysDownload)
        return CachedChoice::Download;
    int answer = 1;
    if (!GlobalModule::Switches().gbCheckCritic) {
        CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
        const double modified = OleDate::FromDateTime(file.lastModified());
        const QString text = CommonProcs::FillPlaceholders(
            Text(12502, "A local copy of {URL}\\r\\n"
                        "was found on your hard disk with a date of {DATE} at {TIME}.\\r\\n"
                        "Would you like to analyze this page (Selecting No will download a new copy)?"),
            {QStringLiteral("{URL}"), url.trimmed(), QStringLiteral("{DATE}"),
             GlobalModule::FormatDateTimeText(modified, 1), QStringLiteral("{TIME}"),
             GlobalModule::FormatDateTimeText(modified, 3)});
        // Unattended, a new copy is fetched: that changes nothing the user kept.
        answer = Prompt::ShowCustom(text, Text(10970, "File Exists"),
                                    {Text(8736, "&Yes"), Text(8737, "&No"), Text(12503, "Yes to &All"),
                                     Text(12530, "N&o to All"), Text(8744, "&Cancel Run")},
                                    {}, nullptr, 2);
        CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass);
    }
    // Answers are the 1-based positions of the buttons listed above. The two "All" answers also
    // set a flag, so later pages in the run are not asked about. "No" (2) and any unexpected value
    // fall to the default, a fresh download.
    switch (answer) {
    case 1:
        return CachedChoice::Reuse;
    case 3:
        flags.g_bReuseAllCached = true;
        return CachedChoice::Reuse;
    case 4:
        flags.g_bDownloadAllFresh = true;
        return CachedChoice::Download;
    case 5:
        flags.g_bCancelAnalysis = true;
        return CachedChoice::Cancel;
    default:
        return CachedChoice::Download;
    }
}

// The two UTF-16 byte-order marks. A UTF-8 mark is not counted, since ASCII text can be appended
// to such a page byte for byte.
bool HasWideMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The page as the cache keeps it: the not-found page in place of the body,
// the announced charset named by its first META, the Last-Modified marker at
// the end. The bytes stay as the server sent them otherwise.
QByteArray RewrittenPage(QByteArray bytes, bool notFound, const QString& charset, const QString& lastModified)
{
    if (notFound)
        bytes = NotFoundPageBytes();
    // Determined after the replacement above, so the not-found page is treated as single-byte text
    // even when the server's own body was UTF-16.
    const bool wide = HasWideMark(bytes);
    // A page with a UTF-16 mark needs no META: PageDecoder ranks the byte-order mark above every
    // declared charset.
    if (!charset.isEmpty() && !wide)
        bytes = PageCharset::MarkDeclared(bytes, charset);
    if (!lastModified.isEmpty()) {
        QString marker;
        AddLastModifiedMarker(marker, lastModified);
        if (wide) {
            // The mark decides between the two byte orders here, whatever the charset says. The
            // marker must be encoded the same way, or single bytes at the end would break the
            // two-byte text.
            const int codePage = PageDecoder::CodePageOf(bytes, charset);
            bytes += TextCodec::Encode(marker, codePage);
        } else {
            bytes += marker.toLatin1();
        }
    }
    return bytes;
}

} // namespace

// IsNotFoundPage recognises this text in two halves, split after the opening head tag where a META
// may be inserted. Change both functions together, or cached not-found pages will be served as
// real ones.
QByteArray NotFoundPageBytes()
{
    return QByteArrayLiteral("<html><head></head><body>404 Not Found</body></html>");
}

bool IsNotFoundPage(const QByteArray& bytes)
{
    static const QString head = QStringLiteral("<html><head>");
    static const QString rest = QStringLiteral("</head><body>404 Not Found</body></html>");
    // The size test keeps ordinary pages from being converted and searched; it also bounds what a
    // caller has to read.
    if (bytes.size() > 512 || !bytes.startsWith("<html><head>"))
        return false;
    QString text = QString::fromLatin1(bytes);
    // RewrittenPage may have added a Last-Modified marker and a charset META. Both are taken off
    // before comparing, so the four combinations are all recognised.
    RemoveLastModifiedMarker(text);
    QStringView tail = QStringView(text).sliced(head.size());
    if (tail.startsWith(QLatin1String("<meta charset=\""))) {
        const qsizetype close = tail.indexOf(QLatin1String("\">"));
        if (close < 0)
            return false;
        tail = tail.sliced(close + 2);
    }
    // An exact match, so a real page that merely contains the words "404 Not Found" is not taken
    // for one.
    return tail == rest;
}

bool UpdateCheckOffered()
{
    return g_bUpdateCheckOffered;
}

void ResetUpdateCheckOffered()
{
    g_bUpdateCheckOffered = false;
}

// None does not prove success: a cancelled run or a page refused for its size also leaves None.
// HttpStatus, in turn, goes with a true result, when the not-found page was stored.
HttpResponse::Failure LastDownloadFailure()
{
    return g_lastDownloadFailure;
}

qint32 ShowFileSizeError(const QString& filein)
{
    const QString text = CommonProcs::FillPlaceholders(
        Text(12513, "File: %1\\r\\n"
                    "This file exceeds the file size limit of %2KB. \\r\\n"
                    "If you have control of this page, "
                    "you should consider breaking the page into separate files based on logical topics within the "
                    "page, since there will be a significant delay to load a %2KB page on the Web for most users."
                    "\\r\\n\\r\\nThis large file will take longer than normal to Analyze.\\r\\nAnalyze anyway?"),
        {QStringLiteral("%1"), filein, QStringLiteral("%2"), QStringLiteral("360")});
    const PromptAnswer answer =
        Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question, Text(12514, "File Too Large"), 2);
    // Whatever other than Yes closes the prompt counts as No, so callers only have to tell two
    // values apart.
    return answer == PromptAnswer::Yes ? qint32(PromptAnswer::Yes) : qint32(PromptAnswer::No);
}

bool GetDownloadedFile(QString& DownloadedFileName, const QString& UrlToDownload, const QString& MainPageDomain,
                       bool& CriticSizeLimitExceeded, bool RetryDownload, bool ReuseTodaysDownload,
                       const QString& LabelPrepend, bool MarkCharset, qint32& CodePage, bool AcceptLargeFile,
                       bool* PageNotFound, bool CompetitorPage)
{
    TraceScope trace(kModule, QStringLiteral("Function GetDownloadedFile"),
                     {{QStringLiteral("UrlToDownload"), CHttpClient::UrlForLog(UrlToDownload)},
                      {QStringLiteral("MainPageDomain"), MainPageDomain},
                      {QStringLiteral("RetryDownload"), RetryDownload},
                      {QStringLiteral("ReuseTodaysDownload"), ReuseTodaysDownload},
                      {QStringLiteral("LabelPrepend"), LabelPrepend},
                      {QStringLiteral("MarkCharset"), MarkCharset},
                      {QStringLiteral("AcceptLargeFile"), AcceptLargeFile}});
    // The outputs are set before anything can fail, so each way out leaves them defined. -1 means
    // no charset was announced in this call; a reused cached copy also reports -1, as its header
    // is not at hand.
    CodePage = -1;
    CriticSizeLimitExceeded = false;
    g_lastDownloadFailure = HttpResponse::Failure::None;
    if (PageNotFound != nullptr)
        *PageNotFound = false;
    AnalysisFlags& flags = AnalysisFlags::Instance();
    try {
        const qint32 sizeLimit = DownloadSizeLimit();
        // A page is cached under the address the caller gave, wherever redirects lead.
        DownloadedFileName = MakeCacheFileName(UrlToDownload, MainPageDomain);
        // No cache name means no place to store the page, so the call ends before any connection
        // is made.
        if (DownloadedFileName.isEmpty())
            return false;

        // A copy cached earlier. A cached not-found page never serves.
        const QFileInfo cached(DownloadedFileName);
        // A silent analysis skips the cached copy altogether and downloads anew, so no question
        // can come up.
        if (!flags.g_bSilentAnalysis && cached.isFile()) {
            QFile file(DownloadedFileName);
            // 513 bytes is one more than IsNotFoundPage accepts, so a longer file fails its size
            // test without being read whole.
            const bool notFoundCopy = file.open(QIODevice::ReadOnly) && IsNotFoundPage(file.read(513));
            file.close();
            if (!notFoundCopy) {
                if (ReuseTodaysDownload && IsToday(cached))
                    return true;
                switch (AskAboutCachedCopy(cached, UrlToDownload, ReuseTodaysDownload)) {
                case CachedChoice::Reuse:
                    // Checked before MayReuseCached, which could otherwise ask the user about a
                    // competitor's page.
                    if (CompetitorPage && cached.size() > LargePageBytes) {
                        CriticSizeLimitExceeded = true;
                        return false;
                    }
                    return MayReuseCached(cached, AcceptLargeFile);
                case CachedChoice::Cancel:
                    return false;
                case CachedChoice::Download:
                    break;
                }
            }
        }

        // The connection; the first call of the program run asks for the update check.
        bool checkForUpdate = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"),
                                                       QStringLiteral("UpdateCheck"), QStringLiteral("ON"))
                                      .trimmed()
                                      .compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0 &&
                              !g_bUpdateCheckOffered;
        // Set before connecting, so a failed connection does not bring the check up again on the
        // next call.
        if (checkForUpdate)
            g_bUpdateCheckOffered = true;
        if (!flags.g_bConnectionChecked) {
            if (!modSerpcompass::EstablishConnection(QString(), checkForUpdate)) {
                g_lastDownloadFailure = HttpResponse::Failure::Other;
                return false;
            }
            // Only success is remembered; after a failure the next call tries to connect again.
            flags.g_bConnectionChecked = true;
        }

        QString status = LabelPrepend.isEmpty()
                             ? Text(3222, "Downloading") + QStringLiteral("...") + UrlToDownload
                             : LabelPrepend + UrlToDownload;
        QString url = UrlToDownload.trimmed();
        int redirects = 0;
        // Each pass is one request. Another pass follows a redirect, which is counted against
        // RedirectsFollowed, or a retry, which clears RetryDownload. Both are bounded, so the loop
        // ends. The redirect count is not reset by a retry.
        for (;;) {
            url = RequestAddress(url);
            ShowStatus(status);
            Yield();
            if (flags.g_bCancelAnalysis)
                return false;

            // With the old copy gone, a file found at this path after the request was written by
            // this pass.
            QFile::remove(DownloadedFileName);
            QString header;
            QString charset;
            bool downloaded = false;
            HttpResponse::Failure failure = HttpResponse::Failure::None;
            {
                // The downloader lives only in this block, so what is needed from its last
                // response is copied out before events run or prompts open.
                DialUpNotFound downloader;
                downloader.KeepStatusGauge = true;
                downloaded = downloader.DownloadFile(url, DownloadedFileName, DownloadTimeoutSeconds, url, true, 0,
                                                     false, header, QStringLiteral("Download"), true, sizeLimit, {},
                                                     true);
                CriticSizeLimitExceeded = downloader.m_bAbortForSize;
                failure = downloader.LastResponse().failure;
                // An unknown charset counts as none.
                charset = header.isEmpty() ? QString() : PageCharset::OfHeader(downloader.LastResponse());
            }
            Yield();
            if (flags.g_bCancelAnalysis)
                return false;

            bool notFound = false;
            QString lastModified;
            // Cleared on every pass, so a charset announced by a failed attempt does not survive
            // into the retry.
            CodePage = -1;
            if (!header.isEmpty()) {
                const QString code = StatusCode(header);
                // The counter rises only for redirect codes. A redirect past the limit, or one
                // whose target has no web scheme, falls through and is judged like any other
                // answer.
                if (IsRedirect(code) && ++redirects <= RedirectsFollowed) {
                    const QString target = CommonProcs::CombineUrl(url, LocationOf(header));
                    if (HasWebScheme(target)) {
                        QFile::remove(DownloadedFileName);
                        url = target;
                        status = WithUrl(Text(12509, "Search Redirected....{URL}"), url);
                        continue;
                    }
                }
                notFound = IsNotFoundStatus(code);
                if (!charset.isEmpty())
                    CodePage = TextCodec::CodePageOfCharset(charset);
                lastModified = GetLastModifiedHeader(header);
            }

            // A 4xx or 5xx answer is a definite result, so it is neither retried nor reported as a
            // failed download; it goes on to be stored as the not-found page.
            if (!downloaded && !notFound) {
                if (RetryDownload) {
                    RetryDownload = false;
                    status = WithUrl(Text(12507, "Failed---Retrying....{URL}"), url);
                    continue;
                }
                ShowStatus(WithUrl(Text(12508, "Unable to download....{URL}"), url));
                Yield();
                // When the downloader names no reason, Other is recorded, so that this failure
                // does not look like None.
                g_lastDownloadFailure = failure == HttpResponse::Failure::None ? HttpResponse::Failure::Other : failure;
                return false;
            }
            const QFileInfo file(DownloadedFileName);
            if (!notFound && !file.isFile())
                return false;

            if (!notFound && CompetitorPage && (CriticSizeLimitExceeded || file.size() > LargePageBytes)) {
                // Another site's page too large to compare with: skipped, without a question.
                CriticSizeLimitExceeded = true;
                ShowStatus(WithUrl(Text(12531, "Size Limit Exceeded....{URL}"), url));
                Yield();
                return false;
            }
            if (!notFound) {
                // This only informs the user; the truncated page still goes through the checks
                // below and may be accepted.
                if (CriticSizeLimitExceeded && !flags.g_bSilentAnalysis && !flags.g_bDeepSearchRunning &&
                    !AcceptLargeFile) {
                    Prompt::Message(
                        CommonProcs::FillPlaceholders(
                            Text(12510, "URL {URL} was exceptionally large and was eventually truncated after "
                                        "{LIMIT} Kb."),
                            {QStringLiteral("{URL}"), url, QStringLiteral("{LIMIT}"),
                             QString::number(double(sizeLimit > 0 ? sizeLimit : TransferLimits::SizeLimit()) / 1000.0)}),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(12511, "Download Too Large"));
                }
                if (file.size() > LargePageBytes) {
                    // As with cached copies, a deep search drops large pages even when
                    // AcceptLargeFile is set. Outside it, a silent analysis accepts them without
                    // asking.
                    if (flags.g_bDeepSearchRunning) {
                        ShowStatus(WithUrl(Text(12531, "Size Limit Exceeded....{URL}"), url));
                        Yield();
                        return false;
                    }
                    if (!AcceptLargeFile && !flags.g_bSilentAnalysis &&
                        ShowFileSizeError(url) == qint32(PromptAnswer::No))
                        return false;
                }
                // A very short file counts as a failed download and uses up the same single retry.
                if (file.size() < ShortestDownloadBytes) {
                    if (RetryDownload) {
                        RetryDownload = false;
                        status = WithUrl(Text(12507, "Failed---Retrying....{URL}"), url);
                        continue;
                    }
                    ShowStatus(WithUrl(Text(12508, "Unable to download....{URL}"), url));
                    Yield();
                    return false;
                }
                // With neither fact to record, the downloaded file already is the cache copy and
                // is not rewritten. A not-found answer does not come here, as its body must be
                // replaced.
                if (lastModified.isEmpty() && charset.isEmpty())
                    return true;
            }

            QByteArray bytes;
            if (!notFound) {
                // The file is closed at the end of this block, before the save below replaces the
                // same path. For a not-found answer the bytes stay empty, since RewrittenPage
                // supplies them.
                QFile page(DownloadedFileName);
                if (!page.open(QIODevice::ReadOnly))
                    throw AppError(AppError::FileError,
                                   QStringLiteral("Cannot read %1: %2").arg(DownloadedFileName, page.errorString()),
                                   kModule);
                bytes = page.readAll();
            }
            QString why;
            if (!FileSaver::Save(DownloadedFileName, RewrittenPage(bytes, notFound, charset, lastModified), &why))
                throw AppError(AppError::FileError, QStringLiteral("Cannot write %1: %2").arg(DownloadedFileName, why),
                               kModule);
            if (PageNotFound != nullptr)
                *PageNotFound = notFound;
            if (notFound)
                g_lastDownloadFailure = HttpResponse::Failure::HttpStatus;
            // A not-found answer also returns true, because a file was stored; callers that care
            // must pass PageNotFound.
            return true;
        }
    } catch (const std::exception& error) {
        // Errors end here: they are traced and the caller just gets false, so file errors thrown
        // above do not leave this function.
        trace.Error(error);
    }
    return false;
}

} // namespace ModAnalyzer
