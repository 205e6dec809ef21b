/*
 * Reads charts back from their pixels. FindPlot gives the plot rectangle, which bounds the rows
 * RowsOf scans, and RowsOf asks ColourNear about one pixel at a time.
 */
#include "tests/support/chart_probes.h"

#include <cmath>
#include <cstdlib>

namespace ChartProbes {

// Each channel may differ by up to 39. Rows outside the image are skipped, but x is not checked
// and has to lie inside it.
bool ColourNear(const QImage& image, int x, double y, const QColor& colour, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        const int row = int(std::lround(y)) + dy;
        if (row < 0 || row >= image.height())
            continue;
        const QColor pixel = image.pixelColor(x, row);
        if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
            std::abs(pixel.blue() - colour.blue()) < 40)
            return true;
    }
    return false;
}

QList<int> RowsOf(const QImage& image, int x, const QColor& colour, const QRectF& plot)
{
    QList<int> rows;
    for (int y = int(plot.top()); y <= int(plot.bottom()); ++y)
        if (ColourNear(image, x, y, colour, 0))
            rows.append(y);
    return rows;
}

QRectF FindPlot(const QImage& image)
{
    const QColor frame(0x90, 0x90, 0x90);
    const int cx = image.width() / 2;
    int cy = image.height() / 2;
    auto white = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); };
    // A series line may cross the centre, so the start moves up to a white pixel.
    while (!white(cx, cy) && cy > 0)
        --cy;
    int left = cx, right = cx, top = cy, bottom = cy;
    // The scans stop at the exact frame grey, not at the first non-white pixel, so series colours
    // do not end them.
    while (left > 0 && image.pixelColor(left - 1, cy) != frame)
        --left;
    while (right < image.width() - 1 && image.pixelColor(right + 1, cy) != frame)
        ++right;
    while (top > 0 && image.pixelColor(left + 1, top - 1) != frame)
        --top;
    while (bottom < image.height() - 1 && image.pixelColor(left + 1, bottom + 1) != frame)
        ++bottom;
    // The edges lie on the frame: left 11 and right 108 give x 10 and width 99, so right() is 109.
    return QRectF(left - 1, top - 1, right - left + 2, bottom - top + 2);
}

}  // namespace ChartProbes
