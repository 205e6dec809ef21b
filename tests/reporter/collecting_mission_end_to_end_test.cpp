// A page analysis's collecting mission run end to end without a window: a
// new Reporter mission window without widgets, set up for the keyword and
// engine, runs its real searches at the local search-engine server, and the
// analysis's side of it hears once that the run is over.
#include "core/run_state.h"
#include "critic/top_pages_check.h"
#include "critic/top_pages_mission.h"
#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reporter/top_pages_collection.h"
#include "reports/ireport_writer_factory.h"
#include "reports/top_pages_list.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/recording_report_writers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The analysis window waiting for its collecting mission: when the mission
// hands back, its Start checks the top-pages list as the window's Start does.
class CheckingAnalysisForm : public IPageAnalysisForm {
public:
    void SetRunInProgress(bool value) override { RunInProgress = value; }
    void SetReporterReturnAfterMission(bool value) override { ReturnAfterMission = value; }
    void cmdOK_Click() override
    {
        ++Starts;
        Fields.ReporterReturnAfterMission = ReturnAfterMission;
        AnalyzerStartChecks::StartStop where;
        Result = TopPagesCheck::ValidateTopXXPages(ListPath, Fields, {}, where);
        FolderLeft = Mission && QFileInfo::exists(Mission->Folder());
    }
    TopPagesCheck::Fields Fields;
    QString ListPath;
    TopPagesMission* Mission = nullptr;
    bool RunInProgress = true;
    bool ReturnAfterMission = false;
    int Starts = 0;
    qint16 Result = -1;
    bool FolderLeft = true;
};

// The local search-engine server as the Reporter's proxy, the engines of the
// unattended fixtures, the program's clock and recording report writers.
class CollectingMissionEndToEndTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GlobalModule::ResetRunState();
        RunningMissions::Reset();
        GlobalModule::SetUpdateLogWriter(nullptr);
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_writers = std::make_shared<RecordingWriterFactory>();
        GlobalModule::SetReportWriterFactory(m_writers);
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
        URLModule::ClearCachedEngineValues();
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        TopPagesMission::SetLauncher({});
        m_engine.Stop();
        GlobalModule::SetReportWriterFactory(nullptr);
        RunningMissions::Reset();
        GlobalModule::ResetRunState();
        GlobalModule::MissionSlots().clear();
        Clock::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    // Pumps the event loop, moving the clock while the download control waits,
    // until the condition holds.
    bool RunUntil(MissionRun& run, const std::function<bool()>& condition, int realMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            if (run.Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                run.Download1.Poll();
            }
        }
        return true;
    }

    // A new Reporter mission window without widgets and its run, the
    // analysis's side of a top-5 collecting mission for "blue widgets" at
    // Kilo Find, and the program's launcher as the mission window's Start.
    struct CollectingRun {
        CollectingRun() : index(MissionModule::TakeMissionSlot()), window(index), run(window), mission(form)
        {
            GlobalModule::SetUnattendedRun(false);
            Prompt::SetUnattended(false);
            window.Init(index, true);
            window.MakeVisible(); // as a new mission's window shows itself
            form.Mission = &mission;
            form.ListPath = ModAnalyzer::TopPagesListPath(QStringLiteral("Kilo Find"), QStringLiteral("blue widgets"));
            form.Fields = {QStringLiteral("example.com"), QStringLiteral("Kilo Find"), QStringLiteral("blue widgets"),
                           QStringLiteral("5"), false};
            TopPagesMission::SetLauncher([this](TopPagesMission& m, const TopPagesMission::Request& request) {
                if (!TopPagesCollection::FillMission(window, m, request))
                    return false;
                run.StartButton_Click();
                return true;
            });
        }
        bool Start()
        {
            return mission.Start({QStringLiteral("example.com"), QStringLiteral("blue widgets"),
                                  QStringLiteral("Kilo Find"), QStringLiteral("5")});
        }
        qint16 index;
        MissionFormModel window;
        MissionRun run;
        CheckingAnalysisForm form;
        TopPagesMission mission;
    };

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<RecordingWriterFactory> m_writers;
    LocalSearchEngine m_engine;
};

} // namespace

// A page analysis's collecting mission, run in a new Reporter mission window
// without widgets against the local search-engine server: it scans 50
// listings for a top-5 request, keeps its mission and results in a folder of
// its own, and hands back once its run is over; the top-pages list it wrote
// stays and holds enough pages for the analysis to go on.
TEST_F(CollectingMissionEndToEndTest, ScansFiftyListingsWritesTheTopPagesListAndHandsBackWithoutItsFolder)
{
    CollectingRun c;
    ASSERT_TRUE(c.Start());
    EXPECT_EQ(c.window.ResultsDirText(), c.mission.ResultsFolder());
    EXPECT_EQ(c.window.MatchesText(), QStringLiteral("50"));
    const QString folder = c.mission.Folder();
    ASSERT_TRUE(RunUntil(c.run, [&] { return c.form.Starts > 0; })) << "no hand-back";
    QCoreApplication::processEvents();

    EXPECT_EQ(c.form.Starts, 1);
    EXPECT_FALSE(c.form.RunInProgress);
    EXPECT_TRUE(c.form.ReturnAfterMission);
    EXPECT_EQ(c.form.Result, TopPagesCheck::Usable);
    EXPECT_FALSE(c.form.FolderLeft);
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(QFile::exists(c.form.ListPath));
    EXPECT_GE(TopPagesCheck::CountListedPages(c.form.ListPath, 100), 5);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

// A collecting run whose searches all fail hands back all the same, and the
// analysis meets "No matching pages found" instead of a new mission.
TEST_F(CollectingMissionEndToEndTest, AFailedCollectingRunEndsInNoMatchingPagesFound)
{
    for (const char* query : {"blue+widgets", "blue%20widgets"}) {
        m_engine.Answer(QStringLiteral("http://kilo.gen.test/search?q=%1&start=0").arg(QLatin1String(query)),
                        [](const LocalSearchEngine::Request&) {
                            LocalSearchEngine::Response response;
                            response.status = 500;
                            response.reason = "Internal Server Error";
                            response.body = "<html>broken</html>";
                            return response;
                        });
    }
    CollectingRun c;
    ASSERT_TRUE(c.Start());
    m_prompt->QueueCustom(1); // "&Skip the Top 5 Analysis"
    ASSERT_TRUE(RunUntil(c.run, [&] { return c.form.Starts > 0; })) << "no hand-back";
    QCoreApplication::processEvents();

    EXPECT_EQ(c.form.Starts, 1);
    EXPECT_FALSE(c.form.RunInProgress);
    EXPECT_EQ(c.form.Result, TopPagesCheck::Skip);
    EXPECT_EQ(c.form.Fields.TopXXCount, QStringLiteral("0"));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("No matching pages found"));
    EXPECT_FALSE(QFileInfo::exists(c.mission.Folder()));
}
