// The download engine against plain libcurl: 2,000 searches of 3 result
// pages each (6,000 requests) from a local HTTP server (keep-alive, in a
// thread of its own), 8 at a time, pacing off. BM_Download runs them through
// the Download control (BeforeDownload to the host, the page follower, the
// results file of every search); BM_PlainCurl fetches the same 6,000
// addresses with a libcurl multi handle, 8 at a time, bodies kept in memory,
// each request on an easy handle of its own (reuseHandles:0) or on the 8 easy
// handles kept from request to request (reuseHandles:1, as HttpClient keeps
// its own); BM_HttpClientAlone fetches them through the HttpClient the
// control runs on. Each reports the time per request. At its end the program
// runs the control and libcurl reusing its handles alternately, 9 rounds
// (DOWNLOAD_BENCH_ROUNDS sets another number), and prints the medians and the
// ratio with its spread, and the same against libcurl reusing its handles
// and sending the request headers the control sends (the same bytes on the
// wire); then HttpClient alone sending those headers with the control's
// time-outs against plain libcurl, the least the control can cost on its
// client; then the ratios of the runs above. What is counted
// is the CPU of the thread that runs the control or the libcurl loop (user
// and kernel: the loopback traffic it sends is handled on its account); the
// local server's thread is left out of both.
// The control's results files are opened, written and closed by its writer
// thread: cpu_us_per_request (the UI thread) leaves that work out;
// process_cpu_us_per_request (every thread, the local server's too) has it.
// What BM_Download leaves behind in the process moves the CPU figures of
// BM_PlainCurl run after it (by up to a quarter between two builds, on a
// shared machine): for a ratio to compare with another build, run BM_Download
// and BM_PlainCurl each in a process of its own (--benchmark_filter,
// --benchmark_repetitions) and divide the medians of cpu_us_per_request.
#include "engines/engine_class.h"
#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/http_client.h"
#include "platform/transfer_limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <memory>
#include <mutex>

namespace {

constexpr int Searches = 2000;
constexpr int PagesPerSearch = 3;
constexpr int Requests = Searches * PagesPerSearch;
constexpr int AtATime = 8;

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

// A small HTTP/1.1 server with keep-alive, living in its own thread.
class BenchServer : public QTcpServer {
public:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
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
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            NoteHeaderLines(head);
            const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
            const QUrl url(QString::fromLatin1("http://local") + QString::fromLatin1(first.value(1)));
            const QUrlQuery query(url);
            QByteArray body = ResultPage(query.queryItemValue(QStringLiteral("q")).toLatin1(),
                                         query.queryItemValue(QStringLiteral("start")).toInt());
            // "pad=N": N bytes of comment in front of the page's end (large pages).
            const int pad = query.queryItemValue(QStringLiteral("pad")).toInt();
            if (pad > 0)
                body.insert(body.lastIndexOf("</body>"), "<!--" + QByteArray(pad, 'x') + "-->");
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
        }
    }

    // The header lines of the first request that names a User-Agent (the
    // control's: plain libcurl names none), without Host and Referer, which
    // each request has of its own.
    void NoteHeaderLines(const QByteArray& head)
    {
        std::lock_guard lock(m_mutex);
        if (!m_headerLines.isEmpty() || !head.contains("\r\nUser-Agent:"))
            return;
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            if (!line.isEmpty() && !line.startsWith("Host:") && !line.startsWith("Referer:"))
                m_headerLines.append(line);
        }
    }

public:
    QList<QByteArray> HeaderLines()
    {
        std::lock_guard lock(m_mutex);
        return m_headerLines;
    }

private:
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::mutex m_mutex;
    QList<QByteArray> m_headerLines;
};

struct ServerThread {
    ServerThread()
    {
        thread.start();
        server = new BenchServer;
        server->moveToThread(&thread);
        QMetaObject::invokeMethod(server, [this] { server->listen(QHostAddress::LocalHost, 0); },
                                  Qt::BlockingQueuedConnection);
        port = server->serverPort();
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    BenchServer* server = nullptr;
    quint16 port = 0;
};

ServerThread* g_server = nullptr;
QTemporaryDir* g_home = nullptr;
double g_downloadUsPerRequest = 0;
double g_curlUsPerRequest = 0;
double g_downloadCpuUsPerRequest = 0;
double g_curlCpuUsPerRequest = 0;
double g_curlReusedUsPerRequest = 0;
double g_curlReusedCpuUsPerRequest = 0;
double g_clientUsPerRequest = 0;
double g_clientCpuUsPerRequest = 0;

// The start of every address, made once: the libcurl loops get their
// addresses ready-made, so the control's handler only adds the keyword and
// the page to it.
QString Base()
{
    static const QString base = QStringLiteral("http://127.0.0.1:%1/search?q=").arg(g_server->port);
    return base;
}

// The process's peak resident size so far, in MB.
double PeakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double ThreadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double ProcessCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Times of one run: wall and CPU of this thread, and CPU of the process, in
// microseconds per request.
struct RoundTimes {
    double wallUs = 0;
    double cpuUs = 0;
    double processCpuUs = 0;
    bool whole = true;
};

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
                         job->SetSearchURL(Base() + job->Keyword() + QStringLiteral("&start=")
                                           + QString::number(job->RecordsReturnedSoFar()));
                     });
    QObject::connect(&download, &Download::EndRun, [ended](bool) { *ended = true; });
}

EngineCollection BenchJobs()
{
    EngineCollection jobs;
    for (int i = 0; i < Searches; ++i) {
        auto job = std::make_shared<EngineClass>();
        job->SetEngineName(QStringLiteral("Bench"));
        job->SetKeyword(QStringLiteral("kw%1").arg(i));
        job->SetEndOfPageString(QStringLiteral("</html>"));
        job->SetNextPage(QStringLiteral("Next page"));
        job->SetRecordsReturnedAtATime(10);
        job->SetNumMatches(10 * PagesPerSearch);
        job->SetLocalFileName(g_home->filePath(QStringLiteral("Results/kw-search-%1.htm").arg(i)));
        jobs.Add(job, job->IDString());
    }
    return jobs;
}

// One run of the 2,000 searches through the control, the jobs made beforehand.
RoundTimes DownloadRound(Download& download, bool* ended, EngineCollection& jobs)
{
    *ended = false;
    RoundTimes times;
    const double cpu = ThreadCpuUs();
    const double processCpu = ProcessCpuUs();
    QElapsedTimer wall;
    wall.start();
    download.Run(jobs);
    while (!*ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.wallUs = wall.nsecsElapsed() / 1000.0 / Requests;
    times.cpuUs = (ThreadCpuUs() - cpu) / Requests;
    times.processCpuUs = (ProcessCpuUs() - processCpu) / Requests;
    times.whole = download.SuccessfulCount() == Searches;
    return times;
}

void BM_Download(benchmark::State& state)
{
    Download download;
    bool ended = false;
    SetUpDownload(download, &ended);
    double processCpuUsPerRequest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineCollection jobs = BenchJobs();
        state.ResumeTiming();
        const RoundTimes times = DownloadRound(download, &ended, jobs);
        g_downloadUsPerRequest = times.wallUs;
        g_downloadCpuUsPerRequest = times.cpuUs;
        processCpuUsPerRequest = times.processCpuUs;
        if (!times.whole)
            state.SkipWithError("not every search completed");
    }
    state.counters["us_per_request"] = g_downloadUsPerRequest;
    state.counters["cpu_us_per_request"] = g_downloadCpuUsPerRequest;
    state.counters["process_cpu_us_per_request"] = processCpuUsPerRequest;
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
            job->SetLocalFileName(g_home->filePath(QStringLiteral("Results/large-search-%1.htm").arg(i)));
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

// The same addresses through HttpClient alone (the client the control runs
// on), 8 at a time: what the control adds beyond its client. With headers,
// each request carries the control's request headers and, on a search's
// later pages, the Referer of the page before, with the control's time-outs
// and its size limit (the program's, which the control reads once a run, so
// that its client does not read the settings file for every request): all the
// control asks of its client for these searches, and so the least the
// control itself can cost.
RoundTimes ClientRound(const QList<QString>& urls, const QList<QByteArray>* headerLines = nullptr)
{
    QList<std::pair<QString, QString>> headers;
    if (headerLines != nullptr) {
        for (const QByteArray& line : *headerLines) {
            const qsizetype colon = line.indexOf(':');
            headers.append({QString::fromLatin1(line.left(colon)), QString::fromLatin1(line.mid(colon + 1).trimmed())});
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
        if (headerLines != nullptr) {
            request.headers = headers;
            if (next % PagesPerSearch != 0)
                request.headers.append({QStringLiteral("Referer"), urls.at(next - 1)});
            request.timeoutMs = 2 * 60 * 1000 + 10000;
            request.connectTimeoutMs = request.timeoutMs;
            request.sizeLimit = sizeLimit;
        }
        ++next;
        client.Start(request);
    };
    QObject::connect(&client, &HttpClient::RequestFinished, [&](qint64, const HttpResponse& response) {
        whole = whole && response.Succeeded() && response.body.endsWith("</html>\n");
        ++done;
        if (next < urls.size())
            start();
    });
    RoundTimes times;
    const double cpu = ThreadCpuUs();
    const double processCpu = ProcessCpuUs();
    QElapsedTimer wall;
    wall.start();
    while (next < AtATime)
        start();
    while (done < urls.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.wallUs = wall.nsecsElapsed() / 1000.0 / Requests;
    times.cpuUs = (ThreadCpuUs() - cpu) / Requests;
    times.processCpuUs = (ProcessCpuUs() - processCpu) / Requests;
    times.whole = whole;
    return times;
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

void BM_HttpClientAlone(benchmark::State& state)
{
    const QList<QString> urls = ClientUrls();
    for (auto _ : state) {
        const RoundTimes times = ClientRound(urls);
        g_clientUsPerRequest = times.wallUs;
        g_clientCpuUsPerRequest = times.cpuUs;
        if (!times.whole)
            state.SkipWithError("a request failed");
    }
    state.counters["us_per_request"] = g_clientUsPerRequest;
    state.counters["cpu_us_per_request"] = g_clientCpuUsPerRequest;
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_HttpClientAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

size_t Keep(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QList<QByteArray> CurlUrls()
{
    QList<QByteArray> urls;
    for (int i = 0; i < Searches; ++i) {
        for (int page = 0; page < PagesPerSearch; ++page)
            urls.append((Base() + QStringLiteral("kw%1&start=%2").arg(i).arg(10 * page)).toLatin1());
    }
    return urls;
}

// The request headers of the control for every address of CurlUrls: its
// header lines as the server saw them, and on a search's later pages the
// Referer of the page before, as the control sends it. Each request's list is
// made beforehand, as its address is.
struct RequestHeaders {
    RequestHeaders(const QList<QByteArray>& urls, const QList<QByteArray>& lines)
    {
        for (qsizetype i = 0; i < urls.size(); ++i) {
            curl_slist* list = nullptr;
            for (const QByteArray& line : lines)
                list = curl_slist_append(list, line.constData());
            if (i % PagesPerSearch != 0)
                list = curl_slist_append(list, ("Referer: " + urls.at(i - 1)).constData());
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

// The same requests through a libcurl multi handle, 8 at a time, bodies kept
// in memory. With reuse, the 8 easy handles are kept and given the next
// address when done (as HttpClient keeps its own); else each request has an
// easy handle of its own.
// With headers, each request sends its list of them besides libcurl's own.
RoundTimes CurlRound(const QList<QByteArray>& urls, bool reuse, const RequestHeaders* headers = nullptr)
{
    RoundTimes times;
    const double cpu = ThreadCpuUs();
    const double processCpu = ProcessCpuUs();
    QElapsedTimer wall;
    wall.start();
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, long(AtATime));
    QList<QByteArray> bodies(urls.size());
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
    times.wallUs = wall.nsecsElapsed() / 1000.0 / Requests;
    times.cpuUs = (ThreadCpuUs() - cpu) / Requests;
    times.processCpuUs = (ProcessCpuUs() - processCpu) / Requests;
    for (const QByteArray& body : bodies)
        times.whole = times.whole && body.endsWith("</html>\n");
    return times;
}

void BM_PlainCurl(benchmark::State& state)
{
    const QList<QByteArray> urls = CurlUrls();
    double processCpuUsPerRequest = 0;
    const bool reuse = state.range(0) != 0;
    for (auto _ : state) {
        const RoundTimes times = CurlRound(urls, reuse);
        (reuse ? g_curlReusedUsPerRequest : g_curlUsPerRequest) = times.wallUs;
        (reuse ? g_curlReusedCpuUsPerRequest : g_curlCpuUsPerRequest) = times.cpuUs;
        processCpuUsPerRequest = times.processCpuUs;
        if (!times.whole)
            state.SkipWithError("a page did not arrive whole");
    }
    state.counters["us_per_request"] = reuse ? g_curlReusedUsPerRequest : g_curlUsPerRequest;
    state.counters["cpu_us_per_request"] = reuse ? g_curlReusedCpuUsPerRequest : g_curlCpuUsPerRequest;
    state.counters["process_cpu_us_per_request"] = processCpuUsPerRequest;
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_PlainCurl)->ArgName("reuseHandles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The control and libcurl reusing its handles, run after run in the same
// process, alternately: the medians of the CPU of this thread per request,
// and the ratio of each pair of runs with its spread.
void PrintInterleaved()
{
    // DOWNLOAD_BENCH_ROUNDS sets another number of rounds (a shorter run under
    // valgrind, a longer one for a steadier median).
    const int Rounds = std::max(1, qEnvironmentVariableIntValue("DOWNLOAD_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("DOWNLOAD_BENCH_ROUNDS")
                                       : 9);
    Download download;
    bool ended = false;
    SetUpDownload(download, &ended);
    const QList<QByteArray> urls = CurlUrls();
    const QList<QString> clientUrls = ClientUrls();
    std::vector<double> control, curl, ratios, wallRatios, curlHeaders, headerRatios, client, clientRatios;
    for (int round = 0; round < Rounds; ++round) {
        EngineCollection jobs = BenchJobs();
        const RoundTimes d = DownloadRound(download, &ended, jobs);
        const RoundTimes c = CurlRound(urls, true);
        // (The lists are made for the round and go after it: the rounds of
        // the others do not run beside them.)
        RoundTimes h;
        {
            const RequestHeaders headers(urls, g_server->server->HeaderLines());
            h = CurlRound(urls, true, &headers);
        }
        const QList<QByteArray> lines = g_server->server->HeaderLines();
        const RoundTimes a = ClientRound(clientUrls, &lines);
        if (!d.whole || !c.whole || !h.whole || !a.whole) {
            std::printf("interleaved: a run did not complete\n");
            return;
        }
        control.push_back(d.cpuUs);
        curl.push_back(c.cpuUs);
        ratios.push_back(d.cpuUs / c.cpuUs);
        wallRatios.push_back(d.wallUs / c.wallUs);
        curlHeaders.push_back(h.cpuUs);
        headerRatios.push_back(d.cpuUs / h.cpuUs);
        client.push_back(a.cpuUs);
        clientRatios.push_back(a.cpuUs / c.cpuUs);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(headerRatios.begin(), headerRatios.end());
    std::sort(clientRatios.begin(), clientRatios.end());
    std::printf("interleaved, %d rounds: Download %.1f us CPU per request, libcurl reusing its handles %.1f us: "
                "ratio %.2f (spread %.2f-%.2f) CPU, %.2f wall\n",
                Rounds, MedianOf(control), MedianOf(curl), ratios[ratios.size() / 2], ratios.front(), ratios.back(),
                MedianOf(wallRatios));
    // libcurl formats every request header byte by byte: the control's
    // browser headers (about 300 bytes a request beyond libcurl's own) cost
    // libcurl about twice the instructions of the rest of the request it
    // builds. This baseline sends the same bytes as the control.
    std::printf("interleaved, %d rounds: libcurl reusing its handles and sending the control's request headers "
                "(%lld lines) %.1f us: ratio %.2f (spread %.2f-%.2f) CPU\n",
                Rounds, static_cast<long long>(g_server->server->HeaderLines().size()), MedianOf(curlHeaders),
                headerRatios[headerRatios.size() / 2], headerRatios.front(), headerRatios.back());
    // The control's client asked for these same requests and nothing else:
    // the least the control can cost, against the first baseline.
    std::printf("interleaved, %d rounds: HttpClient alone sending the control's request headers %.1f us: "
                "ratio %.2f (spread %.2f-%.2f) CPU against libcurl reusing its handles\n",
                Rounds, MedianOf(client), clientRatios[clientRatios.size() / 2], clientRatios.front(),
                clientRatios.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_home = &home;
    ServerThread server;
    g_server = &server;
    curl_global_init(CURL_GLOBAL_DEFAULT);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintInterleaved();
    if (g_curlUsPerRequest > 0 && g_downloadUsPerRequest > 0) {
        std::printf("per request: Download %.1f us (%.1f us CPU of the UI thread), plain libcurl %.1f us (%.1f us CPU)\n",
                    g_downloadUsPerRequest, g_downloadCpuUsPerRequest, g_curlUsPerRequest, g_curlCpuUsPerRequest);
        std::printf("ratio Download / plain libcurl: %.2f (wall), %.2f (CPU)\n", g_downloadUsPerRequest / g_curlUsPerRequest,
                    g_downloadCpuUsPerRequest / g_curlCpuUsPerRequest);
        if (g_curlReusedCpuUsPerRequest > 0)
            std::printf("libcurl reusing its handles %.1f us (%.1f us CPU): ratio Download / it %.2f (CPU)\n",
                        g_curlReusedUsPerRequest, g_curlReusedCpuUsPerRequest,
                        g_downloadCpuUsPerRequest / g_curlReusedCpuUsPerRequest);
        if (g_clientUsPerRequest > 0)
            std::printf("HttpClient alone %.1f us (%.1f us CPU): ratio %.2f against plain libcurl\n", g_clientUsPerRequest,
                        g_clientCpuUsPerRequest, g_clientUsPerRequest / g_curlUsPerRequest);
    }
    g_server = nullptr;
    curl_global_cleanup();
    return 0;
}
