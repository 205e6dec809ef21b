#include "ui/twips.h"

#include "ui/caption_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Twips {

namespace {

double SafeDpi(double logicalDpi)
{
    return logicalDpi > 0.0 ? logicalDpi : DefaultDpi;
}

const QScreen* ScreenOf(const QWidget* widget)
{
    if (widget) {
        if (const QScreen* screen = widget->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

double DpiX(const QScreen* screen)
{
    return screen ? SafeDpi(screen->logicalDotsPerInchX()) : DefaultDpi;
}

double DpiY(const QScreen* screen)
{
    return screen ? SafeDpi(screen->logicalDotsPerInchY()) : DefaultDpi;
}

} // namespace

double TwipsPerPixel(double logicalDpi)
{
    return TwipsPerInch / SafeDpi(logicalDpi);
}

int TwipsToPixels(double twips, double logicalDpi)
{
    return int(std::lround(twips / TwipsPerPixel(logicalDpi)));
}

double PixelsToTwips(double pixels, double logicalDpi)
{
    return pixels * TwipsPerPixel(logicalDpi);
}

int TwipsToPixelsX(double twips, double logicalDpiX) { return TwipsToPixels(twips, logicalDpiX); }
int TwipsToPixelsY(double twips, double logicalDpiY) { return TwipsToPixels(twips, logicalDpiY); }
double PixelsToTwipsX(double pixels, double logicalDpiX) { return PixelsToTwips(pixels, logicalDpiX); }
double PixelsToTwipsY(double pixels, double logicalDpiY) { return PixelsToTwips(pixels, logicalDpiY); }

double ScreenDpiX() { return DpiX(QGuiApplication::primaryScreen()); }
double ScreenDpiY() { return DpiY(QGuiApplication::primaryScreen()); }

int TwipsToPixelsX(double twips) { return TwipsToPixels(twips, ScreenDpiX()); }
int TwipsToPixelsY(double twips) { return TwipsToPixels(twips, ScreenDpiY()); }
double PixelsToTwipsX(double pixels) { return PixelsToTwips(pixels, ScreenDpiX()); }
double PixelsToTwipsY(double pixels) { return PixelsToTwips(pixels, ScreenDpiY()); }

QRect ToPixels(double left, double top, double width, double height, double logicalDpiX,
               double logicalDpiY)
{
    // Right and bottom edges are converted on their own, so that controls
    // placed edge to edge in twips stay edge to edge in pixels.
    const int x = TwipsToPixels(left, logicalDpiX);
    const int y = TwipsToPixels(top, logicalDpiY);
    const int right = TwipsToPixels(left + width, logicalDpiX);
    const int bottom = TwipsToPixels(top + height, logicalDpiY);
    return QRect(x, y, std::max(0, right - x), std::max(0, bottom - y));
}

QRect ToPixels(double left, double top, double width, double height)
{
    return ToPixels(left, top, width, height, ScreenDpiX(), ScreenDpiY());
}

void Place(QWidget* widget, double left, double top, double width, double height)
{
    if (!widget)
        return;
    const QScreen* screen = ScreenOf(widget);
    widget->setGeometry(ToPixels(left, top, width, height, DpiX(screen), DpiY(screen)));
    // The designed size is the least: a caption it would cut grows the control.
    CaptionFit::GrowToText(widget);
}

void Resize(QWidget* widget, double width, double height)
{
    if (!widget)
        return;
    const QScreen* screen = ScreenOf(widget);
    widget->resize(TwipsToPixels(width, DpiX(screen)), TwipsToPixels(height, DpiY(screen)));
}

QRectF GeometryTwips(const QWidget* widget)
{
    if (!widget)
        return {};
    const QScreen* screen = ScreenOf(widget);
    const double tx = TwipsPerPixel(DpiX(screen));
    const double ty = TwipsPerPixel(DpiY(screen));
    const QRect g = widget->geometry();
    return QRectF(g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty);
}

} // namespace Twips
