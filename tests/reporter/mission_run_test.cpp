#include "reporter/mission_run.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "services/reporter_run_state.h"
#include "missions/report_file_names.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reporter/mission_locks.h"
#include "reporter/mission_state.h"
#include "reporter/running_missions.h"
#include "services/mission_data.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_mission_window.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class RunRecordingLog : public GlobalModule::UpdateLogWriter {
public:
    QStringList Rows; // "mission | message | status"
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        Rows.append(sMission + QStringLiteral(" | ") + sMessage + QStringLiteral(" | ") + sStatus);
    }
};

class RecordingStatus : public GlobalModule::StatusLineWriter {
public:
    struct Line {
        QString text;
        double value = 0;
        double max = 0;
    };
    QList<Line> Lines;
    void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax, bool, bool) override
    {
        Lines.append({StatusString, GaugeValue, GaugeMax});
    }
};

// A run over a fake window of mission 0 (id 7) whose results folder is the
// home's "Results"; the clock is a ManualClock.
class MissionRunTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_log = std::make_shared<RunRecordingLog>();
        GlobalModule::SetUpdateLogWriter(m_log);
        m_status = std::make_shared<RecordingStatus>();
        GlobalModule::SetStatusLineWriter(m_status);
        // No network check: the connection counts as there.
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        QDir().mkpath(PathIn(QStringLiteral("Results")));
        m_window.ResultsDir = PathIn(QStringLiteral("Results"));
        m_window.Valid = false; // most tests end the start at validation
        m_run = std::make_unique<MissionRun>(m_window);
        m_run->SetBeep([this] { ++m_beeps; });
    }
    void TearDown() override
    {
        m_run.reset();
        RunningMissions::Reset();
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::SetStatusLineWriter(nullptr);
        GlobalModule::ResetRunState();
        Clock::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    void Unattended(const QStringList& files, int current)
    {
        GlobalModule::SetMissionFiles(files);
        GlobalModule::SetCurrentMissionIndex(current);
        GlobalModule::SetUnattendedRun(true);
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<RunRecordingLog> m_log;
    std::shared_ptr<RecordingStatus> m_status;
    FakeMissionWindow m_window;
    std::unique_ptr<MissionRun> m_run;
    int m_beeps = 0;
};

// ---------------------------------------------------------------- Start/Stop button

TEST_F(MissionRunTest, StartSoonAfterStopOnlyBeeps)
{
    struct Case {
        qint64 afterMs;
        int beeps;
        int validations;
    };
    for (const Case& c : {Case{3000, 1, 0}, Case{4999, 1, 0}, Case{5000, 0, 1}, Case{6000, 0, 1}}) {
        m_beeps = 0;
        m_window.Validations = 0;
        m_window.Caption = QStringLiteral("&Stop");
        m_run->StartButton_Click(); // Stop
        EXPECT_FALSE(m_window.StartEnabled);
        m_window.Caption = QStringLiteral("&Start");
        m_clock->Advance(c.afterMs);
        m_run->StartButton_Click();
        EXPECT_EQ(m_beeps, c.beeps) << c.afterMs;
        EXPECT_EQ(m_window.Validations, c.validations) << c.afterMs;
        m_clock->Advance(10000);
    }
}

TEST_F(MissionRunTest, StartRedirectsToSimultaneousBoxOnlyForAPerson)
{
    m_window.Reenter = true;
    m_run->StartButton_Click();
    EXPECT_EQ(m_window.TabsShown, QStringList{QStringLiteral("5/1/SimulText")});
    EXPECT_EQ(m_window.Validations, 0);

    // The menu's Start does not redirect.
    m_window.TabsShown.clear();
    m_run->mnuMissionStart_Click();
    EXPECT_TRUE(m_window.TabsShown.isEmpty());
    EXPECT_EQ(m_window.Validations, 1);

    // Nor does an unattended start.
    Unattended({PathIn(QStringLiteral("a.mis"))}, 0);
    m_run->StartButton_Click();
    EXPECT_EQ(m_window.Validations, 2);
}

// ---------------------------------------------------------------- the start's checks

TEST_F(MissionRunTest, UndoneStartLeavesTheWindowIdleAndUnlocked)
{
    // Validation fails, the save fails: both undo the start with the unlock.
    for (int variant = 0; variant < 2; ++variant) {
        m_window.Valid = variant == 1;
        m_window.Changed = variant == 1;
        m_window.SaveWorks = false;
        m_run->mnuMissionStart_Click();
        EXPECT_EQ(m_window.Caption, QStringLiteral("&Start")) << variant;
        EXPECT_TRUE(m_window.StartEnabled) << variant;
        EXPECT_FALSE(m_window.Locks.HoldsResultsLock()) << variant;
        EXPECT_FALSE(m_run->IsRunning()) << variant;
        EXPECT_EQ(RunningMissions::Count(), 0) << variant;
        // Another holder can take the folder.
        MissionLocks other;
        EXPECT_TRUE(other.LockResultsDirectory(m_window.ResultsDir)) << variant;
    }
}

TEST_F(MissionRunTest, UnattendedFailedStartIsLoggedAndItsEntryEmptied)
{
    Unattended({PathIn(QStringLiteral("a.mis")), PathIn(QStringLiteral("b.mis"))}, 0);
    m_run->StartButton_Click();
    ASSERT_EQ(m_log->Rows.size(), 1);
    EXPECT_TRUE(m_log->Rows.first().startsWith(PathIn(QStringLiteral("a.mis"))));
    EXPECT_TRUE(m_log->Rows.first().endsWith(QStringLiteral("| Failed")));
    EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), PathIn(QStringLiteral("b.mis"))}));
    EXPECT_EQ(m_window.MadeVisible, 1);
}

TEST_F(MissionRunTest, AnotherRunningMissionRefusesTheStartUnlessForThePageAnalysis)
{
    FakeMissionWindow otherWindow;
    MissionRun other(otherWindow);
    RunningMissions::Join(&other); // as a run without a window does while it runs

    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_window.Validations, 0);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Mission Already Running"));

    m_window.Critic = true;
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_window.Validations, 1);
    RunningMissions::Leave(&other);
}

TEST_F(MissionRunTest, ResultsFolderOfAnotherMission)
{
    const QString own = QStringLiteral("History3-7.dat");
    const QString stranger = QStringLiteral("History3-12.dat");
    const QString report = QStringLiteral("Summary-12.htm");
    const QString mine = QStringLiteral("notes.txt");

    // Only the own history: no question.
    WriteFile(QStringLiteral("Results/") + own, "own");
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_EQ(m_window.Validations, 1);

    // "Change Directory": the archive sub-tab with the folder box, idle, nothing removed.
    WriteFile(QStringLiteral("Results/") + stranger, "other");
    m_prompt->QueueCustom(1);
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_window.TabsShown.last(), QStringLiteral("5/4/ResultsDirText"));
    EXPECT_EQ(m_window.Validations, 1);
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Start"));
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("Results/") + stranger)));

    // Unattended: the other mission's files go without a question, the user's stay.
    WriteFile(QStringLiteral("Results/") + report, "r");
    WriteFile(QStringLiteral("Results/") + mine, "m");
    Unattended({PathIn(QStringLiteral("a.mis"))}, 0);
    const int asked = m_prompt->QuestionCount();
    m_run->StartButton_Click();
    EXPECT_EQ(m_prompt->QuestionCount(), asked);
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("Results/") + stranger)));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("Results/") + report)));
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("Results/") + mine)));
    EXPECT_EQ(m_window.Validations, 2);
}

// ---------------------------------------------------------------- look and status

TEST_F(MissionRunTest, RunningLookLocksTabsOneToSixAndIdleLookSavesOnlyAFiledMission)
{
    m_run->ChangeButtonState(false);
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Stop"));
    EXPECT_EQ(m_run->Download1.ProgressCaption(), QStringLiteral("Searches in Progress:"));
    for (int tab = 1; tab <= 6; ++tab)
        EXPECT_FALSE(m_window.TabsEnabled.value(tab, true)) << tab;
    EXPECT_FALSE(m_window.TabsEnabled.contains(7));
    for (const char* name : {"ResultsButton", "cmdCancel", "cmdNext", "chkLog", "UpdateCheck", "RetryText"})
        EXPECT_FALSE(m_window.ControlsEnabled.value(QString::fromLatin1(name), true)) << name;
    EXPECT_TRUE(m_window.StartEnabled);

    // A mission never saved is not saved by the idle look; one with a file is.
    GlobalModule::MissionSlots().resize(1);
    GlobalModule::MissionSlots()[0].FileName.clear();
    m_run->ChangeButtonState(true);
    EXPECT_EQ(m_window.Saves, 0);
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Start"));
    EXPECT_EQ(m_run->Download1.FailedCaption(), QStringLiteral("Last Failed Searches:"));
    for (int tab = 1; tab <= 6; ++tab)
        EXPECT_TRUE(m_window.TabsEnabled.value(tab)) << tab;
    GlobalModule::MissionSlots()[0].FileName = PathIn(QStringLiteral("a.mis"));
    m_run->ChangeButtonState(true);
    EXPECT_EQ(m_window.Saves, 1);
}

TEST_F(MissionRunTest, StatusTextByRunStage)
{
    struct Case {
        qint32 stage;
        QString msg;
        QString shown;
    };
    const QList<Case> cases = {
        {0, QString(), QStringLiteral("Retrieving SE Patterns: 0 unrun, 0 running, 0 pending another run")},
        {1, QString(), QStringLiteral("Searching: 0 unrun, 0 running, 0 pending another run")},
        {2, QString(), QString()},
        {1, QStringLiteral("Keyword for x"), QStringLiteral("Keyword for x")},
    };
    m_run->Jobs().m_Progress.SetMaxPosition(40);
    m_run->Jobs().m_Progress.SetCurrPosition(10);
    for (const Case& c : cases) {
        m_run->m_nRunStage = c.stage;
        m_run->UpdateStatus(c.msg);
        ASSERT_FALSE(m_status->Lines.isEmpty());
        EXPECT_EQ(m_status->Lines.last().text, c.shown) << c.stage;
        EXPECT_EQ(m_status->Lines.last().value, 10);
        EXPECT_EQ(m_status->Lines.last().max, 40);
    }
    // The window's status line is the run's.
    m_window.UpdateStatus(QStringLiteral("via window"));
    EXPECT_EQ(m_status->Lines.last().text, QStringLiteral("via window"));
}

TEST_F(MissionRunTest, TimingTextsReadTheRunAndTheClock)
{
    m_window.LastRun = QStringLiteral("the start");
    m_run->m_Times.m_nPrepSeconds = 5;
    m_run->m_Times.m_nSearchSeconds = 3600 + 120;
    m_run->m_Times.m_nReportSeconds = 1;
    const IMissionReportForm& form = m_window;
    EXPECT_EQ(form.MissionStartTime(), QStringLiteral("the start"));
    EXPECT_EQ(form.MissionPrepTime(), QStringLiteral("5 Secs, "));
    EXPECT_EQ(form.SearchRunTime(), QStringLiteral("1 Hour, 2 Mins, 0 Secs, "));
    EXPECT_EQ(form.MissionRunTime(), QStringLiteral("1 Hour, 2 Mins, 6 Secs, "));
    const QString before = form.MissionCompletionTime();
    m_clock->Advance(24 * 3600 * 1000LL);
    EXPECT_NE(form.MissionCompletionTime(), before);
}

// ---------------------------------------------------------------- restart timer

TEST_F(MissionRunTest, RestartTimerFiresOnceAndContinuesTheRun)
{
    m_run->ScheduleRestart();
    EXPECT_TRUE(m_run->tmrRunMission.isActive());
    EXPECT_EQ(m_run->tmrRunMission.interval(), 500);
    m_run->tmrRunMission_Timer();
    EXPECT_FALSE(m_run->tmrRunMission.isActive());
    EXPECT_TRUE(m_run->m_bContinueLastRun);
    EXPECT_EQ(m_window.Validations, 1);
}

TEST_F(MissionRunTest, PauseTwiceOnAnIdleControlShowsTheCounts)
{
    m_run->m_nRunStage = 1;
    m_run->PauseMission();
    EXPECT_EQ(m_status->Lines.last().text, QStringLiteral("Searching: 0 unrun, 0 running, 0 pending another run"));
}

// ---------------------------------------------------------------- events

// Searches that fail because their engine's definition gives no query
// address tell nothing of the connection: they bring no warning about it. The
// warning itself breaks its lines.
TEST_F(MissionRunTest, ADefinitionFaultIsNoReasonToDoubtTheConnection)
{
    m_run->Download1.SetSearchType(Download::SearchKind::Reporter);
    m_window.Simultaneous = QStringLiteral("1");
    auto broken = std::make_shared<EngineClass>();
    broken->SetPackName(QStringLiteral("KestrelFind"));
    GlobalModule::SetFailedSearchCount(0);
    m_prompt->Clear();
    for (int i = 1; i <= 3; ++i)
        m_run->Download1_DownloadError(broken, QStringLiteral("no address"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    auto job = std::make_shared<EngineClass>();
    m_prompt->QueueAnswer(PromptAnswer::No);
    m_prompt->QueueAnswer(PromptAnswer::No);
    for (int i = 1; i <= 2; ++i)
        m_run->Download1_DownloadError(job, QStringLiteral("refused"));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const QString text = m_prompt->Questions().first().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("All SEARCHES have failed so far!  This may be caused from:\r\na) Your "
                                               "Internet connection is not active.")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\\r")));
}

TEST_F(MissionRunTest, FailureWarningOnlyAtTheErrorThatReachesSimultaneousPlusOne)
{
    struct Case {
        QString simultaneous;
        int errors;
        QList<int> warnedAt; // 1-based errors that showed the warning
    };
    const QList<Case> cases = {
        {QStringLiteral("2"), 5, {3}},
        {QStringLiteral("1"), 3, {2}},
        {QStringLiteral("0"), 3, {}},
        {QStringLiteral("abc"), 3, {}},
    };
    auto job = std::make_shared<EngineClass>();
    m_run->Download1.SetSearchType(Download::SearchKind::Reporter);
    for (const Case& c : cases) {
        GlobalModule::SetFailedSearchCount(0);
        m_window.Simultaneous = c.simultaneous;
        m_prompt->Clear();
        QList<int> warned;
        for (int i = 1; i <= c.errors; ++i) {
            m_prompt->QueueAnswer(PromptAnswer::No);
            const int before = m_prompt->QuestionCount();
            m_run->Download1_DownloadError(job, QStringLiteral("refused"));
            if (m_prompt->QuestionCount() > before)
                warned.append(i);
        }
        EXPECT_EQ(warned, c.warnedAt) << c.simultaneous.toStdString();
        for (const auto& question : m_prompt->Questions()) {
            EXPECT_EQ(question.title, QStringLiteral("WARNING: Searches are Failing!"));
            // The box points to the help, spelled right, never to calling us.
            EXPECT_TRUE(question.text.contains(QStringLiteral("network administrator"))) << question.text.toStdString();
            EXPECT_TRUE(question.text.contains(
                QStringLiteral("see \"When no Internet connection can be made\" under Help > Contents.")));
            EXPECT_FALSE(question.text.contains(QStringLiteral("Call "))) << question.text.toStdString();
        }
    }
    // Another kind of run does not count.
    GlobalModule::SetFailedSearchCount(0);
    m_run->Download1.SetSearchType(Download::SearchKind::PageCheck);
    m_run->Download1_DownloadError(job, QStringLiteral("refused"));
    EXPECT_EQ(GlobalModule::FailedSearchCount(), 0);
}

TEST_F(MissionRunTest, YesToTheFailureWarningClearsTheStatusLine)
{
    auto job = std::make_shared<EngineClass>();
    m_run->Download1.SetSearchType(Download::SearchKind::Reporter);
    m_window.Simultaneous = QStringLiteral("1");
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_run->Download1_DownloadError(job, QStringLiteral("refused"));
    GlobalModule::SetStatus(QStringLiteral("busy"), 1, 2);
    m_run->Download1_DownloadError(job, QStringLiteral("refused"));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_status->Lines.last().text, QString());
    EXPECT_EQ(m_status->Lines.last().max, 0);
}

// ---------------------------------------------------------------- stop

TEST_F(MissionRunTest, StoppingAnUnattendedRunCancelsTheRestAndAsksToClose)
{
    struct Case {
        PromptAnswer answer;
        int terminations;
        bool closeAfterRun;
    };
    for (const Case& c : {Case{PromptAnswer::No, 0, false}, Case{PromptAnswer::Yes, 1, true}}) {
        GlobalModule::MissionToRun first;
        first.path = PathIn(QStringLiteral("a.mis"));
        first.closeAfterRun = true;
        GlobalModule::MissionToRun second;
        second.path = PathIn(QStringLiteral("b.mis"));
        GlobalModule::SetMissionsToRun({first, second});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        m_log->Rows.clear();
        m_run = std::make_unique<MissionRun>(m_window);
        int terminations = 0;
        m_run->SetTerminateProgram([&] { ++terminations; });
        m_prompt->Clear();
        m_prompt->QueueAnswer(c.answer);
        m_window.Caption = QStringLiteral("&Stop");

        m_run->StartButton_Click();

        EXPECT_FALSE(GlobalModule::UnattendedRun());
        EXPECT_EQ(GlobalModule::MissionFiles(), (QStringList{QString(), QString()}));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Scheduled Events Cancelled"));
        EXPECT_EQ(terminations, c.terminations);
        EXPECT_EQ(GlobalModule::CloseAfterRun(0), c.closeAfterRun);
        ASSERT_EQ(m_log->Rows.size(), 1);
        EXPECT_TRUE(m_log->Rows.first().startsWith(first.path));
        m_clock->Advance(10000);
    }
}

TEST_F(MissionRunTest, ALostConnectionRestartsTheRunAtMostThreeTimes)
{
    // Neither a dedicated connection nor a run that was only stopped is retried.
    EXPECT_FALSE(m_run->OfferRestart(true, true));
    EXPECT_FALSE(m_run->OfferRestart(false, false));
    EXPECT_FALSE(m_run->tmrRunMission.isActive());

    // Unattended the prompt answers Yes without showing; the fourth loss is not retried.
    GlobalModule::SetUnattendedRun(true);
    for (int restart = 1; restart <= MissionRun::MaxRestarts; ++restart) {
        EXPECT_TRUE(m_run->OfferRestart(true, false)) << restart;
        EXPECT_TRUE(m_run->tmrRunMission.isActive());
        m_run->tmrRunMission.stop();
    }
    EXPECT_FALSE(m_run->OfferRestart(true, false));
    EXPECT_FALSE(m_run->tmrRunMission.isActive());
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // The restart itself keeps the count; a new start by a person begins it anew.
    m_run->tmrRunMission_Timer();
    EXPECT_EQ(m_run->m_nRestarts, MissionRun::MaxRestarts);
    GlobalModule::SetUnattendedRun(false);
    m_run->mnuMissionStart_Click();
    EXPECT_EQ(m_run->m_nRestarts, 0);
}

} // namespace
