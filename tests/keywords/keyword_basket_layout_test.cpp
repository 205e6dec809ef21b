#include "keywords/keyword_basket_layout.h"

#include "tests/support/temp_home.h"

namespace {

using namespace KeywordBasketLayout;

int Bottom(const QRect& r) { return r.y() + r.height(); }
int Right(const QRect& r) { return r.x() + r.width(); }

// Labels wrap to one 195-twip line per 2000 twips of text.
int Wrapped(const QString& label, int width)
{
    const int textWidth = label == QStringLiteral("lblComment") ? 9000 : 5000;
    const int lines = width <= 0 ? 1 : (textWidth + width - 1) / width;
    return 195 * lines;
}

class KeywordBasketLayoutTest : public TempHomeTest {};

TEST_F(KeywordBasketLayoutTest, WidthIsCappedHeightFloorsAndTheListTakesTheRest)
{
    struct Case {
        int layout;
        int width, height;
        int usedWidth, usedHeight;
    };
    const Case cases[] = {
        {0, 12000, 6000, 7950, 6000}, {0, 7000, 1000, 7000, 2500},
        {2, 9000, 5715, 7950, 5715},  {7, 8160, 4000, 7950, 4000}, // any other value: page analysis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const Result result = Arrange(c.layout, c.width, c.height, DesignGeometry(), Wrapped, 195);
        ASSERT_EQ(result.failedStep, 0);
        const Geometry& g = result.geometry;
        const QRect comment = g.value("lblComment");
        EXPECT_EQ(comment, QRect(120, 120, c.usedWidth - 240, Wrapped("lblComment", c.usedWidth - 240)));
        const QRect box = g.value(c.layout == 0 ? "txtKeywords" : "lstKeywords");
        const QRect import = g.value("fraImportKeywords");
        EXPECT_EQ(Right(import), c.usedWidth - 120) << "import frame ends at the right margin";
        EXPECT_EQ(import.x(), Right(box) + 120);
        const QRect buttons = g.value("fraKeywordListButtons");
        EXPECT_EQ(buttons.width(), 3 * 1785 + 180);
        // The first pass still reads the designed 435 for the button frame; it
        // ends at the bottom once the frame holds its arranged height (in the
        // list layout one margin above it: its sum keeps a bottom margin).
        const int end = c.layout == 0 ? c.usedHeight : c.usedHeight - 120;
        EXPECT_EQ(Bottom(buttons), end - 435 + buttons.height());
        const Result again = Arrange(c.layout, c.width, c.height, g, Wrapped, 195);
        EXPECT_EQ(Bottom(again.geometry.value("fraKeywordListButtons")), end);
        const QRect clear = g.value("cmdClearList");
        EXPECT_EQ(clear.topLeft(), QPoint(1920 + 1785 + 60, 60));
    }
}

TEST_F(KeywordBasketLayoutTest, PageBuilderBoxStopsAtEightLinesWithLabelsBesideIt)
{
    struct Case {
        int height;
        int boxHeight; // 0: the room left
    };
    const int line = 240;
    const Case cases[] = {{20000, 8 * line}, {2500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Geometry start = DesignGeometry();
        const Result result = Arrange(1, 8160, c.height, start, Wrapped, line);
        const Geometry& g = result.geometry;
        const QRect box = g.value("txtKeywords");
        const QRect primary = g.value("lblPrimary");
        const QRect secondary = g.value("lblSecondary");
        if (result.failedStep != 0) {
            // Too low for the frames below: the box's height came out negative.
            EXPECT_EQ(result.failedStep, 4);
            EXPECT_EQ(box, start.value("txtKeywords"));
            EXPECT_EQ(g.value("lblInfoGen1").width(), 7950 - 240); // earlier steps stand
            continue;
        }
        if (c.boxHeight) {
            EXPECT_EQ(box.height(), c.boxHeight);
        }
        EXPECT_EQ(secondary.x(), 120);
        EXPECT_EQ(Right(primary), box.x() - 120);
        EXPECT_EQ(Right(secondary), box.x() - 120);
        EXPECT_EQ(secondary.y(), Bottom(primary) + 20);
        EXPECT_EQ(primary.y(), box.y());
        const QRect buttons = g.value("fraKeywordListButtons");
        // Below the box and the import choices beside it (2100 high as designed).
        const QRect import = g.value("fraImportKeywords");
        EXPECT_EQ(import.topLeft(), QPoint(Right(box) + 120, box.y()));
        EXPECT_EQ(buttons.topLeft(), QPoint(box.x(), std::max(Bottom(box), Bottom(import)) + 120));
        EXPECT_EQ(buttons.size(), QSize(2 * 1785 + 120, 2 * 325 + 180));
        EXPECT_EQ(g.value("fraTwelveCommandments").topLeft(), QPoint(120, Bottom(buttons) + 120));
        EXPECT_EQ(g.value("cmdClearList").topLeft(), QPoint(1785 / 2, 60 + 325 + 60));
    }
}

TEST_F(KeywordBasketLayoutTest, TooNarrowStopsAtTheNegativeStep)
{
    const Geometry start = DesignGeometry();
    const Result result = Arrange(0, 2000, 5715, start, Wrapped, 195);
    EXPECT_EQ(result.failedStep, 2); // the box would be narrower than nothing
    EXPECT_EQ(result.geometry.value("lblComment").width(), 2000 - 240);
    EXPECT_EQ(result.geometry.value("fraImportKeywords"), start.value("fraImportKeywords"));
}

} // namespace
