// The Engine Summary, Keyword Summary, Page and Keyword and Alert reports of a
// large run, written from the built-in Standard theme: 30 engines, 1,000
// keywords (also 100 and 3,000, to show that memory stays flat as keywords
// grow), 100 listings scanned per search. Each engine and keyword has two
// rows of the user's site and one of a competitor (ReportBench::ResultsRun).
//
// Beside each report, its baseline: the same byte count written with 64 KB
// fwrite()s to a file in the same folder; "ratio" is the report's CPU time
// over the baseline's. "peak_kB" is how far the process's peak resident
// memory rose above the resident memory before the report: the report's own
// working memory beyond the run's data (ReportBench::Measure). Each baseline
// is written right after its report; each benchmark writes its report five
// times (RANKWRIGHT_REPORT_BENCH_ROUNDS sets another count) and prints the
// median ratio of the rounds with the lowest and highest.
//
// The Alert page without alerts (BM_Alert) is about 5 KB: one such write
// beside one file's baseline is noise, so a round writes it 200 times, each
// beside a baseline file of its own size (ReportBench::MeasureRepeated).
//
// The run's rows carry no keyword standings (nothing gives them any), so
// BM_Alert writes a page without a dropped, lost, new or unmeasured keyword:
// the report's fixed cost. BM_AlertOfStandings writes it from a copy of the
// rows whose standings are assigned against the previous run's rows, where
// every keyword of every engine reads as new (30,000 rows at 1,000
// keywords): the cost of the rows it shows.
//
// BM_RowsAndStandings times what the data set itself spends on such a run
// before any report: adding its rows ("add_cpu_ms") and giving them their
// keywords' standings against the previous run ("standings_cpu_ms"), where
// the index of standings that the Alert report reads is kept.
//
// With RANKWRIGHT_REPORT_BENCH_KEEP naming a folder, each report's last page
// is copied there (its name with the keyword count in front), so that the
// pages of two builds can be compared byte for byte.
#include "report_bench_support.h"
#include "reports/keyword_standings.h"
#include "reports/reports_alert_report.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_page_and_keyword_report.h"

#include <functional>

namespace {

using namespace ReportBench;

// Writes the report once a round; times > 1 writes it that many times a
// round, each time beside its own baseline (MeasureRepeated).
// Copies the page to the folder RANKWRIGHT_REPORT_BENCH_KEEP names, if any,
// under its name with the keyword count in front.
void KeepPage(const QString& path, const QString& name, qint64 keywords)
{
    const QString keep = qEnvironmentVariable("RANKWRIGHT_REPORT_BENCH_KEEP");
    if (keep.isEmpty())
        return;
    const QString target = keep + QLatin1Char('/') + QString::number(keywords) + QLatin1Char('-') + name;
    QFile::remove(target);
    QFile::copy(path, target);
}

void WriteReport(benchmark::State& state, const std::function<std::unique_ptr<IReportWriter>()>& make,
                 const QString& name, int times = 1)
{
    BenchRun& run = RunOf(static_cast<int>(state.range(0)), BenchRun::Rows);
    const QString path = run.dir.filePath(name);
    const QString baseline = run.dir.filePath(QStringLiteral("baseline.bin"));
    Figures total;
    RatioRounds rounds;
    for (auto _ : state) {
        std::unique_ptr<IReportWriter> writer = make();
        run.Connect(*writer, path);
        const auto create = [&writer] { return writer->Create(); };
        const Figures round = times > 1 ? MeasureRepeated(state, path, baseline, times, create)
                                        : Measure(state, path, baseline, create);
        total.Add(round);
        rounds.Add(round);
    }
    total.Report(state);
    rounds.Report(state);
    QString what = QFileInfo(name).baseName() + QStringLiteral(" ") + QString::number(state.range(0))
                   + QStringLiteral(" keywords");
    if (times > 1)
        what += QStringLiteral(" (x%1 a round)").arg(times);
    rounds.Print(what.toStdString());
    KeepPage(path, name, state.range(0));
    state.counters["rows"] = static_cast<double>(run.rows->results->Count());
}

// The Alert page without alerts is about 5 KB whatever the run holds: it is
// written this many times a round, each beside a baseline of its own size.
constexpr int AlertTimes = 200;

void BM_EngineSummary(benchmark::State& state)
{
    WriteReport(state, [] { return std::make_unique<CReportsEngineSummaryReport>(); }, QStringLiteral("EngineSummary.htm"));
}
void BM_KeywordSummary(benchmark::State& state)
{
    WriteReport(state, [] { return std::make_unique<CReportsKeywordSummaryReport>(); }, QStringLiteral("KeywordSummary.htm"));
}
void BM_PageAndKeyword(benchmark::State& state)
{
    WriteReport(state, [] { return std::make_unique<CReportsPageAndKeywordReport>(); }, QStringLiteral("PageKey.htm"));
}
void BM_Alert(benchmark::State& state)
{
    WriteReport(state, [] { return std::make_unique<CReportsAlertReport>(); }, QStringLiteral("Alert.htm"), AlertTimes);
}

void BM_AlertOfStandings(benchmark::State& state)
{
    const int keywords = static_cast<int>(state.range(0));
    BenchRun& run = RunOf(keywords, BenchRun::Rows);
    static std::unique_ptr<ResultsRun> assigned;
    static int assignedKeywords = 0;
    if (!assigned || assignedKeywords != keywords) {
        assigned.reset();
        assigned = std::make_unique<ResultsRun>(GlobalModule::Missions().at(0), keywords);
        KeywordStandings::Assign(*assigned->results, assigned->previous.get(), GlobalModule::Missions().at(0));
        assignedKeywords = keywords;
    }
    const QString path = run.dir.filePath(QStringLiteral("AlertOfStandings.htm"));
    Figures total;
    RatioRounds rounds;
    for (auto _ : state) {
        CReportsAlertReport writer;
        run.Connect(writer, path);
        writer.SetReportResults(assigned->results);
        writer.SetPreviousResults(assigned->previous);
        const Figures round = Measure(state, path, run.dir.filePath(QStringLiteral("baseline.bin")),
                                      [&writer] { return writer.Create(); });
        total.Add(round);
        rounds.Add(round);
    }
    total.Report(state);
    rounds.Report(state);
    rounds.Print("AlertOfStandings " + std::to_string(keywords) + " keywords");
    KeepPage(path, QStringLiteral("AlertOfStandings.htm"), keywords);
}

void BM_RowsAndStandings(benchmark::State& state)
{
    const int keywords = static_cast<int>(state.range(0));
    RunOf(keywords, BenchRun::Rows);
    const MissionDataType& mission = GlobalModule::Missions().at(0);
    double addCpu = 0;
    double standingsCpu = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        auto rows = std::make_unique<ResultsRun>(mission, keywords);
        const double added = CpuSeconds();
        KeywordStandings::Assign(*rows->results, rows->previous.get(), mission);
        const double assigned = CpuSeconds();
        addCpu += added - start;
        standingsCpu += assigned - added;
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["add_cpu_ms"] = addCpu * 1000 / iterations;
    state.counters["standings_cpu_ms"] = standingsCpu * 1000 / iterations;
}

} // namespace

BENCHMARK(BM_EngineSummary)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_KeywordSummary)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_PageAndKeyword)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_Alert)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));

BENCHMARK(BM_AlertOfStandings)->ArgName("keywords")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_RowsAndStandings)->ArgName("keywords")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(ReportBench::Rounds(5));

BENCHMARK_MAIN();
