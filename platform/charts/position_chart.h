#pragma once

#include "platform/charts/chart.h"

#include <QColor>
#include <QString>

// Positions of one engine and keyword over time: one line, rank 1 at the top
// down to the largest value rounded up to tens (at least 10). A 0 (not found)
// breaks the line and is marked on the bottom edge.
class PositionChart : public Chart {
public:
    // A value below 0 is a day that could not be measured: drawn as a grey
    // band across the plot, neither a position nor "not found", and named in
    // a legend below the labels with this text (when it is not empty).
    void SetUnmeasuredLegend(const QString& text) { m_unmeasuredLegend = text; }
    // The colour of that band.
    static QColor UnmeasuredColor() { return QColor(0xC4, 0xC9, 0xD0); }

protected:
    void Draw(QPainter& painter, double plotTop) override;

private:
    QString m_unmeasuredLegend;
};
