#pragma once

#include <QtGlobal>

// The rows a turn of the mouse wheel moves a list: 60 units of delta a row,
// so that a standard notch (120) moves two. What a turn leaves over is kept
// for the next one, so that the small steps of a touchpad (15 or 30 units)
// add up to rows instead of rounding away; a turn the other way starts afresh.
class WheelRows {
public:
    // The rows to move toward the top for this delta (forward positive);
    // negative: toward the bottom.
    qint32 Take(qint32 delta);
    // The part of a row kept from earlier turns, in delta units.
    qint32 Carried() const { return m_carried; }

private:
    qint32 m_carried = 0;
};
