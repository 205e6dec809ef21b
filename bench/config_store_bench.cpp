/*
 * Times loading and saving a configuration store, with a plain file and with an enciphered one.
 * The input file is written to a temporary folder before the timed loop, so that work stays out of
 * the figures.
 */
#include "platform/config_store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A store the size of the engine definitions: tens of thousands of names.
QString WriteStore(const QTemporaryDir& dir, int names, const QString& passPhrase)
{
    ConfigStore store;
    for (int i = 0; i < names; ++i)
        store.Set(QStringLiteral("Engine%1SearchResultPattern").arg(i),
                  QStringLiteral("<li class=\"g\"><a href=\"{URL}\">{TITLE}</a>\\r\\n%1").arg(i));
    const QString path = dir.filePath(QStringLiteral("engines40.cfg"));
    store.Save(path, passPhrase);
    return path;
}

void BM_LoadPlain(benchmark::State& state)
{
    // Must live as long as the loop, since its destructor deletes the folder with the file.
    QTemporaryDir dir;
    const QString path = WriteStore(dir, static_cast<int>(state.range(0)), {});
    for (auto _ : state) {
        // A new store for each round, so no load meets names left by the one before; making and
        // destroying it is timed too.
        ConfigStore store;
        benchmark::DoNotOptimize(store.Load(path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPlain)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SavePlain(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, static_cast<int>(state.range(0)), {});
    ConfigStore store;
    // Ties the store to the file, which Save() without a path then writes back to.
    store.Load(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavePlain)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_LoadEnciphered(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, static_cast<int>(state.range(0)), QStringLiteral("pass phrase"));
    for (auto _ : state) {
        ConfigStore store;
        benchmark::DoNotOptimize(store.Load(path, QStringLiteral("pass phrase")));
    }
}
// Uses 1000 names against 50000 in the plain runs, so the times do not compare directly.
BENCHMARK(BM_LoadEnciphered)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
