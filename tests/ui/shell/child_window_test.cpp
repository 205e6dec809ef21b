#include "tests/ui/shell/main_window_fixture.h"

#include "core/dealer_info.h"
#include "platform/common_procs.h"
#include "shell/settings_file.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

using SettingsFile::Application::NormalizeForms;

// A child window with a text box and a drop-down list to edit in.
class EditingChild : public FakeChild {
public:
    EditingChild() : FakeChild(MissionItems())
    {
        auto* layout = new QVBoxLayout(this);
        text = new QLineEdit(this);
        list = new QComboBox(this);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        layout->addWidget(text);
        layout->addWidget(list);
    }
    QLineEdit* text;
    QComboBox* list;
};

// The states of Cut, Copy and Paste as the window's Edit menu shows them when opened.
QList<bool> EditMenuStates(ChildWindow* child)
{
    QMenu* edit = child->Menu(QStringLiteral("mnuEdit"));
    edit->popup(QPoint(0, 0));
    QList<bool> states;
    for (int i = 1; i <= 3; ++i)
        states.append(child->Item(QStringLiteral("mnuEditClipboard%1").arg(i))->isEnabled());
    edit->close();
    return states;
}

TEST_F(MainWindowTest, NewWindowsOpenMaximisedOrNormalAsTheLastOneClosed)
{
    // No NormalizeForms yet: maximised.
    FakeChild* first = Open(new FakeChild(MissionItems()));
    EXPECT_TRUE(first->SubWindow()->isMaximized());
    // Closed in the normal state: the next one opens normal.
    first->SubWindow()->showNormal();
    first->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(NormalizeForms.Text(), QStringLiteral("1"));
    FakeChild* second = Open(new FakeChild(MissionItems()));
    EXPECT_FALSE(second->SubWindow()->isMaximized());

    // The active window decides over the setting: normal stays normal, maximised maximised.
    NormalizeForms.Write(QStringLiteral("0"));
    FakeChild* third = Open(new FakeChild(MissionItems()));
    EXPECT_FALSE(third->SubWindow()->isMaximized());
    third->SubWindow()->showMaximized();
    NormalizeForms.Write(QStringLiteral("1"));
    FakeChild* fourth = Open(new FakeChild(MissionItems()));
    EXPECT_TRUE(fourth->SubWindow()->isMaximized());
    fourth->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(NormalizeForms.Text(), QStringLiteral("0"));
}

TEST_F(MainWindowTest, AWindowBeyondTheInnerEdgesIsMovedBackInside)
{
    NormalizeForms.Write(QStringLiteral("1"));
    const QSize inner = Form().MdiArea()->viewport()->size();
    struct Case {
        QPoint at;
        QSize size;
        bool fitsRight;  // the frame ends at the right inner edge
        bool fitsBottom; // the frame ends at the bottom inner edge
        QPoint unmoved;  // else the place it keeps (-1: the edge decides)
    };
    const QList<Case> cases = {
        {{inner.width() - 50, inner.height() - 40}, {200, 150}, true, true, {-1, -1}},
        {{30, 20}, {inner.width() + 100, 150}, false, false, {0, 20}},
        {{10, 10}, {200, 150}, false, false, {10, 10}},
    };
    for (const Case& c : cases) {
        auto* child = new FakeChild(MissionItems());
        child->resize(c.size);
        child->move(c.at);
        Open(child);
        const QRect frame = child->SubWindow()->geometry();
        EXPECT_EQ(child->size(), c.size);
        if (c.fitsRight) {
            EXPECT_EQ(frame.x() + frame.width(), inner.width());
        }
        if (c.fitsBottom) {
            EXPECT_EQ(frame.y() + frame.height(), inner.height());
        }
        if (c.unmoved.x() >= 0) {
            EXPECT_EQ(frame.topLeft(), c.unmoved) << c.at.x() << "," << c.at.y();
        }
        child->SubWindow()->close();
        QCoreApplication::processEvents();
        NormalizeForms.Write(QStringLiteral("1"));
    }
}

TEST_F(MainWindowTest, LoadingCopiesTheToolsMenuAndHidesTheSchedulerItems)
{
    QAction* tool = MainItem("mnuToolsList2");
    tool->setText(QStringLiteral("&3 editor"));
    tool->setVisible(true);
    FakeChild* child = Open(new FakeChild(MissionItems()));
    EXPECT_EQ(child->Item(QStringLiteral("mnuToolsList2"))->text(), QStringLiteral("&3 editor"));
    EXPECT_TRUE(child->Item(QStringLiteral("mnuToolsList2"))->isVisible());
    EXPECT_FALSE(child->Item(QStringLiteral("mnuToolsList3"))->isVisible());
    EXPECT_FALSE(child->Item(QStringLiteral("mnuScheduler"))->isVisible());
    EXPECT_FALSE(child->Item(QStringLiteral("mnuSchedSep"))->isVisible());
    EXPECT_TRUE(child->Item(QStringLiteral("mnuHelpCommands5"))->isVisible());

    // A reseller's branding hides the product's website submenu.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("DEALER"), QStringLiteral("DealerID"),
                              QStringLiteral("R-17"));
    CDealerInfo::Reset();
    FakeChild* branded = Open(new FakeChild(MissionItems()));
    CDealerInfo::Reset();
    EXPECT_FALSE(branded->Item(QStringLiteral("mnuHelpCommands5"))->isVisible());

    // A window without Tools items or a website submenu still loads.
    auto* bare = new ChildWindow;
    ChildWindow::StandardMenus options;
    options.withTools = false;
    options.withWebsiteMenu = false;
    bare->BuildStandardMenus(options);
    Form().ShowChildForm(bare);
    EXPECT_EQ(Form().ActiveChild(), bare);
}

TEST_F(MainWindowTest, ClipboardCommandsWorkOnTheFocusedTextBoxOnly)
{
    auto* child = new EditingChild;
    Open(child);
    QClipboard* clipboard = QApplication::clipboard();
    QAction* cut = child->Item(QStringLiteral("mnuEditClipboard1"));
    QAction* copy = child->Item(QStringLiteral("mnuEditClipboard2"));
    QAction* paste = child->Item(QStringLiteral("mnuEditClipboard3"));

    // A focused drop-down list: nothing is offered and nothing happens.
    clipboard->setText(QStringLiteral("kept"));
    child->list->setFocus();
    EXPECT_EQ(EditMenuStates(child), QList<bool>({false, false, false}));
    paste->trigger();
    EXPECT_EQ(child->list->currentText(), QStringLiteral("one"));

    child->text->setFocus();
    QTest::keyClicks(child->text, QStringLiteral("hello world"));
    // Nothing selected: Cut leaves the clipboard as it was.
    EXPECT_EQ(EditMenuStates(child), QList<bool>({false, false, true}));
    cut->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    // Copy replaces what the clipboard held; Cut also takes the text away.
    child->text->setSelection(6, 5);
    EXPECT_EQ(EditMenuStates(child), QList<bool>({true, true, true}));
    copy->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("world"));
    child->text->setSelection(0, 6);
    cut->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("hello "));
    EXPECT_EQ(child->text->text(), QStringLiteral("world"));

    // Paste replaces the selection; with an empty clipboard it does nothing.
    child->text->selectAll();
    paste->trigger();
    EXPECT_EQ(child->text->text(), QStringLiteral("hello "));
    clipboard->clear();
    EXPECT_EQ(EditMenuStates(child), QList<bool>({false, false, false}));
    paste->trigger();
    EXPECT_EQ(child->text->text(), QStringLiteral("hello "));
}

TEST_F(MainWindowTest, CloseAllClosesEveryWindowThatAgrees)
{
    QPointer<FakeChild> first = Open(new FakeChild(MissionItems()));
    QPointer<FakeChild> refusing = Open(new FakeChild(MissionItems()));
    QPointer<FakeChild> last = Open(new FakeChild(MissionItems()));
    refusing->refuseClose = true;
    last->Item(QStringLiteral("mnuFileCloseAll"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(last.isNull());
    ASSERT_FALSE(refusing.isNull());
    EXPECT_EQ(Form().MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(terminateCalls.isEmpty());
}

TEST_F(MainWindowTest, ChildMenusForwardToTheMainWindow)
{
    FakeChild* child = Open(new FakeChild(MissionItems()));
    child->Item(QStringLiteral("mnuEditSettings"))->trigger();
    child->Item(QStringLiteral("mnuBackup"))->trigger();
    child->Item(QStringLiteral("mnuHelpCommands6"))->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).name, QStringLiteral("frmSettings"));
    EXPECT_EQ(opened.at(1).name, QStringLiteral("frmBackup"));
    ASSERT_EQ(helps.size(), 1);
    EXPECT_EQ(helps.first().context, 102);
    // F1 in the window is its own help.
    QTest::keyClick(child, Qt::Key_F1);
    EXPECT_EQ(child->commands, QStringList({"Help"}));
    // A window without its own help shows the topic of its help context id.
    auto* plain = new ChildWindow;
    plain->BuildStandardMenus();
    plain->SetHelpContextID(199);
    Form().ShowChildForm(plain);
    QTest::keyClick(plain, Qt::Key_F1);
    ASSERT_EQ(helps.size(), 2);
    EXPECT_EQ(helps.last().context, 199);
    EXPECT_EQ(helps.last().command, 1);
    // Ctrl+N is the active window's New, which is the main window's: one new mission, not two.
    opened.clear();
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().name, QStringLiteral("FileNew"));
}

TEST_F(MainWindowTest, WindowCommandsArrangeTheChildren)
{
    NormalizeForms.Write(QStringLiteral("1"));
    FakeChild* a = Open(new FakeChild(MissionItems()));
    FakeChild* b = Open(new FakeChild(MissionItems()));
    b->Item(QStringLiteral("mnuWindowTileVert"))->trigger();
    const QRect ra = a->SubWindow()->geometry();
    const QRect rb = b->SubWindow()->geometry();
    EXPECT_EQ(ra.top(), rb.top());
    EXPECT_NE(ra.left(), rb.left());
    MainItem("TileHorizMenu")->trigger();
    EXPECT_EQ(a->SubWindow()->geometry().left(), b->SubWindow()->geometry().left());
    EXPECT_NE(a->SubWindow()->geometry().top(), b->SubWindow()->geometry().top());
}

} // namespace

namespace {

// A second window does not open exactly over the first, and a child window's
// own Window menu lists the open windows as the main window's does.
TEST_F(MainWindowTest, NewWindowsCascadeAndEveryWindowMenuListsTheWindows)
{
    // Windows open in their normal size.
    SettingsFile::Application::NormalizeForms.Write(QStringLiteral("1"));
    FakeChild* first = Open(new FakeChild(MissionItems()));
    first->setWindowTitle(QStringLiteral("First"));
    FakeChild* second = Open(new FakeChild(MissionItems()));
    second->setWindowTitle(QStringLiteral("Second"));
    EXPECT_NE(first->SubWindow()->pos(), second->SubWindow()->pos());
    EXPECT_GT(second->SubWindow()->pos().y(), first->SubWindow()->pos().y());

    QMenu* menu = second->Menu(QStringLiteral("mnuWindow"));
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(10, 10));
    menu->hide();
    QStringList listed;
    for (QAction* action : menu->actions()) {
        if (action->isCheckable())
            listed << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 First"), QStringLiteral("&2 Second *")}));
    // Showing the menu again lists them once.
    menu->popup(QPoint(10, 10));
    menu->hide();
    int count = 0;
    for (QAction* action : menu->actions())
        count += action->isCheckable() ? 1 : 0;
    EXPECT_EQ(count, 2);
}

} // namespace
