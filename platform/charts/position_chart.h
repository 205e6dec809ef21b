#pragma once

#include "platform/charts/chart.h"

// Positions of one engine and keyword over time: one line, rank 1 at the top
// down to the largest value rounded up to tens (at least 10). A 0 (not found)
// breaks the line and is marked on the bottom edge.
class PositionChart : public Chart {
protected:
    void Draw(QPainter& painter, double plotTop) override;
};
