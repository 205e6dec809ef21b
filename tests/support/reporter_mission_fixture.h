#pragma once

#include "core/scheduler_log.h"
#include "tests/support/scripted_dialogs.h"

#include <QList>
#include <QStringList>
#include <memory>

class MissionElements;
class MissionFormModel;

// The scheduler's log of a test: its rows (mission, message, status).
class UpdateLogRecorder : public GlobalModule::UpdateLogWriter {
public:
    void UpdateLog(const QString& mission, const QString& message, const QString& status) override
    {
        rows << QStringList{mission, message, status};
    }
    QList<QStringList> rows;
};

// The program-wide state a mission window meets, as a fresh program has it:
// global and configuration stores, the custom engine, cached engine values,
// the run state, the open missions and their slots.
void ResetMissionProgramState();
// Lets go of the open missions and their slots.
void ClearOpenMissions();

// A test of the Reporter mission's logic without widgets: scripted dialogs in
// a fresh home, and the program-wide state a mission window meets (global and
// configuration stores, the custom engine, cached engine values, the run
// state, the open missions and their slots) reset before each test. After it
// the window (when OpenForm made one) and the open missions are let go.
class ReporterMissionTest : public ScriptedDialogsTest {
protected:
    ReporterMissionTest();
    ~ReporterMissionTest() override;

    void SetUp() override;
    void TearDown() override;

    // A mission window without widgets in a fresh slot, held in m_form.
    MissionFormModel& OpenForm();
    MissionElements& Elements();

    std::unique_ptr<MissionFormModel> m_form;
};
