#include "ui/submitter/submitter_layout.h"

namespace SubmitterLayout {

Sized EnforceMinimumSize(WindowState state, bool mainMinimised, qint32 width, qint32 height)
{
    if (mainMinimised || state == WindowState::Minimised)
        return {false, width, height};
    if (state == WindowState::Maximised)
        return {width >= FormMinWidth && height >= FormMinHeight, width, height};
    return {true, qMax(width, FormMinWidth), qMax(height, FormMinHeight)};
}

Rect Pane(qint32 left, qint32 top, qint32 innerWidth, qint32 innerHeight)
{
    return {left, top, innerWidth - 2 * left, innerHeight - top - left};
}

void ColumnWidths(qint32 listWidth, qint32 pixel, qint32 (&widths)[3])
{
    widths[0] = listWidth / 2 - 2 * pixel;
    widths[1] = listWidth / 4 - pixel;
    widths[2] = listWidth / 4 - pixel;
}

Result Layout(const Input& in)
{
    Result r;
    // The tab host and the button row under it.
    r.picTab = {135, 150, in.width - 2 * 135, in.height - (150 + in.buttonRowHeight + 240)};
    r.fraButtonContainer = {165, r.picTab.bottom() + 120, 8835, in.buttonRowHeight};
    const qint32 tabWidth = r.picTab.width - 2 * in.tabBorder;
    const qint32 tabHeight = r.picTab.height - 2 * in.tabBorder;

    r.picWebsiteTab = Pane(60, 345, tabWidth, tabHeight);
    r.picURLsTab = Pane(120, 285, tabWidth, tabHeight);
    if (in.keywordsShown)
        r.picKeywordsTab = Pane(120, 405, tabWidth, tabHeight);
    r.picOptionsTab = Pane(120, 285, tabWidth, tabHeight);
    r.picCustomizeTab = Pane(135, 285, tabWidth, tabHeight);
    r.picResultsTab = Pane(120, 390, tabWidth, tabHeight);

    // Options and its two sub-panes.
    r.picOptionsSubTab = Pane(120, 120, r.picOptionsTab.width, r.picOptionsTab.height);
    r.picOptionsGeneralTab = Pane(120, 390, r.picOptionsSubTab.width, r.picOptionsSubTab.height);
    r.picOptionsUploadTab = r.picOptionsGeneralTab;

    if (in.keywordsShown)
        r.KeywordsTabbed = {180, 1440, r.picKeywordsTab.width - 360, r.picKeywordsTab.height - 1440 - 180};

    // URLs/Engines and its sub-panes.
    r.picURLsSubTab = Pane(120, 120, r.picURLsTab.width, r.picURLsTab.height);
    r.picURLsAutomatedTab = Pane(60, 135, r.picURLsSubTab.width, r.picURLsSubTab.height);
    r.picURLsGuidedTab = Pane(120, 120, r.picURLsSubTab.width, r.picURLsSubTab.height);
    r.cboGuidedURLLeft = in.selectedUrlsLabelLeft + in.selectedUrlsLabelWidth + 120;
    r.picGuidedSubTab = {120, in.guidedUrlTop + in.guidedUrlHeight + 120, r.picURLsGuidedTab.width - 2 * 120,
                         r.picURLsGuidedTab.height - in.guidedSubTabDesignedTop - 120};
    r.picGuidedIntroTab = Pane(30, 240, r.picGuidedSubTab.width, r.picGuidedSubTab.height);
    r.picGuidedSitesTab = Pane(120, 240, r.picGuidedSubTab.width, r.picGuidedSubTab.height);
    r.mlstGuidedSubmissionsHeight = r.picGuidedSitesTab.height - 180 - 180;
    r.picGuidedAssistantTab = Pane(-60, 240, r.picGuidedSubTab.width, r.picGuidedSubTab.height);
    r.KeywordsGuided = {180, 525, r.picGuidedAssistantTab.width - 360, r.picGuidedAssistantTab.height - 525 - 180};
    r.KeywordsTextHeightOffsite = in.commentsHeight;
    r.picComments = {180, r.KeywordsGuided.bottom() - in.commentsHeight, (r.KeywordsGuided.width - 120) / 2,
                     in.commentsHeight};
    r.txtCommentsWidth = r.picComments.width;

    // The submission list between its header and footer rows.
    r.fraUrlSelectionHeaderTop = 180;
    r.mlstAutomatedSubmissions = {180, r.fraUrlSelectionHeaderTop + in.urlHeaderHeight,
                                  r.picURLsAutomatedTab.width - 360,
                                  r.picURLsAutomatedTab.height - in.urlFooterHeight - in.urlHeaderHeight - 360};
    ColumnWidths(r.mlstAutomatedSubmissions.width, in.pixel, r.columnWidths);
    r.fraUrlSelectionFooterTop = r.mlstAutomatedSubmissions.bottom() + 120;

    // The download view between the results rows.
    r.fraResultsHeaderTop = 180;
    r.Download1 = {180, r.fraResultsHeaderTop + in.resultsHeaderHeight + 360, r.picResultsTab.width - 360,
                   r.picResultsTab.height - in.resultsHeaderHeight - in.resultsFooterHeight - 900};
    r.fraResultsFooterTop = r.Download1.bottom() + 180;

    r.ReportSettings = Pane(120, 120, r.picCustomizeTab.width, r.picCustomizeTab.height);
    return r;
}

} // namespace SubmitterLayout
