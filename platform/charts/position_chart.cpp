#include "platform/charts/position_chart.h"

#include "platform/charts/chart_geometry.h"

#include <QPainter>
#include <QPainterPath>

void PositionChart::Draw(QPainter& painter, double plotTop)
{
    QList<double> all;
    int count = 0;
    for (const Series& series : SeriesList()) {
        all += series.values;
        count = std::max(count, int(series.values.size()));
    }
    const qint32 axisMax = ChartGeometry::PositionAxisMax(all);
    const QList<qint32> ranks = ChartGeometry::PositionTicks(axisMax);
    QList<QString> texts;
    for (qint32 rank : ranks)
        texts.append(QString::number(rank));
    const QRectF plot = PlotRect(painter, plotTop, texts, false);
    QList<Tick> ticks;
    for (qint32 rank : ranks)
        ticks.append({ChartGeometry::PositionY(plot, rank, axisMax), QString::number(rank)});
    DrawPlot(painter, plot, ticks);
    DrawXLabels(painter, plot, count);

    const double slot = ChartGeometry::SlotWidth(plot, std::max(1, count));
    const double dot = std::clamp(slot / 3, 1.5, 3.0);
    for (int s = 0; s < SeriesList().size(); ++s) {
        const QList<double>& values = SeriesList()[s].values;
        const QColor color = SeriesColor(s);
        // Lines join neighbouring found positions only: a 0 breaks the line.
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int i = 1; i < values.size(); ++i)
            if (values[i - 1] > 0 && values[i] > 0)
                painter.drawLine(QPointF(ChartGeometry::PointX(plot, i - 1, count),
                                         ChartGeometry::PositionY(plot, values[i - 1], axisMax)),
                                 QPointF(ChartGeometry::PointX(plot, i, count),
                                         ChartGeometry::PositionY(plot, values[i], axisMax)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (int i = 0; i < values.size(); ++i) {
            const double x = ChartGeometry::PointX(plot, i, count);
            if (values[i] > 0) {
                painter.drawEllipse(QPointF(x, ChartGeometry::PositionY(plot, values[i], axisMax)), dot, dot);
            } else {
                // Not found: a small triangle standing on the bottom edge.
                QPainterPath mark;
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
