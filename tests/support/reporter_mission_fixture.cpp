/*
 * Brings the program-wide mission state back to a known start around each test and opens a mission
 * window model on request. SetUp first lets the base fixture install its home and dialogs, then
 * resets the stores. OpenForm has to run before Elements, which reaches through the window pointer
 * without checking it.
 */
#include "tests/support/reporter_mission_fixture.h"

#include "core/run_state.h"
#include "reporter/mission_form_model.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

ReporterMissionTest::ReporterMissionTest() = default;

ReporterMissionTest::~ReporterMissionTest() = default;

void ResetMissionProgramState()
{
    GlobalModule::ResetGlobalState();
    GlobalModule::ResetConfigStores();
    GlobalModule::ResetCustomConfig();
    GlobalModule::ClearCachedEngineValues();
    GlobalModule::ResetRunState();
    ClearOpenMissions();
}

void ClearOpenMissions()
{
    GlobalModule::MissionData().clear();
    GlobalModule::MissionSlots().clear();
}

void ReporterMissionTest::SetUp()
{
    ScriptedDialogsTest::SetUp();
    ResetMissionProgramState();
}

void ReporterMissionTest::TearDown()
{
    // The window goes first, while the mission and slot lists it was opened against still hold
    // their entries.
    m_form.reset();
    ClearOpenMissions();
    ScriptedDialogsTest::TearDown();
}

MissionFormModel& ReporterMissionTest::OpenForm()
{
    // A second call in one test takes another slot and destroys the earlier window, so references
    // from the first call dangle.
    m_form = std::make_unique<MissionFormModel>(MissionModule::TakeMissionSlot());
    return *m_form;
}

MissionElements& ReporterMissionTest::Elements()
{
    return m_form->Elements();
}
