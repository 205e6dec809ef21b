// The download engine against libcurl: 2,000 searches of 3 result pages each
// (6,000 requests) from a local HTTP server (keep-alive), 8 at a time, pacing
// off.
//
// The local server runs in a process of its own (forked before anything else
// starts), so that what is counted is the CPU of every thread of this
// process (CLOCK_PROCESS_CPUTIME_ID): the control's thread, its writer
// thread, libcurl's and Qt's, and nothing of the server.
//
// The anchor of the control: libcurl's multi handle with 8 easy handles kept
// from request to request, sending the very request bytes the control sends
// (each request its own header lines, as the control sent them in the round
// just before: the control gives each search a browser identity of its own,
// and the Referer of the page before on a search's later pages; the server
// keeps the head of every request, and the program checks that both sent the
// same bytes, request by request), and writing each search's pages,
// each behind the page marker, into its results file with one open, one
// writev and one close once the search has them all. The anchor of
// HttpClient: the same libcurl loop sending the same bytes, bodies kept in
// memory, against HttpClient asked for the same requests with the control's
// time-outs and size limit.
//
// The program runs the four alternately, DOWNLOAD_BENCH_ROUNDS rounds (9 when
// unset), and prints for each goal the median of the ratios of a round's
// pair and their spread (lowest, highest, and the middle half). BM_Download,
// BM_PlainCurl and BM_HttpClientAlone time each alone (CPU of the process per
// request); BM_DownloadLargePages gives the memory of a run of 1 MB pages.
#include "engines/engine_class.h"
#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/http_client.h"
#include "platform/transfer_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Searches = 2000;
constexpr int PagesPerSearch = 3;
constexpr int Requests = Searches * PagesPerSearch;
constexpr int AtATime = 8;
const QByteArray PageMarker = QByteArrayLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->");

// A result page of 10 listings with the marker of a further page.
QByteArray ResultPage(const QByteArray& keyword, int start)
{
    QByteArray page = "<html><head><title>Results for " + keyword + "</title></head><body>\n<!--results--><ol>\n";
    for (int i = 1; i <= 10; ++i) {
        const QByteArray n = QByteArray::number(start + i);
        page += "<li class=\"r\"><a href=\"http://site" + n + ".test/" + keyword + ".html\">Listing " + n
                + " about " + keyword + "</a><br><span>Some words of the snippet of listing " + n
                + " for the bench.</span></li>\n";
    }
    page += "</ol><!--/results-->\n";
    if (start + 10 < 10 * PagesPerSearch)
        page += "<a href=\"/search?q=" + keyword + "&start=" + QByteArray::number(start + 10) + "\">Next page</a>\n";
    return page + "</body></html>\n";
}

// A small HTTP/1.1 server with keep-alive. It keeps the head of the last
// request for each address, and answers "/heads" with them all, one after
// another (each ends with its empty line).
class BenchServer : public QTcpServer {
public:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }

private:
    void Serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end + 4);
            buffer.remove(0, end + 4);
            const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
            const QByteArray target = first.value(1);
            QByteArray body;
            if (target == "/heads") {
                for (const QByteArray& kept : std::as_const(m_heads))
                    body += kept;
            } else {
                m_heads.insert(target, head);
                const QUrl url(QString::fromLatin1("http://local") + QString::fromLatin1(target));
                const QUrlQuery query(url);
                const QByteArray keyword = query.queryItemValue(QStringLiteral("q")).toLatin1();
                const int start = query.queryItemValue(QStringLiteral("start")).toInt();
                body = ResultPage(keyword, start);
                // "pad=N": N bytes of comment in front of the page's end (large pages).
                const int pad = query.queryItemValue(QStringLiteral("pad")).toInt();
                if (pad > 0)
                    body.insert(body.lastIndexOf("</body>"), "<!--" + QByteArray(pad, 'x') + "-->");
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
        }
    }

    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QByteArray, QByteArray> m_heads;
};

// Forks the server's process, before this process has a thread besides its
// first; answers the port it listens on (0: it did not start).
quint16 StartServerProcess(pid_t* child)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        int argc = 1;
        char name[] = "download_bench_server";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        BenchServer server;
        quint16 port = 0;
        if (server.listen(QHostAddress::LocalHost, 0))
            port = server.serverPort();
        [[maybe_unused]] const ssize_t wrote = ::write(pipeEnds[1], &port, sizeof port);
        ::close(pipeEnds[1]);
        if (port == 0)
            ::_exit(1);
        app.exec();
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    quint16 port = 0;
    if (pid < 0 || ::read(pipeEnds[0], &port, sizeof port) != sizeof port)
        port = 0;
    ::close(pipeEnds[0]);
    *child = pid;
    return port;
}

quint16 g_port = 0;
QTemporaryDir* g_home = nullptr;

// The start of every address, made once: the libcurl loops get their
// addresses ready-made, so the control's handler only adds the keyword and
// the page to it.
QString Base()
{
    static const QString base = QStringLiteral("http://127.0.0.1:%1/search?q=").arg(g_port);
    return base;
}

// The process's peak resident size so far, in MB.
double PeakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The CPU of every thread of this process (the server is another), user and
// kernel, in microseconds.
double ProcessCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Times of one run in microseconds per request: wall, and CPU of the process.
struct RoundTimes {
    double wallUs = 0;
    double cpuUs = 0;
    bool whole = true;
};

// The kernel's part of that CPU, in microseconds.
double ProcessKernelUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_stime.tv_sec * 1e6 + usage.ru_stime.tv_usec;
}

// DOWNLOAD_BENCH_KERNEL set prints each round's CPU per request and the
// kernel's part of it (getrusage's, in steps of the scheduler's tick).
class RoundClock {
public:
    RoundClock() : m_cpu(ProcessCpuUs()), m_kernel(ProcessKernelUs()) { m_wall.start(); }
    RoundTimes Stop(bool whole) const
    {
        const double cpu = (ProcessCpuUs() - m_cpu) / Requests;
        if (qEnvironmentVariableIsSet("DOWNLOAD_BENCH_KERNEL"))
            std::printf("round: %.1f us CPU per request, %.1f us of it in the kernel\n", cpu,
                        (ProcessKernelUs() - m_kernel) / Requests);
        return {m_wall.nsecsElapsed() / 1000.0 / Requests, cpu, whole};
    }

private:
    double m_cpu;
    double m_kernel;
    QElapsedTimer m_wall;
};

// The addresses of the searches' pages, made beforehand as the anchor's are
// (ClientUrls), and the serial number of the first job of BenchJobs' last
// set: the numbers of a set follow one another, so the host's handler finds a
// job's address by the job's own number, as the anchor finds a request's by
// its index, and only hands the control the address it asks for.
QList<QString> g_pageUrls;
qint32 g_firstJobId = 0;

QList<QString> ClientUrls();

// The Download control set for the local server, 8 at a time, pacing off.
void SetUpDownload(Download& download, bool* ended)
{
    download.SetSearchType(Download::SearchKind::Reporter);
    download.SetParsingStage(Download::Stage::Searching);
    download.SetMaxSimulDownloads(AtATime);
    download.SetDelayRange(0, 0);
    download.SetEngineTimeout(60);
    download.SetRetryCount(0);
    QObject::connect(&download, &Download::BeforeDownload,
                     [](const std::shared_ptr<EngineClass>& job, qint16&) {
                         const qsizetype search = qsizetype(job->ID()) - g_firstJobId;
                         const qsizetype page = job->RecordsReturnedSoFar() / 10;
                         if (search >= 0 && search < Searches && page < PagesPerSearch)
                             job->SetSearchURL(g_pageUrls.at(search * PagesPerSearch + page));
                     });
    if (g_pageUrls.isEmpty())
        g_pageUrls = ClientUrls();
    QObject::connect(&download, &Download::EndRun, [ended](bool) { *ended = true; });
}

QString ResultsPath(const char* kind, int search)
{
    return g_home->filePath(QStringLiteral("Results/%1-search-%2.htm").arg(QLatin1String(kind)).arg(search));
}

EngineCollection BenchJobs()
{
    EngineCollection jobs;
    for (int i = 0; i < Searches; ++i) {
        auto job = std::make_shared<EngineClass>();
        if (i == 0)
            g_firstJobId = job->ID();
        if (job->ID() != g_firstJobId + i) {
            // (The serial numbers wrapped round: the handler could not find the addresses.)
            std::fprintf(stderr, "the bench's jobs are not numbered one after another\n");
            std::exit(1);
        }
        job->SetEngineName(QStringLiteral("Bench"));
        job->SetKeyword(QStringLiteral("kw%1").arg(i));
        job->SetEndOfPageString(QStringLiteral("</html>"));
        job->SetNextPage(QStringLiteral("Next page"));
        job->SetRecordsReturnedAtATime(10);
        job->SetNumMatches(10 * PagesPerSearch);
        job->SetLocalFileName(ResultsPath("kw", i));
        jobs.Add(job, job->IDString());
    }
    return jobs;
}

// One run of the 2,000 searches through the control, the jobs made beforehand.
RoundTimes DownloadRound(Download& download, bool* ended, EngineCollection& jobs)
{
    *ended = false;
    const RoundClock clock;
    download.Run(jobs);
    while (!*ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.Stop(download.SuccessfulCount() == Searches);
}

void BM_Download(benchmark::State& state)
{
    Download download;
    bool ended = false;
    SetUpDownload(download, &ended);
    RoundTimes times;
    // (The jobs of a round are let go of after the next: the control holds
    // them until its next run starts, and the host's objects then go outside
    // the round timed, as the anchor's do.)
    EngineCollection previous;
    for (auto _ : state) {
        state.PauseTiming();
        EngineCollection jobs = BenchJobs();
        state.ResumeTiming();
        times = DownloadRound(download, &ended, jobs);
        state.PauseTiming();
        previous = std::move(jobs);
        state.ResumeTiming();
        if (!times.whole)
            state.SkipWithError("not every search completed");
    }
    state.counters["us_per_request"] = times.wallUs;
    state.counters["cpu_us_per_request"] = times.cpuUs;
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Memory of a run of 200 searches whose one result page is 1 MB, 8 at a
// time: the process's peak resident size grows with the pages in flight, not
// with the number of searches, and the control holds no page after the run.
// Run it alone (--benchmark_filter=BM_DownloadLargePages) for a clean peak.
void BM_DownloadLargePages(benchmark::State& state)
{
    constexpr int LargeSearches = 200;
    constexpr int PageBytes = 1024 * 1024;
    Download download;
    download.SetSearchType(Download::SearchKind::Reporter);
    download.SetParsingStage(Download::Stage::Searching);
    download.SetMaxSimulDownloads(AtATime);
    download.SetDelayRange(0, 0);
    download.SetEngineTimeout(60);
    download.SetRetryCount(0);
    QObject::connect(&download, &Download::BeforeDownload, [](const std::shared_ptr<EngineClass>& job, qint16&) {
        job->SetSearchURL(Base() + job->Keyword() + QStringLiteral("&start=0&pad=%1").arg(PageBytes));
    });
    bool ended = false;
    qint64 mostHeld = 0;
    QObject::connect(&download, &Download::EndRun, [&ended](bool) { ended = true; });
    QObject::connect(&download, &Download::DownloadComplete, [&](const std::shared_ptr<EngineClass>&, bool) {
        mostHeld = qMax(mostHeld, download.HeldPageBytes());
    });
    const double rssBefore = PeakResidentMB();
    for (auto _ : state) {
        EngineCollection jobs;
        for (int i = 0; i < LargeSearches; ++i) {
            auto job = std::make_shared<EngineClass>();
            job->SetEngineName(QStringLiteral("Bench"));
            job->SetKeyword(QStringLiteral("large%1").arg(i));
            job->SetEndOfPageString(QStringLiteral("</html>"));
            job->SetNextPage(QStringLiteral("Next page"));
            job->SetRecordsReturnedAtATime(10);
            job->SetNumMatches(10);
            job->SetLocalFileName(ResultsPath("large", i));
            jobs.Add(job, job->IDString());
        }
        ended = false;
        download.Run(jobs);
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (download.SuccessfulCount() != LargeSearches)
            state.SkipWithError("not every search completed");
    }
    state.counters["peak_rss_growth_mb"] = PeakResidentMB() - rssBefore;
    state.counters["most_held_mb"] = mostHeld / 1048576.0;
    state.counters["held_after_run_mb"] = download.HeldPageBytes() / 1048576.0;
}
BENCHMARK(BM_DownloadLargePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A libcurl body kept in the QByteArray given.
size_t Keep(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The heads the server kept of the last request for each address, by the
// address's path and query.
QHash<QByteArray, QByteArray> SentHeads()
{
    QByteArray all;
    CURL* easy = curl_easy_init();
    const QByteArray url = QStringLiteral("http://127.0.0.1:%1/heads").arg(g_port).toLatin1();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &all);
    const bool fetched = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_cleanup(easy);
    QHash<QByteArray, QByteArray> heads;
    for (qsizetype at = 0; fetched && at < all.size();) {
        const qsizetype end = all.indexOf("\r\n\r\n", at);
        if (end < 0)
            break;
        const QByteArray head = all.mid(at, end + 4 - at);
        const qsizetype space = head.indexOf(' ');
        heads.insert(head.mid(space + 1, head.indexOf(' ', space + 1) - space - 1), head);
        at = end + 4;
    }
    return heads;
}

// The path and query of an address of CurlUrls, as the server keeps it.
QByteArray Target(const QByteArray& url)
{
    return url.mid(url.indexOf('/', qsizetype(sizeof "http://") - 1));
}

// The header lines of each request of CurlUrls as the server saw them, in
// order, without Host (libcurl makes it of the address, as for the control);
// empty when the server kept no head for one of them.
QList<QList<QByteArray>> SentHeaderLines(const QHash<QByteArray, QByteArray>& heads, const QList<QByteArray>& urls)
{
    QList<QList<QByteArray>> requests;
    for (const QByteArray& url : urls) {
        const auto found = heads.constFind(Target(url));
        if (found == heads.constEnd())
            return {};
        QList<QByteArray> lines;
        const QList<QByteArray> all = found.value().split('\n');
        for (qsizetype i = 1; i < all.size(); ++i) {
            const QByteArray line = all.at(i).trimmed();
            if (!line.isEmpty() && !line.startsWith("Host:"))
                lines.append(line);
        }
        requests.append(lines);
    }
    return requests;
}

// How many requests of CurlUrls the server saw with other bytes than in the
// heads given (a missing head counts), and the first of them, both ways.
qsizetype DifferingHeads(const QHash<QByteArray, QByteArray>& heads, const QList<QByteArray>& urls,
                         QByteArray* first)
{
    const QHash<QByteArray, QByteArray> now = SentHeads();
    qsizetype differing = 0;
    for (const QByteArray& url : urls) {
        const QByteArray before = heads.value(Target(url));
        const QByteArray after = now.value(Target(url));
        if (!before.isEmpty() && before == after)
            continue;
        if (differing++ == 0)
            *first = before + "against\n" + after;
    }
    return differing;
}

// The same addresses through HttpClient alone (the client the control runs
// on), 8 at a time, each request with the header lines the control sent it
// (none when not given), with the control's time-outs and its size limit (the
// program's, which the control reads once a run): all the control asks of its
// client for these searches. Each request's list is made beforehand, as its
// address is, and the requests share the texts of the lines they have in
// common, as the control's requests share those of their browser identity.
RoundTimes ClientRound(const QList<QString>& urls, const QList<QList<QByteArray>>& headerLines)
{
    QList<QList<std::pair<QString, QString>>> headers(headerLines.isEmpty() ? 0 : urls.size());
    QHash<QByteArray, std::pair<QString, QString>> texts;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        for (const QByteArray& line : headerLines.at(i)) {
            auto found = texts.find(line);
            if (found == texts.end()) {
                const qsizetype colon = line.indexOf(':');
                found = texts.insert(line, {QString::fromLatin1(line.left(colon)),
                                            QString::fromLatin1(line.mid(colon + 1).trimmed())});
            }
            headers[i].append(found.value());
        }
    }
    HttpClient client;
    const qint64 sizeLimit = TransferLimits::SizeLimit();
    int next = 0;
    int done = 0;
    bool whole = true;
    auto start = [&] {
        HttpRequest request;
        request.url = urls.at(next);
        if (!headers.isEmpty())
            request.headers = headers.at(next);
        request.timeoutMs = 2 * 60 * 1000 + 10000;
        request.connectTimeoutMs = request.timeoutMs;
        request.sizeLimit = sizeLimit;
        ++next;
        client.Start(request);
    };
    QObject::connect(&client, &HttpClient::RequestFinished, [&](qint64, const HttpResponse& response) {
        whole = whole && response.Succeeded() && response.body.endsWith("</html>\n");
        ++done;
        if (next < urls.size())
            start();
    });
    const RoundClock clock;
    while (next < AtATime)
        start();
    while (done < urls.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.Stop(whole);
}

QList<QString> ClientUrls()
{
    QList<QString> urls;
    for (int i = 0; i < Searches; ++i) {
        for (int page = 0; page < PagesPerSearch; ++page)
            urls.append(Base() + QStringLiteral("kw%1&start=%2").arg(i).arg(10 * page));
    }
    return urls;
}

QList<QByteArray> CurlUrls()
{
    QList<QByteArray> urls;
    for (const QString& url : ClientUrls())
        urls.append(url.toLatin1());
    return urls;
}

// The request headers of the control for every address of CurlUrls, each
// request's as the control sent it (SentHeaderLines). Each request's list is
// made beforehand, as its address is.
struct RequestHeaders {
    explicit RequestHeaders(const QList<QList<QByteArray>>& requests)
    {
        for (const QList<QByteArray>& lines : requests) {
            curl_slist* list = nullptr;
            for (const QByteArray& line : lines)
                list = curl_slist_append(list, line.constData());
            lists.push_back(list);
        }
    }
    ~RequestHeaders()
    {
        for (curl_slist* list : lists)
            curl_slist_free_all(list);
    }
    RequestHeaders(const RequestHeaders&) = delete;
    RequestHeaders& operator=(const RequestHeaders&) = delete;
    std::vector<curl_slist*> lists;
};

// Writes a search's pages, each behind the marker, into its results file:
// one open, one writev, one close. (The file of the round before is written
// over; its pages are as long.)
bool WriteSearch(const QString& path, const QList<QByteArray>& bodies, qsizetype first)
{
    iovec parts[2 * PagesPerSearch];
    size_t bytes = 0;
    for (int page = 0; page < PagesPerSearch; ++page) {
        const QByteArray& body = bodies.at(first + page);
        parts[2 * page] = {const_cast<char*>(PageMarker.constData()), size_t(PageMarker.size())};
        parts[2 * page + 1] = {const_cast<char*>(body.constData()), size_t(body.size())};
        bytes += size_t(PageMarker.size() + body.size());
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool wrote = ::writev(fd, parts, 2 * PagesPerSearch) == ssize_t(bytes);
    return ::close(fd) == 0 && wrote;
}

// The same requests through a libcurl multi handle, 8 at a time. With reuse,
// the 8 easy handles are kept and given the next address when done (as
// HttpClient keeps its own); else each request has an easy handle of its own.
// With headers, each request sends its list of them besides libcurl's own.
// With files, each search's pages go into its results file once it has them.
RoundTimes CurlRound(const QList<QByteArray>& urls, bool reuse, const RequestHeaders* headers = nullptr,
                     const QList<QString>* files = nullptr)
{
    const RoundClock clock;
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, long(AtATime));
    QList<QByteArray> bodies(urls.size());
    std::vector<int> pagesIn(size_t(urls.size() / PagesPerSearch), 0);
    bool written = true;
    int next = 0;
    int running = 0;
    int done = 0;
    auto add = [&](CURL* easy, int index) {
        if (easy == nullptr) {
            easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
        }
        curl_easy_setopt(easy, CURLOPT_URL, urls.at(index).constData());
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[index]);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(intptr_t(index)));
        if (headers != nullptr)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers->lists.at(size_t(index)));
        curl_multi_add_handle(multi, easy);
    };
    while (next < AtATime && next < urls.size())
        add(nullptr, next++);
    while (done < urls.size()) {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            if (files != nullptr) {
                char* at = nullptr;
                curl_easy_getinfo(easy, CURLINFO_PRIVATE, &at);
                const int search = int(reinterpret_cast<intptr_t>(at)) / PagesPerSearch;
                if (++pagesIn[size_t(search)] == PagesPerSearch) {
                    const qsizetype first = qsizetype(search) * PagesPerSearch;
                    for (int page = 0; page < PagesPerSearch; ++page)
                        written = written && bodies.at(first + page).endsWith("</html>\n");
                    written = WriteSearch(files->at(search), bodies, first) && written;
                    for (int page = 0; page < PagesPerSearch; ++page)
                        bodies[first + page] = QByteArray();
                }
            }
            curl_multi_remove_handle(multi, easy);
            ++done;
            if (reuse && next < urls.size()) {
                add(easy, next++);
                continue;
            }
            curl_easy_cleanup(easy);
            if (next < urls.size())
                add(nullptr, next++);
        }
        if (done < urls.size())
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    bool whole = written;
    for (qsizetype i = 0; files == nullptr && i < bodies.size(); ++i)
        whole = whole && bodies.at(i).endsWith("</html>\n");
    return clock.Stop(whole);
}

void BM_PlainCurl(benchmark::State& state)
{
    const QList<QByteArray> urls = CurlUrls();
    const bool reuse = state.range(0) != 0;
    RoundTimes times;
    for (auto _ : state) {
        times = CurlRound(urls, reuse);
        if (!times.whole)
            state.SkipWithError("a page did not arrive whole");
    }
    state.counters["us_per_request"] = times.wallUs;
    state.counters["cpu_us_per_request"] = times.cpuUs;
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_PlainCurl)->ArgName("reuseHandles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_HttpClientAlone(benchmark::State& state)
{
    const QList<QString> urls = ClientUrls();
    RoundTimes times;
    for (auto _ : state) {
        times = ClientRound(urls, {});
        if (!times.whole)
            state.SkipWithError("a request failed");
    }
    state.counters["us_per_request"] = times.wallUs;
    state.counters["cpu_us_per_request"] = times.cpuUs;
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_HttpClientAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The median of the values, their lowest and highest, and the middle half.
struct Spread {
    explicit Spread(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        low = values.front();
        high = values.back();
        quarter = values[n / 4];
        threeQuarters = values[(3 * n) / 4 - (n % 4 == 0 ? 1 : 0)];
    }
    double median = 0, low = 0, high = 0, quarter = 0, threeQuarters = 0;
};

void PrintRatio(const char* what, const std::vector<double>& subject, const std::vector<double>& anchor,
                double goal)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < subject.size(); ++i)
        ratios.push_back(subject[i] / anchor[i]);
    const Spread r(ratios);
    std::printf("%s: %.1f us / %.1f us CPU per request: ratio %.2f (spread %.2f-%.2f, middle half %.2f-%.2f), goal "
                "<= %.1f: %s\n",
                what, Spread(subject).median, Spread(anchor).median, r.median, r.low, r.high, r.quarter,
                r.threeQuarters, goal, r.median <= goal ? "met" : "not met");
}

// The control, its anchor, HttpClient alone and its anchor, run after run in
// the same process, alternately.
void PrintInterleaved()
{
    // DOWNLOAD_BENCH_ROUNDS sets another number of rounds (a shorter run under
    // valgrind, a longer one for a steadier median).
    const int rounds = std::max(1, qEnvironmentVariableIntValue("DOWNLOAD_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("DOWNLOAD_BENCH_ROUNDS")
                                       : 9);
    Download download;
    bool ended = false;
    SetUpDownload(download, &ended);
    const QList<QByteArray> urls = CurlUrls();
    const QList<QString> clientUrls = ClientUrls();
    QList<QString> files;
    for (int i = 0; i < Searches; ++i)
        files.append(ResultsPath("anchor", i));
    std::vector<double> control, anchor, client, curl, controlWall, anchorWall;
    // What the first round's check of the bytes found, for the anchor and for
    // HttpClient.
    QByteArray sameBytes;
    // DOWNLOAD_BENCH_ONLY=control, anchor, client or curl runs that one alone
    // (after one round of the control, whose headers the others send), for a
    // profiler or strace to look at.
    const QByteArray only = qgetenv("DOWNLOAD_BENCH_ONLY");
    const auto runs = [&only](const char* kind) { return only.isEmpty() || only == kind; };
    EngineCollection previousJobs;
    // The heads of the control's last round, and the header lines of each of
    // its requests (the searches' identities are drawn anew each round).
    QHash<QByteArray, QByteArray> controlHeads;
    QList<QList<QByteArray>> lines;
    const auto check = [&](const char* who) {
        QByteArray first;
        const qsizetype differing = DifferingHeads(controlHeads, urls, &first);
        if (!sameBytes.isEmpty())
            sameBytes += ", ";
        sameBytes += differing == 0 ? QByteArray(who) + " the same"
                                    : QByteArray(who) + " NOT the same in " + QByteArray::number(differing)
                                          + " requests, the first:\n" + first;
    };
    for (int round = 0; round < rounds; ++round) {
        RoundTimes d;
        if (runs("control") || round == 0) {
            EngineCollection jobs = BenchJobs();
            d = DownloadRound(download, &ended, jobs);
            // (Let go of after the next round, as in BM_Download.)
            previousJobs = std::move(jobs);
            controlHeads = SentHeads();
            lines = SentHeaderLines(controlHeads, urls);
            if (lines.isEmpty()) {
                std::printf("interleaved: the server did not see every request of the control\n");
                return;
            }
        }
        // (The lists are made for their round and go after it: the other
        // rounds do not run beside them.)
        RoundTimes a;
        RoundTimes h;
        {
            const RequestHeaders headers(lines);
            if (runs("anchor")) {
                a = CurlRound(urls, true, &headers, &files);
                if (round == 0)
                    check("libcurl");
            }
            if (runs("curl"))
                h = CurlRound(urls, true, &headers);
        }
        RoundTimes c;
        if (runs("client")) {
            c = ClientRound(clientUrls, lines);
            if (round == 0)
                check("HttpClient");
        }
        if (!d.whole || !a.whole || !h.whole || !c.whole) {
            std::printf("interleaved: a run did not complete\n");
            return;
        }
        control.push_back(d.cpuUs);
        anchor.push_back(a.cpuUs);
        client.push_back(c.cpuUs);
        curl.push_back(h.cpuUs);
        controlWall.push_back(d.wallUs);
        anchorWall.push_back(a.wallUs);
    }
    if (!only.isEmpty()) {
        const std::vector<double>& alone = only == "control" ? control : only == "anchor" ? anchor
                                                               : only == "client" ? client
                                                                                  : curl;
        std::printf("%s alone, %d rounds: %.1f us CPU per request\n", only.constData(), rounds,
                    Spread(alone).median);
        return;
    }
    const auto [fewest, most] = std::minmax_element(
        lines.cbegin(), lines.cend(), [](const auto& x, const auto& y) { return x.size() < y.size(); });
    std::printf("interleaved, %d rounds, CPU of every thread of the process (the server is another); request "
                "bytes against the control's, request by request: %s (%lld to %lld header lines a request)\n",
                rounds, sameBytes.constData(), static_cast<long long>(fewest->size()),
                static_cast<long long>(most->size()));
    PrintRatio("Download control / libcurl reusing its handles, the same bytes, one open+writev+close a search",
               control, anchor, 1.2);
    PrintRatio("HttpClient alone / libcurl reusing its handles, the same bytes", client, curl, 1.1);
    PrintRatio("Download control / libcurl reusing its handles, the same bytes, no files", control, curl, 1.2);
    const Spread wall([&] {
        std::vector<double> ratios;
        for (size_t i = 0; i < controlWall.size(); ++i)
            ratios.push_back(controlWall[i] / anchorWall[i]);
        return ratios;
    }());
    std::printf("wall time, Download control / its anchor: %.2f (spread %.2f-%.2f)\n", wall.median, wall.low,
                wall.high);
}

} // namespace

int main(int argc, char** argv)
{
    // The server's process is forked first, while this one has one thread.
    pid_t server = -1;
    g_port = StartServerProcess(&server);
    if (g_port == 0) {
        std::fprintf(stderr, "the local server did not start\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_home = &home;
    QDir().mkpath(home.filePath(QStringLiteral("Results")));
    curl_global_init(CURL_GLOBAL_DEFAULT);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintInterleaved();

    curl_global_cleanup();
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}
