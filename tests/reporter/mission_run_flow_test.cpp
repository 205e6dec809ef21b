// A Reporter run through the real download control against the local
// search-engine server: the pattern phase, the query phase it starts, and
// the end of the run with the window idle again.

#include "reporter/mission_run.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "critic/top_pages_mission.h"
#include "net/connection/proxy_settings.h"
#include "net/download/download_list_model.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reporter/mission_state.h"
#include "reporter/running_missions.h"
#include "reports/ireport_writer_factory.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_mission_window.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/recording_report_writers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RecordingLog : public GlobalModule::UpdateLogWriter {
public:
    QStringList Rows;
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        Rows.append(sMission + QStringLiteral(" | ") + sMessage + QStringLiteral(" | ") + sStatus);
    }
};

class MissionRunFlowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_log = std::make_shared<RecordingLog>();
        GlobalModule::SetUpdateLogWriter(m_log);
        m_writers = std::make_shared<RecordingWriterFactory>();
        GlobalModule::SetReportWriterFactory(m_writers);
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));

        QDir().mkpath(PathIn(QStringLiteral("Results")));
        m_window.ResultsDir = PathIn(QStringLiteral("Results"));
        m_window.Picker.Engines = {QStringLiteral("Beta Find")};
        m_window.Picker.Selected = m_window.Picker.Engines;
        m_window.Keywords = QStringLiteral("blue widgets");
        m_window.Basket.Keywords = m_window.Keywords;
        MissionDataType& mission = GlobalModule::Missions()[0];
        mission.PickedEngines = m_window.Picker.Engines;
        mission.SearchKeywords = m_window.Keywords;
        GlobalModule::MissionSlots().resize(1);
        GlobalModule::MissionSlots()[0].FileName = PathIn(QStringLiteral("widgets.mis"));

        m_run = std::make_unique<MissionRun>(m_window);
        m_run->Download1.SetRandomSeed(1);
        QObject::connect(&m_run->Download1, &Download::BeginRun, [this] {
            m_phases << (m_run->m_bDownloadingPatterns ? QStringLiteral("patterns") : QStringLiteral("queries"));
        });
        QObject::connect(&m_run->Download1, &Download::EndRun, [this](bool ok) {
            m_phases << QStringLiteral("end %1").arg(ok ? 1 : 0);
        });
    }
    void TearDown() override
    {
        m_run.reset();
        m_engine.Stop();
        GlobalModule::SetReportWriterFactory(nullptr);
        GlobalModule::SetUpdateLogWriter(nullptr);
        RunningMissions::Reset();
        GlobalModule::ResetRunState();
        Clock::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    // Lets the run go on, moving the clock while the control waits, until it is over.
    bool RunUntilIdle(int realMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_run->IsRunning()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            if (m_run->Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                m_run->Download1.Poll();
            }
        }
        return true;
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<RecordingLog> m_log;
    std::shared_ptr<RecordingWriterFactory> m_writers;
    LocalSearchEngine m_engine;
    FakeMissionWindow m_window;
    std::unique_ptr<MissionRun> m_run;
    QStringList m_phases;
};

TEST_F(MissionRunFlowTest, PatternPhaseLeadsToQueryPhaseAndTheRunEndsIdle)
{

    GlobalModule::SetMissionFiles({PathIn(QStringLiteral("widgets.mis")), PathIn(QStringLiteral("next.mis"))});
    GlobalModule::SetCurrentMissionIndex(0);
    GlobalModule::SetUnattendedRun(true);

    m_run->StartButton_Click();
    EXPECT_TRUE(m_window.Locks.HoldsResultsLock());
    ASSERT_TRUE(RunUntilIdle());

    // The query phase begins inside the end of the pattern phase.
    EXPECT_EQ(m_phases, (QStringList{QStringLiteral("patterns"), QStringLiteral("queries"), QStringLiteral("end 1"),
                                     QStringLiteral("end 1")}));

    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://beta.test/")), 2);
    EXPECT_EQ(m_run->m_nRunStage, 1);
    // Idle, unlocked, not running, resume state released.
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Start"));
    EXPECT_TRUE(m_window.StartEnabled);
    EXPECT_FALSE(m_window.Locks.HoldsResultsLock());
    EXPECT_EQ(RunningMissions::Count(), 0);
    EXPECT_EQ(m_run->m_MissionState, nullptr);
    // One row for the mission, its entry emptied, the next one left to run.
    ASSERT_EQ(m_log->Rows.size(), 1) << m_log->Rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(GlobalModule::MissionFiles().at(0), QString());
    EXPECT_EQ(GlobalModule::MissionFiles().at(1), PathIn(QStringLiteral("next.mis")));
    EXPECT_TRUE(m_log->Rows.first().endsWith(QStringLiteral("| Completed")));
    // Completed: no resume state is left for the next run.
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("widgets._mi"))));
    // The last mission file of the list stays open; this one is not the last.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window.Unloads, 1);
}

TEST_F(MissionRunFlowTest, EverySearchFailingWritesTheReportsButFailsTheRun)
{
    m_engine.Answer(QStringLiteral("http://beta.test/find"), [](const LocalSearchEngine::Request&) {
        LocalSearchEngine::Response response;
        response.status = 500;
        response.reason = "Internal Server Error";
        response.body = "<html>broken</html>";
        return response;
    });
    m_window.ReportBoxes.insert(MissionCheckBox::ArchiveCheck, 1);
    GlobalModule::SetMissionFiles({PathIn(QStringLiteral("widgets.mis"))});
    GlobalModule::SetCurrentMissionIndex(0);
    GlobalModule::SetUnattendedRun(true);

    m_run->StartButton_Click();
    ASSERT_TRUE(RunUntilIdle());

    EXPECT_EQ(m_run->Download1.SuccessfulCount(), 0);
    EXPECT_FALSE(m_writers->Writers.isEmpty()); // the reports were made
    ASSERT_EQ(m_log->Rows.size(), 1);
    EXPECT_TRUE(m_log->Rows.first().endsWith(QStringLiteral("| Failed"))) << m_log->Rows.first().toStdString();
    EXPECT_EQ(GlobalModule::MissionFiles().at(0), QString());
    // Not archived, not marked completed: the resume state is written.
    EXPECT_FALSE(QDir(PathIn(QStringLiteral("Results/Archive"))).exists());
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("widgets._mi"))));
    EXPECT_FALSE(m_window.Locks.HoldsResultsLock());
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Start"));
    // The last Reporter mission of the list keeps its window.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window.Unloads, 0);
}

TEST_F(MissionRunFlowTest, PauseAndStopDuringTheQueryPhase)
{
    m_engine.Answer(QStringLiteral("http://beta.test/find"), [](const LocalSearchEngine::Request&) {
        LocalSearchEngine::Response response;
        response.silent = true;
        return response;
    });
    m_run->mnuMissionStart_Click();
    // Wait for the query phase's requests to be under way.
    QElapsedTimer timer;
    timer.start();
    while (!(m_run->m_nRunStage == 1 && m_run->Download1.RunningCount() > 0) && timer.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(m_window.Caption, QStringLiteral("&Stop"));
    // Pause twice: paused (the control announces it), then running again with the counts shown.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_run->PauseMission();
    EXPECT_EQ(m_run->Download1.CurrentState(), Download::State::Paused);
    EXPECT_EQ(GlobalModule::LastStatusText(), QStringLiteral("Paused... Click Pause again to resume..."));
    m_run->PauseMission();
    EXPECT_EQ(m_run->Download1.CurrentState(), Download::State::Running);
    EXPECT_TRUE(GlobalModule::LastStatusText().startsWith(QStringLiteral("Searching: ")));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    m_run->StartButton_Click(); // Stop

    EXPECT_FALSE(m_run->IsRunning());
    EXPECT_TRUE(m_run->m_bCancelReports);
    EXPECT_TRUE(m_writers->Writers.isEmpty());
    EXPECT_EQ(m_window.Caption, QStringLiteral("&Start"));
    EXPECT_FALSE(m_window.Locks.HoldsResultsLock());
    EXPECT_FALSE(m_run->tmrRunMission.isActive()); // a stop is no lost connection
    // The interrupted run's state is kept for the next start.
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("widgets._mi"))));
}

TEST_F(MissionRunFlowTest, AnInterruptedRunIsOfferedAndItsCompletedSearchesSkipped)
{
    const QString done = QStringLiteral("Beta Find (blue widgets)");
    struct Case {
        bool unattended;
        PromptAnswer answer; // None: no question expected
        bool skipped;
    };
    for (const Case& c : {Case{false, PromptAnswer::Yes, true}, Case{false, PromptAnswer::No, false},
                          Case{true, PromptAnswer::None, true}}) {
        // The state an interrupted run left: one search completed.
        {
            CMissionState interrupted;
            interrupted.Init(0, true);
            interrupted.SearchCompleted(done);
        }
        ASSERT_TRUE(QFile::exists(PathIn(QStringLiteral("widgets._mi"))));
        m_engine.ClearHits();
        m_prompt->Clear();
        if (c.answer != PromptAnswer::None) {
            m_prompt->QueueAnswer(c.answer);
            m_prompt->QueueCustom(2); // the offer to view the results: No
        }
        GlobalModule::SetMissionFiles({PathIn(QStringLiteral("widgets.mis"))});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(c.unattended);

        m_run->StartButton_Click();
        ASSERT_TRUE(RunUntilIdle());

        EXPECT_EQ(m_prompt->QuestionCount(), c.answer == PromptAnswer::None ? 0 : 2) << c.unattended;
        if (m_prompt->QuestionCount() > 0) {
            EXPECT_TRUE(m_prompt->Questions().first().text.startsWith(QStringLiteral("The last run on ")));
        }
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        // Each run lists its own searches only: the line of a skipped search
        // never stays for the next run.
        const QString progress = m_run->Download1.ProgressListBox().Lines().join(QLatin1Char('\n'));
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://beta.test/find")) == 0, c.skipped) << progress.toStdString();
        EXPECT_EQ(progress.contains(done + QStringLiteral(": Using Data from Previous Run")), c.skipped);
        GlobalModule::SetUnattendedRun(false);
        m_clock->Advance(10000);
    }
}

// The analysis window waiting for its collecting mission: what the hand-back
// told it, and whether the Reporter's run and the mission's folder were over
// by then.
class RecordingAnalysisForm : public IPageAnalysisForm {
public:
    explicit RecordingAnalysisForm(const MissionRun* const& run) : m_run(run) {}
    void SetRunInProgress(bool value) override { RunInProgress = value; }
    void SetReporterReturnAfterMission(bool value) override { ReturnAfterMission = value; }
    void cmdOK_Click() override
    {
        ++Starts;
        RunOverAtStart = m_run && !m_run->IsRunning();
        FolderLeftAtStart = Mission && QFileInfo::exists(Mission->Folder());
    }
    bool RunInProgress = false;
    bool ReturnAfterMission = false;
    int Starts = 0;
    bool RunOverAtStart = false;
    bool FolderLeftAtStart = true;
    TopPagesMission* Mission = nullptr;

private:
    const MissionRun* const& m_run;
};

class CollectingMissionRunTest : public MissionRunFlowTest {
protected:
    void SetUp() override
    {
        MissionRunFlowTest::SetUp();
        m_pointer = m_run.get();
        m_form = std::make_unique<RecordingAnalysisForm>(m_pointer);
        m_window.Critic = true;
        NewMission();
    }
    // A collecting mission afresh, in a folder of its own with its file.
    void NewMission()
    {
        m_window.CriticForm = nullptr;
        m_mission = std::make_unique<TopPagesMission>(*m_form);
        ASSERT_TRUE(m_mission->MakeFolder());
        m_form->Mission = m_mission.get();
        m_form->Starts = 0;
        m_window.CriticForm = m_mission.get();
        m_window.ResultsDir = m_mission->ResultsFolder();
        GlobalModule::Missions()[0].OutputPath = m_mission->ResultsFolder();
        GlobalModule::MissionSlots()[0].FileName = m_mission->MissionFile();
        QFile file(m_mission->MissionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Mission]\n");
    }
    void TearDown() override
    {
        m_window.CriticForm = nullptr;
        m_mission.reset();
        MissionRunFlowTest::TearDown();
    }
    // Nothing reaches the window inside the Reporter's handler; once the
    // event loop runs, exactly one hand-back has.
    void ExpectOneQueuedHandBack(bool stopped)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(m_form->Starts, 1);
        EXPECT_EQ(m_form->RunInProgress, stopped);
        EXPECT_TRUE(m_form->ReturnAfterMission);
        EXPECT_TRUE(m_form->RunOverAtStart);
        EXPECT_FALSE(m_form->FolderLeftAtStart);
        EXPECT_FALSE(m_window.Locks.HoldsResultsLock());
        EXPECT_FALSE(m_mission->Waiting());
    }

    const MissionRun* m_pointer = nullptr;
    std::unique_ptr<RecordingAnalysisForm> m_form;
    std::unique_ptr<TopPagesMission> m_mission;
};

// However the collecting run ends, completed, with every search failing, or
// refused at its start, the analysis hears of it once, from the event loop,
// with the mission's folder (file and results) gone.
TEST_F(CollectingMissionRunTest, EveryEndOfTheRunHandsBackOnceAfterTheReportersHandler)
{
    struct Case {
        const char* name;
        int status;
        bool valid;
    } const cases[] = {{"completed", 200, true}, {"every search failing", 500, true}, {"refused at its start", 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewMission();
        if (c.status != 200) {
            m_engine.Answer(QStringLiteral("http://beta.test/find"), [](const LocalSearchEngine::Request&) {
                LocalSearchEngine::Response response;
                response.status = 500;
                response.reason = "Internal Server Error";
                response.body = "<html>broken</html>";
                return response;
            });
        }
        m_window.Valid = c.valid;
        m_run->StartButton_Click();
        ASSERT_TRUE(RunUntilIdle());
        ExpectOneQueuedHandBack(false);
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        // Once is all: a later end of the same mission tells nothing more.
        m_mission->MissionEnded(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_form->Starts, 1);
        m_clock->Advance(10000);
    }
}

// The window's Stop while it waits stops the Reporter's run, which hands back
// as a stop (Start then takes its stop path).
TEST_F(CollectingMissionRunTest, StoppingTheWaitingWindowStopsTheRunAndHandsBackAsAStop)
{
    m_engine.Answer(QStringLiteral("http://beta.test/find"), [](const LocalSearchEngine::Request&) {
        LocalSearchEngine::Response response;
        response.silent = true;
        return response;
    });
    m_mission->SetStopHook([this] { m_run->StartButton_Click(); });
    m_run->mnuMissionStart_Click();
    QElapsedTimer timer;
    timer.start();
    while (!(m_run->m_nRunStage == 1 && m_run->Download1.RunningCount() > 0) && timer.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(m_window.Caption, QStringLiteral("&Stop"));
    ASSERT_TRUE(m_mission->Waiting());

    m_mission->Stop();

    EXPECT_FALSE(m_run->IsRunning());
    EXPECT_EQ(m_form->Starts, 0);
    ExpectOneQueuedHandBack(true);
    EXPECT_FALSE(QFile::exists(m_mission->MissionFile()));
}

} // namespace
