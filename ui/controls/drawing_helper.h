#pragma once

#include "ui/controls/pixel_rect.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

// The drawing calls the owner-drawn controls make, over QPainter: filling with
// an OLE colour, choosing a font, and text drawn with the platform's DrawText
// flags; plus DrawEdge for the classic raised and sunken edges.
class DrawingHelper {
public:
    // DrawText flags.
    enum TextFlag : qint32 {
        DtLeft = 0x0,
        DtCenter = 0x1,
        DtRight = 0x2,
        DtVCenter = 0x4,
        DtBottom = 0x8,
        DtWordBreak = 0x10,
        DtSingleLine = 0x20,
        DtExpandTabs = 0x40,
        DtNoClip = 0x100,
        DtCalcRect = 0x400,
        DtNoPrefix = 0x800,
        DtPathEllipsis = 0x4000,
        DtEndEllipsis = 0x8000,
        DtWordEllipsis = 0x40000,
    };
    // DrawEdge borders and sides.
    enum EdgeFlag : qint32 {
        BdrRaisedOuter = 0x1,
        BdrSunkenOuter = 0x2,
        BdrRaisedInner = 0x4,
        BdrSunkenInner = 0x8,
        EdgeRaised = BdrRaisedOuter | BdrRaisedInner,
        EdgeSunken = BdrSunkenOuter | BdrSunkenInner,
        BfLeft = 0x1,
        BfTop = 0x2,
        BfRight = 0x4,
        BfBottom = 0x8,
        BfRect = BfLeft | BfTop | BfRight | BfBottom,
    };

    // The RGB value (0x00BBGGRR) of an OLE colour: a value with the high bit
    // set names the system colour of its low byte (5 window, 8 window text,
    // 15 button face, 18 button text ...), taken from the application's
    // palette; any other value passes through.
    static qint32 ResolveColor(qint32 oleColor);
    // The OLE colour as a QColor, system colours resolved.
    static QColor ToColor(qint32 oleColor);
    // 0x00BBGGRR of a QColor.
    static qint32 ToOleColor(const QColor& color);

    // Fills the rectangle with the colour (system colours resolved).
    void FillRectangle(QPainter& painter, const PixelRect& rect, qint32 oleColor) const;
    // Makes the font the painter's; returns the font it had.
    QFont SelectFont(QPainter& painter, const QFont& font) const;
    // Draws the text into the rectangle in the font, in the painter's pen
    // colour, as DrawText does with the flags; returns the text's height. With
    // DtCalcRect nothing is drawn and the rectangle's right and bottom are set
    // to hold the text.
    int DrawTextWithFont(const QString& text, QPainter& painter, PixelRect& rect, const QFont& font,
                         qint32 flags) const;
    // The same in the painter's current font.
    int DrawTextWithFlags(const QString& text, QPainter& painter, PixelRect& rect, qint32 flags) const;
    // Draws a classic edge: each border (outer, inner) one pixel wide, light
    // on the top-left and dark on the bottom-right when raised, the other way
    // round when sunken; only the sides named by the flags.
    void DrawEdge(QPainter& painter, const PixelRect& rect, qint32 edge, qint32 sides) const;

    // The text as DrawText shows it: "&&" as "&", a lone "&" dropped, unless
    // DtNoPrefix; tabs expanded to 8 columns with DtExpandTabs.
    static QString DisplayText(const QString& text, qint32 flags);
};
