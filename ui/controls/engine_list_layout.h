#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class TextMeasurer;

// Where the engine picker puts its parts, as a plain function of its size, its
// settings and the widths of a few captions. Every length is in twips; each
// rectangle is in the coordinates of its container (the control, the tab area,
// a tab's pane, or a frame), as the widget nests them.
namespace EngineListLayout {

// The designed places that the layout pass keeps.
constexpr double MinWidth = 4500;
constexpr double MinHeight = 3475;
constexpr double MinHeightWithLimit = 3700;
constexpr double PaneLeft = 120;   // both panes inside the tab area
constexpr double PaneTop = 480;
constexpr double GlobalTreeTop = 72;
constexpr double RegionalTreeTop = 420;
constexpr double RegionsTop = 72;
constexpr double RegionsHeight = 288;
constexpr double FilterFrameHeight = 900;
constexpr double SortFrameHeight = 795;
constexpr double LineHeight = 255; // counts line and additional line
constexpr double ButtonHeight = 315;
constexpr double MaxButtonWidth = 1215;
constexpr double ComboHeight = 315;
constexpr double CaptionLabelHeight = 195;

struct Input {
    double width = 7815;   // the control's inner size
    double height = 5175;
    bool multiSelect = true;
    bool selectInfoVisible = true;      // the counts line (shown with multiple selection)
    bool hasAdditionalInfo = false;     // the additional line holds a text
    bool submitLimitVisible = false;    // the Submission Limit row is shown
    bool hideSortFrame = false;
    bool submittingIncludesVisible = false;
    bool submitOneVisible = true;
    // Widths in twips of the captions "Type:", "Domain:", "Submission Limit:"
    // and "Link Popularity:" ("Alexa Ranking:" is not measured).
    std::array<double, 4> siteInfoCaptionWidths{};
    // The widths in twips that the captions of Select All, Deselect All and
    // Collapse/Expand All need; a button gets at least that while the row
    // fits the tree's width (0: the designed share).
    std::array<double, 3> paneButtonWidths{};
    // The height in twips that the reach heading ("Submitting here also gets
    // you indexed in:") takes beyond its first line when wrapped at a width in
    // twips; none: it keeps to one line.
    std::function<double(double width)> submittingIncludesExtraHeight;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// One tab's pane: its tree list and the row of buttons under it.
struct Pane {
    QRectF pane;           // in the tab area
    QRectF tree;           // in the pane
    QRectF selectAll;      // in the pane
    QRectF selectNone;
    QRectF collapseOrExpand;
};

// One line of the information frame.
struct InfoRow {
    QRectF caption; // in the frame
    QRectF value;
};

struct Result {
    double effectiveWidth = 0;
    double effectiveHeight = 0;
    double columnWidth = 0;

    QRectF caption;        // in the control
    QRectF tabArea;
    Pane global;
    Pane regional;
    QRectF regions;        // in the Regional pane
    QRectF selectInfo;     // in the control
    QRectF additionalInfo;
    bool additionalInfoVisible = false;

    QRectF filterFrame;    // in the control
    QRectF importance;     // in the filter frame
    QRectF type;
    QPointF importanceLabel;
    QPointF typeLabel;

    QRectF sortFrame;      // in the control
    bool sortFrameVisible = true;

    QRectF siteInfoFrame;  // in the control
    InfoRow typeRow;       // in the information frame
    InfoRow domainRow;
    std::optional<InfoRow> limitRow;
    std::optional<QRectF> submissionLimit; // the limit list, with its row
    InfoRow popularityRow;
    InfoRow rankingRow;
    std::optional<QPointF> submittingIncludes;
    double submittingIncludesWidth = 0; // the width the heading wraps at
    QRectF comments;
    std::optional<QRectF> submitOne; // left where it was when it follows the comments hidden
    QRectF preferred;
    // The least height of the control at which the information frame holds
    // each of its rows and check boxes.
    double neededHeight = 0;
};

// The layout pass.
Result Compute(const Input& input);

// The text shortened with a trailing "..." so that it fits nWidth pixels; a text
// that fits comes back unchanged. When not even "..." fits, the result is "...".
QString CutTextToFit(const QString& sText, int nWidth, const TextMeasurer& measurer,
                     const QFont& font);
// The longest leading part of a list that fits nWidth pixels, cut only before a
// delimiter and without an ellipsis; empty when not even the first item fits.
QString CutListToFit(const QString& sText, const QString& sDelimiter, int nWidth,
                     const TextMeasurer& measurer, const QFont& font);

} // namespace EngineListLayout
