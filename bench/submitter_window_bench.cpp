// The Submitter window opening a mission (the store loaded, read, and the
// values and the submission list put into the controls) and its quiet save
// (the controls read back, written into the loaded store, the store saved) at
// 1,000, 10,000 and 32,767 rows, beside the record store's own load and save
// of the same file. Counters: open_ratio and save_ratio, the window's time
// over the store's. Runs on the offscreen platform.
#include "submitter/submitter_mission_file.h"
#include "ui/submitter/submitter_form.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "services/global_stores.h"
#include "platform/config_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_windowHome = nullptr;

QString WindowMissionPath(int rows)
{
    return g_windowHome->filePath(QStringLiteral("w%1.smis").arg(rows));
}

void MakeWindowMission(int rows)
{
    SubmitterMission m;
    m.Domain = QStringLiteral("www.site.test");
    m.Name = QStringLiteral("Ann");
    const QStringList engines = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int i = 0; i < rows; ++i)
        m.SubmitPages.append({QStringLiteral("pages/page%1.htm").arg(i / 3, 6, 10, QLatin1Char('0')), engines[i % 3], 0,
                              i % 2 == 0});
    CDataStore store;
    store.SetFileName(WindowMissionPath(rows));
    SubmitterMissionFile::Write(store, m);
    store.Save();
}

double WindowMsSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void BM_SubmitterWindowOpenAndQuietSave(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    MakeWindowMission(rows);
    double openMs = 0, loadMs = 0, saveMs = 0, storeSaveMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CDataStore plain;
        plain.SetFileName(WindowMissionPath(rows));
        plain.Load();
        loadMs += WindowMsSince(timer);
        timer.start();
        plain.Save();
        storeSaveMs += WindowMsSince(timer);

        SubmitterForm form;
        timer.start();
        if (!form.OpenMission(WindowMissionPath(rows)))
            state.SkipWithError("the mission did not open");
        openMs += WindowMsSince(timer);
        timer.start();
        form.WriteMission(true);
        saveMs += WindowMsSince(timer);
        form.SetModified(false);
        ++rounds;
    }
    state.counters["rows_shown"] = rows;
    state.counters["open_ms"] = openMs / rounds;
    state.counters["store_load_ms"] = loadMs / rounds;
    state.counters["save_ms"] = saveMs / rounds;
    state.counters["store_save_ms"] = storeSaveMs / rounds;
    state.counters["open_ratio"] = openMs / loadMs;
    state.counters["save_ratio"] = saveMs / storeSaveMs;
}
BENCHMARK(BM_SubmitterWindowOpenAndQuietSave)->Arg(1000)->Arg(10000)->Arg(32767)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_windowHome = &home;
    GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta,Gamma"));
    Prompt::SetUnattended(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
