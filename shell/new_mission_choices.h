#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// What the New Mission chooser offers and what a click on one of its icons
// does, apart from the window: the icons of each mode, their descriptions, and
// the Open dialog's filter of the kinds that have mission files.
namespace NewMissionChoices {

// The chooser's use: start a new mission, open a mission file, or pick one of
// the meta-tag tool's three sub-tools.
enum class Mode { NewMission, OpenMission, TagTool };

// An icon: the key of its picture in the main window's image list, its
// caption (CR LF splits it into two lines), the value the icon view hands back,
// and its identifier (the mission-type code).
struct Icon {
    QString pictureKey;
    QString caption;
    QString value;
    qint32 id = 0;
};

// The icons of the mode, in their order.
QList<Icon> Icons(Mode mode);
// The icon view's number of columns in the mode.
qint16 Columns(Mode mode);

// The description shown while the mouse is over the icon ("" for an unknown
// identifier); the product's name stands in for %1.
QString Description(qint32 id);

// What a click on the icon asks of the main window.
struct ClickAction {
    // True: ask for a mission file with filter and open it; false: start a
    // new mission of the identifier's kind.
    bool openFile = false;
    QString filter;
};
ClickAction ActionFor(Mode mode, qint32 id);

// The Open dialog's filter of the kind ("" for a kind without mission files).
QString OpenFilter(qint32 id);

// The chooser's smallest size, in twips.
constexpr qint32 FormMinWidth = 8280;
constexpr qint32 FormMinHeight = 6280;

// The width (in twips) that shows the buttons with a right margin as wide as
// the gap between the frame and the buttons: the buttons' right edge plus that
// gap plus the window's border.
qint32 WidthForButtons(qint32 closeLeft, qint32 closeWidth, qint32 frameLeft, qint32 frameWidth, qint32 border);

// The width the chooser takes at load: the width for its buttons when it is
// narrower than that and the main window's inner area is wider; else its own.
qint32 FittedWidth(qint32 width, qint32 widthForButtons, qint32 mainInnerWidth);

} // namespace NewMissionChoices
