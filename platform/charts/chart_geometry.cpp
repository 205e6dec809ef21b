/*
 * Turns sizes, values and measured text widths into pixel positions, without painting. PlotArea
 * first takes the strips for text off the image; the other functions then place points, bars and
 * labels relative to that rectangle. NiceCeiling and NiceTicks choose a value scale,
 * PositionAxisMax and PositionTicks a rank scale. Y grows downwards, so higher values get a
 * smaller Y, while higher ranks get a larger one.
 */
#include "platform/charts/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace ChartGeometry {

namespace {
constexpr double kPadding = 6;
}

const QList<QString>& Palette()
{
    static const QList<QString> palette = {
        QStringLiteral("#1F6FEB"), QStringLiteral("#C62828"), QStringLiteral("#1A7F37"),
        QStringLiteral("#B26A00"), QStringLiteral("#6F42C1"), QStringLiteral("#00838F"),
        QStringLiteral("#D6336C"), QStringLiteral("#5B6577")};
    return palette;
}

// A 400 x 200 image with 36 for Y labels, 20 for the title and 18 for X labels gives left 42, top
// 26, width 352 and height 150. When the margins use up the image, the size stops at 1 instead of
// turning negative.
QRectF PlotArea(QSize image, const Margins& margins)
{
    const double left = kPadding + margins.yLabels;
    const double top = kPadding + margins.title;
    const double right = image.width() - kPadding;
    const double bottom = image.height() - kPadding - margins.xLabels - margins.legend;
    return QRectF(left, top, std::max(1.0, right - left), std::max(1.0, bottom - top));
}

double SlotWidth(const QRectF& plot, int count)
{
    return count > 0 ? plot.width() / count : plot.width();
}

// With a plot 100 wide from 0 and 4 points, slots are 25 wide and index 1 lies at 37.5.
double PointX(const QRectF& plot, int index, int count)
{
    return plot.left() + (index + 0.5) * SlotWidth(plot, count);
}

double ValueY(const QRectF& plot, double value, double low, double high)
{
    // Written as a negation so that a NaN bound also ends here, along with an empty or reversed
    // scale that would divide by zero or flip.
    if (!(high > low))
        return plot.bottom();
    const double share = std::clamp((value - low) / (high - low), 0.0, 1.0);
    return plot.bottom() - share * plot.height();
}

// 23 gives 30, 30 stays 30, and an empty list gives 10. The upper limit keeps the conversion
// within qint32.
qint32 PositionAxisMax(const QList<double>& values)
{
    double largest = 0;
    for (double value : values)
        if (std::isfinite(value))
            largest = std::max(largest, value);
    const double tens = std::ceil(largest / 10.0) * 10.0;
    return static_cast<qint32>(std::clamp(tens, 10.0, 1.0e9));
}

// `axisMax` must be above 1, because the share is divided by axisMax - 1. On an axis to 10, rank 4
// lies 3/9 of the way down.
double PositionY(const QRectF& plot, double rank, qint32 axisMax)
{
    // Rank 1 sits on the top edge, axisMax on the bottom edge.
    return plot.top() + (std::clamp(rank, 1.0, double(axisMax)) - 1.0) / (axisMax - 1.0) * plot.height();
}

// Aims at about five steps: an axis to 30 gives 1, 10, 20, 30. To 70 the step is 20, giving 1, 20,
// 40, 60 and then 70, added so that the bottom edge has a line.
QList<qint32> PositionTicks(qint32 axisMax)
{
    const qint32 step = std::max<qint32>(1, static_cast<qint32>(NiceCeiling(axisMax / 5.0)));
    QList<qint32> ticks{1};
    for (qint32 rank = step; rank <= axisMax; rank += step)
        if (rank > 1)
            ticks.append(rank);
    if (ticks.last() != axisMax)
        ticks.append(axisMax);
    return ticks;
}

// For 37 the power is 10, and 50 is the first candidate large enough. For 70 the first round fails
// at 50 and the next gives 100.
double NiceCeiling(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 1;
    double power = std::pow(10.0, std::floor(std::log10(value)));
    for (;;) {
        for (double mantissa : {1.0, 2.0, 5.0}) {
            // A small tolerance keeps 3 * 0.1-style rounding from jumping a step.
            if (mantissa * power >= value * (1 - 1e-12))
                return mantissa * power;
        }
        power *= 10;
    }
}

// Expects a result of NiceCeiling. 20 is cut into four steps of 5, while 50 gets five steps of 10.
QList<double> NiceTicks(double ceiling)
{
    const double mantissa = ceiling / std::pow(10.0, std::floor(std::log10(ceiling) + 1e-12));
    const int steps = std::abs(mantissa - 2.0) < 1e-9 ? 4 : 5;
    QList<double> ticks;
    for (int i = 0; i <= steps; ++i)
        ticks.append(ceiling * i / steps);
    return ticks;
}

QList<LabelBox> ThinLabels(const QRectF& plot, const QList<double>& widths, double height,
                           double imageWidth, double gap)
{
    const int count = int(widths.size());
    const double top = plot.bottom() + 3;
    // Each step is tried from scratch. Labels 40 wide on slots of 20 need 46 pixels between
    // centres, so step 3 is the first to fit. The last step leaves the first label alone.
    for (int step = 1; step <= std::max(1, count); ++step) {
        QList<LabelBox> shown;
        bool fits = true;
        for (int i = 0; i < count && fits; i += step) {
            const double x = PointX(plot, i, count);
            QRectF box(x - widths[i] / 2, top, widths[i], height);
            // Keep a label inside the image, clear of its edge by the
            // padding, by sliding it in.
            if (box.left() < kPadding)
                box.moveLeft(kPadding);
            if (box.right() > imageWidth - kPadding)
                box.moveRight(imageWidth - kPadding);
            if (box.width() > imageWidth - 2 * kPadding)
                fits = false;
            // Checked after the sliding, which can push a label at the edge into its neighbour.
            if (!shown.isEmpty() && box.left() < shown.last().box.right() + gap)
                fits = false;
            shown.append({qint32(i), box});
        }
        if (fits)
            return shown;
    }
    // Reached when even the first label, part of every attempt, is wider than the image less its
    // padding.
    return {};
}

QList<bool> ThinTickLabels(const QList<double>& ys, double height, double gap)
{
    QList<bool> shown(ys.size(), false);
    if (ys.isEmpty())
        return shown;
    const double room = height + gap;
    // The distance is absolute because ticks may run up the plot or down it.
    auto apart = [&](int a, int b) { return std::abs(ys[a] - ys[b]) >= room; };
    shown[0] = true;
    int last = 0;
    for (int i = 1; i < ys.size(); ++i)
        if (apart(i, last)) {
            shown[i] = true;
            last = i;
        }
    return shown;
}

QString SingleLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        switch (c.category()) {
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return line;
}

QList<QRectF> LegendBoxes(double left, double top, double maxWidth, const QList<double>& widths,
                          double lineHeight, double swatch, double gap)
{
    QList<QRectF> boxes;
    double x = left;
    double y = top;
    for (double width : widths) {
        const double entry = swatch + 4 + width;
        // The first entry of a row never wraps, so one wider than the row stays there without
        // leaving an empty row above.
        if (x > left && x + entry > left + maxWidth) {
            x = left;
            y += lineHeight;
        }
        boxes.append(QRectF(x, y, entry, lineHeight));
        x += entry + gap;
    }
    return boxes;
}

}  // namespace ChartGeometry
