/*
 * Tests which rows of a page list get selected by the date of their last submission and by engine,
 * and how that choice is saved and restored. The rules take the current time as an argument, and
 * the fixture supplies it from a manual clock so that day limits fall on known dates. Choices go
 * through the settings file in the temporary home, so the first read there sees defaults.
 */
#include "submitter/sel_multi_pages_rules.h"

#include "platform/clock.h"
#include "platform/ole_date.h"
#include "shell/settings_file.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

double SelMultiAt(int month, int day, int hour, int minute = 0)
{
    return OleDate::FromDateAndTime(QDate(2026, month, day), QTime(hour, minute));
}

class SelMultiPagesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Thirty days before 31 March is 1 March. The afternoon hour matters: it shows that the
        // limit is counted from the start of the day and not from the present moment.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 31), QTime(14, 30))));
    }
    void TearDown() override
    {
        // The clock is global, so it is put back before the next test can see the fixed date.
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }
    double Now() const { return Clock::Instance().NowOleDate(); }
};

TEST_F(SelMultiPagesTest, RowsMatchByTheirLastSubmissionAndEngine)
{
    using R = SelMultiPagesRules;
    // A last submission of 0 stands for no submission, and it matches under each of the three
    // filters.
    const double never = 0;
    const struct {
        const char* name;
        qint32 filter;
        double lastSubmitted;
        const char* engine;
        bool matches;
    } cases[] = {
        {"filter 0, never submitted", R::NeverSubmitted, never, "Google", true},
        {"filter 0, submitted once", R::NeverSubmitted, SelMultiAt(1, 5, 9), "Google", false},
        {"since 1 March: 28 February 23:59", R::NotSince, SelMultiAt(2, 28, 23, 59), "Google", true},
        {"since 1 March: 1 March 08:00", R::NotSince, SelMultiAt(3, 1, 8), "Google", false},
        {"since 1 March: never", R::NotSince, never, "Google", true},
        {"30 days on 31 March: 1 March 00:00", R::NotWithinDays, SelMultiAt(3, 1, 0), "Google", true},
        {"30 days on 31 March: 1 March 10:00", R::NotWithinDays, SelMultiAt(3, 1, 10), "Google", false},
        {"engine in other letter case", R::NeverSubmitted, never, "BING", true},
        {"engine not chosen", R::NeverSubmitted, never, "Yahoo", false},
        {"engine only a part of a chosen one", R::NeverSubmitted, never, "Goo", false},
    };
    // With 30 days the limit is midnight of 1 March. A submission at exactly 00:00 already counts
    // as too old, while one at 10:00 is still within the days, although more than 30 times 24
    // hours have passed by 31 March 14:30.
    for (const auto& c : cases) {
        R::Choice choice;
        choice.FilterType = c.filter;
        choice.SinceDate = SelMultiAt(3, 1, 0);
        choice.WithinDays = 30;
        choice.SelEngines = QStringLiteral("Google,Bing");
        for (const bool unselect : {false, true}) {
            choice.UnselectNoMatch = unselect;
            // Two rows with the same data, one selected and one not, show both what a match sets
            // and what a mismatch leaves alone.
            QList<R::Row> rows{{c.lastSubmitted, QString::fromLatin1(c.engine), true},
                               {c.lastSubmitted, QString::fromLatin1(c.engine), false}};
            R::SelectRows(rows, choice, Now());
            // A match is selected; a row that does not match keeps its state unless deselecting.
            EXPECT_EQ(rows[0].selected, c.matches || !unselect) << c.name << " " << unselect;
            EXPECT_EQ(rows[1].selected, c.matches) << c.name << " " << unselect;
        }
    }
    // Without chosen engines the date alone decides.
    EXPECT_TRUE(R::RowMatches({never, QStringLiteral("Anything"), false}, 0, {}));
}

TEST_F(SelMultiPagesTest, TheChoiceIsKeptInTheSettingsFile)
{
    using R = SelMultiPagesRules;
    R::Choice fresh = R::ReadChoice(Now());
    EXPECT_EQ(fresh.FilterType, R::NeverSubmitted);
    EXPECT_EQ(fresh.SinceDate, SelMultiAt(3, 1, 0)); // today minus 30 days
    EXPECT_EQ(fresh.WithinDays, 30);
    EXPECT_FALSE(fresh.UnselectNoMatch);

    R::Choice choice{R::NotSince, SelMultiAt(2, 14, 0), 12, true, QStringLiteral("Google,Bing")};
    R::WriteChoice(choice);
    const R::Choice back = R::ReadChoice(Now());
    EXPECT_EQ(back.FilterType, R::NotSince);
    EXPECT_EQ(back.SinceDate, choice.SinceDate);
    EXPECT_EQ(back.WithinDays, 12);
    EXPECT_TRUE(back.UnselectNoMatch);
    // The engines are checked in the settings file itself, where they are kept as one
    // comma-separated text.
    EXPECT_EQ(SettingsFile::Submitter::SelEngines.Text(), QStringLiteral("Google,Bing"));

    SettingsFile::Submitter::FilterType.Write(QStringLiteral("5"));
    // A stored filter number that fits none of the filters falls back to the first one instead of
    // reaching the matching code.
    EXPECT_EQ(R::ReadChoice(Now()).FilterType, R::NeverSubmitted);
}

} // namespace
