// The six ranking reports of one run as a set, as a Reporter run writes them:
// the Summary report, a Detail report for each of the 30 engines (the pages of
// one report pass, sharing what the driver's pages share), the Engine
// Summary, Keyword Summary, Page and Keyword and Alert reports, from the
// built-in Standard theme, for 100, 1,000 and 3,000 keywords with 100 listings
// per search (ReportBench::ListingsRun and ResultsRun).
//
// "ratio" is the CPU time of the whole set over the CPU time of writing the
// same byte count with 64 KB fwrite()s, report by report; "peak_kB" is the
// largest rise of the process's peak resident memory over the resident memory
// before a report (ReportBench::Measure). Each report also has its own ratio
// and peak ("<report>_ratio", "<report>_peak_kB"; the Detail figures are those
// of all 30 Detail reports), its CPU time ("<report>_cpu_ms") and its size
// ("<report>_MB"). Each report's baseline is written right after the report.
// The set is written five times (RANKWRIGHT_REPORT_BENCH_ROUNDS sets another
// count); each report's ratio and the set's are printed as the median of the
// rounds with the lowest and highest ("<report>_ratio_median", "_ratio_min",
// "_ratio_max"). The Alert page (about 5 KB) is measured on its own in
// bench_report_writers_bench.
//
// With RANKWRIGHT_REPORT_BENCH_KEEP naming a folder, the reports of the last
// iteration are moved there instead of removed, so that the pages of two
// builds can be compared byte for byte.
#include "report_bench_support.h"
#include "reports/reports_alert_report.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_page_and_keyword_report.h"
#include "reports/reports_summary_report.h"
#include "reports/summary_detail_pass.h"

#include <map>
#include <string>

namespace {

using namespace ReportBench;

// Removes the report, or moves it to the folder the environment names.
void DropReport(const QString& path)
{
    const QString keep = qEnvironmentVariable("RANKWRIGHT_REPORT_BENCH_KEEP");
    if (!keep.isEmpty()) {
        const QString target = keep + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile::remove(target);
        if (QFile::rename(path, target) || QFile::copy(path, target))
            QFile::remove(path);
        return;
    }
    QFile::remove(path);
}

// A Summary or Detail page of the round's pass: the pages of a round share
// one, as the report driver's pages do (made by the round's first page, in
// its time).
template <typename Writer>
Figures WriteListingReport(benchmark::State& state, BenchRun& run, const QString& name, qint32 engine,
                           std::shared_ptr<SummaryDetailPass>& pass)
{
    const QString path = run.dir.filePath(name);
    Writer writer;
    run.ConnectListings(writer, path, engine);
    const Figures figures = Measure(state, path, run.dir.filePath(QStringLiteral("baseline.bin")), [&] {
        if (!pass)
            pass = std::make_shared<SummaryDetailPass>(run.dir.filePath(QStringLiteral("pass.tmp")));
        writer.SetSummaryDetailPass(pass);
        return writer.Create();
    });
    DropReport(path);
    return figures;
}

template <typename Writer>
Figures WriteRowReport(benchmark::State& state, BenchRun& run, const QString& name)
{
    const QString path = run.dir.filePath(name);
    Writer writer;
    run.Connect(writer, path);
    const Figures figures = Measure(state, path, run.dir.filePath(QStringLiteral("baseline.bin")),
                                    [&writer] { return writer.Create(); });
    DropReport(path);
    return figures;
}

void BM_ReportSet(benchmark::State& state)
{
    BenchRun run(static_cast<int>(state.range(0)), BenchRun::Rows | BenchRun::Listings);
    std::map<std::string, Figures> reports;
    // Each report's ratio round by round, and the set's.
    std::map<std::string, RatioRounds> rounds;
    RatioRounds setRounds;
    for (auto _ : state) {
        std::map<std::string, Figures> round;
        std::shared_ptr<SummaryDetailPass> pass;
        round["Summary"] =
            WriteListingReport<CReportsSummaryReport>(state, run, QStringLiteral("Summary.htm"), 0, pass);
        for (qint32 e = 0; e < Engines; ++e)
            round["Detail"].Add(WriteListingReport<CReportsDetailReport>(
                state, run, QStringLiteral("Detail-%1.htm").arg(e), e, pass));
        pass.reset();
        round["EngineSummary"] = WriteRowReport<CReportsEngineSummaryReport>(state, run, QStringLiteral("EngineSummary.htm"));
        round["KeywordSummary"] = WriteRowReport<CReportsKeywordSummaryReport>(state, run, QStringLiteral("KeywordSummary.htm"));
        round["PageAndKeyword"] = WriteRowReport<CReportsPageAndKeywordReport>(state, run, QStringLiteral("PageKey.htm"));
        round["Alert"] = WriteRowReport<CReportsAlertReport>(state, run, QStringLiteral("Alert.htm"));
        Figures set;
        for (const auto& [name, figures] : round) {
            reports[name].Add(figures);
            rounds[name].Add(figures);
            set.Add(figures);
        }
        setRounds.Add(set);
    }
    Figures set;
    const std::string keywords = std::to_string(state.range(0));
    for (const auto& [name, figures] : reports) {
        set.Add(figures);
        state.counters[name + "_ratio"] = figures.BaselineCpu > 0 ? figures.ReportCpu / figures.BaselineCpu : 0;
        state.counters[name + "_peak_kB"] = static_cast<double>(figures.Peak);
        state.counters[name + "_cpu_ms"] = figures.ReportCpu * 1000;
        state.counters[name + "_MB"] = static_cast<double>(figures.Bytes) / (1024 * 1024);
        rounds[name].Report(state, name + "_");
        // The Alert page without alerts is about 5 KB, too small for one
        // write beside one file's baseline to mean anything: its own figure
        // is bench_report_writers_bench's BM_Alert.
        if (name != "Alert")
            rounds[name].Print("set " + keywords + " keywords: " + name);
    }
    set.Report(state);
    setRounds.Report(state);
    setRounds.Print("set " + keywords + " keywords: the six reports");
}

} // namespace

BENCHMARK(BM_ReportSet)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)
    ->Iterations(ReportBench::Rounds(5));

BENCHMARK_MAIN();
