#include "mission_manager/mission_folder.h"
#include "platform/config_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Missions = 10000;

// A folder of 10,000 Reporter missions, each a store of some eighty values
// (the values the list shows among them), made once for all benchmarks.
const QString& MissionFolderPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        ConfigStore store;
        for (int v = 0; v < 80; ++v)
            store.Set(QStringLiteral("Setting%1").arg(v), QStringLiteral("value of setting %1 with some text").arg(v));
        for (int i = 0; i < Missions; ++i) {
            store.Set(QStringLiteral("DomainName"), QStringLiteral("site%1.example").arg(i));
            store.Set(QStringLiteral("MissionName"), QStringLiteral("Mission %1").arg(i));
            store.Set(QStringLiteral("LastRunDate"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addSecs(i));
            store.Save(dir.filePath(QStringLiteral("m%1.mis").arg(i)));
        }
        return dir.path();
    }();
    return path;
}

// A scan of the folder as the Mission Manager makes it (the folder's cache
// file read first when there is one): the number of missions listed.
qsizetype Scan(const QString& path)
{
    MissionFolder folder;
    folder.SetFolder(path);
    folder.Populate();
    return folder.Entries().size();
}

void WriteCurrentCache()
{
    MissionFolder folder;
    folder.SetFolder(MissionFolderPath());
    folder.Populate();
    folder.SaveCache();
}

void BM_ScanWithoutCache(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    QFile::remove(path + QStringLiteral("/sc_mission3.cache"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Scan(path));
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_ScanWithoutCache)->Unit(benchmark::kMillisecond);

void BM_ScanWithCurrentCache(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    WriteCurrentCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(Scan(path));
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_ScanWithCurrentCache)->Unit(benchmark::kMillisecond);

void BM_ScanWithOneFileTouched(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    WriteCurrentCache();
    QFile touched(path + QStringLiteral("/m5000.mis"));
    touched.open(QIODevice::ReadWrite);
    qint64 second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touched.setFileTime(QDateTime(QDate(2027, 1, 1), QTime(0, 0)).addSecs(++second),
                            QFileDevice::FileModificationTime);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Scan(path));
    }
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_ScanWithOneFileTouched)->Unit(benchmark::kMillisecond);

// The share of the cache file in the cached cases.
void BM_ReadCacheOnly(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    WriteCurrentCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(MissionFolder::ReadCacheFile(path).size());
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_ReadCacheOnly)->Unit(benchmark::kMillisecond);

// One pass over the folder with each file's time, reading each file whole
// when readEach.
qint64 WalkFolder(const QString& path, bool readEach)
{
    qint64 sum = 0;
    QDirIterator it(path, {QStringLiteral("*.mis")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        sum += it.fileInfo().lastModified().toMSecsSinceEpoch();
        if (!readEach)
            continue;
        QFile file(it.filePath());
        if (file.open(QIODevice::ReadOnly))
            sum += file.readAll().size();
    }
    return sum;
}

// The floor of the cached cases: one pass over the folder with each file's time.
void BM_PlainDirIterator(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkFolder(path, false));
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_PlainDirIterator)->Unit(benchmark::kMillisecond);

// The floor of the cold case: the same pass reading every file whole.
void BM_PlainDirIteratorReadingEachFile(benchmark::State& state)
{
    const QString path = MissionFolderPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkFolder(path, true));
    state.SetItemsProcessed(state.iterations() * Missions);
}
BENCHMARK(BM_PlainDirIteratorReadingEachFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
