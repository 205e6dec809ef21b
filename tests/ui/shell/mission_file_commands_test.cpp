// Opening mission files, the Save As dialog and user tools in the real main
// window, driven through its menus, side bar and dialogs.
#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/user_tools.h"
#include "app/window_factory.h"
#include "platform/file_dialogs.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "shell/settings_file.h"
#include "tests/ui/shell/main_window_fixture.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/mission_file_dialog.h"
#include "ui/shell/recent_files_menu.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A Reporter-like window that holds the file it opened; a file named "broken"
// cannot be opened.
class FakeMissionWindow : public FakeChild {
public:
    // Type 1 is the kind for which the fixture's SetUp registers an opener. The full set of
    // mission items gives the window the Start and Results commands that the tests look for.
    FakeMissionWindow() : FakeChild(MissionItems(), 1) { setObjectName(QStringLiteral("MissionForm")); }
    QString FileName() const override { return file; }
    QString file;
};

// The Open dialog as the scripted file dialogs answer it.
class ScriptedOpen : public MissionFileDialogBackend {
public:
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override
    {
        // Takes the next queued answer from the scripted file dialogs and hands back the requested
        // filter index unchanged, as if the user had left the filter alone.
        return {FileDialogs::OpenFile(request.title, request.startFolder, request.filter), request.filterIndex};
    }
};

// TearDown replaces the openers under these names with empty ones. The factory is one shared
// instance, so an opener that refers to this test's window must not stay registered after it.
const char* const Commands[] = {"OpenFile",    "FileOpen",       "RecentFile",  "FileNew",           "NewMission",
                                "AddUserTool", "RemoveUserTool", "RunUserTool", "RunUserToolByIndex"};

class MissionFileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first because Install needs the finished main window.
        MainWindowTest::SetUp();
        GlobalModule::ResetGlobalState();
        MissionFileDialogs::SetBackend(std::make_shared<ScriptedOpen>());
        MissionFileCommands::Install(Form());
        // Replaces the recording lambda of the base fixture, so commands really run through the
        // factory. As a result the opened list stays empty in these tests.
        Form().Services().openNamedWindow = [](const QString& name, const QVariantList& args) {
            return WindowFactory::Instance().OpenWindow(name, args);
        };
        MissionFileCommands::RegisterMissionFileWindow(1, [] {
            auto* window = new FakeMissionWindow();
            // Hands back the window together with the function that loads a path into it. The path
            // is stored even when the answer is false, and the comparison is case-sensitive:
            // "Site.MIS" loads and "broken.mis" is refused. The lambda holds a plain pointer, so
            // it may be called only while the window exists.
            return MissionFileCommands::MissionFileWindow{window, [window](const QString& path) {
                                                              window->file = path;
                                                              return !path.endsWith(QLatin1String("broken.mis"));
                                                          }};
        });
    }
    void TearDown() override
    {
        // The openers, the type 1 entry and the dialog backend outlive a single test. They are
        // emptied while the main window still exists, because the base TearDown destroys it.
        for (const char* name : Commands)
            WindowFactory::Instance().RegisterWindow(QString::fromLatin1(name), WindowFactory::WindowOpenerWithArgs{});
        MissionFileCommands::RegisterMissionFileWindow(1, {});
        MissionFileDialogs::SetBackend(nullptr);
        MainWindowTest::TearDown();
    }

    QList<FakeMissionWindow*> MissionWindows() const
    {
        QList<FakeMissionWindow*> windows;
        // Form() is not const, hence the cast; the list is only read here. The dynamic_cast passes
        // over subwindows that hold something else, such as a plain FakeChild.
        for (QMdiSubWindow* sub : const_cast<MissionFileCommandsTest*>(this)->Form().MdiArea()->subWindowList()) {
            if (auto* window = dynamic_cast<FakeMissionWindow*>(sub->widget()))
                windows.append(window);
        }
        return windows;
    }

    // A program in the home: one that ends at once, or one that cannot start.
    QString Program(const QString& name, bool startable)
    {
        // Both scripts exist and both are made executable. The second names an interpreter that is
        // not there, so it fails when it is started and not in an earlier check for the file.
        const QString path =
            WriteFile(name, startable ? QByteArray("#!/bin/sh\nexit 0\n") : QByteArray("#!/nonexistent/sh\n"));
        // Adds the owner's execute bit to the present permissions; without it the good script
        // could not start either.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
};

} // namespace

TEST_F(MissionFileCommandsTest, FileOpenOpensEachFileInOneWindowOfItsKind)
{
    // With this switch at 1, mnuFileOpen takes its file straight from the file dialog and does not
    // show the mission type chooser first.
    SettingsFile::Application::SuppressMissionTypeSelection.Write(QStringLiteral("1"));
    const QString site = WriteFile(QStringLiteral("Site.MIS"), "[Mission]\n");
    const QString broken = WriteFile(QStringLiteral("broken.mis"), "[Mission]\n");
    // One answer for each of the three triggers below. The pending count of 0 at the end shows
    // that each of them was used.
    Files().QueueOpen(site);
    Files().QueueOpen(site);
    Files().QueueOpen(broken);

    MainItem("mnuFileOpen")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(MissionWindows().size(), 1);
    FakeMissionWindow* window = MissionWindows().first();
    EXPECT_EQ(window->FileName(), site);
    EXPECT_EQ(Form().ActiveChild(), window);
    // Opening alone sends the window no command; Start and Results come from the flags passed to
    // OpenFile further down.
    EXPECT_TRUE(window->commands.isEmpty());

    // The same file again: no second window. A file the window cannot open leaves none behind.
    MainItem("mnuFileOpen")->trigger();
    MainItem("mnuFileOpen")->trigger();
    QCoreApplication::processEvents();
    // processEvents does not deliver deletions requested with deleteLater at this level, so they
    // are sent by hand. Otherwise the window made for broken.mis could still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MissionWindows().size(), 1);
    // The remembered folder ends in a slash. The three answers come from the same folder, so the
    // refused file does not change the expected value.
    EXPECT_EQ(GlobalModule::LastDir(), Home() + QLatin1Char('/'));

    // The Mission Manager's Run and View Reports reach the open window.
    Form().OpenFile(site, true, true);
    Form().OpenFile(site, false, true);
    // The first call, with both flags set, accounts for Start, and the second, with the last flag
    // alone, for Results. Both went to the window that was already open.
    EXPECT_EQ(window->commands, QStringList({"Start", "Results"}));
    EXPECT_EQ(Files().PendingCount(), 0);
}

TEST_F(MissionFileCommandsTest, OpeningAFileThatIsGoneSaysSoAndOpensNothing)
{
    // Only a path: this test never writes the file.
    const QString gone = PathIn(QStringLiteral("gone.mis"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Form().OpenFile(gone, false, false);
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("File Not Found"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(gone));
    EXPECT_TRUE(MissionWindows().isEmpty());
}

TEST_F(MissionFileCommandsTest, ARecentFileThatIsGoneLeavesEveryWindowsFileMenu)
{
    // The child opened below gets its recent files through this service. The main window was built
    // in SetUp, before the service was set, so it is attached by hand.
    Form().Services().attachRecentFiles = &RecentFilesMenu::Attach;
    // The list is shared by the whole process, so it is emptied before the test and again at the
    // end.
    MruList::Instance().Clear();
    const QString kept = WriteFile(QStringLiteral("kept.mis"), "[Mission]\n");
    const QString gone = PathIn(QStringLiteral("old/gone.mis"));
    MruList::Instance().Add(kept);
    // The newest entry comes first, so the missing file takes slot 0 and kept.mis slot 1. Once the
    // missing one is removed, kept.mis moves up to slot 0 and slot 1 is hidden.
    MruList::Instance().Add(gone);
    RecentFilesMenu::Attach(&Form());
    FakeChild* child = Open(new FakeChild());
    ASSERT_TRUE(child->Item(QStringLiteral("mnuFileMRUList0"))->isVisible());

    Prompts().QueueAnswer(PromptAnswer::Ok);
    child->Item(QStringLiteral("mnuFileMRUList0"))->trigger();
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Can't find the file '%1'. Please check your spelling and try again.").arg(gone));
    EXPECT_EQ(MruList::Instance().Items(), QStringList{kept});
    // The command came from the child, yet both windows must change, since their menus show the
    // same list. Captions are compared by their end, so a prefix before the path does not matter.
    for (QWidget* window : {static_cast<QWidget*>(&Form()), static_cast<QWidget*>(child)}) {
        EXPECT_TRUE(modSerpcompass::FindMenuItem(window, QStringLiteral("mnuFileMRUList0"))->text().endsWith(kept));
        EXPECT_FALSE(modSerpcompass::FindMenuItem(window, QStringLiteral("mnuFileMRUList1"))->isVisible());
    }
    // The folder of the missing file is remembered although the file could not be opened.
    EXPECT_EQ(GlobalModule::LastDir(), PathIn(QStringLiteral("old/")));
    MruList::Instance().Clear();
}

TEST_F(MissionFileCommandsTest, SaveAsProposesTheCleanedNameInTheFileDialog)
{
    // Swaps the scripted backend for the one that shows a real dialog; TearDown removes it again.
    MissionFileDialogs::SetBackend(std::make_shared<QtMissionFileDialog>());
    GlobalModule::SetDefaultMissionFolder(Home());
    QString proposed;
    QString title;
    // Has to be set up before GetSaveAsFilename, which does not return until the dialog closes.
    // The timer fires in the dialog's own event loop, fills in the name and presses Return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // The object name that Qt's own widget dialog gives its file name field; a native dialog
        // has no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->setText(Home() + QStringLiteral("/chosen"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = MissionFileDialogs::GetSaveAsFilename(QStringLiteral("My Site #1.mis"));
    EXPECT_EQ(title, QStringLiteral("Save Mission"));
    // The "#" becomes "_" while the space stays: "My Site #1.mis" is proposed as "My Site _1.mis".
    EXPECT_EQ(proposed, QStringLiteral("My Site _1.mis"));
    // The name was typed without an extension and comes back with ".mis".
    EXPECT_EQ(chosen, Home() + QStringLiteral("/chosen.mis"));
}

TEST_F(MissionFileCommandsTest, UserToolsAppearInEveryWindowAndATroubledOneCanBeRemoved)
{
    // Opened before any tool is added, so the test shows that a window already on screen is
    // updated too.
    FakeChild* child = Open(new FakeChild());
    const QString good = Program(QStringLiteral("Good.exe"), true);
    const QString broken = Program(QStringLiteral("broken-tool"), false);
    Files().QueueOpen(good);
    Files().QueueOpen(broken);
    // The answers are used in order: the main window's command adds Good.exe and the child's adds
    // broken-tool. Adding does not start a program, so the broken one is accepted at this point.
    MainItem("mnuToolsAdd")->trigger();
    child->Item(QStringLiteral("mnuToolsAdd"))->trigger();

    ListMenuBar* bar = Form().SideBar();
    EXPECT_EQ(bar->ItemKeys(QStringLiteral("My Tools")),
              QStringList({"Add New", UserTools::ItemKey(good), UserTools::ItemKey(broken)}));
    // The caption drops the folder and the extension, so "Good.exe" reads "Good"; "broken-tool"
    // has no extension and stays whole.
    EXPECT_EQ(bar->ItemCaption(UserTools::ItemKey(good)), QStringLiteral("Good"));
    for (QWidget* window : {static_cast<QWidget*>(&Form()), static_cast<QWidget*>(child)}) {
        EXPECT_TRUE(modSerpcompass::FindMenuItem(window, QStringLiteral("mnuTools"))->isVisible());
        EXPECT_EQ(modSerpcompass::FindMenuItem(window, QStringLiteral("mnuToolsList0"))->text(), QStringLiteral("Good"));
        EXPECT_EQ(modSerpcompass::FindMenuItem(window, QStringLiteral("mnuToolsList1"))->text(),
                  QStringLiteral("broken-tool"));
    }
    // Each path has a line break in front of it, so the stored text begins with one, and an empty
    // list is an empty string.
    EXPECT_EQ(UserTools::StoredList(), QStringLiteral("\r\n%1\r\n%2").arg(good, broken));

    // The good tool starts without a word; the broken one asks, and Yes removes it everywhere.
    bar->OpenGroup(QStringLiteral("My Tools"));
    QTest::mouseClick(bar->ItemButton(UserTools::ItemKey(good)), Qt::LeftButton);
    EXPECT_TRUE(Prompts().Questions().isEmpty());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    child->Item(QStringLiteral("mnuToolsList1"))->trigger();
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Tool Problem"));
    EXPECT_FALSE(bar->HasItem(QStringLiteral("My Tools"), UserTools::ItemKey(broken)));
    EXPECT_FALSE(child->Item(QStringLiteral("mnuToolsList1"))->isVisible());
    EXPECT_FALSE(MainItem("mnuToolsList1")->isVisible());

    // Delete Button on the side bar removes the last one.
    QTest::mouseClick(bar->ItemButton(UserTools::ItemKey(good)), Qt::RightButton);
    MainItem("mnuListMenuPopupDelete")->trigger();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(bar->ItemKeys(QStringLiteral("My Tools")), QStringList({"Add New"}));
    EXPECT_FALSE(child->Item(QStringLiteral("mnuToolsList0"))->isVisible());
    EXPECT_TRUE(UserTools::StoredList().isEmpty());
}

namespace {

QImage ToolIconImage(const QIcon& icon)
{
    // Both sides of a comparison are drawn at the same size, because two images are equal only if
    // their size and pixels match.
    return icon.pixmap(32, 32).toImage();
}

// A user tool's button shows its program's file icon as soon as a person can
// see it: once the My Tools page is opened, or at once on an open page.
TEST_F(MissionFileCommandsTest, AUserToolsButtonShowsItsProgramsIconWhenItsPageShows)
{
    const QString first = Program(QStringLiteral("First.exe"), true);
    const QString second = Program(QStringLiteral("second-tool"), true);
    const QImage expected = ToolIconImage(QFileIconProvider().icon(QFileInfo(first)));
    // Two null images compare equal, so without this check a missing icon on both sides would
    // pass.
    ASSERT_FALSE(expected.isNull());
    ListMenuBar* bar = Form().SideBar();
    // Opens another page first, so the new button is created on a closed My Tools page and starts
    // out hidden.
    QTest::mouseClick(bar->GroupButton(QStringLiteral("Tools")), Qt::LeftButton);
    Files().QueueOpen(first);
    MainItem("mnuToolsAdd")->trigger();
    QToolButton* firstButton = bar->ItemButton(UserTools::ItemKey(first));
    ASSERT_NE(firstButton, nullptr);
    EXPECT_FALSE(firstButton->isVisible());

    QTest::mouseClick(bar->GroupButton(QStringLiteral("My Tools")), Qt::LeftButton);
    ASSERT_TRUE(firstButton->isVisible());
    EXPECT_EQ(ToolIconImage(firstButton->icon()), expected);

    Files().QueueOpen(second);
    MainItem("mnuToolsAdd")->trigger();
    QToolButton* secondButton = bar->ItemButton(UserTools::ItemKey(second));
    ASSERT_NE(secondButton, nullptr);
    // A button added to an open page shows from the event loop.
    QCoreApplication::processEvents();
    ASSERT_TRUE(secondButton->isVisible());
    EXPECT_EQ(ToolIconImage(secondButton->icon()), ToolIconImage(QFileIconProvider().icon(QFileInfo(second))));
}

} // namespace
