#pragma once

#include "platform/charts/chart.h"

// One or more series over labelled points, from 0 up to a 1-2-5 ceiling; a
// legend names the series when any has a name.
class SeriesChart : public Chart {
protected:
    void Draw(QPainter& painter, double plotTop) override;
};
