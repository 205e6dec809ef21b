#include "tests/ui/shell/main_window_fixture.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/screen_helper.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "ui/controls/image_list.h"
#include "ui/controls/status_bar.h"
#include "ui/shell/list_menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFontMetrics>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <utility>

namespace {

// The visible items of the pop-up that is open, then closes it.
QStringList OpenPopupItems()
{
    QStringList names;
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (popup == nullptr)
        return names;
    for (QAction* action : popup->actions()) {
        if (action->isVisible())
            names.append(action->objectName());
    }
    popup->close();
    return names;
}

TEST_F(MainWindowTest, SideBarKeepsItsGroupsAndItemsInOrder)
{
    ListMenuBar* bar = Form().SideBar();
    EXPECT_EQ(bar->GroupKeys(), QStringList({"Tools", "Settings", "My Tools"}));
    EXPECT_EQ(bar->GroupCaption(QStringLiteral("Tools")), QStringLiteral("Rankwright Tools"));
    EXPECT_EQ(bar->ItemKeys(QStringLiteral("Tools")), QStringList({"Reporter", "Scheduler"}));
    // Keys are exact: another letter case is another key.
    EXPECT_FALSE(bar->HasItem(QStringLiteral("Tools"), QStringLiteral("reporter")));
    EXPECT_FALSE(bar->AddItem(QStringLiteral("Tools"), QStringLiteral("Reporter"), QStringLiteral("again"), 1));
    // A click on a group's title opens it.
    EXPECT_EQ(bar->OpenGroupKey(), QStringLiteral("Tools"));
    QTest::mouseClick(bar->GroupButton(QStringLiteral("Settings")), Qt::LeftButton);
    EXPECT_EQ(bar->OpenGroupKey(), QStringLiteral("Settings"));
    EXPECT_TRUE(bar->ItemButton(QStringLiteral("Application"))->isVisible());
    EXPECT_FALSE(bar->ItemButton(QStringLiteral("Reporter"))->isVisible());
}

TEST_F(MainWindowTest, SideBarItemsRunTheirCommands)
{
    ListMenuBar* bar = Form().SideBar();
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Reporter")), Qt::LeftButton);
    bar->OpenGroup(QStringLiteral("Settings"));
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Application")), Qt::LeftButton);
    bar->OpenGroup(QStringLiteral("My Tools"));
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Add New")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0).name, QStringLiteral("frmMissionManager"));
    EXPECT_EQ(opened.at(0).args, QVariantList({1}));
    EXPECT_EQ(opened.at(1).name, QStringLiteral("frmSettings"));
    EXPECT_EQ(opened.at(2).name, QStringLiteral("AddUserTool"));
    EXPECT_EQ(opened.at(2).args, QVariantList({QString()}));
    // The pointer is back to normal afterwards.
    EXPECT_EQ(CommonModule::GetScreen().MousePointer(), 0);

    // The tag and link tools show their mission lists, and only where the
    // tool answers; they never start a mission (none is installed here).
    Form().AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Tag Alchemist"), QStringLiteral("Tag Alchemist"), 8);
    Form().AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Anchor Sentry"), QStringLiteral("Anchor Sentry"), 9);
    bar->OpenGroup(QStringLiteral("Tools"));
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Tag Alchemist")), Qt::LeftButton);
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Anchor Sentry")), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(MainWindowTest, HoverShowsTheItemsTextAndLeavingClearsIt)
{
    QToolButton* reporter = Form().SideBar()->ItemButton(QStringLiteral("Reporter"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(reporter, &enter);
    EXPECT_EQ(Form().StatusBar1()->Text(), QStringLiteral("Reporter provides Web site ranking management reports."));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(reporter, &leave);
    EXPECT_EQ(Form().StatusBar1()->Text(), QString());
}

TEST_F(MainWindowTest, RightClicksOfferDeleteForUserToolsAndHideForTheBar)
{
    ListMenuBar* bar = Form().SideBar();
    const QString tool = QStringLiteral("{@MyTool}/opt/Tools/Editor");
    bar->AddItem(QStringLiteral("My Tools"), tool, QStringLiteral("Editor"), 11);
    bar->OpenGroup(QStringLiteral("My Tools"));

    // A built-in item has no pop-up.
    QTest::mouseClick(bar->ItemButton(QStringLiteral("Add New")), Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A user tool offers Delete Button only, and Delete removes that tool.
    QTest::mouseClick(bar->ItemButton(tool), Qt::RightButton);
    EXPECT_EQ(OpenPopupItems(), QStringList({"mnuListMenuPopupDelete"}));
    MainItem("mnuListMenuPopupDelete")->trigger();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().name, QStringLiteral("RemoveUserTool"));
    EXPECT_EQ(opened.last().args, QVariantList({tool}));
    // The bar itself offers Hide Outlook Bar only, which hides it and writes OFF.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(5, bar->height() - 5));
    EXPECT_EQ(OpenPopupItems(), QStringList({"mnuListMenuPopupHide"}));
    MainItem("mnuListMenuPopupHide")->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(SettingsFile::Application::OutlookBar.Text(), QStringLiteral("OFF"));
}

TEST_F(MainWindowTest, HelpCommandsShowTopicsOfTheProgramsHelpFile)
{
    MainItem("mnuHelpCommands1")->trigger();
    MainItem("mnuHelpCommands2")->trigger();
    MainItem("mnuHelpCommands6")->trigger();
    Form().DisplayHelpID(199);
    MainItem("mnuHelpCommands9")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().name, QStringLiteral("ShowAboutForm"));
    EXPECT_EQ(opened.first().args, QVariantList({true, true, false, false}));
    ASSERT_EQ(helps.size(), 4);
    const QList<QPair<qint32, qint32>> expected = {{3, 0}, {11, 0}, {1, 102}, {1, 199}};
    for (qsizetype i = 0; i < helps.size(); ++i) {
        EXPECT_EQ(helps.at(i).file, QStringLiteral("serpco40.hlp"));
        EXPECT_EQ(helps.at(i).command, expected.at(i).first);
        EXPECT_EQ(helps.at(i).context, expected.at(i).second);
    }
}

TEST_F(MainWindowTest, DownloadLatestUpdateDoesNotStartInsideItself)
{
    int checks = 0;
    bool again = true;
    onOpen = [&](const QString& name) {
        if (name != QLatin1String("GetUpdates"))
            return;
        ++checks;
        // The person chooses the command again while the first check runs.
        if (std::exchange(again, false))
            MainItem("mnuHelpCommands3")->trigger();
    };
    MainItem("mnuHelpCommands3")->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(opened.last().args, QVariantList({true, true, false}));
    // Once it has ended the command runs again.
    MainItem("mnuHelpCommands3")->trigger();
    EXPECT_EQ(checks, 2);
}

TEST_F(MainWindowTest, WebsiteCommandsNeedAConnectionAndTakeConfiguredAddresses)
{
    // Without a connection: a warning whose Help button opens topic 94, the
    // box staying until OK.
    connected = false;
    QList<qint32> topics;
    Prompt::SetHelpOpener([&topics](const QString&, qint32 topic) {
        topics.append(topic);
        return true;
    });
    Prompts().QueueHelp();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    MainItem("mnuWebsiteCommands1")->trigger();
    Prompt::SetHelpOpener({});
    EXPECT_TRUE(urls.isEmpty());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("No Connection"));
    EXPECT_EQ(Prompts().Questions().first().icon, PromptIcon::Exclamation);
    EXPECT_EQ(Prompts().Questions().first().help.topic, 94);
    EXPECT_EQ(topics, QList<qint32>{94});

    connected = true;
    GlobalModule::AppConfig().Set(QStringLiteral("CompanySupportAreaMenu"), QStringLiteral("https://help.test/desk"));
    GlobalModule::AppConfig().Set(QStringLiteral("CompanyReportBugMenu"), QStringLiteral("https://help.test/bug?lang=en"));
    MainItem("mnuWebsiteCommands2")->trigger();
    MainItem("mnuWebsiteCommands3")->trigger();
    MainItem("mnuWebsiteCommands4")->trigger();
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls.at(0), QStringLiteral("https://help.test/desk"));
    EXPECT_TRUE(urls.at(1).startsWith(QStringLiteral("https://help.test/bug?lang=en&ver="))) << urls.at(1).toStdString();
    EXPECT_TRUE(urls.at(1).contains(QStringLiteral("&build=")));
    EXPECT_TRUE(urls.at(2).endsWith(QStringLiteral("/sco4download.htm")));
}

TEST_F(MainWindowTest, HostedComponentsRequestsReachTheMainWindow)
{
    ICtlEvents& events = Form();
    events.ICtlEvents_ShowHelpContents2(QStringLiteral("tagalchemist4.hlp"));
    events.ICtlEvents_ShowHelpID(12);
    events.ICtlEvents_ShowHelpID2(7, QStringLiteral("other.hlp"));
    ASSERT_EQ(helps.size(), 3);
    EXPECT_EQ(helps.at(0).file, QStringLiteral("tagalchemist4.hlp"));
    EXPECT_EQ(helps.at(0).command, 3);
    EXPECT_EQ(helps.at(1).file, QStringLiteral("serpco40.hlp"));
    EXPECT_EQ(helps.at(2).file, QStringLiteral("other.hlp"));
    EXPECT_EQ(Form().HelpFile(), QStringLiteral("serpco40.hlp"));

    events.ICtlEvents_SetStatus(QStringLiteral("Checking links"), 1, 4);
    EXPECT_EQ(Form().StatusBar1()->Text(), QStringLiteral("Checking links"));
    EXPECT_EQ(Form().StatusBar1()->GaugePercent(), 25);
    events.ICtlEvents_ClearStatus();
    EXPECT_FALSE(Form().StatusBar1()->GaugeVisible());

    bool shown = false;
    events.ICtlEvents_OpenURL(QStringLiteral("https://example.test/"), false, true, shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(urls, QStringList({"https://example.test/"}));

    // Shutdown and ShowResults change nothing; Minimize minimises the whole window.
    FakeChild* child = Open(new FakeChild(MissionItems()));
    events.ICtlEvents_Shutdown();
    events.ICtlEvents_ShowResults(QStringLiteral("/tmp/results"));
    EXPECT_TRUE(terminateCalls.isEmpty());
    EXPECT_EQ(Form().MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(Form().isVisible());
    events.ICtlEvents_Minimize();
    EXPECT_TRUE(Form().isMinimized());
    EXPECT_FALSE(child->SubWindow()->isMinimized());
}

// The side bar's Scheduler leads to where missions are scheduled (the
// Mission Manager, by the scheduler's new-mission code); the scheduler
// program itself runs unseen.
TEST_F(MainWindowTest, SchedulerThatCannotStartIsReported)
{
    int starts = 0;
    bool starting = true;
    Form().Services().launchScheduler = [&] {
        ++starts;
        return starting;
    };
    QToolButton* scheduler = Form().SideBar()->ItemButton(QStringLiteral("Scheduler"));
    QTest::mouseClick(scheduler, Qt::LeftButton);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().name, QStringLiteral("NewMission"));
    EXPECT_EQ(opened.last().args, QVariantList({7}));
    EXPECT_EQ(starts, 0);

    Form().LaunchScheduler();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    starting = false;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Form().LaunchScheduler();
    EXPECT_EQ(starts, 2);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Scheduler Not Found"));
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("/rankwright-scheduler was not found")));
}

} // namespace

namespace {

// Every item shows its picture from the main window's image list, and an item
// of a group opened later has it as its page shows: its button takes its size
// with the picture at once, not a pass of the event loop later.
TEST_F(MainWindowTest, SideBarItemsShowTheirPicturesAsTheirPageShows)
{
    ListMenuBar* bar = Form().SideBar();
    const auto imageOf = [](const QToolButton* button) { return button->icon().pixmap(32, 32).toImage(); };
    QToolButton* reporter = bar->ItemButton(QStringLiteral("Reporter"));
    ASSERT_TRUE(reporter->isVisible());
    EXPECT_EQ(imageOf(reporter), Form().Images().Picture(2).toImage());

    QTest::mouseClick(bar->GroupButton(QStringLiteral("Settings")), Qt::LeftButton);
    QToolButton* application = bar->ItemButton(QStringLiteral("Application"));
    ASSERT_TRUE(application->isVisible());
    EXPECT_FALSE(Form().Images().Picture(13).isNull());
    EXPECT_EQ(imageOf(application), Form().Images().Picture(13).toImage());
    const QSize shown = application->size();
    QCoreApplication::processEvents();
    EXPECT_EQ(application->size(), shown);
}

// A side bar with more items than room scrolls: the main window can still be
// made as short as a small screen needs.
TEST_F(MainWindowTest, AFullSideBarDoesNotHoldTheMainWindowTall)
{
    for (int i = 0; i < 12; ++i)
        Form().AddSideBarItem(QStringLiteral("Tools"), QStringLiteral("Tool %1").arg(i), QStringLiteral("Tool %1").arg(i), 1);
    Form().resize(900, 480);
    QCoreApplication::processEvents();
    EXPECT_LE(Form().height(), 480);
    EXPECT_LT(Form().minimumSizeHint().height(), 480);
}

} // namespace

namespace {

// Items of two groups may share a key: each shows the picture it was given
// when its own group opens, whichever group opens first.
TEST(SideBarCaptionLinesTest, ItemsOfTwoGroupsWithOneKeyEachShowTheirOwnPicture)
{
    ImageList images(32, 32);
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QPixmap blue(32, 32);
    blue.fill(Qt::blue);
    images.Add(red);
    images.Add(blue);
    ListMenuBar bar;
    bar.SetImageList(&images);
    ASSERT_TRUE(bar.AddGroup(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("First")));
    ASSERT_TRUE(bar.AddGroup(QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("Second")));
    ASSERT_TRUE(bar.AddItem(QStringLiteral("B"), QStringLiteral("same"), QStringLiteral("In B"), 1));
    ASSERT_TRUE(bar.AddItem(QStringLiteral("A"), QStringLiteral("same"), QStringLiteral("In A"), 0));
    const auto colourOf = [&bar](const QString& caption) {
        for (const QToolButton* button : bar.findChildren<QToolButton*>(QStringLiteral("item:same"))) {
            if (button->text().remove(QLatin1Char('\n')) == caption)
                return button->icon().pixmap(32, 32).toImage().pixelColor(16, 16);
        }
        return QColor();
    };
    bar.OpenGroup(QStringLiteral("B"));
    EXPECT_EQ(colourOf(QStringLiteral("In B")), QColor(Qt::blue));
    bar.OpenGroup(QStringLiteral("A"));
    EXPECT_EQ(colourOf(QStringLiteral("In A")), QColor(Qt::red));
    EXPECT_EQ(colourOf(QStringLiteral("In B")), QColor(Qt::blue));
}

// A caption is broken between words into lines the room holds; a word wider
// than the room goes on over lines of its letters; nothing is lost.
TEST(SideBarCaptionLinesTest, CaptionsBreakBetweenWordsAndLongWordsBetweenLetters)
{
    const QFontMetrics metrics(QApplication::font());
    const int x = metrics.horizontalAdvance(QStringLiteral("x"));
    const int room = metrics.horizontalAdvance(QStringLiteral("Tallyhawk"));
    struct Case {
        QString caption;
        int room;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("Reporter"), room, {QStringLiteral("Reporter")}},
        {QStringLiteral("Tallyhawk Analytics"), room, {QStringLiteral("Tallyhawk"), QStringLiteral("Analytics")}},
        {QStringLiteral("  Add   New  "), 1000, {QStringLiteral("Add New")}},
        {QStringLiteral("xxxxx"), 2 * x, {QStringLiteral("xx"), QStringLiteral("xx"), QStringLiteral("x")}},
        {QStringLiteral("a xxxxx"), 2 * x, {QStringLiteral("a"), QStringLiteral("xx"), QStringLiteral("xx"), QStringLiteral("x")}},
        {QString(), room, {QString()}},
        // Too narrow for one letter: one letter a line all the same.
        {QStringLiteral("ab"), 0, {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        const QStringList lines = ListMenuBar::CaptionLines(c.caption, metrics, c.room);
        EXPECT_EQ(lines, c.lines) << c.caption.toStdString();
        for (const QString& line : lines) {
            if (line.size() > 1) {
                EXPECT_LE(metrics.horizontalAdvance(line), c.room) << line.toStdString();
            }
        }
    }
}

} // namespace

namespace {

QStringList SideBarWidthTexts(const ListMenuBar& bar, const QStringList& keys)
{
    QStringList texts{QString::number(bar.width()), bar.GroupButton(QStringLiteral("g"))->text()};
    for (const QString& key : keys)
        texts << bar.ItemButton(key)->text();
    return texts;
}

// The bar measures its captions once for each font: a bar whose font changed
// after its items came breaks and fits them as a bar made in that font does.
TEST(SideBarCaptionLinesTest, ABarWhoseFontChangedFitsItsCaptionsAsABarMadeInThatFont)
{
    const QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList captions{QStringLiteral("Search Engine Position Reports"), QStringLiteral("Keywords"),
                               QStringLiteral("Supercalifragilistic Tool")};
    const auto fill = [&](ListMenuBar& bar, int items) {
        bar.SetLeastWidth(40);
        bar.AddGroup(QStringLiteral("g"), QStringLiteral("G"), QStringLiteral("Rank Checking Missions"));
        for (int i = 0; i < items; ++i)
            bar.AddItem(QStringLiteral("g"), keys.at(i), captions.at(i), QVariant());
        bar.resize(bar.width(), 400);
        bar.show();
        QCoreApplication::processEvents();
    };
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 2);

    ListMenuBar changed;
    fill(changed, 2);
    const QStringList before = SideBarWidthTexts(changed, keys.mid(0, 2));
    changed.setFont(large);
    changed.AddItem(QStringLiteral("g"), keys.at(2), captions.at(2), QVariant());
    QCoreApplication::processEvents();

    ListMenuBar madeLarge;
    madeLarge.setFont(large);
    fill(madeLarge, 3);
    EXPECT_EQ(SideBarWidthTexts(changed, keys), SideBarWidthTexts(madeLarge, keys));
    EXPECT_NE(SideBarWidthTexts(changed, keys.mid(0, 2)), before);
}

} // namespace

namespace {

// Without a mouse: Window > Side Bar puts the focus on the open group's first
// item, the arrows go through the titles and items, Enter clicks; File > New
// from List opens the tool bar's New list with its first entry current.
TEST_F(MainWindowTest, TheSideBarAndTheNewListWorkFromTheKeyboard)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    ListMenuBar* bar = Form().SideBar();
    Form().findChild<QAction*>(QStringLiteral("SideBarFocusMenu"))->trigger();
    EXPECT_EQ(QApplication::focusWidget(), bar->ItemButton(QStringLiteral("Reporter")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), bar->ItemButton(QStringLiteral("Scheduler")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), bar->GroupButton(QStringLiteral("Tools")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().name, QStringLiteral("frmMissionManager"));
    // Down past the open group's items reaches the next title; Enter opens it.
    Form().findChild<QAction*>(QStringLiteral("SideBarFocusMenu"))->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), bar->GroupButton(QStringLiteral("Settings")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(bar->OpenGroupKey(), QStringLiteral("Settings"));

    QTest::keyClick(&Form(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Form().NewPopup()->isVisible()) << "Ctrl+Shift+N did not open the New list";
    ASSERT_NE(Form().NewPopup()->activeAction(), nullptr);
    EXPECT_EQ(Form().NewPopup()->activeAction()->objectName(), QStringLiteral("mnuNewPopupClassicMenu"));
    Form().NewPopup()->close();
}

} // namespace
