#pragma once

#include <QRect>
#include <QtGlobal>

// A rectangle in client pixels as the controls' geometry gives it: left and
// top inclusive, right and bottom exclusive (a 10-pixel-wide rectangle from 2
// has Right 12).
struct PixelRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    qint32 Width() const { return Right - Left; }
    qint32 Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(qint32 x, qint32 y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // The same pixels as a QRect (whose right and bottom are inclusive).
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static PixelRect FromQRect(const QRect& rect)
    {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
