#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// The arrangement of the main window's child windows, in twips, apart from the
// windows themselves so that a test can check it.
namespace GlobalModule {

// mDirection of ArrangeMDI.
enum MdiArrangeMode : qint32 {
    MdiCascade = 0,
    MdiTileHorizontal = 1, // stacked, one above the other
    MdiTileVertical = 2,   // side by side
    MdiArrangeIcons = 3,
};

struct MdiLayoutInput {
    qint32 direction = MdiCascade;
    double innerWidth = 0;  // the child area's inner width and height
    double innerHeight = 0;
    bool hasHorizontalScrollBar = false; // the child area shows one already
    bool hasVerticalScrollBar = false;
    double horizontalScrollBarHeight = 0;
    double verticalScrollBarWidth = 0;
    // FormMinWidth and FormMinHeight of each child window, in load order.
    QList<QSizeF> minimumSizes;
};

struct MdiLayout {
    enum Kind {
        Cascade,      // the area's own cascade
        ArrangeIcons, // the minimised children lined up
        Tiled,        // the children share the area (placements)
        MinimumSize,  // the children at their minimum size in a row or column beyond the area (placements)
    };
    Kind kind = Cascade;
    // Left, top, width and height of each child in load order (Tiled, MinimumSize).
    QList<QRectF> placements;
};

// The arrangement: cascade (0) and arrange icons (3) as the area does them;
// tiling side by side (2) when the inner width holds the sum of the minimum
// widths, stacked (1 and any other value) when the inner height holds the sum
// of the minimum heights; otherwise every child at its minimum width (2) or
// height (others) in a row or column from 0, across the area's height less a
// horizontal scroll bar (or its width less a vertical one) that it does not
// show yet.
MdiLayout ArrangeMDILayout(const MdiLayoutInput& input);

} // namespace GlobalModule
