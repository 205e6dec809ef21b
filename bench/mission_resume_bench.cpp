// The start of a Reporter run's query phase, fresh and resumed: a mission of
// 1,000 keywords on 20 engines (20,000 searches) is opened by the window-less
// mission window, and MissionSearches::RunQueries builds, orders and queues
// its searches through the run's download control. BM_QueryStartFresh starts
// with no resume file; BM_QueryStartResumed with a resume file beside the
// mission that lists 15,000 of the searches as completed (their results files
// are in the results folder), so the run's BeginRun handler takes them out of
// the queue. The engines point at a local server that accepts connections and
// never answers: the first requests are under way when RunQueries returns,
// and the run is cancelled (outside the timing) before any answer. Counters:
// the time to BeginRun handled and to RunQueries returned, in ms; the program
// prints the ratio resumed / fresh at its end.
#include "net/download/download.h"
#include "net/download/mission_job_builder.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/mission_searches.h"
#include "reporter/mission_state.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int Engines = 20;
constexpr int Keywords = 1000;
constexpr int Searches = Engines * Keywords;
constexpr int Completed = 15000;

// Accepts connections and never answers.
class SilentServer : public QTcpServer {
public:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

QString EngineName(int number)
{
    return QStringLiteral("Bench Engine %1").arg(number, 2, 10, QLatin1Char('0'));
}

// The world of the bench: the engines, the mission file, the opened window,
// its run and the resume file's bytes.
struct Setup {
    QString home;
    QString missionFile;
    QString resultsFolder;
    SilentServer server;
    std::unique_ptr<MissionFormModel> window;
    std::unique_ptr<MissionRun> run;
    std::unique_ptr<MissionSearches> searches;
    QByteArray resumeBytes;
    QString resumeFile;
    double beginRunMs = 0;
    QElapsedTimer clock;
    bool error = false;
    QString errorText;

    void Fail(const QString& text)
    {
        error = true;
        errorText = text;
    }

    void Build(const QString& folder)
    {
        home = folder;
        resultsFolder = QDir(home).filePath(QStringLiteral("Results"));
        missionFile = QDir(home).filePath(QStringLiteral("Bench.mis"));
        QDir().mkpath(resultsFolder);
        server.listen(QHostAddress::LocalHost, 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());

        // The engines.
        ConfigStore& engines = GlobalModule::EngineConfig();
        QStringList names;
        for (int e = 1; e <= Engines; ++e) {
            const QString name = EngineName(e);
            const QString key = CommonProcs::EngineKey(name);
            names.append(name);
            engines.Set(key + QStringLiteral("MainPage"), base);
            engines.Set(key + QStringLiteral("Pattern"),
                        base + QStringLiteral("e%1?q=^SearchTerm^&n=^NumMatches^").arg(e));
            engines.Set(key + QStringLiteral("NextPageString"), QStringLiteral("Next"));
        }
        engines.Set(QStringLiteral("EngineList@Opal400"), names.join(QLatin1Char(',')));
        URLModule::ClearCachedEngineValues();

        // The mission.
        QStringList keywords;
        for (int k = 1; k <= Keywords; ++k)
            keywords.append(QStringLiteral("blue widget keyword %1").arg(k, 4, 10, QLatin1Char('0')));
        MissionDataType mission;
        mission.MissionName = QStringLiteral("Resume bench");
        mission.DomainName = QStringLiteral("www.example.com");
        mission.OutputPath = resultsFolder;
        mission.SearchKeywords = keywords.join(QStringLiteral("\r\n"));
        mission.SearchKeywordsCheck = 1;
        mission.SearchMatches = 10;
        mission.PickedEngines = names;
        mission.OldEngineName = QStringList(names.size(), QString());
        mission.PickedEnginesDetailError = QStringList(names.size(), QString());
        if (!MissionModule::WriteMissionToFile(mission, missionFile))
            return Fail(QStringLiteral("the mission was not written"));

        window = std::make_unique<MissionFormModel>();
        if (!window->OpenMission(missionFile))
            return Fail(QStringLiteral("the mission did not open"));
        run = std::make_unique<MissionRun>(*window);
        searches = std::make_unique<MissionSearches>(*window, run->Jobs(), run->Download1);
        // The bench ends each run itself, before any answer; the run's own end
        // (reports, delivery, the scheduler log) is not part of the start.
        QObject::disconnect(&run->Download1, &Download::EndRun, run.get(), &MissionRun::Download1_EndRun);
        QObject::connect(&run->Download1, &Download::BeginRun, [this] { beginRunMs = clock.nsecsElapsed() / 1e6; });

        // The searches the run makes; 15,000 of them, picked at random, were
        // completed by an interrupted run and left their results files.
        EngineCollection built;
        searches->BuildSearches(built, false);
        if (built.Count() != Searches)
            return Fail(QStringLiteral("%1 searches were built").arg(built.Count()));
        QList<std::shared_ptr<EngineClass>> order = built.Items();
        QRandomGenerator random(20260315);
        for (qsizetype i = order.size() - 1; i > 0; --i)
            order.swapItemsAt(i, static_cast<qsizetype>(random.bounded(static_cast<quint32>(i + 1))));
        order.resize(Completed);

        {
            CMissionState interrupted;
            interrupted.Init(window->MissionIndex(), true);
            for (const auto& search : std::as_const(order)) {
                interrupted.SearchCompleted(search->Description());
                QFile page(search->LocalFileName());
                if (!page.open(QIODevice::WriteOnly))
                    return Fail(QStringLiteral("cannot write ") + search->LocalFileName());
                page.write("<!-- BM_UNPARSED_PAGE_START_MARKER -->\n<html><body>" + search->Keyword().toUtf8()
                           + "</body></html>\n");
            }
            resumeFile = interrupted.FileName();
        } // written here
        QFile resume(resumeFile);
        if (!resume.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("no resume file was written"));
        resumeBytes = resume.readAll();
    }

    // Before a start: the resume file as the interrupted run left it, or none.
    void Prepare(bool resumed)
    {
        if (run->m_MissionState) {
            run->m_MissionState->MissionCompleted(); // nothing is written on release
            run->m_MissionState.reset();
        }
        QFile::remove(resumeFile);
        if (resumed) {
            QFile file(resumeFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(resumeBytes) != resumeBytes.size())
                Fail(QStringLiteral("cannot write the resume file"));
        }
        run->m_bContinueLastRun = resumed;
        beginRunMs = 0;
    }
};

Setup* g_setup = nullptr;
double g_freshBeginMs = 0;
double g_freshStartMs = 0;
double g_resumedBeginMs = 0;
double g_resumedStartMs = 0;

void StartQueryPhase(benchmark::State& state, bool resumed, double& beginMs, double& startMs)
{
    Setup& s = *g_setup;
    if (s.error) {
        static std::string message;
        message = s.errorText.toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    double beginTotal = 0;
    double startTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Prepare(resumed);
        state.ResumeTiming();
        s.clock.start();
        const bool started = s.searches->RunQueries();
        const double elapsed = s.clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        const qint32 skipped = s.run->Download1.SuccessfulCount();
        const qint32 left = s.run->Download1.UnrunCount() + s.run->Download1.RunningCount();
        s.run->Download1.Cancel();
        if (!started || s.beginRunMs <= 0) {
            state.SkipWithError("the query phase did not start");
        } else if (skipped != (resumed ? Completed : 0) || skipped + left != Searches) {
            static std::string message;
            message = QStringLiteral("%1 searches skipped, %2 left").arg(skipped).arg(left).toStdString();
            state.SkipWithError(message.c_str());
        }
        beginTotal += s.beginRunMs;
        startTotal += elapsed;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    beginMs = beginTotal / n;
    startMs = startTotal / n;
    state.counters["begin_run_ms"] = beginMs;
    state.counters["run_queries_ms"] = startMs;
    state.counters["searches"] = Searches;
    state.counters["skipped"] = resumed ? Completed : 0;
}

void BM_QueryStartFresh(benchmark::State& state)
{
    StartQueryPhase(state, false, g_freshBeginMs, g_freshStartMs);
}
BENCHMARK(BM_QueryStartFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_QueryStartResumed(benchmark::State& state)
{
    StartQueryPhase(state, true, g_resumedBeginMs, g_resumedStartMs);
    if (g_freshStartMs > 0 && g_resumedStartMs > 0)
        state.counters["ratio_to_fresh"] = g_resumedStartMs / g_freshStartMs;
}
BENCHMARK(BM_QueryStartResumed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    // No question is expected; should one come, it is answered at once.
    Prompt::SetBackend(std::make_shared<ScriptedPrompt>());
    GlobalModule::SetReporterPath(QDir(home.path()).filePath(QStringLiteral("Results")));

    auto setup = std::make_unique<Setup>();
    setup->Build(home.path());
    g_setup = setup.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_freshStartMs > 0 && g_resumedStartMs > 0) {
        std::printf("query phase start of %d searches: fresh %.1f ms (BeginRun handled at %.1f ms), resuming %d: "
                    "%.1f ms (BeginRun handled at %.1f ms)\n",
                    Searches, g_freshStartMs, g_freshBeginMs, Completed, g_resumedStartMs, g_resumedBeginMs);
        std::printf("ratio resumed / fresh: %.2f\n", g_resumedStartMs / g_freshStartMs);
    }
    if (setup->error)
        std::printf("setup failed: %s\n", qPrintable(setup->errorText));
    if (setup->run && setup->run->m_MissionState)
        setup->run->m_MissionState->MissionCompleted();
    g_setup = nullptr;
    setup.reset();
    Prompt::SetBackend(nullptr);
    return 0;
}
