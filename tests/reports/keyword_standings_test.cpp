// A keyword's standing on an engine: its best position now, whichever page
// ranked, against its best at the last run that measured it; a search that
// failed or whose page could not be read is not measured.
#include "reports/keyword_standings.h"

#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/mission_data.h"
#include "tests/support/report_run_test.h"

#include <gtest/gtest.h>

namespace {

struct StandingRow {
    const char* engine;
    const char* keyword;
    qint16 position; // 0 with pagesFound false: the search's own entry
    bool user = true;
    bool pagesFound = true;
    const char* status = "YES";
};

std::shared_ptr<CReportsResults> StandingRows(const QList<StandingRow>& rows)
{
    auto results = std::make_shared<CReportsResults>();
    for (const StandingRow& r : rows) {
        const auto row = results->Add();
        row->SetEngine(QString::fromUtf8(r.engine));
        row->SetKeyword(QString::fromUtf8(r.keyword));
        row->SetPosition(0, r.position);
        row->SetPosition(1, r.position);
        row->SetIsFromUserDomain(r.user);
        row->SetPagesFound(r.pagesFound);
        row->SetStatusCode(QString::fromUtf8(r.status));
        row->SetUrl(r.pagesFound ? QStringLiteral("http://mysite.test/") + QString::number(r.position)
                                 : QStringLiteral("No pages found."));
        row->SetMatchesScanned(20);
    }
    return results;
}

// "now/before" of the first row of the user's domain of each engine and keyword.
QString Standing(const CReportsResult& row)
{
    const auto text = [](qint16 value) {
        return value == CReportsResult::NotMeasured ? QStringLiteral("NM")
               : value == CReportsResult::NoPrevious ? QStringLiteral("none")
                                                      : QString::number(value);
    };
    return text(row.KeywordNow(0)) + QLatin1Char('/') + text(row.KeywordBefore(0));
}

class KeywordStandingsTest : public ReportRunTest {};

TEST_F(KeywordStandingsTest, EachKeywordAgainstItsLastMeasurement)
{
    Mission().PickedEngines = {QStringLiteral("A"), QStringLiteral("B")};
    Mission().OldEngineName = {QString(), QStringLiteral("OldB")};
    const auto previous = StandingRows({
        {"A", "moved", 2},                                    // page one at 2
        {"A", "gone", 4},
        {"A", "nothing", 0, true, false},                     // measured, not found
        {"A", "failed before", 1, false, false, "ERROR"},     // not measured then
        {"A", "failed before", 0, true, false},
        {"OldB", "renamed", 7},                               // under the engine's former name
    });
    const auto now = StandingRows({
        {"A", "moved", 3, false},                             // a rival first
        {"A", "moved", 5},                                    // another page at 5
        {"A", "moved", 9},
        {"A", "gone", 0, true, false},
        {"A", "nothing", 6},
        {"A", "failed before", 8},
        {"A", "failed now", 1, false, false, "ERROR"},        // the search's error entry
        {"A", "failed now", 0, true, false},
        {"A", "read then failed", 4},                         // a listing read before the failure
        {"A", "read then failed", 1, false, false, "ERROR"},
        {"B", "renamed", 3},
        {"B", "new keyword", 1},
    });
    const auto unmeasured = KeywordStandings::Assign(*now, previous.get(), Mission());

    const struct {
        qint32 row; // 1-based
        const char* standing;
        bool head;
    } cases[] = {
        {2, "5/2", true},   {3, "5/2", false}, // the keyword's best, whichever page
        {4, "0/4", true},                      // lost
        {5, "6/0", true},                      // new
        {6, "8/none", true},                   // nothing measured before
        {8, "NM/none", true},                  // not measured now
        {9, "4/none", true},                   // measured up to the failure
        {11, "3/7", true},                     // the former name's rows
        {12, "1/none", true},
    };
    for (const auto& c : cases) {
        const CReportsResult& row = *now->Item(c.row);
        EXPECT_EQ(Standing(row), QString::fromLatin1(c.standing)) << c.row;
        EXPECT_EQ(row.KeywordHead(), c.head) << c.row;
    }
    // A rival's row has no standing of its own; the placeholder of a failed
    // search reads "not measured", never "not found".
    EXPECT_FALSE(now->Item(1)->KeywordHead());
    EXPECT_EQ(now->Item(8)->Position(0), CReportsResult::NotMeasured);
    EXPECT_EQ(now->Item(4)->KeywordBeforeScanned(), 20);
    EXPECT_EQ(now->Item(4)->LastUrl(), QStringLiteral("http://mysite.test/4"));
    EXPECT_EQ(unmeasured, (QList<std::pair<QString, QString>>{{QStringLiteral("A"), QStringLiteral("failed now")}}));

    // The texts the keyword-level reports show.
    const KeywordStandingTexts texts;
    EXPECT_EQ(texts.Change(*now->Item(2), 0, 20), QStringLiteral("-3"));
    EXPECT_EQ(texts.Change(*now->Item(4), 0, 20), QStringLiteral("-17+"));
    EXPECT_EQ(texts.Lost(*now->Item(4), 0, 20), QStringLiteral("was 4, now not in the first 20"));
    EXPECT_EQ(texts.Change(*now->Item(5), 0, 20), QStringLiteral("15+"));
    EXPECT_EQ(texts.Previous(*now->Item(5), 0, false), QStringLiteral("Not in first 20."));
    EXPECT_EQ(texts.Change(*now->Item(6), 0, 20), QStringLiteral("NA"));
    EXPECT_EQ(texts.Change(*now->Item(8), 0, 20), QStringLiteral("NA"));
    EXPECT_EQ(texts.Change(*now->Item(11), 0, 20), QStringLiteral("+4"));

    // No previous data at all: nothing to compare with.
    const auto first = StandingRows({{"A", "moved", 2}});
    KeywordStandings::Assign(*first, nullptr, Mission());
    EXPECT_EQ(Standing(*first->Item(1)), QStringLiteral("2/none"));
}

} // namespace
