#pragma once

// What the report benchmarks share: their main (a temporary home, the trace
// log quiet), the process's memory figures, CPU time,
// the baseline every report is set beside (the same bytes written with 64 KB
// fwrite()s), the measuring of one report, the median and spread of its
// ratio over the rounds of a benchmark, and the two large runs the
// ranking reports are written from, both with 30 engines and 100 listings a
// search:
// - ResultsRun: the rows of the Engine Summary, Keyword Summary, Page and
//   Keyword and Alert reports, two rows of the user's site and one of a
//   competitor per engine and keyword, and the previous run's rows;
// - ListingsRun: the searches and listings of the Summary and Detail reports,
//   two of each search's listings the user's, their texts in the keyword
//   matches' cache file as in a real run.

#include "engines/engine_class.h"
#include "missions/iengine_list.h"
#include "missions/imission_run_form.h"
#include "missions/ireport_settings.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "reports/ireport_writer.h"
#include "reports/reports_common_info.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_matches.h"
#include "reports/successful_search_set.h"
#include "services/mission_data.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <linux/perf_event.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <type_traits>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace ReportBench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unread.
inline qint64 ProcKb(const char* field)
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

// Sets the peak resident memory (VmHWM) back to the resident memory now.
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The instructions retired so far by the thread that first asked (and the
// threads it starts after that), from the processor's hardware counter
// (perf_event_open), user and kernel where the host allows, user only else;
// -1 where the host forbids the counter or has none (a virtual machine
// without one). Printed beside the CPU ratios, so that two runs on a loaded
// host can be compared by the work done, not the time it took.
inline qint64 Instructions()
{
    static const int counter = [] {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.inherit = 1;
        int fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (fd < 0) {
            attr.exclude_kernel = 1;
            attr.exclude_hv = 1;
            fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        }
        return fd;
    }();
    quint64 value = 0;
    if (counter < 0 || ::read(counter, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
        return -1;
    return static_cast<qint64>(value);
}

// CPU seconds to write bytes with 64 KB fwrite()s, then close the file.
inline double BufferedWrite(const QString& path, qint64 bytes)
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

// The counters of a report beside its baseline: "pages_MB", the bytes written,
// and "write_ratio", the report's seconds over the CPU seconds of writing as
// many bytes with 64 KB fwrite()s (a copy in the folder).
inline void SetWriteRatio(benchmark::State& state, qint64 bytes, double seconds, const QString& folder)
{
    const double writeSeconds = BufferedWrite(folder + QStringLiteral("/copy.htm"), bytes);
    state.counters["pages_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["write_ratio"] = writeSeconds > 0 ? seconds / writeSeconds : 0.0;
}

constexpr int Engines = 30;
constexpr int Listings = 100;

class BuiltInTemplates : public IReportSettings {
public:
    QVariant ReportTemplate(qint32 reportType) const override { return 101 + reportType; }
};

// One report's figures over the iterations of a benchmark.
struct Figures {
    double ReportCpu = 0;
    double BaselineCpu = 0;
    // Instructions of the report and of its baseline; negative: no counter.
    double ReportInstructions = 0;
    double BaselineInstructions = 0;
    qint64 Peak = 0;
    qint64 RssBefore = 0;
    qint64 Bytes = 0;

    void Add(const Figures& other)
    {
        ReportCpu += other.ReportCpu;
        BaselineCpu += other.BaselineCpu;
        ReportInstructions = ReportInstructions < 0 || other.ReportInstructions < 0
                                 ? -1
                                 : ReportInstructions + other.ReportInstructions;
        BaselineInstructions = BaselineInstructions < 0 || other.BaselineInstructions < 0
                                   ? -1
                                   : BaselineInstructions + other.BaselineInstructions;
        Peak = std::max(Peak, other.Peak);
        RssBefore = other.RssBefore;
        Bytes += other.Bytes;
    }
    // The counters of a benchmark: CPU per iteration, the ratio to the
    // baseline, the peak memory above the resident memory before the report.
    void Report(benchmark::State& state) const
    {
        const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["report_cpu_ms"] = ReportCpu * 1000 / iterations;
        state.counters["fwrite_cpu_ms"] = BaselineCpu * 1000 / iterations;
        state.counters["ratio"] = BaselineCpu > 0 ? ReportCpu / BaselineCpu : 0;
        state.counters["peak_kB"] = static_cast<double>(Peak);
        state.counters["rss_kB"] = static_cast<double>(RssBefore);
        state.counters["report_kB"] = static_cast<double>(Bytes) / 1024 / iterations;
    }
};

// Writes one report (Create) to a fresh file and measures it: its CPU time, then the baseline
// for its byte count, and "peak": how far the process's peak resident memory
// (VmHWM, reset first through /proc/self/clear_refs) rose above the resident
// memory before the report, the report's own working memory beyond the run's
// data. The timing of the state is paused for the baseline.
template <typename Create>
Figures Measure(benchmark::State& state, const QString& path, const QString& baselinePath, Create&& create)
{
    Figures figures;
    // The report is written to a fresh file, as its baseline is: the last
    // iteration's page is removed before the report's time starts, so the
    // time is not the file system's cutting away of that page's blocks.
    QFile::remove(path);
    // Free memory goes back to the system first, so the rise of the peak over
    // the resident memory is what the report itself needs.
    malloc_trim(0);
    ResetPeak();
    const qint64 before = ProcKb("VmRSS");
    figures.RssBefore = before;
    const qint64 instructions = Instructions();
    const double start = CpuSeconds();
    if (!create())
        state.SkipWithError("Create failed");
    figures.ReportCpu = CpuSeconds() - start;
    figures.ReportInstructions = instructions < 0 ? -1 : double(Instructions() - instructions);
    figures.Peak = ProcKb("VmHWM") - before;
    figures.Bytes = QFileInfo(path).size();
    state.PauseTiming();
    const qint64 baselineInstructions = Instructions();
    figures.BaselineCpu = BufferedWrite(baselinePath, figures.Bytes);
    figures.BaselineInstructions = baselineInstructions < 0 ? -1 : double(Instructions() - baselineInstructions);
    QFile::remove(baselinePath);
    state.ResumeTiming();
    return figures;
}

// Measure for a page too small for one write to say anything (the Alert
// report without alerts: about 5 KB): the report is written times times,
// each to a fresh file, each write followed by its baseline (a file of the
// same size opened, written with fwrite() and closed), and the figures are
// the sums. The peak is that of the first write.
template <typename Create>
Figures MeasureRepeated(benchmark::State& state, const QString& path, const QString& baselinePath, int times,
                        Create&& create)
{
    Figures figures = Measure(state, path, baselinePath, create);
    for (int i = 1; i < times; ++i) {
        QFile::remove(path);
        const qint64 instructions = Instructions();
        const double start = CpuSeconds();
        if (!create())
            state.SkipWithError("Create failed");
        figures.ReportCpu += CpuSeconds() - start;
        if (figures.ReportInstructions >= 0 && instructions >= 0)
            figures.ReportInstructions += double(Instructions() - instructions);
        const qint64 bytes = QFileInfo(path).size();
        figures.Bytes += bytes;
        state.PauseTiming();
        const qint64 baselineInstructions = Instructions();
        figures.BaselineCpu += BufferedWrite(baselinePath, bytes);
        if (figures.BaselineInstructions >= 0 && baselineInstructions >= 0)
            figures.BaselineInstructions += double(Instructions() - baselineInstructions);
        QFile::remove(baselinePath);
        state.ResumeTiming();
    }
    return figures;
}

// The rounds of a benchmark (its iterations): RANKWRIGHT_REPORT_BENCH_ROUNDS
// when set to a number of at least 1, else the count given.
inline int Rounds(int count)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("RANKWRIGHT_REPORT_BENCH_ROUNDS", &ok);
    return ok && asked > 0 ? asked : count;
}

// The median of a figure over the rounds of a benchmark and its spread
// (the lowest and the highest round).
struct Spread {
    double Median = 0;
    double Low = 0;
    double High = 0;
};

inline Spread SpreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.Median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.Low = values.front();
    spread.High = values.back();
    return spread;
}

// The ratio of each round of a report to its baseline, kept as the rounds
// go: printed at the end as one line, "<what> <median>x (<lowest>-<highest>)",
// and given to the benchmark's counters ("ratio_median", "ratio_min",
// "ratio_max"; "ratio" stays the ratio of the sums, Figures::Report).
struct RatioRounds {
    std::vector<double> Ratios;
    // Each round's instructions, the report's and the baseline's (none: no counter).
    std::vector<double> ReportInstructions;
    std::vector<double> BaselineInstructions;

    void Add(const Figures& round)
    {
        if (round.BaselineCpu > 0)
            Ratios.push_back(round.ReportCpu / round.BaselineCpu);
        if (round.ReportInstructions > 0 && round.BaselineInstructions > 0) {
            ReportInstructions.push_back(round.ReportInstructions);
            BaselineInstructions.push_back(round.BaselineInstructions);
        }
    }
    Spread Of() const { return SpreadOf(Ratios); }
    void Print(const std::string& what) const
    {
        const Spread spread = Of();
        std::printf("%-44s %6.2fx (%.2f-%.2f) over %zu rounds", what.c_str(), spread.Median, spread.Low, spread.High,
                    Ratios.size());
        if (ReportInstructions.empty() || ReportInstructions.size() != Ratios.size()) {
            std::printf("; instructions n/a\n");
        } else {
            const double report = SpreadOf(ReportInstructions).Median;
            const double baseline = SpreadOf(BaselineInstructions).Median;
            std::printf("; instructions a round: report %.1f M, baseline %.1f M (%.2fx)\n", report / 1e6,
                        baseline / 1e6, report / baseline);
        }
        std::fflush(stdout);
    }
    void Report(benchmark::State& state, const std::string& prefix = std::string()) const
    {
        const Spread spread = Of();
        state.counters[prefix + "ratio_median"] = spread.Median;
        state.counters[prefix + "ratio_min"] = spread.Low;
        state.counters[prefix + "ratio_max"] = spread.High;
    }
};

// The mission of both runs: 30 picked engines, 100 listings a search.
inline MissionDataType BenchMission(const QString& folder)
{
    MissionDataType mission;
    mission.MissionID = 1;
    mission.OutputPath = folder;
    mission.SearchMatches = Listings;
    mission.PriorLastRunDate = 46000;
    mission.IncludeNoPageFoundOption = 1;
    mission.SearchKeywordsCheck = 1;
    for (int e = 0; e < Engines; ++e) {
        mission.PickedEngines.append(QStringLiteral("Engine %1").arg(e));
        mission.PickedEnginesDetailError.append(QString());
    }
    return mission;
}

struct ResultsRun {
    std::shared_ptr<CReportsResults> results = std::make_shared<CReportsResults>();
    std::shared_ptr<CReportsResults> previous = std::make_shared<CReportsResults>();

    ResultsRun(const MissionDataType& mission, int keywords)
    {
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

class NoEngines : public IEngineList {
public:
    qint32 EngineId(const QString&) override { return 0; }
    qint32 SelectedCount() override { return 0; }
    QString SelEngineList() override { return {}; }
};

class RunForm : public IMissionRunForm {
public:
    EngineCollection Searches;
    BuiltInTemplates Settings;
    NoEngines Picker;
    qint16 MissionIndex() const override { return 0; }
    IEngineList& EngineList1() override { return Picker; }
    IReportSettings* ReportSettings() const override { return const_cast<BuiltInTemplates*>(&Settings); }
    EngineCollection* MasterSearchList() override { return &Searches; }
};

struct ListingsRun {
    RunForm form;
    std::shared_ptr<CReportsKeywordMatches> matches = std::make_shared<CReportsKeywordMatches>();
    std::shared_ptr<CReportsUrlMatches> urls = std::make_shared<CReportsUrlMatches>();
    // Every search completed, kept as the report driver keeps them.
    SuccessfulSearchSet successful;

    ListingsRun(const MissionDataType& mission, const QString& folder, int keywords)
    {
        matches->SetCacheFile(folder + QStringLiteral("/listings.cache"));
        // Texts that many listings share are made once.
        QStringList others;
        for (int p = 1; p <= Listings; ++p)
            others.append(QStringLiteral("http://site%1.example.org/").arg(p));
        QStringList ids;
        const QString yes = QStringLiteral("YES");
        const QString no = QStringLiteral("NO");
        for (int e = 0; e < Engines; ++e) {
            const QString engine = mission.PickedEngines.at(e);
            QStringList details;
            for (int p = 1; p <= Listings; ++p)
                details.append(QStringLiteral("Detail-Engine%1-1.htm#L%2").arg(e).arg(p));
            for (int k = 0; k < keywords; ++k) {
                const QString keyword = QStringLiteral("keyword number %1").arg(k);
                const QString mine = QStringLiteral("http://www.example.com/page%1.html").arg(k % 200);
                auto search = std::make_shared<EngineClass>();
                search->SetEngineName(engine);
                search->SetKeyword(keyword);
                search->SetPackKeyword(CommonProcs::EngineKey(keyword, CommonProcs::KeywordMode));
                search->SetListIndex(static_cast<qint16>(e + 1));
                search->SetSearchTermIndex(static_cast<qint16>(k + 1));
                search->SetSearchURL(QStringLiteral("https://engine.example/search?q=keyword+number+%1").arg(k));
                // The download and the extraction of a real run have read the
                // search's engine key before any report is written.
                search->PackName();
                form.Searches.Add(search, search->IDString());
                ids.append(search->IDString());
                const int first = (e * 7 + k * 13) % Listings + 1;
                for (int p = 1; p <= Listings; ++p) {
                    auto match = std::make_shared<CReportsKeywordMatch>();
                    match->SetEngine(engine);
                    match->SetKeyword(keyword);
                    const bool user = p == first || p == (first % Listings) + 1;
                    match->SetUrl(user ? mine : others.at(p - 1));
                    match->SetPosition(static_cast<qint16>(p));
                    match->SetPositionExcludingSponsored(static_cast<qint16>(p));
                    match->SetPage(static_cast<qint16>((p - 1) / 10 + 1));
                    match->SetDetailLink(details.at(p - 1));
                    match->SetIsFromUserDomain(user);
                    match->SetStatusCode(user ? yes : no);
                    matches->Add(match);
                    match->SetSearchResult(QStringLiteral("<b>Listing %1</b> for keyword number %2 - %3")
                                               .arg(p)
                                               .arg(k)
                                               .arg(match->Url()));
                }
            }
        }
        successful = SuccessfulSearchSet(ids);
    }
};

// A run in a temporary home: the mission (the only one of the program), the
// common report information, and the fixtures asked for.
struct BenchRun {
    enum Fixtures { Rows = 1, Listings = 2 };

    QTemporaryDir dir;
    std::shared_ptr<CReportsCommonInfo> info = std::make_shared<CReportsCommonInfo>();
    BuiltInTemplates settings;
    // The mission's form, which a mission run gives the report information
    // (a run with listings gives its listings' form instead): without one the
    // header's domain name and company tags fail, and each failure is trapped
    // and written as an empty text.
    RunForm form;
    int keywords = 0;
    std::unique_ptr<ResultsRun> rows;
    std::unique_ptr<ListingsRun> listings;

    BenchRun(int keywordCount, int fixtures) : keywords(keywordCount)
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        MissionTable& missions = GlobalModule::Missions();
        missions.clear();
        missions.append(BenchMission(dir.path()));
        info->SetMissionIndex(0);
        info->SetMissionForm(&form);
        if (fixtures & Rows)
            rows = std::make_unique<ResultsRun>(missions.at(0), keywords);
        if (fixtures & Listings) {
            listings = std::make_unique<ListingsRun>(missions.at(0), dir.path(), keywords);
            info->SetMissionForm(&listings->form);
        }
    }

    // Gives a ranking-report writer (Engine Summary, Keyword Summary, Page and
    // Keyword, Alert) its file and the rows.
    void Connect(IReportWriter& writer, const QString& path)
    {
        writer.SetFileName(path);
        writer.SetMissionIndex(0);
        writer.SetReportSettings(&settings);
        writer.SetReportResults(rows->results);
        writer.SetPreviousResults(rows->previous);
        writer.SetCommonInfo(info);
    }

    // Gives a Summary or Detail writer its file and the listings; engine is
    // the Detail report's engine.
    template <typename Writer>
    void ConnectListings(Writer& writer, const QString& path, qint32 engine)
    {
        writer.SetFileName(path);
        writer.SetMissionIndex(0);
        writer.SetMissionForm(&listings->form);
        writer.SetKeywordMatches(listings->matches);
        writer.SetUrlMatches(listings->urls);
        writer.SetCommonInfo(info);
        const SuccessfulSearchSet& successful = listings->successful;
        writer.SetSearchOutcomes([&successful](const EngineClass& search) { return successful.Contains(search); });
        if constexpr (std::is_same_v<Writer, CReportsDetailReport>)
            writer.SetEngineIndex(engine);
    }
};

// The run of the keyword count, kept from one benchmark to the next.
inline BenchRun& RunOf(int keywords, int fixtures)
{
    static std::unique_ptr<BenchRun> run;
    if (!run || run->keywords != keywords) {
        run.reset();
        run = std::make_unique<BenchRun>(keywords, fixtures);
    }
    return *run;
}

// The body of a report benchmark's main, once the application object is made:
// runs the benchmarks named on the command line in a temporary home with the
// trace log quiet; main's answer.
inline int RunInQuietHome(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    TraceLog::Settings quiet;
    quiet.writeToDisk = 0;
    quiet.displayMode = 0;
    TraceLog::Instance().Configure(quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ReportBench
