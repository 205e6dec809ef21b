// The Submitter window's layout as numbers: the least size, the panes' margins,
// the rows that stay put under the tab host and the submission list's columns.

#include "ui/submitter/submitter_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace SubmitterLayout;

TEST(SubmitterLayoutTest, TheLeastSizeRuleGrowsANormalWindowAndLeavesMinimisedOnesAlone)
{
    const struct {
        WindowState state;
        bool mainMinimised;
        qint32 width, height;
        bool layOut;
        qint32 wantWidth, wantHeight;
    } cases[] = {
        {WindowState::Normal, false, 8000, 7000, true, 9310, 7000},
        {WindowState::Normal, false, 8000, 5000, true, 9310, 6540},
        {WindowState::Normal, false, 12000, 9000, true, 12000, 9000},
        {WindowState::Minimised, false, 8000, 5000, false, 8000, 5000},
        {WindowState::Normal, true, 8000, 5000, false, 8000, 5000},
        {WindowState::Maximised, false, 9000, 9000, false, 9000, 9000},
        {WindowState::Maximised, false, 9310, 6540, true, 9310, 6540},
    };
    for (const auto& c : cases) {
        const Sized sized = EnforceMinimumSize(c.state, c.mainMinimised, c.width, c.height);
        EXPECT_EQ(sized.layOut, c.layOut) << c.width << "x" << c.height;
        EXPECT_EQ(sized.width, c.wantWidth);
        EXPECT_EQ(sized.height, c.wantHeight);
    }
}

TEST(SubmitterLayoutTest, TheListsColumnsAreHalfAndTwoQuartersLessPixels)
{
    qint32 widths[3];
    ColumnWidths(7455, 15, widths);
    EXPECT_EQ(widths[0], 3697);
    EXPECT_EQ(widths[1], 1848);
    EXPECT_EQ(widths[2], 1848);
}

TEST(SubmitterLayoutTest, PanesKeepTheirMarginsAndTheRowsStandWhereTheyBelongAtEverySize)
{
    for (const auto& [width, height] : {std::pair{9310, 6540}, {12000, 9000}, {20000, 15000}}) {
        Input in;
        in.width = width;
        in.height = height;
        const Result r = Layout(in);
        // The button row stands 120 under the tab host, which ends 240 plus the row above the bottom.
        EXPECT_EQ(r.fraButtonContainer.top, r.picTab.bottom() + 120);
        EXPECT_EQ(height - r.picTab.bottom(), 240 + in.buttonRowHeight);
        EXPECT_EQ(r.fraButtonContainer.left, 165);
        EXPECT_EQ(r.fraButtonContainer.width, 8835);
        // A pane's right and bottom margins equal its left.
        const qint32 innerWidth = r.picTab.width - 2 * in.tabBorder;
        const qint32 innerHeight = r.picTab.height - 2 * in.tabBorder;
        for (const Rect& pane : {r.picWebsiteTab, r.picURLsTab, r.picKeywordsTab, r.picOptionsTab, r.picCustomizeTab,
                                 r.picResultsTab}) {
            EXPECT_EQ(innerWidth - pane.left - pane.width, pane.left);
            EXPECT_EQ(innerHeight - pane.bottom(), pane.left);
        }
        // The submission assistant's pane reaches 60 beyond both sides.
        EXPECT_EQ(r.picGuidedAssistantTab.left, -60);
        EXPECT_EQ(r.picGuidedAssistantTab.width, r.picGuidedSubTab.width + 120);
        // The comments frame ends level with the Keywords control, half as wide less 60.
        EXPECT_EQ(r.picComments.bottom(), r.KeywordsGuided.bottom());
        EXPECT_EQ(r.picComments.width, r.KeywordsGuided.width / 2 - 60);
        EXPECT_EQ(r.KeywordsTextHeightOffsite, in.commentsHeight);
        // The list fills its pane between its rows; its columns follow its width.
        EXPECT_EQ(r.mlstAutomatedSubmissions.top, 180 + in.urlHeaderHeight);
        EXPECT_EQ(r.mlstAutomatedSubmissions.width, r.picURLsAutomatedTab.width - 360);
        EXPECT_EQ(r.fraUrlSelectionFooterTop, r.mlstAutomatedSubmissions.bottom() + 120);
        EXPECT_EQ(r.columnWidths[0], r.mlstAutomatedSubmissions.width / 2 - 30);
        EXPECT_EQ(r.fraResultsFooterTop, r.Download1.bottom() + 180);
        EXPECT_EQ(r.ReportSettings.left, 120);
    }
}

TEST(SubmitterLayoutTest, WithoutTheKeywordsTabItsControlKeepsItsSize)
{
    Input in;
    in.keywordsShown = false;
    in.width = 15000;
    const Result r = Layout(in);
    EXPECT_EQ(r.KeywordsTabbed, Rect{});
    EXPECT_EQ(r.picKeywordsTab, Rect{});
    EXPECT_GT(r.picOptionsTab.width, 0);
}

} // namespace
