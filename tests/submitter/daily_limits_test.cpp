// The daily limits and the resubmission delay, checked when a run starts, on
// the injectable clock.

#include "submitter/submitter_run.h"

#include "core/data_store.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "tests/support/recording_submit_reports.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// Holds three engines, an empty form and a submission history in the temporary home. A test writes
// limits with Cfg, past submissions with Count and jobs with Rows, sets the clock with At, queues
// the answers and reads the result codes from StartAndStop.
class DailyLimitsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The local server stands for the Internet.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetRunState();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        GlobalModule::SubmitterConfig().Set("EngineList@Opal400", "Alpha,Beta,Gamma");
        for (const char* engine : {"Alpha", "Beta", "Gamma"}) {
            Cfg(engine, "HonorCookie", "0");
            Cfg(engine, "Pattern159", "http://127.0.0.1:9/s?u={@PageURL}");
        }
        CDataStore& history = GlobalModule::SubmissionHistory();
        // The history is a global store, so it is pointed at this home's file and loaded before
        // Count adds to it.
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);
        // Some tests call TearDown and SetUp in their middle. Without a new form the rows of the
        // earlier part would still be there.
        m_form = SubmitterFormDouble();
        m_form.domain = "site.test";
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::ResetConfigStores();
        GlobalModule::ResetRunState();
        TempHomeTest::TearDown();
    }
    static void Cfg(const QString& engine, const QString& name, const QString& value)
    {
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(engine) + name, value);
    }
    // Writes the entry a past run would leave: under the engine's record, the domain as key and
    // the day without its time, then {@} and the number of pages.
    static void Count(const QString& engine, const QString& domain, double day, int count)
    {
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.AddRecord("Domains:" + engine);
        history.SetRecordValue(domain, CommonProcs::DateToText(day, false) + "{@}" + QString::number(count));
        history.Save();
    }
    // Page names start at p1 again for each call, but row numbers run on through the form: after
    // two rows for Alpha, Beta's first is row 3.
    void Rows(const QString& engine, int pages)
    {
        for (int i = 1; i <= pages; ++i)
            m_form.rows.append({QStringLiteral("p%1.htm").arg(i), engine});
    }
    // Starts the run (which builds and thins the jobs at once) and stops it
    // before any request; answers the codes of the rows 1 to n.
    QList<qint32> StartAndStop(SubmitterRun& run)
    {
        run.RunOptions().OutputPath = PathIn("Results");
        run.RunOptions().WarnIfTooMany = true;
        run.mnuMissionStart_Click();
        // The codes are read before StopRun, while they still show what the start decided. In
        // these tests 8 is a job left to run, 3 one held back by the daily limit, and 10 one held
        // back for an engine with a resubmission delay.
        QList<qint32> codes;
        for (qint32 row = 1; row <= m_form.RowCount(); ++row) {
            // Stays -1 if no record carries the row's number, so a missing job differs from any
            // code expected here.
            qint32 code = -1;
            for (const auto& record : run.SubmitRecords())
                if (record->Index() == row)
                    code = record->ResultCode();
            codes.append(code);
        }
        // (Ended without the question a stopped scheduled run asks.)
        run.StopRun();
        return codes;
    }
    // SetUp installs no clock, so each test calls this before it starts a run, and again after a
    // SetUp of its own.
    void At(const QDateTime& when) { Clock::SetInstance(std::make_shared<ManualClock>(when)); }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    SubmitterFormDouble m_form;
    RecordingSubmitReports m_reports;
    const QDateTime noon{QDate(2026, 3, 10), QTime(12, 0)};
    // Tied to noon on 10 March, not to the installed clock. A test with another date has to work
    // out its own day.
    double Today() const { return std::floor(OleDate::FromDateTime(noon)); }
};

} // namespace

TEST_F(DailyLimitsTest, TheWarningNamesTheCountsAndTheFirstChoiceKeepsTheAllowedFirstJobs)
{
    At(noon);
    // The user's limit of 3 wins over the engine's 10. With 2 pages already sent, one of the four
    // jobs fits: the first keeps 8 and the others get 3. The box names the total all four would
    // reach, 2 + 4 = 6.
    GlobalModule::UserConfig().Set(CommonProcs::EngineKey("Alpha") + "SubmitLimit", "3");
    Cfg("Alpha", "MaxPages", "10");
    Count("Alpha", "site.test", Today(), 2);
    Rows("Alpha", 4);
    m_prompt->QueueCustom(1);
    SubmitterRun run(m_form, m_reports);
    EXPECT_EQ(StartAndStop(run), (QList<qint32>{8, 3, 3, 3}));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const auto& box = m_prompt->Questions().first();
    EXPECT_EQ(box.title, "Too Many Submissions");
    EXPECT_EQ(box.text, "2 pages have already been submitted today from site.test to Alpha. Running this mission will "
                        "bring the total number of pages submitted today to 6.\r\n\r\nThe current limit per day you have "
                        "selected is 3 pages to this engine in a single day.");
    // Buttons are answered by their place from 1, so 1 keeps what fits today, 2 keeps every job
    // and 5 cancels.
    EXPECT_EQ(box.buttonTexts, (QStringList{"&Submit 1 Today", "Submit &All", "&Stay within Limit for All Engines",
                                            "Submit All for All &Engines", "Cancel"}));
}

TEST_F(DailyLimitsTest, DaysDelaysAndAnswersHoldBackWhatTheyShould)
{
    struct Case {
        const char* what;
        QDateTime now;
        double lastDaysAgo;    // -1: no entry
        int countThatDay;
        const char* maxPages;
        const char* delay;
        int jobs;
        bool unattended;
        QList<int> answers;    // custom buttons, in order
        QList<qint32> codes;
        int boxes;         // besides "Nothing to Submit" when every job was held back
    };
    const QDateTime lateEvening(QDate(2026, 3, 10), QTime(23, 59));
    const QDateTime pastMidnight(QDate(2026, 3, 11), QTime(0, 1));
    // In the 00:01 row the last entry is two minutes, 2/1440 of a day, before midnight, which
    // floor turns into 10 March. The row with 31 days is in time for its delay and one of two jobs
    // fits the limit of 1. The other gets 10 instead of 3 because a delay is set.
    const Case cases[] = {
        {"no entry: only the run's jobs count", noon, -1, 0, "2", "0", 2, false, {}, {8, 8}, 0},
        {"yesterday's 5 count 0 today", noon, 1, 5, "1", "0", 1, false, {}, {8}, 0},
        {"a limit of 0 is none", noon, 0, 50, "0", "0", 3, false, {}, {8, 8, 8}, 0},
        {"23:59 counts the day's 1", lateEvening, 0, 1, "1", "0", 1, false, {1}, {3}, 1},
        {"00:01 starts a new day", pastMidnight, 1.0 / 1440 * 2, 1, "1", "0", 1, false, {}, {8}, 0},
        {"delay 30, 29 days ago: too soon", noon, 29, 1, "40", "30", 2, false, {1}, {10, 10}, 1},
        {"delay 30, 30 days ago: in time", noon, 30, 1, "40", "30", 2, false, {}, {8, 8}, 0},
        {"delay set, in time, over the limit: 10", noon, 31, 1, "1", "30", 2, false, {1}, {8, 10}, 1},
        {"Submit All keeps every job", noon, 0, 1, "1", "0", 2, false, {2}, {8, 8}, 1},
        {"unattended: no box, the excess held", noon, 0, 0, "1", "0", 3, true, {}, {8, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        // Called by hand so that each row gets its own home, history, form and prompt. The pair
        // keeps the calls balanced with those the test framework makes around the test.
        TearDown();
        SetUp();
        At(c.now);
        const double today = std::floor(OleDate::FromDateTime(c.now));
        if (c.lastDaysAgo >= 0)
            Count("Alpha", "site.test", std::floor(today - c.lastDaysAgo), c.countThatDay);
        Cfg("Alpha", "MaxPages", c.maxPages);
        Cfg("Alpha", "DomainResubmitDelay", c.delay);
        Rows("Alpha", c.jobs);
        for (int answer : c.answers)
            m_prompt->QueueCustom(answer);
        // With no 8 left there is nothing to run, and one more box reports it. That box needs its
        // own answer and counts as one question more, as in the 23:59 row.
        const bool nothingLeft = !c.codes.contains(8);
        if (nothingLeft)
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        GlobalModule::SetUnattendedRun(c.unattended);
        SubmitterRun run(m_form, m_reports);
        EXPECT_EQ(StartAndStop(run), c.codes) << c.what;
        EXPECT_EQ(m_prompt->QuestionCount(), c.boxes + (nothingLeft ? 1 : 0)) << c.what;
        // A box without a queued answer would show here, even if the codes came out right.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0) << c.what;
        // The flag is global. The checks above are EXPECTs, which do not leave the loop, so it is
        // reset after a failed row too.
        GlobalModule::SetUnattendedRun(false);
    }
}

TEST_F(DailyLimitsTest, CancelAtTheSecondEngineKeepsTheFirstsHoldBacksAndLooksNoFurther)
{
    At(noon);
    for (const char* engine : {"Alpha", "Beta", "Gamma"}) {
        // No history is written, so each engine has room for one of its two jobs and would ask.
        Cfg(engine, "MaxPages", "1");
        Rows(engine, 2);
    }
    m_prompt->QueueCustom(1);
    // Button 5 is Cancel and answers Beta's box. Rows 3 and 4 therefore stay at 8, and with no box
    // for Gamma the count ends at 2.
    m_prompt->QueueCustom(5);
    SubmitterRun run(m_form, m_reports);
    // Alpha's held-back job keeps its code; Gamma is never looked at.
    EXPECT_EQ(StartAndStop(run), (QList<qint32>{8, 3, 8, 8, 8, 8}));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(run.RunState(), 0);
}

TEST_F(DailyLimitsTest, AWwwDomainIsAlsoCountedAndCheckedWithoutItsFirstLabel)
{
    At(noon);
    m_form.domain = "www.site.test";
    Cfg("Alpha", "DropMachineNameforCheck", "1");
    Cfg("Alpha", "MaxPages", "2");
    // Only the short name has an entry. Its 2 pages fill the limit of 2, so the single job is held
    // back, which takes the second answer for the box about nothing to submit.
    Count("Alpha", "site.test", Today(), 2);
    Rows("Alpha", 1);
    m_prompt->QueueCustom(1);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    SubmitterRun run(m_form, m_reports);
    EXPECT_EQ(StartAndStop(run), (QList<qint32>{3}));

    // The newer of the two dates decides the delay.
    TearDown();
    // Brings back a fresh form and no clock, so the domain, the clock and the engine settings are
    // given again.
    SetUp();
    At(noon);
    m_form.domain = "www.site.test";
    Cfg("Alpha", "DropMachineNameforCheck", "1");
    Cfg("Alpha", "DomainResubmitDelay", "30");
    // By itself the entry of 40 days ago would be in time for a delay of 30. The one of 3 days ago
    // under the short name is not, and it decides: code 10.
    Count("Alpha", "www.site.test", Today() - 40, 1);
    Count("Alpha", "site.test", Today() - 3, 1);
    Rows("Alpha", 1);
    m_prompt->QueueCustom(1);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    SubmitterRun again(m_form, m_reports);
    EXPECT_EQ(StartAndStop(again), (QList<qint32>{10}));
}
