/*
 * Answers a run's requests from saved page files and takes each job through its pages as a real
 * download would. Run hands the jobs one by one to RunJob, whose loop asks a listener for the
 * address through BeforeDownload, gets the page from Fetch, writes it to disk and lets
 * CompleteFile_NextPage judge it. The fields that call leaves in args decide whether the loop
 * retries, reads a further page, ends or appends to the results file. The answer table is filled
 * once, in the constructor; its positions and the logs of requests and jobs carry over from one
 * run to the next.
 */
#include "tests/support/fake_download.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/engine_patterns.h"
#include "engines/next_page.h"
#include "engines/request_urls.h"
#include "engines/tag_primitives.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/screen_helper.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "core/file_helpers.h"
#include "tests/support/engine_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QByteArray UnparsedPageMarker = QByteArrayLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->");

QString RequestKey(const QString& method, const QString& url, const QString& body)
{
    // An empty body adds no trailing space, so a manifest line of two words and a request without
    // a body give the same key.
    return method + QLatin1Char(' ') + url + (body.isEmpty() ? QString() : QLatin1Char(' ') + body);
}

bool WriteAll(const QString& path, const QByteArray& bytes, bool append)
{
    QFile file(path);
    if (!file.open(append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
        return false;
    // A short write counts as a failure, too.
    return file.write(bytes) == bytes.size();
}

QString EngineText(const QString& pack, const char* setting)
{
    // The setting's key is the pack name with the setting's name directly behind it: pack "abc"
    // and "ParsePattern" ask for "abcParsePattern".
    return URLModule::CachedEngineText(pack, pack + QLatin1String(setting));
}

// The include's text put into the page before its closing BODY tag (or at its end).
QByteArray InsertInclude(const QByteArray& page, const QByteArray& include)
{
    // The search runs on an upper-cased copy, so the tag is found in either case; the copy has the
    // same length, so the position also holds for the page itself.
    const qsizetype at = page.toUpper().lastIndexOf("</BODY");
    if (at < 0)
        return page + include;
    return page.left(at) + include + page.mid(at);
}

} // namespace

FakeDownload::FakeDownload(const QString& manifestPath, QObject* parent) : Download(parent)
{
    const QString path = manifestPath.isEmpty() ? EngineFixturePath(QStringLiteral("pages.txt")) : manifestPath;
    m_pagesFolder = QFileInfo(path).absolutePath() + QStringLiteral("/pages");
    QFile file(path);
    // Without a readable manifest the table stays empty, and every request is then answered with
    // 404.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype arrow = line.indexOf(QLatin1String(" => "));
        if (arrow < 0)
            continue;
        // Words are split at spaces and only the first three are used, so a body listed in the
        // manifest cannot contain a space.
        const QStringList request = line.left(arrow).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (request.size() < 2)
            continue;
        const QString key = RequestKey(request.at(0), request.at(1), request.size() > 2 ? request.at(2) : QString());
        // The same request on several lines collects several files, given out in the order of the
        // lines.
        m_answers[key].files.append(line.mid(arrow + 4).trimmed());
    }
}

QString FakeDownload::Answer(const QString& method, const QString& url, const QString& body)
{
    // A SOAP request is looked up by its address alone.
    auto found = m_answers.find(RequestKey(method, url, method == QLatin1String("SOAP") ? QString() : body));
    if (found == m_answers.end() || found->files.isEmpty())
        return {};
    // The position stops at the last file: with two files the first request gets file 0, the
    // second file 1, and every later one file 1 again.
    const int index = qMin(found->next, static_cast<int>(found->files.size()) - 1);
    found->next = qMin(found->next + 1, static_cast<int>(found->files.size()) - 1);
    return found->files.at(index);
}

QList<FakeDownload::Request> FakeDownload::RequestsOf(const EngineClass& job) const
{
    QList<Request> list;
    for (const Request& request : m_requests) {
        if (request.jobId == job.IDString())
            list.append(request);
    }
    return list;
}

QByteArray FakeDownload::Fetch(const std::shared_ptr<EngineClass>& job, const QString& method, const QString& url,
                               const QString& body, bool include, bool* ok)
{
    Request request{job->IDString(), method, url, body, {}, include};
    *ok = false;
    QByteArray bytes;
    // An address that cannot be followed is not looked up, so it uses up no answer.
    if (MissionModule::IsFollowableURL(url)) {
        request.file = Answer(method, url, body);
        if (!request.file.isEmpty()) {
            QFile file(m_pagesFolder + QLatin1Char('/') + request.file);
            if (file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
                *ok = true;
            } else {
                // A listed file that cannot be opened is logged like an unlisted request, with an
                // empty name, and gives 404.
                request.file.clear();
            }
        }
    }
    // Logged whether or not a page was found, so a test also sees the refused requests.
    m_requests.append(request);
    job->SetResponseCode(*ok ? QStringLiteral("200") : QStringLiteral("404"));
    if (*ok) {
        // The total grows with every page and included file, while the bytes received are those of
        // the latest one only.
        job->SetTotalBytes(job->TotalBytes() + static_cast<qint32>(bytes.size()));
        job->SetBytesReceived(static_cast<qint32>(bytes.size()));
    }
    return bytes;
}

bool FakeDownload::Run(EngineCollection& DownloadList, bool clearStatusList, bool insertBaseHref)
{
    (void)clearStatusList;
    (void)insertBaseHref;
    // A listener that calls Run again from one of the signals below gets false instead of a nested
    // run.
    if (m_running)
        return false;
    m_running = true;
    // The loops go over a list of their own, which also keeps the jobs alive if a listener changes
    // the collection during the run.
    const QList<std::shared_ptr<EngineClass>> jobs = DownloadList.Items();
    for (const auto& job : jobs) {
        job->SetRecordsReturnedSoFar(0);
        job->SetTotalBytes(0);
    }
    emit BeginRun();
    for (const auto& job : jobs) {
        if (RunJob(job)) {
            m_completed.append(job->IDString());
            emit DownloadComplete(job, true);
        } else {
            m_failed.append(job->IDString());
        }
    }
    // Cleared before EndRun is emitted, so a listener may start the next run from that signal.
    m_running = false;
    CommonModule::GetScreen().SetMousePointer(0);
    emit EndRun(true);
    return true;
}

bool FakeDownload::RunJob(const std::shared_ptr<EngineClass>& job)
{
    const QString pack = job->PackName();
    const bool patternJob = job->PatternRunInProgress() && m_ParsingStage == Stage::Patterns;
    const QString pagePath = modSerpcompass::ChangeFileExtension(job->LocalFileName(), QStringLiteral("TMP"));
    // ParsePatternOnce goes first; if it is empty or "0", ParsePattern takes its place.
    QString parsePattern = EngineText(pack, "ParsePatternOnce");
    if (parsePattern.isEmpty() || parsePattern == QLatin1String("0"))
        parsePattern = EngineText(pack, "ParsePattern");
    // A bare "1", "-1" or "0" is a switch and not a pattern text, so it is passed on as no
    // pattern.
    if (parsePattern == QLatin1String("1") || parsePattern == QLatin1String("-1") || parsePattern == QLatin1String("0"))
        parsePattern.clear();
    bool firstPage = true;
    qint16 bNextPage = 0;

    for (;;) {
        // Must come before SearchURL is read, as the listener sets the address here; bNextPage is
        // 0 for a first request or a retry and -1 for a further page.
        emit BeforeDownload(job, bNextPage);
        const QString request = job->SearchURL();
        if (request.isEmpty()) {
            emit DownloadError(job, QStringLiteral("No request address"));
            return false;
        }
        QString method = QStringLiteral("GET");
        QString url = request;
        QString body;
        // While the job is still parsing for its pattern, the page is fetched with a plain GET,
        // whatever method the search itself will use.
        if (!job->SoapRequestEnvelope().isEmpty() && !job->ParsePattern()) {
            method = QStringLiteral("SOAP");
        } else if (job->RequestMethod() && !job->ParsePattern()) {
            method = QStringLiteral("POST");
            url = MissionModule::UrlBeforeQuery(request);
            // For a POST, everything behind the first "?" becomes the body: "p?q=1&n=2" sends
            // "q=1&n=2". Without a "?" the body is empty.
            const qsizetype question = request.indexOf(QLatin1Char('?'));
            body = question < 0 ? QString() : request.mid(question + 1);
        }
        bool fetched = false;
        QByteArray page = Fetch(job, method, url, body, false, &fetched);
        if (!fetched) {
            emit DownloadError(job, QStringLiteral("404 Not Found: ") + url);
            return false;
        }
        job->SetLastURLUsed(url);
        if (!WriteAll(pagePath, page, false)) {
            emit DownloadError(job, QStringLiteral("Cannot write ") + pagePath);
            return false;
        }
        qint32 codePage = job->CodePage();
        // Called for the code page alone; the result is dropped.
        MissionModule::ReadWholeFile(pagePath, codePage);
        job->SetCodePage(codePage);
        if (patternJob && firstPage)
            GlobalModule::StoreEnginePatternCodePage(job->MainPage(), job->CodePage());
        firstPage = false;

        // Kept from before the page is judged, since the steps below compare it with
        // args.parsePatternFlag to see whether the search for the form is over.
        const bool parsing = job->ParsePattern();
        MissionModule2::NextPageArgs args;
        args.domainName = DomainName;
        args.stopAfterFirst = StopAfterFirst;
        args.baseAddress = parsing ? FormBase(*job, url) : url;
        args.firstMatchWins = Compat::Val(EngineText(pack, "ReturnFirstMatchInSequence")) != 0;
        args.parsePattern = parsePattern;
        args.cookiePage = job->ParseForCookie() && parsing;
        args.retryList = CommonModule::ToUpperCase(EngineText(pack, "RetryOnString"));
        args.searchType = SearchKindNumber();
        args.includeRecords = job->CriticIncludeRecords();
        args.resetList = EngineText(pack, "ResetRecordCountIfFound");
        args.parsePatternFlag = parsing;
        args.includeFileIndex = job->IncludeFileIndex();
        args.downloadingIncludeFiles = job->DownloadingIncludeFiles();
        bool usable = MissionModule2::CompleteFile_NextPage(*job, args);

        // Included files: fetched and put into the page, which is judged again.
        while (usable && args.downloadingIncludeFiles) {
            bool included = false;
            // In this loop args.nextRequest holds the address of the included file, not that of a
            // next page.
            const QByteArray include = Fetch(job, QStringLiteral("GET"), args.nextRequest, {}, true, &included);
            if (!included) {
                usable = false;
                break;
            }
            page = InsertInclude(page, job->IncludeFilePrefix().toUtf8() + include + job->IncludeFileSuffix().toUtf8());
            WriteAll(pagePath, page, false);
            // These fields still hold the last verdict and must be reset before the grown page is
            // judged.
            args.nextPage = false;
            args.nextRequest.clear();
            args.resetList = EngineText(pack, "ResetRecordCountIfFound");
            usable = MissionModule2::CompleteFile_NextPage(*job, args);
        }
        job->SetIncludeFileIndex(0);
        job->SetDownloadingIncludeFiles(false);

        if (!usable) {
            // With m_RetryCount 3 and a count starting at 0, a job is retried three times and
            // fails on the fourth unusable page. Each retry also emits DownloadError, so that
            // signal alone does not mean the job has failed.
            if (args.retry && job->TimesTriedToRun() < m_RetryCount) {
                job->SetTimesTriedToRun(static_cast<qint16>(job->TimesTriedToRun() + 1));
                job->SetStatus(-9);
                job->SetLastFailedRunAt(OleDate::FromDateTime(Clock::Instance().Now()));
                emit DownloadError(job, QStringLiteral("Retry"));
                bNextPage = 0;
                firstPage = true;
                continue;
            }
            emit DownloadError(job, args.failureMessage.isEmpty() ? QStringLiteral("Page not usable")
                                                                  : args.failureMessage);
            return false;
        }

        job->SetReturnedExtractCode(args.nextRequest);
        job->SetCriticIncludeRecords(args.includeRecords);
        job->SetCriticExcludePageRecord(args.pageExcluded);
        job->SetIncludeReferrerOnParsePattern(args.referrerOnParse);

        if (parsing && !args.parsePatternFlag && args.resetList == QLatin1String("yes")) {
            // The search form became the query pattern.
            QString action;
            const bool post =
                MissionModule::ParseRequestMethod(pagePath, *job, parsePattern, action, SearchKindNumber());
            // With this flag off, the next round of the loop may use POST or SOAP.
            job->SetParsePattern(false);
            job->SetPatternRunInProgress(false);
            if (!job->DisablePostMethod()) {
                job->SetRequestMethod(post);
                job->SetPatternRequestMethod(post);
            }
            // In the pattern phase the stored pattern is the whole result; otherwise the loop goes
            // on to the search itself.
            if (patternJob) {
                GlobalModule::StoreParsedEnginePattern(job->MainPage(), args.nextRequest);
                return true;
            }
            job->SetBackupReferrer(url);
            bNextPage = -1;
            continue;
        }
        if (args.resetList == QLatin1String("please do") || (parsing && args.parsePatternFlag)) {
            // Another page must be read for the form first.
            bNextPage = -1;
            continue;
        }
        // A pattern job ends here without touching the results file.
        if (patternJob)
            return true;

        // A result page: appended to the results file.
        if (!WriteAll(job->LocalFileName(), UnparsedPageMarker + page, true)) {
            emit DownloadError(job, QStringLiteral("Cannot write ") + job->LocalFileName());
            return false;
        }
        job->SetAllRecordsDownloaded(true);
        if (!args.resetList.isEmpty() && args.resetList != QLatin1String("yes"))
            job->SetRecordsReturnedSoFar(0);
        else
            job->SetRecordsReturnedSoFar(
                static_cast<qint16>(job->RecordsReturnedSoFar() + job->RecordsReturnedAtATime()));
        // With 10 records at a time and 30 matches, the loop goes on at 10 and 20 and ends at 30.
        // A page size of 0 would never raise the count, hence the last condition.
        if (args.nextPage && job->RecordsReturnedSoFar() < job->NumMatches() && job->RecordsReturnedAtATime() > 0) {
            bNextPage = -1;
            continue;
        }
        return true;
    }
}
