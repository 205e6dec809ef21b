#pragma once

#include <functional>

class QWidget;

// Where the Mission Manager's resize puts its controls, in twips, from the
// window's client size. Left and Top are relative to each control's container
// (the window, the tab area, a tab's pane); the containers' client areas are
// taken as their outer sizes.
namespace MissionManagerLayout {

struct Place {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool operator==(const Place&) const = default;
};

struct Places {
    Place picTab, picLogo, fraLoadStatus;
    Place picMissions, cboMissionMRUFolder, cmdSelectMissionFolder, cmdMissionHelp, mlstMissions;
    Place lblMissionsListedLabel, lblMissionsListed;
    Place picWebPages, cboWebPageMRUFolder, cmdSelectWebPageFolder, cmdWebpageHelp, mlstWebpages;
    Place lblWebpagesListedLabel, lblWebPagesListed;
};

inline constexpr double MinWidth = 12990;
inline constexpr double MinHeight = 6540;

// The places for a client area of scaleWidth by scaleHeight twips.
Places Layout(double scaleWidth, double scaleHeight);

// Twips to the window's pixels.
using ToPixels = std::function<int(double twips)>;

// Puts a control on its place.
void PlaceControl(QWidget* control, const Place& at, const ToPixels& px);
// Puts a list's "listed" caption (sized to its text) and its count; the count
// stands after its caption also where the caption is wider.
void PlaceListedCount(QWidget* caption, const Place& captionAt, QWidget* count, const Place& countAt,
                      const ToPixels& px);

} // namespace MissionManagerLayout
