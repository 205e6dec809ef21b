/*
 * Checks the tree list's geometry as plain functions, with no widget: options and facts about one
 * row go in, and lines, rectangles and text columns come out. Most tests use rows 17 pixels high
 * that start at y 2, so row r begins at 2 + 17r when the list is not scrolled. The later tests
 * cover what happens around a row: clicks, scrolling, wheel turns, shortened text and the area to
 * repaint. Only the wheel steps carry state from one call to the next.
 */
#include "ui/controls/text_measurer.h"
#include "ui/controls/treelist_layout.h"
#include "ui/controls/wheel_rows.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace TreeListLayout;

// Found by GoogleTest beside PixelRect.
[[maybe_unused]] static void PrintTo(const PixelRect& r, std::ostream* out)
{
    *out << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

namespace TreeListLayout {
// GoogleTest looks a printer up in the namespace of the printed type, so this one has to be inside
// TreeListLayout; elsewhere a failed comparison would print raw bytes.
[[maybe_unused]] static void PrintTo(const Line& l, std::ostream* out)
{
    *out << "(" << l.X1 << "," << l.Y1 << ")-(" << l.X2 << "," << l.Y2 << ")";
}
} // namespace TreeListLayout

namespace {

// Options of a tree 200 pixels wide; whatever is not set here keeps the default of ListOptions. A
// test that needs another setting changes its own copy.
ListOptions Tree(bool checkBoxes = true)
{
    ListOptions options;
    options.rowHeight = 17;
    options.right = 200;
    options.hasChildItems = true;
    options.checkBoxesVisible = checkBoxes;
    return options;
}

TEST(TreeListLayoutTest, ARootWithChildrenACheckBoxAndAnIconSitsAtTheDesignedColumns)
{
    RowFacts root;
    root.hasChildren = true;
    root.expanded = true;
    root.checkboxItem = true;
    root.iconSize = QSize(16, 16);
    // The row covers y 2 to 18 and its middle is 2 + 17 / 2 = 10, where the stub runs. Rectangles
    // leave out their right and bottom edge. The icon is 16 wide from x 37, so it ends at 53 and
    // the text starts one pixel further, at 54.
    const RowGeometry row = LayoutRow(Tree(), root, 2);
    // Root line at x 10, the stub to the check-box column, the line from the
    // check box down to the children at x 25.
    EXPECT_EQ(row.lines, (QList<Line>{{10, 2, 10, 19}, {10, 10, 31, 10}, {25, 10, 25, 19}}));
    EXPECT_EQ(row.expander, (PixelRect{6, 6, 15, 15})); // 6–14
    EXPECT_EQ(row.expanderLeft, 6);
    EXPECT_EQ(row.checkBox, (PixelRect{19, 4, 32, 17})); // 19–31
    EXPECT_EQ(row.checkBoxLeft, 19);
    EXPECT_EQ(row.icon, (PixelRect{37, 2, 53, 18}));
    EXPECT_EQ(row.textLeft, 54);
    EXPECT_EQ(row.text, (PixelRect{54, 2, 200, 19}));
    // One pixel shorter than the row, so a strip stays free between the highlights of two
    // neighbouring rows.
    EXPECT_EQ(row.highlight, (PixelRect{54, 2, 200, 18}));
    EXPECT_EQ(row.background, (PixelRect{6, 2, 200, 18}));
}

TEST(TreeListLayoutTest, BranchLinesEndWhereTheBranchesEnd)
{
    struct Case {
        const char* name;
        bool checkBoxes;
        RowFacts facts;
        QList<Line> lines;
        qint32 checkBoxLeft;
        qint32 textLeft;
    };
    // Each set of facts is a copy of the one before with one more flag, so two neighbouring cases
    // differ by what that flag does to the lines.
    RowFacts child;
    child.isChild = true;
    child.checkboxItem = true;
    RowFacts lastChild = child;
    lastChild.lastOrBeforeRoot = true;
    RowFacts childBelowLastRoot = lastChild;
    childBelowLastRoot.onLastParentBranch = true;
    RowFacts lastRoot;
    lastRoot.onLastParentBranch = true;
    lastRoot.checkboxItem = true;
    // The line at x 10 belongs to the roots and the one at x 25 to the children. A line runs to y
    // 19 when its branch goes on below and stops at the middle, y 10, when it ends here. Below the
    // last root the line at x 10 is gone altogether. Without check boxes the children's line moves
    // to x 19, and -1 stands for no check box.
    const QList<Case> cases = {
        {"child with a row below", true, child, {{10, 2, 10, 19}, {25, 2, 25, 19}, {25, 10, 37, 10}}, 29, 46},
        {"last child of its branch", true, lastChild, {{10, 2, 10, 19}, {25, 2, 25, 10}, {25, 10, 37, 10}}, 29, 46},
        {"child below the last root", true, childBelowLastRoot, {{25, 2, 25, 10}, {25, 10, 37, 10}}, 29, 46},
        {"last root", true, lastRoot, {{10, 2, 10, 10}, {10, 10, 31, 10}}, 19, 36},
        {"child without check boxes", false, child, {{10, 2, 10, 19}, {19, 2, 19, 19}, {19, 10, 31, 10}}, -1, 23},
    };
    for (const Case& c : cases) {
        const RowGeometry row = LayoutRow(Tree(c.checkBoxes), c.facts, 2);
        EXPECT_EQ(row.lines, c.lines) << c.name;
        EXPECT_EQ(row.checkBoxLeft, c.checkBoxLeft) << c.name;
        EXPECT_EQ(row.textLeft, c.textLeft) << c.name;
    }
    // The same last root drew two lines above; without root branch lines it draws none.
    ListOptions noRootLines = Tree();
    noRootLines.rootBranchLinesVisible = false;
    EXPECT_EQ(LayoutRow(noRootLines, lastRoot, 2).lines, QList<Line>{});
}

TEST(TreeListLayoutTest, HiddenCheckBoxesFlatListsAndRightIconsMoveTheTextAndHighlight)
{
    RowFacts flagged;
    flagged.checkboxItem = true;
    RowFacts plain;
    // A tree with hidden check boxes: a flagged root reserves no column, a plain one C + 4 = 5.
    EXPECT_EQ(LayoutRow(Tree(false), flagged, 2).textLeft, 19);
    EXPECT_EQ(LayoutRow(Tree(false), plain, 2).textLeft, 24);
    EXPECT_TRUE(LayoutRow(Tree(false), flagged, 2).checkBox.IsEmpty());

    // hasChildItems stays at its default here, so no room is kept for expanders and branch lines.
    ListOptions flat;
    flat.rowHeight = 17;
    flat.right = 200;
    flat.checkBoxesVisible = false;
    RowFacts withIcon;
    withIcon.iconSize = QSize(16, 16);
    const RowGeometry flatRow = LayoutRow(flat, withIcon, 2);
    EXPECT_EQ(flatRow.icon.Left, 7);
    EXPECT_EQ(flatRow.highlight.Left, 2); // covers the icon
    // The icon starts at 7 and is 16 wide, plus one pixel of space: 7 + 16 + 1 = 24.
    EXPECT_EQ(flatRow.textLeft, 24);

    flat.checkBoxesVisible = true;
    flat.alignIconRight = true;
    const RowGeometry rightRow = LayoutRow(flat, withIcon, 2);
    // The icon ends 5 pixels before the right edge of 200, so it covers 179 to 194. Text and
    // highlight both stop at 178, one pixel before it.
    EXPECT_EQ(rightRow.icon, (PixelRect{179, 2, 195, 18}));
    EXPECT_EQ(rightRow.text.Right, 178);
    EXPECT_EQ(rightRow.highlight, (PixelRect{6, 2, 178, 18}));
}

TEST(TreeListLayoutTest, ClicksHitTenPixelsOfTheExpanderAndFourteenOfTheCheckBox)
{
    // The hit areas reach one pixel past the drawn boxes: the expander is drawn up to x 14 and
    // still answers at 15, the check box is drawn up to 31 and answers at 32.
    struct Case {
        qint32 x;
        bool expander;
        bool checkBox;
    };
    for (const Case c : {Case{5, false, false}, Case{6, true, false}, Case{15, true, false}, Case{16, false, false},
                         Case{18, false, false}, Case{19, false, true}, Case{32, false, true},
                         Case{33, false, false}}) {
        EXPECT_EQ(HitsExpander(c.x, 6), c.expander) << c.x;
        EXPECT_EQ(HitsCheckBox(c.x, 19), c.checkBox) << c.x;
    }
    // A left edge of -1 means that the row has no such box. It needs its own test, because x 0 and
    // x 5 would otherwise fall within the pixels counted from -1.
    EXPECT_FALSE(HitsExpander(0, -1));
    EXPECT_FALSE(HitsCheckBox(5, -1));
}

TEST(TreeListLayoutTest, RowsFitAndHitTestsAnswerTheRowDrawnUnderThePointer)
{
    EXPECT_EQ(RowHeight(FixedWidthMeasurer(7, 15), QFont()), 17);
    // 4 pixels go to the edges, and 177 / 17 gives 10 whole rows and a part of another. The page
    // counts whole rows only, while visible also counts the cut one.
    const RowCounts counts = CalculateVisibleRows(181, 17); // 177 px of rows
    EXPECT_EQ(counts.page, 10);
    EXPECT_EQ(counts.visible, 11);
    EXPECT_EQ(CalculateVisibleRows(4 + 170, 17).visible, 10);
    // With no height the 4 edge pixels would make the room negative; the page stays at 0.
    EXPECT_EQ(CalculateVisibleRows(0, 17).page, 0);
    // The last top row that still fills the page: 25 - 10 = 15, or 0 when all rows fit.
    EXPECT_EQ(ScrollMaximum(25, 10), 15);
    EXPECT_EQ(ScrollMaximum(5, 10), 0);
    EXPECT_EQ(ClampTopRow(-3, 25, 10), 0);
    EXPECT_EQ(ClampTopRow(40, 25, 10), 15);

    struct Case {
        qint32 y;
        qint32 topRow;
        qint32 row;
    };
    // Five rows of 17 pixels drawn from y 2: row r covers 2 + 17r … 18 + 17r.
    for (const Case c : {Case{0, 0, -1}, Case{1, 0, -1}, Case{2, 0, 0}, Case{18, 0, 0}, Case{19, 0, 1},
                         Case{86, 0, 4}, Case{87, 0, -1}, Case{2, 3, 3}, Case{19, 3, 4}, Case{36, 3, -1}}) {
        // Points above y 2 need care: (1 - 2) / 17 is 0 in C++, which would name the top row
        // instead of -1. Scrolled to row 3, y 36 would be row 5, which five rows do not have.
        EXPECT_EQ(IndexFromPosition(c.y, 17, c.topRow, 5), c.row) << "y " << c.y << " top " << c.topRow;
    }
    EXPECT_EQ(RowTop(0, 0, 17, 5), 2);
    // Row 3 with top row 1 is drawn two rows down: 2 + 2 * 17 = 36.
    EXPECT_EQ(RowTop(3, 1, 17, 5), 36);
    // Row 6 does not exist among five rows, so the answer is the top of the first strip.
    EXPECT_EQ(RowTop(6, 0, 17, 5), 2);
    // A visible scroll bar of 17 pixels is taken off along with the 2 at the edge: 220 - 17 - 2 =
    // 201.
    EXPECT_EQ(RowsRight(220, true, 17), 201);
    EXPECT_EQ(RowsRight(220, false, 17), 218);
}

TEST(TreeListLayoutTest, TheWheelMovesTheScrollValueWithinItsRange)
{
    // Positive rows turn the list towards its start, so the value goes down: 5 with 2 rows gives
    // 3. The result is held between 0 and 15.
    struct Case {
        qint32 value;
        qint32 rows;
        qint32 result;
    };
    for (const Case c : {Case{5, 2, 3}, Case{5, -2, 7}, Case{5, 0, 5}, Case{1, 2, 0}, Case{14, -2, 15}, Case{5, 4, 1}})
        EXPECT_EQ(WheelValue(c.value, c.rows, 0, 15), c.result) << c.value << " " << c.rows;
}

// The steps of a wheel and of a touchpad, turn after turn: whole rows at 60
// units a row, the rest kept for the next turn of the same way.
TEST(TreeListLayoutTest, WheelStepsAddUpToRowsAndCarryWhatIsLeft)
{
    // Steps of -90 and -30 show the carry: the first gives -1 and leaves -30, the second completes
    // another -60. After -45 a turn of 30 drops the old rest; if it were kept, the two steps of 30
    // would reach only 15 and move nothing.
    struct Case {
        const char* name;
        QList<qint32> deltas;
        QList<qint32> rows;
    };
    const Case cases[] = {
        {"notches", {120, -120, 240}, {2, -2, 4}},
        {"touchpad down", {-15, -15, -15, -15, -15, -15, -15, -15}, {0, 0, 0, -1, 0, 0, 0, -1}},
        {"touchpad up", {15, 30, 15, 45}, {0, 0, 1, 0}},
        {"half notches", {30, 30, 30}, {0, 1, 0}},
        {"a turn back starts afresh", {-45, 30, 30}, {0, 0, 1}},
        {"a fine wheel", {-8, -8, -8, -8, -8, -8, -8, -8}, {0, 0, 0, 0, 0, 0, 0, -1}},
        {"notch and a half", {-90, -30}, {-1, -1}},
    };
    for (const Case& c : cases) {
        // The rest is kept in this object, so each case needs a new one.
        WheelRows wheel;
        QList<qint32> rows;
        for (const qint32 delta : c.deltas)
            rows << wheel.Take(delta);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(TreeListLayoutTest, FitTextCutsAtTheEndAndAlwaysEnds)
{
    // A blank goes in front of the text, so " Alpha" takes 6 * 7 = 42 pixels. At 41 five
    // characters fit, the blank and the dots among them. Below 28 even the blank goes and the dots
    // remain, however narrow the cell.
    const FixedWidthMeasurer measurer(7);
    struct Case {
        qint32 width;
        const char* text;
    };
    for (const Case c : {Case{100, " Alpha"}, Case{42, " Alpha"}, Case{41, " A..."}, Case{28, " ..."},
                         Case{27, "..."}, Case{0, "..."}}) {
        EXPECT_EQ(FitText("Alpha", c.width, measurer, QFont()), c.text) << c.width;
    }
    // The blank alone takes 7 pixels, too much for 3, so even an empty text shows the dots.
    EXPECT_EQ(FitText("", 3, measurer, QFont()), "...");
}

TEST(TreeListLayoutTest, HintsNameTheRectangleCopiedToTheWindow)
{
    const PixelRect client{0, 0, 220, 181};
    struct Case {
        qint32 index;
        qint32 hint;
        PixelRect rect;
    };
    // Top row 2, rows of 17.
    const QList<Case> cases = {
        {5, 0, client},
        {5, 1, {0, 53, 220, 70}},
        {1, 1, {0, 2, 220, 19}}, // above the top row: the top row's strip
        {0, 1, client},
        {5, 2, {0, 53, 220, 181}},
        {-1, 2, client},
        {5, 4, {}},
        {5, -32768, client},
        {5, 0x8001, {0, 53, 220, 70}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HintRect(c.index, c.hint, 2, 17, 30, client), c.rect) << c.index << " " << c.hint;
    EXPECT_TRUE(HintHidesHighlight(-32768));
    EXPECT_TRUE(HintHidesHighlight(65536));
    EXPECT_FALSE(HintHidesHighlight(2));
}

} // namespace
