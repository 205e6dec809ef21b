#pragma once

#include <QHash>
#include <QRect>
#include <QString>

#include <functional>

// Where the keyword basket's constituent controls stand, in twips: the design
// geometry and the arrangement run on every resize, as a pure function so
// that the widget only copies the rectangles onto its children.
namespace KeywordBasketLayout {

// Control name -> rectangle (twips; frames' children relative to their frame:
// cmdLoadList, cmdSaveList, cmdClearList inside fraKeywordListButtons).
using Geometry = QHash<QString, QRect>;

// The designed places and sizes (the control is 8160 x 5715 as designed).
Geometry DesignGeometry();

// The height a word-wrapping label that sizes itself takes at a width
// (lblComment, lblInfoGen1).
using WrappedHeight = std::function<int(const QString& label, int width)>;

struct Result {
    Geometry geometry;
    // 0, or the number of the step whose size came out negative: the
    // arrangement stopped there and the earlier steps stand.
    int failedStep = 0;
};

// Arranges the controls of a layout (0 Reporter, 1 Page Builder, any other
// value page analysis) in a control of the given inner size. `current` is the
// geometry of the previous arrangement (sizes not set here stay as they are);
// sampleTextHeight is the height of one text line of the control's font.
Result Arrange(int layoutType, int width, int height, const Geometry& current, const WrappedHeight& wrappedHeight,
               int sampleTextHeight);

// The sample text whose height is one line of the Page Builder's box.
QString SampleText();

} // namespace KeywordBasketLayout
