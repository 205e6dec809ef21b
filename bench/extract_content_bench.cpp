// ExtractContentFromFile and the next-page step (CompleteFile_NextPage) over
// saved result pages of 100 KB holding 10, 50 and 100 listings, and
// ExtractContentFromFile over the three saved result pages of each real engine
// (tests/fixtures/serp/) read with the shipped definitions (data/engines40.cfg).
// Beside them, the baselines of the same bytes: gumbo merely parsing the page,
// and one memchr over the page for a byte it does not hold (the speed of
// reading the page's memory and no more). At its end the program runs the
// three side by side (interleaved, medians of CPU time) and prints the ratios,
// warm (the page just read) and cold (a different page each call, the caches
// emptied between calls) on pages from 10 KB to 16 MB.
#include "bench_stats.h"
#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/next_page.h"
#include "engines/result_extraction.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <gumbo.h>
#include <string>
#include <vector>

namespace {

using BenchStats::Median;
using BenchStats::MedianAndSpread;

constexpr qsizetype PageBytes = 100 * 1024;

// A result page of about 100 KB: a head, the listings between the engine's
// markers (each padded so that the page reaches its size), a next-page link
// and the page's end.
QString MakePage(int listings, qsizetype pageBytes = PageBytes, int variant = 0)
{
    const QString head = QStringLiteral(
        "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Bench Search: blue widgets</title>"
        "<script>var x = 1;</script></head>\r\n<body>\r\n<div id=\"stats\">Results 1 - %1 of about 12,345</div>\r\n"
        "<!--results-->\r\n<ol>\r\n")
                             .arg(listings);
    const QString tail = QStringLiteral("</ol>\r\n<!--/results-->\r\n<div class=\"nav\"><a href=\"/search?q=blue+widgets"
                                        "&amp;start=%1\" class=n>Next page&gt;&gt;</a></div>\r\n</body>\r\n</html>\r\n")
                             .arg(listings + 1);
    const qsizetype perListing = (pageBytes - head.size() - tail.size()) / listings;
    QString page = head;
    for (int i = 0; i < listings; ++i) {
        QString listing =
            QStringLiteral("<li class=\"r\"><a href=\"http://www.site%1.test/page/%1.html\">Blue widget result %1</a>"
                           "<br><span class=\"s\">")
                .arg(i);
        const QString end = QStringLiteral("</span></li>\r\n");
        const QString words = QStringLiteral("cheap blue widgets in every size and colour, delivered fast %1. ")
                                  .arg(variant);
        while (listing.size() + end.size() + words.size() <= perListing)
            listing += words;
        listing += QString(std::max<qsizetype>(0, perListing - listing.size() - end.size()), QLatin1Char('.'));
        page += listing + end;
    }
    page += tail;
    return page;
}

void DefineEngine()
{
    ConfigStore& store = GlobalModule::EngineConfig();
    store.Clear();
    URLModule::ClearCachedEngineValues();
    auto set = [&store](const char* name, const QString& value) {
        store.Set(QStringLiteral("Bench") + QString::fromLatin1(name), value);
    };
    set("OutputBeginMultiple", QStringLiteral("<table id=results>\r\n<!--results-->"));
    set("OutputEndString", QStringLiteral("<!--/results-->"));
    set("NoMatchesFound", QStringLiteral("did not match any documents\r\n{@IFMISSING}<ol>"));
    set("ServersBusy", QStringLiteral("Our servers are busy{A:46}"));
    set("SpecialErrorText1", QStringLiteral("unusual traffic"));
    set("SpecialErrorText2", QStringLiteral("captcha"));
    set("ResetRecordCountIfFound", QStringLiteral("Showing results for"));
    set("OutputPrefixString", QStringLiteral("<div>"));
    set("OutputSuffixString", QStringLiteral("</div>"));
}

struct Fixture {
    QTemporaryDir dir;
    QString resultsFile;
    QString page;

    explicit Fixture(int listings)
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
        DefineEngine();
        page = MakePage(listings);
        resultsFile = dir.path() + QStringLiteral("/kw-search-01-01-M1.htm");
        WriteResultsFile(resultsFile, page.toUtf8());
    }

    static void WriteResultsFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(MissionModule::UnparsedPageStartMarker.toLatin1());
            file.write(bytes);
        }
    }
};

void BM_ExtractContentFromFile(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    EngineClass search;
    search.SetEngineName(QStringLiteral("Bench"));
    search.SetKeyword(QStringLiteral("blue widgets"));
    search.SetNumMatches(100);
    qsizetype size = 0;
    for (auto _ : state) {
        CEngineConfig config;
        config.Initialize(search.PackName());
        const QString result = MissionModule::ExtractContentFromFile(search, fixture.resultsFile, config);
        size = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["block_chars"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.page.toUtf8().size());
}

void BM_NextPageStep(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    EngineClass search;
    search.SetEngineName(QStringLiteral("Bench"));
    search.SetEndOfPageString(QStringLiteral("</HTML>"));
    search.SetNextPage(QStringLiteral("Next page&gt;&gt;"));
    search.SetNextPageExtractCode(QStringLiteral("{LookBehindNext}"));
    search.SetFailString(QStringLiteral("unusual traffic{@}Blocked"));
    search.SetServersBusy(QStringLiteral("Our servers are busy"));
    search.SetCriticExcludeRecord(QStringLiteral("class=\"r ad\""));
    search.SetLocalFileName(fixture.dir.path() + QStringLiteral("/kw-search-01-01-M1.htm"));
    {
        QFile file(fixture.dir.path() + QStringLiteral("/kw-search-01-01-M1.TMP"));
        if (file.open(QIODevice::WriteOnly))
            file.write(fixture.page.toUtf8());
    }
    search.SetCodePage(65001);
    QString request;
    for (auto _ : state) {
        MissionModule2::NextPageArgs args;
        args.baseAddress = QStringLiteral("http://bench.test/search?q=blue+widgets");
        args.retryList = QStringLiteral("PLEASE TRY AGAIN");
        args.resetList = QStringLiteral("Showing results for");
        args.stopAfterFirst = true;
        args.domainName = QStringLiteral("mysite.test");
        const bool usable = MissionModule2::CompleteFile_NextPage(search, args);
        request = args.nextRequest;
        benchmark::DoNotOptimize(usable);
    }
    if (request.isEmpty())
        state.SkipWithError("no next request was found");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.page.toUtf8().size());
}

// The real engines, by the benchmark's argument.
const char* const RealEngines[] = {"Bing", "Google", "DuckDuckGo"};
const char* const RealEngineFolders[] = {"bing", "google", "duckduckgo"};

// Loads the shipped definitions and writes the engine's three saved pages as
// one results file; false when something is missing.
bool PrepareRealEngine(int engine, const QTemporaryDir& dir, QString* resultsFile, QByteArray* results)
{
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
    AppIdentity::Reset();
    GlobalModule::EngineConfig() = ConfigStore();
    bool ok = false;
    GlobalModule::EngineConfig().Load(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/engines40.cfg"), QString(), &ok);
    URLModule::ClearCachedEngineValues();
    // The results file as the Download control leaves it: each page behind the marker.
    results->clear();
    for (int page = 1; page <= 3; ++page) {
        QFile file(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/../tests/fixtures/serp/pages/%1/page%2.html")
                       .arg(QLatin1String(RealEngineFolders[engine]))
                       .arg(page));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *results += MissionModule::UnparsedPageStartMarker.toLatin1() + file.readAll();
    }
    if (!ok)
        return false;
    *resultsFile = dir.path() + QStringLiteral("/kw-search-01-01-M1.htm");
    QFile file(*resultsFile);
    return file.open(QIODevice::WriteOnly) && file.write(*results) == results->size();
}

void BM_ExtractRealEnginePages(benchmark::State& state)
{
    const int engine = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QString resultsFile;
    QByteArray results;
    if (!PrepareRealEngine(engine, dir, &resultsFile, &results)) {
        state.SkipWithError("the shipped definitions or a saved page cannot be read");
        return;
    }
    EngineClass search;
    search.SetEngineName(QString::fromLatin1(RealEngines[engine]));
    search.SetKeyword(QStringLiteral("test keyword"));
    search.SetNumMatches(30);
    qsizetype size = 0;
    for (auto _ : state) {
        CEngineConfig config;
        config.Initialize(search.PackName());
        const QString result = MissionModule::ExtractContentFromFile(search, resultsFile, config);
        size = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(RealEngines[engine]);
    state.counters["block_chars"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * results.size());
}

// The baselines over the bytes of the same page.
std::size_t GumboParse(const QByteArray& bytes)
{
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(),
                                                   static_cast<size_t>(bytes.size()));
    const std::size_t children = output->root->v.element.children.length;
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return children;
}

// One call over the whole page for a byte no page holds.
const void* ScanAll(const QByteArray& bytes)
{
    return std::memchr(bytes.constData(), '\x01', static_cast<size_t>(bytes.size()));
}

QByteArray PageUtf8(int listings)
{
    return MakePage(listings).toUtf8();
}

void BM_GumboParse(benchmark::State& state)
{
    const QByteArray bytes = PageUtf8(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GumboParse(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_MemchrWholePage(benchmark::State& state)
{
    const QByteArray bytes = PageUtf8(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAll(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of one call, taken as the mean over enough calls to last a
// millisecond, after one call untimed: the first call after another kind of
// work pays for that work's leftovers (caches, and the heap that gumbo's freed
// nodes leave to be merged by the next large allocation).
double TimeOf(const std::function<void()>& work)
{
    work();
    int calls = 1;
    while (true) {
        const double start = CpuSeconds();
        for (int i = 0; i < calls; ++i)
            work();
        const double spent = CpuSeconds() - start;
        if (spent >= 1e-3)
            return spent / calls;
        calls *= 4;
    }
}

// The three over one page, round after round: the times of each, and the
// ratios of each round.
struct SideBySide {
    std::vector<double> extract, gumbo, scan, timesGumbo, percentOfScan;

    void Add(double e, double g, double m)
    {
        extract.push_back(e);
        gumbo.push_back(g);
        scan.push_back(m);
        timesGumbo.push_back(g / e);
        percentOfScan.push_back(100.0 * m / e);
    }

    void Print(const char* label, qsizetype bytes) const
    {
        const double mb = static_cast<double>(bytes) / 1e6;
        std::printf("%-30s extraction %8.1f MB/s  gumbo %6.1f MB/s  memchr %8.0f MB/s  ratio %s gumbo, %s of memchr\n",
                    label, mb / Median(extract), mb / Median(gumbo), mb / Median(scan),
                    MedianAndSpread(timesGumbo, "%6.1fx (%.1f-%.1f)").c_str(),
                    MedianAndSpread(percentOfScan, "%5.2f%% (%.2f-%.2f)").c_str());
    }
};

// Extraction, gumbo and memchr over one page, interleaved, medians of 15 rounds.
void PrintRatios(const char* label, EngineClass& search, const QString& resultsFile, const QByteArray& page)
{
    SideBySide side;
    for (int round = 0; round < 15; ++round) {
        const double e = TimeOf([&] {
            CEngineConfig config;
            config.Initialize(search.PackName());
            benchmark::DoNotOptimize(MissionModule::ExtractContentFromFile(search, resultsFile, config));
        });
        const double g = TimeOf([&] { benchmark::DoNotOptimize(GumboParse(page)); });
        const double m = TimeOf([&] { benchmark::DoNotOptimize(ScanAll(page)); });
        side.Add(e, g, m);
    }
    side.Print(label, page.size());
}

// The mean CPU time of one call of work over a page other than the last
// calls': each call takes the next of pages 1 to pages - 1 (page 0 is the
// warm one), which together hold three times the last-level cache, so that
// none of a page's bytes is still in a cache when its turn comes again. Calls
// are made until they add up to two milliseconds.
double ColdTimeOf(const std::function<void(int)>& work, int pages, int* next)
{
    double spent = 0;
    int calls = 0;
    while (spent < 2e-3 || calls < 2) {
        const int page = 1 + (*next)++ % (pages - 1);
        const double start = CpuSeconds();
        work(page);
        spent += CpuSeconds() - start;
        ++calls;
    }
    return spent / calls;
}

// Pages of sizes from 10 KB to 16 MB holding 10 listings, each in many
// versions of different words, warm and cold.
void PrintSizes()
{
    std::printf("\nby page size, 10 listings (warm: the page just read; cold: a different page each call):\n");
    for (const qsizetype size : {qsizetype(10) * 1024, qsizetype(100) * 1024, qsizetype(1024) * 1024,
                                 qsizetype(4) * 1024 * 1024, qsizetype(10) * 1024 * 1024,
                                 qsizetype(16) * 1024 * 1024}) {
        const int Versions = 1 + static_cast<int>(std::max<qsizetype>(3, 96 * 1024 * 1024 / size));
        QTemporaryDir dir;
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
        DefineEngine();
        std::vector<QByteArray> pages;
        std::vector<QString> files;
        for (int v = 0; v < Versions; ++v) {
            pages.push_back(MakePage(10, size, v).toUtf8());
            files.push_back(dir.path() + QStringLiteral("/kw-search-01-01-M%1.htm").arg(v + 1));
            Fixture::WriteResultsFile(files.back(), pages.back());
        }
        EngineClass search;
        search.SetEngineName(QStringLiteral("Bench"));
        search.SetKeyword(QStringLiteral("blue widgets"));
        search.SetNumMatches(100);
        const auto extract = [&](int v) {
            CEngineConfig config;
            config.Initialize(search.PackName());
            benchmark::DoNotOptimize(MissionModule::ExtractContentFromFile(search, files[static_cast<std::size_t>(v)], config));
        };
        const auto gumbo = [&](int v) { benchmark::DoNotOptimize(GumboParse(pages[static_cast<std::size_t>(v)])); };
        const auto scan = [&](int v) { benchmark::DoNotOptimize(ScanAll(pages[static_cast<std::size_t>(v)])); };
        const int rounds = size > 4 * 1024 * 1024 ? 7 : 11;
        SideBySide warm;
        SideBySide cold;
        int next = 0;
        for (int round = 0; round < rounds; ++round) {
            warm.Add(TimeOf([&] { extract(0); }), TimeOf([&] { gumbo(0); }), TimeOf([&] { scan(0); }));
            const double e = ColdTimeOf(extract, Versions, &next);
            const double g = ColdTimeOf(gumbo, Versions, &next);
            const double m = ColdTimeOf(scan, Versions, &next);
            cold.Add(e, g, m);
        }
        const std::string kb = std::to_string(size / 1024) + " KB";
        warm.Print((kb + ", warm").c_str(), pages[0].size());
        cold.Print((kb + ", cold").c_str(), pages[0].size());
    }
}

void PrintAllRatios()
{
    std::printf("\nside by side (CPU time, medians of interleaved runs):\n");
    for (const int listings : {10, 50, 100}) {
        Fixture fixture(listings);
        EngineClass search;
        search.SetEngineName(QStringLiteral("Bench"));
        search.SetKeyword(QStringLiteral("blue widgets"));
        search.SetNumMatches(100);
        const std::string label = "100 KB, " + std::to_string(listings) + " listings";
        PrintRatios(label.c_str(), search, fixture.resultsFile, fixture.page.toUtf8());
    }
    for (int engine = 0; engine < 3; ++engine) {
        QTemporaryDir dir;
        QString resultsFile;
        QByteArray results;
        if (!PrepareRealEngine(engine, dir, &resultsFile, &results))
            continue;
        EngineClass search;
        search.SetEngineName(QString::fromLatin1(RealEngines[engine]));
        search.SetKeyword(QStringLiteral("test keyword"));
        search.SetNumMatches(30);
        const std::string label = std::string(RealEngines[engine]) + ", 3 pages, " +
                                  std::to_string(results.size() / 1024) + " KB";
        PrintRatios(label.c_str(), search, resultsFile, results);
    }
}

} // namespace

BENCHMARK(BM_ExtractRealEnginePages)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractContentFromFile)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextPageStep)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GumboParse)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemchrWholePage)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintAllRatios();
    PrintSizes();
    return 0;
}
