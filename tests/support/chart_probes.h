#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

// Pixel probes of the charts the reports draw (platform/charts): where the
// plot lies in an image and whether a series colour sits at a height.
namespace ChartProbes {

// The series colour at (x, y) or within `reach` pixels up or down (lines are
// anti-aliased, 2 px wide).
bool ColourNear(const QImage& image, int x, double y, const QColor& colour, int reach = 2);

// The rows of column x inside the plot that hold the colour (to find a
// line's height or a bar's top).
QList<int> RowsOf(const QImage& image, int x, const QColor& colour, const QRectF& plot);

// The plot rectangle as drawn: the white area around the image's centre,
// inside its grey frame.
QRectF FindPlot(const QImage& image);

}  // namespace ChartProbes
