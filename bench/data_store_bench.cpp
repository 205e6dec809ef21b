#include "core/data_store.h"

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int Records = 100000;
constexpr int Fields = 10;

QString RecordNameOf(int i)
{
    return QStringLiteral("keyword %1").arg(i, 6, 10, QLatin1Char('0'));
}

// A store of `records` records with Fields fields each.
void Fill(CDataStore& store, int records = Records)
{
    for (int i = 0; i < records; ++i) {
        store.AddRecord(RecordNameOf(i));
        for (int f = 0; f < Fields; ++f)
            store.SetRecordValue(QStringLiteral("Field%1").arg(f),
                                 QStringLiteral("value %1 of record %2").arg(f).arg(i));
    }
}

QString WriteStore(const QTemporaryDir& dir, bool multiUser)
{
    const QString path = dir.filePath(QStringLiteral("store.dat"));
    CDataStore store;
    store.SetFileName(path);
    if (multiUser)
        store.Load(true);
    Fill(store);
    store.Save();
    return path;
}

void BM_Load(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool multiUser = state.range(0) != 0;
    const QString path = WriteStore(dir, multiUser);
    for (auto _ : state) {
        CDataStore store;
        store.SetFileName(path);
        benchmark::DoNotOptimize(store.Load(multiUser));
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_Load)->ArgName("multiUser")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool multiUser = state.range(0) != 0;
    const QString path = WriteStore(dir, multiUser);
    CDataStore store;
    store.SetFileName(path);
    store.Load(multiUser);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save());
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_Save)->ArgName("multiUser")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetValue(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    CDataStore store;
    Fill(store, records);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> record(0, records - 1);
    std::uniform_int_distribution<int> field(0, Fields - 1);
    QStringList names;
    QStringList fieldNames;
    for (int i = 0; i < 4096; ++i) {
        names << RecordNameOf(record(random)).toUpper();
        fieldNames << QStringLiteral("field%1").arg(field(random));
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetValue(names[i & 4095], fieldNames[i & 4095]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// A small store stays in the processor's caches; a large one mostly does not.
BENCHMARK(BM_GetValue)->ArgName("records")->Arg(1000)->Arg(Records);

void BM_AddRecordRandomOrder(benchmark::State& state)
{
    QStringList names;
    for (int i = 0; i < Records; ++i)
        names << RecordNameOf(i);
    std::mt19937 random(11);
    std::shuffle(names.begin(), names.end(), random);
    for (auto _ : state) {
        CDataStore store;
        for (const QString& name : std::as_const(names))
            store.AddRecord(name);
        benchmark::DoNotOptimize(store.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_AddRecordRandomOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
