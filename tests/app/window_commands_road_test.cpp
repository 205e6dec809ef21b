// The main window's commands as a person meets them from its child windows:
// the tool bar while a mission's results page is in front, the engine panel's
// link to an engine's page, and the New list, the chooser and the side bar
// from the keyboard in a mission window and on the start page.

#include "tests/app/person_road_test.h"

#include "missions/report_file_names.h"
#include "reporter/mission_file.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/list_menu_bar.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

using namespace person_road;

class WindowCommandsRoadTest : public PersonRoadTest {
protected:
    // A mission file in the home whose results folder holds its menu report.
    QString WriteMissionWithResults(const QString& name)
    {
        MissionDataType mission;
        mission.MissionID = 7;
        mission.MissionName = QStringLiteral("Widgets");
        mission.DomainName = QStringLiteral("widgetworks.test");
        mission.OutputPath = PathIn(QStringLiteral("Results"));
        const QString file = PathIn(name);
        EXPECT_TRUE(MissionModule::WriteMissionToFile(mission, file));
        WriteFile(QStringLiteral("Results/") + MissionModule::CreateMenuFileName(7),
                  "<html><head><title>Widgets results</title></head><body>ranks</body></html>");
        return file;
    }
    // A mission window opened from its file, as File > Open does.
    MissionForm* OpenReporter()
    {
        Main().OpenFile(WriteMissionWithResults(QStringLiteral("Widgets.mis")), false, false);
        WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }, 10000);
        return qobject_cast<MissionForm*>(ActiveChild());
    }
    CoolBar& Bar() { return *Main().Toolbar(); }
    // The window's own menu command, found as its menu bar offers it, with
    // the keys it answers to.
    static QAction* Command(QWidget* window, const char* name, const QKeySequence& keys)
    {
        for (QAction* action : window->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                EXPECT_EQ(action->shortcut(), keys) << name;
                EXPECT_TRUE(action->isEnabled()) << name;
                return action;
            }
        }
        ADD_FAILURE() << name << " is not among the window's commands";
        return nullptr;
    }
};

// With a mission's results page in front the tool bar is the way back to the
// mission: Save, Start, Pause and Stop are off, button 7 reads "Mission" and
// brings the mission window forward, which reads "Results" again.
TEST_F(WindowCommandsRoadTest, WithAResultsPageInFrontTheToolBarLeadsBackToTheMission)
{
    const QString file = WriteMissionWithResults(QStringLiteral("Widgets.mis"));
    Main().OpenFile(file, false, true);
    const QString shown = BrowserShowing(MissionModule::CreateMenuFileName(7));
    ASSERT_FALSE(shown.isEmpty()) << "the results page did not open";
    ASSERT_EQ(Children<MissionForm>().size(), 1);
    MissionForm* mission = Children<MissionForm>().first();
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<WebBrowserForm*>(ActiveChild()) != nullptr; }, 10000));
    ASSERT_TRUE(GlobalModule::ToolbarVisible());
    EXPECT_EQ(Bar().ButtonCaption(7), QStringLiteral("Mission"));
    for (qint32 button = 3; button <= 6; ++button)
        EXPECT_FALSE(Bar().ButtonEnabled(button)) << button;
    EXPECT_TRUE(Bar().ButtonEnabled(7));
    EXPECT_TRUE(Bar().ButtonEnabled(1));

    QTest::mouseClick(Bar().Button(7), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == mission; }, 10000)) << "button 7 did not bring the mission back";
    EXPECT_EQ(Bar().ButtonCaption(7), QStringLiteral("Results"));
    EXPECT_TRUE(Bar().ButtonEnabled(3));
    EXPECT_TRUE(Bar().ButtonEnabled(4));
    mission->Model().SetDataChanged(false);
}

// A click on the engine panel's domain line opens the engine's main page (the
// demo engine on loopback) in a built-in browser window.
TEST_F(WindowCommandsRoadTest, TheEnginePanelsDomainLineOpensTheEnginesPage)
{
    MissionForm* mission = OpenReporter();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(MakeActive(Main().window()));
    QTest::keyClick(KeyTarget(mission), Qt::Key_4, Qt::AltModifier);
    EngineList* engines = mission->EngineList1();
    ASSERT_TRUE(WaitUntil([&] { return engines->isVisible(); }, 5000));
    TreeList* tree = engines->Tree(0);
    const TreeListModel& rows = tree->Model();
    qint32 row = -1;
    for (qint32 r = 0; r < rows.DisplayCount() && row < 0; ++r) {
        if (tree->List(rows.ItemAtRow(r)) == QLatin1String("Demo Web"))
            row = r;
    }
    ASSERT_GE(row, 0) << "Demo Web is not in the picker";
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(80, 2 + row * tree->RowHeight() + tree->RowHeight() / 2));
    auto* domain = engines->findChild<QLabel*>(QStringLiteral("lblInfoDomain"));
    ASSERT_NE(domain, nullptr);
    const QString page = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    ASSERT_TRUE(WaitUntil([&] { return domain->toolTip() == page; }, 5000)) << domain->text().toStdString();
    EXPECT_EQ(domain->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(domain, Qt::LeftButton, {}, QPoint(4, domain->height() / 2));
    WebBrowserForm* opened = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (WebBrowserForm* browser : Children<WebBrowserForm>()) {
            if (browser->Browser() != nullptr && browser->Browser()->LocationURL().startsWith(page))
                opened = browser;
        }
        return opened != nullptr;
    })) << "no browser window shows the engine's page";
    mission->Model().SetDataChanged(false);
}

// A mission window and the start page have File > "New from List..."
// (Ctrl+Shift+N), which opens the New list, whose first entry (Enter) is the
// chooser, its grid taking the keys; the chooser asked for again comes back
// with its grid focused; and Window > "Side Bar" (Ctrl+Shift+B), which puts
// the focus into the side bar.
TEST_F(WindowCommandsRoadTest, TheNewListTheChooserAndTheSideBarFromEveryWindowsMenus)
{
    MissionForm* mission = OpenReporter();
    ASSERT_NE(mission, nullptr);
    const auto fromWindow = [&](QWidget* window, const char* what) {
        SCOPED_TRACE(what);
        Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == window; }, 5000));
        QAction* newList = Command(window, "mnuFileNewList", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        ASSERT_NE(newList, nullptr);
        newList->trigger();
        QMenu* list = Main().findChild<QMenu*>(QStringLiteral("mnuNewPopup"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }, 5000)) << "Ctrl+Shift+N showed no list";
        ASSERT_NE(list->activeAction(), nullptr);
        EXPECT_EQ(list->activeAction()->objectName(), QStringLiteral("mnuNewPopupClassicMenu"));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return qobject_cast<NewMissionForm*>(ActiveChild()) != nullptr; }, 10000));
        auto* chooser = qobject_cast<NewMissionForm*>(ActiveChild());
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == chooser->IconView1(); }, 5000));

        // Back to the window; the chooser again, with its grid taking the keys.
        Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == window; }, 5000));
        Main().findChild<QAction*>(QStringLiteral("mnuNewPopupClassicMenu"))->trigger();
        ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == chooser; }, 5000));
        EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == chooser->IconView1(); }, 5000))
            << "the chooser came back without the focus in its grid";

        Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == window; }, 5000));
        QAction* sideBar = Command(window, "SideBarFocusMenu", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
        ASSERT_NE(sideBar, nullptr);
        sideBar->trigger();
        EXPECT_TRUE(WaitUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && Main().SideBar()->isAncestorOf(focus);
        }, 5000)) << "Ctrl+Shift+B left the focus outside the side bar";
    };
    fromWindow(mission, "a mission window");

    Main().ShowStartPage();
    ASSERT_FALSE(BrowserShowing(QStringLiteral("startpage.htm")).isEmpty()) << "the start page did not open";
    WebBrowserForm* start = nullptr;
    for (WebBrowserForm* browser : Children<WebBrowserForm>()) {
        if (browser->Browser() != nullptr && QUrl(browser->Browser()->LocationURL()).fileName() == "startpage.htm")
            start = browser;
    }
    ASSERT_NE(start, nullptr);
    fromWindow(start, "the start page");
    mission->Model().SetDataChanged(false);
}

} // namespace
