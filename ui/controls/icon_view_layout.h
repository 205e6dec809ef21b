#pragma once

#include "ui/controls/pixel_rect.h"
#include "ui/controls/text_measurer.h"

#include <QFont>
#include <QList>
#include <QStringList>

// The icon view's grid without a window: cell sizes, where each image and
// caption goes, the hit test and the canvas colour. One row pitch (the cell
// height + 20, from the tallest caption of all) serves drawing, edges and hit
// tests alike.
namespace IconViewLayout {

// Nearest whole number, a half to the even neighbour.
int Nint(double value);

// nint(nint(canvasWidth - 20) / columns), as 16-bit; 0 without columns.
int CellWidth(int canvasWidth, int columns);
// Where the image sits in its cell: 0 left, 1 centre, any other value right.
int ImageOffset(int alignment, int cellWidth, int imageWidth);

// The caption broken into lines that fit the width: at CR LF and between
// words; a word wider than the width is cut and ended with "...".
QStringList CaptionLines(const QString& caption, int width, const TextMeasurer& measurer, const QFont& font);

struct Grid {
    int Columns = 0;
    int Count = 0;
    int CellWidth = 0;
    // Image height + tallest caption + 5.
    int CellHeight = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;
    int ImageOffset = 0;
    int LineHeight = 0;
    QList<QStringList> Captions;

    int RowCount() const { return Columns > 0 ? (Count + Columns - 1) / Columns : 0; }
    int RowPitch() const { return CellHeight + 20; }
    // The height the drawing surface needs to show every row: the bottom of
    // the last row's cell + 10.
    int ContentHeight() const { return Count > 0 && Columns > 0 ? RowCount() * RowPitch() + 10 : 0; }
    // Button i (from 1): its cell (the hover and press edges go round it),
    // its image's top left and its caption's rectangle.
    PixelRect CellRect(int button) const;
    QPoint ImagePosition(int button) const;
    PixelRect CaptionRect(int button) const;
};

// The grid of the captions in a canvas of the width.
Grid Arrange(const QStringList& captions, int columns, int alignment, int canvasWidth, int imageWidth,
             int imageHeight, const TextMeasurer& measurer, const QFont& font);

// The button (from 1) under the point, 0 for none.
int IconFromPoint(const Grid& grid, double x, double y);
// The button a key moves the keyboard's current button to, as in a list
// view's icon mode: Left and Right one button, Up and Down one row (Down to
// the last button from a row above a shorter last row), Home and End the
// first and last. Without a current button (0) any of them picks the first;
// a move past an edge stays; another key gives the current button.
int KeyTarget(const Grid& grid, int current, int key);

// The colour (0x00BBGGRR, system colours already resolved) with the offset
// added to each channel, held within 0..255.
qint32 OffsetColor(qint32 rgb, int offset);

} // namespace IconViewLayout
