// The page-analysis report at scale.
//
//   BM_AdviceRules        1,000 advice rules, each measuring the main page, over
//                         a main page of 5,000 text runs: the three advice
//                         sections of a template of their own.
//   BM_TopPages           the built-in analysis page (Standard theme) with 100
//                         top-N pages of 500 text runs each beside the main page.
//
// Counters: "pages_MB", the bytes written; "write_ratio", the report's time
// over a 64 KB-buffered write of as many bytes; for the advice, "rule_us", the
// time per rule, "walk_us", one walk over the page's runs (every run's
// figures read once through the page model), and "rule_per_walk", their ratio.
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_pages.h"
#include "critic/critic_document.h"
#include "critic/critic_document_area.h"
#include "critic/critic_document_area_detail.h"
#include "critic/critic_document_area_details.h"
#include "critic/critic_document_areas.h"
#include "critic/critic_documents.h"
#include "critic/ireports_critic_report.h"
#include "critic/report/reports_critic_report.h"
#include "services/global_stores.h"
#include "report_bench_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Builds synthetic pages and rules in memory, writes a report from them through the report writer
// and times the writing. FillPage and FillRules supply the input, Analysis owns the objects a
// report reads, and its Write hands their addresses over and returns the file's size. Both
// benchmarks reset the global stores first, build their input once outside the timed loop, and
// then write the same file name again in each iteration. SettingsOf is how a benchmark picks its
// template: a file path for the advice, a number for the top pages.
const qint32 kAreaTypes[] = {8, 2, 4, 16, 32, 128, 256, 1};

// Deals the runs out to the eight areas in turn, so 5,000 runs give 625 per area, while 500 give
// 63 to the first four and 62 to the rest. Runs are added to what the page already holds. The
// figures depend on the index alone, which keeps the input the same from one execution to the
// next. Run 5, for example, goes to area 128 with 10 words, 2 full matches, 1 partial match and
// position 36.
void FillPage(CCriticDocument& page, int runs)
{
    for (int i = 0; i < runs; ++i) {
        CCriticDocumentAreaDetail& run =
            *page.Areas().Item(kAreaTypes[i % std::size(kAreaTypes)])->Details().Add();
        run.WordCount = static_cast<float>(5 + i % 40);
        // Full and partial matches together reach 3 at most, below the smallest word count of 5,
        // so no run has more matches than words.
        run.FullMatchCount = static_cast<float>(i % 3);
        run.PartialMatchCount = static_cast<float>(i % 5 == 0 ? 1 : 0);
        run.StartingPosition = i * 7 + 1;
        run.KeywordRepeatCount = i % 4;
        // True for the first three entries of kAreaTypes (8, 2 and 4), so reordering that array
        // changes which areas count as head.
        run.InHead = i % std::size(kAreaTypes) < 3;
    }
}

class SettingsOf : public IReportSettings {
public:
    QVariant Template;
    // The argument is ignored: whichever template is asked for, the answer is the one the
    // benchmark set.
    QVariant ReportTemplate(qint32) const override { return Template; }
    QVariant TemplateTheme() const override { return 3; }
};

// The members point at one another (info to settings, analyzer to info), so an Analysis has to
// stay where it was built. The temporary directory is deleted with it, along with the template and
// the reports inside.
struct Analysis {
    QTemporaryDir dir;
    CAnalyzerInfo info;
    CCriticAnalyzer analyzer;
    CCriticComparisonPages topPages;
    CDataStore statistics;
    SettingsOf settings;

    Analysis()
    {
        info.Page_DomainName = QStringLiteral("widgets.example");
        info.Page_URLIn = QStringLiteral("http://widgets.example/blue-widgets.htm");
        info.Page_SearchEngine = QStringLiteral("Bench");
        info.Page_SearchKeywords = QStringLiteral("blue widgets");
        info.ReportSettings = &settings;
        analyzer.SetInfo(&info);
        // Set by hand, so it has to agree with the two words of "blue widgets" above.
        analyzer.SetSearchWordCount(2);
        analyzer.Documents().SetParent(&analyzer);
    }

    // Writes the report; its bytes, or -1.
    qint64 Write(const QString& name)
    {
        CReportsCriticReport::InstallAsWriter();
        ModAnalyzer::CriticReportHandOver handOver;
        handOver.FileName = dir.path() + QLatin1Char('/') + name;
        handOver.Parent = &analyzer;
        handOver.info = &info;
        handOver.DocProps = &analyzer.Documents();
        handOver.CriticStatistics = &statistics;
        handOver.TopXPages = &topPages;
        handOver.ReportSettings = &settings;
        if (!ModAnalyzer::CreateCriticReport(handOver))
            return -1;
        return QFileInfo(handOver.FileName).size();
    }
};

// The cycle lengths 6 and 5 share no factor, so all 30 pairs of area and statistic occur before
// one repeats. Rule 7, for example, is r00007: BODY TEXT, OCCURANCE, value 7, primary 2.
void FillRules(int count)
{
    static const char* const areas[] = {"TITLE", "BODY TEXT", "HEADING", "LINK TEXT", "PAGE", "META KEYWORDS"};
    static const char* const statistics[] = {"WORDS", "FREQUENCY", "OCCURANCE", "KEYWORD REPEATS", "WORDS+2"};
    CDataStore& rules = GlobalModule::CriticKB();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("r%1").arg(i, 5, 10, QLatin1Char('0'));
        rules.AddRecord(name);
        // SetRecordValue takes no record name, so the new record is looked up to make it the one
        // the values below go to.
        rules.FindRecord(name);
        rules.SetRecordValue(QStringLiteral("Area1"), QString::fromLatin1(areas[i % std::size(areas)]));
        rules.SetRecordValue(QStringLiteral("Statistic1"), QString::fromLatin1(statistics[i % std::size(statistics)]));
        rules.SetRecordValue(QStringLiteral("Compare1"), QStringLiteral(">"));
        rules.SetRecordValue(QStringLiteral("Value1"), QString::number(i % 50));
        rules.SetRecordValue(QStringLiteral("Primary"), QString::number(1 + i % 3));
        // The list has to contain the Page_SearchEngine that Analysis sets, here as its second
        // entry.
        rules.SetRecordValue(QStringLiteral("EngineList"), QStringLiteral("Other, Bench"));
        rules.SetRecordValue(QStringLiteral("Description"),
                             QStringLiteral("Rule %1: the {AREA1} has {FILE1} of it, against {VALUE1} word(s).{OPTIONAL}"
                                            " {RANGE}{/OPTIONAL}").arg(i));
    }
}

void BM_AdviceRules(benchmark::State& state)
{
    GlobalModule::ResetConfigStores();
    FillRules(1000);
    Analysis analysis;
    FillPage(analysis.analyzer.Documents().MainDocument(), 5000);
    QFile tpl(analysis.dir.path() + QStringLiteral("/advice.htm"));
    tpl.open(QIODevice::WriteOnly);
    for (const char* section : {"STATISTICALAVERAGESSUGGESTIONS", "PAGEANALYSISSUGGESTIONS", "GENERALSUGGESTIONS"})
        tpl.write(QByteArray("<ol><!--TemplateBeginRepeat name=\"") + section +
                  "\"--><li><!--TemplateReplace name=\"Suggestion\"--></li>\r\n<!--TemplateEndRepeat--></ol>\r\n");
    // Closing flushes the buffered template to disk before the report reads it by name.
    tpl.close();
    analysis.settings.Template = tpl.fileName();
    qint64 bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = analysis.Write(QStringLiteral("advice-out.htm"));
        // Overwritten in each iteration, so the counters below describe the last report, not a
        // mean of the three.
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (bytes < 0)
            state.SkipWithError("Create failed");
    }
    // One walk over the page's runs, as every measuring rule makes one.
    const auto walkStart = std::chrono::steady_clock::now();
    // One walk is too short to time well; 200 walks make a million run visits, and the time is
    // divided by 200 below.
    const int walks = 200;
    double sum = 0;
    for (int w = 0; w < walks; ++w) {
        for (const auto& area : analysis.analyzer.Documents().MainDocument().Areas().All()) {
            CCriticDocumentAreaDetails& details = area->Details();
            for (qint32 i = 0; i < details.Count(); ++i) {
                const CCriticDocumentAreaDetail& run = *details.Item(i);
                sum += run.WordCount + run.FullMatchCount + run.PartialMatchCount + run.KeywordRepeatCount;
            }
        }
    }
    // Uses the sum, without which the compiler could drop the whole walk.
    benchmark::DoNotOptimize(sum);
    const double walkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count() / walks;
    ReportBench::SetWriteRatio(state, bytes, seconds, analysis.dir.path());
    // Each of the three sections walks the 1,000 rules.
    const double ruleSeconds = seconds / 3000.0;
    state.counters["rule_us"] = ruleSeconds * 1e6;
    state.counters["walk_us"] = walkSeconds * 1e6;
    state.counters["rule_per_walk"] = walkSeconds > 0 ? ruleSeconds / walkSeconds : 0.0;
}

void BM_TopPages(benchmark::State& state)
{
    GlobalModule::ResetConfigStores();
    Analysis analysis;
    analysis.settings.Template = 112;
    // Matches the number of pages the loop below adds.
    analysis.info.TopXXCount = 100;
    FillPage(analysis.analyzer.Documents().MainDocument(), 500);
    for (int p = 0; p < 100; ++p) {
        CCriticDocument& page = *analysis.analyzer.Documents().NewDocument(2);
        page.Url = QStringLiteral("http://top%1.example/").arg(p);
        FillPage(page, 500);
        // The listed page and its document are given the same address, the only value set here
        // that ties the two together.
        CCriticComparisonPage& listed = *analysis.topPages.Add(QString(), page.Url);
        // Ranks start at 1, while p starts at 0.
        listed.Rank = p + 1;
    }
    qint64 bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = analysis.Write(QStringLiteral("index.htm"));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (bytes < 0)
            state.SkipWithError("Create failed");
    }
    ReportBench::SetWriteRatio(state, bytes, seconds, analysis.dir.path());
}

} // namespace

// The fixed count keeps the library from choosing its own number of iterations for a slow report.
BENCHMARK(BM_AdviceRules)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TopPages)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Created before the benchmarks run and alive until main returns, as Qt code may need an
    // application object.
    QCoreApplication app(argc, argv);
    return ReportBench::RunInQuietHome(argc, argv);
}
