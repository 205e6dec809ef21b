/*
 * Sets up and clears the global state that engine tests share. SetUp builds on the temporary home
 * of the base class, then loads the definitions, one mission and a scripted prompt; TearDown
 * empties them before the base class ends the home.
 */
#include "tests/support/engine_test.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_patterns.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "services/engine_list_lookups.h"
#include "tests/support/engine_fixtures.h"
#include "platform/prompt.h"

void EngineTest::SetUp()
{
    // The base class comes first because PathIn below needs its home.
    TempHomeTest::SetUp();
    GlobalModule::ResetConfigStores();
    GlobalModule::ResetSubmitterNameTable();
    // A failure here leaves SetUp at once, without mission or prompt; GoogleTest then skips the
    // test body but still runs TearDown, which copes with both absent.
    ASSERT_TRUE(LoadEngineFixtures());
    GlobalModule::SetDeepSearch(false);
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results")));
    MissionDataType mission;
    mission.MissionID = 7;
    mission.MissionName = QStringLiteral("Widgets");
    mission.OutputPath = PathIn(QStringLiteral("Results"));
    mission.DomainName = QStringLiteral("www.example.com");
    mission.SearchMatches = 30;
    mission.SearchKeywordsCheck = 1;
    GlobalModule::Missions() = {mission};
    m_prompt = std::make_shared<ScriptedPrompt>();
    Prompt::SetBackend(m_prompt);
}

void EngineTest::TearDown()
{
    // The global backend is detached first, so later tests do not reach this test's prompt.
    Prompt::SetBackend(nullptr);
    GlobalModule::ResetCustomConfig();
    GlobalModule::EngineConfig().Clear();
    URLModule::ClearCachedEngineValues();
    GlobalModule::EnginePatterns().clear();
    GlobalModule::Missions().clear();
    GlobalModule::SetReporterPath(QString());
    TempHomeTest::TearDown();
}
