/*
 * Checks the status bar in two halves: first the plain sums of StatusBarLayout, with no window and
 * text measured at 7 pixels a character, then the real control in a window 600 pixels wide. The
 * same numbers come back in both, such as a label of 394 and a gauge of 200 pixels, so a change to
 * the sums also shows in the widget tests and in the pixels of the grabbed images. The control
 * tests share a fixture that builds a new window and bar for each test, so no text or gauge value
 * carries over.
 */
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "ui/controls/status_bar.h"
#include "ui/controls/status_bar_layout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// --- Without a window ---

TEST(StatusBarLayoutTest, FitTextCutsToTheLabelAndEndsWithDots)
{
    // 7 pixels a character: "l" is 7 wide too.
    const FixedWidthMeasurer measurer(7, 13);
    const QFont font;
    // A text that fits is shown whole. Otherwise as many characters are kept as leave room for
    // three dots: "abcdef" needs 42 pixels, so at 41 only five characters fit, which gives "ab"
    // and the dots.
    struct Case {
        QString text;
        int width;
        QString shown;
    } cases[] = {
        {"Ready", 35, "Ready"},                        // fits exactly
        {"", 0, ""},                                   // nothing to fit
        {"abcdefghijklmnopq", 100, "abcdefghijk..."},  // 14 kept, then cut to 98 px
        {"abcdefghijklmnopq", 21, "..."},              // only the dots fit
        {"abcdefghijklmnopq", 20, "..."},              // not even the dots fit: they show clipped
        {"abcdefghijklmnopq", 1, "..."},
        {"abcd", 27, "..."},
        {"abcdef", 41, "ab..."},
        {"Saving & checking", 70, "Saving ..."},       // the ampersand is an ordinary character
    };
    for (const Case& c : cases) {
        const QString shown = StatusBarLayout::FitText(c.text, c.width, measurer, font);
        EXPECT_EQ(shown, c.shown) << c.text.toStdString() << " in " << c.width;
        // The dots alone take 3 * 7 = 21 pixels, so below that width the result is wider than the
        // label and the bound cannot hold.
        if (c.width >= 21) {
            EXPECT_LE(measurer.TextWidth(shown, font), c.width) << c.text.toStdString();
        }
    }
}

TEST(StatusBarLayoutTest, GaugePercentRoundsHalvesToEvenAndHoldsTheValueWithinItsRange)
{
    // The value is first held between 0 and the maximum, then turned into a percentage: 15 of 10
    // is held at 10 and gives 100, and -3 gives 0.
    struct Case {
        double value;
        double max;
        double held;
        qint16 percent;
    } cases[] = {
        {5, 10, 5, 50}, {15, 10, 10, 100}, {-3, 10, 0, 0}, {1, 3, 1, 33},
        {1, 8, 1, 12},  // 12.5 goes to the even 12
        {3, 8, 3, 38},  // 37.5 goes to the even 38
        {2, 3, 2, 67},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusBarLayout::ClampGaugeValue(c.value, c.max), c.held) << c.value << "/" << c.max;
        EXPECT_EQ(StatusBarLayout::GaugePercent(c.value, c.max), c.percent) << c.value << "/" << c.max;
    }
    // A maximum of 0 has no percentage to work out; the answer is 0 instead of a division by zero.
    EXPECT_EQ(StatusBarLayout::GaugePercent(5, 0), 0);
}

TEST(StatusBarLayoutTest, TheGaugeTakesTheRightThirdAndTheLabelTheRest)
{
    // Widths and positions that Arrange does not set keep the value they have in this start
    // geometry, which is where the 100s in the table come from.
    StatusBarLayout::Geometry start;
    start.LabelHeight = 15;
    // For 600 pixels the gauge gets 600 / 3 = 200, starts at 600 - 200 - 1 = 399, and the label
    // ends up 5 narrower than that start, at 394. Without a gauge the label gets the width less 2,
    // so 598. At 301 the third is rounded down to 100.
    struct Case {
        int width;
        bool gauge;
        int labelWidth;
        int gaugeLeft;
        int gaugeWidth;
    } cases[] = {
        {600, true, 394, 399, 200}, {600, false, 598, 100, 100}, {301, true, 195, 200, 100},
        {2, false, 100, 100, 100}, // a width of 0 leaves the label as it was
    };
    for (const Case& c : cases) {
        const auto geometry = StatusBarLayout::Arrange(start, c.width, c.gauge);
        EXPECT_EQ(geometry.LabelWidth, c.labelWidth) << c.width;
        EXPECT_EQ(geometry.GaugeLeft, c.gaugeLeft) << c.width;
        EXPECT_EQ(geometry.GaugeWidth, c.gaugeWidth) << c.width;
        // The height comes from the label alone, 15 + 4, whatever the width and with or without
        // the gauge.
        EXPECT_EQ(geometry.ControlHeight, 19);
    }
    const auto shown = StatusBarLayout::Arrange(start, 600, true);
    const auto text = StatusBarLayout::TextEdge(shown);
    const auto gauge = StatusBarLayout::GaugeEdge(shown);
    // Right and Bottom lie one past the last pixel of the edge, so 396 means that the edge is
    // drawn up to column 395. The gauge's edge runs one pixel outside its box: 399 - 1 = 398 on
    // the left and 399 + 200 + 1 = 600 on the right.
    EXPECT_EQ((std::array{text.Left, text.Top, text.Right, text.Bottom}), (std::array{0, 2, 396, 19}));
    EXPECT_EQ((std::array{gauge.Left, gauge.Top, gauge.Right, gauge.Bottom}), (std::array{398, 2, 600, 19}));
}

// --- The control ---

class StatusBarTest : public ::testing::Test {
protected:
    // The layout has no margins, so the bar gets the full 600 pixels that the expected widths rest
    // on. The stretch above it takes up the spare height.
    StatusBarTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
        bar = new StatusBar(&window, measurer);
        layout->addWidget(bar);
        window.resize(600, 80);
        window.show();
    }

    // Members are built in this order and destroyed in reverse, so the style is there before the
    // window and outlives it. The measurer must likewise exist before the constructor body hands
    // it to the bar.
    ControlTestStyle style;
    std::shared_ptr<FixedWidthMeasurer> measurer = std::make_shared<FixedWidthMeasurer>(7, 13);
    QWidget window;
    // Owned by the window as its child, so the fixture does not delete it.
    StatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, StartsWithTheDefaultsAndTheHeightOfItsLabel)
{
    // The measured line of 13 pixels plus 2 is the label's 15; the control adds 4.
    EXPECT_EQ(bar->height(), 13 + 2 + 4);
    EXPECT_EQ(bar->Text(), "");
    EXPECT_TRUE(bar->SinkText());
    EXPECT_FALSE(bar->GaugeVisible());
    EXPECT_EQ(bar->TextLabel()->width(), 598);
    EXPECT_EQ(bar->Tag(), "24700");
    EXPECT_TRUE(bar->RefuseDialogResizing());
}

TEST_F(StatusBarTest, TextShowsShortenedOnlyAnEqualTextChangesNothing)
{
    QSignalSpy changed(bar, &StatusBar::PropertyChanged);
    // 100 characters take 700 pixels, more than the label's 598, so this text has to be shortened.
    const QString longText(100, QLatin1Char('x'));
    bar->SetText(longText);
    EXPECT_EQ(bar->Text(), longText); // kept whole
    EXPECT_TRUE(bar->ShownText().endsWith("..."));
    EXPECT_LE(measurer->TextWidth(bar->ShownText(), {}), 598);
    bar->SetText(longText);
    // Setting the equal text again must not announce a change, so the count stays at 1.
    EXPECT_EQ(changed.count(), 1);

    bar->SetText("Checking & saving");
    EXPECT_EQ(bar->ShownText(), "Checking & saving");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(StatusBarTest, GaugeMaxShowsTheGaugeAndValuesAreHeldWithinIt)
{
    // 80 characters take 560 pixels: they fit the 598 of the full label but not the 394 beside a
    // gauge. Setting the maximum therefore has to fit the text again, not just resize the label.
    bar->SetText(QString(80, QLatin1Char('y')));
    bar->SetGaugeMax(10);
    EXPECT_TRUE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 0);
    EXPECT_EQ(bar->TextLabel()->width(), 394); // narrowed for the right third
    EXPECT_EQ(bar->GaugeBox()->geometry(), QRect(399, 3, 200, 15));
    EXPECT_LE(measurer->TextWidth(bar->ShownText(), {}), 394);

    struct Step {
        double value;
        double stored;
        qint16 percent;
    } steps[] = {{5, 5, 50}, {15, 10, 100}, {-3, 0, 0}};
    for (const Step& step : steps) {
        bar->SetGaugeValue(step.value);
        EXPECT_EQ(bar->GaugeValue(), step.stored) << step.value;
        EXPECT_EQ(bar->GaugePercent(), step.percent) << step.value;
    }

    // A maximum of 0 takes the gauge away and gives the label its full width back.
    bar->SetGaugeMax(0);
    EXPECT_FALSE(bar->GaugeVisible());
    EXPECT_EQ(bar->TextLabel()->width(), 598);
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning true would swallow the event, and the widget would not be painted at all.
        return false;
    }
};

// A paint never asks for another: once the bar with its gauge has been drawn,
// an idle event loop paints nothing more, and a new value paints once.
TEST_F(StatusBarTest, APaintSchedulesNoOtherAndAnIdleGaugeCostsNothing)
{
    bar->SetGaugeMax(10);
    bar->SetGaugeValue(3);
    PaintCounter barPaints;
    PaintCounter gaugePaints;
    bar->installEventFilter(&barPaints);
    bar->GaugeBox()->installEventFilter(&gaugePaints);
    bar->update();
    // Several passes let the first paints and whatever they schedule run out before the counters
    // go back to 0.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_GE(barPaints.paints, 1);
    EXPECT_GE(gaugePaints.paints, 1);
    barPaints.paints = 0;
    gaugePaints.paints = 0;
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(barPaints.paints, 0);
    EXPECT_EQ(gaugePaints.paints, 0);

    // Moves the gauge from 30 to 70 percent, so there is something new to draw.
    bar->SetGaugeValue(7);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // The gauge once, the bar under it at most once (the box is not opaque).
    EXPECT_EQ(gaugePaints.paints, 1);
    EXPECT_LE(barPaints.paints, 1);
}

TEST_F(StatusBarTest, AValueWithoutMaximumIsStoredAndShowsNothing)
{
    // With no maximum there is no range to hold the value in, so 7 is kept as given, whereas a
    // maximum of 10 turns 15 into 10.
    bar->SetGaugeValue(7);
    EXPECT_EQ(bar->GaugeValue(), 7);
    EXPECT_FALSE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 0);
}

TEST_F(StatusBarTest, SetGaugeWritesTheHeldValueBackAndLeavesTheStoredOnes)
{
    // SetGauge takes the value by reference: 15 against a maximum of 10 comes back as 10. The
    // gauge shows that pair while GaugeMax and GaugeValue still answer 0.
    double value = 15;
    bar->SetGauge(10, value);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 100);
    EXPECT_EQ(bar->GaugeMax(), 0);
    EXPECT_EQ(bar->GaugeValue(), 0);
    value = 1;
    bar->SetGauge(8, value);
    EXPECT_EQ(bar->GaugePercent(), 12);
    bar->SetGauge(0, value);
    EXPECT_FALSE(bar->GaugeVisible());
}

TEST_F(StatusBarTest, ClearShowsTheDefaultTextUntilTheNextText)
{
    bar->SetDefaultText("Ready");
    bar->SetText("Checking ranks");
    bar->SetGaugeMax(4);
    bar->Clear();
    EXPECT_EQ(bar->ShownText(), "Ready");
    EXPECT_FALSE(bar->GaugeVisible());
    // Later layouts keep the default text in place of the last text.
    window.resize(500, 80);
    QApplication::processEvents();
    // Showing and hiding the gauge lays the label out twice, and each layout fits the shown text
    // again.
    bar->SetGaugeMax(3);
    bar->SetGaugeMax(0);
    EXPECT_EQ(bar->ShownText(), "Ready");
    // The same text as before the Clear shows again.
    bar->SetText("Checking ranks");
    // An equal text is normally skipped, but after Clear it has to get through, since the label is
    // showing the default text.
    EXPECT_EQ(bar->ShownText(), "Checking ranks");
}

TEST_F(StatusBarTest, StoredValuesAreReadWrittenAndAllDefaultWhenOneFails)
{
    PropertyBag bag;
    bar->WriteProperties(bag);
    EXPECT_TRUE(bag.Values().isEmpty()); // the main window stores nothing

    PropertyBag stored(QVariantMap{{"DefaultText", "Idle"}, {"SinkText", 0}, {"Text", "Loaded"}});
    bar->ReadProperties(stored);
    EXPECT_EQ(bar->DefaultText(), "Idle");
    EXPECT_FALSE(bar->SinkText());
    EXPECT_EQ(bar->ShownText(), "Loaded");
    PropertyBag written;
    bar->WriteProperties(written);
    // What was read is written back whole, as all three values differ from their defaults.
    EXPECT_EQ(written.Values(), stored.Values());

    // The bar stays tied to the bag it last read from: changing a property afterwards tells that
    // bag, by name.
    QSignalSpy told(&stored, &PropertyBag::PropertyChanged);
    bar->SetSinkText(true);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).toString(), "SinkText");

    // "sometimes" cannot be read as a yes or no. The two good texts are dropped with it, so the
    // bar does not end up half loaded.
    PropertyBag broken(QVariantMap{{"DefaultText", "Idle"}, {"SinkText", "sometimes"}, {"Text", "Loaded"}});
    bar->ReadProperties(broken);
    EXPECT_EQ(bar->DefaultText(), "");
    EXPECT_TRUE(bar->SinkText());
    EXPECT_EQ(bar->Text(), "");
    EXPECT_EQ(bar->ShownText(), "");
}

TEST_F(StatusBarTest, EdgesGoRoundTheTextAndTheGauge)
{
    bar->SetText("Ranks");
    bar->SetGaugeMax(10);
    bar->SetGaugeValue(5);
    QImage image = GrabControl(*bar, "status_bar_gauge");
    // The last pixel row of the control, 18, for a label 15 high.
    const int bottom = 15 + 4 - 1;
    // The text's sunken edge: 0..395 by 2..18.
    EXPECT_EQ(QColor(image.pixel(0, 2)), ControlTestStyle::Dark());
    EXPECT_EQ(QColor(image.pixel(200, 2)), ControlTestStyle::Dark());
    EXPECT_EQ(QColor(image.pixel(395, 10)), ControlTestStyle::Light());
    EXPECT_EQ(QColor(image.pixel(200, bottom)), ControlTestStyle::Light());
    EXPECT_EQ(QColor(image.pixel(200, 1)), ControlTestStyle::Button());
    // The gauge's edge: 398..599; its bar half filled from 399.
    EXPECT_EQ(QColor(image.pixel(398, 10)), ControlTestStyle::Dark());
    EXPECT_EQ(QColor(image.pixel(599, 10)), ControlTestStyle::Light());
    EXPECT_EQ(QColor(image.pixel(397, 10)), ControlTestStyle::Button());
    // At 50 percent the bar fills about 100 of the 200 pixels from 399, so column 401 is filled
    // and column 596 near the right end is not.
    EXPECT_EQ(QColor(image.pixel(401, 4)), ControlTestStyle::ButtonText());
    EXPECT_EQ(QColor(image.pixel(596, 4)), ControlTestStyle::Button());

    // Without SinkText the text has no edge; the gauge keeps its own.
    bar->SetSinkText(false);
    image = GrabControl(*bar, "status_bar_unsunk");
    EXPECT_EQ(QColor(image.pixel(0, 2)), ControlTestStyle::Button());
    EXPECT_EQ(QColor(image.pixel(395, 10)), ControlTestStyle::Button());
    EXPECT_EQ(QColor(image.pixel(398, 10)), ControlTestStyle::Dark());
}

} // namespace
