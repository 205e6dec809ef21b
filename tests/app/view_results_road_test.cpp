// The main window's road to a mission's results (the Mission Manager's View
// Reports opens the mission to view its results), with the program's own
// windows: a mission without results says so on its Results tab.
#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "missions/report_file_names.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "services/mission_data.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "ui/reporter/mission_form.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTest>

using ViewResultsRoadTest = MissionWindowTest;

// Results on a mission that has not run, reached by the main window's
// opening of a mission to view its results (the Mission Manager's View
// Reports), says so and brings the Results tab forward; another mission's
// menu in the same folder is not this mission's. Once the mission's own menu
// report is there, the Results button and View Results show it.
TEST_F(ViewResultsRoadTest, ResultsWithoutResultsSaysSoOnTheResultsTab)
{
    const QString file = WriteMission(QStringLiteral("Site.mis"));
    WriteFile(QStringLiteral("Results/menu.htm"), "<html><body>someone else's</body></html>");
    auto main = std::make_unique<MainMDIForm>();
    ProgramServices::Install(*main);
    MissionFileCommands::Install(*main);
    main->resize(1200, 900);
    main->show();
    QCoreApplication::processEvents();

    Prompts().QueueAnswer(PromptAnswer::Ok);
    main->OpenFile(file, false, true);
    QCoreApplication::processEvents();
    MissionForm* window = nullptr;
    for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>()) {
        if (auto* form = qobject_cast<MissionForm*>(sub->widget()))
            window = form;
    }
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("No results found. You must run the mission first before viewing the results."));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("No Results Found"));
    EXPECT_EQ(window->CurrentTab(), 7);
    EXPECT_TRUE(window->Model().ResultsShown().isEmpty());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuMissionViewResults"))->isEnabled());
    EXPECT_FALSE(window->Control(QStringLiteral("ResultsButton"))->isEnabled());

    const QString own = QStringLiteral("Results/") + MissionModule::CreateMenuFileName(window->Model().Record().MissionID);
    WriteFile(own, "<html><body>ranks</body></html>");
    window->UpdateMenus();
    ASSERT_TRUE(window->Item(QStringLiteral("mnuMissionViewResults"))->isEnabled());
    window->Item(QStringLiteral("mnuMissionViewResults"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Model().ResultsShown(), PathIn(own));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    window->Model().SetDataChanged(false);
    main.reset();
    AppGlobals::Instance().ClearForms();
    WindowFactory::Instance().Clear();
    m_allowSurprises = true; // the results page is left to the browser
}


// A run that ends while the program is minimised: the caption, which follows
// the run's progress while the window is minimised, says the run is done, and
// the program's name comes back when the window is restored.
TEST_F(ViewResultsRoadTest, AMinimisedProgramShowsTheRunIsDone)
{
    LocalSearchEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(ProxySettings::Save(engine.ProxyServer(), engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    Clock::SetInstance(clock);
    const QString file = WriteMission(QStringLiteral("Site.mis"), [](MissionDataType& m) {
        m.SearchMatches = 10;
        m.TimeOut = 30;
        m.ParallelSearches = 2;
        m.chkSummary = 1;
    });
    auto main = std::make_unique<MainMDIForm>();
    ProgramServices::Install(*main);
    MissionFileCommands::Install(*main);
    main->resize(1200, 900);
    main->show();
    QCoreApplication::processEvents();
    main->OpenFile(file, false, false);
    QCoreApplication::processEvents();
    MissionForm* window = nullptr;
    for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>()) {
        if (auto* form = qobject_cast<MissionForm*>(sub->widget()))
            window = form;
    }
    ASSERT_NE(window, nullptr);
    const QString name = AppIdentity::Instance().DisplayName();

    Prompts().QueueCustom(2, 0); // Mission Complete: not now
    QTest::mouseClick(window->Control(QStringLiteral("StartButton")), Qt::LeftButton);
    ASSERT_TRUE(window->Run().IsRunning());
    main->showMinimized();
    QElapsedTimer timer;
    timer.start();
    while (window->Run().IsRunning() && timer.elapsed() < 30000) {
        QTest::qWait(2);
        if (window->Run().Download1.RunningCount() == 0) {
            clock->Advance(250);
            window->Run().Download1.Poll();
        }
    }
    ASSERT_FALSE(window->Run().IsRunning());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Complete"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("100% ") + name);

    main->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->windowTitle().startsWith(name)) << main->windowTitle().toStdString();

    window->Model().SetDataChanged(false);
    main.reset();
    AppGlobals::Instance().ClearForms();
    WindowFactory::Instance().Clear();
    Clock::SetInstance(nullptr);
    engine.Stop();
}
