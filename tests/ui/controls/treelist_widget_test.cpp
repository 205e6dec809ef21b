#include "tests/support/control_test_style.h"
#include "tests/support/recording_theme_helper.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/text_measurer.h"
#include "ui/controls/treelist.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A host window that records the keys the list leaves to it.
class HostWindow : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

class CountingHost : public TreeListHost {
public:
    void FormatData(qint32 nIndex, QString& sData) override
    {
        asked << nIndex;
        if (sData == "renamed")
            sData = "shown instead";
    }
    QList<qint32> asked;
};

// Rows of 17 pixels (a fixed "|" of 15 plus 2), in a list 220 × 181: 177
// pixels of rows, 10 whole rows.
class TreeListWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        savedPalette = QApplication::palette();
        savedFont = QApplication::font();
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Button, QColor(212, 208, 200));
        palette.setColor(QPalette::Text, Qt::black);
        QApplication::setPalette(palette);
        QApplication::setFont(QFont("DejaVu Sans", 9));
    }
    static void TearDownTestSuite()
    {
        QApplication::setPalette(savedPalette);
        QApplication::setFont(savedFont);
    }
    static inline QPalette savedPalette;
    static inline QFont savedFont;

    void SetUp() override
    {
        host.resize(300, 240);
        list = new TreeList(&host);
        list->SetTextMeasurer(std::make_shared<FixedWidthMeasurer>(7, 15));
        list->setGeometry(10, 10, 220, 181);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        list->setFocus();
    }

    // Fills the list as the engine picker does: redraw off, rows appended.
    void Fill(qint32 roots)
    {
        list->Clear();
        list->SetEnableRedraw(false);
        for (qint32 i = 0; i < roots; ++i) {
            const QString name = QString("Engine %1").arg(i, 2, 10, QChar('0'));
            list->AddItem(name, list->Model().DisplayCount(), name, {}, true);
        }
        list->SetEnableRedraw(true);
    }

    // p (expanded, checked) with children c1 and c2, then q.
    void FillTree()
    {
        list->AddItem("p", -1, "p", {}, true, true, true);
        list->AddItem("c1", -1, "c1", "p", true);
        list->AddItem("c2", -1, "c2", "p");
        list->AddItem("q", -1, "q", {}, true);
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(list, static_cast<Qt::Key>(key), modifiers);
    }
    // A double click as the platform delivers it: press, release, double click, release.
    void DoubleClick(const QPoint& at)
    {
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    }
    // A wheel turn over the list, as the platform delivers it.
    void Wheel(int delta)
    {
        const QPointF at(40, 40);
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &event);
    }
    QPoint RowPoint(qint32 screenRow, int x = 120) const { return QPoint(x, 2 + screenRow * 17 + 8); }

    QImage Grab(const QString& name) const { return GrabControl(*list, "treelist_" + name); }

    HostWindow host;
    TreeList* list = nullptr;
};

QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST_F(TreeListWidgetTest, PicturesMatchTheirPixelTable)
{
    const QImage plus = TreeList::PictureImage(TreeList::Picture::Plus);
    const QImage minus = TreeList::PictureImage(TreeList::Picture::Minus);
    const QImage checked = TreeList::PictureImage(TreeList::Picture::Checked);
    const QImage unchecked = TreeList::PictureImage(TreeList::Picture::Unchecked);
    EXPECT_EQ(plus.size(), QSize(9, 9));
    EXPECT_EQ(checked.size(), QSize(13, 13));
    EXPECT_EQ(Rgb(plus, 0, 0), 0xB0C2D3u);  // corner
    EXPECT_EQ(Rgb(plus, 4, 0), 0x7898B5u);  // frame
    EXPECT_EQ(Rgb(plus, 3, 1), 0xFFFFFFu);  // row 1 white
    EXPECT_EQ(Rgb(plus, 7, 7), 0xC0B7A6u);  // darkest fill
    EXPECT_EQ(Rgb(plus, 4, 2), 0u);         // the plus's upright
    EXPECT_EQ(Rgb(plus, 2, 4), 0u);
    EXPECT_NE(Rgb(minus, 4, 2), 0u);        // the minus has none
    EXPECT_EQ(Rgb(minus, 6, 4), 0u);
    EXPECT_EQ(Rgb(unchecked, 0, 5), 0x1C5180u);
    EXPECT_EQ(Rgb(unchecked, 1, 1), 0xDCDCD7u);
    EXPECT_EQ(Rgb(unchecked, 11, 11), 0xFFFFFFu);
    qint32 tickPixels = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            tickPixels += Rgb(checked, x, y) == 0x21A121u ? 1 : 0;
    EXPECT_EQ(tickPixels, 1 + 2 + 4 + 5 + 5 + 3 + 1);
    EXPECT_EQ(Rgb(checked, 5, 9), 0x21A121u);
    EXPECT_NE(Rgb(unchecked, 5, 9), 0x21A121u);
}

TEST_F(TreeListWidgetTest, RowsShowLinesBoxesTicksAndTheHighlightWhateverTheFocus)
{
    FillTree();
    list->SetCurrentIndex(3); // q, on row 3
    QApplication::processEvents();
    const QImage focused = Grab("tree");
    // Row 0 (p): root line at x 10, plus/minus box from 6, ticked box from 19.
    EXPECT_EQ(Rgb(focused, 10, 2), 0xD0D0D0u);
    EXPECT_EQ(Rgb(focused, 6, 6), 0xB0C2D3u);      // box corner at 6, 2 + (17 − 9) / 2
    EXPECT_EQ(Rgb(focused, 10, 10), 0u);           // the minus bar
    EXPECT_EQ(Rgb(focused, 19 + 9, 4 + 3), 0x21A121u);
    EXPECT_EQ(Rgb(focused, 25, 18), 0xD0D0D0u);    // line from the box down to the children
    // Row 1 (c1): its branch at x 25, its unchecked box from 29.
    EXPECT_EQ(Rgb(focused, 25, 19), 0xD0D0D0u);
    EXPECT_EQ(Rgb(focused, 29, 21), 0x1C5180u);
    // Row 3 (q) is current: button face from the text's left edge.
    EXPECT_EQ(Rgb(focused, 150, 2 + 3 * 17 + 1), 0xD4D0C8u);
    EXPECT_EQ(Rgb(focused, 150, 2 + 2 * 17 + 1), 0xFFFFFFu);
    EXPECT_EQ(Rgb(focused, 150, 150), 0xFFFFFFu);  // below the rows

    list->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(Grab("tree_unfocused"), focused);
}

TEST_F(TreeListWidgetTest, IconsSitBeforeTheTextOrAtTheRightEnd)
{
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(QColor(200, 0, 0));
    list->AddItem("p", -1, "p", {}, true, false, true, OlePicture(icon));
    list->AddItem("c", -1, "c", "p");
    QApplication::processEvents();
    const QImage left = Grab("icon_left");
    EXPECT_EQ(Rgb(left, 37, 2), 0xC80000u);
    EXPECT_EQ(Rgb(left, 52, 17), 0xC80000u);
    EXPECT_NE(Rgb(left, 36, 10), 0xC80000u);
    EXPECT_EQ(list->Model().Item(0).textLeft, 54);

    list->SetAlignIconRight(true);
    list->DrawItems(0, 0);
    QApplication::processEvents();
    const QImage right = Grab("icon_right");
    EXPECT_EQ(Rgb(right, 218 - 5 - 16, 2), 0xC80000u); // rows end at 218
    EXPECT_EQ(Rgb(right, 218 - 5 - 1, 17), 0xC80000u);
    EXPECT_NE(Rgb(right, 37, 10), 0xC80000u);
    EXPECT_EQ(list->Model().Item(0).textLeft, 36);
}

TEST_F(TreeListWidgetTest, CheckBoxesHideAndScrollAway)
{
    Fill(25);
    list->SetSelected(0, true);
    QApplication::processEvents();
    EXPECT_EQ(Rgb(Grab("checks"), 6 + 9, 4 + 3), 0x21A121u); // flat list: box from 6

    list->SetCheckBoxesVisible(false);
    list->DrawItems(0, 0);
    QApplication::processEvents();
    EXPECT_NE(Rgb(Grab("checks_hidden"), 15, 7), 0x21A121u);

    list->SetCheckBoxesVisible(true);
    list->SetTopIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(list->TopRow(), 3);
    EXPECT_NE(Rgb(Grab("checks_scrolled"), 15, 7), 0x21A121u);
    list->SetTopIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(Rgb(list->grab().toImage(), 15, 7), 0x21A121u);
}

TEST_F(TreeListWidgetTest, TheFrameIsThemedWhileStylesAreOnAndSunkenOtherwise)
{
    auto recording = std::make_shared<RecordingThemeHelper>();
    const auto previous = ThemeHelper::SetShared(recording);
    list->AddItem("a");
    recording->Calls.clear();
    list->DrawItems(0, 0);
    EXPECT_EQ(recording->CallsStartingWith("OpenThemeData"), QStringList{"OpenThemeData ListView -> 2"});
    EXPECT_EQ(recording->CallsStartingWith("GetThemeSysColorBrush"), QStringList{"GetThemeSysColorBrush 2 index 5"});
    EXPECT_EQ(recording->CallsStartingWith("DrawThemeBackground"),
              (QStringList{"DrawThemeBackground 2 part 1 state 1 rect 0,0,220,181 clip 0,0,2,181",
                           "DrawThemeBackground 2 part 1 state 1 rect 0,0,220,181 clip 0,0,220,2",
                           "DrawThemeBackground 2 part 1 state 1 rect 0,0,220,181 clip 218,0,220,181",
                           "DrawThemeBackground 2 part 1 state 1 rect 0,0,220,181 clip 0,179,220,181"}));
    EXPECT_EQ(recording->CallsStartingWith("CloseThemeData"), QStringList{"CloseThemeData 2"});

    recording->Active = false;
    recording->Calls.clear();
    list->DrawItems(0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(recording->CallsStartingWith("DrawThemeBackground").isEmpty());
    const QImage classic = Grab("classic");
    // The sunken edge: dark outside on the top and left, light on the bottom and right.
    EXPECT_EQ(Rgb(classic, 0, 90), Rgb(classic, 90, 0));
    EXPECT_NE(Rgb(classic, 0, 90), 0xFFFFFFu);
    EXPECT_NE(Rgb(classic, 0, 90), Rgb(classic, 219, 90));
    ThemeHelper::SetShared(previous);
}

TEST_F(TreeListWidgetTest, TheScrollBarShowsWhileRowsOverflowAndNarrowsTheRows)
{
    Fill(10);
    EXPECT_TRUE(list->ScrollBar()->isHidden());
    list->SetCurrentIndex(0);
    QApplication::processEvents();
    const QImage wide = list->grab().toImage();
    EXPECT_EQ(Rgb(wide, 216, 3), 0xD4D0C8u); // the highlight runs to the frame

    Fill(25);
    list->SetCurrentIndex(0);
    QApplication::processEvents();
    QScrollBar* bar = list->ScrollBar();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 15);
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(bar->geometry(), QRect(218 - bar->width(), 2, bar->width(), 177));
    const QImage narrow = Grab("scrollbar");
    EXPECT_EQ(Rgb(narrow, 217 - bar->width(), 3), 0xD4D0C8u);
    EXPECT_NE(Rgb(narrow, 218 - bar->width(), 3), 0xD4D0C8u);

    // A press in the groove below the thumb pages down; the list follows the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
    EXPECT_EQ(list->TopRow(), 10);
    EXPECT_EQ(list->Model().CurrentRow(), 0); // the current row is not brought back into view
}

TEST_F(TreeListWidgetTest, ClicksMakeRowsCurrentTickBoxesAndToggleBranches)
{
    FillTree();
    QSignalSpy clicks(list, &TreeList::Click);
    QSignalSpy checks(list, &TreeList::Checked);
    QSignalSpy expansions(list, &TreeList::ItemExpansionChanged);

    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(120, 0)); // the frame
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(5));    // below the last row
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->CurrentIndex(), -1);

    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(list->CurrentIndex(), 3);
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(clicks.count(), 2); // the current row again raises Click again

    // The check box of c1 (drawn from 29): Click, then Checked.
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(1, 29 + 13));
    EXPECT_EQ(clicks.count(), 3);
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(list->CurrentIndex(), 1);

    // Between the box and the text: nothing.
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(1, 29 + 15));
    EXPECT_EQ(clicks.count(), 3);

    // The expander collapses p without making it current; the current c1 hands over to p.
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, 6 + 9));
    EXPECT_EQ(list->Model().DisplayCount(), 2);
    ASSERT_EQ(expansions.count(), 1);
    EXPECT_EQ(expansions.at(0).at(0).toInt(), 0);
    EXPECT_EQ(list->CurrentIndex(), 0);
    EXPECT_EQ(clicks.count(), 3);

    // A double click on the expander toggles twice: the branch stays as it was.
    DoubleClick(RowPoint(0, 8));
    EXPECT_EQ(list->Model().DisplayCount(), 2);
    EXPECT_EQ(expansions.count(), 3);

    // With redraw off a box click still toggles and reports, but nothing becomes current.
    list->SetCurrentIndex(-1);
    clicks.clear();
    list->SetEnableRedraw(false);
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(1, 19));
    list->SetEnableRedraw(true);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(checks.count(), 2);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_EQ(list->CurrentIndex(), -1);
}

TEST_F(TreeListWidgetTest, HiddenCheckBoxesIgnoreClicksWhereABoxWouldBe)
{
    list->SetCheckBoxesVisible(false);
    list->AddItem("a", -1, "a", {}, true);
    QSignalSpy checks(list, &TreeList::Checked);
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, 6));
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, 0));
    EXPECT_EQ(checks.count(), 0);
    EXPECT_FALSE(list->Selected(0));
    list->SetSelected(0, true); // a host still sets it
    EXPECT_TRUE(list->Selected(0));
}

TEST_F(TreeListWidgetTest, BoxesNeverDrawnAreNeverHit)
{
    list->SetEnableRedraw(false);
    list->AddItem("p", -1, "p", {}, true);
    list->AddItem("c", -1, "c", "p");
    QSignalSpy checks(list, &TreeList::Checked);
    QSignalSpy expansions(list, &TreeList::ItemExpansionChanged);
    for (const int x : {0, 6, 10, 19})
        QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, x));
    EXPECT_EQ(checks.count(), 0);
    EXPECT_FALSE(list->Model().Item(0).expanded);
    list->SetEnableRedraw(true);
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, 19)); // now drawn from 19
    EXPECT_EQ(checks.count(), 1);
    QTest::mouseClick(list, Qt::LeftButton, {}, RowPoint(0, 6));
    EXPECT_EQ(expansions.count(), 1);
}

TEST_F(TreeListWidgetTest, DoubleClicksOnTextToggleTheItemOrTheSharedParent)
{
    FillTree();
    list->SetSelected(0, false);
    QSignalSpy checks(list, &TreeList::Checked);
    DoubleClick(RowPoint(3));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(list->Selected(3));

    // c2 (row 2): the parent p toggles, and Checked tells of it both ways.
    DoubleClick(RowPoint(2));
    EXPECT_TRUE(list->Selected(0));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_EQ(checks.count(), 2);
    EXPECT_EQ(checks.at(1).at(0).toInt(), 0);
    DoubleClick(RowPoint(2));
    EXPECT_FALSE(list->Selected(0));
    ASSERT_EQ(checks.count(), 3);
    EXPECT_EQ(checks.at(2).at(0).toInt(), 0);
    EXPECT_EQ(list->Text(), "p");
    EXPECT_EQ(list->ChildEngineName(), "c2");

    // Without the shared selection a child toggles its own box, and c2 has none.
    list->SetParentChildrenUnifiedSelection(false);
    DoubleClick(RowPoint(1));
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(checks.at(3).at(0).toInt(), 1);
    DoubleClick(RowPoint(2));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_FALSE(list->Selected(0));
    EXPECT_EQ(checks.count(), 4);
    EXPECT_EQ(list->Text(), "c2");
    EXPECT_EQ(list->ChildEngineName(), "");
}

TEST_F(TreeListWidgetTest, KeysMoveTheCurrentRowAndScrollAsTheTableSays)
{
    ASSERT_EQ(list->PageRows(), 10);
    struct Step {
        int key;
        qint32 currentRow;
        qint32 topRow;
    };
    const QList<QList<Step>> scripts = {
        {{Qt::Key_Down, 0, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, 0}, {Qt::Key_Left, 0, 0}},
        {{Qt::Key_Up, 0, 0}},
        {{Qt::Key_PageDown, 8, 0}, {Qt::Key_PageDown, 17, 8}, {Qt::Key_PageUp, 8, 8}, {Qt::Key_PageUp, 0, 0}},
        {{Qt::Key_End, 24, 15}, {Qt::Key_Home, 0, 0}},
        {{Qt::Key_End, 24, 15}, {Qt::Key_PageUp, 15, 15}, {Qt::Key_Up, 14, 14}},
    };
    for (const QList<Step>& script : scripts) {
        Fill(25);
        list->SetCurrentIndex(-1);
        for (const Step& step : script) {
            Key(step.key);
            EXPECT_EQ(list->Model().CurrentRow(), step.currentRow) << QKeySequence(step.key).toString().toStdString();
            EXPECT_EQ(list->TopRow(), step.topRow) << QKeySequence(step.key).toString().toStdString();
            EXPECT_EQ(list->ScrollBar()->value(), list->TopRow());
        }
    }
    // Down from the last whole row of the page scrolls by one.
    Fill(25);
    list->SetCurrentIndex(9);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->TopRow(), 1);
    // End with fewer rows than fit keeps the top.
    Fill(3);
    Key(Qt::Key_End);
    EXPECT_EQ(list->Model().CurrentRow(), 2);
    EXPECT_EQ(list->TopRow(), 0);
    // Every key of the table is consumed; others reach the host.
    EXPECT_TRUE(host.keys.isEmpty());
    Key(Qt::Key_A);
    Key(Qt::Key_Plus);
    EXPECT_EQ(host.keys, (QList<int>{Qt::Key_A, Qt::Key_Plus}));
}

TEST_F(TreeListWidgetTest, EmptyListsAnswerKeysWithoutFailing)
{
    QSignalSpy clicks(list, &TreeList::Click);
    for (const int key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up,
                          Qt::Key_Space})
        Key(key);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->Model().CurrentRow(), -1); // Up writes nothing back

    list->Clear(); // row 0 current with no rows
    Key(Qt::Key_Space);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 0);
    Key(Qt::Key_Home);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list->Model().CurrentRow(), -1);
    EXPECT_EQ(list->CurrentIndex(), -1);
}

TEST_F(TreeListWidgetTest, SpaceAndTheKeypadToggleTheCurrentRow)
{
    FillTree();
    QSignalSpy checks(list, &TreeList::Checked);
    QSignalSpy expansions(list, &TreeList::ItemExpansionChanged);
    list->SetCurrentIndex(3);
    Key(Qt::Key_Space);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_EQ(checks.count(), 1);

    list->SetCurrentIndex(0);
    Key(Qt::Key_Plus, Qt::KeypadModifier); // already expanded: nothing
    EXPECT_EQ(expansions.count(), 0);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(list->Model().DisplayCount(), 2);
    Key(Qt::Key_Minus, Qt::KeypadModifier); // already collapsed: nothing
    Key(Qt::Key_Right);                     // Right moves, never expands
    EXPECT_EQ(list->Model().DisplayCount(), 2);
    Key(Qt::Key_Left);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list->Model().DisplayCount(), 4);
    EXPECT_EQ(expansions.count(), 2);
}

TEST_F(TreeListWidgetTest, TheWheelScrollsOnlyWhenSupported)
{
    Fill(25);
    list->SetTopIndex(5);
    Wheel(120);
    EXPECT_EQ(list->TopRow(), 5); // off by default
    list->SetSupportMouseWheel(true);
    struct Case {
        qint32 from;
        int delta;
        qint32 to;
    };
    for (const Case c : {Case{5, 120, 3}, Case{5, -120, 7}, Case{1, 120, 0}, Case{14, -120, 15}}) {
        list->SetTopIndex(c.from);
        Wheel(c.delta);
        EXPECT_EQ(list->TopRow(), c.to) << c.from << " " << c.delta;
    }
    // A touchpad's small steps add up: four of -15 move one row down, and
    // two half notches one row up.
    list->SetTopIndex(5);
    for (const int delta : {-15, -15, -15})
        Wheel(delta);
    EXPECT_EQ(list->TopRow(), 5);
    Wheel(-15);
    EXPECT_EQ(list->TopRow(), 6);
    Wheel(30);
    EXPECT_EQ(list->TopRow(), 6);
    Wheel(30);
    EXPECT_EQ(list->TopRow(), 5);
}

// Records the regions a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(TreeListWidgetTest, ScrollingPaintsOnlyTheStripThatCameIntoView)
{
    Fill(30);
    list->SetSupportMouseWheel(true);
    QScrollBar* bar = list->ScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int rowsWidth = 220 - 4 - bar->width();
    struct Case {
        const char* name;
        qint32 from;
        std::function<void()> scroll;
        qint32 to;
        QRect strip;
    };
    const QList<Case> cases = {
        // One row down by the bar's arrow: the last 17 pixels of the 177.
        {"arrow", 5, [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4)); },
         6, QRect(2, 2 + 177 - 17, rowsWidth, 17)},
        // Two rows up by a wheel notch: the first 34 pixels.
        {"wheel", 5, [&] { Wheel(120); }, 3, QRect(2, 2, rowsWidth, 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetTopIndex(c.from);
        QApplication::processEvents();
        const QImage before = list->grab().toImage();
        PaintRecorder recorder(list);
        c.scroll();
        QApplication::processEvents();
        EXPECT_EQ(list->TopRow(), c.to);
        // The bar beside the rows repaints itself; of the rows only the strip.
        EXPECT_EQ(recorder.painted.intersected(QRect(2, 2, rowsWidth, 177)), QRegion(c.strip));
        // The rows that stayed moved by whole rows.
        const QImage after = list->grab().toImage();
        const int shift = (c.from - c.to) * 17;
        const int keep = shift > 0 ? 2 + shift + 8 : 2 + 8;
        for (int x = 20; x < rowsWidth; x += 7)
            EXPECT_EQ(Rgb(after, x, keep), Rgb(before, x, keep - shift)) << x;
    }

    // With nothing pending, the pass draws the buffer but puts nothing on the
    // window.
    PaintRecorder recorder(list);
    list->DrawItems(4, 4);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 0);
    list->DrawItems(4, 1);
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(0, 2 + (4 - list->TopRow()) * 17, 220, 17));
}

TEST_F(TreeListWidgetTest, AScrollStepDrawsEachVisibleRowOnce)
{
    Fill(30);
    list->SetSupportMouseWheel(true);
    ScopedRecordingTheme theme;
    QScrollBar* bar = list->ScrollBar();
    struct Case {
        const char* name;
        std::function<void()> scroll;
        qint32 to;
        int barPaints; // a click shows the pressed bar, then the released one
    };
    const QList<Case> cases = {
        {"arrow down", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4)); },
         6, 2},
        {"arrow up", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4)); }, 4, 2},
        {"wheel notch", [&] { Wheel(120); }, 3, 1},
        {"page down", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30)); },
         15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetTopIndex(5);
        QApplication::processEvents();
        theme->Calls.clear();
        PaintRecorder barPaints(bar);
        c.scroll();
        QApplication::processEvents();
        ASSERT_EQ(list->TopRow(), c.to);
        EXPECT_LE(barPaints.paints, c.barPaints);
        // A full repaint, as an uncovered window gets, only shows the buffer:
        // the rows were drawn in one pass, which opens the list's theme once.
        list->repaint();
        EXPECT_EQ(theme->CallsStartingWith("OpenThemeData").size(), 1);
        // What shows is what a fresh pass draws.
        const QImage shown = list->grab().toImage();
        list->DrawItems(0, 0);
        EXPECT_EQ(list->grab().toImage(), shown);
    }
}

TEST_F(TreeListWidgetTest, CurrentAndTopIndexFollowItemsNotRows)
{
    list->AddItem("a", -1, "a", {}, false, false, false);
    list->AddItem("hidden", -1, "h", "a");
    for (qint32 i = 0; i < 20; ++i)
        list->AddItem(QString("r%1").arg(i, 2, 10, QChar('0')));
    EXPECT_EQ(list->CurrentIndex(), -1);
    list->SetCurrentIndex(1); // inside a collapsed branch
    EXPECT_EQ(list->CurrentIndex(), -1);
    list->SetTopIndex(20); // row 19 of 21: the last page
    EXPECT_EQ(list->TopRow(), 11);
    list->SetTopIndex(1);
    EXPECT_EQ(list->TopRow(), 11);
    EXPECT_FALSE(list->ItemIsOnRoot(1));
    EXPECT_FALSE(list->ItemIsOnRoot(99));

    // A refill: the current row is the first row shown.
    Fill(4);
    EXPECT_EQ(list->CurrentIndex(), 0);
    EXPECT_EQ(list->TopRow(), 0);
}

TEST_F(TreeListWidgetTest, FormatDataIsAskedOncePerItemUntilTheSizeChanges)
{
    CountingHost formatting;
    list->SetHost(&formatting);
    list->AddItem("renamed");
    list->AddItem("b");
    QApplication::processEvents();
    list->DrawItems(0, 0);
    EXPECT_EQ(formatting.asked, (QList<qint32>{0, 1}));
    EXPECT_EQ(list->Model().Item(0).formattedText, " shown instead");
    list->resize(200, 181); // rows: b, renamed
    EXPECT_EQ(formatting.asked, (QList<qint32>{0, 1, 1, 0}));
    list->SetHost(nullptr);
}

TEST_F(TreeListWidgetTest, TextsAreFittedAgainWhenTheScrollBarComesOrGoes)
{
    // Text from x 23 (flat list with check boxes) to 133: " abcdefghijklmn" (105 px) fits
    // until the scroll bar takes its width.
    list->resize(135, 181);
    list->AddItem("abcdefghijklmn", 0, "a", {}, true);
    EXPECT_EQ(list->Model().Item(0).formattedText, " abcdefghijklmn");
    list->SetEnableRedraw(false);
    for (qint32 i = 0; i < 12; ++i)
        list->AddItem(QString("r%1").arg(i, 2, 10, QChar('0')));
    list->SetEnableRedraw(true);
    ASSERT_FALSE(list->ScrollBar()->isHidden());
    EXPECT_TRUE(list->Model().Item(0).formattedText.endsWith("..."));
}

TEST_F(TreeListWidgetTest, BulkExpansionAndRedrawOffRaiseNoExpansionEvents)
{
    list->AddItem("p", -1, "p", {}, true, false, false);
    list->AddItem("c", -1, "c", "p");
    list->AddItem("q", -1, "q", {}, true, false, false);
    list->AddItem("d", -1, "d", "q");
    QSignalSpy expansions(list, &TreeList::ItemExpansionChanged);
    list->ExpandAll();
    EXPECT_EQ(list->ListExpansionState(), TreeListModel::AllExpanded);
    EXPECT_EQ(list->Model().DisplayCount(), 4);
    EXPECT_TRUE(list->EnableRedraw());
    list->CollapseAll();
    EXPECT_EQ(list->ListExpansionState(), TreeListModel::NoneExpanded);
    list->SetCurrentIndex(0);
    list->SetEnableRedraw(false);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list->Model().DisplayCount(), 3);
    list->SetEnableRedraw(true);
    EXPECT_EQ(expansions.count(), 0);
}

TEST_F(TreeListWidgetTest, DesignedPropertiesAreStoredOnlyWhenTheyDiffer)
{
    PropertyBag bag(QVariantMap{{"CheckBoxesVisible", 0}, {"SupportMouseWheel", -1}});
    list->ReadProperties(bag);
    EXPECT_FALSE(list->CheckBoxesVisible());
    EXPECT_TRUE(list->SupportMouseWheel());
    EXPECT_TRUE(list->RootBranchLinesVisible());

    QSignalSpy changed(&bag, &PropertyBag::PropertyChanged);
    list->SetAlignIconRight(true);
    list->SetAlignIconRight(true);
    list->SetSupportMouseWheel(false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "AlignIconRight");

    PropertyBag saved;
    list->WriteProperties(saved);
    EXPECT_EQ(saved.Values(), (QVariantMap{{"AlignIconRight", -1}, {"CheckBoxesVisible", 0}}));

    // One value that does not read gives every default.
    PropertyBag broken(QVariantMap{{"AlignIconRight", -1}, {"CheckBoxesVisible", "not a Boolean"}});
    list->ReadProperties(broken);
    EXPECT_FALSE(list->AlignIconRight());
    EXPECT_TRUE(list->CheckBoxesVisible());
    PropertyBag defaults;
    list->WriteProperties(defaults);
    EXPECT_TRUE(defaults.Values().isEmpty());
}

} // namespace
