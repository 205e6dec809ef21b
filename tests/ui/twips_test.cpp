#include "ui/twips.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Twips, ConversionsAt96And144Dpi)
{
    EXPECT_DOUBLE_EQ(Twips::TwipsPerPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(Twips::TwipsPerPixel(144), 10.0);
    EXPECT_DOUBLE_EQ(Twips::TwipsPerPixel(0), 15.0); // no dpi known: 96

    struct Case {
        double dpi;
        double twips;
        int pixels;
    };
    const Case cases[] = {
        {96, 0, 0},      {96, 15, 1},     {96, 1440, 96},  {96, 1215, 81}, {96, 7, 0},
        {96, 8, 1},      {144, 10, 1},    {144, 1440, 144}, {144, 1215, 122}, {144, -150, -15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Twips::TwipsToPixelsX(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
        EXPECT_EQ(Twips::TwipsToPixelsY(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
    }
    EXPECT_DOUBLE_EQ(Twips::PixelsToTwipsX(96, 96), 1440.0);
    EXPECT_DOUBLE_EQ(Twips::PixelsToTwipsY(1, 144), 10.0);
    EXPECT_DOUBLE_EQ(Twips::PixelsToTwipsX(3, 144), 30.0);
}

TEST(Twips, EdgeToEdgeControlsStayEdgeToEdge)
{
    // Two controls side by side in twips: the second starts where the first ends.
    const QRect a = Twips::ToPixels(120, 120, 1215, 375, 144, 144);
    const QRect b = Twips::ToPixels(120 + 1215, 120, 1215, 375, 144, 144);
    EXPECT_EQ(a.x() + a.width(), b.x());
    EXPECT_EQ(a, QRect(12, 12, 122, 38)); // right 1335 twips -> 133.5 -> 134, bottom 495 -> 49.5 -> 50
}

TEST(Twips, PlaceUsesTheScreenDpi)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    Twips::Place(child, 120, 240, 1215, 375);
    EXPECT_EQ(child->geometry(), Twips::ToPixels(120, 240, 1215, 375, Twips::ScreenDpiX(), Twips::ScreenDpiY()));
    const QRectF back = Twips::GeometryTwips(child);
    const double tpp = Twips::TwipsPerPixel(Twips::ScreenDpiX());
    EXPECT_NEAR(back.x(), 120, tpp);
    EXPECT_NEAR(back.width(), 1215, tpp);
    Twips::Resize(child, 1440, 1440);
    EXPECT_EQ(child->width(), Twips::TwipsToPixelsX(1440));
    Twips::Place(nullptr, 0, 0, 1, 1); // no widget: nothing happens
}

} // namespace
