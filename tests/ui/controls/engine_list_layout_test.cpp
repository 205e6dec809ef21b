#include "ui/controls/engine_list_layout.h"
#include "ui/controls/text_measurer.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace EngineListLayout;

namespace {

Input Sized(double width, double height)
{
    Input input;
    input.width = width;
    input.height = height;
    return input;
}

// Letters are 10 pixels wide and full stops 3, so "..." is narrower than
// any three letters it replaces.
class NarrowDotsMeasurer : public TextMeasurer {
public:
    int TextWidth(const QString& text, const QFont&) const override
    {
        int width = 0;
        for (QChar c : text)
            width += c == '.' ? 3 : 10;
        return width;
    }
    int TextHeight(const QString&, const QFont&) const override { return 13; }
};

TEST(EngineListLayoutTest, ColumnsSplitTheWidthLessTheGapRoundingHalvesToEven)
{
    struct Case {
        double width;
        double column;
    } cases[] = {
        {7815, 3857},   // the designed size: right column at 3957
        {3000, 2200},   // below the minimum 4500
        {4600.5, 2250}, // 4500.5 rounds down to the even 4500
        {4601.5, 2251}, // 4501.5 rounds up to the even 4502
    };
    for (const Case& c : cases) {
        const Result r = Compute(Sized(c.width, 5175));
        EXPECT_EQ(r.columnWidth, c.column) << c.width;
        EXPECT_EQ(r.filterFrame.left(), c.column + 100) << c.width;
        EXPECT_EQ(r.siteInfoFrame.left(), c.column + 100) << c.width;
        EXPECT_EQ(r.tabArea.width(), c.column) << c.width;
    }
}

TEST(EngineListLayoutTest, ASmallControlIsLaidOutAtTheMinimumSizeWhichTheLimitRowRaises)
{
    Input input = Sized(3000, 2000);
    Result r = Compute(input);
    EXPECT_EQ(r.effectiveWidth, 4500);
    EXPECT_EQ(r.effectiveHeight, 3475);
    EXPECT_EQ(r.caption, QRectF(0, 0, 4500, 225));
    EXPECT_EQ(r.siteInfoFrame.top() + r.siteInfoFrame.height(), 3475);

    input.submitLimitVisible = true;
    r = Compute(input);
    EXPECT_EQ(r.effectiveHeight, 3700);
    EXPECT_EQ(r.siteInfoFrame.top() + r.siteInfoFrame.height(), 3700);
}

TEST(EngineListLayoutTest, TheBottomBandOfTheLeftColumnFollowsSelectionModeAndExtraLine)
{
    struct Case {
        bool multi;
        bool extra;
        double band;
    } cases[] = {{false, false, 325}, {true, false, 650}, {false, true, 650}, {true, true, 875}};
    for (const Case& c : cases) {
        Input input = Sized(7815, 5175);
        input.multiSelect = c.multi;
        input.selectInfoVisible = c.multi;
        input.hasAdditionalInfo = c.extra;
        const Result r = Compute(input);
        EXPECT_EQ(r.tabArea, QRectF(0, 325, 3857, 5175 - c.band)) << c.multi << c.extra;
        EXPECT_EQ(r.additionalInfoVisible, c.extra);
        const double below = 325 + 5175 - c.band + 100;
        EXPECT_EQ(r.selectInfo.top(), below);
        // The extra line sits under the counts line when that is shown.
        EXPECT_EQ(r.additionalInfo.top(), c.multi ? below + 255 : below);
    }
}

TEST(EngineListLayoutTest, MultipleSelectionAt5175HighPutsTheCountsLinePastTheBottom)
{
    const Result r = Compute(Sized(7815, 5175));
    EXPECT_EQ(r.tabArea.top(), 325);
    EXPECT_EQ(r.tabArea.height(), 4525);
    EXPECT_EQ(r.selectInfo, QRectF(0, 4950, 3857, 255)); // 30 past the bottom edge
}

TEST(EngineListLayoutTest, PanesTreesAndButtonRowsKeepTheirOffsetsAndCapTheButtonWidth)
{
    // Pixels of 15 twips: the tree is 6 pixels in from the pane and 12 narrower.
    struct Case {
        double width;     // gives a column of width − 100 halved
        double treeWidth; // column − 240 − 180
        double button;
    } cases[] = {
        {8540, 3800, 1200}, // (3800 − 200) / 3
        {8940, 4000, 1215}, // 1266.67 capped
    };
    for (const Case& c : cases) {
        const Result r = Compute(Sized(c.width, 5175));
        const Pane& g = r.global;
        EXPECT_EQ(g.pane, QRectF(120, 480, r.columnWidth - 240, 4525 - 480 - 30));
        EXPECT_EQ(g.tree.left(), 90);
        EXPECT_EQ(g.tree.width(), c.treeWidth);
        EXPECT_EQ(g.tree.top(), 72);
        EXPECT_EQ(g.tree.height(), g.pane.height() - (72 + 415 + 90));
        const double top = g.tree.top() + g.tree.height() + 100;
        EXPECT_EQ(g.selectAll, QRectF(90, top, c.button, 315));
        EXPECT_EQ(g.selectNone, QRectF(90 + c.button + 100, top, c.button, 315));
        EXPECT_EQ(g.collapseOrExpand, QRectF(90 + 2 * c.button + 198, top, c.button, 315));

        // The Regional tree lies under the region list, which takes its left and width.
        EXPECT_EQ(r.regional.tree.top(), 420);
        EXPECT_EQ(r.regional.tree.height(), r.regional.pane.height() - (420 + 415 + 90));
        EXPECT_EQ(r.regions, QRectF(90, 72, c.treeWidth, 288));
    }

    // Single selection leaves no room for buttons.
    Input single = Sized(7815, 5175);
    single.multiSelect = false;
    single.selectInfoVisible = false;
    const Result r = Compute(single);
    EXPECT_EQ(r.global.tree.height(), r.global.pane.height() - (72 + 90));
}

TEST(EngineListLayoutTest, FilterFrameSplitsItsWidthBetweenTheTwoLists)
{
    const Result r = Compute(Sized(7815, 5175));
    EXPECT_EQ(r.filterFrame, QRectF(3957, 325, 3857, 900));
    const double importance = 3857 * 0.55 - 50;
    EXPECT_DOUBLE_EQ(r.importance.width(), importance);
    EXPECT_EQ(r.importance.left(), 120);
    EXPECT_DOUBLE_EQ(r.type.left(), importance + 200);
    EXPECT_DOUBLE_EQ(r.type.width(), 3857 - importance - 300);
    EXPECT_EQ(r.importanceLabel, QPointF(120, 240));
    EXPECT_DOUBLE_EQ(r.typeLabel.x(), importance + 200);
}

TEST(EngineListLayoutTest, TheInformationFrameStartsUnderTheShownFrames)
{
    for (bool hide : {true, false}) {
        Input input = Sized(7815, 5175);
        input.hideSortFrame = hide;
        const Result r = Compute(input);
        EXPECT_EQ(r.sortFrameVisible, !hide);
        const double top = hide ? 1325 : 2220;
        EXPECT_EQ(r.siteInfoFrame, QRectF(3957, top, 3857, 5175 - top)) << hide;
        if (!hide) {
            EXPECT_EQ(r.sortFrame, QRectF(3957, 1325, 3857, 795));
        }
    }
}

TEST(EngineListLayoutTest, AButtonWhoseCaptionNeedsMoreThanItsShareTakesItFromTheOthers)
{
    // Width 7815: a tree of 3437, a share of (3437 - 200) / 3 = 1079; the row
    // fits while the widths and the gaps of 198 add up to at most 3437.
    const double share = (3437.0 - 200) / 3;
    struct Case {
        const char* what;
        std::array<double, 3> needs;
        std::array<double, 3> widths;
    } cases[] = {
        {"nothing measured", {0, 0, 0}, {share, share, share}},
        {"all fit their share", {900, 1000, 1079}, {share, share, share}},
        // It lacks 121, 2 of them free beside the row; the rest comes from the
        // 300 and 200 the others spare.
        {"the middle takes from both others in proportion to what they spare",
         {779, 1200, 879}, {share - 300 * (1200 - share - 2) / 500, 1200, share - 200 * (1200 - share - 2) / 500}},
        {"too little to spare: every button keeps its share", {1070, 1300, 1070}, {share, share, share}},
    };
    for (const Case& c : cases) {
        Input input = Sized(7815, 5175);
        input.paneButtonWidths = c.needs;
        const Pane& g = Compute(input).global;
        ASSERT_EQ(g.tree.width(), 3437) << c.what;
        EXPECT_NEAR(g.selectAll.width(), c.widths[0], 0.5) << c.what;
        EXPECT_NEAR(g.selectNone.width(), c.widths[1], 0.5) << c.what;
        EXPECT_NEAR(g.collapseOrExpand.width(), c.widths[2], 0.5) << c.what;
        // The row never runs past the tree.
        EXPECT_LE(g.collapseOrExpand.right(), g.tree.right() + 0.5) << c.what;
        EXPECT_NEAR(g.selectNone.left(), g.selectAll.right() + 100, 0.01) << c.what;
    }
}

TEST(EngineListLayoutTest, AWrappedReachHeadingPushesTheLinesUnderItAndTheNeededHeightFollows)
{
    // The rows end at 1400 (no limit row); the frame starts at 2220.
    Input input = Sized(7815, 3475);
    input.submittingIncludesVisible = true;
    Result r = Compute(input);
    EXPECT_EQ(r.submittingIncludesWidth, 3857 - 200);
    EXPECT_EQ(r.comments.top(), 1400 + 175);
    // Comments to 1800, the two boxes and the margin of 100 under it.
    EXPECT_EQ(r.neededHeight, 2220 + 1800 + 450 + 100);

    // A heading that wraps to a second line of 210 twips at the frame's width.
    input.submittingIncludesExtraHeight = [](double width) { return width < 4000 ? 210.0 : 0.0; };
    r = Compute(input);
    EXPECT_EQ(r.comments.top(), 1400 + 175 + 210);
    EXPECT_EQ(r.neededHeight, 2220 + 1800 + 210 + 450 + 100);

    // With the height needed, the last box ends 100 above the frame's bottom.
    input.submitOneVisible = false;
    input.height = Compute(input).neededHeight;
    r = Compute(input);
    EXPECT_EQ(r.preferred.bottom() + 100, r.siteInfoFrame.height());
}

TEST(EngineListLayoutTest, InformationRowsShareTheWidestOfFourCaptions)
{
    Input input = Sized(7815, 5175);
    input.siteInfoCaptionWidths = {300, 499.5, 1200.4, 900};
    Result r = Compute(input);
    const double valueWidth = 3857 - 1200 - 300;
    EXPECT_EQ(r.typeRow.caption, QRectF(100, 300, 1200, 195));
    EXPECT_EQ(r.typeRow.value, QRectF(1350, 300, valueWidth, 225));
    EXPECT_EQ(r.domainRow.value.top(), 575);
    EXPECT_FALSE(r.limitRow.has_value());
    EXPECT_FALSE(r.submissionLimit.has_value());
    EXPECT_EQ(r.popularityRow.value.top(), 850);
    EXPECT_EQ(r.rankingRow.caption, QRectF(100, 1125, 1200, 195)); // not measured, same width
    EXPECT_EQ(r.comments, QRectF(200, 1400, 3857 - 300, 225));

    // The limit row goes between Domain and Link Popularity, its list 60 higher.
    input.submitLimitVisible = true;
    input.submittingIncludesVisible = true;
    r = Compute(input);
    ASSERT_TRUE(r.limitRow.has_value());
    EXPECT_EQ(r.limitRow->value.top(), 850);
    EXPECT_EQ(r.submissionLimit, QRectF(1350, 790, valueWidth, 315));
    EXPECT_EQ(r.popularityRow.value.top(), 1125);
    EXPECT_EQ(r.rankingRow.value.top(), 1400);
    EXPECT_EQ(r.submittingIncludes, QPointF(100, 1675));
    EXPECT_EQ(r.comments.top(), 1850); // a step of 175 for the heading
}

TEST(EngineListLayoutTest, CheckBoxesAnchorToTheBottomOfATallFrameAndFollowTheCommentsOtherwise)
{
    struct Case {
        double height;
        bool submitOneVisible;
        std::optional<double> submitOneTop;
        double preferredTop;
    } cases[] = {
        // Frame 5175 − 2220 = 2955 high: anchored, also with the upper box hidden.
        {5175, true, 2405, 2630},
        {5175, false, 2405, 2630},
        // Frame 3475 − 2220 = 1255 high: under the comments line (which ends at 1625).
        {3475, true, 1625, 1850},
        {3475, false, std::nullopt, 1625},
    };
    for (const Case& c : cases) {
        Input input = Sized(7815, c.height);
        input.submitOneVisible = c.submitOneVisible;
        const Result r = Compute(input);
        EXPECT_EQ(r.preferred, QRectF(100, c.preferredTop, 3857 - 200, 225))
            << c.height << c.submitOneVisible;
        if (c.submitOneTop) {
            ASSERT_TRUE(r.submitOne.has_value());
            EXPECT_EQ(r.submitOne->top(), *c.submitOneTop);
        } else {
            EXPECT_FALSE(r.submitOne.has_value());
        }
    }
}

TEST(EngineListLayoutTest, CutTextToFitShortensWithAnEllipsis)
{
    const NarrowDotsMeasurer measure;
    const QFont font;
    struct Case {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {"ABCDEF", 60, "ABCDEF"},  // fits: unchanged, no ellipsis
        {"ABCDEF", 45, "ABC..."},  // "ABC..." is 39, "ABCD..." 49
        {"ABCDEF", 49, "ABCD..."},
        {"ABCDEF", 5, "..."},      // stops at the empty text
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutTextToFit(c.text, c.width, measure, font), c.expected)
            << c.text.toStdString() << " " << c.width;
}

TEST(EngineListLayoutTest, CutListToFitCutsOnlyBeforeADelimiter)
{
    const FixedWidthMeasurer measure(10, 13);
    const QFont font;
    const QString list = "alpha, beta, gamma"; // 180 wide; "alpha, beta" 110
    struct Case {
        QString text;
        QString delimiter;
        int width;
        QString expected;
    } cases[] = {
        {list, ", ", 180, list},
        {list, ", ", 150, "alpha, beta"},
        {list, ", ", 109, "alpha"},
        {list, ", ", 49, ""},       // not even the first item
        {"alphaXbeta", "x", 60, ""}, // the delimiter is matched exactly
        {"alphaXbeta", "X", 60, "alpha"},
        {list, "", 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutListToFit(c.text, c.delimiter, c.width, measure, font), c.expected)
            << c.text.toStdString() << " " << c.width;
}

} // namespace
