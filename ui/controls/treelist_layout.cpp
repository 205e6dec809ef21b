/*
 * Turns list options, row facts and pixel sizes into rectangles, lines and row counts, keeping no
 * state between calls. LayoutRow moves a left edge rightwards past branch lines, boxes and icon,
 * and what remains up to the right edge is the text. The vertical functions share one grid, rows
 * of rowHeight starting Margin below the top, so RowTop and IndexFromPosition must change
 * together.
 */
#include "ui/controls/treelist_layout.h"

#include "ui/controls/text_measurer.h"

#include <algorithm>
#include <cmath>

namespace TreeListLayout {

RowGeometry LayoutRow(const ListOptions& options, const RowFacts& facts, qint32 top)
{
    RowGeometry row;
    const qint32 h = options.rowHeight;
    const qint32 bottom = top + h;
    const qint32 middle = top + (bottom - top) / 2;
    const qint32 p = options.expanderSize.width();
    const qint32 c = options.CheckBoxWidth();
    qint32 left = ContentLeft;
    qint32 right = options.right;
    // Set before an icon can narrow right, so the background keeps the full row width.
    row.background = {ContentLeft, top, right, bottom - 1};

    if (options.rootBranchLinesVisible && options.hasChildItems) {
        const qint32 x0 = ContentLeft + p / 2;
        // The root line ends halfway down the last root row; beside that root's children end
        // equals top and no line is added.
        const qint32 end = facts.onLastParentBranch ? (facts.isChild ? top : middle) : bottom;
        if (end != top)
            row.lines.append({x0, top, x0, end});
        if (!facts.isChild)
            row.lines.append({x0, middle, x0 + p / 2 + c + Gap, middle});
    }
    if (facts.isChild) {
        // With check boxes visible this is 6 + 9 + 4 + 6 = 25, the x of the line dropped from the
        // parent's check-box column (19 + 6), so the two join.
        left = p + ContentLeft + Gap + c / 2;
        const qint32 end = facts.lastOrBeforeRoot ? middle : bottom;
        if (end > top) {
            row.lines.append({left, top, left, end});
            row.lines.append({left, middle, left + ChildBranchLength, middle});
        }
        left += Gap;
    }
    if (facts.hasChildren) {
        const qint32 boxTop = top + (h - options.expanderSize.height()) / 2;
        row.expander = {left, boxTop, left + p, boxTop + options.expanderSize.height()};
        row.expanderLeft = left;
    }
    // Root rows give up the expander column even without children of their own, so their contents
    // line up at 9 + 6 + 4 = 19.
    if (options.hasChildItems && !facts.isChild)
        left = p + left + Gap;
    const bool branchBelow = facts.hasChildren && facts.expanded;
    if (facts.checkboxItem) {
        if (branchBelow)
            row.lines.append({left + c / 2, middle, left + c / 2, bottom});
        if (options.checkBoxesVisible) {
            // Measured from the bottom, so an odd spare pixel goes above: height 18 and box 13
            // leave 3 above, 2 below.
            const qint32 boxBottom = bottom - (h - options.checkBoxSize.height()) / 2;
            row.checkBox = {left, boxBottom - options.checkBoxSize.height(), left + options.checkBoxSize.width(),
                            boxBottom};
            row.checkBoxLeft = left;
            left += c + Gap;
        }
    } else if (!facts.isChild && options.hasChildItems) {
        if (branchBelow)
            row.lines.append({left + c / 2, middle, left + c / 2, bottom});
        left += c + Gap;
    }
    if (!facts.iconSize.isEmpty()) {
        const qint32 w = facts.iconSize.width();
        const qint32 iconHeight = facts.iconSize.height();
        const qint32 x = options.alignIconRight ? right - w - IconRightGap : left + 1;
        const qint32 y = top + (h - iconHeight) / 2;
        row.icon = {x, y, x + w, y + iconHeight};
        if (options.alignIconRight)
            right = x - 1;
        else
            left = w + left + 2;
    }
    // Without child items and check boxes the highlight starts at the frame and so takes in a
    // left-hand icon.
    const qint32 highlightLeft = options.hasChildItems || options.checkBoxesVisible ? left : Margin;
    row.highlight = {highlightLeft, top, right, bottom - 1};
    row.text = {left, top, right, bottom};
    row.textLeft = left;
    return row;
}

qint32 RowHeight(const TextMeasurer& measurer, const QFont& font)
{
    return measurer.TextHeight(QStringLiteral("|"), font) + 2;
}

RowCounts CalculateVisibleRows(qint32 clientHeight, qint32 rowHeight)
{
    if (clientHeight <= 0 || rowHeight <= 0)
        return {};
    const qint32 h = clientHeight - 2 * Margin;
    if (h <= 0)
        return {};
    // A client height of 104 leaves 100 inside the frame: rows of 18 give 5 whole and 6 visible.
    return {h / rowHeight + (h % rowHeight > 0 ? 1 : 0), h / rowHeight};
}

qint32 RowTop(qint32 row, qint32 topRow, qint32 rowHeight, qint32 itemCount)
{
    if (row <= 0 || row > itemCount)
        return Margin;
    return (row - topRow) * rowHeight + Margin;
}

qint32 RowsRight(qint32 clientWidth, bool scrollBarVisible, qint32 scrollBarWidth)
{
    return clientWidth - Margin - (scrollBarVisible ? scrollBarWidth : 0);
}

qint32 IndexFromPosition(qint32 y, qint32 rowHeight, qint32 topRow, qint32 displayCount)
{
    // The rows are drawn from y = 2 down: the frame above them is no row.
    if (rowHeight <= 0 || y < Margin)
        return -1;
    // Division truncates towards zero, so without the Margin check y = 0 would count as the top
    // row.
    const qint32 row = (y - Margin) / rowHeight + topRow;
    return row > displayCount - 1 ? -1 : row;
}

bool HitsExpander(qint32 x, qint32 left)
{
    return left >= 0 && x >= left && x <= left + ExpanderSize;
}

bool HitsCheckBox(qint32 x, qint32 left)
{
    return left >= 0 && x >= left && x <= left + CheckBoxSize;
}

qint32 ScrollMaximum(qint32 displayCount, qint32 pageRows)
{
    return std::max(displayCount - pageRows, 0);
}

qint32 ClampTopRow(qint32 topRow, qint32 displayCount, qint32 pageRows)
{
    // ScrollMaximum is never negative, which keeps the bounds in the order std::clamp requires.
    return std::clamp(topRow, 0, ScrollMaximum(displayCount, pageRows));
}

qint32 WheelValue(qint32 value, qint32 rows, qint32 minimum, qint32 maximum)
{
    // Subtracting in 64 bits cannot overflow, whatever the two values.
    const qint64 wanted = static_cast<qint64>(value) - rows;
    return static_cast<qint32>(std::clamp<qint64>(wanted, minimum, std::max(minimum, maximum)));
}

QString FitText(const QString& text, qint32 width, const TextMeasurer& measurer, const QFont& font)
{
    QString shown = QLatin1Char(' ') + text;
    if (measurer.TextWidth(shown, font) <= width)
        return shown;
    const QString ellipsis = QStringLiteral("...");
    const qint32 dots = measurer.TextWidth(ellipsis, font);
    // The leading blank may be cut too; when even the dots are too wide, "..." alone is returned.
    while (!shown.isEmpty() && measurer.TextWidth(shown, font) + dots > width)
        shown.chop(1);
    return shown + ellipsis;
}

PixelRect HintRect(qint32 index, qint32 hint, qint32 topRow, qint32 rowHeight, qint32 itemCount,
                   const PixelRect& client)
{
    // The low 15 bits choose the area: 0x8001 is kind 1 with the highlight hidden.
    const qint32 kind = hint & 0x7FFF;
    if (kind == 0 || ((kind == 1 || kind == 2) && index <= 0))
        return client;
    if (kind != 1 && kind != 2)
        return {};
    const qint32 top = RowTop(index < topRow ? topRow : index, topRow, rowHeight, itemCount);
    return {client.Left, top, client.Right, kind == 1 ? top + rowHeight : client.Bottom};
}

bool HintHidesHighlight(qint32 hint)
{
    // The unsigned mask includes the sign bit, so negative hints hide the highlight too.
    return (static_cast<quint32>(hint) & 0xFFFF8000u) != 0;
}

} // namespace TreeListLayout
