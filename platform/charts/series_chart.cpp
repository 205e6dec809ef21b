/*
 * Draws every series as a line with dots on one shared value axis that starts at 0. The largest
 * value and the longest series are found first, because the scale, the tick texts and the plot
 * rectangle depend on them. Only then are values turned into points.
 */
#include "platform/charts/series_chart.h"

#include "platform/charts/chart_geometry.h"

#include <QPainter>

#include <algorithm>

namespace {

// Up to ten significant digits without trailing zeros, so a step that comes out as
// 0.30000000000000004 is labelled "0.3".
QString TickText(double value)
{
    return QString::number(value, 'g', 10);
}

}  // namespace

void SeriesChart::Draw(QPainter& painter, double plotTop)
{
    // Starting from 0 means that negative values never affect the ceiling.
    double largest = 0;
    int count = 0;
    bool named = false;
    for (const Series& series : SeriesList()) {
        for (double value : series.values)
            largest = std::max(largest, value);
        count = std::max(count, int(series.values.size()));
        named = named || !series.name.isEmpty();
    }
    const double ceiling = ChartGeometry::NiceCeiling(largest);
    const QList<double> values = ChartGeometry::NiceTicks(ceiling);
    QList<QString> texts;
    for (double value : values)
        texts.append(TickText(value));
    // The tick texts go in before the ticks exist, since the ticks' heights can only be computed
    // from the finished rectangle.
    const QRectF plot = PlotRect(painter, plotTop, texts, named);
    QList<Tick> ticks;
    for (double value : values)
        ticks.append({ChartGeometry::ValueY(plot, value, 0, ceiling), TickText(value)});
    DrawPlot(painter, plot, ticks);
    DrawXLabels(painter, plot, count);
    if (named)
        DrawLegend(painter, plot);

    const double dot = std::clamp(ChartGeometry::SlotWidth(plot, std::max(1, count)) / 3, 1.5, 3.0);
    for (int s = 0; s < SeriesList().size(); ++s) {
        const QList<double>& series = SeriesList()[s].values;
        // The points are computed once and used for both the line and the dots, so the dots sit
        // exactly on its corners. A series with a single value shows as a dot alone.
        QPolygonF line;
        for (int i = 0; i < series.size(); ++i)
            line.append(QPointF(ChartGeometry::PointX(plot, i, count),
                                ChartGeometry::ValueY(plot, series[i], 0, ceiling)));
        painter.setPen(QPen(SeriesColor(s), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SeriesColor(s));
        for (const QPointF& point : line)
            painter.drawEllipse(point, dot, dot);
        painter.setBrush(Qt::NoBrush);
    }
}
