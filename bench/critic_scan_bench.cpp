// The page analysis's HTML scan and word stage, beside gumbo merely parsing
// the same bytes:
// - "real": the nine saved result pages of the real engines (tests/fixtures/serp/)
//   one after another (each page's "</html>" left out, since it ends the scan);
// - "inline": a synthetic page of dense inline tags;
// each with a 1-word and a 3-word phrase, at 1 MB (and 100 KB: BM_ScanAndWordsSmall),
// where the benchmarks of the scan alone hand it the text as the page loader
// leaves it. The side-by-side tables count from the file, as the analysis
// reads a page: each page is written to a file once, and each round runs the
// analyzer's own page loading (LoadPageText: read, decode, "&lt; " and the
// entities), its check of the page (IsValidPage), the scan and the word stage
// on that file, while gumbo's side reads the same file and parses it. The
// tables: the real and inline pages at 100 KB, 1 MB and 10 MB; the hostile
// pages of the scan's tests (1 MB), each as a ratio to the real page's time
// per MB; and a 20 MB local page. Each prints, as median (lowest-highest) of
// interleaved rounds (CPU time): MB/s, gumbo's time over the analysis's, the
// time per MB against the 100 KB page's (linear growth stays near 1), and the
// rise of the process's peak resident memory during one round over the
// file's bytes (VmHWM, reset through /proc/self/clear_refs). The program ends
// with the real pages' figures against their goals.
// A --benchmark_filter that picks some benchmarks runs only those.
#include "bench_stats.h"
#include "core/html_char_encoding.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gumbo.h>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using BenchStats::Median;
using BenchStats::MedianAndSpread;
using BenchStats::StatusKb;

constexpr qsizetype PageSize = 1024 * 1024;

QString LoadedAsTheLoaderDoes(const QString& text)
{
    QString loaded = text;
    loaded.replace(QStringLiteral("&lt; "), QStringLiteral(" "), Qt::CaseInsensitive);
    return modHTMLCharEncoding::DecodeEntities(loaded);
}

QString RealPagesText(qsizetype size = PageSize)
{
    // The smallest first, so that the 100 KB page is two whole pages.
    const char* const names[] = {"duckduckgo/page1", "duckduckgo/page2", "duckduckgo/page3",
                                 "bing/page1",       "bing/page2",       "bing/page3",
                                 "google/page1",     "google/page2",     "google/page3"};
    QString all;
    for (int next = 0; all.size() < size; next = (next + 1) % 9) {
        QFile file(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/../tests/fixtures/serp/pages/%1.html")
                       .arg(QLatin1StringView(names[next])));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString page = QString::fromUtf8(file.readAll());
        page.remove(QStringLiteral("</html>"), Qt::CaseInsensitive);
        all += page;
    }
    return all + QStringLiteral("</html>");
}

QString Repeated(const QString& unit, qsizetype size = PageSize)
{
    return unit.repeated((size + unit.size() - 1) / unit.size());
}

QString InlinePageText(qsizetype size = PageSize)
{
    return QStringLiteral("<html><head><title>word text more</title></head><body>") +
           Repeated(QStringLiteral("<p><b>word</b> <i>text</i><span class=\"s\">more</span><em>word</em> "
                                   "<a href=\"/p/1.html\">text more</a><br><font color=\"#333\">word text</font>"
                                   "<td>more</td><strong>text</strong></p>\r\n"),
                    size) +
           QStringLiteral("</body></html>");
}

struct BenchPage {
    const char* name;
    QString text;      // as the scan reads it
    QByteArray bytes;  // what gumbo parses
};

BenchPage MakePage(const char* name, const QString& raw, bool loaded)
{
    return {name, loaded ? LoadedAsTheLoaderDoes(raw) : raw, raw.toUtf8()};
}

const std::vector<BenchPage>& Pages()
{
    static const std::vector<BenchPage> pages = [] {
        std::vector<BenchPage> list;
        list.push_back(MakePage("real", RealPagesText(), true));
        list.push_back(MakePage("inline", InlinePageText(), false));
        // The hostile pages of the scan's tests.
        const QString nul(QChar(0));
        const QString high(QChar(0xD800));
        list.push_back(MakePage("nested fonts",
                                QStringLiteral("<html><body><table><tr><td bgcolor=\"#ffffff\">") +
                                    QStringLiteral("<font color=\"#FFFFFF\">x").repeated(100000) +
                                    QStringLiteral("</td></tr></table></body></html>"),
                                false));
        list.push_back(MakePage("unclosed title", Repeated(QStringLiteral("<title>x ")), false));
        list.push_back(MakePage("unclosed script", Repeated(QStringLiteral("<script>x ")), false));
        list.push_back(MakePage("unclosed style", Repeated(QStringLiteral("<style>x ")), false));
        list.push_back(MakePage("frames", Repeated(QStringLiteral("<frame src=a>x ")), false));
        list.push_back(MakePage("unended NOFRAMES", QStringLiteral("<frame>x ").repeated(60000) +
                                                        QStringLiteral("<noframes") + QString(PageSize / 2, u'x'),
                                false));
        list.push_back(MakePage("open comment",
                                QStringLiteral("<p>x</p><!--") + Repeated(QStringLiteral("x <a href=y>z</a> ")), false));
        list.push_back(MakePage("open <%",
                                QStringLiteral("<p>x</p><%") + Repeated(QStringLiteral("x <h1>z</h1> -- >")), false));
        list.push_back(MakePage("lone <", QStringLiteral("<p>x</p>") + QString(1000000, u'<') +
                                              QStringLiteral("<b>x</b></html>"),
                                false));
        list.push_back(MakePage("lone < no >", QStringLiteral("<p>x</p>") + QStringLiteral("< x ").repeated(250000),
                                false));
        list.push_back(MakePage("lone &", QStringLiteral("<p>") + QString(1000000, u'&') + QStringLiteral("</p>x</html>"),
                                false));
        list.push_back(MakePage("1 MB address", QStringLiteral("<a href=\"http://") + QString(PageSize, u'x') +
                                                    QStringLiteral("\">x</a></html>"),
                                false));
        list.push_back(MakePage("1 MB image text",
                                QStringLiteral("<img alt=\"") + Repeated(QStringLiteral("x ")) + QStringLiteral("\">"),
                                false));
        list.push_back(MakePage("NUL, surrogates",
                                Repeated(QStringLiteral("<b>x") + nul + QStringLiteral("x</b><td bgcolor=") + high +
                                         QStringLiteral(" ><font color=") + high + QStringLiteral(" size=1>x") +
                                         QStringLiteral("</font></td>") + QString::fromUtf8("\xff\xfe( ")) +
                                    QStringLiteral("</html>"),
                                false));
        return list;
    }();
    return pages;
}

const char* const Phrases[] = {"KEYWORD", "TEST KEYWORD SEARCH"};
const char* const InlinePhrases[] = {"WORD", "WORD TEXT MORE"};

QString PhraseFor(const BenchPage& page, int words)
{
    const bool real = QLatin1StringView(page.name) == QLatin1StringView("real");
    return QString::fromLatin1((real ? Phrases : InlinePhrases)[words == 1 ? 0 : 1]);
}

// One document scanned and closed, as the analysis run does for each page.
float ScanAndWords(const BenchPage& page, const QString& phrase)
{
    CCriticAnalyzer analyzer;
    analyzer.SetSearchPhrase(phrase);
    analyzer.Documents().SetSearchWords(phrase);
    CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    analyzer.SetPageText(page.text);
    analyzer.ParseMainLoop(doc);
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    return doc.WordCount() + doc.FullMatchCount();
}

std::size_t GumboParse(const QByteArray& bytes)
{
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::size_t children = output->root->v.element.children.length;
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return children;
}

void BM_ScanAndWords(benchmark::State& state)
{
    const BenchPage& page = Pages()[size_t(state.range(0))];
    const QString phrase = PhraseFor(page, int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAndWords(page, phrase));
    state.SetLabel(std::string(page.name) + ", " + std::to_string(state.range(1)) + "-word phrase");
    state.SetBytesProcessed(int64_t(state.iterations()) * page.bytes.size());
}

// The real and inline pages at 100 KB, where a page's fixed costs weigh most.
void BM_ScanAndWordsSmall(benchmark::State& state)
{
    static const BenchPage pages[] = {MakePage("real", RealPagesText(100 * 1024), true),
                                      MakePage("inline", InlinePageText(100 * 1024), false)};
    const BenchPage& page = pages[state.range(0)];
    const QString phrase = PhraseFor(page, int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAndWords(page, phrase));
    state.SetLabel(std::string(page.name) + " 100 KB, " + std::to_string(state.range(1)) + "-word phrase");
    state.SetBytesProcessed(int64_t(state.iterations()) * page.bytes.size());
}

void BM_GumboParse(benchmark::State& state)
{
    const BenchPage& page = Pages()[size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(GumboParse(page.bytes));
    state.SetLabel(page.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.bytes.size());
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU time of one call: the mean over enough calls to last 20 ms, after one untimed.
double TimeOf(const std::function<void()>& work)
{
    work();
    int calls = 1;
    while (true) {
        const double start = CpuSeconds();
        for (int i = 0; i < calls; ++i)
            work();
        const double spent = CpuSeconds() - start;
        if (spent >= 20e-3)
            return spent / calls;
        calls *= 2;
    }
}

// How far one call raises the process's peak resident memory, in kB.
qint64 PeakRiseKb(const std::function<void()>& work)
{
    // Freed memory goes back to the system first, so that the rise is the call's own.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = StatusKb("VmRSS:");
    work();
    return StatusKb("VmHWM:") - before;
}

// A page written to a file once, which each round of the side-by-side
// tables reads; the file goes with it.
struct PageFile {
    const char* name;
    qsizetype size = 0; // the file's bytes
    QString path;

    PageFile(const char* pageName, const QByteArray& bytes) : name(pageName), size(bytes.size())
    {
        static QTemporaryDir dir;
        static int made = 0;
        path = dir.filePath(QStringLiteral("page%1.htm").arg(++made));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "the page cannot be written to %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
    ~PageFile() { QFile::remove(path); }
};

// One page as the analysis reads its main page: the page loader reads and
// decodes the file, the page is checked, scanned and its words counted, and
// the document is closed.
float AnalyseFile(const QString& path, const QString& phrase)
{
    CCriticAnalyzer analyzer;
    analyzer.SetSearchPhrase(phrase);
    analyzer.Documents().SetSearchWords(phrase);
    CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    {
        QString text;
        qint32 length = 0;
        double modified = 0;
        analyzer.LoadPageText(path, text, length, modified);
        analyzer.SetPageText(text);
    }
    if (!analyzer.IsValidPage())
        return -1;
    analyzer.ParseMainLoop(doc);
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    return doc.WordCount() + doc.FullMatchCount();
}

// gumbo's side: the same file read and parsed.
std::size_t GumboFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return GumboParse(file.readAll());
}

// One page analysed from its file beside gumbo, round after round.
struct SideBySide {
    std::vector<double> scan, gumbo, timesGumbo, peakOverPage;

    void Run(const PageFile& page, const QString& phrase, int rounds, int peakRounds = 3)
    {
        const double kb = double(page.size) / 1024.0;
        for (int round = 0; round < rounds; ++round) {
            const double s = TimeOf([&] { benchmark::DoNotOptimize(AnalyseFile(page.path, phrase)); });
            const double g = TimeOf([&] { benchmark::DoNotOptimize(GumboFile(page.path)); });
            scan.push_back(s);
            gumbo.push_back(g);
            timesGumbo.push_back(g / s);
            if (round < peakRounds) {
                const qint64 peak = PeakRiseKb([&] { benchmark::DoNotOptimize(AnalyseFile(page.path, phrase)); });
                peakOverPage.push_back(double(peak) / kb);
            }
        }
    }
    double SecondsPerMb(qsizetype bytes) const { return Median(scan) / (double(bytes) / 1e6); }
};

void PrintLine(const char* label, const PageFile& page, int words, const SideBySide& side, double basePerMb)
{
    const double mb = double(page.size) / 1e6;
    std::vector<double> perMb;
    for (const double s : side.scan)
        perMb.push_back((s / mb) / basePerMb);
    std::printf("%-16s %d-word %6.2f MB  analysis %7.1f MB/s  gumbo %5.1f MB/s  gumbo/analysis %s  time/MB %s  "
                "peak/page %s\n",
                label, words, mb, mb / Median(side.scan), mb / Median(side.gumbo),
                MedianAndSpread(side.timesGumbo, "%5.1fx (%.1f-%.1f)").c_str(),
                MedianAndSpread(perMb, "x%.2f (%.2f-%.2f)").c_str(),
                MedianAndSpread(side.peakOverPage, "%.2f (%.2f-%.2f)").c_str());
}

// The real pages' figures of every size and phrase, for the closing lines.
struct RealFigures {
    std::vector<double> timesGumbo; // the median of each line
    std::vector<double> peak;       // the median of each line
    std::vector<double> allTimesGumbo, allPeak; // every round
    void Add(const SideBySide& side)
    {
        timesGumbo.push_back(Median(side.timesGumbo));
        peak.push_back(Median(side.peakOverPage));
        allTimesGumbo.insert(allTimesGumbo.end(), side.timesGumbo.begin(), side.timesGumbo.end());
        allPeak.insert(allPeak.end(), side.peakOverPage.begin(), side.peakOverPage.end());
    }
};

RealFigures& Real()
{
    static RealFigures figures;
    return figures;
}

// The real and inline pages at 100 KB, 1 MB and 10 MB; time per MB against the 100 KB page's.
void PrintSizes()
{
    std::printf("\nby size, from the file (CPU time, interleaved rounds: 9, 5 at 10 MB; peak = rise of VmHWM in "
                "one round over the file's bytes, 3 rounds):\n");
    for (const bool real : {true, false}) {
        for (const int words : {1, 3}) {
            double basePerMb = 0;
            for (const qsizetype size : {qsizetype(100) * 1024, qsizetype(1024) * 1024, qsizetype(10) * 1024 * 1024}) {
                const PageFile page(real ? "real" : "inline",
                                    (real ? RealPagesText(size) : InlinePageText(size)).toUtf8());
                SideBySide side;
                side.Run(page, QString::fromLatin1((real ? Phrases : InlinePhrases)[words == 1 ? 0 : 1]),
                         size > 4 * 1024 * 1024 ? 5 : 9);
                if (basePerMb == 0)
                    basePerMb = side.SecondsPerMb(page.size);
                PrintLine(page.name, page, words, side, basePerMb);
                if (real)
                    Real().Add(side);
            }
        }
    }
}

// The hostile pages, each against the real page's time per MB.
void PrintHostile()
{
    const std::vector<BenchPage>& pages = Pages();
    std::printf("\nhostile pages, from the file (1-word phrase, 5 interleaved rounds; time/MB against the 1 MB "
                "real page's):\n");
    SideBySide real;
    const PageFile realFile(pages[0].name, pages[0].bytes);
    real.Run(realFile, PhraseFor(pages[0], 1), 5);
    const double basePerMb = real.SecondsPerMb(realFile.size);
    for (size_t p = 2; p < pages.size(); ++p) {
        const PageFile file(pages[p].name, pages[p].bytes);
        SideBySide side;
        side.Run(file, PhraseFor(pages[p], 1), 5);
        PrintLine(file.name, file, 1, side, basePerMb);
    }
}

// A 20 MB local page as the analysis reads it, beside gumbo reading the same file.
void PrintLocalPage()
{
    std::printf("\n20 MB local page, from the file (3 interleaved rounds):\n");
    for (const bool real : {true, false}) {
        const PageFile page(real ? "real" : "inline",
                            (real ? RealPagesText(20 * 1024 * 1024) : InlinePageText(20 * 1024 * 1024)).toUtf8());
        SideBySide side;
        side.Run(page, QString::fromLatin1(real ? Phrases[0] : InlinePhrases[0]), 3);
        PrintLine(page.name, page, 1, side, side.SecondsPerMb(page.size));
        if (real)
            Real().Add(side);
    }
}

// The real pages' figures against their goals: the analysis from the file
// at least 10 times as fast as gumbo, and its peak at most 1.5 times the
// page's bytes, or 2.5 times while the scan holds the page's text as UTF-16
// (QString), which alone is twice the bytes of a mostly ASCII page.
void PrintGoals()
{
    const RealFigures& real = Real();
    if (real.timesGumbo.empty())
        return;
    const auto [lowTimes, highTimes] = std::minmax_element(real.timesGumbo.begin(), real.timesGumbo.end());
    const auto [lowPeak, highPeak] = std::minmax_element(real.peak.begin(), real.peak.end());
    std::printf("\nreal pages from the file, all sizes and phrases (medians of the lines, lowest..highest; every "
                "round's median [lowest..highest]):\n");
    std::printf("  gumbo/analysis  %.1fx..%.1fx  every round %s   goal >= 10x: %s\n", *lowTimes, *highTimes,
                MedianAndSpread(real.allTimesGumbo, "%.1fx [%.1f..%.1f]").c_str(),
                *lowTimes >= 10 ? "met" : "not met");
    std::printf("  peak/page       %.2f..%.2f  every round %s   goal <= 1.5: %s; the scan holds the text as UTF-16, "
                "goal <= 2.5: %s\n",
                *lowPeak, *highPeak, MedianAndSpread(real.allPeak, "%.2f [%.2f..%.2f]").c_str(),
                *highPeak <= 1.5 ? "met" : "not met", *highPeak <= 2.5 ? "met" : "not met");
}

// The analysis from the file (as the side-by-side tables count it) of the
// real and inline pages at 1 MB and the real page at 20 MB and 100 KB.
void BM_AnalyseFile(benchmark::State& state)
{
    static const PageFile* const files[] = {
        new PageFile("real", Pages()[0].bytes), new PageFile("inline", Pages()[1].bytes),
        new PageFile("real 20 MB", RealPagesText(20 * 1024 * 1024).toUtf8()),
        new PageFile("real 100 KB", RealPagesText(100 * 1024).toUtf8())};
    const PageFile& page = *files[state.range(0)];
    const QString phrase = QString::fromLatin1(state.range(0) == 1 ? InlinePhrases[0] : Phrases[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseFile(page.path, phrase));
    state.SetLabel(page.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size);
}

void AllPages(benchmark::internal::Benchmark* bench)
{
    for (int p = 0; p < 16; ++p)
        bench->Args({p, 1});
    bench->Args({0, 3});
    bench->Args({1, 3});
}

} // namespace

BENCHMARK(BM_ScanAndWords)->Apply(AllPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAndWordsSmall)->ArgsProduct({{0, 1}, {1, 3}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GumboParse)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A filter that picks some of the benchmarks runs only those: the
    // side-by-side tables follow a run of all of them, or of none
    // (--benchmark_filter=NONE).
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (Pages().front().text.isEmpty()) {
        std::fprintf(stderr, "the saved result pages cannot be read\n");
        return 1;
    }
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (filtered && ran > 0)
        return 0;
    PrintSizes();
    PrintHostile();
    PrintLocalPage();
    PrintGoals();
    return 0;
}
