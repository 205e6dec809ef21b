#pragma once

#include "ui/controls/pixel_rect.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

class TextMeasurer;

// Where a TreeList puts its rows and the parts of each row, as plain
// functions: the widget draws and hit-tests with them, tests call them
// without painting. Rectangles exclude their right and bottom edges; a line
// leaves out its end point.
namespace TreeListLayout {

constexpr qint32 Margin = 2;          // frame round the rows
constexpr qint32 ContentLeft = 6;     // left edge of every row's content
constexpr qint32 Gap = 4;             // after the plus/minus box, the check-box column, before a child
constexpr qint32 ChildBranchLength = 12;
constexpr qint32 IconRightGap = 5;
constexpr qint32 ExpanderSize = 9;    // the plus and minus boxes
constexpr qint32 CheckBoxSize = 13;   // the check boxes
constexpr qint32 VisibleCheckBoxWidth = 13;
constexpr qint32 HiddenCheckBoxWidth = 1;

struct Line {
    qint32 X1 = 0;
    qint32 Y1 = 0;
    qint32 X2 = 0;
    qint32 Y2 = 0;
    friend bool operator==(const Line&, const Line&) = default;
};

// What the whole list decides about each row's layout.
struct ListOptions {
    qint32 rowHeight = 0;
    qint32 right = 0; // the rows' right edge (client width − 2, less a shown scroll bar)
    bool hasChildItems = false;
    bool rootBranchLinesVisible = true;
    bool checkBoxesVisible = true;
    bool alignIconRight = false;
    QSize expanderSize{ExpanderSize, ExpanderSize};
    QSize checkBoxSize{CheckBoxSize, CheckBoxSize};
    qint32 CheckBoxWidth() const { return checkBoxesVisible ? VisibleCheckBoxWidth : HiddenCheckBoxWidth; }
};

// What one row's item is and where it stands among the rows.
struct RowFacts {
    bool isChild = false;
    bool hasChildren = false;
    bool expanded = false;
    bool checkboxItem = false;
    QSize iconSize; // empty: no icon
    bool onLastParentBranch = false; // no root row follows this row
    bool lastOrBeforeRoot = false;   // the last row, or the next row is a root row
};

// The parts of one row. A part that is not drawn has an empty rectangle and
// a left of −1.
struct RowGeometry {
    PixelRect background;
    QList<Line> lines;
    PixelRect expander;
    PixelRect checkBox;
    PixelRect icon;
    PixelRect highlight;
    PixelRect text;
    qint32 expanderLeft = -1;
    qint32 checkBoxLeft = -1;
    qint32 textLeft = 0;
};

// Lays out the row whose top is top.
RowGeometry LayoutRow(const ListOptions& options, const RowFacts& facts, qint32 top);

// The height of "|" in the font, plus 2.
qint32 RowHeight(const TextMeasurer& measurer, const QFont& font);

struct RowCounts {
    qint32 visible = 0; // rows that fit, a partly visible last row counted
    qint32 page = 0;    // whole rows that fit
};
RowCounts CalculateVisibleRows(qint32 clientHeight, qint32 rowHeight);

// The top of a display row on screen: 2 for a row ≤ 0 or past the items.
qint32 RowTop(qint32 row, qint32 topRow, qint32 rowHeight, qint32 itemCount);
// The rows' right edge.
qint32 RowsRight(qint32 clientWidth, bool scrollBarVisible, qint32 scrollBarWidth);

// The display row drawn under y, or −1 (the frame, or below the last row).
qint32 IndexFromPosition(qint32 y, qint32 rowHeight, qint32 topRow, qint32 displayCount);
// A press at x hits the box drawn from left (both edges count); a box never
// drawn (left −1) is never hit.
bool HitsExpander(qint32 x, qint32 left);
bool HitsCheckBox(qint32 x, qint32 left);

// The largest top row, and a top row brought into range.
qint32 ScrollMaximum(qint32 displayCount, qint32 pageRows);
qint32 ClampTopRow(qint32 topRow, qint32 displayCount, qint32 pageRows);
// The scroll value after a wheel turn of rows toward the top (WheelRows):
// value − rows, within minimum … maximum.
qint32 WheelValue(qint32 value, qint32 rows, qint32 minimum, qint32 maximum);

// The text as a row shows it in width pixels: a leading blank, and when it is
// too wide, cut at the end and "..." appended.
QString FitText(const QString& text, qint32 width, const TextMeasurer& measurer, const QFont& font);

// The rectangle of the client area that a redraw with the hint reaches, and
// whether the hint draws the current row without its highlight.
PixelRect HintRect(qint32 index, qint32 hint, qint32 topRow, qint32 rowHeight, qint32 itemCount,
                   const PixelRect& client);
bool HintHidesHighlight(qint32 hint);

} // namespace TreeListLayout
