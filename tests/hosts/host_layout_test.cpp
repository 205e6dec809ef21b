#include "hosts/host_layout.h"
#include "hosts/host_menu_states.h"

#include <gtest/gtest.h>

using namespace HostLayout;
using namespace HostMenuStates;

TEST(HostLayoutTest, MinimumSizeIsTwiceTheOffsetPlusTheControlAndTheBorderRoundedHalfToEven)
{
    struct Row {
        double offset, controlMinimum, outer, client;
        qint32 expected;
    };
    const Row rows[] = {
        {120, 7000, 8235, 8055, 7420},    // the link window: border 180
        {150, 7590, 7875, 7875, 7890},    // no border
        {150, 7000, 7800.5, 7800, 7300},  // 7300.5 goes to the even 7300
        {150, 7000, 7801.5, 7800, 7302},  // 7301.5 goes to the even 7302
        {150, 0, 300, 300, 300},          // a control without a minimum keeps the margins
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormMinimum(row.offset, row.controlMinimum, row.outer, row.client), row.expected) << row.outer;
    EXPECT_DOUBLE_EQ(ControlExtent(8000, 150), 7700);
}

TEST(HostLayoutTest, AFinderPastTheMainWindowIsCentredInWhatIsLeft)
{
    struct Row {
        double position, size, mainClient, expected;
    };
    const Row rows[] = {
        {1500, 5001, 6000, 499},  // 999 left over, halved by integer division
        {999, 5001, 6000, 999},   // its bottom edge on the last twip: it fits
        {0, 5000, 6000, 0},
        {200, 6000, 6000, 0},     // exactly as high as the main window
        {10, 7000, 6000, -500},   // larger than the main window: above its top
        {1300, 5000.5, 6000, 500}, // 999.5 rounds to the even 1000 before halving
        {1300, 5001.5, 6000, 499}, // 998.5 rounds to the even 998
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeepInside(row.position, row.size, row.mainClient), row.expected) << row.position << " " << row.size;
}

TEST(HostLayoutTest, TheFinderStoresItsPlacementByState)
{
    using Keys = QList<std::pair<QString, std::optional<QString>>>;
    EXPECT_EQ(FinderPlacementToStore(WindowState::Normal, 300, 450, 8805.5, 5880),
              (Keys{{"WindowState", "0"}, {"Top", "450"}, {"Left", "300"}, {"Width", "8805.5"}, {"Height", "5880"}}));
    EXPECT_EQ(FinderPlacementToStore(WindowState::Maximized, 300, 450, 8805, 5880),
              (Keys{{"WindowState", "2"},
                    {"Top", std::nullopt},
                    {"Left", std::nullopt},
                    {"Width", std::nullopt},
                    {"Height", std::nullopt}}));
    EXPECT_EQ(FinderPlacementToStore(WindowState::Minimized, 300, 450, 8805, 5880), (Keys{{"WindowState", "1"}}));
    // Single precision: seven significant digits.
    EXPECT_EQ(FinderPlacementToStore(WindowState::Normal, 0, 0, 1234567.8, 0).at(3).second, QStringLiteral("1234568"));
}

TEST(HostLayoutTest, TheFinderOpensAtTheStoredSizeOrItsMinimum)
{
    struct Row {
        std::optional<QString> width, height;
        std::pair<qint32, qint32> expected;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, {7000, 5000}},
        {QString(), QStringLiteral("  "), {7000, 5000}},
        {QStringLiteral("9000"), QStringLiteral("6500.5"), {9000, 6500}},
        {QStringLiteral("9000,5"), QStringLiteral("abc"), {9000, 5000}},
        {QStringLiteral("1e30"), QStringLiteral("6001.5"), {7000, 6002}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FinderSizeToLoad(row.width, row.height, 7000, 5000), row.expected) << row.width.value_or("-").toStdString();
}

TEST(HostLayoutTest, TheLinkComponentGetsBareExtensionsInOrder)
{
    EXPECT_EQ(LinkWebPageExtensions(QStringLiteral("*.htm;*.html;*.shtml")), QStringLiteral("htm,html,shtml"));
    EXPECT_EQ(LinkWebPageExtensions(QString()), QString());
}

TEST(HostMenuStatesTest, TheTagWindowFollowsItsControl)
{
    const TagMenu idle = TagLoaded();
    EXPECT_EQ(idle, (TagMenu{true, true, true, true, true, false, true}));
    const TagMenu running = TagSetState(idle, true);
    EXPECT_EQ(running, (TagMenu{false, false, false, false, false, true, false}));
    EXPECT_EQ(TagSetState(running, false), idle);
    // Save follows the modified flag only; the rest stays as it was.
    EXPECT_EQ(TagSetModified(running, true), (TagMenu{false, false, true, false, false, true, false}));
    EXPECT_EQ(TagSetModified(idle, false).save, false);
    // Unload turns off what the tool bar could still offer.
    EXPECT_EQ(TagUnload(idle), (TagMenu{true, true, false, true, false, false, false}));
}

TEST(HostMenuStatesTest, TheLinkWindowPausesAndStops)
{
    const LinkMenu idle = LinkLoaded();
    EXPECT_TRUE(idle.start && idle.viewResults && idle.syncToolbar);
    EXPECT_FALSE(idle.pause || idle.stop || idle.pauseButton || idle.stopButton);

    const LinkMenu running = LinkSetState(idle, true);
    EXPECT_FALSE(running.start || running.newMission || running.save || running.viewResults);
    EXPECT_TRUE(running.pause && running.stop && running.pauseButton && running.stopButton);

    const LinkMenu paused = LinkPaused(running);
    EXPECT_EQ(paused.pauseCaption, QStringLiteral("Unpause"));
    EXPECT_EQ(paused.pauseButtonCaption, QStringLiteral("Unpause"));
    EXPECT_TRUE(paused.pause && paused.pauseButton && paused.stop);
    EXPECT_FALSE(paused.syncToolbar);

    const LinkMenu goesOn = LinkPauseEnded(paused, false);
    EXPECT_EQ(goesOn.pauseCaption, QStringLiteral("Pause"));
    EXPECT_EQ(goesOn.pauseButtonCaption, QStringLiteral("Pause"));
    EXPECT_TRUE(goesOn.stop && goesOn.stopButton && goesOn.pause);

    const LinkMenu ending = LinkPauseEnded(paused, true);
    EXPECT_FALSE(ending.pause || ending.stop || ending.pauseButton || ending.stopButton);
    EXPECT_FALSE(ending.start); // the start waits for SetState

    const LinkMenu stopping = LinkStopping(running);
    EXPECT_FALSE(stopping.pause || stopping.stop || stopping.pauseButton || stopping.stopButton);

    const LinkMenu noStop = LinkDisableStopButton(running);
    EXPECT_TRUE(noStop.stop);
    EXPECT_FALSE(noStop.stopButton);

    EXPECT_EQ(LinkSetModified(running, true).save, true);
    const LinkMenu unloaded = LinkUnload(idle);
    EXPECT_FALSE(unloaded.start || unloaded.stop || unloaded.viewResults || unloaded.save);
}
