// Pressing Start in the Reporter mission window: the run goes through its
// searches against the local search-engine server, the window shows the run
// state on its button and menus, and it is idle again at the end.
#include "ui/reporter/mission_form.h"

#include "net/connection/proxy_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/running_missions.h"
#include "reports/ireport_writer_factory.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "net/download/download_list_model.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_report_writers.h"
#include "tests/support/smtp_peer.h"

#include <QJsonArray>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QApplication>
#include <QPushButton>
#include <QTest>

class MissionFormRunTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        RunningMissions::Reset();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
        m_writers = std::make_shared<RecordingWriterFactory>();
        GlobalModule::SetReportWriterFactory(m_writers);
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        Drop();
        m_engine.Stop();
        GlobalModule::SetReportWriterFactory(nullptr);
        RunningMissions::Reset();
        Clock::SetInstance(nullptr);
        MissionWindowTest::TearDown();
    }
    // Lets the run go on, moving the clock while the download control waits.
    bool RunUntilIdle(int realMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Window().Run().IsRunning()) {
            if (timer.elapsed() > realMs)
                return false;
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
            if (Window().Run().Download1.RunningCount() == 0) {
                m_clock->Advance(250);
                Window().Run().Download1.Poll();
            }
        }
        return true;
    }

    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<RecordingWriterFactory> m_writers;
    LocalSearchEngine m_engine;
};

TEST_F(MissionFormRunTest, StartRunsTheMissionAgainstTheSearchEngineAndEndsIdle)
{
    Open(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) {
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 2;
    }));
    // The person picks a report and presses Start; at the end, they do not
    // look at the results now.
    Prompts().QueueCustom(2, 0);
    Click(QStringLiteral("chkSummary"));
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(Window().Run().IsRunning());
    EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Stop"));
    EXPECT_FALSE(Window().Item(QStringLiteral("mnuMissionStart"))->isEnabled());
    EXPECT_TRUE(Window().Item(QStringLiteral("mnuMissionStop"))->isEnabled());
    EXPECT_FALSE(Window().Control(QStringLiteral("cmdCancel"))->isEnabled());
    // A close request while the run goes is refused.
    EXPECT_FALSE(Window().close());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Complete"));
    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://beta.test/")), 1);
    EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(Window().Item(QStringLiteral("mnuMissionStart"))->isEnabled());
    EXPECT_TRUE(Window().Control(QStringLiteral("cmdCancel"))->isEnabled());
    EXPECT_FALSE(Window().Model().Locks().HoldsResultsLock());
}

// Export ticked, a name typed that no export could write, export unticked
// again: the name goes with the export, and the mission starts and runs.
TEST_F(MissionFormRunTest, AMissionWithExportSwitchedOffStartsWhateverItsNameBoxHeld)
{
    Open(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) {
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 2;
    }));
    const QString plain = WriteFile(QStringLiteral("plain.txt"), "a file, not a folder");
    Click(QStringLiteral("chkExportData"));
    TypeInto(QStringLiteral("txtExportFileName"), plain + QStringLiteral("/sub/ranks.csv"));
    Click(QStringLiteral("chkExportData"));
    EXPECT_EQ(Shown(QStringLiteral("txtExportFileName")), QString());
    EXPECT_FALSE(Window().Control(QStringLiteral("txtExportFileName"))->isEnabled());
    EXPECT_FALSE(Window().Control(QStringLiteral("txtLastExport"))->isEnabled());

    Prompts().QueueCustom(2, 0);
    Click(QStringLiteral("chkSummary"));
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(Window().Run().IsRunning()) << (Prompts().Questions().isEmpty()
                                                    ? std::string("no box")
                                                    : Prompts().Questions().last().text.toStdString());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Complete"));
    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://beta.test/")), 1);
}

// A person's run with e-mail on mails its reports through the window's own
// delivery, as an unattended run does, and shows the outcome on the window.
TEST_F(MissionFormRunTest, AStartedRunWithEmailOnMailsItsReportsThroughTheWindow)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start(SmtpPeer::Options())) << peer.ErrorText().toStdString();
    const QString mailTemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
    Open(WriteMission(QStringLiteral("Widgets.mis"), [&](MissionDataType& m) {
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 2;
        MailThroughLocalServer(m, peer.Port(), mailTemplate);
    }));
    Prompts().QueueCustom(2, 0);
    Click(QStringLiteral("chkSummary"));
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(peer.MessageCount(), 1);
    EXPECT_EQ(peer.Envelope(1).value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray({"owner@example.com"}));
    EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("lblEmailStatus")), QStringLiteral("Succeeded"));
}

// A double click on Start starts the run and leaves it going: the second click
// comes within the desktop's double-click time and is not taken as a Stop. A
// Stop after that time stops the run.
TEST_F(MissionFormRunTest, ADoubleClickOnStartLeavesTheRunGoing)
{
    Open(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) {
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 1;
    }));
    Click(QStringLiteral("chkSummary"));
    auto* start = qobject_cast<QPushButton*>(Window().Control(QStringLiteral("StartButton")));
    ASSERT_NE(start, nullptr);
    // Two clicks with no time between them on the clock.
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(Window().Run().IsRunning());
    EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Stop"));
    EXPECT_TRUE(start->isEnabled());

    m_clock->Advance(QApplication::doubleClickInterval());
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(Window().Run().Download1.RunCancelled());
}

// A run stopped part-way is continued where it left off at the next Start:
// the person is asked, and the searches the stopped run completed are taken
// from it instead of being sent to the engine again.
TEST_F(MissionFormRunTest, AStoppedRunIsContinuedWhereItLeftOff)
{
    ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), GlobalModule::EngineConfig()));
    Open(WriteMission(QStringLiteral("Widgets.mis"), [](MissionDataType& m) {
        m.PickedEngines = {QStringLiteral("Kilo Find")};
        QStringList keywords;
        for (int k = 1; k <= 20; ++k)
            keywords.append(QStringLiteral("k%1").arg(k));
        m.SearchKeywords = keywords.join(QStringLiteral("\r\n"));
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 1;
    }));
    Click(QStringLiteral("chkSummary"));
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(Window().Run().IsRunning());
    QElapsedTimer timer;
    timer.start();
    while (Window().Run().Download1.SuccessfulCount() < 2 && timer.elapsed() < 30000) {
        QTest::qWait(2);
        if (Window().Run().Download1.RunningCount() == 0) {
            m_clock->Advance(250);
            Window().Run().Download1.Poll();
        }
    }
    ASSERT_GE(Window().Run().Download1.SuccessfulCount(), 2);
    m_clock->Advance(QApplication::doubleClickInterval());
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("Widgets._mi"))));
    // A request the Stop cut short may still reach the server.
    QTest::qWait(100);

    m_engine.ClearHits();
    const qsizetype asked = Prompts().QuestionCount();
    m_clock->Advance(60 * 1000);
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueCustom(2, 0);
    Click(QStringLiteral("StartButton"));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_GT(Prompts().QuestionCount(), asked);
    EXPECT_TRUE(Prompts().Questions().at(asked).text.startsWith(QStringLiteral("The last run on ")))
        << Prompts().Questions().at(asked).text.toStdString();
    EXPECT_TRUE(Prompts().Questions().at(asked).text.endsWith(
        QStringLiteral(" was not completed. Would you like to continue where it left off?")));
    // The searches the stopped run completed are taken from it, the others
    // are sent again.
    const QStringList progress = Window().Run().Download1.ProgressListBox().Lines();
    QStringList taken;
    for (int k = 1; k <= 20; ++k) {
        const QString keyword = QStringLiteral("k%1").arg(k);
        const bool fromLastRun = progress.contains(QStringLiteral("Kilo Find (") + keyword +
                                                   QStringLiteral("): Using Data from Previous Run"));
        if (fromLastRun)
            taken.append(keyword);
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/search?q=") + keyword + QLatin1Char('&')) > 0,
                  !fromLastRun)
            << keyword.toStdString() << "\n" << progress.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GE(taken.size(), 2);
    EXPECT_LT(taken.size(), 20);
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("Widgets._mi"))));
}
