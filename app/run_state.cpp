/*
 * Keeps a single record of the run for the whole process, which the functions of GlobalModule read
 * and write through State().
 */
#include "app/run_state.h"

#include "ui/prompt.h"

namespace {

struct RunState {
    bool unattended = false;
    QStringList missionFiles;
    int currentMission = -1;
};

RunState& State()
{
    static RunState state;
    return state;
}

} // namespace

namespace GlobalModule {

bool UnattendedRun()
{
    return State().unattended;
}

void SetUnattendedRun(bool unattended)
{
    State().unattended = unattended;
    // Prompt holds its own copy of the flag, so both are changed together here.
    Prompt::SetUnattended(unattended);
}

QStringList MissionFiles()
{
    return State().missionFiles;
}

void SetMissionFiles(const QStringList& missionFiles)
{
    State().missionFiles = missionFiles;
}

int CurrentMissionIndex()
{
    return State().currentMission;
}

void SetCurrentMissionIndex(int index)
{
    State().currentMission = index;
}

QString CurrentMissionFile()
{
    const RunState& state = State();
    // The index is checked on reading, not on setting, so list and index may be set in either
    // order; with two files, index 2 gives an empty name.
    if (state.currentMission < 0 || state.currentMission >= state.missionFiles.size())
        return {};
    return state.missionFiles.at(state.currentMission);
}

} // namespace GlobalModule
