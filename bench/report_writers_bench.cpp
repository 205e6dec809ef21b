// The Engine Summary, Keyword Summary, Page and Keyword and Alert reports of a
// large run, written from the built-in Standard theme: 30 engines, 1,000
// keywords (also 100 and 3,000, to show that memory stays flat as keywords
// grow), 100 listings scanned per search. Each engine and keyword has two
// rows of the user's site and one of a competitor.
//
// Beside each report, its baseline: the same byte count written with 64 KB
// fwrite()s to a file in the same folder; "ratio" is the report's CPU time
// over the baseline's.
//
// Counters per report: the report's size, and "peak_kB", how far the
// process's peak resident memory (VmHWM, reset before each report through
// /proc/self/clear_refs) rose above the resident memory before the report:
// the report's own working memory beyond the run's data.
#include "missions/ireport_settings.h"
#include "services/mission_data.h"
#include "reports/ireport_writer.h"
#include "reports/reports_alert_report.h"
#include "reports/reports_common_info.h"
#include "reports/reports_engine_summary_report.h"
#include "reports/reports_keyword_summary_report.h"
#include "reports/reports_page_and_keyword_report.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>

namespace {

constexpr int Engines = 30;
constexpr int Listings = 100;

class BuiltInTemplates : public IReportSettings {
public:
    QVariant ReportTemplate(qint32 reportType) const override { return 101 + reportType; }
};

qint64 ProcKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds to write bytes with 64 KB fwrite()s, then close the file.
double BufferedWrite(const QString& path, qint64 bytes)
{
    static const QByteArray chunk(64 * 1024, 'x');
    const double start = CpuSeconds();
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return 0;
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        const auto n = static_cast<size_t>(std::min<qint64>(left, chunk.size()));
        benchmark::DoNotOptimize(std::fwrite(chunk.constData(), 1, n, file));
    }
    std::fclose(file);
    return CpuSeconds() - start;
}

struct Run {
    QTemporaryDir dir;
    std::shared_ptr<CReportsResults> results = std::make_shared<CReportsResults>();
    std::shared_ptr<CReportsResults> previous = std::make_shared<CReportsResults>();
    std::shared_ptr<CReportsCommonInfo> info = std::make_shared<CReportsCommonInfo>();
    BuiltInTemplates settings;
    int keywords = 0;

    explicit Run(int keywordCount) : keywords(keywordCount)
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        MissionTable& missions = GlobalModule::Missions();
        missions.clear();
        MissionDataType mission;
        mission.MissionID = 1;
        mission.OutputPath = dir.path();
        mission.SearchMatches = Listings;
        mission.PriorLastRunDate = 46000;
        mission.IncludeNoPageFoundOption = 1;
        for (int e = 0; e < Engines; ++e) {
            mission.PickedEngines.append(QStringLiteral("Engine %1").arg(e));
            mission.PickedEnginesDetailError.append(QString());
        }
        missions.append(mission);
        info->SetMissionIndex(0);
        for (int e = 0; e < Engines; ++e) {
            for (int k = 0; k < keywords; ++k) {
                const int p = (e * 7 + k * 13) % Listings + 1;
                for (int r = 0; r < 3; ++r) {
                    const auto row = results->Add();
                    row->SetEngine(mission.PickedEngines.at(e));
                    row->SetKeyword(QStringLiteral("keyword number %1").arg(k));
                    row->SetUrl(QStringLiteral("http://www.example.com/page%1.html").arg((k + r) % 200));
                    const qint16 pos = static_cast<qint16>(r == 2 ? 0 : (p + r * 5 - 1) % Listings + 1);
                    row->SetPosition(0, pos);
                    row->SetPosition(1, pos > 1 ? static_cast<qint16>(pos - 1) : pos);
                    row->SetLastPosition(0, QString::number((p + 3) % Listings + 1));
                    row->SetLastPosition(1, QString::number((p + 3) % Listings));
                    row->SetChange(0, QString::number(((p + 3) % Listings + 1) - pos));
                    row->SetChange(1, QString::number(((p + 3) % Listings) - pos));
                    row->SetPage(static_cast<qint16>(pos > 0 ? (pos - 1) / 10 + 1 : 10));
                    row->SetMatchesScanned(Listings);
                    row->SetDetailLink(QStringLiteral("Detail-E%1-1.htm#L%2").arg(e).arg(pos));
                    row->SetIsFromUserDomain(true);
                    row->SetPagesFound(pos > 0);
                    if (r == 0) {
                        const auto before = previous->Add();
                        before->SetEngine(row->Engine());
                        before->SetKeyword(row->Keyword());
                        before->SetUrl(row->Url());
                        before->SetPosition(0, static_cast<qint16>((p + 3) % Listings + 1));
                        before->SetPosition(1, static_cast<qint16>((p + 3) % Listings));
                        before->SetIsFromUserDomain(true);
                        before->SetTag(static_cast<qint16>(k % 5 == 0 ? 0 : 1));
                    }
                }
            }
        }
    }
};

Run& RunOf(int keywords)
{
    static std::unique_ptr<Run> run;
    if (!run || run->keywords != keywords)
        run = std::make_unique<Run>(keywords);
    return *run;
}

void WriteReport(benchmark::State& state, const std::function<std::unique_ptr<IReportWriter>()>& make,
                 const QString& name)
{
    Run& run = RunOf(static_cast<int>(state.range(0)));
    const QString path = run.dir.filePath(name);
    qint64 peak = 0;
    qint64 rssBefore = 0;
    double reportCpu = 0;
    double baselineCpu = 0;
    for (auto _ : state) {
        std::unique_ptr<IReportWriter> writer = make();
        writer->SetFileName(path);
        writer->SetMissionIndex(0);
        writer->SetReportSettings(&run.settings);
        writer->SetReportResults(run.results);
        writer->SetPreviousResults(run.previous);
        writer->SetCommonInfo(run.info);
        // Free memory goes back to the system first, so the rise of the peak
        // over the resident memory is what the report itself needs.
        malloc_trim(0);
        ResetPeak();
        const qint64 before = ProcKb("VmRSS");
        rssBefore = before;
        const double start = CpuSeconds();
        if (!writer->Create())
            state.SkipWithError("Create failed");
        reportCpu += CpuSeconds() - start;
        peak = std::max(peak, ProcKb("VmHWM") - before);
        state.PauseTiming();
        baselineCpu += BufferedWrite(run.dir.filePath(QStringLiteral("baseline.bin")), QFileInfo(path).size());
        state.ResumeTiming();
    }
    state.counters["report_cpu_ms"] = reportCpu * 1000 / static_cast<double>(state.iterations());
    state.counters["fwrite_cpu_ms"] = baselineCpu * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = baselineCpu > 0 ? reportCpu / baselineCpu : 0;
    state.counters["peak_kB"] = static_cast<double>(peak);
    state.counters["rss_kB"] = static_cast<double>(rssBefore);
    state.counters["report_kB"] = static_cast<double>(QFileInfo(path).size() / 1024);
    state.counters["rows"] = static_cast<double>(run.results->Count());
}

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
    WriteReport(state, [] { return std::make_unique<CReportsAlertReport>(); }, QStringLiteral("Alert.htm"));
}

} // namespace

BENCHMARK(BM_EngineSummary)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_KeywordSummary)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PageAndKeyword)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Alert)->ArgName("keywords")->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
