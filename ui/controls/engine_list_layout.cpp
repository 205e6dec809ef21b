/*
 * Works out where each part of the engine picker goes, as plain arithmetic in twips, and shortens
 * texts to a width in pixels. Compute raises the size to the minimum, splits it into two equal
 * columns, gives the left one to the tabs through PlacePane and stacks filters, sort order and
 * information down the right one. There a running y places the frames and a running rowTop the
 * lines, so the order of the statements is the order on screen. Nothing is kept between calls.
 */
#include "ui/controls/engine_list_layout.h"

#include "ui/controls/text_measurer.h"

#include <algorithm>
#include <cmath>

namespace EngineListLayout {

namespace {

// Rounds halves to the even neighbour, as the layout's whole numbers do.
double RoundHalfEven(double value)
{
    // Follows the current floating-point rounding mode, which by default sends ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

Pane PlacePane(double tabWidth, double tabHeight, double treeTop, double buttonRoom,
               const Input& input)
{
    const double p = input.twipsPerPixelX;
    const double q = input.twipsPerPixelY;
    Pane pane;
    const double paneWidth = tabWidth - 2 * PaneLeft;
    const double paneHeight = tabHeight - PaneTop - 2 * q;
    pane.pane = QRectF(PaneLeft, PaneTop, paneWidth, paneHeight);

    const double treeWidth = paneWidth - 12 * p;
    // A buttonRoom of 415 is the gap of 100 plus ButtonHeight, so the button row ends 6 pixels
    // above the pane's bottom. With 0 the tree takes that room as well, and the button rectangles
    // are still computed but have no place of their own.
    const double treeHeight = paneHeight - (treeTop + buttonRoom + 6 * q);
    pane.tree = QRectF(6 * p, treeTop, treeWidth, treeHeight);

    // Each button takes the designed share, or what its caption needs while
    // the row still fits under the tree: a wider one takes from those whose
    // captions leave some of the share unused.
    const double share = std::min((treeWidth - 200) / 3, MaxButtonWidth);
    std::array<double, 3> widths{share, share, share};
    double wanted = 0;
    double spare = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const double need = input.paneButtonWidths[i];
        wanted += std::max(0.0, need - share);
        spare += std::max(0.0, share - need);
    }
    // The gaps between the buttons take 198, so the second term is the width that the shares leave
    // over. If all wishes together do not fit, each button keeps the equal share. Example:
    // treeWidth 3437 gives a share of 1079 with 2 left over; needs of 1279, 879 and 779 make
    // wanted 200 and spare 500, so the row is adjusted.
    if (wanted > 0 && wanted <= spare + std::max(0.0, treeWidth - 198 - 3 * share)) {
        double toTake = std::max(0.0, wanted - std::max(0.0, treeWidth - 198 - 3 * share));
        for (size_t i = 0; i < widths.size(); ++i) {
            const double need = input.paneButtonWidths[i];
            if (need > share) {
                widths[i] = need;
            } else if (toTake > 0 && spare > 0) {
                // Each narrower button gives in proportion to its unused width. In the example
                // toTake is 198, so the second gives 79.2 and the third 118.8, and the three
                // widths again add up to 3239. As toTake is at most spare, no button falls below
                // its own need.
                const double given = std::min(toTake, (share - need) * (toTake / spare));
                widths[i] = share - given;
            }
        }
    }
    const double buttonTop = treeTop + treeHeight + 100;
    pane.selectAll = QRectF(6 * p, buttonTop, widths[0], ButtonHeight);
    pane.selectNone = QRectF(pane.selectAll.left() + pane.selectAll.width() + 100, buttonTop,
                             widths[1], ButtonHeight);
    // The third button stands 98 to the right of the second, not 100.
    pane.collapseOrExpand = QRectF(pane.selectNone.left() + pane.selectNone.width() + 98,
                                   buttonTop, widths[2], ButtonHeight);
    return pane;
}

} // namespace

Result Compute(const Input& input)
{
    Result r;
    const double W = std::max(input.width, MinWidth);
    const double H =
        std::max(input.height, input.submitLimitVisible ? MinHeightWithLimit : MinHeight);
    r.effectiveWidth = W;
    r.effectiveHeight = H;

    r.caption = QRectF(0, 0, W, 225);

    // Two equal columns with a gap of 100; width 7815 gives 7715 / 2, floored to 3857.
    const double C = std::floor(RoundHalfEven(W - 100) / 2);
    r.columnWidth = C;

    // The height kept free above and below the tabs: 325 above, and with multiple selection 325
    // more for the lines below. An additional text adds 225, and in one-engine mode also the gap
    // of 100 that is not yet counted there, giving 650.
    double band = input.multiSelect ? 650 : 325;
    if (input.hasAdditionalInfo) {
        r.additionalInfoVisible = true;
        band += 225;
        if (!input.multiSelect)
            band += 100;
    }

    r.tabArea = QRectF(0, 325, C, H - band);
    const double buttonRoom = input.multiSelect ? 415 : 0;
    r.global = PlacePane(C, r.tabArea.height(), GlobalTreeTop, buttonRoom, input);
    r.regional = PlacePane(C, r.tabArea.height(), RegionalTreeTop, buttonRoom, input);
    r.regions = QRectF(r.regional.tree.left(), RegionsTop, r.regional.tree.width(), RegionsHeight);

    const double belowTabs = r.tabArea.top() + r.tabArea.height() + 100;
    r.selectInfo = QRectF(0, belowTabs, C, LineHeight);
    const double additionalTop =
        input.selectInfoVisible ? r.selectInfo.top() + r.selectInfo.height() : belowTabs;
    r.additionalInfo = QRectF(0, additionalTop, C, LineHeight);

    // The right column: filters, sort order, information.
    const double right = C + 100;
    r.filterFrame = QRectF(right, 325, C, FilterFrameHeight);
    const double F = C;
    const double importanceWidth = F * 0.55 - 50;
    r.importance = QRectF(120, 480, importanceWidth, ComboHeight);
    r.type = QRectF(importanceWidth + 200, 480, F - importanceWidth - 300, ComboHeight);
    r.importanceLabel = QPointF(r.importance.left(), 240);
    r.typeLabel = QPointF(r.type.left(), 240);

    // A hidden sort frame still gets a rectangle, but y does not move past it, so the information
    // frame starts at 1325 instead of 2220 and gains that height.
    double y = 325 + FilterFrameHeight + 100;
    if (input.hideSortFrame) {
        r.sortFrameVisible = false;
        r.sortFrame = QRectF(right, y, C, SortFrameHeight);
    } else {
        r.sortFrame = QRectF(right, y, C, SortFrameHeight);
        y += SortFrameHeight + 100;
    }

    r.siteInfoFrame = QRectF(right, y, C, H - y);
    const double G = C;
    const double K = H - y;

    double L = 0;
    for (double width : input.siteInfoCaptionWidths)
        L = std::max(L, RoundHalfEven(width));
    const double valueLeft = L + 150;
    const double valueWidth = G - L - 300;

    double rowTop = 300;
    // Each call moves rowTop down by 275, so the calls must stay in the order in which the lines
    // appear.
    auto row = [&]() {
        InfoRow placed{QRectF(100, rowTop, L, CaptionLabelHeight),
                       QRectF(valueLeft, rowTop, valueWidth, 225)};
        rowTop += 275;
        return placed;
    };
    r.typeRow = row();
    r.domainRow = row();
    if (input.submitLimitVisible) {
        // Must come before row(), which advances rowTop. The list is taller than a text line and
        // starts 60 higher to sit level with its caption.
        r.submissionLimit = QRectF(valueLeft, rowTop - 60, valueWidth, ComboHeight);
        r.limitRow = row();
    }
    r.popularityRow = row();
    r.rankingRow = row();

    const double boxWidth = G - 200;
    if (input.submittingIncludesVisible) {
        r.submittingIncludes = QPointF(100, rowTop);
        r.submittingIncludesWidth = boxWidth;
        // A heading wider than the frame wraps, and the lines under it follow.
        const double extra =
            input.submittingIncludesExtraHeight ? std::max(0.0, input.submittingIncludesExtraHeight(boxWidth)) : 0;
        rowTop += 175 + extra;
    }
    r.comments = QRectF(200, rowTop, G - 300, 225);
    rowTop += 225;

    // Under the comments the two check boxes need this much of the frame,
    // with the frame's bottom margin.
    const double boxesBottom = rowTop + (input.submitOneVisible ? 450 : 225) + 100;
    r.neededHeight = y + boxesBottom;
    // With room to spare the boxes stick to the frame's bottom, otherwise they follow the comments
    // directly. The test leaves K - 550 below rowTop's line, so the upper box cannot cover the
    // comments either.
    if (K - 325 > rowTop + 225) {
        r.preferred = QRectF(100, K - 325, boxWidth, 225);
        r.submitOne = QRectF(100, K - 550, boxWidth, 225);
    } else {
        if (input.submitOneVisible) {
            r.submitOne = QRectF(100, rowTop, boxWidth, 225);
            rowTop += 225;
        }
        r.preferred = QRectF(100, rowTop, boxWidth, 225);
    }
    return r;
}

QString CutTextToFit(const QString& sText, int nWidth, const TextMeasurer& measurer,
                     const QFont& font)
{
    int width = measurer.TextWidth(sText, font);
    if (width <= nWidth)
        return sText;
    QString text = sText;
    const QString ellipsis = QStringLiteral("...");
    // The ellipsis counts in each measurement after the first. The check for an empty text ends
    // the loop when even the dots are too wide.
    while (width > nWidth && !text.isEmpty()) {
        text.chop(1);
        width = measurer.TextWidth(text + ellipsis, font);
    }
    return text + ellipsis;
}

QString CutListToFit(const QString& sText, const QString& sDelimiter, int nWidth,
                     const TextMeasurer& measurer, const QFont& font)
{
    int width = measurer.TextWidth(sText, font);
    if (width <= nWidth)
        return sText;
    QString text = sText;
    while (width > nWidth) {
        // Each pass drops the last item together with its delimiter: "a;b;c" becomes "a;b", then
        // "a". Without a delimiter to cut at, whether none was given or one item is left, the
        // result is empty rather than a broken name.
        const qsizetype at = sDelimiter.isEmpty() ? -1 : text.lastIndexOf(sDelimiter);
        if (at < 0)
            return {};
        text.truncate(at);
        width = measurer.TextWidth(text, font);
    }
    return text;
}

} // namespace EngineListLayout
