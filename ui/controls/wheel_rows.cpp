/*
 * Turns wheel deltas into whole rows: a first delta of 90 gives one row and carries 30.
 */
#include "ui/controls/wheel_rows.h"

namespace {
constexpr qint32 DeltaPerRow = 60;
}

qint32 WheelRows::Take(qint32 delta)
{
    if ((delta > 0 && m_carried < 0) || (delta < 0 && m_carried > 0))
        m_carried = 0;
    m_carried += delta;
    const qint32 rows = m_carried / DeltaPerRow; // toward zero: the rest is carried
    m_carried -= rows * DeltaPerRow;
    return rows;
}
