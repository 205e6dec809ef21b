// The Summary report and one engine's Detail report of a large run, written
// from the built-in Standard theme: 30 engines, 1,000 keywords (also 250 and
// 500, to show that memory stays flat as keywords grow), 100 listings per
// search, two of them the user's. Listing texts live in the keyword matches'
// cache file, as in a real run.
//
// Counters per report: the report's size, and "peak_kB", how far the
// process's peak resident memory (VmHWM, reset before each report through
// /proc/self/clear_refs) rose above the resident memory before the report:
// the report's own working memory beyond the run's data.
#include "missions/iengine_list.h"
#include "missions/ireport_settings.h"
#include "engines/engine_class.h"
#include "platform/common_procs.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "reports/reports_common_info.h"
#include "reports/reports_detail_report.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_summary_report.h"
#include "reports/reports_url_matches.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

constexpr int Engines = 30;
constexpr int Listings = 100;

class BuiltInTemplates : public IReportSettings {
public:
    QVariant ReportTemplate(qint32 reportType) const override { return 101 + reportType; }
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
    QString Folder;
    qint16 MissionIndex() const override { return 0; }
    IEngineList& EngineList1() override { return Picker; }
    IReportSettings* ReportSettings() const override { return const_cast<BuiltInTemplates*>(&Settings); }
    EngineCollection* MasterSearchList() override { return &Searches; }
    QString GetLocalFilename(const EngineClass& job) override
    {
        return Folder + QStringLiteral("/kw-search-") + QString::number(job.ListIndex()) + QLatin1Char('-') +
               QString::number(job.SearchTermIndex());
    }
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

struct Run {
    QTemporaryDir dir;
    RunForm form;
    std::shared_ptr<CReportsKeywordMatches> matches = std::make_shared<CReportsKeywordMatches>();
    std::shared_ptr<CReportsUrlMatches> urls = std::make_shared<CReportsUrlMatches>();
    std::shared_ptr<CReportsCommonInfo> info = std::make_shared<CReportsCommonInfo>();
    int keywords = 0;

    explicit Run(int keywordCount) : keywords(keywordCount)
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        form.Folder = dir.path();
        MissionTable& missions = GlobalModule::Missions();
        missions.clear();
        MissionDataType mission;
        mission.MissionID = 1;
        mission.OutputPath = dir.path();
        mission.SearchMatches = Listings;
        for (int e = 0; e < Engines; ++e)
            mission.PickedEngines.append(QStringLiteral("Engine %1").arg(e));
        missions.append(mission);
        info->SetMissionIndex(0);
        info->SetMissionForm(&form);
        matches->SetCacheFile(dir.filePath(QStringLiteral("listings.cache")));
        for (int e = 0; e < Engines; ++e) {
            const QString engine = mission.PickedEngines.at(e);
            for (int k = 0; k < keywords; ++k) {
                const QString keyword = QStringLiteral("keyword number %1").arg(k);
                auto search = std::make_shared<EngineClass>();
                search->SetEngineName(engine);
                search->SetKeyword(keyword);
                search->SetPackKeyword(CommonProcs::EngineKey(keyword, CommonProcs::KeywordMode));
                search->SetListIndex(static_cast<qint16>(e + 1));
                search->SetSearchTermIndex(static_cast<qint16>(k + 1));
                search->SetSearchURL(QStringLiteral("https://engine.example/search?q=keyword+number+%1").arg(k));
                form.Searches.Add(search, search->IDString());
                const int mine = (e * 7 + k * 13) % Listings + 1;
                for (int p = 1; p <= Listings; ++p) {
                    auto match = std::make_shared<CReportsKeywordMatch>();
                    match->SetEngine(engine);
                    match->SetKeyword(keyword);
                    const bool user = p == mine || p == (mine % Listings) + 1;
                    match->SetUrl(user ? QStringLiteral("http://www.example.com/page%1.html").arg(k % 200)
                                       : QStringLiteral("http://site%1.example.org/").arg(p));
                    match->SetPosition(static_cast<qint16>(p));
                    match->SetPositionExcludingSponsored(static_cast<qint16>(p));
                    match->SetPage(static_cast<qint16>((p - 1) / 10 + 1));
                    match->SetDetailLink(QStringLiteral("Detail-Engine%1-1.htm#L%2").arg(e).arg(p));
                    match->SetIsFromUserDomain(user);
                    match->SetStatusCode(user ? QStringLiteral("YES") : QStringLiteral("NO"));
                    matches->Add(match);
                    match->SetSearchResult(QStringLiteral("<b>Listing %1</b> for keyword number %2 - %3")
                                               .arg(p)
                                               .arg(k)
                                               .arg(match->Url()));
                }
            }
        }
        for (const std::shared_ptr<EngineClass>& search : form.Searches)
            successful.insert(search->IDString());
    }
    QSet<QString> successful;
};

Run& RunOf(int keywords)
{
    static std::unique_ptr<Run> run;
    if (!run || run->keywords != keywords) {
        run.reset();
        run = std::make_unique<Run>(keywords);
    }
    return *run;
}

template <typename Writer>
void WriteReport(benchmark::State& state, const QString& name)
{
    Run& run = RunOf(static_cast<int>(state.range(0)));
    const QString path = run.dir.filePath(name);
    qint64 peak = 0;
    qint64 rssBefore = 0;
    for (auto _ : state) {
        auto writer = std::make_unique<Writer>();
        writer->SetFileName(path);
        writer->SetMissionIndex(0);
        writer->SetMissionForm(&run.form);
        writer->SetKeywordMatches(run.matches);
        writer->SetUrlMatches(run.urls);
        writer->SetCommonInfo(run.info);
        writer->SetSearchOutcomes([&run](const QString& id) { return run.successful.contains(id); });
        if constexpr (std::is_same_v<Writer, CReportsDetailReport>)
            writer->SetEngineIndex(0);
        malloc_trim(0);
        ResetPeak();
        const qint64 before = ProcKb("VmRSS");
        rssBefore = before;
        if (!writer->Create())
            state.SkipWithError("Create failed");
        peak = std::max(peak, ProcKb("VmHWM") - before);
    }
    state.counters["peak_kB"] = static_cast<double>(peak);
    state.counters["rss_kB"] = static_cast<double>(rssBefore);
    state.counters["report_kB"] = static_cast<double>(QFileInfo(path).size() / 1024);
    state.counters["listings"] = static_cast<double>(run.matches->Count());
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

BENCHMARK(BM_Summary)->ArgName("keywords")->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DetailOneEngine)->ArgName("keywords")->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
