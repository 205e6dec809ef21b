// Opening a Submitter mission (the store loaded and read into the mission's
// values) and its quiet save (the values written into the loaded store and
// the store saved) at 1,000, 10,000 and 32,767 rows, beside the record store's
// own load and save of the same file. Counters: open_ratio and save_ratio,
// the mission's time over the store's.
#include "submitter/submitter_mission_file.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_missionHome = nullptr;

QString MissionPath(int rows)
{
    return g_missionHome->filePath(QStringLiteral("m%1.smis").arg(rows));
}

void MakeMission(int rows)
{
    SubmitterMission m;
    m.Domain = QStringLiteral("www.site.test");
    m.Name = QStringLiteral("Ann");
    m.Password.Set(QStringLiteral("secret"));
    const QStringList engines = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int i = 0; i < rows; ++i)
        m.SubmitPages.append({QStringLiteral("pages/page%1.htm").arg(i / 3), engines[i % 3], 0, i % 2 == 0});
    for (int i = 0; i < 200; ++i)
        m.ProgressList.append(QStringLiteral("Submitted page %1 to an engine").arg(i));
    CDataStore store;
    store.SetFileName(MissionPath(rows));
    store.Load();
    SubmitterMissionFile::Write(store, m);
    store.Save();
}

double MsSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void BM_SubmitterMissionOpenAndSave(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    MakeMission(rows);
    SubmitterMissionFile::ReadContext context;
    context.Engines = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    double openMs = 0, loadMs = 0, saveMs = 0, storeSaveMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        // The store alone.
        timer.start();
        CDataStore plain;
        plain.SetFileName(MissionPath(rows));
        plain.Load();
        loadMs += MsSince(timer);
        timer.start();
        plain.Save();
        storeSaveMs += MsSince(timer);

        // The mission: opened, then saved quietly.
        timer.start();
        CDataStore store;
        store.SetFileName(MissionPath(rows));
        store.Load();
        SubmitterMission mission;
        SubmitterMissionFile::Read(store, mission, context);
        openMs += MsSince(timer);
        timer.start();
        SubmitterMissionFile::Write(store, mission);
        store.Save();
        saveMs += MsSince(timer);
        ++rounds;
    }
    state.counters["open_ms"] = openMs / rounds;
    state.counters["store_load_ms"] = loadMs / rounds;
    state.counters["save_ms"] = saveMs / rounds;
    state.counters["store_save_ms"] = storeSaveMs / rounds;
    state.counters["open_ratio"] = openMs / loadMs;
    state.counters["save_ratio"] = saveMs / storeSaveMs;
}
BENCHMARK(BM_SubmitterMissionOpenAndSave)->Arg(1000)->Arg(10000)->Arg(32767)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_missionHome = &home;
    Prompt::SetUnattended(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
