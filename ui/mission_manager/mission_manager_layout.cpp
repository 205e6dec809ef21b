/*
 * Works out where the Mission Manager's controls go for a given client size, then puts widgets
 * there in pixels. Layout is plain arithmetic in twips: it starts from fixed design places and
 * overwrites the parts that follow the window, each container before the controls inside it,
 * because the inner formulas read the container's new size. The two placing functions turn a
 * finished place into widget geometry through the caller's conversion.
 */
#include "ui/mission_manager/mission_manager_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace MissionManagerLayout {

namespace {

constexpr double Gap = 180;

// The whole number nearest to v (a half to the even one), halved towards zero.
double Half(double v)
{
    const long long whole = std::llrint(v);
    return static_cast<double>(whole / 2);
}

} // namespace

// Nothing is clamped here, so a client area that is too small gives negative sizes. At MinWidth by
// MinHeight (12990 by 6540) the mission list still gets 12150 by 3870.
Places Layout(double scaleWidth, double scaleHeight)
{
    Places p;
    // Design places: the margins the formulas carry along.
    p.picTab = {165, 240, 12600, 6375};
    p.picLogo = {7800, 100, 2175, 495};
    p.fraLoadStatus = {2130, 3150, 6270, 1140};
    p.picMissions = {90, 720, 12360, 5685};
    p.picWebPages = {240, 600, 11790, 5700};
    p.cboMissionMRUFolder = {810, 195, 9942, 315};
    p.cmdSelectMissionFolder = {10920, 180, 1320, 315};
    p.cmdMissionHelp = {10920, 600, 1320, 315};
    p.mlstMissions = {165, 1095, 9870, 4275};
    p.lblMissionsListedLabel = {240, 5415, 1155, 195};
    p.lblMissionsListed = {1500, 5415, 1890, 195};
    p.cboWebPageMRUFolder = {810, 195, 6825, 315};
    p.cmdSelectWebPageFolder = {7725, 180, 1320, 315};
    p.cmdWebpageHelp = {7725, 600, 1320, 315};
    p.mlstWebpages = {165, 1095, 9870, 4335};
    p.lblWebpagesListedLabel = {240, 5475, 1350, 195};
    p.lblWebPagesListed = {1695, 5475, 2550, 195};

    // The width runs down the chain: 12990 gives a tab area of 12660, a missions pane of 12480,
    // the folder button at 10980 and a folder box 9990 wide.
    p.picTab.Width = scaleWidth - 2 * p.picTab.Left;
    p.picTab.Height = scaleHeight - p.picTab.Top - p.picTab.Left;
    p.picLogo.Left = p.picTab.Left + p.picTab.Width - p.picLogo.Width;

    p.picMissions.Width = p.picTab.Width - 2 * p.picMissions.Left;
    p.picMissions.Height = p.picTab.Height - p.picMissions.Top - p.picMissions.Left;
    p.cmdSelectMissionFolder.Left = p.picMissions.Width - Gap - p.cmdSelectMissionFolder.Width;
    p.cmdMissionHelp.Left = p.cmdSelectMissionFolder.Left;
    p.cboMissionMRUFolder.Width = p.cmdSelectMissionFolder.Left - Gap - p.cboMissionMRUFolder.Left;

    p.picWebPages.Width = p.picTab.Width - 2 * p.picWebPages.Left;
    p.picWebPages.Height = p.picTab.Height - p.picWebPages.Top - p.picWebPages.Left;
    p.cmdSelectWebPageFolder.Left = p.picWebPages.Width - Gap - p.cmdSelectWebPageFolder.Width;
    p.cmdWebpageHelp.Left = p.cmdSelectWebPageFolder.Left;
    p.cboWebPageMRUFolder.Width = p.cmdSelectWebPageFolder.Left - Gap - p.cboWebPageMRUFolder.Left;

    p.mlstMissions.Width = p.picMissions.Width - 2 * p.mlstMissions.Left;
    p.mlstMissions.Height =
        p.picMissions.Height - p.mlstMissions.Top - p.mlstMissions.Left - p.lblMissionsListed.Height;
    p.lblMissionsListedLabel.Top = p.mlstMissions.Top + p.mlstMissions.Height + p.lblMissionsListed.Height / 2;
    p.lblMissionsListed.Top = p.lblMissionsListedLabel.Top;

    p.mlstWebpages.Width = p.picWebPages.Width - 2 * p.mlstWebpages.Left;
    p.mlstWebpages.Height =
        p.picWebPages.Height - p.mlstWebpages.Top - p.mlstWebpages.Left - p.lblWebPagesListed.Height;
    p.lblWebpagesListedLabel.Top = p.mlstWebpages.Top + p.mlstWebpages.Height + p.lblWebPagesListed.Height / 2;
    p.lblWebPagesListed.Top = p.lblWebpagesListedLabel.Top;

    // The panel is placed in window coordinates but centred over the mission list, so the offsets
    // of the pane and the tab area are added. With a list 12150 wide: 165 + 2940 + 90 + 165 =
    // 3360.
    p.fraLoadStatus.Left = p.mlstMissions.Left + Half(p.mlstMissions.Width - p.fraLoadStatus.Width)
                           + p.picMissions.Left + p.picTab.Left;
    p.fraLoadStatus.Top = p.mlstMissions.Top + Half(p.mlstMissions.Height - p.fraLoadStatus.Height)
                          + p.picMissions.Top + p.picTab.Top;
    return p;
}

void PlaceControl(QWidget* control, const Place& at, const ToPixels& px)
{
    control->setGeometry(px(at.Left), px(at.Top), px(at.Width), px(at.Height));
}

void PlaceListedCount(QWidget* caption, const Place& captionAt, QWidget* count, const Place& countAt,
                      const ToPixels& px)
{
    caption->move(px(captionAt.Left), px(captionAt.Top));
    caption->adjustSize();
    PlaceControl(count, countAt, px);
    // The caption must have its final size before this reads it. QRect::right() is the last pixel
    // inside, so a caption at 16 that is 80 wide ends at 95 and the count starts at 99 or later.
    count->move(std::max(count->x(), caption->geometry().right() + 4), count->y());
}

} // namespace MissionManagerLayout
