// What the analysis run hands to the analysis report and to the top-pages
// dialog, through the interfaces their subsystems implement.
#include "core/data_store.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/ireports_critic_report.h"
#include "critic/iverify_compare_pages.h"
#include "platform/prompt.h"
#include "services/global_stores.h"
#include "tests/support/fake_report_settings.h"
#include "tests/support/recording_critic_report.h"
#include "tests/support/scripted_verify_compare_pages.h"
#include "tests/support/temp_home.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Runs the two hand-overs against doubles: a recorder in place of the report writer and a scripted
// dialog in place of the page check. A test puts its double in place, calls the entry point and
// reads back what the double noted. The cancel flag and the unattended switch live in process-wide
// state, so TearDown puts both back for the next test.
class CriticReportHandOverTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        AnalysisFlags::Reset();
        Prompt::SetUnattended(false);
        TempHomeTest::TearDown();
    }
};

TEST_F(CriticReportHandOverTest, ReportGetsEveryPropertyInOrderAndTellsWhetherItWrote)
{
    // The recorder has to exist before CreateCriticReport runs; the next test declares none and
    // expects false from the same call.
    RecordingCriticReports reports;
    CAnalyzerInfo info;
    FakeReportSettings settings;
    info.ReportSettings = &settings;
    CCriticAnalyzer analyzer;
    CCriticComparisonPages topPages;
    ModAnalyzer::CriticReportHandOver handOver;
    handOver.FileName = PathIn(QStringLiteral("index.htm"));
    handOver.Parent = &analyzer;
    handOver.info = &info;
    handOver.DocProps = &analyzer.Documents();
    handOver.CriticStatistics = &GlobalModule::EngineKBSg();
    handOver.TopXLinkPopAvg = 12;
    handOver.TopXPages = &topPages;
    // The compare flag is set and the main flag left at its default, so a mix-up of the two would
    // show in the checks below.
    handOver.InvalidCompareFile = true;
    handOver.ReportSettings = info.ReportSettings;

    EXPECT_TRUE(ModAnalyzer::CreateCriticReport(handOver));
    ASSERT_EQ(reports.Reports.size(), 1);
    // Refers to the recorded object, not to the list entry, so it can still be read after a second
    // report has joined the list.
    const RecordedCriticReport& report = *reports.Reports.at(0);
    EXPECT_EQ(RecordingCriticReports::PropertyNames(report),
              QStringList({"FileName", "Parent", "CommonInfo", "info", "DocProps", "CriticStatistics",
                           "TopXLinkPopAvg", "TopXPages", "InvalidMainFile", "InvalidCompareFile",
                           "ReportSettings"}));
    EXPECT_EQ(report.fileName, handOver.FileName);
    EXPECT_EQ(report.parent, &analyzer);
    // The hand-over above sets no common information, so CreateCriticReport has to supply it.
    EXPECT_NE(report.commonInfo, nullptr);
    EXPECT_EQ(report.info, &info);
    EXPECT_EQ(report.docProps, &analyzer.Documents());
    EXPECT_EQ(report.criticStatistics, &GlobalModule::EngineKBSg());
    EXPECT_EQ(report.topXLinkPopAvg, 12);
    EXPECT_EQ(report.topXPages, &topPages);
    EXPECT_FALSE(report.invalidMainFile);
    EXPECT_TRUE(report.invalidCompareFile);
    EXPECT_EQ(report.reportSettings, &settings);
    EXPECT_TRUE(report.created);
    EXPECT_TRUE(QFileInfo::exists(handOver.FileName));

    // A report that was not written is no success; each report has its own
    // common information.
    reports.OnCreate = [](RecordedCriticReport&) { return false; };
    EXPECT_FALSE(ModAnalyzer::CreateCriticReport(handOver));
    ASSERT_EQ(reports.Reports.size(), 2);
    EXPECT_NE(reports.Reports.at(1)->commonInfo, report.commonInfo);
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception has to end as a false result; if it escaped, the test would fail.
    reports.OnCreate = [](RecordedCriticReport&) -> bool { throw std::runtime_error("disk gone"); };
    EXPECT_FALSE(ModAnalyzer::CreateCriticReport(handOver));
}

TEST_F(CriticReportHandOverTest, WithoutAReportWriterNothingIsWritten)
{
    ModAnalyzer::CriticReportHandOver handOver;
    handOver.FileName = PathIn(QStringLiteral("index.htm"));
    EXPECT_FALSE(ModAnalyzer::CreateCriticReport(handOver));
    EXPECT_FALSE(QFileInfo::exists(handOver.FileName));
}

// Three top pages as the change check left them: the first to include, the
// second changed (ignore), the third not downloadable.
void FillCheckedTopPages(CCriticComparisonPages& pages)
{
    // The dialog test fills the same list twice, so old pages go first; the count then starts at 0
    // and the addresses come out as p1, p2 and p3.
    pages.Clear();
    for (const qint32 reason : {CCriticComparisonPage::NoChanges, CCriticComparisonPage::TitleChanged,
                                CCriticComparisonPage::NoServerResponse}) {
        CCriticComparisonPage* page = pages.Add(QString(), QStringLiteral("http://p%1.test/").arg(pages.Count() + 1));
        page->SetReason(reason);
    }
}

QList<bool> AnalyzeFlagsOf(const CCriticComparisonPages& pages)
{
    QList<bool> flags;
    for (const CCriticComparisonPage* page : pages.Pages())
        flags << page->Analyze();
    return flags;
}

TEST_F(CriticReportHandOverTest, TopPagesDialogConfirmsOrCancelsAndWithoutOneTheRecommendationsStand)
{
    VerifyComparePagesScope scope;
    CCriticComparisonPages pages;
    const QList<bool> recommended = {true, false, false};

    FillCheckedTopPages(pages);
    VerifyComparePages::VerifyPages(pages, QStringLiteral("blue widgets"));
    EXPECT_EQ(AnalyzeFlagsOf(pages), recommended);

    const std::shared_ptr<ScriptedVerifyComparePages> dialog = ScriptedVerifyComparePages::Install();
    // The third page has no box, so its tick of true must have no effect: the outcome is false,
    // true, false.
    dialog->Ticks = {false, true, true};
    VerifyComparePages::VerifyPages(pages, QStringLiteral("\"blue widgets\""));
    EXPECT_EQ(dialog->Shown, 1);
    EXPECT_EQ(dialog->Keyword, QStringLiteral("\"blue widgets\""));
    EXPECT_EQ(dialog->BoxesShown, (QList<std::optional<bool>>{true, false, std::nullopt}));
    EXPECT_EQ(AnalyzeFlagsOf(pages), (QList<bool>{false, true, false})); // no box, no analysis
    EXPECT_FALSE(AnalysisFlags::Instance().g_bCancelAnalysis);

    // The ticks above changed the pages, so they are filled again to start from the
    // recommendations.
    FillCheckedTopPages(pages);
    dialog->Cancel = true;
    VerifyComparePages::VerifyPages(pages, QStringLiteral("blue widgets"));
    EXPECT_TRUE(AnalysisFlags::Instance().g_bCancelAnalysis);

    // An unattended run asks nobody.
    AnalysisFlags::Reset();
    Prompt::SetUnattended(true);
    VerifyComparePages::VerifyPages(pages, QStringLiteral("blue widgets"));
    // Still 2, one showing for the ticks and one for the cancel; the unattended call adds none.
    EXPECT_EQ(dialog->Shown, 2);
    // The pages were not refilled after the cancelled dialog, so the recommendations must have
    // survived the cancel or been put back by this call.
    EXPECT_EQ(AnalyzeFlagsOf(pages), recommended);
    EXPECT_FALSE(AnalysisFlags::Instance().g_bCancelAnalysis);
}

} // namespace
