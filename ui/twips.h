#pragma once

#include <QRect>

class QWidget;

// Designed positions and sizes are given in twips (1440 to the inch). A pixel
// is 15 twips at 96 dpi; in general twips per pixel = 1440 / logical dpi of
// the screen. Windows place their controls with Twips::Place so that the
// designed numbers stay visible in the code:
//
//     Twips::Place(StartButton, 120, 3360, 1215, 375);
//
// The pure functions take the dpi; the overloads without it use the primary
// screen's logical dpi (96 when there is no screen).
namespace Twips {

inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double DefaultDpi = 96.0;

double TwipsPerPixel(double logicalDpi);

int TwipsToPixels(double twips, double logicalDpi);
double PixelsToTwips(double pixels, double logicalDpi);

int TwipsToPixelsX(double twips, double logicalDpiX);
int TwipsToPixelsY(double twips, double logicalDpiY);
double PixelsToTwipsX(double pixels, double logicalDpiX);
double PixelsToTwipsY(double pixels, double logicalDpiY);

// The primary screen's logical dpi (96 without a screen).
double ScreenDpiX();
double ScreenDpiY();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

// A rectangle in pixels from a designed one in twips.
QRect ToPixels(double left, double top, double width, double height, double logicalDpiX,
               double logicalDpiY);
QRect ToPixels(double left, double top, double width, double height);

// Places a widget at a designed position and size in twips, using the dpi of
// the screen the widget is on (the primary screen before it is shown). A
// caption the designed size would cut grows the control to its text
// (CaptionFit); the designed size is the least.
void Place(QWidget* widget, double left, double top, double width, double height);
// Resizes a widget to a designed size in twips.
void Resize(QWidget* widget, double width, double height);
// The widget's current geometry in twips.
QRectF GeometryTwips(const QWidget* widget);

} // namespace Twips
