// Applying a 20 MB knowledge-base file from a local update server (version
// file, download, signatures, replace, reload of the store in place) against
// a bare CDataStore::Load of the same file; and 10,000 error reports that were
// already sent today (every gate, then the day's log) against 10,000 reads of
// one INI key. The program prints both ratios at its end.
#include "updates/update_trust_root_for_tests.h"
#include "services/config_error_report.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "updates/updates.h"

#include "core/data_store.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/string_cipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <map>

namespace {

// Answers GET requests from a table of paths, in a thread of its own.
class UpdateBenchServer : public QThread {
public:
    // The table is moved in before the thread starts and is only read afterwards, so it needs no
    // lock. Start the thread with start(), then call WaitReady() before the first Port().
    explicit UpdateBenchServer(QHash<QByteArray, QByteArray> files) : m_files(std::move(files)) {}
    quint16 Port() const { return m_port; }

protected:
    // The server object is created inside run(), so its sockets and their handlers belong to this
    // thread and are served by the exec() below. They keep answering while the benchmark's own
    // thread waits for a download.
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, so the real number is known only after
        // listen(). It is stored before m_ready is released; a caller that has passed WaitReady()
        // therefore sees the final value.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_ready.release();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // A request can arrive in several pieces. The shared buffer lives as long as this
                // socket's handler and collects them until the blank line that ends the headers.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    // The second word of the request line is the key: "GET /updates/sc_4.ver
                    // HTTP/1.1" gives "/updates/sc_4.ver". A query string stays part of it, so
                    // such a path matches only a table entry that has the same query.
                    const QByteArray path = buffer->split(' ').value(1);
                    const auto found = m_files.constFind(path);
                    const QByteArray body = found == m_files.constEnd() ? QByteArray("missing") : *found;
                    socket->write((found == m_files.constEnd() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n")
                                  + QByteArray("Content-Length: ") + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    // The socket closes only after the pending bytes are written, so a 20 MB body
                    // is not cut short.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        exec();
    }

public:
    void WaitReady() { m_ready.acquire(); }

private:
    QHash<QByteArray, QByteArray> m_files;
    quint16 m_port = 0;
    QSemaphore m_ready;
};

// The server is declared last and so is destroyed first, before the temporary home folder is
// removed.
struct UpdateBenchWorld {
    QTemporaryDir home;
    QString kbFile;
    std::unique_ptr<UpdateBenchServer> server;
};

UpdateBenchWorld& World()
{
    static UpdateBenchWorld world;
    return world;
}

// Detached signature over the exact bytes, in Base64. The secret must hold
// crypto_sign_SECRETKEYBYTES bytes, since libsodium gets a bare pointer without a length.
QByteArray SignBase64(const QByteArray& bytes, const QByteArray& secret)
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secret.constData()));
    return signature.toBase64();
}

// Must run once, before any benchmark: all of them use the home folder, the server or the loaded
// store prepared here. The home variable is set first, ahead of the identity reset and of every
// path asked for below.
void SetUpWorld()
{
    UpdateBenchWorld& world = World();
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(world.home.path()));
    AppIdentity::Reset();
    GlobalModule::ResetGlobalState();
    Prompt::SetUnattended(true);

    // A record store of about 20 MB.
    const QString scratch = world.home.filePath(QStringLiteral("scratch.dat"));
    {
        // The filler alone is 95,000 x 180 = 17.1 million characters, and names such as
        // "engine000042" add 1.14 million. The block ends the store's life before its file is read
        // back as the download body.
        CDataStore store;
        store.SetFileName(scratch);
        store.Load();
        const QString filler(180, QLatin1Char('k'));
        for (int i = 0; i < 95000; ++i) {
            store.AddRecord(QStringLiteral("engine%1").arg(i, 6, 10, QLatin1Char('0')));
            store.SetRecordValue(QStringLiteral("Version"), QStringLiteral("2"));
            store.SetRecordValue(QStringLiteral("Statistics"), filler);
        }
        store.Save();
    }
    QFile file(scratch);
    file.open(QIODevice::ReadOnly);
    const QByteArray kb = file.readAll();
    file.close();
    std::printf("knowledge-base file: %.1f MB\n", double(kb.size()) / (1024.0 * 1024.0));

    // libsodium has to be initialised before the key pair is made. The pair is new in every run:
    // its secret half signs the served files here, and its public half becomes the trust root
    // below.
    StringCipher::EnsureSodium();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    // The section name matches the data file served below. Each signature covers the same byte
    // array that is served, so a change to either content must be made before SignBase64 is
    // called.
    const QByteArray versionFile = "$sekb_40.dat\r\nVERSION=2\r\nTIMEOUT=120\r\n";
    world.server = std::make_unique<UpdateBenchServer>(QHash<QByteArray, QByteArray>{
        {"/updates/sc_4.ver", versionFile},
        {"/updates/sc_4.ver.sig", SignBase64(versionFile, secretKey)},
        {"/updates/sekb_40.dat", kb},
        {"/updates/sekb_40.dat.sig", SignBase64(kb, secretKey)},
    });
    world.server->start();
    world.server->WaitReady();
    // The address can be written only now, because the port is unknown until WaitReady() returns.
    SettingsFile::CheckUpdate::UpdateServer.Write(QStringLiteral("http://127.0.0.1:%1").arg(world.server->Port()));
    UpdateTrustRootForTests::Use({publicKey});

    world.kbFile = AppIdentity::Instance().UserDataFile(QStringLiteral("sekb_40.dat"));
    // QFile::copy refuses to overwrite, hence the removal first. The installed file starts with
    // the same bytes as the served one, so applying and loading handle the same amount of data.
    QFile::remove(world.kbFile);
    QFile::copy(scratch, world.kbFile);
    GlobalModule::EngineKB().SetFileName(world.kbFile);
    GlobalModule::EngineKB().Load();
}

// Each iteration uses a new CUpdates and fetches the version file before checking the data file;
// if the first step fails, the second is not tried. A failure ends the benchmark with an error
// instead of a misleading time.
void BM_ApplyKnowledgeBaseFile(benchmark::State& state)
{
    for (auto _ : state) {
        CUpdates updates;
        if (!updates.GetVerFile(QStringLiteral("sc_4.ver"))
            || !updates.CheckUpdate(QStringLiteral("sekb_40.dat"), 10000, 1, {}, false)) {
            state.SkipWithError("the update failed");
            return;
        }
    }
}

void BM_LoadKnowledgeBaseFile(benchmark::State& state)
{
    for (auto _ : state) {
        CDataStore store;
        store.SetFileName(World().kbFile);
        benchmark::DoNotOptimize(store.Load());
    }
}

// Both loops below make this many calls per iteration, so their ratio is also the ratio per call.
constexpr int Reports = 10000;

void BM_SendConfigErrorAlreadySent(benchmark::State& state)
{
    GlobalModule::LatestUpdateVersions() = {2, 2, 400000000, 400000000};
    GlobalModule::EngineConfig().Set(QStringLiteral("Version"), QStringLiteral("2"));
    GlobalModule::EngineConfig().Set(QStringLiteral("AEREntryURL"),
                                     QStringLiteral("http://127.0.0.1:%1/aer?e={ErrorID}&m={ErrorMsg}").arg(World().server->Port()));
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("ErrorReportingAllowed"), QStringLiteral("-1"));
    // The first report goes out before timing starts. The timed calls repeat the same engine,
    // error code and message, and so measure the repeat path.
    GlobalModule::SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL"), QStringLiteral("m"), 0);
    for (auto _ : state) {
        for (int i = 0; i < Reports; ++i)
            GlobalModule::SendConfigError(QStringLiteral("google"), QStringLiteral("RB_NF_URL"), QStringLiteral("m"), 0);
    }
}

void BM_ReadOneIniKey(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < Reports; ++i)
            benchmark::DoNotOptimize(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                                              QStringLiteral("ErrorReportingDisabled"), QStringLiteral("0")));
    }
}

// The iteration count becomes part of the benchmark's name ("/iterations:5"), and Finalize() looks
// the times up by that full name. Change a count here and the name there together, or the ratio
// prints as 0.00.
BENCHMARK(BM_ApplyKnowledgeBaseFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadKnowledgeBaseFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SendConfigErrorAlreadySent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadOneIniKey)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the real time per iteration under the full name; a later run of the same name replaces
    // the earlier one. Real time includes waiting for the server thread, which the main thread's
    // CPU time would leave out.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ratio = [this](const char* a, const char* b) {
            // A benchmark that was filtered out has no entry, and operator[] then yields 0, so the
            // ratio is 0.0 rather than a division by zero. With 900 ms over 300 ms it prints 3.00.
            const double below = m_times[b];
            return below > 0 ? m_times[a] / below : 0.0;
        };
        std::printf("apply / load: %.2f\nalready-sent reports / INI reads: %.2f\n",
                    ratio("BM_ApplyKnowledgeBaseFile/iterations:5", "BM_LoadKnowledgeBaseFile/iterations:5"),
                    ratio("BM_SendConfigErrorAlreadySent/iterations:3", "BM_ReadOneIniKey/iterations:3"));
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Runs before the arguments are parsed, so even a filtered run builds the whole store.
    SetUpWorld();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The thread must have ended before the static world is destroyed at exit, because destroying
    // a running QThread aborts the program. quit() ends its event loop and wait() joins it.
    World().server->quit();
    World().server->wait();
    return 0;
}
