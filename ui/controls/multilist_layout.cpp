/*
 * Computes the list's rectangles, row counts, scroll ranges and hit tests from plain numbers,
 * keeping no state between calls. ReLayOut ties the first half together: the bar flags shape the
 * rows area, its height gives the row counts, and these decide the bars again. Items count from 1
 * with 0 for none, while column 0 is the check-box strip and -1 means no column. The header hit
 * tests need edges that ColumnEdges made from the current widths and scroll position.
 */
#include "ui/controls/multilist_layout.h"

#include <cmath>
#include <cstdlib>

namespace MultiListLayout {

qint32 Nint(double value)
{
    return static_cast<qint32>(std::nearbyint(value)); // the default mode rounds halves to even
}

// Takes a bar's thickness off only when its flag is set. A control smaller than its frame and bars
// gives a Bottom above Top, which CalculateVisibleRows answers with zero rows.
PixelRect DisplayRect(const Geometry& g, BarFlags bars)
{
    PixelRect r;
    r.Left = Frame;
    r.Top = g.showHeader ? g.headerHeight + Frame : Frame;
    r.Right = g.width - Frame - (bars.vertical ? g.vScrollWidth : 0);
    r.Bottom = g.height - Frame - (bars.horizontal ? g.hScrollHeight : 0);
    return r;
}

RowCounts CalculateVisibleRows(const PixelRect& rowsArea, qint32 rowHeight)
{
    const qint32 h = rowsArea.Bottom - rowsArea.Top;
    if (h <= 0 || rowHeight <= 0)
        return {};
    RowCounts counts;
    counts.fullRows = h / rowHeight;
    // A remainder adds one cut-off row: 100 px at 16 px a row gives 6 full and 7 visible rows.
    counts.visibleRows = counts.fullRows + (h % rowHeight != 0 ? 1 : 0);
    return counts;
}

VerticalRange UpdateVerticalScrollBar(qint32 count, qint32 fullRows, qint32 oldPageStep)
{
    VerticalRange range;
    range.pageStep = oldPageStep;
    // The highest top row that still fills the area: 10 items with 4 whole rows give 7, so items 7
    // to 10 show. A result of 1 or less means that everything fits.
    const qint32 n = count - fullRows + 1;
    if (n <= 1)
        return range;
    range.maximum = n;
    if (fullRows > 0)
        range.pageStep = fullRows;
    range.visible = true;
    return range;
}

HorizontalRange UpdateHorizontalScrollBar(const std::vector<double>& widths, const Geometry& g, bool vVisible,
                                          double letterWidth, qint32 oldPageStep)
{
    qint32 total = 0;
    // Rounds after each addition, as ColumnEdges does: widths 10.5 and 10.5 give 10, then 20.
    for (size_t c = 1; c < widths.size(); ++c)
        total = Nint(total + widths[c]);
    // The 4 is the frame on both sides.
    const qint32 client = vVisible ? g.width - g.vScrollWidth - 4 : g.width - 4;
    HorizontalRange range;
    range.pageStep = oldPageStep;
    if (total <= client)
        return range;
    const qint32 columns = static_cast<qint32>(widths.size()) - 1;
    // Columns of 300 px in a client of 196 px give a maximum of 103.
    range.maximum = total - client - 1;
    range.singleStep = Nint(letterWidth);
    // With no columns the rows area is narrower than nothing: page by what there is.
    range.pageStep = columns > 0 ? qMin(client, Nint(static_cast<double>(total) / columns)) : qMax(client, 0);
    range.visible = true;
    return range;
}

Layout ReLayOut(const Geometry& g, qint32 count, const std::vector<double>& widths, double letterWidth,
                BarFlags previous, qint32 oldVPageStep, qint32 oldHPageStep)
{
    Layout layout;
    layout.bars = previous;
    // Each pass can only bring a bar in that the last one's space left out;
    // a few passes settle any case.
    for (int pass = 0; pass < 4; ++pass) {
        // A pass that ends with the flags it began with has rows and bars in agreement, so the
        // loop can stop.
        const BarFlags before = layout.bars;
        layout.rows = CalculateVisibleRows(DisplayRect(g, layout.bars), g.rowHeight);
        layout.vertical = UpdateVerticalScrollBar(count, layout.rows.fullRows, oldVPageStep);
        // Set before the horizontal range is worked out, because a vertical bar narrows the client
        // the columns must fit.
        layout.bars.vertical = layout.vertical.visible;
        layout.horizontal = UpdateHorizontalScrollBar(widths, g, layout.bars.vertical, letterWidth, oldHPageStep);
        layout.bars.horizontal = layout.horizontal.visible;
        if (layout.bars == before)
            break;
    }
    // Counted again from the final flags, since the counts made in the loop used the flags from
    // the start of their pass.
    layout.rows = CalculateVisibleRows(DisplayRect(g, layout.bars), g.rowHeight);
    layout.rowsArea = DisplayRect(g, layout.bars);
    return layout;
}

PixelRect VerticalBarRect(const PixelRect& rowsArea, const Geometry& g)
{
    return {rowsArea.Right, rowsArea.Top, rowsArea.Right + g.vScrollWidth, rowsArea.Bottom};
}

PixelRect HorizontalBarRect(const PixelRect& rowsArea, const Geometry& g)
{
    return {rowsArea.Left, rowsArea.Bottom, rowsArea.Right, rowsArea.Bottom + g.hScrollHeight};
}

PixelRect ScrollbarCornerRect(const PixelRect& rowsArea, const Geometry& g)
{
    return {rowsArea.Right, rowsArea.Bottom, rowsArea.Right + g.vScrollWidth, rowsArea.Bottom + g.hScrollHeight};
}

qint32 MaxTopRow(qint32 count, qint32 fullRows)
{
    return qMax(1, count - fullRows + 1);
}

qint32 EnsureVisibleTopRow(qint32 current, qint32 topRow, qint32 fullRows)
{
    if (current <= 0)
        return topRow;
    if (current < topRow)
        return current;
    // Scrolls just far enough to bring the item into the last whole row: item 12 with top row 5
    // and 4 whole rows gives 9.
    if (current > topRow + fullRows - 1)
        return current - fullRows + 1;
    return topRow;
}

qint32 PositionFromIndex(qint32 index, qint32 count, qint32 topRow, const Geometry& g)
{
    const qint32 top = (g.showHeader ? g.headerHeight : 0) + Frame;
    if (index < 1 || index > count)
        return top;
    // Not limited to the shown rows. With top row 5, 16 px rows and a shown header of 20 px, item
    // 7 lies at 2 * 16 + 22 = 54.
    return (index - topRow) * g.rowHeight + top;
}

qint32 IndexFromPosition(qint32 y, qint32 count, qint32 topRow, const Geometry& g)
{
    // The same rows as PositionFromIndex: the frame is taken off too.
    const qint32 top = (g.showHeader ? g.headerHeight : 0) + Frame;
    // Tested before the division, which rounds toward zero and would map a y just above the rows
    // to topRow. A zero row height must not reach it either.
    if (y < top || g.rowHeight <= 0)
        return 0;
    const qint32 r = (y - top) / g.rowHeight + topRow;
    return r > count ? 0 : r;
}

bool IsVisible(qint32 index, qint32 topRow, qint32 visibleRows)
{
    return index >= topRow && index <= topRow + visibleRows - 1;
}

PixelRect ColumnLayout(qint32 column, const std::vector<double>& widths, bool checkBoxes, qint32 hPosition,
                  qint32 headerHeight)
{
    PixelRect r;
    r.Top = Frame;
    r.Bottom = headerHeight + Frame;
    r.Right = Frame - hPosition;
    r.Left = r.Right;
    for (qint32 i = 0; i <= column && i < static_cast<qint32>(widths.size()); ++i) {
        // Without check boxes column 1 keeps the strip's Left and so covers it: widths 4, 50 and
        // 60 at scroll position 0 put column 1 at 2 to 52 and column 2 at 52 to 112.
        if (!(i == 1 && !checkBoxes))
            r.Left = r.Right;
        r.Right = Nint(r.Left + widths[static_cast<size_t>(i)]);
    }
    return r;
}

std::vector<qint32> ColumnEdges(const std::vector<double>& widths, qint32 hPosition)
{
    std::vector<qint32> edges;
    edges.reserve(widths.size() + 1);
    edges.push_back(-hPosition);
    for (double width : widths)
        edges.push_back(Nint(edges.back() + width));
    return edges;
}

qint32 GetColumnDivider(double x, const std::vector<qint32>& edges, bool showHeader, bool checkBoxes)
{
    if (!showHeader)
        return -1;
    // Written as k + 1 < size() because size() - 1 would wrap round for an empty vector.
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        if (std::abs(x - edges[k + 1]) < 10 && (checkBoxes || k > 0))
            return static_cast<qint32>(k);
    }
    return -1;
}

qint32 HitDetectColumn(double x, const std::vector<qint32>& edges, bool showHeader)
{
    if (!showHeader)
        return -1;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        // A shared border goes to the left column, which is met first: with edges 0, 4 and 54 an x
        // of 4 gives column 0.
        if (edges[k] <= x && x <= edges[k + 1])
            return static_cast<qint32>(k);
    }
    return -1;
}

qint32 MouseOverColumn(double x, const std::vector<qint32>& edges)
{
    for (size_t k = 1; k + 1 < edges.size(); ++k) {
        if (edges[k] < x && x < edges[k + 1])
            return static_cast<qint32>(k);
    }
    return -1;
}

double DraggedColumnWidth(double x, qint32 resizeLeft)
{
    // With the left edge at 100, an x of 105 is held at 120 and gives 20, while 130.6 gives 31.
    const qint32 right = qMax(Nint(x), resizeLeft + 20);
    return right - resizeLeft;
}

qint32 WheelTopRow(qint32 position, qint32 maximum, qint32 rows)
{
    qint32 v = position - rows;
    if (v < 1)
        v = 1;
    if (v > maximum)
        v = maximum;
    return v;
}

bool IsListKey(qint32 keyCode)
{
    // The codes from PageUp to Down are contiguous, so one range covers paging, Home, End and the
    // arrows.
    return keyCode == Keys::Space || (keyCode >= Keys::PageUp && keyCode <= Keys::Down);
}

// The target is not held within the list: PageDown from item 8 of 10 with 5 whole rows gives 13,
// and Home gives 1 even for an empty list. The caller has to bound it, as
// MultiListModel::SetCurrentIndex does.
std::optional<qint32> KeyTarget(qint32 keyCode, qint32 current, qint32 count, qint32 fullRows)
{
    switch (keyCode) {
    case Keys::Down:
    case Keys::Right:
        if (current < count)
            return current + 1;
        break;
    case Keys::Up:
    case Keys::Left:
        if (current > 1)
            return current - 1;
        if (current == 0)
            return 1;
        break;
    case Keys::PageDown:
        if (current < count)
            return current + fullRows;
        break;
    case Keys::PageUp:
        if (current >= 2)
            return qMax(1, current - fullRows);
        break;
    case Keys::Home:
        return 1;
    case Keys::End:
        return count;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace MultiListLayout
