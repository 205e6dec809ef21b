#pragma once

#include "platform/charts/chart.h"

// One series as bars, from 0 up to a 1-2-5 ceiling; labels are optional.
class ListingsChart : public Chart {
protected:
    void Draw(QPainter& painter, double plotTop) override;
};
