// A Submitter run of pages x 10 engines against a local server that accepts
// every submission at once, 8 and 20 requests at a time. What an accepted
// submission costs in DownloadComplete (the record appended to the resume
// file, the recommendations file, and the history, counts and mission saved
// every 200 submissions or ten seconds) is set beside what the download
// control spends per request; stall_ratio is their quotient.
// RW_SUBMITTER_BENCH_PAGES sets the pages (default 500; 5000 for the full size).
// BM_SetSubmissionResult finds each of 50,000 records by its row through the
// index; BM_LinearWalk walks the records for each.
//
// Without --benchmark_filter the program first sets whole runs of 500 and of
// 5,000 pages x 5 engines side by side, each mission saved to its own file as
// the window saves it (the mission file writer over the run's mission store),
// and prints the CPU each took: every thread of the process but the local
// server's. The two sizes take turns (RW_SUBMITTER_BENCH_ROUNDS rounds,
// default 5); the medians, their ratio and the spread of each round's ratio
// follow. A run whose cost grows linearly with its submissions gives about 10.
#include "submitter/submitter_records.h"
#include "submitter/submitter_run.h"

#include "core/data_store.h"
#include "net/download/download.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/global_stores.h"
#include "submitter/isubmitter_form.h"
#include "submitter/submitter_mission.h"
#include "submitter/submitter_mission_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>

namespace {

constexpr int Engines = 10;

class AcceptingServer : public QTcpServer {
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
            buffer.remove(0, end + 4);
            static const QByteArray body = "<html><body>Thank you for your submission.</body></html>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
        }
    }
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

struct ServerThread {
    ServerThread()
    {
        thread.start();
        server = new AcceptingServer;
        server->moveToThread(&thread);
        QMetaObject::invokeMethod(server, [this] { server->listen(QHostAddress::LocalHost, 0); },
                                  Qt::BlockingQueuedConnection);
        port = server->serverPort();
        QMetaObject::invokeMethod(server, [this] { handle = pthread_self(); }, Qt::BlockingQueuedConnection);
    }
    // The CPU the server's thread has spent, in seconds.
    double CpuSeconds() const
    {
        clockid_t id;
        timespec spent{};
        if (pthread_getcpuclockid(handle, &id) != 0 || clock_gettime(id, &spent) != 0)
            return 0;
        return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    AcceptingServer* server = nullptr;
    quint16 port = 0;
    pthread_t handle{};
};

class BenchForm : public ISubmitterForm {
public:
    struct Row {
        QString page;
        QString engine;
        bool ticked = true;
    };
    QList<Row> rows;
    QString file;
    qint32 RowCount() const override { return static_cast<qint32>(rows.size()); }
    bool RowSelected(qint32 row) const override { return rows[row - 1].ticked; }
    void SetRowSelected(qint32 row, bool selected) override { rows[row - 1].ticked = selected; }
    QString RowPage(qint32 row) const override { return rows[row - 1].page; }
    QString RowEngine(qint32 row) const override { return rows[row - 1].engine; }
    QString DomainText() const override { return QStringLiteral("site.test"); }
    QString FileName() const override { return file; }
    bool WriteMission(bool) override { return true; }
};

class NoReports : public ISubmitReports {
public:
    bool CreateSubmitReports(const QString&, const QString& fileName, const CSubmitterRecords&, bool,
                             const LoginResultCollection&) override
    {
        QFile out(fileName);
        return out.open(QIODevice::WriteOnly) && out.write("<html></html>") > 0;
    }
    bool CreateSubmitMenu(const QString&) override { return true; }
    void SendEmail(bool) override {}
};

ServerThread* g_server = nullptr;
QTemporaryDir* g_home = nullptr;

int Pages()
{
    const int pages = qEnvironmentVariableIntValue("RW_SUBMITTER_BENCH_PAGES");
    return pages > 0 ? pages : 500;
}

// Engines that submit each page with one GET to the local server and take
// its answer; their names.
QStringList ConfigureEngines(int count)
{
    GlobalModule::ResetConfigStores();
    ConfigStore& config = GlobalModule::SubmitterConfig();
    QStringList engines;
    for (int e = 1; e <= count; ++e) {
        const QString name = QStringLiteral("Engine%1").arg(e);
        engines.append(name);
        const QString k = CommonProcs::EngineKey(name);
        config.Set(k + "HonorCookie", "0");
        config.Set(k + "Pattern159", QStringLiteral("http://127.0.0.1:%1/s?e=%2&u={@PageURL}").arg(g_server->port).arg(e));
        config.Set(k + "SuccessString", "Thank you");
        config.Set(k + "MaxPages", "0");
    }
    config.Set("EngineList@Opal400", engines.join(','));
    return engines;
}

void BM_SubmitterRun(benchmark::State& state)
{
    const int atATime = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList engines = ConfigureEngines(Engines);
        const QString run = g_home->filePath(QStringLiteral("run%1").arg(atATime));
        QDir(run).removeRecursively();
        QDir().mkpath(run);
        CDataStore& history = GlobalModule::SubmissionHistory();
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        history.SetFileName(run + "/subhist40.dat");
        history.Load(true);
        BenchForm form;
        form.file = run + "/bench.smis";
        for (int p = 1; p <= Pages(); ++p)
            for (const QString& engine : engines)
                form.rows.append({QStringLiteral("page%1.htm").arg(p), engine});
        NoReports reports;
        SubmitterRun submitter(form, reports);
        auto& options = submitter.RunOptions();
        options.OutputPath = run + "/Results";
        options.SimulSubmissions = atATime;
        options.Retry = 0;
        options.Timeout = 60;
        bool ended = false;
        QObject::connect(&submitter, &SubmitterRun::RunEnded, [&] { ended = true; });
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        submitter.mnuMissionStart_Click();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wallUs = wall.nsecsElapsed() / 1e3;
        state.PauseTiming();
        qint64 accepted = 0;
        for (const auto& record : submitter.SubmitRecords())
            accepted += record->ResultCode() == 0 ? 1 : 0;
        const double requests = static_cast<double>(form.rows.size());
        const double stallUs = submitter.CompletionNs() / 1e3;
        const double controlUsPerRequest = (wallUs - stallUs) / requests;
        const double stallUsPerAccepted = accepted > 0 ? stallUs / accepted : 0;
        state.counters["requests"] = requests;
        state.counters["accepted"] = static_cast<double>(accepted);
        state.counters["control_us_per_request"] = controlUsPerRequest;
        state.counters["stall_us_per_accepted"] = stallUsPerAccepted;
        state.counters["stall_ratio"] = controlUsPerRequest > 0 ? stallUsPerAccepted / controlUsPerRequest : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubmitterRun)->Arg(8)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int Records = 50000;

CSubmitterRecords MakeRecords()
{
    CSubmitterRecords records;
    for (int i = 1; i <= Records; ++i) {
        auto record = records.Add();
        record->SetIndex(i);
        record->SetResultCode(8);
    }
    return records;
}

void BM_SetSubmissionResult(benchmark::State& state)
{
    const CSubmitterRecords records = MakeRecords();
    for (auto _ : state) {
        for (int row = 1; row <= Records; ++row)
            records.FirstWithIndex(row)->SetResultCode(0);
    }
    state.counters["ns_per_lookup"] = benchmark::Counter(Records, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetSubmissionResult)->Unit(benchmark::kMillisecond);

void BM_LinearWalk(benchmark::State& state)
{
    const CSubmitterRecords records = MakeRecords();
    for (auto _ : state) {
        for (int row = 1; row <= Records; row += 50) {
            for (const auto& record : records) {
                if (record->Index() == row) {
                    record->SetResultCode(0);
                    break;
                }
            }
        }
    }
    // Every 50th row is looked up: the figure is per lookup all the same.
    state.counters["ns_per_lookup"] = benchmark::Counter(Records / 50, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinearWalk)->Unit(benchmark::kMillisecond);


double ThreadCpuSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

double ProcessCpuSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// The Submitter window as a run sees it, saving its mission as the window
// does: the rows' ticks into the mission, the mission file writer over the
// run's mission store, the store saved.
class MissionForm : public ISubmitterForm {
public:
    SubmitterMission mission;
    QString file;
    SubmitterRun* run = nullptr;
    qint32 RowCount() const override { return static_cast<qint32>(mission.SubmitPages.size()); }
    bool RowSelected(qint32 row) const override { return mission.SubmitPages[row - 1].Selected; }
    void SetRowSelected(qint32 row, bool selected) override { mission.SubmitPages[row - 1].Selected = selected; }
    QString RowPage(qint32 row) const override { return mission.SubmitPages[row - 1].Page; }
    QString RowEngine(qint32 row) const override { return mission.SubmitPages[row - 1].Engine; }
    qint32 RowItemData(qint32 row) const override { return mission.SubmitPages[row - 1].Flags; }
    void SetRowItemData(qint32 row, qint32 data) override { mission.SubmitPages[row - 1].Flags = data; }
    QString DomainText() const override { return mission.Domain; }
    QString FileName() const override { return file; }
    bool WriteMission(bool) override
    {
        const double before = ThreadCpuSeconds();
        CDataStore& store = run->MissionStore();
        store.SetFileName(file);
        const bool saved = SubmitterMissionFile::Write(store, mission) && store.Save();
        ++saves;
        savingCpu += ThreadCpuSeconds() - before;
        return saved;
    }
    // The mission's saves and the CPU they took.
    int saves = 0;
    double savingCpu = 0;
};

constexpr int ScaleEngines = 5;

// One whole run of pages x 5 engines in a folder of its own; the CPU it took.
double MissionRunCpu(int pages, int round)
{
    const QStringList engines = ConfigureEngines(ScaleEngines);
    const QString folder = g_home->filePath(QStringLiteral("mission%1_%2").arg(pages).arg(round));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.Clear();
    history.SetFileName(folder + "/subhist40.dat");
    history.Load(true);
    MissionForm form;
    form.file = folder + "/bench.smis";
    form.mission.Domain = QStringLiteral("site.test");
    form.mission.OutputPath = folder + "/Results";
    for (int p = 1; p <= pages; ++p)
        for (const QString& engine : engines)
            form.mission.SubmitPages.append({QStringLiteral("page%1.htm").arg(p), engine, 0, true});
    NoReports reports;
    SubmitterRun submitter(form, reports);
    form.run = &submitter;
    if (!form.WriteMission(true)) {
        std::fprintf(stderr, "the mission could not be saved\n");
        return 0;
    }
    auto& options = submitter.RunOptions();
    options.OutputPath = folder + "/Results";
    options.SimulSubmissions = 8;
    options.Retry = 0;
    options.Timeout = 60;
    bool ended = false;
    QObject::connect(&submitter, &SubmitterRun::RunEnded, [&] { ended = true; });
    const double serverBefore = g_server->CpuSeconds();
    const double before = ProcessCpuSeconds();
    form.saves = 0;
    form.savingCpu = 0;
    submitter.mnuMissionStart_Click();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double spent = (ProcessCpuSeconds() - before) - (g_server->CpuSeconds() - serverBefore);
    std::printf("  %d pages: %.3f s CPU, of which %d saves of the mission %.3f s; %.3f s wall in the run's "
                "handling of answers\n",
                pages, spent, form.saves, form.savingCpu, submitter.CompletionNs() / 1e9);
    qint64 accepted = 0;
    for (const auto& record : submitter.SubmitRecords())
        accepted += record->ResultCode() == 0 ? 1 : 0;
    if (accepted != static_cast<qint64>(pages) * ScaleEngines)
        std::fprintf(stderr, "%d pages: only %lld of %d submissions were accepted\n", pages,
                     static_cast<long long>(accepted), pages * ScaleEngines);
    // (The folders go with the program's home at its end: a folder removed
    // here would make the file system's next run pay for its freed inodes.)
    return spent;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void CompareRunSizes()
{
    const int rounds = std::max(1, qEnvironmentVariableIsSet("RW_SUBMITTER_BENCH_ROUNDS")
                                       ? qEnvironmentVariableIntValue("RW_SUBMITTER_BENCH_ROUNDS")
                                       : 5);
    constexpr int Small = 500;
    constexpr int Large = 5000;
    QList<double> small;
    QList<double> large;
    QList<double> ratios;
    // A first small run warms the caches and the connection; it is not counted.
    MissionRunCpu(Small, 0);
    for (int round = 1; round <= rounds; ++round) {
        small.append(MissionRunCpu(Small, round));
        large.append(MissionRunCpu(Large, round));
        ratios.append(small.last() > 0 ? large.last() / small.last() : 0);
        std::printf("round %d: %d pages %.3f s CPU, %d pages %.3f s CPU, ratio %.2f\n", round, Small, small.last(),
                    Large, large.last(), ratios.last());
        std::fflush(stdout);
    }
    const auto [lowSmall, highSmall] = std::minmax_element(small.cbegin(), small.cend());
    const auto [lowLarge, highLarge] = std::minmax_element(large.cbegin(), large.cend());
    const auto [lowRatio, highRatio] = std::minmax_element(ratios.cbegin(), ratios.cend());
    std::printf("%d pages x %d engines: median %.3f s CPU (%.3f-%.3f)\n", Small, ScaleEngines, Median(small),
                *lowSmall, *highSmall);
    std::printf("%d pages x %d engines: median %.3f s CPU (%.3f-%.3f)\n", Large, ScaleEngines, Median(large),
                *lowLarge, *highLarge);
    std::printf("CPU ratio %d/%d pages: %.2f (median of the medians), rounds %.2f-%.2f, median round %.2f\n", Large,
                Small, Median(small) > 0 ? Median(large) / Median(small) : 0, *lowRatio, *highRatio, Median(ratios));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_home = &home;
    Prompt::SetUnattended(true);
    ServerThread server;
    g_server = &server;
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || QByteArray(argv[i]).startsWith("--benchmark_filter");
    if (!filtered) {
        CompareRunSizes();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
