// The visibility statistics of a run: top counts, movements against the
// previous rows, the score and its percentages, and "Visibility.dat".
#include "services/global_stores.h"
#include "platform/app_error.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/keyword_standings.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "tests/support/report_run_test.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One listing of a made-up run in short form, so that a test can state only the fields it is
// about. Position 0 means the search gave no ranking, and a test marks a search that found nothing
// by also setting pagesFound to false.
struct VisibilityRow {
    const char* engine;
    const char* keyword;
    qint16 position;         // index 0
    // The place with sponsored listings left out of the numbering. It is 0 for a sponsored row
    // itself, and may be better than the first place: 4 becomes 3 when one sponsored listing stood
    // above.
    qint16 positionExcluding; // index 1
    bool user = true;
    bool sponsored = false;
    bool pagesFound = true;
    const char* url = "www.example.com/a";
    qint16 matchesScanned = 30;
};

std::shared_ptr<CReportsResults> VisibilityRows(const QList<VisibilityRow>& rows)
{
    auto results = std::make_shared<CReportsResults>();
    for (const VisibilityRow& r : rows) {
        const auto row = results->Add();
        row->SetEngine(QString::fromUtf8(r.engine));
        row->SetKeyword(QString::fromUtf8(r.keyword));
        row->SetPosition(0, r.position);
        row->SetPosition(1, r.positionExcluding);
        row->SetIsFromUserDomain(r.user);
        row->SetIsSponsoredListing(r.sponsored);
        row->SetPagesFound(r.pagesFound);
        row->SetUrl(QString::fromUtf8(r.url));
        row->SetMatchesScanned(r.matchesScanned);
    }
    return results;
}

// Runs the statistics on rows made in memory, for a mission of three engines and two keywords. The
// figures are read back both from the object and from the file written in the results folder.
class VisibilityTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        Mission().PickedEngines = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        Mission().LastRunDate = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(10, 0, 5));
        // Goes into the file's keyword column as it stands and is not counted from the rows, so a
        // test may set it to a number that its rows do not have.
        m_form.NumKeywords = 2;
    }

    // The standings are assigned before the statistics read the rows, and again on each call, so a
    // test can change a mission option and pass the same rows once more. The rows must not be
    // null; previous may be, and then the statistics get an empty collection. Each call also adds
    // a line to "Visibility.dat".
    std::unique_ptr<CReportsVisibilityStatistics> Calculate(const std::shared_ptr<CReportsResults>& rows,
                                                            const std::shared_ptr<CReportsResults>& previous = {})
    {
        // Each keyword's standing as the run's own step gives it.
        KeywordStandings::Assign(*rows, previous.get(), Mission());
        auto stats = std::make_unique<CReportsVisibilityStatistics>();
        stats->SetMissionIndex(0);
        stats->SetMissionForm(&m_form);
        stats->SetReportResults(rows);
        stats->SetPreviousResults(previous ? previous : std::make_shared<CReportsResults>());
        stats->Calculate();
        return stats;
    }

    QStringList VisibilityLines() { return TextFileLines(ResultsFolder() + QStringLiteral("/Visibility.dat")); }
};

TEST_F(VisibilityTest, TopCountsScoreAndPercentages)
{
    const auto stats = Calculate(VisibilityRows({{"A", "k1", 1, 1},
                                       {"B", "k1", 3, 3},
                                       {"C", "k1", 10, 10},
                                       {"A", "k2", 25, 25},
                                       {"B", "k2", 31, 31},
                                       {"C", "k2", 0, 0, true, false, false, "No pages found."}}));
    EXPECT_EQ(stats->TopPositionRankings(0), 1);
    EXPECT_EQ(stats->Top5Rankings(0), 2);
    EXPECT_EQ(stats->Top10Rankings(0), 3);
    EXPECT_EQ(stats->Top20Rankings(0), 3);
    EXPECT_EQ(stats->Top30Rankings(0), 4);
    // A place p within the first 30 earns 31 - p points and a deeper one earns none: 30 + 28 + 21
    // + 6 + 0 = 85.
    EXPECT_EQ(stats->VisibilityScore(0), 85);
    // The full score is 30 for each engine and keyword searched, here 6 * 30 = 180, with the
    // search that found nothing included.
    EXPECT_FLOAT_EQ(stats->VisibilityPercent(0), 85.0f / 180.0f * 100.0f);
    // Leaves out the search without a ranking, so 5 * 30 = 150. Place 31 still counts as ranked
    // although it earns no points.
    EXPECT_FLOAT_EQ(stats->RankedOnlyVisPercent(0), 85.0f / 150.0f * 100.0f);
    EXPECT_EQ(stats->RankedOnlyKeywordCount(0), 2);
    // No previous rows: nothing is compared, nothing counted as the same.
    EXPECT_FALSE(stats->HasPrevious(0));
    EXPECT_EQ(stats->RankingsSame(0), 0);
    EXPECT_EQ(stats->RankedOnlySame(0), 0);
    EXPECT_EQ(stats->RankingsTotal(0), 0);
    // The index picks the numbering, 0 with and 1 without sponsored listings; anything beyond is
    // refused with an exception.
    EXPECT_THROW(stats->Top5Rankings(2), AppError);

    const QStringList lines = VisibilityLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), CReportsVisibilityStatistics::VisibilityFileHeader());
    // After the date come the engines (3), the keywords (2), the five top counts (1,2,3,3,4), six
    // movement figures that are zero without previous rows, the score and its percentage.
    EXPECT_EQ(lines.at(1), QStringLiteral("2026-03-02 10:00:05,3,2,1,2,3,3,4,0,0,0,0,0,0,85,47.22222"));
}

TEST_F(VisibilityTest, OneScorePerEngineAndKeywordAndTheTopPageOption)
{
    const auto rows = VisibilityRows({{"A", "k", 3, 3}, {"A", "k", 7, 7}});
    auto stats = Calculate(rows);
    // The better place alone scores: 31 - 3 = 28, and place 7 adds nothing.
    EXPECT_EQ(stats->VisibilityScore(0), 28);
    // The places count the keyword on the engine once, as its score does:
    // its second page in the top 10 is no second ranking.
    EXPECT_EQ(stats->Top5Rankings(0), 1);
    EXPECT_EQ(stats->Top10Rankings(0), 1);
    const auto twoKeywords = VisibilityRows({{"A", "k", 3, 3}, {"A", "k", 7, 7}, {"A", "j", 9, 9}, {"B", "k", 2, 2}});
    stats = Calculate(twoKeywords);
    EXPECT_EQ(stats->Top10Rankings(0), 3);
    EXPECT_EQ(stats->Top5Rankings(0), 2);
    // By engine and keyword: A with k at 3 gives 28, A with j at 9 gives 22, B with k at 2 gives
    // 29.
    EXPECT_EQ(stats->VisibilityScore(0), 28 + 22 + 29);

    Mission().ConciseTopPageOnly = 1;
    stats = Calculate(rows);
    EXPECT_EQ(stats->Top10Rankings(0), 1);
    EXPECT_EQ(stats->RankingsSame(0), 0);
}

TEST_F(VisibilityTest, SponsoredRowsAndTheSponsoredOption)
{
    const auto rows = VisibilityRows({{"A", "k", 2, 0, true, true}, {"B", "k", 4, 3}});
    auto stats = Calculate(rows);
    EXPECT_EQ(stats->Top5Rankings(0), 2);
    EXPECT_EQ(stats->Top5Rankings(1), 1);
    Mission().IncludeSponsoredOption = 2;
    stats = Calculate(rows);
    EXPECT_EQ(stats->Top5Rankings(0), 1);
    // With the sponsored row dropped, B still scores by its place at index 0: 31 - 4 = 27, not the
    // 28 that its place 3 at index 1 would give.
    EXPECT_EQ(stats->VisibilityScore(0), 27);
}

TEST_F(VisibilityTest, MovementsAgainstThePreviousRows)
{
    // N = 30.
    const auto previous = VisibilityRows({{"A", "k1", 9, 9},
                                {"B", "k1", 0, 0, true, false, false, "No pages found."},
                                {"C", "k1", 35, 35},
                                {"A", "k2", 3, 3, true, false, true, "www.example.com/other", 30},
                                {"OldB", "k2", 6, 6},
                                {"C", "k2", 4, 4}});
    // Former names stand at the same index as the picked engines, so this one belongs to B. The
    // blanks around it must not stop the match with the previous row's "OldB".
    Mission().OldEngineName = {QString(), QStringLiteral(" OldB "), QString()};
    // The moves are the keywords', whichever page ranked.
    const auto rows = VisibilityRows({{"A", "k1", 4, 4},                                    // up from 9: 27 points
                            {"B", "k1", 12, 12},                                  // up from not found: 19 points
                            {"C", "k1", 35, 35},                                  // same at 35: no points
                            {"A", "k2", 12, 12, true, false, true, "www.example.com/new"}, // another page, down from 3
                            {"B", "k2", 9, 9},                                    // former name, down from 6
                            {"C", "k2", 0, 0, true, false, false, "No pages found."}}); // lost: was 4
    const auto stats = Calculate(rows, previous);
    EXPECT_TRUE(stats->HasPrevious(0));
    EXPECT_EQ(stats->RankingsMovedUp(0), 2);
    EXPECT_EQ(stats->RankedOnlyMovedUp(0), 2);
    // Counts A with k2, B with k2 and the lost C with k2. The ranked-only figure below leaves out
    // the lost one, as it has no place now.
    EXPECT_EQ(stats->RankingsMovedDown(0), 3);
    EXPECT_EQ(stats->RankedOnlyMovedDown(0), 2);
    EXPECT_EQ(stats->RankingsSame(0), 1);
    EXPECT_EQ(stats->RankedOnlySame(0), 1);
    EXPECT_EQ(stats->VisibilityScore(0), 27 + 19 + 19 + 22);

    // Another page further down than the one that ranked before: down.
    const auto deeper = VisibilityRows({{"A", "k2", 40, 40, true, false, true, "www.example.com/new"}});
    const auto again = Calculate(deeper, previous);
    // Only the one current row is compared. The previous rows of the other searches have no
    // counterpart here and do not count as lost.
    EXPECT_EQ(again->RankingsMovedDown(0), 1);
    EXPECT_EQ(again->RankingsSame(0), 0);
}

TEST_F(VisibilityTest, VisibilityFileHeaderOnceAndDecimalsWithAPointInEveryLocale)
{
    const QLocale saved;
    // German writes a decimal comma, which would split the percentage into two columns of this
    // comma-separated file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Mission().PickedEngines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"), QStringLiteral("Gamma Soap")};
    GlobalModule::EngineConfig().Set(QStringLiteral("BetaFindEngineDisabled"), QStringLiteral("Out of service."));
    m_form.NumKeywords = 5;
    Calculate(VisibilityRows({{"Alpha Search", "k", 2, 2}, {"Gamma Soap", "k", 0, 0, true, false, false}}));
    Calculate(VisibilityRows({{"Alpha Search", "k", 2, 2}}));
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would run in German.
    QLocale::setDefault(saved);
    QStringList lines = VisibilityLines();
    ASSERT_EQ(lines.size(), 3);
    // Two engines, as the disabled one is not counted. The percentage goes by the two searches in
    // the rows and not by the 5 keywords: 29 / (2 * 30) * 100 = 48.33333.
    EXPECT_EQ(lines.at(1), QStringLiteral("2026-03-02 10:00:05,2,5,0,1,1,1,1,0,0,0,0,0,0,29,48.33333"));
    // One search alone gives 29 / 30 * 100. The last digit is a 6, where rounding the exact value
    // to five decimals would give a 7.
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(",29,96.66666")));

    // A file emptied by the user gets its header again.
    QFile(ResultsFolder() + QStringLiteral("/Visibility.dat")).resize(0);
    Calculate(VisibilityRows({}));
    lines = VisibilityLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), CReportsVisibilityStatistics::VisibilityFileHeader());
    // Without rows the highest possible score is zero too, and the percentage is still written as
    // a plain 0.
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(",0,0")));
}

} // namespace
