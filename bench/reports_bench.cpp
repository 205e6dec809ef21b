// The report run's heavy steps:
//   BM_ExtractListings         the Summary and Detail step over keyword searches
//                              whose results files hold 10 pages of 100 listings;
//   BM_EngineSummaryRows       CreateEngineSummaryReport (rows, pairing with the
//                              previous day, visibility statistics) for 200,000
//                              rows against 200,000 previous rows.
#include "services/global_stores.h"
#include "missions/ireport_settings.h"
#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/result_extraction.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "reports/ireport_writer_factory.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/reports.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/report_resources.h"
#include "engines/results_file_naming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Gives the report code a template for type 7 alone, the path of the small page that Environment
// writes. Any other type gets an invalid QVariant.
class BenchSettings : public IReportSettings {
public:
    QString competitive;
    QVariant ReportTemplate(qint32 reportType) const override
    {
        return reportType == 7 ? QVariant(competitive) : QVariant();
    }
    QVariant TemplateTheme() const override { return QStringLiteral("NoTheme"); }
};

// Stands in for the run form that CReports::Init takes. Both benchmarks use the single instance in
// Env(), so what one call puts in searches and completed is still there at the next.
class BenchForm : public IMissionRunForm {
public:
    BenchSettings settings;
    EngineCollection searches;
    QStringList completed;
    qint16 MissionIndex() const override { return 0; }
    // There is no engine list here to return a reference to, so a report step that starts asking
    // for one ends the process at once instead of running on made-up data.
    IEngineList& EngineList1() override { std::abort(); }
    QString DomainNameText() const override { return QStringLiteral("www.example.com"); }
    QString CompetitorDomainsText() const override { return QStringLiteral("competitor.test"); }
    IReportSettings* ReportSettings() const override { return const_cast<BenchSettings*>(&settings); }
    EngineCollection* MasterSearchList() override { return &searches; }
    // Fits the 200,000-row case at 100 rows per keyword (200,000 / 100 = 2,000) and does not
    // follow the benchmark's argument.
    qint32 m_nNumKeywords() const override { return 2000; }
    QStringList SuccessfulSearches() const override { return completed; }
};

// Reports success without writing a page, so the timings hold the work on the data and not page
// output.
class NullWriter : public IReportWriter {
public:
    bool Create() override { return true; }
    void Cancel() override {}
};

class NullWriters : public IReportWriterFactory {
public:
    std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind) override { return std::make_unique<NullWriter>(); }
};

// Process-wide setup: it changes an environment variable and global stores, so one instance serves
// the whole run. dir is declared before form and so outlives it; its destructor removes the
// temporary folder with the results files.
struct Environment {
    QTemporaryDir dir;
    BenchForm form;

    Environment()
    {
        // Set before the identity is reset and before the global stores below are touched, so that
        // a home folder looked up from here on is the temporary one.
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
        TraceLog::Settings quiet;
        quiet.writeToDisk = 0;
        quiet.displayMode = 0;
        TraceLog::Instance().Configure(quiet);
        GlobalModule::SetReportWriterFactory(std::make_shared<NullWriters>());
        const QString results = dir.filePath(QStringLiteral("Results"));
        QDir().mkpath(results);
        form.settings.competitive = dir.filePath(QStringLiteral("competitive.htm"));
        QFile competitive(form.settings.competitive);
        competitive.open(QIODevice::WriteOnly);
        competitive.write("<html></html>");
        competitive.close();

        MissionDataType mission;
        mission.MissionID = 1;
        mission.OutputPath = results;
        // Ten pages of 100 listings, as ResultsFile() builds them; each search is given the same
        // 1,000.
        mission.SearchMatches = 1000;
        mission.PickedEngines = {QStringLiteral("Bench Search")};
        mission.LastRunDate = OleDate::FromDateAndTime(QDate(2026, 3, 3), QTime(9, 0));
        // Replaces the whole list, which leaves this mission at index 0, the index
        // BenchForm::MissionIndex() returns.
        GlobalModule::Missions() = {mission};

        ConfigStore& store = GlobalModule::EngineConfig();
        store.Clear();
        // Engine values are cached apart from the store, so both are emptied before the entries
        // below are set.
        URLModule::ClearCachedEngineValues();
        store.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Bench Search"));
        store.Set(QStringLiteral("StripHTMLExcludedTags"), QStringLiteral("A\r\nB"));
        // Keys are the engine's name without its space followed by the setting, as in
        // BenchSearchRecordBegin.
        auto set = [&store](const char* name, const QString& value) {
            store.Set(QStringLiteral("BenchSearch") + QString::fromLatin1(name), value);
        };
        set("OutputBeginString", QStringLiteral("<!--results-->"));
        set("OutputEndString", QStringLiteral("<!--/results-->"));
        set("RecordBegin", QStringLiteral("<li class=\"r"));
        set("RecordEnd", QStringLiteral("</li>"));
        set("SponsoredListing", QStringLiteral("class=\"r ad\""));
        set("SponsoredExcludeRecordString", QStringLiteral("{@IFMISSING}HREF="));
        set("NoMatchesFound", QStringLiteral("did not match any documents"));
        set("RecordsReturned", QStringLiteral("100"));
        set("MainPage", QStringLiteral("http://bench.test/"));
    }
};

// Built at the first call, inside a benchmark, and kept until the process exits.
Environment& Env()
{
    static Environment environment;
    return environment;
}

// A results file of 10 pages of 100 listings: every 25th a sponsored listing,
// the user's pages and a competitor's among the others.
QByteArray ResultsFile()
{
    QByteArray bytes;
    // Runs on across the pages, from 0 to 999, so each listing has its own link and title.
    int n = 0;
    for (int page = 0; page < 10; ++page) {
        QString text = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>"
                                      "<div id=stats>Results of about 12,345</div>\r\n<!--results--><ol>\r\n");
        for (int i = 0; i < 100; ++i, ++n) {
            const QString cls = (n % 25 == 3) ? QStringLiteral("r ad") : QStringLiteral("r");
            // Of the 1,000 listings 11 are the user's (5, 102, ... 975) and 19 the competitor's
            // (7, 60, ... 961). The sponsored class is chosen separately, so the two can meet: 878
            // is sponsored (878 % 25 = 3) and the user's (878 % 97 = 5).
            const QString host = (n % 97 == 5)   ? QStringLiteral("www.example.com")
                                 : (n % 53 == 7) ? QStringLiteral("www.competitor.test")
                                                 : QStringLiteral("www.site%1.test").arg(n);
            // The two-argument arg() fills %1 and %2 together; the next one fills the lowest
            // marker left, %3, in both places.
            text += QStringLiteral("<li class=\"%1\"><a href=\"http://%2/page/%3.html\">Blue widget result %3</a><br>"
                                   "<span class=\"s\">Cheap <b>blue widgets</b> in every size and colour, "
                                   "delivered fast to your door.</span></li>\r\n")
                        .arg(cls, host)
                        .arg(n);
        }
        text += QStringLiteral("</ol><!--/results--></body></html>\r\n");
        bytes += MissionModule::UnparsedPageStartMarker.toLatin1() + text.toUtf8();
    }
    return bytes;
}

void BM_ExtractListings(benchmark::State& state)
{
    Environment& env = Env();
    const int searches = static_cast<int>(state.range(0));
    const QByteArray file = ResultsFile();
    // The library may call this function several times while it looks for an iteration count, and
    // the form is shared, so the searches of the call before must go first.
    env.form.searches.RemoveAll();
    env.form.completed.clear();
    for (int k = 0; k < searches; ++k) {
        auto search = std::make_shared<EngineClass>();
        search->SetEngineName(QStringLiteral("Bench Search"));
        search->SetKeyword(QStringLiteral("blue widgets %1").arg(k));
        search->SetListIndex(1);
        search->SetSearchTermIndex(static_cast<qint16>(k + 1));
        search->SetNumMatches(1000);
        // The ID is read after the engine, keyword and indexes are set, and the same string goes
        // into both lists, so a completed search can be found by its key.
        env.form.searches.Add(search, search->IDString());
        env.form.completed << search->IDString();
        // Each search gets its own file with the same content. The QFile closes at the end of each
        // turn, so the bytes are on disk before the timed loop reads them.
        QFile out(modSerpcompass::GetLocalFilename(*search, 0) + QStringLiteral(".htm"));
        out.open(QIODevice::WriteOnly);
        out.write(file);
    }
    qint64 listings = 0;
    for (auto _ : state) {
        // A new CReports for each iteration keeps listings from adding up; its construction is
        // part of the time.
        CReports reports;
        reports.Init(&env.form);
        reports.CreateSummaryDetailReports();
        listings = reports.KeywordMatches()->Count();
        benchmark::DoNotOptimize(listings);
    }
    // Uses the count of the last iteration for all of them, which holds because each one reads the
    // same files.
    state.SetItemsProcessed(state.iterations() * listings);
    state.counters["listings"] = static_cast<double>(listings);
}
BENCHMARK(BM_ExtractListings)->ArgName("searches")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// 2,000 keywords of 100 listings each; the user's pages and a competitor's
// among them, some sponsored.
std::shared_ptr<CReportsKeywordMatches> Matches(int rows, int shift)
{
    auto matches = std::make_shared<CReportsKeywordMatches>();
    for (int i = 0; i < rows; ++i) {
        const int keyword = i / 100;
        // The shift rotates positions within a keyword, so each full block of 100 rows still holds
        // 1 to 100 once: row 98 is at 99 with shift 0 and at 2 with shift 3.
        const int position = (i % 100 + shift) % 100 + 1;
        auto m = std::make_shared<CReportsKeywordMatch>();
        // The parent is passed as a raw pointer; the list is held by the returned shared_ptr, so
        // its address does not change on return.
        m->SetParent(matches.get());
        m->SetEngine(QStringLiteral("Bench Search"));
        m->SetKeyword(QStringLiteral("keyword %1").arg(keyword));
        const bool user = position % 17 == 3;
        // Position 54 fits both tests (54 % 17 = 3, 54 % 13 = 2) and counts as the user's, which
        // leaves 6 user and 7 competitor rows per 100.
        const bool competitor = !user && position % 13 == 2;
        // User pages repeat within a keyword: positions 3 and 88 both give p3.html. Rows of
        // neither site have an empty URL.
        m->SetUrl(user ? QStringLiteral("www.example.com/p%1.html").arg(position % 5)
                       : competitor ? QStringLiteral("www.competitor.test/") : QString());
        m->SetIsFromUserDomain(user);
        m->SetIsFromCompetitorDomain(competitor);
        m->SetIsSponsoredListing(position % 31 == 1);
        m->SetPagesFound(true);
        m->SetPosition(static_cast<qint16>(position));
        m->SetPositionExcludingSponsored(static_cast<qint16>(position - position / 31));
        m->SetDetailLink(QStringLiteral("Detail-BenchSearch-1.htm#KEYBenchSearchkeyword%1").arg(keyword));
        matches->Add(m);
    }
    return matches;
}

// URLs and flags follow from the position, so the shift of 3 changes the order in which rows are
// made, not which URL stands at which position.
std::shared_ptr<CReportsResults> PreviousRows(int rows)
{
    const auto source = Matches(rows, 3);
    auto previous = std::make_shared<CReportsResults>();
    previous->Reserve(rows);
    for (const auto& m : source->Matches(QString(), QString(), false)->Items()) {
        const auto r = previous->Add();
        r->SetEngine(m->Engine());
        r->SetKeyword(m->Keyword());
        r->SetUrl(m->Url());
        // Index 0 holds the position with sponsored listings counted, index 1 the one without
        // them.
        r->SetPosition(0, m->Position());
        r->SetPosition(1, m->PositionExcludingSponsored());
        r->SetIsFromUserDomain(m->IsFromUserDomain());
        r->SetIsSponsoredListing(m->IsSponsoredListing());
        r->SetPagesFound(true);
        r->SetMatchesScanned(100);
        r->SetDetailLink(m->DetailLink());
    }
    return previous;
}

void BM_EngineSummaryRows(benchmark::State& state)
{
    Environment& env = Env();
    const int rows = static_cast<int>(state.range(0));
    const auto matches = Matches(rows, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilt for each iteration with the timer stopped, so that nothing a report does to
        // these rows reaches the next one. The current matches are built once and shared.
        const auto previous = PreviousRows(rows);
        CReports reports;
        reports.Init(&env.form);
        reports.SetRunData(matches, previous, previous->Count());
        state.ResumeTiming();
        benchmark::DoNotOptimize(reports.CreateEngineSummaryReport());
        state.PauseTiming();
        state.counters["rows"] = reports.Results()->Count();
        // The timer must be running when the loop goes round, so the destructors of reports and
        // previous at the end of the body are timed too.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
// The fixed count stops the library from searching for one, which would repeat the long untimed
// setup.
BENCHMARK(BM_EngineSummaryRows)->ArgName("rows")->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
