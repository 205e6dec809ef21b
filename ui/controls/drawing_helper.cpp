/*
 * Draws filled rectangles, text and three-dimensional borders on a QPainter from Windows-style
 * flags and OLE colours. Colours pass through ResolveColor and ToColor before they are painted.
 * The text calls prepare the string with DisplayText, then either measure it into the caller's
 * rectangle or paint it, and answer a height. The helper keeps no painter state of its own: fonts
 * and clips changed while text is drawn are put back afterwards.
 */
#include "ui/controls/drawing_helper.h"

#include "ui/system_colors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

// In an OLE colour the high bit marks a system colour and the low byte is its index, not a red
// value. The literals exceed the signed range, hence the unsigned form and the cast.
constexpr qint32 ButtonHighlight = static_cast<qint32>(0x80000014u);
constexpr qint32 ButtonShadow = static_cast<qint32>(0x80000010u);
constexpr qint32 DarkShadow = static_cast<qint32>(0x80000015u);
constexpr qint32 Light3D = static_cast<qint32>(0x80000016u);

} // namespace

qint32 DrawingHelper::ResolveColor(qint32 oleColor)
{
    return SystemColors::Resolve(oleColor);
}

QColor DrawingHelper::ToColor(qint32 oleColor)
{
    // An OLE colour holds red in the lowest byte, the reverse of the usual RGB notation:
    // 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. System colours must be resolved first,
    // or their index would be read as red.
    const auto rgb = static_cast<quint32>(ResolveColor(oleColor));
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

qint32 DrawingHelper::ToOleColor(const QColor& color)
{
    // The top byte stays 0, so the result is always a plain colour and never a system index; the
    // alpha of the QColor is dropped.
    return static_cast<qint32>(static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8)
                               | (static_cast<quint32>(color.blue()) << 16));
}

void DrawingHelper::FillRectangle(QPainter& painter, const PixelRect& rect, qint32 oleColor) const
{
    if (rect.IsEmpty())
        return;
    painter.fillRect(rect.ToQRect(), ToColor(oleColor));
}

QFont DrawingHelper::SelectFont(QPainter& painter, const QFont& font) const
{
    // The former font is handed back so that the caller can restore it when done.
    const QFont previous = painter.font();
    painter.setFont(font);
    return previous;
}

QString DrawingHelper::DisplayText(const QString& text, qint32 flags)
{
    QString shown;
    shown.reserve(text.size());
    const bool prefixes = (flags & DtNoPrefix) == 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (prefixes && c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        if ((flags & DtExpandTabs) != 0 && c == QLatin1Char('\t')) {
            // The column is counted in characters from the last line break; without one,
            // lastIndexOf gives -1 and the count starts at 0. In "ab\tc" the column is 2, so 6
            // spaces follow and "c" lands in column 8. A tab at column 8 adds a full 8 spaces.
            const qsizetype column = shown.size() - (shown.lastIndexOf(QLatin1Char('\n')) + 1);
            shown += QString(8 - column % 8, QLatin1Char(' '));
            continue;
        }
        shown += c;
    }
    return shown;
}

int DrawingHelper::DrawTextWithFont(const QString& text, QPainter& painter, PixelRect& rect, const QFont& font,
                                    qint32 flags) const
{
    // The font has to be selected first, because DrawTextWithFlags measures with the font the
    // painter holds.
    const QFont previous = SelectFont(painter, font);
    const int height = DrawTextWithFlags(text, painter, rect, flags);
    painter.setFont(previous);
    return height;
}

int DrawingHelper::DrawTextWithFlags(const QString& text, QPainter& painter, PixelRect& rect, qint32 flags) const
{
    const QFontMetrics metrics(painter.font());
    // Markers are removed and tabs expanded before measuring, so the widths belong to the text
    // that is really drawn.
    QString shown = DisplayText(text, flags);
    // Each "\r\n" is replaced as a pair before single characters are; the other order would turn
    // one break into two.
    const bool singleLine = (flags & DtSingleLine) != 0;
    if (singleLine)
        shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Only text without line breaks is shortened. The path flag takes precedence and cuts in the
    // middle, the others at the end. This happens before measuring, so DtCalcRect reports the
    // shortened width.
    if ((flags & (DtEndEllipsis | DtWordEllipsis | DtPathEllipsis)) != 0 && !shown.contains(QLatin1Char('\n'))) {
        const Qt::TextElideMode mode = (flags & DtPathEllipsis) != 0 ? Qt::ElideMiddle : Qt::ElideRight;
        shown = metrics.elidedText(shown, mode, std::max(0, rect.Width()));
    }

    if (singleLine || (!shown.contains(QLatin1Char('\n')) && (flags & DtWordBreak) == 0)) {
        const int width = metrics.horizontalAdvance(shown);
        const int height = metrics.height();
        // With DtCalcRect nothing is painted: the left and top edges stay and the rectangle takes
        // the size of the text.
        if ((flags & DtCalcRect) != 0) {
            rect.Right = rect.Left + width;
            rect.Bottom = rect.Top + height;
            return height;
        }
        int x = rect.Left;
        if ((flags & DtCenter) != 0)
            x = rect.Left + (rect.Width() - width) / 2;
        else if ((flags & DtRight) != 0)
            x = rect.Right - width;
        int y = rect.Top;
        // Vertical placement applies only with DtSingleLine; otherwise the text starts at the top.
        if (singleLine && (flags & DtVCenter) != 0)
            y = rect.Top + (rect.Height() - height) / 2;
        else if (singleLine && (flags & DtBottom) != 0)
            y = rect.Bottom - height;
        // The clip is set between save and restore so that it does not affect later drawing.
        // Intersecting keeps a clip the caller has already set.
        painter.save();
        if ((flags & DtNoClip) == 0)
            painter.setClipRect(rect.ToQRect(), Qt::IntersectClip);
        // drawText at a point expects the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(x, y + metrics.ascent()), shown);
        painter.restore();
        return y - rect.Top + height;
    }

    int qtFlags = Qt::AlignTop | Qt::TextExpandTabs;
    if ((flags & DtCenter) != 0)
        qtFlags |= Qt::AlignHCenter;
    else if ((flags & DtRight) != 0)
        qtFlags |= Qt::AlignRight;
    else
        qtFlags |= Qt::AlignLeft;
    if ((flags & DtWordBreak) != 0)
        qtFlags |= Qt::TextWordWrap;
    // The room is made extremely tall so that the height is set by the wrapped text alone; the
    // width is at least 1 even for an empty rectangle.
    const QRect bounds = metrics.boundingRect(QRect(rect.Left, rect.Top, std::max(1, rect.Width()), 1 << 20), qtFlags,
                                              shown);
    if ((flags & DtCalcRect) != 0) {
        rect.Right = rect.Left + bounds.width();
        rect.Bottom = rect.Top + bounds.height();
        return bounds.height();
    }
    painter.save();
    if ((flags & DtNoClip) == 0)
        painter.setClipRect(rect.ToQRect(), Qt::IntersectClip);
    // The area is made at least as tall as the measured text, so with DtNoClip the lines below the
    // caller's rectangle are drawn too.
    painter.drawText(QRect(rect.Left, rect.Top, rect.Width(), std::max(rect.Height(), bounds.height())), qtFlags, shown);
    painter.restore();
    return bounds.height();
}

void DrawingHelper::DrawEdge(QPainter& painter, const PixelRect& rect, qint32 edge, qint32 sides) const
{
    // The work is done on a copy that shrinks as borders are drawn, so the caller's rectangle
    // keeps its size.
    PixelRect r = rect;
    // Outer border, then the inner one a pixel further in.
    const struct {
        qint32 raised;
        qint32 sunken;
        qint32 raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    } borders[] = {
        {BdrRaisedOuter, BdrSunkenOuter, Light3D, DarkShadow, ButtonShadow, ButtonHighlight},
        {BdrRaisedInner, BdrSunkenInner, ButtonHighlight, ButtonShadow, DarkShadow, Light3D},
    };
    for (const auto& border : borders) {
        qint32 topLeft = 0;
        qint32 bottomRight = 0;
        // If both bits of a border are set, raised wins. A border with neither is skipped before
        // the shrinking below, so an inner border alone is drawn at the very edge of the
        // rectangle.
        if ((edge & border.raised) != 0) {
            topLeft = border.raisedTopLeft;
            bottomRight = border.raisedBottomRight;
        } else if ((edge & border.sunken) != 0) {
            topLeft = border.sunkenTopLeft;
            bottomRight = border.sunkenBottomRight;
        } else {
            continue;
        }
        // The outer border may have used up the space: a 2 by 2 rectangle drawn on all four sides
        // is empty by the second turn, and the drawing ends.
        if (r.IsEmpty())
            return;
        // Bottom and right first, so that the top-left colour wins the corners
        // as the platform draws them.
        if ((sides & BfBottom) != 0)
            FillRectangle(painter, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
        if ((sides & BfRight) != 0)
            FillRectangle(painter, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
        // The strip stops one pixel short of the right edge, so the top right pixel keeps the
        // colour of the right side.
        if ((sides & BfTop) != 0)
            FillRectangle(painter, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
        if ((sides & BfLeft) != 0)
            FillRectangle(painter, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
        // Only sides that were drawn move inwards. With just BfLeft on 0 to 10, the inner border
        // works on 1 to 10 and the other edges stay put.
        if ((sides & BfLeft) != 0)
            ++r.Left;
        if ((sides & BfTop) != 0)
            ++r.Top;
        if ((sides & BfRight) != 0)
            --r.Right;
        if ((sides & BfBottom) != 0)
            --r.Bottom;
    }
}
