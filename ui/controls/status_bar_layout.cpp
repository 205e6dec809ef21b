/*
 * Computes the shortened text, the gauge percentage and the pixel places from its arguments alone,
 * keeping no state between calls. A caller passes the geometry of one layout into the next Arrange
 * and derives the edges from the result.
 */
#include "ui/controls/status_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace StatusBarLayout {

namespace {

const QString Ellipsis = QStringLiteral("...");

} // namespace

QString FitText(const QString& text, int labelWidth, const TextMeasurer& measurer, const QFont& font)
{
    if (measurer.TextWidth(text, font) <= labelWidth)
        return text;
    QString shown = text + Ellipsis;
    // A first cut by the width of a narrow letter, then one character at a time.
    const int narrow = measurer.TextWidth(QStringLiteral("l"), font);
    const double count = narrow > 0 ? std::nearbyint(static_cast<double>(labelWidth) / narrow)
                                    : static_cast<double>(shown.size());
    shown = shown.left(static_cast<qsizetype>(std::max(0.0, count))) + Ellipsis;
    do {
        if (shown.size() <= Ellipsis.size())
            return Ellipsis;
        // The 4 is the three dots plus one character, so it depends on the length of Ellipsis. For
        // a width of 50 and a narrow letter of 5, the first cut keeps 10 characters and the first
        // text measured here has 9 plus the dots.
        shown = shown.left(shown.size() - 4) + Ellipsis;
    } while (measurer.TextWidth(shown, font) > labelWidth);
    return shown;
}

qint16 GaugePercent(double value, double max)
{
    if (!(max > 0))
        return 0;
    // In the default rounding mode, 1 of 8 gives 12.5 and shows 12, while 3 of 8 gives 37.5 and
    // shows 38.
    const double percent = std::nearbyint(ClampGaugeValue(value, max) / max * 100.0);
    return static_cast<qint16>(percent);
}

double ClampGaugeValue(double value, double max)
{
    if (value < 0)
        return 0;
    if (value > max)
        return max;
    return value;
}

int LabelHeight(const TextMeasurer& measurer, const QFont& font)
{
    return measurer.TextHeight(QStringLiteral("0"), font) + 2;
}

Geometry Arrange(const Geometry& previous, int controlWidth, bool gaugeShown)
{
    Geometry geometry = previous;
    geometry.ControlHeight = geometry.LabelHeight + 4;
    int labelWidth = 0;
    if (gaugeShown) {
        // A width of 300 gives a gauge 100 wide at 199 and a label 194 wide; the edges then span 0
        // to 196 and 198 to 300.
        geometry.GaugeWidth = controlWidth / 3;
        geometry.GaugeLeft = controlWidth - geometry.GaugeWidth - 1;
        labelWidth = geometry.GaugeLeft - 5;
    } else {
        labelWidth = controlWidth - 2;
    }
    if (labelWidth > 0)
        geometry.LabelWidth = labelWidth;
    return geometry;
}

Edge TextEdge(const Geometry& geometry)
{
    return {0, 2, geometry.LabelWidth + 2, geometry.LabelHeight + 4};
}

Edge GaugeEdge(const Geometry& geometry)
{
    const int left = geometry.GaugeLeft - 1;
    return {left, 2, left + geometry.GaugeWidth + 2, geometry.LabelHeight + 4};
}

} // namespace StatusBarLayout
