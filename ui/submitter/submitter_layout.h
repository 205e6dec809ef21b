#pragma once

#include <QtGlobal>

// Where the Submitter window's stretching controls go for a window size, in
// twips. A plain function of the size and the designed places, so that the
// numbers can be checked without a window. Every pane keeps its designed left
// and top; its right and bottom margins equal its left.
namespace SubmitterLayout {

constexpr qint32 FormMinWidth = 9310;
constexpr qint32 FormMinHeight = 6540;

struct Rect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

// The window state the minimum-size rule looks at.
enum class WindowState { Normal, Minimised, Maximised };

// The outer size after the minimum-size rule, and whether the layout runs: a
// normal window grows to the least size; a maximised one is laid out only
// when it is at least that big; a minimised one (or any window while the main
// window is minimised) keeps its last layout.
struct Sized {
    bool layOut = false;
    qint32 width = 0;
    qint32 height = 0;
};
Sized EnforceMinimumSize(WindowState state, bool mainMinimised, qint32 width, qint32 height);

// The designed places the layout keeps, and the sizes of the rows that do
// not stretch.
struct Input {
    qint32 width = FormMinWidth;   // inner width of the window
    qint32 height = FormMinHeight; // inner height of the window
    qint32 pixel = 15;             // twips per screen pixel
    bool keywordsShown = true;
    qint32 tabBorder = 15;         // the tab host's border, each side
    qint32 buttonRowHeight = 312;
    qint32 urlHeaderHeight = 1590;
    qint32 urlFooterHeight = 1245;
    qint32 resultsHeaderHeight = 240;
    qint32 resultsFooterHeight = 330;
    qint32 commentsHeight = 885;
    // The guided pane's URL row: the label sizes itself to its caption.
    qint32 selectedUrlsLabelLeft = 180;
    qint32 selectedUrlsLabelWidth = 1200;
    qint32 guidedUrlTop = 180;
    qint32 guidedUrlHeight = 315;
    qint32 guidedSubTabDesignedTop = 600;
};

struct Result {
    Rect picTab;
    Rect fraButtonContainer;
    // The main panes in the tab host (the Keywords pane only when shown).
    Rect picWebsiteTab, picURLsTab, picKeywordsTab, picOptionsTab, picCustomizeTab, picResultsTab;
    Rect picOptionsSubTab, picOptionsGeneralTab, picOptionsUploadTab;
    Rect KeywordsTabbed;
    Rect picURLsSubTab, picURLsAutomatedTab, picURLsGuidedTab;
    qint32 cboGuidedURLLeft = 0;
    Rect picGuidedSubTab, picGuidedIntroTab, picGuidedSitesTab, picGuidedAssistantTab;
    qint32 mlstGuidedSubmissionsHeight = 0;
    Rect KeywordsGuided;
    qint32 KeywordsTextHeightOffsite = 0;
    Rect picComments;
    qint32 txtCommentsWidth = 0;
    qint32 fraUrlSelectionHeaderTop = 0;
    Rect mlstAutomatedSubmissions;
    qint32 columnWidths[3] = {0, 0, 0};
    qint32 fraUrlSelectionFooterTop = 0;
    qint32 fraResultsHeaderTop = 0;
    Rect Download1;
    qint32 fraResultsFooterTop = 0;
    Rect ReportSettings;
};

// A pane at its designed left and top in a container of the inner size.
Rect Pane(qint32 left, qint32 top, qint32 innerWidth, qint32 innerHeight);
// The submission list's three column widths for its width.
void ColumnWidths(qint32 listWidth, qint32 pixel, qint32 (&widths)[3]);

Result Layout(const Input& in);

} // namespace SubmitterLayout
