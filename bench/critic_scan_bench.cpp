// The page analysis's HTML scan and word stage, beside gumbo merely parsing
// the same bytes:
// - "real": the nine saved result pages of the real engines (tests/fixtures/serp/)
//   one after another (each page's "</html>" left out, since it ends the scan),
//   as the page loader hands them over;
// - "inline": a synthetic page of dense inline tags;
// each with a 1-word and a 3-word phrase, at 1 MB (and 100 KB: BM_ScanAndWordsSmall),
// and in the side-by-side tables at 100 KB, 1 MB and 10 MB. Then the
// hostile pages of the scan's tests (1 MB), each as a ratio to the real page's
// time per MB, and a 20 MB local page read from its file by the page loader
// and scanned. At its end the program runs them side by side (interleaved
// rounds, CPU time) and prints, as median (lowest-highest): MB/s, gumbo's time
// over the scan's, the time per MB against the 100 KB page's (linear growth
// stays near 1), and the rise of the process's peak resident memory during one
// scan over the page's bytes (VmHWM, reset through /proc/self/clear_refs).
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

// One page scanned beside gumbo, round after round.
struct SideBySide {
    std::vector<double> scan, gumbo, timesGumbo, peakOverPage;

    void Run(const BenchPage& page, const QString& phrase, int rounds)
    {
        const double kb = double(page.bytes.size()) / 1024.0;
        for (int round = 0; round < rounds; ++round) {
            const double s = TimeOf([&] { benchmark::DoNotOptimize(ScanAndWords(page, phrase)); });
            const double g = TimeOf([&] { benchmark::DoNotOptimize(GumboParse(page.bytes)); });
            scan.push_back(s);
            gumbo.push_back(g);
            timesGumbo.push_back(g / s);
            if (round < 3) {
                const qint64 peak = PeakRiseKb([&] { benchmark::DoNotOptimize(ScanAndWords(page, phrase)); });
                peakOverPage.push_back(double(peak) / kb);
            }
        }
    }
    double SecondsPerMb(qsizetype bytes) const { return Median(scan) / (double(bytes) / 1e6); }
};

void PrintLine(const char* label, const BenchPage& page, int words, const SideBySide& side, double basePerMb)
{
    const double mb = double(page.bytes.size()) / 1e6;
    std::vector<double> perMb;
    for (const double s : side.scan)
        perMb.push_back((s / mb) / basePerMb);
    std::printf("%-16s %d-word %6.2f MB  scan %7.1f MB/s  gumbo %5.1f MB/s  gumbo/scan %s  time/MB %s  "
                "peak/page %s\n",
                label, words, mb, mb / Median(side.scan), mb / Median(side.gumbo),
                MedianAndSpread(side.timesGumbo, "%5.1fx (%.1f-%.1f)").c_str(),
                MedianAndSpread(perMb, "x%.2f (%.2f-%.2f)").c_str(),
                MedianAndSpread(side.peakOverPage, "%.2f (%.2f-%.2f)").c_str());
}

// The real and inline pages at 100 KB, 1 MB and 10 MB; time per MB against the 100 KB page's.
void PrintSizes()
{
    std::printf("\nby size (CPU time, interleaved rounds: 9, 5 at 10 MB; peak = rise of VmHWM in one scan "
                "over the page's bytes, 3 rounds):\n");
    for (const bool real : {true, false}) {
        for (const int words : {1, 3}) {
            double basePerMb = 0;
            for (const qsizetype size : {qsizetype(100) * 1024, qsizetype(1024) * 1024, qsizetype(10) * 1024 * 1024}) {
                const BenchPage page = real ? MakePage("real", RealPagesText(size), true)
                                            : MakePage("inline", InlinePageText(size), false);
                SideBySide side;
                side.Run(page, PhraseFor(page, words), size > 4 * 1024 * 1024 ? 5 : 9);
                if (basePerMb == 0)
                    basePerMb = side.SecondsPerMb(page.bytes.size());
                PrintLine(page.name, page, words, side, basePerMb);
            }
        }
    }
}

// The hostile pages, each against the real page's time per MB.
void PrintHostile()
{
    const std::vector<BenchPage>& pages = Pages();
    std::printf("\nhostile pages (1-word phrase, 5 interleaved rounds; time/MB against the 1 MB real page's):\n");
    SideBySide real;
    real.Run(pages[0], PhraseFor(pages[0], 1), 5);
    const double basePerMb = real.SecondsPerMb(pages[0].bytes.size());
    for (size_t p = 2; p < pages.size(); ++p) {
        SideBySide side;
        side.Run(pages[p], PhraseFor(pages[p], 1), 5);
        PrintLine(pages[p].name, pages[p], 1, side, basePerMb);
    }
}

// A 20 MB local page as the analysis reads it: loaded from its file by the
// page loader, scanned and closed; the peak's rise over the file's bytes.
void PrintLocalPage()
{
    std::printf("\n20 MB local page, loaded from its file and scanned (3 rounds):\n");
    for (const bool real : {true, false}) {
        const QByteArray bytes = (real ? RealPagesText(20 * 1024 * 1024) : InlinePageText(20 * 1024 * 1024)).toUtf8();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
        file.close();
        const QString phrase = QString::fromLatin1(real ? Phrases[0] : InlinePhrases[0]);
        const auto loadAndScan = [&] {
            CCriticAnalyzer analyzer;
            analyzer.SetSearchPhrase(phrase);
            analyzer.Documents().SetSearchWords(phrase);
            CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
            QString text;
            qint32 length = 0;
            double modified = 0;
            analyzer.LoadPageText(path, text, length, modified);
            analyzer.SetPageText(text);
            text.clear();
            analyzer.ParseMainLoop(doc);
            analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
            benchmark::DoNotOptimize(doc.WordCount());
        };
        std::vector<double> peak;
        std::vector<double> seconds;
        for (int round = 0; round < 3; ++round) {
            peak.push_back(double(PeakRiseKb(loadAndScan)) / (double(bytes.size()) / 1024.0));
            const double start = CpuSeconds();
            loadAndScan();
            seconds.push_back(CpuSeconds() - start);
        }
        std::printf("%-16s %6.2f MB  load+scan %7.1f MB/s  peak/page %s (%.0f MB)\n", real ? "real" : "inline",
                    double(bytes.size()) / 1e6, double(bytes.size()) / 1e6 / Median(seconds),
                    MedianAndSpread(peak, "%.2f (%.2f-%.2f)").c_str(), Median(peak) * double(bytes.size()) / 1e6);
    }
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
    return 0;
}
