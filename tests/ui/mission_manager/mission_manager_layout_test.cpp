#include "ui/mission_manager/mission_manager_layout.h"

#include <gtest/gtest.h>

namespace {

using MissionManagerLayout::Layout;
using MissionManagerLayout::Place;

TEST(MissionManagerLayoutTest, FillsTheWindowKeepingMarginsAndCentresTheLoadPanel)
{
    const auto p = Layout(MissionManagerLayout::MinWidth, MissionManagerLayout::MinHeight);
    EXPECT_EQ(p.picTab, (Place{165, 240, 12660, 6135}));
    EXPECT_EQ(p.picLogo.Left, 165 + 12660 - 2175);
    EXPECT_EQ(p.picMissions, (Place{90, 720, 12480, 5325}));
    EXPECT_EQ(p.cmdSelectMissionFolder.Left, 12480 - 180 - 1320);
    EXPECT_EQ(p.cmdMissionHelp.Left, p.cmdSelectMissionFolder.Left);
    EXPECT_EQ(p.cboMissionMRUFolder.Width, 10980 - 180 - 810);
    EXPECT_EQ(p.mlstMissions, (Place{165, 1095, 12150, 5325 - 1095 - 165 - 195}));
    EXPECT_EQ(p.lblMissionsListed.Top, 1095 + 3870 + 97.5);
    EXPECT_EQ(p.lblMissionsListedLabel.Top, p.lblMissionsListed.Top);
    EXPECT_EQ(p.picWebPages, (Place{240, 600, 12180, 5295}));
    EXPECT_EQ(p.mlstWebpages.Height, 5295 - 1095 - 165 - 195);
    // Centred over the mission list in the window's coordinates: halves of odd
    // numbers drop their remainder.
    EXPECT_EQ(p.fraLoadStatus.Left, 165 + (12150 - 6270) / 2 + 90 + 165);
    EXPECT_EQ(p.fraLoadStatus.Top, 1095 + (3870 - 1140) / 2 + 720 + 240);
    const auto odd = Layout(MissionManagerLayout::MinWidth + 1, MissionManagerLayout::MinHeight + 1);
    EXPECT_EQ(odd.fraLoadStatus.Left, 165 + 2940 + 90 + 165); // 5881 -> 2940
    EXPECT_EQ(odd.fraLoadStatus.Top, 1095 + 1365 + 720 + 240); // 2731 -> 1365
}

} // namespace
