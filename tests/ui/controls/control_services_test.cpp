/*
 * Checks the small services controls lean on: stored properties, text measuring, classic and
 * themed drawing, image lists, a progress bar, tool tips and pictures sized in HIMETRIC. The
 * drawing tests share one path: paint into a small QImage over a known background, end the
 * painter, then read single pixels through Pixel and compare them with the colours of
 * ControlTestStyle or with the fill. Pixmaps, fonts and widgets need a running QApplication before
 * these tests start. The shared theme helper and Qt's tool tip outlive a single test, so the tests
 * that touch them put them back at the end.
 */
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_theme_helper.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/image_list.h"
#include "ui/controls/ole_picture.h"
#include "ui/controls/progress_gauge.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/text_measurer.h"
#include "ui/controls/theme_helper.h"
#include "ui/controls/tool_tips.h"

#include "platform/app_error.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The QColor built from a QRgb ignores the alpha byte and is opaque, so this suits the RGB32
// images read here but could not tell a transparent pixel from a solid one.
QColor Pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// --- PropertyBag ---

TEST(PropertyBagTest, AValueEqualToItsDefaultLeavesNoKey)
{
    PropertyBag bag;
    // An empty string and a null QString count as equal here, so writing "" against a null default
    // stores nothing.
    bag.WriteProperty("Text", "", QString());
    bag.WriteBoolean("SinkText", true, true);
    bag.WriteProperty("BorderStyle", 1, 1);
    EXPECT_TRUE(bag.Values().isEmpty());

    bag.WriteBoolean("SinkText", false, true);
    bag.WriteProperty("Text", "Ready", QString());
    // A Boolean is stored as a number, False as 0, so the comparison is with an integer QVariant
    // and not with false.
    EXPECT_EQ(bag.Values().value("SinkText"), QVariant(0));
    EXPECT_EQ(bag.ReadString("Text", "x"), "Ready");

    // Writing the default again takes the key away.
    bag.WriteProperty("Text", "", QString());
    EXPECT_FALSE(bag.Contains("Text"));
    EXPECT_EQ(bag.ReadString("Text", "fallback"), "fallback");
}

TEST(PropertyBagTest, TypedReadsConvertOrFailWithTypeMismatch)
{
    // -1 is the stored form of True, and the text "True" is accepted as well. "Number" is text
    // that holds digits, which a numeric read converts to 12.
    const PropertyBag bag(QVariantMap{{"True", -1}, {"False", 0}, {"TextTrue", "True"}, {"Half", 2.5},
                                      {"Big", 40000}, {"Word", "blue"}, {"Number", "12"}});
    EXPECT_TRUE(bag.ReadBoolean("True", false));
    EXPECT_FALSE(bag.ReadBoolean("False", true));
    EXPECT_TRUE(bag.ReadBoolean("TextTrue", false));
    EXPECT_EQ(bag.ReadInteger("Half", 0), 2); // halves to even
    EXPECT_EQ(bag.ReadLong("Number", 0), 12);
    EXPECT_EQ(bag.ReadLong("Missing", 7), 7);

    // Turns a failure into its error number so that it can be compared. 0 means that nothing was
    // thrown, and an exception of another type would pass through and fail the test.
    const auto number = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const AppError& error) {
            return error.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { bag.ReadBoolean("Word", false); }), 13);
    // 40000 is a valid number but outside the range ReadInteger accepts, so it fails with 6, while
    // a word that is no Boolean fails with 13.
    EXPECT_EQ(number([&] { bag.ReadInteger("Big", 0); }), 6);
}

TEST(PropertyBagTest, OneFailingValueGivesEveryDefault)
{
    const PropertyBag bag(QVariantMap{{"A", 5}, {"B", "not a number"}});
    // Starting at -1, which is neither a stored value nor a default, shows up a variable that no
    // callback has set.
    int a = -1;
    int b = -1;
    // The first callback reads A as 5 and then throws on B. ReadOrDefaults catches that, runs the
    // second callback and returns false. The second callback must therefore set every variable the
    // first one may already have changed, or A would keep its 5 beside a default B.
    const bool read = PropertyBag::ReadOrDefaults(
        [&] {
            a = bag.ReadLong("A", 1);
            b = bag.ReadLong("B", 2);
        },
        [&] {
            a = 1;
            b = 2;
        });
    EXPECT_FALSE(read);
    EXPECT_EQ(a, 1); // not the 5 read before the failure
    EXPECT_EQ(b, 2);
}

TEST(PropertyBagTest, NotifyChangedRaisesPropertyChangedWithTheKey)
{
    PropertyBag bag;
    // The spy has to be connected before NotifyChanged, since it records only signals raised after
    // it. The bag is empty, so the key need not be stored to be announced.
    QSignalSpy spy(&bag, &PropertyBag::PropertyChanged);
    bag.NotifyChanged("ShowHeader");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "ShowHeader");
}

// --- TextMeasurer ---

TEST(TextMeasurerTest, FixedWidthMeasuresTheWidestLineAndCountsLines)
{
    const FixedWidthMeasurer measurer(7, 13);
    const QFont font;
    // With 7 pixels a character and 13 a line, "ab\r\nwxyz" is 4 * 7 = 28 wide and 2 * 13 = 26
    // high: CR LF is one break, and the break has no width. A lone LF or CR also breaks, so
    // "a\nb\rc" has three lines and is 39 high. Empty text still has the height of one line.
    struct Case {
        QString text;
        int width;
        int height;
    } cases[] = {{"", 0, 13}, {"abc", 21, 13}, {"ab\r\nwxyz", 28, 26}, {"a\nb\rc", 7, 39}};
    for (const Case& c : cases) {
        EXPECT_EQ(measurer.TextWidth(c.text, font), c.width) << c.text.toStdString();
        EXPECT_EQ(measurer.TextHeight(c.text, font), c.height) << c.text.toStdString();
    }
}

TEST(TextMeasurerTest, FontMetricsGrowWithTheTextAndTheLines)
{
    const ControlTestStyle style;
    const FontMetricsMeasurer measurer;
    const QFont font = ControlTestStyle::Font();
    EXPECT_GT(measurer.TextWidth("WWWW", font), measurer.TextWidth("iiii", font));
    EXPECT_EQ(measurer.TextHeight("a\r\nb", font), 2 * measurer.TextHeight("a", font));
    EXPECT_EQ(measurer.TextWidth("ab\r\nab", font), measurer.TextWidth("ab", font));
}

// --- DrawingHelper ---

TEST(DrawingHelperTest, SystemColoursResolveFromThePaletteAndOthersPassThrough)
{
    const ControlTestStyle style;
    EXPECT_EQ(DrawingHelper::ResolveColor(0x00C5D6D8), 0x00C5D6D8);
    // The high bit marks a system colour and the low part is its index. The literal is unsigned
    // because it exceeds the largest qint32; the cast makes it the negative number the functions
    // take.
    EXPECT_EQ(DrawingHelper::ToColor(static_cast<qint32>(0x8000000Fu)), ControlTestStyle::Button());
    EXPECT_EQ(DrawingHelper::ToColor(static_cast<qint32>(0x80000012u)), ControlTestStyle::ButtonText());
    EXPECT_EQ(DrawingHelper::ToColor(static_cast<qint32>(0x80000005u)), ControlTestStyle::Base());
    EXPECT_EQ(DrawingHelper::ToColor(0x0000FF), QColor(255, 0, 0)); // 0x00BBGGRR
    EXPECT_EQ(DrawingHelper::ResolveColor(static_cast<qint32>(0x800000FFu)), 0); // no such system colour
}

TEST(DrawingHelperTest, SunkenAndRaisedEdgesPutLightAndDarkOnOppositeSides)
{
    const ControlTestStyle style;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    const DrawingHelper drawing;
    // Rectangles are left, top, right, bottom, with right and bottom outside the box. This one
    // covers columns 0 to 9 and the next 10 to 19, so the two edges touch without overlapping.
    drawing.DrawEdge(painter, {0, 0, 10, 10}, DrawingHelper::BdrSunkenOuter, DrawingHelper::BfRect);
    drawing.DrawEdge(painter, {10, 0, 20, 10}, DrawingHelper::EdgeRaised, DrawingHelper::BfRect);
    painter.end();

    // Sunken, one border: shadow top-left, highlight bottom-right, inside untouched.
    EXPECT_EQ(Pixel(image, 0, 0), ControlTestStyle::Dark());
    EXPECT_EQ(Pixel(image, 5, 0), ControlTestStyle::Dark());
    EXPECT_EQ(Pixel(image, 0, 5), ControlTestStyle::Dark());
    EXPECT_EQ(Pixel(image, 9, 5), ControlTestStyle::Light());
    EXPECT_EQ(Pixel(image, 5, 9), ControlTestStyle::Light());
    EXPECT_EQ(Pixel(image, 1, 1), QColor(Qt::red));
    // Raised, two borders: 3D light / dark shadow outside, highlight / shadow inside.
    EXPECT_EQ(Pixel(image, 10, 5), ControlTestStyle::Midlight());
    EXPECT_EQ(Pixel(image, 19, 5), ControlTestStyle::Shadow());
    EXPECT_EQ(Pixel(image, 11, 5), ControlTestStyle::Light());
    EXPECT_EQ(Pixel(image, 18, 5), ControlTestStyle::Dark());
    EXPECT_EQ(Pixel(image, 12, 5), QColor(Qt::red));
}

TEST(DrawingHelperTest, DrawTextFlagsPlaceMeasureAndClipTheText)
{
    const ControlTestStyle style;
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const DrawingHelper drawing;
    const QFont font = ControlTestStyle::Font();
    const QFontMetrics metrics(font);

    // An empty rectangle at (5, 2), which DtCalcRect widens to the size of the text. That call
    // must not paint: ink from x = 5 on would be caught by the search left of 60 further down.
    PixelRect measure{5, 2, 5, 2};
    drawing.DrawTextWithFont("Wide text", painter, measure, font, DrawingHelper::DtCalcRect | DrawingHelper::DtSingleLine);
    EXPECT_EQ(measure.Width(), metrics.horizontalAdvance("Wide text"));
    EXPECT_EQ(measure.Height(), metrics.height());

    // Right-aligned into 60..100 and clipped there: nothing left of 60, ink near 100.
    PixelRect right{60, 0, 100, 20};
    // Text wider than the 40 pixel box would, when right-aligned, begin left of 60, so only
    // clipping keeps those columns white.
    drawing.DrawTextWithFont("MMMMMMMMMM", painter, right, font, DrawingHelper::DtRight | DrawingHelper::DtSingleLine);
    painter.end();
    bool inkLeft = false;
    bool inkNearRight = false;
    // Columns 60 to 89 are not looked at, because how far the ink reaches there depends on the
    // font.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x)
            inkLeft = inkLeft || Pixel(image, x, y) != QColor(Qt::white);
        for (int x = 90; x < 100; ++x)
            inkNearRight = inkNearRight || Pixel(image, x, y) != QColor(Qt::white);
        for (int x = 100; x < 120; ++x)
            EXPECT_EQ(Pixel(image, x, y), QColor(Qt::white));
    }
    EXPECT_FALSE(inkLeft);
    EXPECT_TRUE(inkNearRight);
}

TEST(DrawingHelperTest, PrefixesAndTabsShowAsDrawTextShowsThem)
{
    // A doubled ampersand shows as one, and a single one marks the access key and disappears. With
    // DtNoPrefix both stay as written.
    EXPECT_EQ(DrawingHelper::DisplayText("Save && &Close", 0), "Save & Close");
    EXPECT_EQ(DrawingHelper::DisplayText("Save && &Close", DrawingHelper::DtNoPrefix), "Save && &Close");
    // Tab stops lie eight characters apart: "ab" fills two, so the tab becomes six spaces and "c"
    // starts at column 8.
    EXPECT_EQ(DrawingHelper::DisplayText("ab\tc", DrawingHelper::DtExpandTabs), "ab      c");
}

// --- ThemeHelper ---

TEST(ThemeHelperTest, StylesOffOpensNoThemeSoControlsDrawTheClassicLook)
{
    QStyleThemeHelper theme;
    EXPECT_TRUE(theme.IsThemeActive());
    EXPECT_EQ(theme.OpenThemeData(nullptr, "Header"), QStyleThemeHelper::HeaderTheme);
    EXPECT_EQ(theme.OpenThemeData(nullptr, "ListView"), QStyleThemeHelper::ListViewTheme);
    // 0 is the handle for "no theme". A class without themed parts gets it even while themes are
    // active, so callers must test the handle and not only IsThemeActive.
    EXPECT_EQ(theme.OpenThemeData(nullptr, "Button"), 0);
    theme.SetThemeActive(false);
    EXPECT_FALSE(theme.IsThemeActive());
    EXPECT_EQ(theme.OpenThemeData(nullptr, "Header"), 0);
}

TEST(ThemeHelperTest, HeaderTextColourComesFromTheStyleOtherColoursFail)
{
    const ControlTestStyle style;
    QStyleThemeHelper theme;
    const qint32 header = theme.OpenThemeData(nullptr, "Header");
    qint32 color = -1;
    // The result is a status, 0 for success, and the colour comes back through the last argument.
    // It is in the same form as other control colours, so ToColor can turn it into a QColor.
    EXPECT_EQ(theme.GetThemeColor(header, ThemeHelper::HeaderItem, ThemeHelper::StateNormal, ThemeHelper::TextColor,
                                  color),
              0);
    EXPECT_EQ(DrawingHelper::ToColor(color), ControlTestStyle::ButtonText());
    EXPECT_NE(theme.GetThemeColor(header, ThemeHelper::HeaderItem, ThemeHelper::StateHot, ThemeHelper::TextColor, color),
              0);
    // Index 5 is the window background, the same colour as 0x80000005. Without a theme handle the
    // result is an empty brush, which paints nothing.
    EXPECT_EQ(theme.GetThemeSysColorBrush(header, 5).color(), ControlTestStyle::Base());
    EXPECT_EQ(theme.GetThemeSysColorBrush(0, 5).style(), Qt::NoBrush);
}

TEST(ThemeHelperTest, ThemedPartsDrawOnlyInsideTheClip)
{
    const ControlTestStyle style;
    QStyleThemeHelper theme;
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    const qint32 header = theme.OpenThemeData(nullptr, "Header");
    // The part is laid out over the full 100 pixels but may paint only in the first 50, hence one
    // probe at 25 and one at 75. The list item below has a clip just 2 pixels wide.
    theme.DrawThemeBackground(header, painter, ThemeHelper::HeaderItem, ThemeHelper::StateNormal, {0, 0, 100, 20},
                              {0, 0, 50, 20});
    const qint32 list = theme.OpenThemeData(nullptr, "ListView");
    theme.DrawThemeBackground(list, painter, ThemeHelper::ListViewItem, ThemeHelper::StateNormal, {0, 20, 100, 40},
                              {0, 20, 2, 40});
    painter.end();
    EXPECT_NE(Pixel(image, 25, 10), QColor(Qt::red));
    EXPECT_EQ(Pixel(image, 75, 10), QColor(Qt::red));
    EXPECT_NE(Pixel(image, 0, 30), QColor(Qt::red));
    EXPECT_EQ(Pixel(image, 50, 30), QColor(Qt::red));
}

TEST(ThemeHelperTest, ARecordingDoubleStandsInForTheSharedInstanceWithinItsScope)
{
    ThemeHelper* before = &ThemeHelper::Shared();
    {
        // The inner block matters: the end of the scope puts the previous helper back, which the
        // last check confirms by address.
        ScopedRecordingTheme recording;
        recording->Active = false;
        ThemeHelper& shared = ThemeHelper::Shared();
        EXPECT_FALSE(shared.IsThemeActive());
        EXPECT_EQ(shared.OpenThemeData(nullptr, "Header"), 0);
        // The log is compared whole, so it also proves the order of the calls and that fetching
        // the shared helper or setting Active adds no entry.
        EXPECT_EQ(recording->Calls, QStringList({"IsThemeActive", "OpenThemeData Header -> 0"}));
    }
    EXPECT_EQ(&ThemeHelper::Shared(), before);
}

// --- ImageList ---

TEST(ImageListTest, ImagesAreFoundByNumberOrKeyAndDrawnAtTheirCorner)
{
    ImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(32, 32);
    blue.fill(Qt::blue);
    // Numbers start at 1, which leaves 0 free to mean "not added" here and "not found" in IndexOf.
    // The list was made without a size and takes 16 x 16 from this first image.
    EXPECT_EQ(images.Add(red, "Reporter"), 1);
    EXPECT_EQ(images.Add(blue, "Submitter"), 2);
    EXPECT_EQ(images.Add(red, "reporter"), 0); // keys ignore letter case
    EXPECT_EQ(images.ImageWidth(), 16);
    EXPECT_EQ(images.Picture(2).width(), 16); // scaled to the list's size
    EXPECT_EQ(images.IndexOf("SUBMITTER"), 2);
    EXPECT_EQ(images.IndexOf(3), 0);
    EXPECT_EQ(images.IndexOf("2"), 0); // text is a key, never a number

    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    EXPECT_TRUE(images.Draw("submitter", painter, 10, 20));
    EXPECT_FALSE(images.Draw(9, painter, 0, 0));
    painter.end();
    // A 16 pixel image drawn at (10, 20) covers 10 to 25 by 20 to 35. The probes take its first
    // and last pixel and the columns just outside.
    EXPECT_EQ(Pixel(canvas, 10, 20), QColor(Qt::blue));
    EXPECT_EQ(Pixel(canvas, 25, 35), QColor(Qt::blue));
    EXPECT_EQ(Pixel(canvas, 9, 20), QColor(Qt::white));
    EXPECT_EQ(Pixel(canvas, 26, 20), QColor(Qt::white));
}

// Images added to be drawn later read, draw and number as images added at
// once, each drawn once, on first use; a taken key draws nothing.
TEST(ImageListTest, ImagesDrawnLaterAreTheImagesAddedAtOnce)
{
    int drawn = 0;
    // Returns a function that draws the pixmap and counts the call. It holds a reference to the
    // counter, so the counter must outlive any list that still keeps such a function.
    const auto filled = [&drawn](int size, Qt::GlobalColor colour) {
        return [&drawn, size, colour] {
            ++drawn;
            QPixmap pixmap(size, size);
            pixmap.fill(colour);
            return pixmap;
        };
    };
    ImageList now(16, 16);
    ImageList later(16, 16);
    EXPECT_EQ(now.Add(filled(16, Qt::red)(), "Reporter"), 1);
    EXPECT_EQ(now.Add(filled(32, Qt::blue)(), "Submitter"), 2);
    // The images above were drawn at once by the extra pair of brackets, so the count starts again
    // before the deferred ones are added.
    drawn = 0;
    EXPECT_EQ(later.AddLater(filled(16, Qt::red), "Reporter"), 1);
    EXPECT_EQ(later.AddLater(filled(32, Qt::blue), "Submitter"), 2);
    EXPECT_EQ(later.AddLater(filled(16, Qt::green), "reporter"), 0);
    EXPECT_EQ(later.Count(), 2);
    EXPECT_EQ(drawn, 0);

    EXPECT_EQ(later.Picture("SUBMITTER").toImage(), now.Picture(2).toImage()); // scaled to 16 x 16
    EXPECT_EQ(later.Picture(2).toImage(), now.Picture(2).toImage());
    // Three lookups have been made, but only the two in the later list concern it, once by key and
    // once by number. Both share a single drawing.
    EXPECT_EQ(drawn, 1);
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    EXPECT_TRUE(later.Draw(1, painter, 10, 20));
    painter.end();
    EXPECT_EQ(Pixel(canvas, 10, 20), QColor(Qt::red));
    EXPECT_EQ(Pixel(canvas, 26, 20), QColor(Qt::white));
    EXPECT_EQ(later.Picture("reporter").toImage(), now.Picture(1).toImage());
    EXPECT_EQ(drawn, 2);

    // A list without a size yet takes it from the first image, drawn at once.
    ImageList unsized;
    EXPECT_EQ(unsized.AddLater(filled(24, Qt::red), "A"), 1);
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(unsized.ImageWidth(), 24);
    // Clear drops the images but keeps the size of 24. The next AddLater therefore has a size
    // already and defers its drawing, and the second Clear throws the function away uncalled,
    // which is why the count stays at 3.
    unsized.Clear();
    EXPECT_EQ(unsized.AddLater(filled(24, Qt::red), "A"), 1);
    unsized.Clear();
    EXPECT_TRUE(unsized.Picture(1).isNull());
    EXPECT_EQ(drawn, 3);
}

// --- ProgressGauge ---

TEST(ProgressGaugeTest, TheBarFillsThePercentFromTheLeft)
{
    const ControlTestStyle style;
    ProgressGauge gauge;
    // Text would be painted over the bar and could cover the pixels probed below.
    gauge.SetShowText(false);
    // On a width of 100 one percent is one column, so 25 fills columns 0 to 24. 150 is held to 100
    // and -5 to 0.
    struct Case {
        qint16 percent;
        int lastFilled; // -1: none
    } cases[] = {{0, -1}, {25, 24}, {100, 99}, {150, 99}, {-5, -1}};
    for (const Case& c : cases) {
        gauge.SetPercent(c.percent);
        // The image is left unfilled, so the gauge must paint the empty part of the bar as well as
        // the filled part for the probes to match.
        QImage image(100, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        gauge.Paint(painter, QRect(0, 0, 100, 10));
        painter.end();
        if (c.lastFilled >= 0) {
            EXPECT_EQ(Pixel(image, c.lastFilled, 5), ControlTestStyle::ButtonText()) << c.percent;
        }
        if (c.lastFilled < 99) {
            EXPECT_EQ(Pixel(image, c.lastFilled + 1, 5), ControlTestStyle::Button()) << c.percent;
        }
    }
    // The last case set -5, so the limit applies to the stored value and not just to the painting.
    EXPECT_EQ(gauge.Percent(), 0);
}

// --- ToolTips ---

TEST(ToolTipsTest, TheWindowShowsTheCurrentTextAndIsLetGoOnRelease)
{
    const ControlTestStyle style;
    QWidget window;
    window.setToolTip("The window's own");
    window.resize(100, 50);
    window.show();
    // Sends the tool tip event directly, so the result can be checked at once without waiting for
    // the mouse to rest.
    const auto hover = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&window, &help);
    };
    // Held by pointer so that it can be destroyed while the window lives on.
    auto tips = std::make_unique<ToolTips>();
    tips->Attach(&window, "Right click for options", 0);
    hover();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Right click for options");
    tips->SetText("A long cell text");
    hover();
    EXPECT_EQ(QToolTip::text(), "A long cell text");
    EXPECT_EQ(window.toolTip(), "The window's own"); // left alone

    tips.reset();
    // With the ToolTips object gone, the event reaches the widget's normal handling again, which
    // shows its own text.
    hover();
    EXPECT_EQ(QToolTip::text(), "The window's own");
    QToolTip::hideText();
}

} // namespace

namespace {

TEST(OlePictureTest, SizesAreHimetricAndComeBackAsThePixelsTheyWere)
{
    QImage icon(16, 13, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const OlePicture picture(icon);
    // HIMETRIC has 2540 units to the inch: 16 * 2540 / 96 = 423.3 gives 423, and 13 * 2540 / 96 =
    // 343.96 gives 344.
    EXPECT_EQ(picture.Width(), 423); // 16 px at 96 dpi
    EXPECT_EQ(picture.Height(), 344);
    // An inch is 1440 twips, so 423 units are about 239.8 twips: 16 pixels at 15 twips each and 20
    // at 12. Rounding to nearest is what brings back the original size, as cutting off 15.99 would
    // lose a pixel. A pixel size of 0 gives 0 instead of a division by zero.
    struct Case {
        qint32 himetric;
        double twipsPerPixel;
        int pixels;
    } cases[] = {{423, 15, 16}, {344, 15, 13}, {847, 15, 32}, {423, 12, 20}, {0, 15, 0}, {100, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OlePicture::HimetricToPixels(c.himetric, c.twipsPerPixel), c.pixels) << c.himetric;
}

TEST(OlePictureTest, RenderDrawsUprightIntoTheBoxAboveItsBottomLeavingTransparentPartsAlone)
{
    // Top half red, bottom half blue, the right column transparent.
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            icon.setPixelColor(x, y, y < 2 ? Qt::red : Qt::blue);
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // The y given is the bottom of the box and the negative height runs upwards from it: 18 - 8 =
    // 10. The 4 pixel icon is doubled, so its transparent column 3 lands on 8 and 9.
    OlePicture(icon).Render(painter, 2, 18, 8, -8); // box 2..9 by 10..17
    painter.end();
    EXPECT_EQ(Pixel(target, 2, 10), QColor(Qt::red));
    EXPECT_EQ(Pixel(target, 2, 17), QColor(Qt::blue));
    EXPECT_EQ(Pixel(target, 2, 9), QColor(Qt::white));
    EXPECT_EQ(Pixel(target, 2, 18), QColor(Qt::white));
    EXPECT_EQ(Pixel(target, 9, 12), QColor(Qt::white)); // transparent column, scaled
}

} // namespace
