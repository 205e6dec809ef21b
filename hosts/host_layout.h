#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// The geometry of the component host windows, in twips: the least outer size
// at which the hosted control fits, the control stretched over the client
// area, the finder window kept inside the main window, and the finder's stored
// placement (section "FinderWindow" of the settings file).
namespace HostLayout {

// 2 x the control's offset + its own minimum + the window's border (outer
// less client size), to the nearest whole twip (halves to the even one).
qint32 FormMinimum(double controlOffset, double controlMinimum, double outerSize, double clientSize);

// The control's extent along one side: the client size less the offset on
// both sides, so the far margin equals the near one.
double ControlExtent(double clientSize, double controlOffset);

// A normal finder window that runs past the main window's client area along
// one side is placed at half of what is left: (client - size) rounded, then
// halved by integer division. A window that fits keeps its position.
double KeepInside(double position, double size, double mainClientSize);

// The window state as stored: 0 normal, 1 minimised, 2 maximised.
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// The keys written at unload, in order, with their text; nullopt removes the
// key. Always "WindowState"; normal: "Top", "Left", "Width", "Height" as the
// text of a single-precision number; maximised: those four removed;
// minimised: nothing more.
QList<std::pair<QString, std::optional<QString>>> FinderPlacementToStore(WindowState state, double left,
                                                                         double top, double width, double height);

// The size a new finder window takes: the stored "Width" and "Height" read as
// whole numbers, each falling back to the minimum when missing, empty or no number.
std::pair<qint32, qint32> FinderSizeToLoad(const std::optional<QString>& storedWidth,
                                           const std::optional<QString>& storedHeight, qint32 minWidth,
                                           qint32 minHeight);

// The link component's list of web-page extensions: the program's patterns
// ("*.htm;*.html") without "*" and "." and with "," for ";" ("htm,html").
QString LinkWebPageExtensions(const QString& patterns);

} // namespace HostLayout
