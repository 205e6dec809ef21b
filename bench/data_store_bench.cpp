// The record store: load, save, look-ups and adding. Load + save of the large
// store runs beside a raw read and write of the same bytes, and (for wall time)
// beside a raw write with fsync and rename, as the store's atomic save does;
// the program prints the ratios at its end (medians of interleaved runs).
#include "bench_stats.h"
#include "core/data_store.h"
#include "core/data_store_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using BenchStats::Median;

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

// A load followed by reading one value of every record (by name), or every
// field of every record (by the cursors): what reading the fields costs
// beside the load.
void BM_LoadThenRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    const bool everyField = state.range(0) != 0;
    QStringList names;
    for (int i = 0; i < Records; ++i)
        names << RecordNameOf(i);
    const QString field = QStringLiteral("Field3");
    for (auto _ : state) {
        CDataStore store;
        store.SetFileName(path);
        store.Load(false);
        qsizetype total = 0;
        if (everyField) {
            for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
                for (store.FirstField(); !store.BadField(); store.NextField())
                    total += store.FieldValue().size();
            }
        } else {
            for (const QString& name : std::as_const(names))
                total += store.GetValue(name, field).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_LoadThenRead)->ArgName("everyField")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// The store's own work on the bytes, without the file system: the bytes of
// the file read into records (and the records let go of), and records written
// into bytes that go nowhere.
void BM_ReadBytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        DataStoreFile::Content content;
        benchmark::DoNotOptimize(DataStoreFile::Read(bytes, false, &content));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_WriteBytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    DataStoreFile::Content content;
    DataStoreFile::Read(file.readAll(), false, &content);
    qint64 written = 0;
    const DataStoreFile::Sink nowhere = [&written](QByteArrayView part) {
        written += part.size();
        return true;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(DataStoreFile::Write(content.Records, false, 0.0, nowhere));
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);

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

// The raw baseline: the file read whole into one buffer and written whole to
// another file; with durable, the copy is synced and renamed over the target.
bool RawReadWrite(const QByteArray& source, const QByteArray& target, bool durable)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const off_t size = ::lseek(in, 0, SEEK_END);
    ::lseek(in, 0, SEEK_SET);
    std::vector<char> buffer(static_cast<size_t>(size));
    size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(in, buffer.data() + got, buffer.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(in);
    const QByteArray temporary = target + ".tmp";
    const int out = ::open(durable ? temporary.constData() : target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    size_t put = 0;
    while (put < got) {
        const ssize_t n = ::write(out, buffer.data() + put, got - put);
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    if (durable)
        ::fsync(out);
    ::close(out);
    if (durable)
        ::rename(temporary.constData(), target.constData());
    return put == got;
}

// The tight baseline, the one the store is held to: the same work as a load and
// a save in its leanest form. The file read whole into a buffer that is not
// zero-filled first, written whole to a fresh file beside the target, synced
// with fdatasync and renamed over the target, as the store's save does.
bool TightReadWrite(const QByteArray& source, const QByteArray& target)
{
    static int round = 0;
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const off_t size = ::lseek(in, 0, SEEK_END);
    ::lseek(in, 0, SEEK_SET);
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    size_t got = 0;
    while (got < static_cast<size_t>(size)) {
        const ssize_t n = ::read(in, buffer.get() + got, static_cast<size_t>(size) - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(in);
    const QByteArray fresh = target + ".fresh" + QByteArray::number(++round);
    const int out = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    size_t put = 0;
    while (put < got) {
        const ssize_t n = ::write(out, buffer.get() + put, got - put);
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    const bool synced = ::fdatasync(out) == 0;
    ::close(out);
    return ::rename(fresh.constData(), target.constData()) == 0 && synced && put == got;
}

void BM_RawReadWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    const QByteArray source = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("copy.dat")));
    for (auto _ : state)
        benchmark::DoNotOptimize(RawReadWrite(source, target, state.range(0) != 0));
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_RawReadWrite)->ArgName("fsyncRename")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const bool multiUser = state.range(0) != 0;
    const QString path = WriteStore(dir, multiUser);
    for (auto _ : state) {
        CDataStore store;
        store.SetFileName(path);
        benchmark::DoNotOptimize(store.Load(multiUser));
        benchmark::DoNotOptimize(store.Save());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_LoadSave)->ArgName("multiUser")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Load + save of the store beside the raw read and write, interleaved, medians of 15 rounds.
void PrintRatios()
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    const QByteArray source = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("copy.dat")));
    std::vector<double> storeCpu, storeWall, rawCpu, rawWall, loadCpu, saveCpu, freeCpu, ratios, tightCpu, tightRatios;
    for (int round = 0; round < 15; ++round) {
        double cpu = CpuSeconds();
        double wall = WallSeconds();
        double saved = 0;
        {
            CDataStore store;
            store.SetFileName(path);
            store.Load(false);
            const double loaded = CpuSeconds();
            loadCpu.push_back(loaded - cpu);
            store.Save();
            saved = CpuSeconds();
            saveCpu.push_back(saved - loaded);
        }
        freeCpu.push_back(CpuSeconds() - saved);
        storeCpu.push_back(loadCpu.back() + saveCpu.back() + freeCpu.back());
        storeWall.push_back(WallSeconds() - wall);
        cpu = CpuSeconds();
        TightReadWrite(source, target);
        tightCpu.push_back(CpuSeconds() - cpu);
        tightRatios.push_back(100.0 * tightCpu.back() / storeCpu.back());
        cpu = CpuSeconds();
        RawReadWrite(source, target, false);
        rawCpu.push_back(CpuSeconds() - cpu);
        ratios.push_back(100.0 * rawCpu.back() / storeCpu.back());
        wall = WallSeconds();
        RawReadWrite(source, target, true);
        rawWall.push_back(WallSeconds() - wall);
    }
    const double sc = Median(storeCpu), sw = Median(storeWall), rc = Median(rawCpu), rw = Median(rawWall);
    std::printf("\nload + save of %d records x %d fields (%.1f MB):\n", Records, Fields,
                static_cast<double>(QFileInfo(path).size()) / 1e6);
    std::sort(ratios.begin(), ratios.end());
    std::sort(tightRatios.begin(), tightRatios.end());
    std::printf("  CPU:  store %.3f s, tight read + write + fdatasync + rename %.3f s: the store runs at %.1f%% of "
                "the tight baseline (median of %zu interleaved rounds; spread %.1f-%.1f%%)\n",
                sc, Median(tightCpu), tightRatios[tightRatios.size() / 2], tightRatios.size(), tightRatios.front(),
                tightRatios.back());
    std::printf("  CPU:  store %.3f s (load %.3f, save %.3f, letting go %.3f), raw read + write %.3f s: the store "
                "runs at %.1f%% of the loose raw speed (zero-filled buffer, truncated copy; median of %zu interleaved rounds; spread %.1f-%.1f%%)\n",
                sc, Median(loadCpu), Median(saveCpu), Median(freeCpu), rc, ratios[ratios.size() / 2], ratios.size(),
                ratios.front(), ratios.back());
    std::printf("  wall: store %.3f s, raw read + write + fsync + rename %.3f s: %.1f%%\n", sw, rw, 100.0 * rw / sw);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
