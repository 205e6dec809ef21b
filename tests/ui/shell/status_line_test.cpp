/*
 * Drives the main window through SetStatus and checks the places a call can reach: the window
 * title, the status bar and updateLog. The percentage, value over max times 100, feeds both title
 * and gauge, but the title carries it only while the window is minimised, so the tests set the
 * window state before the call.
 */
#include "tests/ui/shell/main_window_fixture.h"

#include "core/status_line.h"
#include "ui/controls/status_bar.h"

namespace {

using GlobalModule::SetStatus;

TEST_F(MainWindowTest, MinimisedCaptionShowsTheRoundedPercentage)
{
    struct Case {
        double value;
        double max;
        const char* caption;
    };
    // Halves round to the even number: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38. A zero
    // or negative value, or a zero max, leaves the bare name, while 5/4 is not capped.
    const Case cases[] = {
        {1, 4, "25% Rankwright"},  {1, 8, "12% Rankwright"},  {3, 8, "38% Rankwright"},
        {5, 4, "125% Rankwright"}, {0, 4, "Rankwright"},      {1, 0, "Rankwright"},
        {-1, 4, "Rankwright"},
    };
    for (const Case& c : cases) {
        Form().showMinimized();
        SetStatus(QStringLiteral("Working"), c.value, c.max);
        EXPECT_EQ(Form().windowTitle(), QString::fromLatin1(c.caption)) << c.value << "/" << c.max;
        // Restoring puts the name back.
        Form().showNormal();
        EXPECT_EQ(Form().windowTitle(), QStringLiteral("Rankwright"));
    }
    // Not minimised: the caption never changes.
    SetStatus(QStringLiteral("Working"), 1, 4);
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Rankwright"));
}

TEST_F(MainWindowTest, StatusTextAndGaugeFollowEachCall)
{
    StatusBar* bar = Form().StatusBar1();
    SetStatus(QStringLiteral("Only text"), 0, 0, false);
    EXPECT_EQ(bar->Text(), QStringLiteral("Only text"));
    EXPECT_FALSE(bar->GaugeVisible());

    SetStatus(QStringLiteral("Half"), 2, 4, false);
    EXPECT_TRUE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 50);
    // Keeping the gauge changes the text only.
    SetStatus(QStringLiteral("Still half"), 0, 0, true);
    EXPECT_EQ(bar->Text(), QStringLiteral("Still half"));
    EXPECT_TRUE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 50);
    // Beyond the maximum the gauge stops at it.
    SetStatus(QStringLiteral("Over"), 5, 4, false);
    EXPECT_EQ(bar->GaugePercent(), 100);
}

TEST_F(MainWindowTest, APercentageBeyondSixteenBitsStillShowsTextAndGauge)
{
    StatusBar* bar = Form().StatusBar1();
    Form().showMinimized();
    // 1e9 over 1 is 100000000000 percent, beyond 32 bits as well; the title prints it in full and
    // the gauge stops at 100.
    SetStatus(QStringLiteral("Huge"), 1e9, 1, false);
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("100000000000% Rankwright"));
    EXPECT_EQ(bar->Text(), QStringLiteral("Huge"));
    EXPECT_TRUE(bar->GaugeVisible());
    EXPECT_EQ(bar->GaugePercent(), 100);
}

TEST_F(MainWindowTest, UpdateLogGetsTheCaptionBeforeTheText)
{
    Form().showMinimized();
    SetStatus(QStringLiteral("Downloading update"), 1, 2, false, true);
    EXPECT_EQ(updateLog, QStringList({"50% Rankwright", "Downloading update"}));
    updateLog.clear();
    Form().showNormal();
    // The restored window has a fixed caption, so only the text is logged.
    SetStatus(QStringLiteral("Done"), 2, 2, false, true);
    EXPECT_EQ(updateLog, QStringList({"Done"}));
    SetStatus(QStringLiteral("Quiet"), 1, 2, false, false);
    EXPECT_EQ(updateLog, QStringList({"Done"}));
}

} // namespace
