/*
 * Paints rank series with the best position at the top. A first pass over the series fixes one
 * axis and one point count for them all, and every later coordinate is derived from these and the
 * plot rectangle. The rectangle therefore has to be final before ticks, bands or points are
 * placed. Painting goes from back to front: frame and labels, bands for unmeasured days, the
 * legend, then each series with its lines below its marks.
 */
#include "platform/charts/position_chart.h"

#include "platform/charts/chart_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void PositionChart::Draw(QPainter& painter, double plotTop)
{
    QList<double> all;
    int count = 0;
    for (const Series& series : SeriesList()) {
        all += series.values;
        // The longest series sets the count, so that the same index falls on the same x in each
        // series, and a shorter one just ends early.
        count = std::max(count, int(series.values.size()));
    }
    const qint32 axisMax = ChartGeometry::PositionAxisMax(all);
    const QList<qint32> ranks = ChartGeometry::PositionTicks(axisMax);
    QList<QString> texts;
    for (qint32 rank : ranks)
        texts.append(QString::number(rank));
    const bool unmeasured = std::any_of(all.cbegin(), all.cend(), [](double value) { return value < 0; });
    const QFontMetricsF metrics(LabelFont(), painter.device());
    QRectF plot = PlotRect(painter, plotTop, texts, false);
    const bool legend = unmeasured && !m_unmeasuredLegend.isEmpty();
    // The legend's row is taken off the plot before the ticks are computed; shrinking it later
    // would leave the ticks at the heights of the taller plot.
    if (legend)
        plot.setBottom(plot.bottom() - metrics.height() - 4);
    QList<Tick> ticks;
    for (qint32 rank : ranks)
        ticks.append({ChartGeometry::PositionY(plot, rank, axisMax), QString::number(rank)});
    DrawPlot(painter, plot, ticks);
    DrawXLabels(painter, plot, count);

    // With no values at all the count is 0, and the slot width is asked for one point instead.
    const double slot = ChartGeometry::SlotWidth(plot, std::max(1, count));
    // A third of the slot, kept within 1.5 to 3: a slot of 6 gives a radius of 2, a slot of 30
    // stays at 3.
    const double dot = std::clamp(slot / 3, 1.5, 3.0);
    // Days not measured: a band across the plot, under the series.
    for (const Series& series : SeriesList())
        for (int i = 0; i < series.values.size(); ++i)
            if (series.values[i] < 0) {
                // The band reaches one unit past the dot on both sides: with a dot of 3 it is 8
                // wide and starts at x - 4.
                const double x = ChartGeometry::PointX(plot, i, count);
                painter.fillRect(QRectF(x - dot - 1, plot.top() + 1, 2 * dot + 2, plot.height() - 2), UnmeasuredColor());
            }
    if (legend) {
        const double top = plot.bottom() + metrics.height() + 6;
        // The swatch is half as wide as it is high and centred in the row: a text height of 10
        // gives 7 by 3.5, placed 1.5 below the row's top.
        const double swatch = metrics.height() * 0.7;
        painter.fillRect(QRectF(6, top + (metrics.height() - swatch) / 2, swatch / 2, swatch), UnmeasuredColor());
        painter.setPen(QColor(0x1D, 0x25, 0x33));
        painter.setFont(LabelFont());
        painter.drawText(QRectF(6 + swatch / 2 + 4, top, ImageSize().width() - 16 - swatch, metrics.height() + 2),
                         Qt::AlignLeft | Qt::AlignVCenter, m_unmeasuredLegend);
    }
    for (int s = 0; s < SeriesList().size(); ++s) {
        const QList<double>& values = SeriesList()[s].values;
        const QColor color = SeriesColor(s);
        // Lines join neighbouring found positions only: a 0 breaks the line.
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A segment needs two found neighbours, so negative values break the line as well: 4, 6,
        // -1, 2 gives one segment, from 4 to 6.
        for (int i = 1; i < values.size(); ++i)
            if (values[i - 1] > 0 && values[i] > 0)
                painter.drawLine(QPointF(ChartGeometry::PointX(plot, i - 1, count),
                                         ChartGeometry::PositionY(plot, values[i - 1], axisMax)),
                                 QPointF(ChartGeometry::PointX(plot, i, count),
                                         ChartGeometry::PositionY(plot, values[i], axisMax)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Negative values match neither branch and get no mark here; their band already stands for
        // them.
        for (int i = 0; i < values.size(); ++i) {
            const double x = ChartGeometry::PointX(plot, i, count);
            if (values[i] > 0) {
                painter.drawEllipse(QPointF(x, ChartGeometry::PositionY(plot, values[i], axisMax)), dot, dot);
            } else if (values[i] == 0) {
                // Not found: a small triangle standing on the bottom edge.
                QPainterPath mark;
                // Base and height are both 2 * dot + 2, so a dot of 2 gives a triangle 6 wide and
                // 6 high.
                mark.moveTo(x - dot - 1, plot.bottom());
                mark.lineTo(x + dot + 1, plot.bottom());
                mark.lineTo(x, plot.bottom() - 2 * dot - 2);
                mark.closeSubpath();
                painter.drawPath(mark);
            }
        }
        painter.setBrush(Qt::NoBrush);
    }
}
