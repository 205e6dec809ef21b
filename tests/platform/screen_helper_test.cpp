/*
 * Checks ScreenHelper against what Qt itself reports: the override cursor set through the mouse
 * pointer, and the measures of the primary screen in pixels and twips. It needs a running
 * QGuiApplication with a screen.
 */
#include "platform/screen_helper.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(ScreenHelper, HourglassIsSetAndRestoredOnce)
{
    ScreenHelper& screen = ScreenHelper::Instance();
    // Qt keeps override cursors on a stack for the whole application; one left by other code would
    // spoil the checks below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    screen.SetMousePointer(ScreenHelper::Hourglass);
    screen.SetMousePointer(ScreenHelper::Hourglass); // set twice by nested work
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(screen.MousePointer(), 11);
    // One reset after two settings must empty the stack, so the second Hourglass may not have
    // pushed another cursor.
    screen.SetMousePointer(ScreenHelper::DefaultPointer);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(screen.MousePointer(), 0);
    screen.SetMousePointer(0); // restoring again takes away nobody else's cursor
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenHelper, TwipsPerPixelAndWorkArea)
{
    const ScreenHelper& screen = ScreenHelper::Instance();
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // An inch has 1440 twips, so a screen of 96 dots per inch gives 15 twips per pixel.
    EXPECT_EQ(screen.TwipsPerPixelX(), int(std::lround(1440.0 / primary->logicalDotsPerInchX())));
    EXPECT_EQ(screen.TwipsPerPixelY(), int(std::lround(1440.0 / primary->logicalDotsPerInchY())));
    EXPECT_EQ(screen.WorkArea(), primary->availableGeometry());
    EXPECT_EQ(screen.WorkAreaTwips().width(), primary->availableGeometry().width() * screen.TwipsPerPixelX());
    EXPECT_GT(screen.Width(), 0);
}

} // namespace
