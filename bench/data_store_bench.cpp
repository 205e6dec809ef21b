// The record store: load, save, look-ups and adding. Load + save of the large
// store runs beside a raw read and write of the same bytes, and (for wall time)
// beside a raw write with fsync and rename, as the store's atomic save does;
// the program prints the ratios at its end (medians of interleaved runs),
// then the work a run does with a store (read every field; change 10% of the
// records; change every record), each beside the same work in its leanest form.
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
#include <cstring>
#include <string>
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

// ---- The work a run does with the store, beside the leanest form of the same work.
//
// The baseline of each: the tight read + write above plus a hand-written pass
// over the bytes that turns every name and value into a text (Windows-1252, or
// UTF-8 behind its prefix); for changing, the pass also keeps each record's
// bytes, and the output is the unchanged records' bytes as read and the
// changed records written anew, then written, synced and renamed.

// Windows-1252's characters for the bytes 0x80 to 0x9F (the rest are Latin-1's).
constexpr char16_t Cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

QString DecodeStored(const char* data, int size)
{
    static const QByteArray prefix("%EF%BB%BF");
    if (size >= prefix.size() && data[0] == '%' && std::memcmp(data, prefix.constData(), size_t(prefix.size())) == 0)
        return QString::fromUtf8(data + prefix.size(), size - prefix.size());
    unsigned char high = 0;
    for (int i = 0; i < size; ++i)
        high |= static_cast<unsigned char>(data[i]);
    QString text = QString::fromLatin1(data, size);
    if (high & 0x80) {
        for (QChar& c : text) {
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
                c = QChar(Cp1252High[c.unicode() - 0x80]);
        }
    }
    return text;
}

struct ByteReader {
    const char* at;
    const char* end;
    bool ok = true;
    quint32 U32()
    {
        if (end - at < 4) { ok = false; return 0; }
        quint32 v;
        std::memcpy(&v, at, 4);
        at += 4;
        return v;
    }
    quint16 U16()
    {
        if (end - at < 2) { ok = false; return 0; }
        quint16 v;
        std::memcpy(&v, at, 2);
        at += 2;
        return v;
    }
    QString Text()
    {
        const int n = U16();
        if (!ok || end - at < n) { ok = false; return {}; }
        QString text = DecodeStored(at, n);
        at += n;
        return text;
    }
};

// The whole file read, every field made a text; each record's bytes (from,
// length) into spans when asked. The sum of the texts' lengths, so that none is
// left out.
qsizetype ReadEveryField(const char* data, size_t size, std::vector<std::pair<size_t, size_t>>* spans)
{
    ByteReader in{data + 8, data + size};
    const quint32 records = in.U32();
    qsizetype total = 0;
    for (quint32 r = 0; r < records && in.ok; ++r) {
        const char* start = in.at;
        total += in.Text().size();
        const quint32 fields = in.U32();
        if (in.U16() == 1) {
            in.U32();
            in.U32();
        }
        for (quint32 f = 0; f < fields && in.ok; ++f) {
            total += in.Text().size();
            total += in.Text().size();
        }
        if (spans)
            spans->emplace_back(size_t(start - data), size_t(in.at - start));
    }
    return total;
}

void AppendStored(std::string& out, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const quint16 n = quint16(bytes.size());
    out.append(reinterpret_cast<const char*>(&n), 2);
    out.append(bytes.constData(), size_t(bytes.size()));
}

// A changed record written anew: its name, its fields with the value of
// Field3 replaced (the bench's data is ASCII, so Latin-1 is its 1252 form).
void WriteChangedRecord(std::string& out, const char* record, size_t length, const QString& value)
{
    ByteReader in{record, record + length};
    AppendStored(out, in.Text());
    const char* countAt = in.at;
    const quint32 fields = in.U32();
    const quint16 header = in.U16();
    if (header == 1) {
        in.U32();
        in.U32();
    }
    out.append(countAt, size_t(in.at - countAt));
    for (quint32 f = 0; f < fields && in.ok; ++f) {
        const QString name = in.Text();
        const QString old = in.Text();
        AppendStored(out, name);
        AppendStored(out, name == QLatin1String("Field3") ? value : old);
    }
}

QString ChangedValue(int record)
{
    return QStringLiteral("changed value of record %1").arg(record);
}

// The baseline: read, every field a text, every step-th record changed (none
// when step is 0), written whole, synced and renamed.
bool TightWork(const QByteArray& source, const QByteArray& target, int step)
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
    std::vector<std::pair<size_t, size_t>> spans;
    benchmark::DoNotOptimize(ReadEveryField(buffer.get(), got, step > 0 ? &spans : nullptr));
    std::string changed;
    const char* out = buffer.get();
    size_t outSize = got;
    if (step > 0) {
        changed.reserve(got + got / 8);
        changed.append(buffer.get(), 12);
        for (size_t r = 0; r < spans.size(); ++r) {
            const auto [from, length] = spans[r];
            if (r % size_t(step) == 0)
                WriteChangedRecord(changed, buffer.get() + from, length, ChangedValue(int(r)));
            else
                changed.append(buffer.get() + from, length);
        }
        out = changed.data();
        outSize = changed.size();
    }
    const QByteArray fresh = target + ".work" + QByteArray::number(++round);
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t put = 0;
    while (put < outSize) {
        const ssize_t n = ::write(fd, out + put, outSize - put);
        if (n <= 0)
            break;
        put += static_cast<size_t>(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return ::rename(fresh.constData(), target.constData()) == 0 && synced && put == outSize;
}

// The store doing the same: load, every field read as a text, every step-th
// record's Field3 changed (none when step is 0), saved, let go of.
void StoreWork(const QString& path, int step)
{
    CDataStore store;
    store.SetFileName(path);
    store.Load(false);
    qsizetype total = 0;
    int record = 0;
    const QString field = QStringLiteral("Field3");
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord(), ++record) {
        total += store.RecordName().size();
        for (store.FirstField(); !store.BadField(); store.NextField())
            total += store.FieldName().size() + store.FieldValue().size();
        if (step > 0 && record % step == 0)
            store.SetRecordValue(field, ChangedValue(record));
    }
    benchmark::DoNotOptimize(total);
    store.Save();
}

// The three kinds of work beside their baselines, interleaved, medians of 11
// rounds. Each round starts from the same file, so that a change is a change.
void PrintWorkRatios()
{
    QTemporaryDir dir;
    const QString original = WriteStore(dir, false);
    QFile originalFile(original);
    originalFile.open(QIODevice::ReadOnly);
    const QByteArray bytes = originalFile.readAll();
    originalFile.close();
    const QString path = dir.filePath(QStringLiteral("work.dat"));
    const QByteArray source = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("work-copy.dat")));
    const auto reset = [&] {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    };
    struct Kind {
        const char* name;
        int step;
        std::vector<double> ratios;
    };
    Kind kinds[] = {{"read every field", 0, {}}, {"change 10% of the records", 10, {}}, {"change every record", 1, {}}};
    // Round 0 is not counted (see PrintRatios).
    for (int round = 0; round <= 11; ++round) {
        for (Kind& kind : kinds) {
            reset();
            double cpu = CpuSeconds();
            StoreWork(path, kind.step);
            const double store = CpuSeconds() - cpu;
            reset();
            cpu = CpuSeconds();
            TightWork(source, target, kind.step);
            const double tight = CpuSeconds() - cpu;
            if (round > 0)
                kind.ratios.push_back(100.0 * tight / store);
        }
    }
    std::printf("  with the work a run does (CPU, the store against the same work in its leanest form; goal >= 50%%; "
                "medians of %d interleaved rounds):\n", 11);
    for (Kind& kind : kinds) {
        std::sort(kind.ratios.begin(), kind.ratios.end());
        std::printf("    %-26s the store runs at %.1f%% of its baseline (spread %.1f-%.1f%%)\n", kind.name,
                    kind.ratios[kind.ratios.size() / 2], kind.ratios.front(), kind.ratios.back());
    }
}

// Load + save of the store beside the raw read and write, interleaved, medians of 15 rounds.
void PrintRatios()
{
    QTemporaryDir dir;
    const QString path = WriteStore(dir, false);
    const QByteArray source = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("copy.dat")));
    std::vector<double> storeCpu, storeWall, rawCpu, rawWall, loadCpu, saveCpu, freeCpu, ratios, tightCpu, tightRatios;
    // Round 0 is done the same way and not counted: the first allocation of
    // the store's file buffer sweeps up the small blocks that building the
    // store above left free, which costs the first load a few hundred ms
    // that no later load pays.
    for (int round = 0; round <= 15; ++round) {
        if (round == 1) {
            for (auto* figures : {&storeCpu, &storeWall, &rawCpu, &rawWall, &loadCpu, &saveCpu, &freeCpu, &ratios,
                                  &tightCpu, &tightRatios})
                figures->clear();
        }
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
    PrintWorkRatios();
    return 0;
}
