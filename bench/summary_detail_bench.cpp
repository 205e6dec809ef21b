// The Summary report and one engine's Detail report of a large run, written
// from the built-in Standard theme: 30 engines, 1,000 keywords (also 100 and
// 3,000, to show that memory stays flat as keywords grow), 100 listings per
// search, two of them the user's. Listing texts live in the keyword matches'
// cache file, as in a real run (ReportBench::ListingsRun).
//
// Beside each report, its baseline: the same byte count written with 64 KB
// fwrite()s; "ratio" is the report's CPU time over the baseline's. "peak_kB"
// is how far the process's peak resident memory rose above the resident
// memory before the report: the report's own working memory beyond the run's
// data (ReportBench::Measure). Each report is written five times
// (RANKWRIGHT_REPORT_BENCH_ROUNDS sets another count), its baseline right
// after it each time; the median ratio of the rounds is printed with the
// lowest and highest.
#include "report_bench_support.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_summary_report.h"

namespace {

using namespace ReportBench;

template <typename Writer>
void WriteReport(benchmark::State& state, const QString& name)
{
    BenchRun& run = RunOf(static_cast<int>(state.range(0)), BenchRun::Listings);
    const QString path = run.dir.filePath(name);
    Figures total;
    RatioRounds rounds;
    for (auto _ : state) {
        auto writer = std::make_unique<Writer>();
        run.ConnectListings(*writer, path, 0);
        const Figures round = Measure(state, path, run.dir.filePath(QStringLiteral("baseline.bin")),
                                      [&writer] { return writer->Create(); });
        total.Add(round);
        rounds.Add(round);
    }
    total.Report(state);
    rounds.Report(state);
    rounds.Print(QFileInfo(name).baseName().toStdString() + " " + std::to_string(state.range(0)) + " keywords");
    state.counters["listings"] = static_cast<double>(run.listings->matches->Count());
}

void BM_Summary(benchmark::State& state)
{
    WriteReport<CReportsSummaryReport>(state, QStringLiteral("Summary.htm"));
}
void BM_DetailOneEngine(benchmark::State& state)
{
    WriteReport<CReportsDetailReport>(state, QStringLiteral("Detail.htm"));
}

} // namespace

BENCHMARK(BM_Summary)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_DetailOneEngine)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));

BENCHMARK_MAIN();
