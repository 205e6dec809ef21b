/*
 * Exercises the main window together with the child windows opened in it: whose menus are shown,
 * which toolbar buttons are enabled and where a click on them goes, and how closing is agreed on.
 * Most tests open fake children with a chosen set of menu items, act through a menu item or a
 * toolbar button, and then read what the children or the fixture recorded. Toolbar state is
 * derived from the active window's items and is refreshed by a sync call after an item changes.
 * Some tests replace process-wide state such as the screen backend or the main window instance,
 * and put it back before they end.
 */
#include "tests/ui/shell/main_window_fixture.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/screen_helper.h"
#include "shell/settings_file.h"
#include "ui/qt_screen_backend.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/list_menu_bar.h"
#include "tests/support/peer_process.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {


// Buttons are numbered from 1, while the list starts at 0, so button n is found at position n - 1.
// In the tables below the third value is therefore button 3, Save.
QList<bool> ButtonStates(CoolBar* bar)
{
    QList<bool> states;
    for (qint32 button = 1; button <= 8; ++button)
        states.append(bar->ButtonEnabled(button));
    return states;
}

// Stands in for the real screen so that the toolbar's choice of size can be tested at any
// resolution. The whole screen counts as available, and the resolution stays at 96 dots per inch,
// so only the width and height vary between cases.
class FixedScreen : public ScreenBackend {
public:
    FixedScreen(int width, int height) : m_size(width, height) {}
    bool HasScreen() const override { return true; }
    double LogicalDpiX() const override { return 96; }
    double LogicalDpiY() const override { return 96; }
    QRect AvailableGeometry() const override { return QRect(QPoint(0, 0), m_size); }
    QRect Geometry() const override { return QRect(QPoint(0, 0), m_size); }
    bool CanSetPointer() const override { return false; }
    void SetWaitPointer(bool) override {}

private:
    QSize m_size;
};

TEST_F(MainWindowTest, MenusCarryTheirNamesCaptionsAndShortcuts)
{
    EXPECT_EQ(MainItem("mnuFileNew")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(MainItem("mnuFileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(MainItem("mnuEditSettings")->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(MainItem("mnuFileExit")->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(MainItem("mnuHelpCommands9")->text(), QStringLiteral("&About Rankwright..."));
    // These items exist from the start and are merely invisible, which is why they can be looked
    // up by name here.
    for (const char* hidden : {"mnuCloseAll", "mnuCloseSep", "mnuScheduler", "mnuSchedSep", "mnuFileMRUList0",
                               "mnuFileMRUList9", "mnuToolsList0", "mnuToolsList9"})
        EXPECT_FALSE(MainItem(hidden)->isVisible()) << hidden;
    // Names are found without regard to letter case, as the children's are.
    EXPECT_EQ(MainItem("MNUHELPCOMMANDS1"), MainItem("mnuHelpCommands1"));
    // Collects object names, not captions, so the check covers the order of the menus without
    // depending on their wording.
    QStringList titles;
    for (QAction* title : Form().menuBar()->actions())
        titles.append(title->objectName());
    EXPECT_EQ(titles, QStringList({"mnuFile", "mnuEdit", "mnuTools", "WindowMenu", "HelpMenu"}));
    // A picture of the window to look at, under the build folder.
    Open(new FakeChild(MissionItems()));
    EXPECT_TRUE(Form().grab().save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/main_window.png")));
}

TEST_F(MainWindowTest, ToolbarFollowsTheKindOfTheActiveWindow)
{
    CoolBar* bar = Form().Toolbar();
    using States = QList<bool>;
    // No child: New, Open and Help only.
    EXPECT_EQ(ButtonStates(bar), States({true, true, false, false, false, false, false, true}));

    struct Case {
        const char* kind;
        QStringList items;
        States states;
    };
    const QList<Case> cases = {
        {"mission window", MissionItems(), {true, true, true, true, true, true, true, true}},
        {"tag-tool host without Pause",
         {"mnuFileSave", "mnuMissionStart", "mnuMissionStop", "mnuMissionViewResults"},
         {true, true, true, true, false, true, true, true}},
        {"mission manager", {}, {true, true, false, false, false, false, false, true}},
    };
    // The windows are not closed between cases. Each newly opened one becomes the active window,
    // and the bar has to show its states and not those of the windows behind it.
    for (const Case& c : cases) {
        Open(new FakeChild(c.items));
        EXPECT_EQ(ButtonStates(bar), c.states) << c.kind;
    }

    // A disabled or hidden item disables its button once the window says its menus changed.
    FakeChild* mission = Open(new FakeChild(MissionItems()));
    // Two ways to make a command unavailable are tried, one on each item: Start is disabled but
    // visible, and Pause is hidden but not disabled. Buttons 4 and 5 must both go off.
    mission->Item(QStringLiteral("mnuMissionStart"))->setEnabled(false);
    mission->Item(QStringLiteral("mnuMissionPause"))->setVisible(false);
    modSerpcompass::SyncToolbarWithForm(mission);
    EXPECT_FALSE(bar->ButtonEnabled(4));
    EXPECT_FALSE(bar->ButtonEnabled(5));

    // During an update download Stop stays enabled over a window without a Stop item.
    GlobalModule::SetDownloadingUpdate(true);
    // The same empty item list left button 6 disabled in the mission manager case above, so the
    // download flag alone accounts for the difference.
    Open(new FakeChild(QStringList()));
    EXPECT_TRUE(bar->ButtonEnabled(6));
}

TEST_F(MainWindowTest, ToolbarButtonsReachTheActiveWindowOrNothing)
{
    CoolBar* bar = Form().Toolbar();
    // Stop without a child and without a download does nothing; during a download it stops it.
    QTest::mouseClick(bar->Button(6), Qt::LeftButton);
    // This first click is the control: it shows that the flag checked after the second click is
    // set because of the download and not by any click on Stop.
    EXPECT_FALSE(Form().StoppedFromEXEUpload());
    GlobalModule::SetDownloadingUpdate(true);
    // The flag by itself does not enable the button. The sync is needed before the click, since a
    // disabled button would ignore it.
    modSerpcompass::SyncToolbarWithForm(&Form());
    QTest::mouseClick(bar->Button(6), Qt::LeftButton);
    EXPECT_TRUE(Form().StoppedFromEXEUpload());

    // With a child active every button goes to it, Stop too during a download.
    Form().SetStoppedFromEXEUpload(false);
    // The download flag is still set here, and the stopped flag was just cleared, so a Stop that
    // went to the main window instead of the child would show up in the last check.
    FakeChild* child = Open(new FakeChild(MissionItems()));
    // The clicks run in button order, and the child records its commands in the order they arrive.
    // The one list compared below thus checks both that each button reached the right command and
    // that none fired twice.
    for (qint32 button : {3, 4, 5, 6, 7})
        QTest::mouseClick(bar->Button(button), Qt::LeftButton);
    QTest::mouseClick(bar->Button(8), Qt::LeftButton);
    EXPECT_EQ(child->commands, QStringList({"Save", "Start", "Pause", "Stop", "Results", "Help"}));
    EXPECT_FALSE(Form().StoppedFromEXEUpload());

    // New and Open are the File menu's commands.
    QTest::mouseClick(bar->Button(2), Qt::LeftButton);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().name, QStringLiteral("FileOpen"));
}

// A built-in browser window showing pages for another window (or for none).
class BrowserChild : public FakeChild {
public:
    explicit BrowserChild(QWidget* parentForm) : FakeChild(MissionItems()), m_parentForm(parentForm) {}
    bool IsWebBrowser() const override { return true; }
    QWidget* ParentForm() const override { return m_parentForm; }

private:
    // A guarded pointer: it turns null when the window it refers to is destroyed, so ParentForm
    // can return null even for a browser that was given a window.
    QPointer<QWidget> m_parentForm;
};

TEST_F(MainWindowTest, ResultsOnABrowserWindowGoesBackToItsMission)
{
    FakeChild* mission = Open(new FakeChild(MissionItems()));
    // Without a window to go back to, Results does nothing.
    BrowserChild* orphan = static_cast<BrowserChild*>(Open(new BrowserChild(nullptr)));
    QTest::mouseClick(Form().Toolbar()->Button(7), Qt::LeftButton);
    // With nowhere to go, the browser stays in front, although another mission window is open and
    // could have been picked by mistake.
    EXPECT_EQ(Form().ActiveChild(), orphan);
    EXPECT_TRUE(orphan->commands.isEmpty());
    // With one, that window comes to the front; neither is asked for its results.
    BrowserChild* report = static_cast<BrowserChild*>(Open(new BrowserChild(mission)));
    QTest::mouseClick(Form().Toolbar()->Button(7), Qt::LeftButton);
    EXPECT_EQ(Form().ActiveChild(), mission);
    EXPECT_TRUE(report->commands.isEmpty());
    // Going back only changes the active window. An entry here would mean that the click was also
    // passed on as a Results command.
    EXPECT_TRUE(mission->commands.isEmpty());
}

TEST_F(MainWindowTest, NewButtonArrowOffersTheActiveWindowsKindFirst)
{
    struct Case {
        qint32 type;
        const char* defaultItem;
    };
    // The types are tried as 2, 6, 1, so that the default has to change with each window opened,
    // and a default left over from the previous case is noticed.
    for (const Case& c : {Case{2, "mnuNewPopupMission2"}, Case{6, "mnuNewPopupClassicMenu"},
                          Case{1, "mnuNewPopupMission1"}}) {
        Open(new FakeChild(QStringList(), c.type));
        QToolButton* button = Form().Toolbar()->Button(1);
        QString shownDefault;
        // Has to be queued before the click. The popup holds the click up in an event loop of its
        // own, and this timer runs inside that loop, reads the default item and closes the popup
        // so that the click can return.
        QTimer::singleShot(0, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shownDefault = popup->defaultAction() != nullptr ? popup->defaultAction()->objectName() : QString();
                popup->close();
            }
        });
        // The arrow is the right edge of the button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
        EXPECT_EQ(shownDefault, QString::fromLatin1(c.defaultItem)) << c.type;
    }
    // Without the arrow the button is File > New Mission.
    opened.clear();
    // A point near the left edge misses the arrow. The list was cleared first, so the single entry
    // expected below can only come from this click.
    QTest::mouseClick(Form().Toolbar()->Button(1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().name, QStringLiteral("FileNew"));
}

TEST_F(MainWindowTest, ToolbarSizeFollowsTheScreenAndTheSetting)
{
    struct Case {
        const char* stored;
        int width;
        int height;
        bool large;
        const char* written;
    };
    // With nothing stored, the screen decides and the choice is written back: 800x600 just gets
    // large buttons and stores FALSE, while 800x599 falls one line short and stores TRUE. A stored
    // value wins over the screen and is left as it is. Letter case counts: "true" is not taken as
    // TRUE, so it gives large buttons even at 640x480.
    const Case cases[] = {
        {"", 1024, 768, true, "FALSE"}, {"", 800, 600, true, "FALSE"}, {"", 640, 480, false, "TRUE"},
        {"", 800, 599, false, "TRUE"},  {"true", 640, 480, true, "true"}, {"TRUE", 1024, 768, false, "TRUE"},
    };
    for (const Case& c : cases) {
        // Both the screen and the setting must be in place before InitToolbar, which reads them to
        // choose the size.
        ScreenHelper::Instance().Initialise(std::make_shared<FixedScreen>(c.width, c.height));
        SettingsFile::Application::UseSmallToolbar.Write(QString::fromLatin1(c.stored));
        Form().InitToolbar(true);
        EXPECT_EQ(Form().Toolbar()->LargeButtons(), c.large) << c.stored << " " << c.width << "x" << c.height;
        EXPECT_EQ(SettingsFile::Application::UseSmallToolbar.Text(), QString::fromLatin1(c.written));
    }
    // The screen backend is shared by the whole process, so the real one is put back; otherwise
    // later code would go on measuring the last fake screen.
    ScreenHelper::Instance().Initialise(std::make_shared<QtScreenBackend>());
    // Built once; hiding leaves the setting alone.
    EXPECT_EQ(Form().Toolbar()->ButtonCount(), 8);
    EXPECT_TRUE(Form().Toolbar()->IsGroupStart(4) && Form().Toolbar()->IsGroupStart(7) &&
                Form().Toolbar()->IsGroupStart(8));
    // The unusual value ON is used so that any rewriting of the setting, even to another form of
    // yes, would be noticed.
    SettingsFile::Application::Toolbar.Write(QStringLiteral("ON"));
    Form().InitToolbar(false);
    EXPECT_FALSE(GlobalModule::ToolbarVisible());
    EXPECT_FALSE(Form().Toolbar()->isVisible());
    EXPECT_EQ(SettingsFile::Application::Toolbar.Text(), QStringLiteral("ON"));
}

TEST_F(MainWindowTest, DisableAllFunctionsTakesTheMenusAndTheSideBar)
{
    // The second argument is true to disable and false to enable again. The call below with false
    // must undo this one for the menus, the side bar and the toolbar alike.
    Form().DisableAllFunctions(&Form(), true);
    for (const char* name : {"WindowMenu", "HelpMenu", "mnuFile", "mnuFileNew", "mnuFileOpen", "mnuEdit", "mnuTools"})
        EXPECT_FALSE(MainItem(name)->isEnabled()) << name;
    EXPECT_FALSE(Form().SideBar()->isEnabled());
    // The tool bar follows the main window's items: New is off, Help's Contents item itself is not.
    EXPECT_FALSE(Form().Toolbar()->ButtonEnabled(1));
    EXPECT_FALSE(Form().Toolbar()->ButtonEnabled(2));
    EXPECT_TRUE(Form().Toolbar()->ButtonEnabled(8));
    Form().DisableAllFunctions(&Form(), false);
    EXPECT_TRUE(MainItem("mnuFileNew")->isEnabled());
    EXPECT_TRUE(Form().SideBar()->isEnabled());
    EXPECT_TRUE(Form().Toolbar()->ButtonEnabled(1));
}

TEST_F(MainWindowTest, ActiveChildsMenusReplaceTheMainWindowsAndComeBack)
{
    FakeChild* child = Open(new FakeChild(MissionItems()));
    EXPECT_EQ(Form().menuBar()->actions().size(), child->Menus().size());
    // The menu bar holds the child's own menu action, not a copy, so the comparison is by
    // identity. This is what separates it from the main window's menu of the same kind.
    EXPECT_EQ(Form().menuBar()->actions().first(), child->Menu(QStringLiteral("mnuFile"))->menuAction());
    child->SubWindow()->close();
    // Closing is completed by events still waiting in the queue. The child must not be used after
    // this point, which is why the checks below look only at the main window.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form().menuBar()->actions().first(), MainItem("mnuFile"));
    EXPECT_FALSE(Form().Toolbar()->ButtonEnabled(3));
}

TEST_F(MainWindowTest, ExitAsksEveryChildFirstAndAnyRefusalCancels)
{
    FakeChild* agreeing = Open(new FakeChild(MissionItems()));
    FakeChild* refusing = Open(new FakeChild(MissionItems()));
    refusing->refuseClose = true;
    MainItem("mnuFileExit")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(terminateCalls.isEmpty());
    EXPECT_EQ(Form().MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(Form().isVisible());
    // The first child was asked and agreed, yet both windows are still open: nothing is closed
    // until the answers of all children are known.
    EXPECT_EQ(agreeing->queries, 1);

    // Once all agree, each is asked once, closes, and the program is asked to end.
    refusing->refuseClose = false;
    agreeing->queries = refusing->queries = 0;
    // The guarded pointers become null when the windows are destroyed, so they can be tested after
    // the exit, when the plain pointers may no longer be used.
    QPointer<FakeChild> a = agreeing, r = refusing;
    // The start value of -1 cannot be a window count, so a hook that was never called is told
    // apart from one that found no windows open.
    int openWhenTerminating = -1;
    onTerminate = [&] { openWhenTerminating = Form().MdiArea()->subWindowList().size(); };
    MainItem("mnuFileExit")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(terminateCalls, QList<QObject*>({&Form()}));
    EXPECT_EQ(openWhenTerminating, 0);
    EXPECT_TRUE(a.isNull() && r.isNull());
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(MainWindowTest, AProgramThatRefusesToEndKeepsTheWindowOpen)
{
    // Makes the fixture's terminate request answer no. With no children open, that answer is the
    // only thing that can keep the window from closing.
    terminateAnswer = false;
    MainItem("mnuFileExit")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(terminateCalls.size(), 1);
    EXPECT_TRUE(Form().isVisible());
    // A later Exit asks again.
    MainItem("mnuFileExit")->trigger();
    // The first refusal must leave no closing state behind that would swallow the second request.
    EXPECT_EQ(terminateCalls.size(), 2);
}

TEST_F(MainWindowTest, ClosingWhileMinimisedRestoresTheLastStateFirst)
{
    // Maximised first and minimised second, so that the state to return to is the maximised one
    // and cannot be confused with the normal state.
    Form().showMaximized();
    QCoreApplication::processEvents();
    Form().showMinimized();
    QCoreApplication::processEvents();
    // Both flags start with the value the test does not want, so it also fails if the terminate
    // hook never runs.
    bool minimisedAtTerminate = true;
    bool maximisedAtTerminate = false;
    onTerminate = [&] {
        minimisedAtTerminate = Form().isMinimized();
        maximisedAtTerminate = Form().isMaximized();
    };
    Form().close();
    EXPECT_FALSE(minimisedAtTerminate);
    EXPECT_TRUE(maximisedAtTerminate);
}

// What a run asks of the main window through its interface: the deep search
// minimises it and brings it back, and the connection is made by the
// start-up's service or, without one, by the connection policy. Without a
// main window the stand-in only keeps the state and has nothing to connect.
TEST_F(MainWindowTest, TheRunMinimisesTheWindowAndChecksTheConnectionThroughItsInterface)
{
    IMainMDIForm& main = MainMDIFormInstance();
    ASSERT_EQ(&main, static_cast<IMainMDIForm*>(&Form()));
    Form().show();
    // The numbers are 1 for minimised, 2 for maximised and 0 for neither. Going through 0 after
    // each of the others checks the way back from both.
    for (const qint32 state : {1, 0, 2, 0}) {
        SCOPED_TRACE(state);
        main.SetWindowState(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(main.WindowState(), state);
        EXPECT_EQ(Form().isMinimized(), state == 1);
        EXPECT_EQ(Form().isMaximized(), state == 2);
    }

    // The service, when the start-up gives one, with the caller's flag.
    QList<bool> asked;
    // Answers false and notes the flag it was given. The two calls below use different flags, so a
    // fixed or inverted value would show in the recorded list.
    Form().Services().insureConnection = [&](bool dontDisplayDialog) {
        asked << dontDisplayDialog;
        return false;
    };
    EXPECT_FALSE(main.InsureConnection(true));
    EXPECT_FALSE(main.InsureConnection(false));
    EXPECT_EQ(asked, (QList<bool>{true, false}));
    // Else the policy: a test host that takes no connection, unless the
    // connection is declared permanent.
    Form().Services().insureConnection = nullptr;
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(PeerProcess::FreeLoopbackPort()));
    EXPECT_FALSE(main.InsureConnection(true));
    // The host check setting is unchanged from the failed call above, so the different answer
    // comes from this setting alone.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    EXPECT_TRUE(main.InsureConnection(false));

    SetMainMDIFormInstance(nullptr);
    IMainMDIForm& standIn = MainMDIFormInstance();
    standIn.SetWindowState(1);
    EXPECT_EQ(standIn.WindowState(), 1);
    standIn.SetWindowState(0);
    EXPECT_TRUE(standIn.InsureConnection(true));
    // The instance is global, so the real window is registered again for whatever runs after this
    // test.
    SetMainMDIFormInstance(&Form());
}

TEST_F(MainWindowTest, ParentFolderKeepsAFinalSeparator)
{
    const QList<QPair<QString, QString>> cases = {
        {"C:\\A\\B\\", "C:\\A\\"}, {"C:\\A\\B", "C:\\A"}, {"C:\\", "C:\\"},
        {"name", "name"},          {"/home/a/b/", "/home/a/"}, {"", ""},
    };
    for (const auto& [path, parent] : cases) {
        // GetParentFolder changes its argument in place, so it works on a copy, and the original
        // is kept for the failure message.
        QString folder = path;
        MainMDIForm::GetParentFolder(folder);
        EXPECT_EQ(folder, parent) << path.toStdString();
    }
}

TEST_F(MainWindowTest, OpenChooserFollowsTheSynchronisedWindowsNewCommand)
{
    QWidget chooser;
    chooser.setObjectName(QStringLiteral("frmNewMission"));
    auto* check = new QWidget(&chooser);
    check->setObjectName(QStringLiteral("chkCloseOnNew"));
    // The chooser is a plain widget here, recognised by its object name among the registered
    // forms. It lives on the stack, so it must be removed from the list before the test returns,
    // or the list would keep a pointer to a destroyed widget.
    AppGlobals::Instance().AddForm(&chooser);
    chooser.show();
    FakeChild* running = Open(new FakeChild(MissionItems()));
    running->Item(QStringLiteral("mnuFileNew"))->setEnabled(false);
    modSerpcompass::SyncToolbarWithForm(running);
    EXPECT_FALSE(chooser.isEnabled());
    EXPECT_FALSE(check->isEnabled());
    running->Item(QStringLiteral("mnuFileNew"))->setEnabled(true);
    modSerpcompass::SyncToolbarWithForm(running);
    EXPECT_TRUE(chooser.isEnabled());
    // A hidden chooser is left alone.
    chooser.hide();
    running->Item(QStringLiteral("mnuFileNew"))->setEnabled(false);
    modSerpcompass::SyncToolbarWithForm(running);
    EXPECT_TRUE(chooser.isEnabled());
    AppGlobals::Instance().RemoveForm(&chooser);
}

} // namespace

// The tool bar's buttons show the desktop's icons, or the copies the program
// ships, each its own; the main window and the windows it opens carry the
// program's icon.
TEST_F(MainWindowTest, ToolbarButtonsAndWindowsCarryIcons)
{
    // Icons cannot be compared directly, so each is drawn at 32 by 32 pixels and the images are
    // compared.
    const auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    const struct {
        qint32 button;
        const char* name;
    } buttons[] = {{1, "document-new"},         {2, "document-open"},        {3, "document-save"},
                   {4, "media-playback-start"}, {5, "media-playback-pause"}, {6, "media-playback-stop"},
                   {7, "document-print-preview"}, {8, "help-browser"}};
    QList<QImage> seen;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QIcon icon = Form().Toolbar()->Button(b.button)->icon();
        ASSERT_FALSE(icon.isNull());
        // The expected icon is looked up in the same order, the desktop theme first and the
        // shipped file as the fallback, so the test holds on machines with or without an icon
        // theme.
        const QIcon expected = QIcon::fromTheme(
            QString::fromLatin1(b.name),
            QIcon(AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/%1.png").arg(QLatin1String(b.name)))));
        EXPECT_EQ(image(icon), image(expected));
        EXPECT_FALSE(seen.contains(image(icon)));
        seen << image(icon);
    }
    const QImage program(AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/rankwright.png")));
    // Without this check, a missing program icon could make the comparison below succeed with two
    // empty images.
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(image(Form().windowIcon()), image(QIcon(QPixmap::fromImage(program))));
    auto* child = new FakeChild();
    Form().ShowChildForm(child);
    QCoreApplication::processEvents();
    // The window frame around a child is its parent widget once it has been shown in the main
    // window, and it is the frame's icon that is checked.
    auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(image(frame->windowIcon()), image(Form().windowIcon()));
}
