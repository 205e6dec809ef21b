/*
 * Checks that the engine and submitter stores behind GlobalModule start empty, keep their keys
 * apart and are empty again after a reset, and that an unset results folder falls back to one
 * under the user data. The stores and the path belong to the whole process, so the test resets the
 * stores before it looks and clears the path at the end.
 */
#include "services/global_stores.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using GlobalStoresTest = TempHomeTest;

TEST_F(GlobalStoresTest, StoresStartEmptyAndResultsFolderDefaultsToTheUserData)
{
    GlobalModule::ResetConfigStores();
    EXPECT_EQ(GlobalModule::EngineConfig().Count(), 0);
    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("VERSION"), QStringLiteral("none")).toString(),
              QStringLiteral("none"));

    GlobalModule::EngineConfig().Set(QStringLiteral("AlphaMaxPages"), 5);
    GlobalModule::SubmitterConfig().Set(QStringLiteral("AlphaSubmitterName"), QStringLiteral("A"));
    // Written as AlphaMaxPages and read as alphamaxpages: key lookup ignores letter case.
    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("alphamaxpages")).toInt(), 5);
    EXPECT_FALSE(GlobalModule::EngineConfig().Exists(QStringLiteral("AlphaSubmitterName")));
    GlobalModule::ResetConfigStores();
    EXPECT_EQ(GlobalModule::SubmitterConfig().Count(), 0);

    GlobalModule::SetReporterPath(QString());
    EXPECT_EQ(GlobalModule::ReporterPath(), AppIdentity::Instance().UserDataFile(QStringLiteral("Results")));
    EXPECT_TRUE(GlobalModule::ReporterPath().startsWith(Home()));
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("elsewhere")));
    EXPECT_EQ(GlobalModule::ReporterPath(), PathIn(QStringLiteral("elsewhere")));
    GlobalModule::SetReporterPath(QString());
}
