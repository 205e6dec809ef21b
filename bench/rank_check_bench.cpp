// The whole rank check as a user runs it: the real program runs a scheduled
// Reporter mission of 100 or 1,000 keywords on 30 engines, offscreen with its
// windows, eight searches at a time, with the Summary, Engine Summary, Keyword
// Summary, Page and Keyword, Alert and Trend reports. Every search goes
// through a local HTTP proxy (on this program's event loop, kept alive) that
// answers at once with one page of ten listings; the mission's site is among
// them at a rank that moves with the keyword and the engine, or missing.
//
// Counted: the program's CPU (user + system of every thread, from its rusage
// once it has ended) per search, its wall time, and its peak memory (VmHWM,
// read every few milliseconds while it runs; with one size a process it is
// also the children's ru_maxrss). Memory flat in searches beyond what the
// reports hold means the 1,000-keyword peak stays within 1.5x the 100's.
//
//   taskset -c 4,5 ./bench_rank_check_bench --benchmark_filter='keywords:100/'
//   taskset -c 4,5 ./bench_rank_check_bench --benchmark_filter='keywords:1000/'
// run in turn, a few times each (the machine's load moves the CPU figures).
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
#include <QFile>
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

constexpr int Engines = 30;
const QString Site = QStringLiteral("site3.test");

// An HTTP proxy that answers every search at once with one page of ten
// listings, without a next page; connections are kept alive.
class LoopbackEngine : public QTcpServer {
public:
    qint64 answered = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& request = m_requests[socket];
            request += socket->readAll();
            for (qsizetype end = request.indexOf("\r\n\r\n"); end >= 0; end = request.indexOf("\r\n\r\n")) {
                const QByteArray target = request.left(end).split(' ').value(1);
                request.remove(0, end + 4);
                Answer(socket, target);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_requests.remove(socket); });
    }

private:
    void Answer(QTcpSocket* socket, const QByteArray& target)
    {
        const QUrl url(QString::fromLatin1(target));
        const QString keyword = QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // The site's rank: 1 to 10, or missing, by keyword and engine.
        const uint rank = (qHash(keyword) ^ qHash(url.host())) % 13;
        const QByteArray word = keyword.toUtf8().toPercentEncoding();
        QByteArray page = "<html><head><title>Results</title></head><body>\n<!--results--><ol>\n";
        for (uint i = 1; i <= 10; ++i) {
            const QByteArray host = i == rank ? Site.toLatin1() : "other" + QByteArray::number(i) + ".test";
            page += "<li class=\"r\"><a href=\"http://" + host + "/" + word + ".html\">Listing "
                    + QByteArray::number(i) + " for " + word + "</a><p>About " + word + ", and more.</p></li>\n";
        }
        page += "</ol><!--/results-->\n</body></html>\n";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(page.size()) + "\r\n\r\n" + page);
        ++answered;
    }

    QHash<QTcpSocket*, QByteArray> m_requests;
};

QString ProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../rankwright"));
}

// The home's 30 engine definitions, proxy and mission; the mission file's path.
QString Prepare(const QString& home, quint16 proxyPort, int keywordCount)
{
    ConfigStore& engines = GlobalModule::EngineConfig();
    engines.Clear();
    QStringList names;
    for (int e = 1; e <= Engines; ++e)
        names << QStringLiteral("Loop Find %1").arg(e);
    engines.Set(QStringLiteral("EngineList@Opal400"), names.join(QLatin1Char(',')));
    engines.Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("<a>\r\n<b>"));
    for (int e = 1; e <= Engines; ++e) {
        const QString key = CommonProcs::EngineKey(names.at(e - 1));
        const QString host = QStringLiteral("http://find%1.gen.test/").arg(e);
        const QList<std::pair<const char*, QString>> values{
            {"MainPage", host},
            {"Pattern", host + QStringLiteral("search?q=^SearchTerm^&start=0")},
            {"Pattern1", host + QStringLiteral("search?q=^SearchTerm^&start=0")},
            {"PatternEtc", host + QStringLiteral("search?q=^SearchTerm^&start=^StartAt^")},
            {"TermSeparator", QStringLiteral("+")},
            {"RecordsReturned", QStringLiteral("10")},
            {"NextPageString", QStringLiteral("Next page")},
            {"EndOfPageString", QStringLiteral("</html>")},
            {"OutputBeginString", QStringLiteral("<!--results-->")},
            {"OutputEndString", QStringLiteral("<!--/results-->")},
            {"RecordBegin", QStringLiteral("<li class=\"r")},
            {"RecordEnd", QStringLiteral("</li>")},
            {"NoMatchesFound", QStringLiteral("<p>No results</p>")},
        };
        for (const auto& [name, value] : values)
            engines.Set(key + QString::fromLatin1(name), value);
    }
    if (!engines.Save(AppIdentity::Instance().EngineConfigFile()))
        return {};
    if (!ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(proxyPort), QStringLiteral("HTTP"), {}, {}))
        return {};
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));

    const QString results = QDir(home).filePath(QStringLiteral("Results"));
    QDir(results).removeRecursively();
    QDir().mkpath(results);
    QStringList keywords;
    for (int i = 1; i <= keywordCount; ++i)
        keywords << QStringLiteral("rank keyword %1").arg(i);
    MissionDataType mission;
    mission.MissionID = 3;
    mission.MissionName = QStringLiteral("Rank Check");
    mission.DomainName = Site;
    mission.OutputPath = results;
    mission.PickedEngines = names;
    mission.OldEngineName = QStringList(names.size(), QString());
    mission.PickedEnginesDetailError = QStringList(names.size(), QString());
    mission.SearchKeywords = keywords.join(QStringLiteral("\r\n"));
    mission.SearchKeywordsCheck = 1;
    mission.SearchMatches = 10;
    mission.TimeOut = 60;
    mission.ParallelSearches = 8;
    mission.RetryNumber = 1;
    mission.RetryTime = 1;
    mission.chkSummary = 1;
    mission.chkSummaryDetail = 1;
    mission.chkKeywordSummary = 1;
    mission.chkPageKeyword = 1;
    mission.chkAlert = 1;
    mission.chkTrend = 1;
    const QString file = QDir(home).filePath(QStringLiteral("rankcheck.mis"));
    return MissionModule::WriteMissionToFile(mission, file) ? file : QString();
}

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// The peak resident memory of a running process, in kB (0 once it has gone).
qint64 PeakKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void BM_RankCheck(benchmark::State& state)
{
    const int keywordCount = int(state.range(0));
    const QString home = QString::fromLocal8Bit(qgetenv("RANKWRIGHT_HOME"));
    LoopbackEngine engine;
    if (!QFileInfo(ProgramPath()).isExecutable() || !engine.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("the program is not built or no port is free");
        return;
    }
    for (auto _ : state) {
        const QString mission = Prepare(home, engine.serverPort(), keywordCount);
        if (mission.isEmpty()) {
            state.SkipWithError("the home could not be prepared");
            return;
        }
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
        qint64 peakKb = 0;
        QElapsedTimer wall;
        wall.start();
        program.start(ProgramPath(), {QStringLiteral("START(%1)").arg(mission), QStringLiteral("CLOSE"),
                                      QStringLiteral("HIDELOG")});
        const qint64 pid = program.processId();
        // The engine answers on this event loop while the program runs.
        QEventLoop loop;
        QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer peak;
        QObject::connect(&peak, &QTimer::timeout, &loop, [&] { peakKb = std::max(peakKb, PeakKb(pid)); });
        peak.start(5);
        QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
        if (program.state() != QProcess::NotRunning)
            loop.exec();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
            state.SkipWithError("the run did not end within thirty minutes");
            return;
        }
        rusage after{};
        ::getrusage(RUSAGE_CHILDREN, &after);
        const double cpuSeconds = Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime)
                                  - Seconds(before.ru_stime);
        const qint64 searches = qint64(keywordCount) * Engines;
        state.SetIterationTime(wallSeconds);
        state.counters["cpu_us_per_search"] = 1e6 * cpuSeconds / double(searches);
        state.counters["peak_MB"] = double(peakKb) / 1024.0;
        state.counters["searches_answered"] = double(engine.answered);
        std::printf("rank check of %d keywords x %d engines: %lld of %lld searches answered; CPU %.2f s (%.0f us a "
                    "search) over %.1f s of wall time; peak memory %.1f MB (children's ru_maxrss so far %.1f MB)\n",
                    keywordCount, Engines, qlonglong(engine.answered), qlonglong(searches), cpuSeconds,
                    1e6 * cpuSeconds / double(searches), wallSeconds, double(peakKb) / 1024.0,
                    double(after.ru_maxrss) / 1024.0);
    }
}
BENCHMARK(BM_RankCheck)->ArgName("keywords")->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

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
