// A keyword's standing on an engine: its best position now, whichever page
// ranked, against its best at the last run that measured it; a search that
// failed or whose page could not be read is not measured.
#include "reports/keyword_standings.h"

#include "reports/keyword_standing_index.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/mission_data.h"
#include "tests/support/report_run_test.h"
#include "tests/support/results_file_bytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// The engine's page without results in the history: a history written before
// stored the mission's number of listings scanned for it (or 0, read as that
// number), and reads "not in the first" of them still; one written now keeps
// the search's mark and reads "No listings.". A ranking whose engine now
// finds no listings has dropped out, with its previous position.
TEST_F(KeywordStandingsTest, APageWithoutResultsReadsAsTheHistoryStoredIt)
{
    using ResultsFileBytes::Values;
    Mission().PickedEngines = {QStringLiteral("A")};
    Mission().SearchMatches = 30;
    const auto stored = [](const char* keyword, const char* position, const char* scanned) {
        const bool found = position[0] != '0';
        return Values{"2024-03-14 10:00:00", "YES", "A", keyword,
                      found ? "http://mysite.test/4" : "No pages found.", position, position, "1", scanned, "#A",
                      "0", "-1", found ? "-1" : "0"};
    };
    const QString path = PathIn(QStringLiteral("PreviousDay1-7.dat"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ResultsFileBytes::File({stored("before", "0", "30"), stored("long before", "0", "0"),
                                           stored("now", "0", "-1"), stored("gone", "4", "30")}));
    }
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResults previous;
    ASSERT_TRUE(file.ReadResultsData(previous));
    file.CloseDataFile();

    const auto now = StandingRows({{"A", "before", 6}, {"A", "long before", 6}, {"A", "now", 6},
                                   {"A", "gone", 0, true, false}});
    now->Item(4)->SetMatchesScanned(CReportsResult::NoListings);
    KeywordStandings::Assign(*now, &previous, Mission());

    const KeywordStandingTexts texts;
    const struct {
        const char* keyword;
        const char* previous;
        const char* change;
    } cases[] = {
        {"before", "Not in first 30.", "25+"},
        {"long before", "Not in first 30.", "25+"},
        {"now", "No listings.", "25+"},
        {"gone", "4", "dropped"},
    };
    for (qint32 i = 0; i < qint32(std::size(cases)); ++i) {
        const CReportsResult& row = *now->Item(i + 1);
        SCOPED_TRACE(cases[i].keyword);
        EXPECT_EQ(texts.Previous(row, 0, false), QString::fromLatin1(cases[i].previous));
        EXPECT_EQ(texts.Change(row, 0, row.MatchesScanned() == CReportsResult::NoListings ? row.MatchesScanned() : 30),
                  QString::fromLatin1(cases[i].change));
    }
    EXPECT_TRUE(KeywordStandingTexts::IsLost(*now->Item(4), 0));
    EXPECT_EQ(texts.Lost(*now->Item(4), 0, CReportsResult::NoListings), QStringLiteral("was 4, now no listings"));
}

// What a fresh pass over the rows finds of each kind of standing: "kind
// index: places" for every kind that has rows, the places 0-based.
QString StandingsByPass(const CReportsResults& results)
{
    using Kind = KeywordStandingIndex::Kind;
    const struct {
        Kind kind;
        const char* name;
        std::function<bool(const CReportsResult&, int)> holds;
    } kinds[] = {
        {Kind::Dropped, "dropped", &KeywordStandingTexts::IsDropped},
        {Kind::Lost, "lost", &KeywordStandingTexts::IsLost},
        {Kind::New, "new", &KeywordStandingTexts::IsNew},
        {Kind::Unmeasured, "unmeasured",
         [](const CReportsResult& row, int) { return row.KeywordNow(0) == CReportsResult::NotMeasured; }},
    };
    QStringList lines;
    for (const auto& k : kinds) {
        for (int index = 0; index < 2; ++index) {
            QStringList places;
            const ReportsResultList& rows = results.NewEnum();
            for (qsizetype place = 0; place < rows.size(); ++place) {
                const CReportsResult& row = *rows.at(place);
                if (row.IsFromUserDomain() && row.KeywordHead() && k.holds(row, index))
                    places.append(QString::number(place));
            }
            if (!places.isEmpty())
                lines.append(QStringLiteral("%1 %2: %3").arg(QLatin1String(k.name)).arg(index).arg(places.join(u' ')));
        }
    }
    return lines.join(u'\n');
}

// The same lines from the collection's kept index.
QString StandingsByIndex(const CReportsResults& results)
{
    using Kind = KeywordStandingIndex::Kind;
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Dropped, "dropped"}, {Kind::Lost, "lost"}, {Kind::New, "new"}, {Kind::Unmeasured, "unmeasured"}};
    QStringList lines;
    for (const auto& [kind, name] : kinds) {
        for (int index = 0; index < 2; ++index) {
            QStringList places;
            for (const qint32 place : results.KeywordRows(kind, index))
                places.append(QString::number(place));
            if (!places.isEmpty())
                lines.append(QStringLiteral("%1 %2: %3").arg(QLatin1String(name)).arg(index).arg(places.join(u' ')));
        }
    }
    return lines.join(u'\n');
}

TEST_F(KeywordStandingsTest, TheKeptIndexOfStandingsAgreesWithAPassOverTheRowsHoweverTheyCame)
{
    Mission().PickedEngines = {QStringLiteral("A"), QStringLiteral("B")};
    const auto previous = StandingRows({
        {"A", "dropped", 2},
        {"A", "lost", 4},
        {"A", "new", 0, true, false},
        {"A", "failed", 3},
        {"B", "ads", 3},
        {"B", "same", 5},
    });
    // This run's rows: each kind at least once, one keyword dropped only
    // where sponsored listings are left out.
    const QList<StandingRow> nowRows = {
        {"A", "dropped", 1, false}, {"A", "dropped", 5}, {"A", "dropped", 7},
        {"A", "lost", 0, true, false},
        {"A", "new", 6},
        {"A", "failed", 1, false, false, "ERROR"}, {"A", "failed", 0, true, false},
        {"B", "ads", 2},
        {"B", "same", 5},
    };
    const auto runOf = [&] {
        auto now = StandingRows(nowRows);
        now->Item(8)->SetPosition(1, 4);
        return now;
    };
    const qint16 better[2] = {1, 1};
    const qint16 worse[2] = {9, 9};
    const qint16 notFound[2] = {CReportsResult::NotFound, CReportsResult::NotFound};
    const qint16 notMeasured[2] = {CReportsResult::NotMeasured, CReportsResult::NotMeasured};
    const qint16 was[2] = {3, 3};
    const QString file = QDir(Home()).filePath(QStringLiteral("standings.dat"));

    // Each case makes a collection and answers it; the kept index and a fresh
    // pass must agree on every kind, and the case's own check holds.
    const struct {
        const char* name;
        std::function<std::shared_ptr<CReportsResults>()> make;
        const char* expected; // the lines both give
    } cases[] = {
        {"added one by one, then the standings",
         [&] {
             auto now = runOf();
             KeywordStandings::Assign(*now, previous.get(), Mission());
             return now;
         },
         "dropped 0: 1\ndropped 1: 1 7\nlost 0: 3\nlost 1: 3\nnew 0: 4\nnew 1: 4\nunmeasured 0: 6\nunmeasured 1: 6"},
        {"loaded from a data file",
         [&] {
             auto now = runOf();
             CReportsDataFile out;
             EXPECT_TRUE(out.CreateReplacement(file));
             EXPECT_TRUE(out.WriteResultsData(*now));
             EXPECT_TRUE(out.CommitReplacement());
             auto loaded = std::make_shared<CReportsResults>();
             CReportsDataFile in;
             EXPECT_TRUE(in.OpenDataFile(file));
             EXPECT_TRUE(in.ReadResultsData(*loaded));
             KeywordStandings::Assign(*loaded, previous.get(), Mission());
             return loaded;
         },
         "dropped 0: 1\ndropped 1: 1 7\nlost 0: 3\nlost 1: 3\nnew 0: 4\nnew 1: 4\nunmeasured 0: 6\nunmeasured 1: 6"},
        {"merged from two collections, rows taken over by assignment, standings before and after",
         [&] {
             auto first = runOf();
             KeywordStandings::Assign(*first, previous.get(), Mission());
             auto merged = std::make_shared<CReportsResults>();
             // Taken with their standings, in reverse: the index learns them out of order.
             for (qint32 i = 0; i < first->Count(); ++i)
                 *merged->Add() = CReportsResult();
             for (qint32 i = first->Count(); i >= 1; --i)
                 *merged->Item(i) = *first->Item(i);
             for (const auto& row : first->NewEnum())
                 *merged->Add() = *row;
             return merged;
         },
         "dropped 0: 1 10\ndropped 1: 1 7 10 16\nlost 0: 3 12\nlost 1: 3 12\nnew 0: 4 13\nnew 1: 4 13\n"
         "unmeasured 0: 6 15\nunmeasured 1: 6 15"},
        {"standings set again row by row, in any order, a head no longer the user's",
         [&] {
             auto now = runOf();
             KeywordStandings::Assign(*now, previous.get(), Mission());
             now->Item(9)->SetKeywordStanding(worse, was, 20, true);      // dropped now
             now->Item(2)->SetKeywordStanding(better, was, 20, true);     // no longer dropped
             now->Item(2)->SetKeywordStanding(worse, was, 20, true);      // and dropped again
             now->Item(5)->SetKeywordStanding(notFound, was, 20, true);   // new -> lost
             now->Item(4)->SetKeywordStanding(notFound, was, 20, false);  // no longer a head
             now->Item(8)->SetIsFromUserDomain(false);                    // a rival's now
             now->Item(1)->SetKeywordStanding(notMeasured, was, 20, true); // a rival's row: never listed
             return now;
         },
         "dropped 0: 1 8\ndropped 1: 1 8\nlost 0: 4\nlost 1: 4\nunmeasured 0: 6\nunmeasured 1: 6"},
        {"the standings assigned twice, against no previous rows the second time",
         [&] {
             auto now = runOf();
             KeywordStandings::Assign(*now, previous.get(), Mission());
             KeywordStandings::Assign(*now, nullptr, Mission());
             return now;
         },
         "unmeasured 0: 6\nunmeasured 1: 6"},
        {"a row assigned over by another, a copy changed, a row outside any collection",
         [&] {
             auto now = runOf();
             KeywordStandings::Assign(*now, previous.get(), Mission());
             *now->Item(5) = *now->Item(2);  // new -> dropped
             *now->Item(2) = *now->Item(2);  // itself
             CReportsResult copy = *now->Item(4);
             copy.SetKeywordStanding(worse, was, 20, true);
             CReportsResult alone;
             alone.SetKeywordStanding(worse, was, 20, true);
             alone.SetIsFromUserDomain(true);
             return now;
         },
         "dropped 0: 1 4\ndropped 1: 1 4 7\nlost 0: 3\nlost 1: 3\nunmeasured 0: 6\nunmeasured 1: 6"},
        {"rows put into the live list directly, and a row of a collection that is gone",
         [&] {
             auto now = runOf();
             KeywordStandings::Assign(*now, previous.get(), Mission());
             auto other = runOf();
             KeywordStandings::Assign(*other, previous.get(), Mission());
             const std::shared_ptr<ReportsResultList> live = now->Matches(QString(), QString());
             live->prepend(other->Item(2));
             live->append(other->Item(5));
             const std::shared_ptr<CReportsResult> kept = other->Item(9);
             other.reset();
             kept->SetKeywordStanding(worse, was, 20, true);
             return now;
         },
         "dropped 0: 0 2\ndropped 1: 0 2 8\nlost 0: 4\nlost 1: 4\nnew 0: 5 10\nnew 1: 5 10\n"
         "unmeasured 0: 7\nunmeasured 1: 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CReportsResults> results = c.make();
        const QString byPass = StandingsByPass(*results);
        EXPECT_EQ(StandingsByIndex(*results), byPass);
        EXPECT_EQ(byPass, QString::fromLatin1(c.expected));
        // Asked again after a change, the index follows it.
        if (results->Count() > 1) {
            results->Item(2)->SetKeywordStanding(notFound, was, 20, true);
            EXPECT_EQ(StandingsByIndex(*results), StandingsByPass(*results));
        }
    }
}

} // namespace
