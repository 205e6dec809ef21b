/*
 * Tests the layout arithmetic of a multi-column list as pure functions on a Geometry, with no
 * window involved. DisplayRect finds the area left for rows, the row counts and scroll ranges
 * follow from it, and ReLayOut combines these steps until both scroll bars are settled. Further
 * tests cover header cells and dividers, the mapping between rows and pixels, and the row reached
 * by wheel or keys. Rows are numbered from 1 with 0 for none; header columns count from 0, the
 * check box strip, with -1 for none.
 */
#include "ui/controls/multilist_layout.h"

#include <gtest/gtest.h>

using namespace MultiListLayout;

namespace {

// A list 17 px a row with its header 19 px high, bars 16 and 17 px thick.
Geometry ListOf(qint32 width, qint32 height, bool header = false)
{
    Geometry g;
    g.width = width;
    g.height = height;
    g.rowHeight = 17;
    g.headerHeight = 19;
    g.showHeader = header;
    g.vScrollWidth = 16;
    g.hScrollHeight = 17;
    return g;
}

TEST(MultiListLayout, NintRoundsHalvesToEven)
{
    // Halves go to the even neighbour, 2.5 down and 3.5 up, unlike std::round, which moves them
    // away from zero. The width sums further down depend on this.
    EXPECT_EQ(Nint(2.5), 2);
    EXPECT_EQ(Nint(3.5), 4);
    EXPECT_EQ(Nint(-0.5), 0);
    EXPECT_EQ(Nint(4.49), 4);
}

TEST(MultiListLayout, RowsAreaSitsInsideFrameHeaderAndBars)
{
    const Geometry plain = ListOf(200, 181);
    // The frame takes 2 pixels on each side. With both bars the right edge drops by 16 to 182 and
    // the bottom by 17 to 162.
    EXPECT_EQ(DisplayRect(plain, {}), (PixelRect{2, 2, 198, 179}));
    EXPECT_EQ(DisplayRect(plain, {true, true}), (PixelRect{2, 2, 182, 162}));
    const Geometry header = ListOf(200, 181, true);
    const PixelRect rows = DisplayRect(header, {true, true});
    EXPECT_EQ(rows, (PixelRect{2, 21, 182, 162}));
    // The bars lie in the strips cut from the rows area, so the vertical one starts below the
    // header, at 21. The corner fills the square that neither bar covers.
    EXPECT_EQ(VerticalBarRect(rows, header), (PixelRect{182, 21, 198, 162}));
    EXPECT_EQ(HorizontalBarRect(rows, header), (PixelRect{2, 162, 182, 179}));
    EXPECT_EQ(ScrollbarCornerRect(rows, header), (PixelRect{182, 162, 198, 179}));
}

// The height of the rows area, the rows that fit whole, and those at least partly shown.
struct RowCase {
    qint32 height;
    qint32 full;
    qint32 visible;
};

TEST(MultiListLayout, WholeAndPartRows)
{
    // 177 pixels hold ten rows of 17 and 7 pixels of an eleventh; 170 is an exact fit with no part
    // row. A height of zero or less must give no rows, never a negative count.
    const RowCase cases[] = {{177, 10, 11}, {170, 10, 10}, {16, 0, 1}, {0, 0, 0}, {-3, 0, 0}};
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.height);
        const RowCounts rows = CalculateVisibleRows({2, 2, 100, 2 + c.height}, 17);
        EXPECT_EQ(rows.fullRows, c.full);
        EXPECT_EQ(rows.visibleRows, c.visible);
    }
}

// The page field is the expected page step; the test passes 7 as the previous one, so a 7 here
// means it was left alone.
struct VRangeCase {
    qint32 count;
    qint32 fullRows;
    qint32 maximum;
    qint32 page;
    bool visible;
};

TEST(MultiListLayout, VerticalRange)
{
    // The maximum is the last useful top row, count - fullRows + 1: for 25 items and 10 rows, 16.
    // When everything fits it is 1. With no whole row visible the old page step is kept, since a
    // step of 0 would not move the list.
    const VRangeCase cases[] = {
        {25, 10, 16, 10, true},   // 177 px at 17 a row
        {0, 10, 1, 7, false},     // empty
        {10, 10, 1, 7, false},    // exactly full
        {11, 10, 2, 10, true},    // one more
        {1, 0, 2, 7, true},       // lower than a row: the page step stays
    };
    for (const VRangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.fullRows << " rows");
        const VerticalRange range = UpdateVerticalScrollBar(c.count, c.fullRows, 7);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.pageStep, c.page);
        EXPECT_EQ(range.visible, c.visible);
    }
}

TEST(MultiListLayout, HorizontalRange)
{
    const Geometry g = ListOf(184, 100); // rows area 180 wide
    const std::vector<double> fit{4, 100, 80};
    // The columns need 100 + 80 = 180, exactly the room there is, so no bar appears. The strip's 4
    // pixels do not count without check boxes.
    EXPECT_FALSE(UpdateHorizontalScrollBar(fit, g, false, 11.4, 5).visible);
    const HorizontalRange over = UpdateHorizontalScrollBar({4, 100, 81}, g, false, 11.4, 5);
    EXPECT_TRUE(over.visible);
    // The maximum is one less than the overhang: 181 - 180 - 1 = 0. With the vertical bar the room
    // is 164, which gives 180 - 164 - 1 = 15 below.
    EXPECT_EQ(over.maximum, 0);
    EXPECT_EQ(over.singleStep, 11);
    // The average is (100 + 81) / 2 = 90.5, which rounds to the even 90.
    EXPECT_EQ(over.pageStep, 90); // the average column, less than the rows area
    // The vertical bar takes its width from the columns' room.
    const HorizontalRange beside = UpdateHorizontalScrollBar(fit, g, true, 11.4, 5);
    EXPECT_TRUE(beside.visible);
    EXPECT_EQ(beside.maximum, 15);
    EXPECT_EQ(beside.pageStep, 90);
    // Widths are summed in whole pixels as they go: 60.5 -> 60, 60 + 60.5 -> 120.
    EXPECT_EQ(UpdateHorizontalScrollBar({0, 60.5, 60.5, 60.5}, ListOf(184, 100), false, 8, 5).maximum, 0);
    // No columns and a rows area narrower than nothing: a page of what there is.
    EXPECT_EQ(UpdateHorizontalScrollBar({4}, ListOf(3, 100), false, 8, 5).pageStep, 0);
}

TEST(MultiListLayout, ReLayOutSettlesBothBars)
{
    // 10 rows fit without a horizontal bar; the columns need one, which takes a row.
    const Geometry g = ListOf(184, 174);
    const Layout first = ReLayOut(g, 10, {4, 100, 100}, 8, {}, 1, 1);
    EXPECT_TRUE(first.bars.horizontal);
    EXPECT_TRUE(first.bars.vertical);
    // Each bar brings on the other: columns of 200 exceed 180, the horizontal bar cuts the height
    // from 170 to 153, nine rows remain for ten items, and so the vertical bar is needed as well.
    EXPECT_EQ(first.rows.fullRows, 9);
    EXPECT_EQ(first.vertical.maximum, 2);
    EXPECT_EQ(first.rowsArea, (PixelRect{2, 2, 166, 155}));
    // Starting from both bars, a list that fits drops both.
    const Layout fits = ReLayOut(g, 3, {4, 50, 50}, 8, {true, true}, 1, 1);
    EXPECT_EQ(fits.bars, (BarFlags{false, false}));
    EXPECT_EQ(fits.rows.fullRows, 10);
}

TEST(MultiListLayout, HeaderCellsFollowTheColumnsAndTheOffset)
{
    struct Case {
        bool checkBoxes;
        double strip;
        qint32 position;
        PixelRect cells[3];
    };
    // Without check boxes column 1 starts at the frame and lies over the 4-pixel strip; with them
    // it starts after the strip, at 2 + 21 = 23. The scroll position is subtracted from both
    // sides, so cells keep their width and may lie left of the frame.
    const Case cases[] = {
        {false, 4, 0, {{2, 2, 6, 21}, {2, 2, 102, 21}, {102, 2, 182, 21}}},
        {true, 21, 0, {{2, 2, 23, 21}, {23, 2, 123, 21}, {123, 2, 203, 21}}},
        {false, 4, 30, {{-28, 2, -24, 21}, {-28, 2, 72, 21}, {72, 2, 152, 21}}},
        {true, 21, 30, {{-28, 2, -7, 21}, {-7, 2, 93, 21}, {93, 2, 173, 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "check boxes " << c.checkBoxes << ", position " << c.position);
        for (qint32 column = 0; column < 3; ++column)
            EXPECT_EQ(ColumnLayout(column, {c.strip, 100, 80}, c.checkBoxes, c.position, 19), c.cells[column]);
    }
}

TEST(MultiListLayout, RowsAndPositionsAgreeOnEveryLine)
{
    struct Case {
        bool header;
        qint32 topRow;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}, Case{true, 4}}) {
        SCOPED_TRACE(testing::Message() << "header " << c.header << ", top row " << c.topRow);
        const Geometry g = ListOf(200, 200, c.header);
        const qint32 count = 6;
        // Both the first and the last pixel of a row must map back to that row, so neighbouring
        // rows neither overlap nor leave a gap.
        for (qint32 index = c.topRow; index <= count; ++index) {
            const qint32 top = PositionFromIndex(index, count, c.topRow, g);
            EXPECT_EQ(IndexFromPosition(top, count, c.topRow, g), index);
            EXPECT_EQ(IndexFromPosition(top + g.rowHeight - 1, count, c.topRow, g), index);
        }
        const qint32 rowsTop = c.header ? 21 : 2;
        EXPECT_EQ(PositionFromIndex(c.topRow, count, c.topRow, g), rowsTop);
        EXPECT_EQ(IndexFromPosition(rowsTop - 1, count, c.topRow, g), 0); // frame or header
        // The first pixel below the last item belongs to no row, even though the rows area goes
        // on.
        EXPECT_EQ(IndexFromPosition(PositionFromIndex(count, count, c.topRow, g) + g.rowHeight, count, c.topRow, g), 0);
        // An index outside 1..count yields the top of the rows area. A caller cannot tell this
        // from the top row's own position and must check the index first.
        EXPECT_EQ(PositionFromIndex(0, count, c.topRow, g), rowsTop);
        EXPECT_EQ(PositionFromIndex(count + 1, count, c.topRow, g), rowsTop);
        EXPECT_EQ(IndexFromPosition(50, 0, c.topRow, g), 0); // empty list
    }
    // A row above the top row lies above the rows area.
    EXPECT_EQ(PositionFromIndex(1, 6, 4, ListOf(200, 200, true)), 21 - 3 * 17);
}

TEST(MultiListLayout, VisibleRowsAndScrollingIntoView)
{
    // Eleven rows counted from top row 5 end at 15; row 16 is the first one out of view.
    EXPECT_TRUE(IsVisible(15, 5, 11));   // the partly shown row
    EXPECT_FALSE(IsVisible(16, 5, 11));
    EXPECT_FALSE(IsVisible(4, 5, 11));
    EXPECT_EQ(EnsureVisibleTopRow(3, 5, 10), 3);   // above: becomes the top row
    // Scrolling into view counts whole rows, so row 15, visible only in part, still moves the
    // list: 15 - 10 + 1 = 6. Row 14 is already whole and leaves the top row at 5.
    EXPECT_EQ(EnsureVisibleTopRow(15, 5, 10), 6);  // below the whole rows: the last whole row
    EXPECT_EQ(EnsureVisibleTopRow(14, 5, 10), 5);
    EXPECT_EQ(MaxTopRow(25, 10), 16);
    // A list shorter than the page keeps 1 as its top row: 3 - 10 + 1 would be negative.
    EXPECT_EQ(MaxTopRow(3, 10), 1);
}

TEST(MultiListLayout, HeaderHitTests)
{
    // Strip 4, columns 100 and 80: edges -0, 4, 104, 184 from the left of the frame.
    const std::vector<double> widths{4, 100, 80};
    const std::vector<qint32> edges = ColumnEdges(widths, 0);
    // Edge i is the left side of column i and edge i + 1 its right side, so three widths give four
    // edges. Divider i is the right edge of column i, with 0 for the strip.
    EXPECT_EQ(edges, (std::vector<qint32>{0, 4, 104, 184}));
    EXPECT_EQ(ColumnEdges(widths, 30), (std::vector<qint32>{-30, -26, 74, 154}));

    // The hit column includes its right edge, so x = 104 belongs to column 1. The over column
    // leaves out borders and the strip, as the -1 at 4, 104 and 184 shows.
    struct Case {
        double x;
        qint32 divider;
        qint32 dividerWithBoxes;
        qint32 hit;
        qint32 over;
    };
    const Case cases[] = {
        {-0.5, -1, 0, -1, -1},
        {0, -1, 0, 0, -1},
        {4, -1, 0, 0, -1},      // the strip's divider only with check boxes; the left column wins the edge
        {13.99, -1, 0, 1, 1},   // within 9.99 px
        {14, -1, -1, 1, 1},
        {94.01, 1, 1, 1, 1},
        {104, 1, 1, 1, -1},     // on a border: no text column
        {113.99, 1, 1, 2, 2},
        {174.5, 2, 2, 2, 2},
        {184, 2, 2, 2, -1},
        {193.99, 2, 2, -1, -1},
        {194, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(GetColumnDivider(c.x, edges, true, false), c.divider);
        EXPECT_EQ(GetColumnDivider(c.x, edges, true, true), c.dividerWithBoxes);
        EXPECT_EQ(HitDetectColumn(c.x, edges, true), c.hit);
        EXPECT_EQ(MouseOverColumn(c.x, edges), c.over);
        // With the third argument false both functions answer -1 at every x tried here, even right
        // on a divider.
        EXPECT_EQ(GetColumnDivider(c.x, edges, false, true), -1);
        EXPECT_EQ(HitDetectColumn(c.x, edges, false), -1);
    }
    // Two dividers within reach: the left one wins.
    const std::vector<qint32> close = ColumnEdges({4, 100, 8}, 0);
    EXPECT_EQ(GetColumnDivider(108, close, true, false), 1);
    EXPECT_EQ(GetColumnDivider(110, close, true, false), 1);
    EXPECT_EQ(GetColumnDivider(114.5, close, true, false), 2);
    EXPECT_EQ(DraggedColumnWidth(3, 4), 20.0);
    EXPECT_EQ(DraggedColumnWidth(60.5, 4), 56.0);
}

TEST(MultiListLayout, TheWheelMovesTheTopRowWithinItsRange)
{
    struct Case {
        qint32 position;
        qint32 maximum;
        qint32 rows;
        qint32 top;
    };
    // The rows are subtracted, so a negative count moves down the list: 5 + 2 = 7. The result is
    // held between 1 and the maximum, which turns 7 into 6 and 2 - 2 = 0 into 1.
    const Case cases[] = {
        {5, 16, -2, 7}, {5, 6, -2, 6}, {5, 16, 2, 3}, {2, 16, 2, 1}, {4, 16, 0, 4}, {1, 1, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " by " << c.rows);
        EXPECT_EQ(WheelTopRow(c.position, c.maximum, c.rows), c.top);
    }
}

TEST(MultiListLayout, KeysMoveTheCurrentItem)
{
    struct Case {
        qint32 key;
        qint32 current;
        qint32 count;
        // Empty when the key leaves the current item where it is, which differs from a target of
        // 0.
        std::optional<qint32> target;
    };
    // Left and Right act like Up and Down. A current item of 0 means none, and both directions
    // then go to row 1. PageDown is not limited to the list, 24 + 10 = 34 of 25, while PageUp
    // stops at 1. In an empty list Home still gives 1 and End gives the count, 0.
    const Case cases[] = {
        {Keys::Down, 4, 5, 5},       {Keys::Down, 5, 5, std::nullopt},  {Keys::Right, 0, 5, 1},
        {Keys::Up, 0, 5, 1},         {Keys::Up, 1, 5, std::nullopt},    {Keys::Left, 3, 5, 2},
        {Keys::PageDown, 24, 25, 34}, {Keys::PageDown, 25, 25, std::nullopt},
        {Keys::PageUp, 3, 25, 1},    {Keys::PageUp, 1, 25, std::nullopt}, {Keys::PageUp, 15, 25, 5},
        {Keys::Home, 0, 0, 1},       {Keys::End, 3, 0, 0},              {Keys::Space, 3, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " on " << c.current);
        EXPECT_EQ(KeyTarget(c.key, c.current, c.count, 10), c.target);
        // Space counts as a list key although it has no target, so an empty target does not mean
        // the key is foreign to the list.
        EXPECT_TRUE(IsListKey(c.key));
    }
    EXPECT_FALSE(IsListKey(13));
    EXPECT_FALSE(IsListKey(41));
}

} // namespace
