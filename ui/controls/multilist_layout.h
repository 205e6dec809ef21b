#pragma once

#include "ui/controls/pixel_rect.h"

#include <QtGlobal>
#include <optional>
#include <vector>

// Where everything of a MultiList lies in its client area and how it scrolls,
// as plain functions of the control's numbers. All values are whole pixels;
// rectangles have an exclusive right and bottom.
namespace MultiListLayout {

// The nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint32 Nint(double value);

// The frame around the list, on every side.
inline constexpr qint32 Frame = 2;

// The fixed numbers of one control.
struct Geometry {
    qint32 width = 0;          // client width W
    qint32 height = 0;         // client height H
    qint32 rowHeight = 1;
    qint32 headerHeight = 0;
    bool showHeader = false;
    qint32 vScrollWidth = 0;   // VW
    qint32 hScrollHeight = 0;  // HH
};

struct BarFlags {
    bool vertical = false;
    bool horizontal = false;
    bool operator==(const BarFlags&) const = default;
};

// The rows area, inside the frame, below the header and beside the bars.
PixelRect DisplayRect(const Geometry& g, BarFlags bars);

struct RowCounts {
    qint32 fullRows = 0;     // whole rows
    qint32 visibleRows = 0;  // with a partly shown last row
};
RowCounts CalculateVisibleRows(const PixelRect& rowsArea, qint32 rowHeight);

struct VerticalRange {
    qint32 maximum = 1;      // the minimum is 1
    qint32 pageStep = 0;
    bool visible = false;
};
// oldPageStep stays when there is no whole row.
VerticalRange UpdateVerticalScrollBar(qint32 count, qint32 fullRows, qint32 oldPageStep);

struct HorizontalRange {
    qint32 maximum = 0;      // the minimum is 0; with no bar the position is 0
    qint32 singleStep = 0;
    qint32 pageStep = 0;
    bool visible = false;
};
// widths: the column widths, index 0 the check-box strip (not counted);
// letterWidth: the width of "W" in the control's font.
HorizontalRange UpdateHorizontalScrollBar(const std::vector<double>& widths, const Geometry& g, bool vVisible,
                                          double letterWidth, qint32 oldPageStep);

// The whole re-layout: row counts and both ranges, repeated until the bar
// flags no longer change, so that no row hides under a bar that came in.
struct Layout {
    BarFlags bars;
    PixelRect rowsArea;
    RowCounts rows;
    VerticalRange vertical;
    HorizontalRange horizontal;
};
Layout ReLayOut(const Geometry& g, qint32 count, const std::vector<double>& widths, double letterWidth,
                BarFlags previous, qint32 oldVPageStep, qint32 oldHPageStep);

// Where the bars and the square between them go.
PixelRect VerticalBarRect(const PixelRect& rowsArea, const Geometry& g);
PixelRect HorizontalBarRect(const PixelRect& rowsArea, const Geometry& g);
PixelRect ScrollbarCornerRect(const PixelRect& rowsArea, const Geometry& g);

// The top row that puts the last item in the last whole row, at least 1.
qint32 MaxTopRow(qint32 count, qint32 fullRows);
// The top row that shows the current item among the whole rows.
qint32 EnsureVisibleTopRow(qint32 current, qint32 topRow, qint32 fullRows);

// Top y of an item's row; the rows area's top for an index outside 1..count.
qint32 PositionFromIndex(qint32 index, qint32 count, qint32 topRow, const Geometry& g);
// The item drawn at y, 0 for none (above the rows or below the last item).
qint32 IndexFromPosition(qint32 y, qint32 count, qint32 topRow, const Geometry& g);
bool IsVisible(qint32 index, qint32 topRow, qint32 visibleRows);

// The header cell of a column (0 the strip): top 2, bottom headerHeight + 2;
// without check boxes column 1 starts where the strip starts.
PixelRect ColumnLayout(qint32 column, const std::vector<double>& widths, bool checkBoxes, qint32 hPosition,
                  qint32 headerHeight);

// The spans of the header hit tests: R(-1) = -hPosition, R(k) = nint(R(k-1) + width k).
// Element k + 1 holds R(k).
std::vector<qint32> ColumnEdges(const std::vector<double>& widths, qint32 hPosition);
// The column whose right divider lies within 9.99 px of x (the left one where two do), -1 for none.
qint32 GetColumnDivider(double x, const std::vector<qint32>& edges, bool showHeader, bool checkBoxes);
// The column 0..n whose span holds x, borders included, -1 for none.
qint32 HitDetectColumn(double x, const std::vector<qint32>& edges, bool showHeader);
// The text column 1..n strictly inside whose span x lies, -1 for none.
qint32 MouseOverColumn(double x, const std::vector<qint32>& edges);
// A dragged column's new width: never narrower than 20 px.
double DraggedColumnWidth(double x, qint32 resizeLeft);

// The top row after a wheel turn of rows toward the top (WheelRows), within 1 … maximum.
qint32 WheelTopRow(qint32 position, qint32 maximum, qint32 rows);

// Key codes of the keys the list handles itself.
namespace Keys {
inline constexpr qint16 PageUp = 33;
inline constexpr qint16 PageDown = 34;
inline constexpr qint16 End = 35;
inline constexpr qint16 Home = 36;
inline constexpr qint16 Left = 37;
inline constexpr qint16 Up = 38;
inline constexpr qint16 Right = 39;
inline constexpr qint16 Down = 40;
inline constexpr qint16 Space = 32;
} // namespace Keys
bool IsListKey(qint32 keyCode);
// The item a moving key makes current, none when it moves nothing (Space moves nothing).
std::optional<qint32> KeyTarget(qint32 keyCode, qint32 current, qint32 count, qint32 fullRows);

} // namespace MultiListLayout
