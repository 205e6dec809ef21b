/*
 * Draws the series as groups of bars rising from zero on one common scale. Draw settles the scale
 * first, then the plot rectangle, then paints grid and labels, and the bars last so that they
 * cover the grid lines.
 */
#include "platform/charts/listings_chart.h"

#include "platform/charts/chart_geometry.h"

#include <QPainter>

#include <algorithm>

void ListingsChart::Draw(QPainter& painter, double plotTop)
{
    // Starting from 0 means that a chart without positive values gets the scale 0 to 1.
    double largest = 0;
    int count = 0;
    for (const Series& series : SeriesList()) {
        for (double value : series.values)
            largest = std::max(largest, value);
        count = std::max(count, int(series.values.size()));
    }
    const double ceiling = ChartGeometry::NiceCeiling(largest);
    const QList<double> values = ChartGeometry::NiceTicks(ceiling);
    QList<QString> texts;
    for (double value : values)
        texts.append(QString::number(value, 'g', 10));
    // The label texts come first because their widths decide the plot's left edge; tick heights
    // can be worked out only afterwards.
    const QRectF plot = PlotRect(painter, plotTop, texts, false);
    QList<Tick> ticks;
    for (double value : values)
        ticks.append({ChartGeometry::ValueY(plot, value, 0, ceiling), QString::number(value, 'g', 10)});
    DrawPlot(painter, plot, ticks);
    DrawXLabels(painter, plot, count);

    // Series after the first share each slot side by side.
    const int seriesCount = std::max<int>(1, int(SeriesList().size()));
    const double slot = ChartGeometry::SlotWidth(plot, std::max(1, count));
    // Two series in a slot of 50 get bars of 17.5, together 35 around the point.
    const double barWidth = std::max(1.0, slot * 0.7 / seriesCount);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int s = 0; s < SeriesList().size(); ++s) {
        const QList<double>& series = SeriesList()[s].values;
        for (int i = 0; i < series.size(); ++i) {
            const double left = ChartGeometry::PointX(plot, i, count) - slot * 0.35 + s * barWidth;
            const double top = ChartGeometry::ValueY(plot, series[i], 0, ceiling);
            // Zero and negative values land on the bottom edge and get no bar.
            if (plot.bottom() - top > 0)
                painter.fillRect(QRectF(left, top, barWidth, plot.bottom() - top), SeriesColor(s));
        }
    }
}
