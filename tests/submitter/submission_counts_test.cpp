/*
 * Checks how submission totals per engine are kept in the history file. A total is stored under
 * the record "Domains:" plus the engine, with the domain as field and a day, "{@}" and a count as
 * value. The tests fill a store, let SubmissionCounts save through it, then read the result with a
 * newly opened store, so the assertions see what reached the disk. Several stores open on one file
 * stand for several running instances.
 */
#include "submitter/submission_counts.h"

#include "core/data_store.h"
#include "core/file_lock.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class SubmissionCountsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
    // A store of the history file opened as the program opens it.
    std::unique_ptr<CDataStore> OpenHistory()
    {
        auto store = std::make_unique<CDataStore>();
        store->SetFileName(PathIn("subhist40.dat"));
        store->Load(true);
        return store;
    }
    // SetRecordValue names no record, so it writes to the one AddRecord has just made current.
    // Adding a record that exists selects it and keeps its fields, which lets two calls fill
    // "Domains:Beta".
    static void Put(CDataStore& store, const QString& record, const QString& field, const QString& value)
    {
        store.AddRecord(record);
        store.SetRecordValue(field, value);
    }
    static QString Day(double date) { return CommonProcs::DateToText(date, false); }
    // A whole number is the start of a day; a fraction added to it is the time within that day.
    const double today = 45000.0;
};

} // namespace

TEST_F(SubmissionCountsTest, StoredValuesReadBackAndDamageReadsAsNothing)
{
    EXPECT_DOUBLE_EQ(SubmissionCounts::ParseHistoryDate(Day(today) + "{@}3"), today);
    EXPECT_EQ(SubmissionCounts::ParseHistoryCount(Day(today) + "{@}3"), 3);
    // A value without the separator is a bare count.
    EXPECT_EQ(SubmissionCounts::ParseHistoryCount("12"), 12);
    EXPECT_DOUBLE_EQ(SubmissionCounts::ParseHistoryDate("0"), 0.0);
    EXPECT_DOUBLE_EQ(SubmissionCounts::ParseHistoryDate("garbage{@}x"), 0.0);
    EXPECT_EQ(SubmissionCounts::ParseHistoryCount("garbage{@}x"), 0);
    // The first label goes only while a root domain remains: three labels become two, two stay as
    // they are.
    EXPECT_EQ(SubmissionCounts::WithoutFirstLabel("www.site.test"), "site.test");
    EXPECT_EQ(SubmissionCounts::WithoutFirstLabel("site.test"), "site.test");
}

TEST_F(SubmissionCountsTest, TodaysCountGrowsAnEarlierDaysStartsAgainAndTheRootDomainTakesTheTotal)
{
    // With this setting Beta also keeps a total for the root domain; Alpha lacks it and gets none.
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Beta") + "DropMachineNameforCheck", "1");
    {
        auto store = OpenHistory();
        Put(*store, "Domains:Alpha", "www.site.test", Day(today - 1) + "{@}5");
        Put(*store, "Domains:Beta", "www.site.test", Day(today) + "{@}2");
        Put(*store, "Domains:Beta", "site.test", Day(today) + "{@}9");
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenHistory();
    QList<SubmissionCounts::EngineCount> counts = {{"Alpha", 1}, {"Beta", 3}, {"Gamma", 0}};
    ASSERT_TRUE(SubmissionCounts::SaveSubmissionCounts(*store, counts, "www.site.test", today + 0.5));
    // A successful save sets the counts to zero, so a second save cannot add them twice.
    EXPECT_EQ(counts[0].Count + counts[1].Count, 0);

    auto reread = OpenHistory();
    EXPECT_EQ(reread->GetValue("Domains:Alpha", "www.site.test"), Day(today) + "{@}1");
    EXPECT_EQ(reread->GetValue("Domains:Alpha", "site.test"), QString()) << "Alpha keeps no root count";
    EXPECT_EQ(reread->GetValue("Domains:Beta", "www.site.test"), Day(today) + "{@}5");
    EXPECT_EQ(reread->GetValue("Domains:Beta", "site.test"), Day(today) + "{@}5");
    // A count of zero writes no entry at all.
    EXPECT_EQ(reread->GetValue("Domains:Gamma", "www.site.test"), QString());
}

TEST_F(SubmissionCountsTest, TwoInstancesCountingTheSameDomainLoseNothing)
{
    // Both stores load before either saves, so each holds a copy that lacks the other's changes.
    auto first = OpenHistory();
    auto second = OpenHistory();
    Put(*first, "Alpha", "http://site.test/a.htm", Day(today));
    Put(*second, "Alpha", "http://site.test/b.htm", Day(today));
    QList<SubmissionCounts::EngineCount> mine = {{"Alpha", 2}};
    QList<SubmissionCounts::EngineCount> theirs = {{"Alpha", 3}};
    // The totals run 3, then 3 + 2 = 5, then 5 + 1 = 6. A save that started from its own loaded
    // copy instead of the file would lose part of this.
    ASSERT_TRUE(SubmissionCounts::SaveSubmissionCounts(*second, theirs, "site.test", today));
    ASSERT_TRUE(SubmissionCounts::SaveSubmissionCounts(*first, mine, "site.test", today));
    theirs = {{"Alpha", 1}};
    ASSERT_TRUE(SubmissionCounts::SaveSubmissionCounts(*second, theirs, "site.test", today));

    auto reread = OpenHistory();
    EXPECT_EQ(reread->GetValue("Domains:Alpha", "site.test"), Day(today) + "{@}6");
    EXPECT_EQ(reread->GetValue("Alpha", "http://site.test/a.htm"), Day(today));
    EXPECT_EQ(reread->GetValue("Alpha", "http://site.test/b.htm"), Day(today));

    // A refresh takes in the other's saves without writing.
    ASSERT_TRUE(first->Refresh());
    EXPECT_EQ(first->GetValue("Domains:Alpha", "site.test"), Day(today) + "{@}6");

    // The other instance holds the file longer than a save waits for it: the
    // counts are not added, so they stay to be added by the next save.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
    // A failed ASSERT returns from the test at once; the guard restores the clock on that path
    // too.
    const auto realClock = qScopeGuard([] { Clock::SetInstance(nullptr); });
    mine = {{"Alpha", 4}};
    {
        FileLock held(PathIn("subhist40.dat"));
        ASSERT_EQ(held.Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs()), FileLock::Outcome::Held);
        EXPECT_FALSE(SubmissionCounts::SaveSubmissionCounts(*first, mine, "site.test", today));
        EXPECT_EQ(mine[0].Count, 4);
    }
    // The 4 refused counts plus 1 new one make 5, and 6 + 5 gives the 11 expected below.
    mine[0].Count += 1;
    ASSERT_TRUE(SubmissionCounts::SaveSubmissionCounts(*first, mine, "site.test", today));
    EXPECT_EQ(mine[0].Count, 0);
    EXPECT_EQ(OpenHistory()->GetValue("Domains:Alpha", "site.test"), Day(today) + "{@}11");
}

TEST_F(SubmissionCountsTest, SubmissionsARunDidNotSaveJoinTheHistoryByTheirOwnDay)
{
    {
        auto store = OpenHistory();
        Put(*store, "Domains:Alpha", "site.test", Day(today - 1) + "{@}4");
        Put(*store, "Domains:Beta", "site.test", Day(today) + "{@}2");
        // This date is later than the unsaved submission of the same page, so recording must not
        // move it back.
        Put(*store, "Alpha", "http://site.test/new.htm", Day(today + 3));
        ASSERT_TRUE(store->Save());
    }
    auto store = OpenHistory();
    // Alpha: two of yesterday (added to its 4) and one of today (a new day);
    // Beta: one of yesterday, older than its count of today, which stays.
    const QList<ResumeRecord> unsaved = {
        {"http://site.test/a.htm", "Alpha", "SR11_1.htm", today - 1 + 0.9},
        {"http://site.test/b.htm", "Alpha", "SR11_2.htm", today - 1 + 0.95},
        {"http://site.test/new.htm", "Alpha", "SR11_3.htm", today + 0.1},
        {"http://site.test/a.htm", "Beta", "SR11_4.htm", today - 1 + 0.5},
    };
    ASSERT_TRUE(SubmissionCounts::RecordSubmissions(*store, unsaved, "site.test"));

    auto reread = OpenHistory();
    EXPECT_EQ(reread->GetValue("Alpha", "http://site.test/a.htm"), Day(today - 1));
    EXPECT_EQ(reread->GetValue("Alpha", "http://site.test/new.htm"), Day(today + 3)) << "a newer date stays";
    EXPECT_EQ(reread->GetValue("Beta", "http://site.test/a.htm"), Day(today - 1));
    // Yesterday's 4 + 2 = 6 is replaced once the submission of today opens a new day with 1.
    EXPECT_EQ(reread->GetValue("Domains:Alpha", "site.test"), Day(today) + "{@}1");
    EXPECT_EQ(reread->GetValue("Domains:Beta", "site.test"), Day(today) + "{@}2");

    // Yesterday's two on top of its four, seen alone.
    auto again = OpenHistory();
    Put(*again, "Domains:Gamma", "site.test", Day(today - 1) + "{@}4");
    ASSERT_TRUE(again->Save());
    // No submission of today follows here, so the sum 4 + 2 = 6 stays visible.
    ASSERT_TRUE(SubmissionCounts::RecordSubmissions(
        *again, {{"u1", "Gamma", "f", today - 1 + 0.2}, {"u2", "Gamma", "f", today - 1 + 0.3}}, "site.test"));
    EXPECT_EQ(OpenHistory()->GetValue("Domains:Gamma", "site.test"), Day(today - 1) + "{@}6");
}
