/*
 * Checks when a planned submission is kept, skipped or cancelled because the page was already
 * submitted today or already ranks well. The fixture fills a submission history and a ranking
 * file, and a scripted prompt answers the questions and counts them. A check looks at the history
 * first and at the rankings after that. An answer for all duplicates is remembered by the checking
 * object, so a new object asks again. In an unattended run the same findings lead to a skip
 * without a question.
 */
#include "submitter/submission_skip_checks.h"

#include "core/data_store.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using Outcome = SubmissionSkipChecks::Outcome;

class SkipChecksTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The stores, the name table and the run state are global. They are emptied before the
        // test writes its engine settings, since a reset afterwards would drop them.
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetSubmitterNameTable();
        GlobalModule::ResetRunState();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        // Two engines share the submitter name "Alpha", so a check for "Alpha" has to search the
        // rankings of both. The ranking rows below are split between them for that reason.
        GlobalModule::EngineConfig().Set("EngineList@Opal400", "Finder,Seeker");
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Finder") + "SubmitterName", "Alpha");
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Seeker") + "SubmitterName", "Alpha");
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);
        // Three pages were submitted today, enough to show a single answer, an answer for all, and
        // its effect on a page that is no longer asked about.
        for (int i = 1; i <= 3; ++i)
            Submitted(QStringLiteral("http://site.test/today%1.htm").arg(i), Today());
        Submitted("http://site.test/yesterday.htm", Today() - 1);

        // This store is local to the setup, so the rankings reach the checks only through the
        // saved file. That makes the Save at the end essential.
        CDataStore ranking;
        ranking.SetFileName(AppIdentity::Instance().UserDataFile("URLFound.dat"));
        ranking.Load(true);
        Rank(ranking, "Seeker", "www.site.test/top10.htm/", "10", Today() - 30);
        Rank(ranking, "Seeker", "site.test/top11.htm/", "11", Today());
        Rank(ranking, "Finder", "site.test/old.htm/", "1", Today() - 31);
        Rank(ranking, "Finder", "site.test/top1.htm/", "1", Today());
        ASSERT_TRUE(ranking.Save());
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetSubmitterNameTable();
        GlobalModule::ResetRunState();
        TempHomeTest::TearDown();
    }
    // The clock stands at noon, so the fraction is dropped to get the whole day.
    static double Today() { return std::floor(Clock::Instance().NowOleDate()); }
    static void Submitted(const QString& url, double day)
    {
        CDataStore& history = GlobalModule::SubmissionHistory();
        // The new record becomes the current one, and the value set next goes into it, so the
        // order of the two calls matters.
        history.AddRecord("Alpha");
        history.SetRecordValue(url, CommonProcs::DateToText(day, false));
    }
    static void Rank(CDataStore& store, const QString& engine, const QString& page, const QString& position, double day)
    {
        store.AddRecord(engine);
        store.SetRecordValue(page + "\\TopPos", position);
        store.SetRecordValue(page + "\\TopPosDate", CommonProcs::DateToText(day, false));
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(SkipChecksTest, DuplicatesOfTodayAreAskedAboutUntilAnAnswerForAllComes)
{
    // Empty options leave the ranking check off, so only duplicates can raise a question here.
    SubmissionSkipChecks checks({});
    EXPECT_EQ(checks.Check("Alpha", "http://site.test/yesterday.htm"), Outcome::Keep);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    // Two answers are queued for three duplicates. The first settles one page, the second settles
    // the rest, and the third page must pass without a question.
    m_prompt->QueueCustom(2);  // No: keep
    m_prompt->QueueCustom(4);  // Keep All Duplicates
    EXPECT_EQ(checks.Check("Alpha", "http://site.test/today1.htm"), Outcome::Keep);
    EXPECT_EQ(checks.Check("Alpha", "http://site.test/today2.htm"), Outcome::Keep);
    EXPECT_EQ(checks.Check("Alpha", "http://site.test/today3.htm"), Outcome::Keep);
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions()[0].text,
              "You have already successfully submitted 'http://site.test/today1.htm' to Alpha today.\r\n\r\nDo you want "
              "to remove this URL from the submission list?");
    EXPECT_EQ(m_prompt->Questions()[0].title, "Duplicate Submission");

    // "Keep All" belonged to the earlier object. This one asks once, and its "Remove All" then
    // covers the second page.
    SubmissionSkipChecks removing({});
    m_prompt->QueueCustom(3);  // Remove All Duplicates
    EXPECT_EQ(removing.Check("Alpha", "http://site.test/today1.htm"), Outcome::Skip);
    EXPECT_EQ(removing.Check("Alpha", "http://site.test/today2.htm"), Outcome::Skip);
    SubmissionSkipChecks cancelling({});
    m_prompt->QueueCustom(5);
    EXPECT_EQ(cancelling.Check("Alpha", "http://site.test/today1.htm"), Outcome::Cancel);
    // Two questions from the first object and one from each of the other two make 4.
    EXPECT_EQ(m_prompt->QuestionCount(), 4);
}

TEST_F(SkipChecksTest, APageRankingWithinTheLimitAndDaysIsOfferedForRemoval)
{
    // The position limit and the number of days are passed as texts, and both limits are
    // inclusive.
    SubmissionSkipChecks checks({true, "10", "30"});
    struct Case {
        const char* url;
        int answer;  // 0: no question
        Outcome outcome;
    };
    const Case cases[] = {
        {"http://site.test/top10.htm", 1, Outcome::Skip},     // position 10 of 10, "www." form, 30 days ago
        {"http://www.site.test/top1.htm", 2, Outcome::Keep},  // the other form, the second engine
        {"http://site.test/top11.htm", 0, Outcome::Keep},
        {"http://site.test/old.htm", 0, Outcome::Keep},
        {"http://site.test/none.htm", 0, Outcome::Keep},
    };
    for (const Case& c : cases) {
        // The count is compared before and after each check, because the prompt keeps its
        // questions for the whole test.
        const int before = m_prompt->QuestionCount();
        if (c.answer != 0)
            m_prompt->QueueCustom(c.answer);
        EXPECT_EQ(checks.Check("Alpha", c.url), c.outcome) << c.url;
        EXPECT_EQ(m_prompt->QuestionCount() - before, c.answer != 0 ? 1 : 0) << c.url;
    }
    EXPECT_EQ(m_prompt->Questions()[0].title, "Top Ranking Url");

    // A duplicate answered "No" skips the ranking question for that job.
    Submitted("http://site.test/top1.htm", Today());
    m_prompt->QueueCustom(2);
    // The page is now both a duplicate of today and ranked first. Only one answer is queued, so a
    // second question about the ranking would find none.
    EXPECT_EQ(checks.Check("Alpha", "http://site.test/top1.htm"), Outcome::Keep);
    EXPECT_EQ(m_prompt->Questions().last().title, "Duplicate Submission");

    // Unattended: every ranking page and duplicate is dropped without a question.
    GlobalModule::SetUnattendedRun(true);
    SubmissionSkipChecks unattended({true, "10", "30"});
    const int before = m_prompt->QuestionCount();
    EXPECT_EQ(unattended.Check("Alpha", "http://site.test/top10.htm"), Outcome::Skip);
    EXPECT_EQ(unattended.Check("Alpha", "http://site.test/today1.htm"), Outcome::Skip);
    EXPECT_EQ(unattended.Check("Alpha", "http://site.test/none.htm"), Outcome::Keep);
    // An equal count shows that no prompt was raised, which matters when nobody is there to answer
    // it.
    EXPECT_EQ(m_prompt->QuestionCount(), before);
}
