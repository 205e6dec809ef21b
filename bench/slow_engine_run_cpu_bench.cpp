// What a run costs while it waits: the real program runs a scheduled Reporter
// mission of 20 keywords on one engine, one search at a time, offscreen with
// its windows, and every search is answered by a local engine that takes 2 s
// over it (about 40 s of waiting in all). Counters: the program's CPU time
// (user + system, from its rusage once it has ended), its wall time from start
// to end, and their ratio in percent, which should stay well under 5: a run
// that waits for a slow engine uses next to no CPU.
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_file.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Keywords = 20;
constexpr int AnswerMs = 2000;

// An HTTP proxy that answers every search after AnswerMs with one page of ten
// listings, without a next page.
class SlowEngine : public QTcpServer {
public:
    int answered = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& request = m_requests[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray target = request.split(' ').value(1);
            m_requests.remove(socket);
            QTimer::singleShot(AnswerMs, socket, [this, socket, target] { Answer(socket, target); });
        });
    }

private:
    void Answer(QTcpSocket* socket, const QByteArray& target)
    {
        const QString keyword =
            QUrlQuery(QUrl(QString::fromLatin1(target))).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        QByteArray page = "<html><head><title>Results</title></head><body>\n<!--results--><ol>\n";
        for (int i = 1; i <= 10; ++i)
            page += "<li class=\"r\"><a href=\"http://site" + QByteArray::number(i) + ".test/" + keyword.toUtf8().toPercentEncoding()
                    + ".html\">Listing " + QByteArray::number(i) + "</a></li>\n";
        page += "</ol><!--/results-->\n</body></html>\n";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
        socket->disconnectFromHost();
        ++answered;
    }

    QHash<QTcpSocket*, QByteArray> m_requests;
};

QString ProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../rankwright"));
}

// The home's engine definition, proxy and mission; the mission file's path.
QString Prepare(const QString& home, quint16 proxyPort)
{
    ConfigStore& engines = GlobalModule::EngineConfig();
    engines.Clear();
    const QString key = CommonProcs::EngineKey(QStringLiteral("Slow Find"));
    engines.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Slow Find"));
    engines.Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<a>\r\n<b>"));
    const QList<std::pair<const char*, const char*>> values{
        {"MainPage", "http://slow.gen.test/"},
        {"Pattern", "http://slow.gen.test/search?q=^SearchTerm^&start=0"},
        {"Pattern1", "http://slow.gen.test/search?q=^SearchTerm^&start=0"},
        {"PatternEtc", "http://slow.gen.test/search?q=^SearchTerm^&start=^StartAt^"},
        {"TermSeparator", "+"},
        {"RecordsReturned", "10"},
        {"NextPageString", "Next page"},
        {"EndOfPageString", "</html>"},
        {"OutputBeginString", "<!--results-->"},
        {"OutputEndString", "<!--/results-->"},
        {"RecordBegin", "<li class=\"r"},
        {"RecordEnd", "</li>"},
        {"NoMatchesFound", "<p>No results</p>"},
    };
    for (const auto& [name, value] : values)
        engines.Set(key + QString::fromLatin1(name), QString::fromLatin1(value));
    if (!engines.Save(AppIdentity::Instance().EngineConfigFile()))
        return {};
    if (!ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(proxyPort), QStringLiteral("HTTP"), {}, {}))
        return {};
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));

    const QString results = QDir(home).filePath(QStringLiteral("Results"));
    QDir().mkpath(results);
    QStringList keywords;
    for (int i = 1; i <= Keywords; ++i)
        keywords << QStringLiteral("slow keyword %1").arg(i);
    MissionDataType mission;
    mission.MissionID = 3;
    mission.MissionName = QStringLiteral("Slow");
    mission.DomainName = QStringLiteral("site3.test");
    mission.OutputPath = results;
    mission.PickedEngines = {QStringLiteral("Slow Find")};
    mission.OldEngineName = {QString()};
    mission.PickedEnginesDetailError = {QString()};
    mission.SearchKeywords = keywords.join(QStringLiteral("\r\n"));
    mission.SearchKeywordsCheck = 1;
    mission.SearchMatches = 10;
    mission.TimeOut = 60;
    mission.ParallelSearches = 1;
    mission.RetryNumber = 1;
    mission.RetryTime = 1;
    mission.chkSummary = 1;
    const QString file = QDir(home).filePath(QStringLiteral("slow.mis"));
    return MissionModule::WriteMissionToFile(mission, file) ? file : QString();
}

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

void BM_SlowEngineRunCpu(benchmark::State& state)
{
    const QString home = QString::fromLocal8Bit(qgetenv("RANKWRIGHT_HOME"));
    SlowEngine engine;
    if (!QFileInfo(ProgramPath()).isExecutable() || !engine.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("the program is not built or no port is free");
        return;
    }
    const QString mission = Prepare(home, engine.serverPort());
    if (mission.isEmpty()) {
        state.SkipWithError("the home could not be prepared");
        return;
    }
    for (auto _ : state) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RANKWRIGHT_HOME"), home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        rusage before{};
        ::getrusage(RUSAGE_CHILDREN, &before);
        engine.answered = 0;
        QElapsedTimer wall;
        wall.start();
        program.start(ProgramPath(), {QStringLiteral("START(%1)").arg(mission), QStringLiteral("CLOSE"), QStringLiteral("HIDELOG")});
        // The engine answers on this event loop while the program runs.
        QEventLoop loop;
        QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10 * 60 * 1000, &loop, &QEventLoop::quit);
        if (program.state() != QProcess::NotRunning)
            loop.exec();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
            state.SkipWithError("the run did not end within ten minutes");
            return;
        }
        rusage after{};
        ::getrusage(RUSAGE_CHILDREN, &after);
        const double cpuSeconds = Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime)
                                  - Seconds(before.ru_stime);
        state.SetIterationTime(wallSeconds);
        state.counters["wall_s"] = wallSeconds;
        state.counters["cpu_s"] = cpuSeconds;
        state.counters["cpu_percent_of_wall"] = 100.0 * cpuSeconds / wallSeconds;
        state.counters["searches_answered"] = engine.answered;
        std::printf("slow engine run: %d searches answered, CPU %.2f s over %.1f s of wall time: %.2f %%\n",
                    engine.answered, cpuSeconds, wallSeconds, 100.0 * cpuSeconds / wallSeconds);
    }
}
BENCHMARK(BM_SlowEngineRunCpu)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
