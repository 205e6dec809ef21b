#include "ui/shell/app_globals.h"
#include "services/idocument_form.h"
#include "services/iform_min_size.h"
#include "ui/shell/list_helpers.h"
#include "services/mdi_layout.h"
#include "ui/shell/window_helpers.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace GlobalModule;
using namespace modSerpcompass;

namespace {

// A window with a designed minimum size, as the program's windows have.
class SizedForm : public QWidget, public IFormMinSize, public IDocumentForm {
public:
    SizedForm(qint32 minWidth, qint32 minHeight, QStringList* saves = nullptr, QString name = {})
        : m_minWidth(minWidth), m_minHeight(minHeight), m_saves(saves), m_name(std::move(name))
    {
    }
    qint32 FormMinWidth() const override { return m_minWidth; }
    qint32 FormMinHeight() const override { return m_minHeight; }
    void mnuFileSave_Click() override
    {
        if (m_saves == nullptr)
            return;
        m_saves->append(m_name);
        if (m_name == QLatin1String("fails"))
            throw std::runtime_error("disk full");
    }

private:
    qint32 m_minWidth;
    qint32 m_minHeight;
    QStringList* m_saves;
    QString m_name;
};

class WindowHelpersTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AppGlobals::Instance().ClearForms();
    }
    void TearDown() override
    {
        AppGlobals::Instance().ClearForms();
        ScriptedDialogsTest::TearDown();
    }
};

QList<QRectF> Rects(std::initializer_list<QRectF> rects)
{
    return QList<QRectF>(rects);
}

} // namespace

// ---------------------------------------------------------------- ArrangeMDI

TEST(ArrangeMDILayout, GeometryTable)
{
    const QList<QSizeF> three{{4000, 2000}, {4000, 2000}, {4000, 2000}};
    struct Case {
        const char* what;
        MdiLayoutInput input;
        MdiLayout::Kind kind;
        QList<QRectF> placements;
    };
    const auto input = [&](qint32 direction, double width, double height, bool hScroll, bool vScroll,
                           QList<QSizeF> sizes) {
        MdiLayoutInput in;
        in.direction = direction;
        in.innerWidth = width;
        in.innerHeight = height;
        in.hasHorizontalScrollBar = hScroll;
        in.hasVerticalScrollBar = vScroll;
        in.horizontalScrollBarHeight = 255;
        in.verticalScrollBarWidth = 240;
        in.minimumSizes = std::move(sizes);
        return in;
    };
    const Case cases[] = {
        {"cascade", input(0, 100, 100, false, false, three), MdiLayout::Cascade, {}},
        {"icons", input(3, 100, 100, false, false, three), MdiLayout::ArrangeIcons, {}},
        {"side by side, equal counts as fitting", input(2, 12000, 6000, false, false, three), MdiLayout::Tiled,
         Rects({{0, 0, 4000, 6000}, {4000, 0, 4000, 6000}, {8000, 0, 4000, 6000}})},
        {"side by side, one twip short", input(2, 11999, 6000, false, false, three), MdiLayout::MinimumSize,
         Rects({{0, 0, 4000, 5745}, {4000, 0, 4000, 5745}, {8000, 0, 4000, 5745}})},
        {"side by side, scroll bar already shown", input(2, 11999, 6000, true, false, three), MdiLayout::MinimumSize,
         Rects({{0, 0, 4000, 6000}, {4000, 0, 4000, 6000}, {8000, 0, 4000, 6000}})},
        {"stacked", input(1, 9000, 6000, false, false, three), MdiLayout::Tiled,
         Rects({{0, 0, 9000, 2000}, {0, 2000, 9000, 2000}, {0, 4000, 9000, 2000}})},
        {"stacked, too low", input(1, 9000, 5999, false, false, three), MdiLayout::MinimumSize,
         Rects({{0, 0, 8760, 2000}, {0, 2000, 8760, 2000}, {0, 4000, 8760, 2000}})},
        {"other values stack", input(7, 9000, 5999, false, true, three), MdiLayout::MinimumSize,
         Rects({{0, 0, 9000, 2000}, {0, 2000, 9000, 2000}, {0, 4000, 9000, 2000}})},
        {"different widths", input(2, 5000, 3000, false, false, {{3000, 1}, {5000, 1}}), MdiLayout::MinimumSize,
         Rects({{0, 0, 3000, 2745}, {3000, 0, 5000, 2745}})},
        {"no children", input(2, 0, 0, false, false, {}), MdiLayout::Tiled, {}},
    };
    for (const Case& c : cases) {
        const MdiLayout layout = ArrangeMDILayout(c.input);
        EXPECT_EQ(layout.kind, c.kind) << c.what;
        EXPECT_EQ(layout.placements, c.placements) << c.what;
    }
}

TEST_F(WindowHelpersTest, ArrangeMDIPlacesTheChildrenOfTheArea)
{
    QMdiArea area;
    area.resize(640, 400);
    area.show();
    QList<QMdiSubWindow*> children;
    for (int i = 0; i < 3; ++i) {
        children.append(area.addSubWindow(new SizedForm(4500, 1500)));
        children.last()->show();
    }
    QApplication::processEvents();
    const QSize inner = area.viewport()->size();
    const double innerWidthTwips = Twips::PixelsToTwipsX(inner.width());

    // 3 x 4500 twips is wider than the area: side by side at the minimum width, beyond the area.
    ASSERT_LT(innerWidthTwips, 13500);
    ArrangeMDI(&area, MdiTileVertical);
    const int step = Twips::TwipsToPixelsX(4500);
    const double heightTwips = Twips::PixelsToTwipsY(inner.height()) - HorizontalScrollBarHeight();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i]->geometry(), Twips::ToPixels(4500.0 * i, 0, 4500, heightTwips)) << i;
        EXPECT_EQ(children[i]->x(), step * i);
    }
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Stacked, they fit: each takes a third of the height and the whole width.
    ArrangeMDI(&area, MdiTileHorizontal);
    const QRect first = children[0]->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(first.width(), inner.width(), 1);
    EXPECT_NEAR(first.height(), inner.height() / 3.0, 1);
    EXPECT_NEAR(children[2]->y(), 2 * inner.height() / 3.0, 1);
}

// ---------------------------------------------------------------- minimum size

TEST_F(WindowHelpersTest, EnforceFormMinimumSize)
{
    SizedForm form(4500, 3000);
    form.resize(100, 100);
    form.show();
    EXPECT_TRUE(EnforceFormMinimumSize(&form));
    EXPECT_GE(Twips::PixelsToTwipsX(form.width()), 4500);
    EXPECT_GE(Twips::PixelsToTwipsY(form.height()), 3000);
    EXPECT_LT(Twips::PixelsToTwipsX(form.width() - 1), 4500);
    // Big enough already: left alone.
    form.resize(900, 700);
    EXPECT_TRUE(EnforceFormMinimumSize(&form));
    EXPECT_EQ(form.size(), QSize(900, 700));

    // A maximised window smaller than its minimum is not laid out and not changed.
    SizedForm huge(200000, 200000);
    huge.showMaximized();
    QApplication::processEvents();
    const QSize maximised = huge.size();
    EXPECT_FALSE(EnforceFormMinimumSize(&huge));
    EXPECT_EQ(huge.size(), maximised);

    // Nothing while the main window is minimised; nothing for a window without a minimum.
    QWidget mainWindow;
    AppGlobals::Instance().SetMainWindow(&mainWindow);
    mainWindow.showMinimized();
    form.resize(10, 10);
    EXPECT_FALSE(EnforceFormMinimumSize(&form));
    EXPECT_EQ(form.size(), QSize(10, 10));
    mainWindow.showNormal();
    QWidget plain;
    EXPECT_FALSE(EnforceFormMinimumSize(&plain));
    EXPECT_FALSE(EnforceFormMinimumSize(nullptr));
}

// ---------------------------------------------------------------- loaded forms

TEST_F(WindowHelpersTest, IsMissionRunningLooksAtMissionChildWindows)
{
    QMdiArea mainWindow;
    AppGlobals& globals = AppGlobals::Instance();
    globals.SetMainWindow(&mainWindow);
    const auto missionWindow = [&](bool running) {
        auto* form = new QWidget;
        auto* start = new QAction(QStringLiteral("&Start"), form);
        start->setObjectName(QStringLiteral("mnuMissionStart"));
        start->setEnabled(!running);
        mainWindow.addSubWindow(form);
        globals.AddForm(form);
        return form;
    };
    // A window outside the MDI area and one without the menu item do not count.
    QWidget floating;
    auto* floatingStart = new QAction(&floating);
    floatingStart->setObjectName(QStringLiteral("mnuMissionStart"));
    floatingStart->setEnabled(false);
    globals.AddForm(&floating);
    auto* other = new QWidget;
    mainWindow.addSubWindow(other);
    globals.AddForm(other);
    missionWindow(false);
    EXPECT_FALSE(IsMissionRunning(true));

    missionWindow(true);
    missionWindow(true);
    EXPECT_TRUE(IsMissionRunning(false));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_TRUE(IsMissionRunning(true));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Mission Already Running"));
    EXPECT_TRUE(Prompts().Questions()[0].text.contains(QStringLiteral("Scheduler.\r\nPress 'Ok'")));
    EXPECT_EQ(Prompts().Questions()[0].icon, PromptIcon::Exclamation);
}

TEST_F(WindowHelpersTest, SaveAllFormsLastToFirstAndFindLoadedForm)
{
    QStringList saves;
    SizedForm first(0, 0, &saves, QStringLiteral("first"));
    QWidget plain;
    SizedForm failing(0, 0, &saves, QStringLiteral("fails"));
    SizedForm last(0, 0, &saves, QStringLiteral("last"));
    AppGlobals& globals = AppGlobals::Instance();
    for (QWidget* form : {static_cast<QWidget*>(&first), &plain, static_cast<QWidget*>(&failing),
                          static_cast<QWidget*>(&last)})
        globals.AddForm(form);

    SaveAllForms();
    EXPECT_EQ(saves, QStringList({QStringLiteral("last"), QStringLiteral("fails"), QStringLiteral("first")}));

    QWidget* found = nullptr;
    EXPECT_TRUE(FindLoadedForm(&failing, false, &found));
    EXPECT_EQ(found, &failing);
    SizedForm notLoaded(0, 0);
    EXPECT_FALSE(FindLoadedForm(&notLoaded, false, &found));
    EXPECT_TRUE(FindLoadedForm(&notLoaded, true, &found));
    EXPECT_EQ(found, &first);
    {
        QWidget gone;
        globals.AddForm(&gone);
    }
    EXPECT_EQ(globals.Forms().size(), 4);
}

// ---------------------------------------------------------------- close box

TEST_F(WindowHelpersTest, EnableCloseButtonSwapsTheCloseItemOnce)
{
    QMdiArea area;
    auto* form = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(form);
    area.show();
    EXPECT_TRUE(IsCloseButtonEnabled(form));

    EnableCloseButton(form, false);
    EXPECT_FALSE(IsCloseButtonEnabled(form));
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    MenuItemInfo item;
    EXPECT_FALSE(SwapCloseItemId(false, sub, item)) << "no SC_CLOSE item left to disable";
    EnableCloseButton(form, false);
    EXPECT_FALSE(IsCloseButtonEnabled(form));

    EnableCloseButton(form, true);
    EXPECT_TRUE(IsCloseButtonEnabled(form));
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(SwapCloseItemId(true, sub, item));
    EXPECT_TRUE(SwapCloseItemId(false, sub, item));
    EXPECT_EQ(item.wID, DisabledCloseId);
}

// ---------------------------------------------------------------- colours and scroll bars

TEST_F(WindowHelpersTest, ResolveColor)
{
    const auto colorRef = [](const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); };
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(ResolveColor(static_cast<qint32>(0x80000005u)), colorRef(palette.color(QPalette::Base)));
    EXPECT_EQ(ResolveColor(static_cast<qint32>(0x80000008u)), colorRef(palette.color(QPalette::Text)));
    EXPECT_EQ(ResolveColor(static_cast<qint32>(0x8000000Fu)), colorRef(palette.color(QPalette::Button)));
    EXPECT_EQ(ResolveColor(0x00FF0000), 0x00FF0000);
    EXPECT_EQ(ResolveColor(0), 0);
    EXPECT_EQ(ResolveColor(static_cast<qint32>(0x800000FFu)), 0);

    EXPECT_GT(HorizontalScrollBarHeight(), 0.0f);
    EXPECT_GT(VerticalScrollBarWidth(), 0.0f);
    QListWidget list;
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.show();
    EXPECT_TRUE(HasVerticalScrollBar(&list));
    EXPECT_FALSE(HasHorizontalScrollBar(&list));
    EXPECT_FALSE(HasVerticalScrollBar(nullptr));
}

// ---------------------------------------------------------------- lists and combo boxes

TEST_F(WindowHelpersTest, ListAndComboHelpers)
{
    QComboBox combo;
    EXPECT_EQ(PopulateList(&combo, QStringLiteral("Google,Bing,,google"), QStringLiteral(",")), 4);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(PopulateList(&combo, QStringLiteral("Yahoo|Bing|google"), QStringLiteral("|")), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Yahoo"));
    EXPECT_EQ(PopulateList(&combo, QString(), QStringLiteral("|")), 0);
    EXPECT_EQ(combo.count(), 0);

    PopulateList(&combo, QStringLiteral("Yahoo|Bing|google"), QStringLiteral("|"));
    combo.setCurrentIndex(1);
    EXPECT_EQ(SetListIndexByName(&combo, QStringLiteral("Google")), -1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(SetListIndexByName(&combo, QStringLiteral("google")), 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboItem(&combo, QStringLiteral("BING"));
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboItem(&combo, QStringLiteral("Bing"));
    EXPECT_EQ(combo.currentIndex(), 1);

    EXPECT_TRUE(IsInList(QStringLiteral("Yahoo,Bing,google"), QStringLiteral("GOOGLE"), QStringLiteral(",")));
    EXPECT_TRUE(IsInList(QStringLiteral("Yahoo,,Bing"), QStringLiteral("bing"), QStringLiteral(",")));
    EXPECT_FALSE(IsInList(QStringLiteral("Yahoo,Bing"), QStringLiteral("Bin"), QStringLiteral(",")));
    EXPECT_FALSE(IsInList(QString(), QStringLiteral("Bing"), QStringLiteral(",")));

    QListWidget list;
    EXPECT_EQ(PopulateList(&list, QStringLiteral("a;b;c"), QStringLiteral(";")), 3);
    EXPECT_EQ(SetListIndexByName(&list, QStringLiteral("B")), -1);
    EXPECT_EQ(SetListIndexByName(&list, QStringLiteral("c")), 2);
    EXPECT_EQ(list.currentRow(), 2);

    // The drop-down list is as wide as the widest item, plus a scroll bar.
    QComboBox empty;
    const int before = empty.view()->minimumWidth();
    SetComboDropWidth(&empty);
    EXPECT_EQ(empty.view()->minimumWidth(), before);
    combo.addItem(QStringLiteral("A rather long engine name for the drop-down"));
    SetComboDropWidth(&combo);
    const int textWidth =
        QFontMetrics(combo.font()).horizontalAdvance(QStringLiteral("A rather long engine name for the drop-down "));
    EXPECT_GT(combo.view()->minimumWidth(), textWidth);

    QComboBox editable;
    editable.setEditable(true);
    LimitComboText(&editable, 5);
    EXPECT_EQ(editable.lineEdit()->maxLength(), 5);
}

TEST_F(WindowHelpersTest, MakeIndexVisibleScrollsTheItemToTheTop)
{
    QListWidget list;
    list.resize(200, 100);
    for (int i = 0; i < 100; ++i)
        list.addItem(QStringLiteral("item %1").arg(i));
    list.show();
    QApplication::processEvents();
    MakeIndexVisible(&list, 50);
    QApplication::processEvents();
    EXPECT_EQ(list.row(list.itemAt(5, 2)), 50);
    MakeIndexVisible(&list, 100); // behind the end: nothing
    MakeIndexVisible(&list, -1);
    EXPECT_EQ(list.row(list.itemAt(5, 2)), 50);
}
