// What becomes of a page the Download control receives: judged by the page
// follower, its included files put in, its search or log-in form read, saved
// into the job's results file, and the job's next request chosen.

#include "net/download/download_private.h"

#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/kept_value.h"
#include "core/run_state.h"
#include "engines/cookies.h"
#include "engines/definition_messages.h"
#include "engines/engine_patterns.h"
#include "engines/login_form.h"
#include "engines/request_urls.h"
#include "engines/submission_form.h"
#include "engines/tag_primitives.h"
#include "net/connection/http_page_client.h"
#include "net/connection/page_charset.h"
#include "net/download/engine_pattern_table.h"
#include "net/download/linked_files.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/submitter_log_in_cfg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

using DownloadInternal::EngineText;
using DownloadInternal::FailureText;

namespace {

const QByteArray UnparsedPageMarker = QByteArrayLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->");

// The bytes of a results file's path as QFile::encodeName gives them, which
// here are its UTF-8. A path of Latin-1 letters holds no surrogate, the one
// place where the library's quick conversion and QFile's differ, and takes
// the quick one: QFile's went through a converter set up for every search.
QByteArray NativeResultsPath(const QString& path)
{
    static const bool utf8 = QFile::encodeName(QStringLiteral("\u00e9")) == QByteArrayLiteral("\xc3\xa9");
    if (utf8 && QtPrivate::isLatin1(QStringView(path)))
        return path.toUtf8();
    return QFile::encodeName(path);
}

// Writes the whole file through a temporary file in the same folder.
bool SaveWhole(const QString& path, const QByteArray& bytes)
{
    // A job without a results folder has no absolute path: nothing is written
    // beside the program or into the working folder.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FileSaver::Save(path, bytes);
}

bool AppendTo(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The results folder may not stand yet.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    return file.write(bytes) == bytes.size() && file.flush();
}

// With the PRINTPATTERNS switch, every request the control builds from a
// form goes into "patterns.log" in the user data folder (the account's values
// are not in it yet: they are filled in just before sending).
void LogPattern(const EngineClass& job, const QString& request)
{
    if (!GlobalModule::Switches().gbPrintPatterns || request.isEmpty())
        return;
    AppendTo(AppIdentity::Instance().UserDataFile(QStringLiteral("patterns.log")),
             (job.EngineName() + QStringLiteral(": ") + request + QStringLiteral("\r\n")).toUtf8());
}

// The include's text put into the page before its closing BODY tag (or at its end).
QByteArray InsertInclude(const QByteArray& page, const QByteArray& include)
{
    const qsizetype at = page.toUpper().lastIndexOf("</BODY");
    if (at < 0)
        return page + include;
    return page.left(at) + include + page.mid(at);
}

#if defined(__x86_64__)
// Whether bytes of at least thirty-two are plain ASCII: a hundred and
// twenty-eight at a time, then thirty-two, then the last thirty-two (which
// may go over some again).
__attribute__((target("avx2"))) bool IsPlainAsciiAvx2(const uchar* bytes, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 128 <= size; i += 128) {
        const auto* at = reinterpret_cast<const __m256i*>(bytes + i);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                            _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
        if (_mm256_movemask_epi8(any) != 0)
            return false;
    }
    for (; i + 32 <= size; i += 32) {
        if (_mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i))) != 0)
            return false;
    }
    const auto* lastStep = reinterpret_cast<const __m256i*>(bytes + size - 32);
    return i == size || _mm256_movemask_epi8(_mm256_loadu_si256(lastStep)) == 0;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Whether every byte is plain ASCII.
bool IsPlainAscii(QByteArrayView bytes)
{
    const auto* from = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
#if defined(__x86_64__)
    if (size >= 32 && HasAvx2())
        return IsPlainAsciiAvx2(from, size);
#endif
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))) != 0)
            return false;
    }
#endif
    uchar any = 0;
    for (; i < size; ++i)
        any |= from[i];
    return any < 0x80;
}

// The page read in the code page, or in the one its text declares (which
// codePage then receives). True when the page is plain ASCII in a code page
// that keeps ASCII: its text is its bytes, a character for each, read as they
// stand (text is left as it is). Otherwise it is decoded into text.
bool DecodePage(const QByteArray& bytes, qint32& codePage, QString& text)
{
    // Bytes below 128 are the same characters in every code page that keeps
    // ASCII; such a page needs no converter.
    const bool asciiCompatible = codePage == TextCodec::DefaultCodePage || codePage == TextCodec::Utf8
                                 || (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28605);
    const bool ascii = asciiCompatible && IsPlainAscii(bytes);
    if (!ascii)
        text = TextCodec::Decode(bytes, codePage);
    // What the head of a page just marked with its header's charset declares
    // is known from the marking (the text of an ASCII page is its bytes).
    const std::optional<int> marked = PageCharset::TakeDeclaredCodePage(bytes);
    qint32 declared = -1;
    if (ascii && marked) {
        declared = *marked;
    } else {
        // A page declares its character set in its head (of an ASCII page,
        // found in its bytes, and read as the text of the head's bytes).
        QString declaredSet;
        if (ascii) {
            const qsizetype headEnd = PageCharset::IndexOfMarkup(QLatin1StringView(bytes.constData(), bytes.size()),
                                                                 QLatin1StringView("</head"));
            declaredSet = TextCodec::DeclaredCharsetOfPage(
                QString::fromLatin1(headEnd < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(headEnd)));
        } else {
            const qsizetype headEnd = text.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
            // (The head is read where it lies in the text, without a copy of it.)
            declaredSet =
                TextCodec::DeclaredCharsetOfPage(headEnd < 0 ? text : QString::fromRawData(text.constData(), headEnd));
        }
        declared = TextCodec::CodePageOfCharset(declaredSet);
    }
    if (declared != -1 && declared != codePage) {
        codePage = declared;
        if (!ascii)
            text = TextCodec::Decode(bytes, declared);
    }
    return ascii;
}

// The page follower's judgement of the page, from its bytes when they are its text.
bool JudgePage(EngineClass& job, const QByteArray& bytes, bool ascii, const QString& text,
               MissionModule2::NextPageArgs& args)
{
    if (ascii)
        return MissionModule2::CompleteFile_NextPageAscii(job, QLatin1StringView(bytes.constData(), bytes.size()),
                                                          args);
    return MissionModule2::CompleteFile_NextPageText(job, text, args);
}

// The kinds keep the numbers the engine definitions know them by.
static_assert(static_cast<qint16>(Download::SearchKind::PageCheck) == MissionModule::PageCheckKind);
static_assert(static_cast<qint16>(Download::SearchKind::LogIn) == MissionModule::LogInKind);
static_assert(static_cast<qint16>(Download::SearchKind::Submission) == MissionModule::SubmissionKind);
static_assert(static_cast<qint16>(Download::SearchKind::Reporter) == MissionModule::SearchKind);

} // namespace

QString DownloadInternal::EngineText(const QString& pack, const char* setting)
{
    // A page asks for the same few settings of its engine again and again:
    // their texts are kept while the engine cache holds the values they were
    // read from.
    struct KeptText {
        const char* name; // as it was asked for: most callers ask by the same literal
        QByteArray setting;
        QString text;
    };
    struct KeptTexts {
        quint64 generation = 0;
        QString pack;
        QVarLengthArray<KeptText, 16> texts;
    };
    thread_local KeptTexts kept;
    const quint64 generation = URLModule::CachedEngineValuesGeneration();
    if (kept.generation != generation || !kept.pack.isSharedWith(pack)) {
        if (kept.generation != generation || kept.pack != pack)
            kept.texts.clear();
        // (Held as the caller's text, the next question of the same caller is
        // told apart without comparing.)
        kept.pack = pack;
        kept.generation = generation;
    }
    for (const KeptText& entry : std::as_const(kept.texts)) {
        if (entry.name == setting)
            return entry.text;
    }
    for (const KeptText& entry : std::as_const(kept.texts)) {
        if (qstrcmp(entry.setting.constData(), setting) == 0)
            return entry.text;
    }
    QString text = URLModule::CachedEngineText(pack, URLModule::EngineKey(pack, QLatin1StringView(setting)));
    // (Reading may have moved the cache to this engine, letting go of what
    // the texts kept so far were read from.)
    if (kept.generation != URLModule::CachedEngineValuesGeneration()) {
        kept.texts.clear();
        kept.generation = URLModule::CachedEngineValuesGeneration();
    }
    constexpr qsizetype MostKeptTexts = 32;
    if (kept.texts.size() < MostKeptTexts)
        kept.texts.append({setting, QByteArray(setting), text});
    return text;
}

double DownloadInternal::EngineNumber(const QString& pack, const char* setting)
{
    thread_local KeptValue<double> kept;
    return kept.Of(EngineText(pack, setting), [](const QString& text) { return Compat::Val(text); });
}

namespace {

// What a result page's judgement takes from its engine's settings.
struct PageSettings {
    QString parsePattern; // "" for "1", "-1" and "0"
    bool firstMatchWins = false;
    QString retryList; // upper-cased
    QString resetList;
};

// The settings of the engine, kept while the engine cache holds the values
// they were read from.
const PageSettings& PageSettingsOf(const QString& pack)
{
    return URLModule::KeptWhileCached(pack, [&pack] {
        PageSettings settings;
        settings.parsePattern = EngineText(pack, "ParsePatternOnce");
        if (settings.parsePattern.isEmpty() || settings.parsePattern == QLatin1String("0"))
            settings.parsePattern = EngineText(pack, "ParsePattern");
        if (settings.parsePattern == QLatin1String("1") || settings.parsePattern == QLatin1String("-1")
            || settings.parsePattern == QLatin1String("0"))
            settings.parsePattern.clear();
        settings.firstMatchWins = Compat::Val(EngineText(pack, "ReturnFirstMatchInSequence")) != 0;
        settings.retryList = CommonModule::ToUpperCase(EngineText(pack, "RetryOnString"));
        settings.resetList = EngineText(pack, "ResetRecordCountIfFound");
        return settings;
    });
}

} // namespace

QString Download::FormBase(const EngineClass& job, const QString& pageUrl)
{
    QString base = EngineText(job.PackName(), "PageforPrepend");
    if (base.isEmpty())
        base = pageUrl.isEmpty() ? job.MainPage() : pageUrl;
    if (!base.contains(QLatin1String("HTTP://"), Qt::CaseInsensitive)
        && !base.contains(QLatin1String("HTTPS://"), Qt::CaseInsensitive))
        base = QStringLiteral("http://") + base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString Download::Private::DomainForPaging() const
{
    if (!q.DomainName.isEmpty())
        return q.DomainName;
    const qint32 index = q.m_MissionIndex;
    if (index >= 0 && index < GlobalModule::Missions().size())
        return GlobalModule::Missions().at(index).DomainName;
    return {};
}

void Download::Private::ReporterPage(Job& s, QByteArray bytes, const QString& url)
{
    EngineClass& job = *s.job;
    const QString pack = job.PackName();
    s.patternJob = job.PatternRunInProgress() && q.m_ParsingStage == Stage::Patterns;
    s.parsing = job.ParsePattern();
    if (s.parsing) {
        // The form readers take the page from its file beside the results file.
        const QString pagePath = modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));
        if (!SaveWhole(pagePath, bytes)) {
            AttemptFailed(s, QStringLiteral("Cannot write ") + pagePath, true);
            return;
        }
    }
    qint32 codePage = job.CodePage();
    QString text;
    const bool ascii = DecodePage(bytes, codePage, text);
    if (codePage != job.CodePage()) {
        job.SetCodePage(codePage);
        GlobalModule::StoreDetectedCodePage(job.EngineName(), job.SubmitURL(), codePage);
    }
    if (s.patternJob)
        GlobalModule::StoreEnginePatternCodePage(job.MainPage(), job.CodePage());

    const PageSettings& settings = PageSettingsOf(pack);
    // (The step holds the page alone: its buffer is let go when the step ends.)
    s.W().page = std::move(bytes);
    s.W().pageUrl = url;
    s.W().parsePattern = settings.parsePattern;
    // Every value going in is set here, and the judgement clears every one
    // it gives back before it starts.
    std::unique_ptr<MissionModule2::NextPageArgs> held = TakePageArgs();
    MissionModule2::NextPageArgs& args = *held;
    args.domainName = DomainForPaging();
    args.stopAfterFirst = q.StopAfterFirst;
    args.baseAddress = s.parsing ? FormBase(job, url) : url;
    args.firstMatchWins = settings.firstMatchWins;
    args.parsePattern = settings.parsePattern;
    args.cookiePage = job.ParseForCookie() && s.parsing;
    args.retryList = settings.retryList;
    args.searchType = q.SearchKindNumber();
    args.nextPage = false;
    args.includeRecords = job.CriticIncludeRecords();
    args.resetList = settings.resetList;
    args.parsePatternFlag = s.parsing;
    args.includeFileIndex = job.IncludeFileIndex();
    args.downloadingIncludeFiles = job.DownloadingIncludeFiles();
    const bool usable = JudgePage(job, s.W().page, ascii, text, args);
    ContinueReporterPage(s, usable, std::move(held));
}

std::unique_ptr<MissionModule2::NextPageArgs> Download::Private::TakePageArgs()
{
    if (pageArgs.empty())
        return std::make_unique<MissionModule2::NextPageArgs>();
    std::unique_ptr<MissionModule2::NextPageArgs> args = std::move(pageArgs.back());
    pageArgs.pop_back();
    return args;
}

void Download::Private::GiveBackPageArgs(std::unique_ptr<MissionModule2::NextPageArgs> args)
{
    // (A run judges one page at a time; a few are kept for pages judged
    // inside the handlers of another's answer.)
    constexpr size_t MostKept = 8;
    if (args && pageArgs.size() < MostKept)
        pageArgs.push_back(std::move(args));
}

void Download::Private::ContinueReporterPage(Job& s, bool usable, std::unique_ptr<MissionModule2::NextPageArgs> held)
{
    EngineClass& job = *s.job;
    MissionModule2::NextPageArgs& args = *held;
    // The arguments go back once the answer is followed, unless the page
    // waits for an included file with them.
    struct GiveBack {
        Private& d;
        std::unique_ptr<MissionModule2::NextPageArgs>& args;
        ~GiveBack() { d.GiveBackPageArgs(std::move(args)); }
    } giveBack{*this, held};
    if (usable && args.downloadingIncludeFiles) {
        job.SetDownloadingIncludeFiles(true);
        job.SetIncludeFileIndex(args.includeFileIndex);
        job.SetReturnedExtractCode(args.nextRequest);
        if (!MissionModule::IsFollowableURL(args.nextRequest)) {
            AttemptFailed(s, QStringLiteral("Included file not reachable: ")
                                 + CHttpClient::UrlForLog(args.nextRequest));
            return;
        }
        const QString include = args.nextRequest;
        s.W().includeArgs = std::move(held);
        StartSubRequest(s, Kind::Include, include);
        return;
    }
    job.SetIncludeFileIndex(0);
    job.SetDownloadingIncludeFiles(false);

    if (!usable) {
        if (args.retry) {
            AttemptFailed(s, QStringLiteral("The engine asked to be asked again later"));
        } else if (!args.failureMessage.isEmpty()) {
            AttemptFailed(s, args.failureMessage);
        } else if (s.parsing && args.parsePatternFlag) {
            AttemptFailed(s, QStringLiteral("The search form was not found"));
        } else {
            AttemptFailed(s, QStringLiteral("The page is incomplete"));
        }
        return;
    }

    job.SetReturnedExtractCode(args.nextRequest);
    job.SetCriticIncludeRecords(args.includeRecords);
    job.SetCriticExcludePageRecord(args.pageExcluded);
    job.SetIncludeReferrerOnParsePattern(args.referrerOnParse);
    // The form page beside the results file, named only on the ways that use it.
    const auto pagePath = [&job] {
        return modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));
    };

    if (s.parsing && !args.parsePatternFlag && args.resetList == QLatin1String("yes")) {
        // The search form became the query pattern (or the cookies are in).
        const QString formPage = pagePath();
        QString action;
        const bool post = MissionModule::ParseRequestMethod(formPage, job, s.W().parsePattern, action,
                                                        q.SearchKindNumber());
        job.SetParsePattern(false);
        job.SetPatternRunInProgress(false);
        job.SetParseForCookie(false);
        if (!job.DisablePostMethod()) {
            job.SetRequestMethod(post);
            job.SetPatternRequestMethod(post);
        }
        LogPattern(job, args.nextRequest);
        if (s.patternJob) {
            GlobalModule::StoreParsedEnginePattern(job.MainPage(), args.nextRequest);
            QFile::remove(formPage);
            Complete(s, QStringLiteral("Pattern read"));
            return;
        }
        job.SetBackupReferrer(s.W().pageUrl);
        job.Cookies()->SaveBackup();
        s.bNextPage = -1;
        QFile::remove(formPage);
        Requeue(s);
        return;
    }
    if (args.resetList == QLatin1String("please do") || (s.parsing && args.parsePatternFlag)) {
        // The form lives on another page: that one is read next.
        if (MissionModule::IsFollowableURL(args.nextRequest)) {
            job.SetIURLRedirect(1);
            job.SetRedirectionURL(args.nextRequest);
            job.SetSearchURL(args.nextRequest);
        }
        s.bNextPage = -1;
        QFile::remove(pagePath());
        Requeue(s);
        return;
    }
    if (s.patternJob) {
        QFile::remove(pagePath());
        Complete(s, QStringLiteral("Pattern read"));
        return;
    }
    ReporterResultPage(s, args);
}

void Download::Private::HandleInclude(Job& s, const HttpResponse& response)
{
    EngineClass& job = *s.job;
    if (!response.Succeeded()) {
        job.SetDownloadingIncludeFiles(false);
        job.SetIncludeFileIndex(0);
        AttemptFailed(s, QStringLiteral("Included file: ") + FailureText(response));
        return;
    }
    s.W().page = InsertInclude(s.W().page, job.IncludeFilePrefix().toUtf8() + response.body + job.IncludeFileSuffix().toUtf8());
    if (s.parsing) {
        const QString pagePath = modSerpcompass::ChangeFileExtension(job.LocalFileName(), QStringLiteral("TMP"));
        if (!SaveWhole(pagePath, s.W().page)) {
            AttemptFailed(s, QStringLiteral("Cannot write ") + pagePath, true);
            return;
        }
    }
    // (The page's judgement goes on with its arguments as they were.)
    std::unique_ptr<MissionModule2::NextPageArgs> held = std::move(s.W().includeArgs);
    if (!held)
        held = TakePageArgs();
    held->nextPage = false;
    held->nextRequest.clear();
    held->resetList = EngineText(job.PackName(), "ResetRecordCountIfFound");
    qint32 codePage = job.CodePage();
    QString text;
    const bool ascii = DecodePage(s.W().page, codePage, text);
    const bool usable = JudgePage(job, s.W().page, ascii, text, *held);
    ContinueReporterPage(s, usable, std::move(held));
}

void Download::Private::ReporterResultPage(Job& s, const MissionModule2::NextPageArgs& args)
{
    EngineClass& job = *s.job;
    if (!AppendResultPage(s)) {
        AttemptFailed(s, QStringLiteral("Cannot write ") + job.LocalFileName(), true);
        return;
    }
    job.SetAllRecordsDownloaded(true);
    if (!args.resetList.isEmpty() && args.resetList != QLatin1String("yes"))
        job.SetRecordsReturnedSoFar(0);
    else
        job.SetRecordsReturnedSoFar(static_cast<qint16>(job.RecordsReturnedSoFar() + job.RecordsReturnedAtATime()));
    const bool more =
        args.nextPage && job.RecordsReturnedSoFar() < job.NumMatches() && job.RecordsReturnedAtATime() > 0;
    if (!more && !args.pagingStopKey.isEmpty() && job.RecordsReturnedSoFar() < job.NumMatches())
        NoteShortPaging(s, args.pagingStopKey);
    else if (!more && args.nextPage && job.RecordsReturnedAtATime() <= 0 && job.RecordsReturnedSoFar() < job.NumMatches())
        // A page with a further page, of an engine whose definition does not
        // say how many listings a page holds: no further page is asked for.
        NoteShortPaging(s, QStringLiteral("RecordsReturned"));

    if (job.DownloadLinkedFiles() && !job.LinkedFileTags().isEmpty()) {
        CFileLinks links = LinkedFiles::ParseTags(job.LinkedFileTags());
        const QString text = TextCodec::Decode(s.W().page, job.CodePage());
        QStringList found;
        for (const QString& url : LinkedFiles::FindLinks(text, s.W().pageUrl, links)) {
            if (!LinkedFiles::IsFiltered(url, job.LinkedFileFilters()))
                found.append(url);
        }
        s.W().linked = LinkedFiles::Choose(found, job.LinkedFilesDownloadPercent(), [this](quint32 bound) {
            return Random(bound);
        });
        s.W().linkedSeen = QSet<QString>(s.W().linked.begin(), s.W().linked.end());
        // The page is saved and its links are taken: it is not needed any more.
        s.W().page.clear();
        job.ClearLinkedFileList();
        for (const QString& url : std::as_const(s.W().linked))
            job.LinkedFileList().AddIfMissing(url, url);
        if (!s.W().linked.isEmpty()) {
            s.moreAfterLinked = more;
            job.SetDownloadingLinkedFiles(true);
            NextLinked(s);
            return;
        }
    }
    AfterPage(s, more);
}

// The page goes behind its marker at the end of the job's results file,
// which stays open until the attempt ends.
bool Download::Private::AppendResultPage(Job& s)
{
    const QString& path = s.job->LocalFileName();
    if (!s.W().results || s.W().results->Path() != path) {
        CloseResults(s);
        s.W().results = ResultsFile::OpenForAppend(path);
        if (!s.W().results)
            return false;
    }
    if (s.W().results->Append(UnparsedPageMarker, s.W().page)) {
        s.savedInRun = true;
        return true;
    }
    CloseResults(s);
    return false;
}

bool Download::Private::CloseResults(Job& s)
{
    if (!s.work || !s.work->results)
        return true;
    const bool written = s.work->results->Close();
    s.work->results.reset();
    return written;
}

ResultsFile::~ResultsFile()
{
    Close();
}

bool ResultsFile::Append(const QByteArray& marker, const QByteArray& page)
{
    if (m_failed)
        return false;
    m_held.append({marker, page});
    m_heldBytes += marker.size() + page.size();
    if (m_held.size() >= MostHeldPages || m_heldBytes >= MostHeldBytes)
        WriteHeld();
    return true;
}

bool ResultsFile::Close()
{
    if (!m_finished) {
        WriteHeld();
        Finish();
    }
    return Written();
}

bool ResultsFile::Open()
{
    m_opened = true;
    const QByteArray name = NativeResultsPath(m_path);
    if (m_mode == Mode::WriteOver) {
        // Never through a link, nor into a file with other names; a pipe does not hold the control up.
        // A missing file is made by the same call (the path is looked up once), and then stands as an
        // earlier run's file of no bytes would: deleted at the end should the attempt write nothing.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
                m_fd = fd;
                m_reusedSize = static_cast<qint64>(st.st_size);
                return true;
            }
            ::close(fd);
            QFile::remove(m_path);
        } else if (errno != ENOENT) {
            QFile::remove(m_path);
        }
    }
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    // The results folder may not stand yet.
    if (m_fd < 0 && QDir().mkpath(QFileInfo(m_path).absolutePath()))
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

void ResultsFile::WriteHeld()
{
    if (m_held.isEmpty() || m_finished)
        return;
    // The pages go whatever becomes of them: a failed write fails the attempt.
    HeldPages pages = std::move(m_held);
    m_held.clear();
    m_heldBytes = 0;
    if (m_failed)
        return;
    if (!m_opened && !Open()) {
        m_failed = true;
        return;
    }
    if (m_fd < 0)
        return;
    QVarLengthArray<iovec, 2 * MostHeldPages> parts;
    for (const auto& [marker, page] : pages) {
        parts.append({const_cast<char*>(marker.constData()), static_cast<size_t>(marker.size())});
        parts.append({const_cast<char*>(page.constData()), static_cast<size_t>(page.size())});
    }
    iovec* at = parts.data();
    qsizetype count = parts.size();
    // Only whole pages count as written: a file written over is cut to them.
    size_t intoPage = 0;
    while (count > 0) {
        const ssize_t wrote = ::writev(m_fd, at, static_cast<int>(std::min<qsizetype>(count, IOV_MAX)));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            m_failed = true;
            break;
        }
        size_t left = static_cast<size_t>(wrote);
        while (count > 0 && left >= at->iov_len) {
            left -= at->iov_len;
            intoPage += at->iov_len;
            if ((at - parts.data()) % 2 == 1) {
                m_written += static_cast<qint64>(intoPage);
                intoPage = 0;
            }
            ++at;
            --count;
        }
        if (count > 0) {
            at->iov_base = static_cast<char*>(at->iov_base) + left;
            at->iov_len -= left;
            intoPage += left;
        }
    }
    // (Their buffers serve the pages marked next, the one written last first.)
    for (auto& entry : pages)
        PageCharset::LetGo(entry.second);
}

void ResultsFile::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_fd < 0) {
        // An attempt that saved nothing leaves no file, whatever an earlier run left
        // (what an earlier attempt of this run saved stays when so asked).
        if (!m_opened && m_mode == Mode::WriteOver && !m_keepWhenNothingWritten)
            ::unlink(NativeResultsPath(m_path).constData());
        return;
    }
    if (m_reusedSize > m_written && m_written > 0) {
        // What an earlier run wrote beyond this attempt's pages goes.
        [[maybe_unused]] const int cut = ::ftruncate(m_fd, static_cast<off_t>(m_written));
    }
    ::close(m_fd);
    m_fd = -1;
    if (m_reusedSize >= 0 && m_written == 0)
        ::unlink(NativeResultsPath(m_path).constData());
}

std::shared_ptr<ResultsFile> ResultsFile::Reuse(const QString& path)
{
    // A job without a results folder has no absolute path: nothing is written
    // beside the program or into the working folder. Absolute as QFileInfo
    // has it on this platform (from the root, or one of Qt's resources),
    // without making a file-system entry for every search.
    if (path.isEmpty() || (path.front() != u'/' && path.front() != u':'))
        return nullptr;
    return std::make_shared<ResultsFile>(path, Mode::WriteOver);
}

std::shared_ptr<ResultsFile> ResultsFile::OpenForAppend(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return nullptr;
    return std::make_shared<ResultsFile>(path, Mode::Append);
}

void Download::Private::SubmitterAnswer(Job& s, const QByteArray& bytes, const QString& url)
{
    EngineClass& job = *s.job;
    const QString file = job.LocalFileName();
    if (!SaveWhole(file, bytes)) {
        AttemptFailed(s, QStringLiteral("Cannot write ") + file, true);
        return;
    }
    qint32 codePage = job.CodePage();
    MissionModule::ReadWholeFile(file, codePage);

    if (q.m_SearchType == SearchKind::Submission && (job.ParsePattern() || job.ParseForCookie())) {
        // The engine's form page: its form becomes the submission request.
        if (job.ParsePattern()) {
            QString pageFile = file;
            QString parseSetting =
                GlobalModule::SubmitterConfig().Get(job.PackName() + QStringLiteral("ParsePattern"), QString()).toString();
            const QString pattern = MissionModule::ParseSubmitterPattern(pageFile, job, parseSetting);
            if (job.DownloadingIncludeFiles()) {
                // A page of the form comes first: its address is the next request.
                job.SetReturnedExtractCode(pattern);
                QFile::remove(file);
                Requeue(s);
                return;
            }
            if (!pattern.isEmpty() && !FormTargetKeepsSite(pattern, url)) {
                // A form that would send the site's data elsewhere: the
                // configured template serves instead.
                TraceLog::Instance().Note(QStringLiteral("Download: the form of %1 points outside its site; the "
                                                         "configured request is used")
                                              .arg(job.EngineName()));
            } else if (!pattern.isEmpty()) {
                LogPattern(job, pattern);
                GlobalModule::StoreFormPattern(job.SubmitURL(), pattern, codePage);
                QString action;
                const bool post = MissionModule::ParseRequestMethod(file, job, QString(), action, 2);
                if (!job.DisablePostMethod()) {
                    job.SetRequestMethod(post);
                    job.SetPatternRequestMethod(post);
                }
            }
        }
        job.SetParsePattern(false);
        job.SetParseForCookie(false);
        job.Cookies()->SaveBackup();
        job.SetBackupReferrer(url);
        QFile::remove(file);
        Requeue(s);
        return;
    }

    const auto& cfg = job.SubmitterLoginCfg();
    if (q.m_SearchType == SearchKind::LogIn && cfg && cfg->Phase() == 0) {
        // The log-in page: its form (or the recipe's request) is the log-in request.
        QString method;
        QString pattern;
        QString parse = cfg->ParsePattern();
        if (!parse.isEmpty()) {
            pattern = MissionModule::ParseSubmitterLoginPattern(file, job, parse, method);
        } else {
            // The configured request goes in the charset the log-in page declares, as its form would.
            qint32 declared = job.CodePage();
            MissionModule::ReadFormPage(file, declared);
            job.SetCodePage(declared);
        }
        if (!pattern.isEmpty() && !FormTargetKeepsSite(pattern, url)) {
            TraceLog::Instance().Note(QStringLiteral("Download: the log-in form of %1 points outside its site; the "
                                                     "configured request is used")
                                          .arg(job.EngineName()));
            pattern.clear();
        }
        if (pattern.isEmpty())
            pattern = cfg->Pattern();
        if (!cfg->RequestMethod().isEmpty())
            method = cfg->RequestMethod();
        QFile::remove(file);
        if (pattern.trimmed().isEmpty()) {
            AttemptFailed(s, QStringLiteral("The log-in form was not found"), true);
            return;
        }
        job.SetRequestMethod(method.contains(QLatin1String("POST"), Qt::CaseInsensitive));
        LogPattern(job, pattern);
        job.SetSearchURL(pattern);
        cfg->SetPhase(1);
        job.SetBackupReferrer(url);
        Requeue(s);
        return;
    }
    Complete(s, QStringLiteral("Completed"));
}

void Download::Private::NoteShortPaging(Job& s, const QString& key)
{
    EngineClass& job = *s.job;
    QString text;
    if (key == QLatin1String("NextPageExtractCode"))
        text = CommonModule::GetLocalizedString(
            12985, QStringLiteral("Paging ended after page %1 of %2 for \"%3\": the page links to a next page, "
                                  "but the key %4 took no address from it (%5)."));
    else if (key == QLatin1String("RecordsReturned"))
        text = CommonModule::GetLocalizedString(
            12988, QStringLiteral("Paging ended after page %1 of %2 for \"%3\": the page links to a next page, "
                                  "but the definition has no key %4 saying how many listings a page holds (%5)."));
    else
        text = CommonModule::GetLocalizedString(
            12986, QStringLiteral("Paging ended after page %1 of %2 for \"%3\": the page holds a full page of "
                                  "listings but not the next-page marker of the key %4 (%5)."));
    // A search for the site's pages names its domain or address without the
    // quotes it was sent in: the message quotes it itself.
    const QString searched =
        job.Keyword().isEmpty() ? CommonProcs::TrimChars(job.Url(), QStringLiteral("\"")) : job.Keyword();
    const QString status = CommonProcs::FillPlaceholders(
        text, {QStringLiteral("%1"), QString::number(job.nCurrPage()), QStringLiteral("%2"), job.EngineName(),
               QStringLiteral("%3"), searched, QStringLiteral("%4"),
               job.PackName() + key, QStringLiteral("%5"), EngineDefinitions::DefinitionsFile()});
    TraceLog::Instance().Note(QStringLiteral("Download: ") + status);
    s.completion = status;
    job.SetPagingEndedEarly(true);
}

void Download::Private::AfterPage(Job& s, bool more)
{
    if (more) {
        s.bNextPage = -1;
        Requeue(s);
        return;
    }
    Complete(s, s.completion);
}
