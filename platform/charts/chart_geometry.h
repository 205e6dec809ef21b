#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

// Where the parts of a chart go, as plain functions of sizes and values, so
// that tests check the layout without painting.
namespace ChartGeometry {

// The eight series colours, taken in call order ("#rrggbb"; the templates
// README lists the same).
const QList<QString>& Palette();

// Heights in pixels of the title strip (0 for an empty or blank title), of the
// X label strip and of the legend; widths of the Y label strip.
struct Margins {
    double title = 0;
    double yLabels = 0;
    double xLabels = 0;
    double legend = 0;
};

// The plot rectangle of an image of the given size with those margins (a
// fixed padding on every side besides them). Never narrower or lower than 1.
QRectF PlotArea(QSize image, const Margins& margins);

// The X of point `index` of `count`: the centre of its slot when the plot
// width is cut into `count` even slots.
double PointX(const QRectF& plot, int index, int count);
double SlotWidth(const QRectF& plot, int count);

// The Y of `value` on a scale from `low` (bottom edge) to `high` (top edge).
// A value outside the scale is clamped to the plot.
double ValueY(const QRectF& plot, double value, double low, double high);

// Positions: rank 1 at the top edge, the bottom edge at the largest value
// rounded up to tens, at least 10.
qint32 PositionAxisMax(const QList<double>& values);
// The Y of a rank on that axis (rank 1 at the top, `axisMax` at the bottom).
double PositionY(const QRectF& plot, double rank, qint32 axisMax);
// The ranks that get a grid line and label: 1, then every step down to axisMax.
QList<qint32> PositionTicks(qint32 axisMax);

// The smallest 1-2-5 number (1, 2, 5, 10, 20, 50, ...) not below `value`;
// 1 for zero, negative or non-finite values.
double NiceCeiling(double value);
// The grid values from 0 up to that ceiling: 5 steps for 1 and 5, 4 for 2.
QList<double> NiceTicks(double ceiling);

// The X labels that are drawn: the labels are centred on their points and a
// label is shown only every `step`-th point (from the first), with the
// smallest step at which no two shown labels come closer than `gap` pixels and
// none comes nearer the image's edges than the padding (6 pixels). `widths`
// are the labels' text widths.
struct LabelBox {
    qint32 index = 0;
    QRectF box;
};
QList<LabelBox> ThinLabels(const QRectF& plot, const QList<double>& widths, double height,
                           double imageWidth, double gap = 6);

// The Y labels that are drawn, given the label centres in the order of the
// ticks (`ys`, rank 1 or 0 first): the first always, then each that lies at
// least `height + gap` pixels from the last one shown. One flag per tick.
QList<bool> ThinTickLabels(const QList<double>& ys, double height, double gap);

// A text drawn on one line: line and paragraph separators, line feeds, tabs
// and other control characters become blanks, so nothing cuts or wraps it.
QString SingleLine(const QString& text);

// The legend entries laid out in rows from the left edge: a swatch of
// `swatch` pixels, the text width, and `gap` between entries.
QList<QRectF> LegendBoxes(double left, double top, double maxWidth, const QList<double>& widths,
                          double lineHeight, double swatch, double gap = 12);

}  // namespace ChartGeometry
