#pragma once

#include "ui/controls/text_measurer.h"

#include <QFont>
#include <QString>

// The status bar's rules without a window: how a text is shortened to its
// label, what the gauge shows, and where label, gauge and edges go.
namespace StatusBarLayout {

// The text as the label of the width shows it: whole when it fits, else cut
// and ended with "..." so that it fits. When not even "..." fits, "..." is
// shown (and clipped by the label).
QString FitText(const QString& text, int labelWidth, const TextMeasurer& measurer, const QFont& font);

// The gauge's percentage of value in 0..max, to the nearest whole number
// (halves to even); 0 when max is 0 or less.
qint16 GaugePercent(double value, double max);
// The value held within 0..max.
double ClampGaugeValue(double value, double max);

struct Geometry {
    int LabelLeft = 1;
    int LabelTop = 3;
    int LabelWidth = 100;
    int LabelHeight = 0;
    int GaugeLeft = 100;
    int GaugeWidth = 100;
    // The height the control takes: the label's height + 4.
    int ControlHeight = 0;
};

// The label's height for the font: the height of "0" + 2.
int LabelHeight(const TextMeasurer& measurer, const QFont& font);
// Label and gauge in a control of the width. previous is the layout before:
// a label width of 0 or less leaves the label's width as it was.
Geometry Arrange(const Geometry& previous, int controlWidth, bool gaugeShown);

// The edges drawn around the text and the gauge (left, top, right, bottom;
// right and bottom exclusive).
struct Edge {
    int Left;
    int Top;
    int Right;
    int Bottom;
};
Edge TextEdge(const Geometry& geometry);
Edge GaugeEdge(const Geometry& geometry);

} // namespace StatusBarLayout
