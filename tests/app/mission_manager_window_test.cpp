/*
 * Sends the open command for frmMissionManager through the window factory twice and checks that
 * one window serves both, its type filter following the latest command.
 */
#include "app/mission_manager_window.h"
#include "app/window_factory.h"
#include "mission_manager/imission_manager.h"
#include "services/global_stores.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/mission_manager/mission_manager_form.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class MissionManagerWindowTest : public TempHomeTest {};

TEST_F(MissionManagerWindowTest, TheFactoryKeepsOneMissionManagerAndItsFilterFollowsTheCommand)
{
    const QString folder = PathIn(QStringLiteral("missions"));
    QDir().mkpath(folder);
    GlobalModule::SetDefaultMissionFolder(folder);
    MissionManagerWindow::Install();
    // The argument is not the type itself: 4 gives CurrentType 5 here, while 2 further down gives
    // 2.
    ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("frmMissionManager"), {4}));
    frmMissionManager* first = MissionManagerWindow::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("CurrentType").toInt(), 5);
    EXPECT_EQ(first->property("CurrentMissionDirectoy").toString(), folder);
    ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("frmMissionManager"), {2}));
    EXPECT_EQ(MissionManagerWindow::Instance(), first);
    EXPECT_EQ(MissionManagerInstance(), first);
    EXPECT_EQ(first->CurrentType(), 2);
    // Deleting the window must also clear the shared instance pointer, or later callers would
    // reach a destroyed object.
    delete first;
    EXPECT_EQ(MissionManagerInstance(), nullptr);
    WindowFactory::Instance().Clear();
}

} // namespace
