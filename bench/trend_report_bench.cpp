// The Trend report of a long-running mission, a page per engine, graphs off:
// two years of daily runs (730 days) of 10 engines, at 100, 300 and 1,000
// keywords, from the built-in Standard template; and the position graph the
// report draws per engine and keyword.
//
//   BM_TrendPerEngine/keywords  all ten engine pages of one run (the history
//                               read once and shared by the ten writers).
//   BM_BufferedWrite/keywords   the same bytes (the pages just written) written
//                               with 64 KB fwrite()s, a file per page (CPU
//                               time): the baseline of every report benchmark.
//   BM_PositionChart            one PositionChart of 730 daily points built
//                               and saved as PNG; run 1,000 times, so the time
//                               shown is the time per chart over 1,000 charts.
//
// The history files are generated once, with the results data file's own
// record writer, into "trend_bench_data" beside this program in the build
// folder, and reused by later runs (a file whose header does not count the
// expected records is made again).
//
// Counters of BM_TrendPerEngine: "pages_MB", the bytes written; "ratio", the
// median over the rounds (five, or RANKWRIGHT_REPORT_BENCH_ROUNDS) of the
// report's CPU time over the CPU time of the 64 KB fwrite()s of its bytes
// (each round's baseline written right after its report; "ratio_min",
// "ratio_max" the spread);
// "peak_MB", how far the process's peak resident memory (VmHWM, reset before
// the run through /proc/self/clear_refs) rose above the resident memory
// before it; "maxrss_MB", the process's peak resident memory so far
// (getrusage).
#include "bench_stats.h"
#include "platform/charts/position_chart.h"
#include "missions/ireport_settings.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "reports/reports_common_info.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_trend_report.h"
#include "report_bench_support.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using BenchStats::Median;

constexpr int Engines = 10;
constexpr int Days = 730;
constexpr int Listings = 100;

using ReportBench::BuiltInTemplates;
using ReportBench::ProcKb;
using ReportBench::ResetPeak;

double MaxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString EngineName(int e)
{
    return QStringLiteral("Engine %1").arg(e);
}

QString KeywordName(int k)
{
    return QStringLiteral("keyword number %1").arg(k);
}

// The first run day: 730 days up to 2026-11-30.
QDate FirstDay()
{
    return QDate(2026, 11, 30).addDays(-(Days - 1));
}

double RunDateOf(const QDate& day)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day)) + 0.375; // 9:00
}

QString DataFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/trend_bench_data");
    QDir().mkpath(folder);
    return folder;
}

// The history of `keywords` keywords: one record per day, engine and keyword,
// the user's page at a position that drifts, not found every 17th day.
QString HistoryFile(int keywords)
{
    const QString path = DataFolder() + QStringLiteral("/History3-K%1.dat").arg(keywords);
    const qint32 count = Days * Engines * keywords;
    const QByteArray header = CReportsDataFile::HeaderBytes(count);
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.read(header.size()) == header)
            return path;
    }
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(header);
    QByteArray chunk;
    qint32 sequence = 0;
    CReportsResult row;
    row.SetStatusCode(QStringLiteral("SUCCESS"));
    row.SetMatchesScanned(Listings);
    row.SetIsFromUserDomain(true);
    row.SetIsSponsoredListing(false);
    const QDate first = FirstDay();
    for (int d = 0; d < Days; ++d) {
        row.SetRunDate(RunDateOf(first.addDays(d)));
        for (int e = 0; e < Engines; ++e) {
            row.SetEngine(EngineName(e));
            for (int k = 0; k < keywords; ++k) {
                const bool found = (d + k + e) % 17 != 0;
                const qint16 position = static_cast<qint16>(found ? (d / 7 + k * 13 + e * 7) % Listings + 1 : 0);
                row.SetKeyword(KeywordName(k));
                row.SetUrl(found ? QStringLiteral("http://www.example.com/page%1.html").arg(k % 200)
                                 : QStringLiteral("No pages found."));
                row.SetPosition(0, position);
                row.SetPosition(1, position);
                row.SetPage(static_cast<qint16>(found ? (position - 1) / 10 + 1 : 10));
                row.SetDetailLink(found ? QStringLiteral("Detail-E%1-1.htm#L%2").arg(e).arg(position) : QString());
                row.SetPagesFound(found);
                chunk += CReportsDataFile::RecordBytes(row, ++sequence);
                if (chunk.size() >= (4 << 20)) {
                    if (file.write(chunk) != chunk.size())
                        return {};
                    chunk.clear();
                }
            }
        }
    }
    if (file.write(chunk) != chunk.size())
        return {};
    file.close();
    QFile::remove(path);
    return QFile::rename(part, path) ? path : QString();
}

struct Run {
    QTemporaryDir dir{DataFolder() + QStringLiteral("/out-XXXXXX")};
    std::shared_ptr<CReportsResults> results = std::make_shared<CReportsResults>();
    std::shared_ptr<CReportsCommonInfo> info = std::make_shared<CReportsCommonInfo>();
    BuiltInTemplates settings;
    QString history;
    int keywords = 0;
    QStringList pages;

    explicit Run(int keywordCount) : keywords(keywordCount)
    {
        history = HistoryFile(keywords);
        MissionTable& missions = GlobalModule::Missions();
        missions.clear();
        MissionDataType mission;
        mission.MissionID = 1;
        mission.OutputPath = dir.path();
        mission.SearchMatches = Listings;
        mission.IncludeGraphs = 0;
        for (int e = 0; e < Engines; ++e) {
            mission.PickedEngines.append(EngineName(e));
            mission.PickedEnginesDetailError.append(QString());
            mission.OldEngineName.append(QString());
            pages.append(dir.filePath(QStringLiteral("Trend-Engine%1-1.htm").arg(e)));
        }
        mission.LastRunDate = RunDateOf(QDate(2026, 11, 30));
        missions.append(mission);
        info->SetMissionIndex(0);
        info->SetTrendReport(QStringLiteral("Trend-1.htm"));
        // This run's rows (the writer reads the history only for a run that has some).
        for (int e = 0; e < Engines; ++e) {
            const auto row = results->Add();
            row->SetRunDate(mission.LastRunDate);
            row->SetEngine(EngineName(e));
            row->SetKeyword(KeywordName(0));
            row->SetIsFromUserDomain(true);
        }
    }
};

Run& RunOf(int keywords)
{
    static std::map<int, std::unique_ptr<Run>> runs;
    std::unique_ptr<Run>& run = runs[keywords];
    if (!run)
        run = std::make_unique<Run>(keywords);
    return *run;
}

// Writes the ten engine pages; false when one fails.
bool WritePages(Run& run)
{
    for (int e = 0; e < Engines; ++e) {
        CReportsTrendReport writer;
        writer.SetFileName(run.pages.at(e));
        writer.SetMissionIndex(0);
        writer.SetReportSettings(&run.settings);
        writer.SetReportVersion(4);
        writer.SetEngineIndex(e);
        writer.SetReportResults(run.results);
        writer.SetHistoryFile(run.history);
        writer.SetCommonInfo(run.info);
        if (!writer.Create())
            return false;
    }
    return true;
}

// CPU seconds to write the pages' byte counts with 64 KB fwrite()s, a file
// per page: the same baseline as the other report benchmarks.
double BufferedWrite(const Run& run)
{
    double seconds = 0;
    const QString copy = run.dir.filePath(QStringLiteral("baseline.bin"));
    for (const QString& page : run.pages) {
        seconds += ReportBench::BufferedWrite(copy, QFileInfo(page).size());
        QFile::remove(copy);
    }
    return seconds;
}

void BM_TrendPerEngine(benchmark::State& state)
{
    Run& run = RunOf(static_cast<int>(state.range(0)));
    if (run.history.isEmpty()) {
        state.SkipWithError("the history could not be generated");
        return;
    }
    std::vector<double> ratios;
    std::vector<double> reportMs;
    std::vector<double> writeMs;
    qint64 peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        ResetPeak();
        const qint64 before = ProcKb("VmRSS");
        const double start = ReportBench::CpuSeconds();
        if (!WritePages(run))
            state.SkipWithError("Create failed");
        const double report = ReportBench::CpuSeconds() - start;
        peak = std::max(peak, ProcKb("VmHWM") - before);
        // The baseline right after the report, repetition by repetition.
        state.PauseTiming();
        const double write = BufferedWrite(run);
        state.ResumeTiming();
        bytes = 0;
        for (const QString& page : run.pages)
            bytes += QFileInfo(page).size();
        reportMs.push_back(report * 1000);
        writeMs.push_back(write * 1000);
        ratios.push_back(write > 0 ? report / write : 0);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    state.counters["pages_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["report_cpu_ms"] = Median(reportMs);
    state.counters["fwrite_cpu_ms"] = Median(writeMs);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *low;
    state.counters["ratio_max"] = *high;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["maxrss_MB"] = MaxRssMb();
    state.counters["records"] = static_cast<double>(Days) * Engines * run.keywords;
    std::printf("Trend report, %d keywords, over its 64 KB fwrite (CPU), %zu rounds: %.2fx (%.2f-%.2f), "
                "peak %.1f MB\n",
                run.keywords, ratios.size(), Median(ratios), *low, *high, static_cast<double>(peak) / 1024.0);
    // The pages are large: they go once measured.
    for (const QString& page : run.pages)
        QFile::remove(page);
}

void BM_BufferedWrite(benchmark::State& state)
{
    Run& run = RunOf(static_cast<int>(state.range(0)));
    if (!QFileInfo::exists(run.pages.first()) && !WritePages(run)) {
        state.SkipWithError("Create failed");
        return;
    }
    qint64 bytes = 0;
    for (const QString& page : run.pages)
        bytes += QFileInfo(page).size();
    for (auto _ : state)
        state.SetIterationTime(BufferedWrite(run));
    state.SetBytesProcessed(state.iterations() * bytes);
    for (const QString& page : run.pages)
        QFile::remove(page);
}

void BM_PositionChart(benchmark::State& state)
{
    static QTemporaryDir dir(DataFolder() + QStringLiteral("/charts-XXXXXX"));
    QStringList values;
    QStringList labels;
    const QDate first = FirstDay();
    for (int d = 0; d < Days; ++d) {
        values.append(QString::number(d % 17 == 0 ? 0 : (d / 7) % Listings + 1));
        const QDate day = first.addDays(d);
        labels.append(QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year()));
    }
    const QString series = values.join(QLatin1Char(','));
    const QString axis = labels.join(QLatin1Char(','));
    qint64 n = 0;
    for (auto _ : state) {
        PositionChart chart;
        chart.AddDataSeries(series);
        chart.SetAxisSeries(axis);
        chart.SetTitle(QStringLiteral("Position: Engine %1 - keyword number %2").arg(n % Engines).arg(n));
        chart.SetWidth(560);
        chart.SetHeight(230);
        chart.SetBackColor(QStringLiteral("#EDEDED"));
        chart.SetLegendFontSize(9);
        chart.SetTitleFontSize(12);
        chart.BuildImage();
        chart.SaveImage(dir.filePath(QStringLiteral("Trend-%1.png").arg(n)));
        ++n;
    }
}

} // namespace

BENCHMARK(BM_TrendPerEngine)->ArgName("keywords")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->Iterations(ReportBench::Rounds(5));
BENCHMARK(BM_BufferedWrite)->ArgName("keywords")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(BM_PositionChart)->Unit(benchmark::kMillisecond)->Iterations(1000);

int main(int argc, char** argv)
{
    // Charts need a GUI application; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return ReportBench::RunInQuietHome(argc, argv);
}
