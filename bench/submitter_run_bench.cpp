// A Submitter run of pages x 10 engines against a local server that accepts
// every submission at once, 8 and 20 requests at a time. What an accepted
// submission costs in DownloadComplete (the record appended to the resume
// file, the recommendations file, and the history, counts and mission saved
// every 200 submissions or ten seconds) is set beside what the download
// control spends per request; stall_ratio is their quotient.
// RW_SUBMITTER_BENCH_PAGES sets the pages (default 500; 5000 for the full size).
// BM_SetSubmissionResult finds each of 50,000 records by its row through the
// index; BM_LinearWalk walks the records for each.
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

#include <cstdio>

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

void BM_SubmitterRun(benchmark::State& state)
{
    const int atATime = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GlobalModule::ResetConfigStores();
        ConfigStore& config = GlobalModule::SubmitterConfig();
        QStringList engines;
        for (int e = 1; e <= Engines; ++e) {
            const QString name = QStringLiteral("Engine%1").arg(e);
            engines.append(name);
            const QString k = CommonProcs::EngineKey(name);
            config.Set(k + "HonorCookie", "0");
            config.Set(k + "Pattern159", QStringLiteral("http://127.0.0.1:%1/s?e=%2&u={@PageURL}").arg(g_server->port).arg(e));
            config.Set(k + "SuccessString", "Thank you");
            config.Set(k + "MaxPages", "0");
        }
        config.Set("EngineList@Opal400", engines.join(','));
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
