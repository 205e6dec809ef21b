#include "core/run_state.h"

#include "platform/prompt.h"

namespace {

struct RunState {
    bool unattended = false;
    QList<GlobalModule::MissionToRun> missions;
    int currentMission = -1;
    GlobalModule::CommandLineSwitches switches;
    bool rerunNeeded = false;
};

RunState& State()
{
    static RunState state;
    return state;
}

const GlobalModule::MissionToRun* MissionAt(int index)
{
    const RunState& state = State();
    if (index < 0 || index >= state.missions.size())
        return nullptr;
    return &state.missions.at(index);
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
    Prompt::SetUnattended(unattended);
    emit RunStateChanges().Changed();
}

QStringList MissionFiles()
{
    QStringList files;
    for (const MissionToRun& mission : State().missions)
        files << mission.path;
    return files;
}

void SetMissionFiles(const QStringList& missionFiles)
{
    QList<MissionToRun>& missions = State().missions;
    missions.resize(missionFiles.size());
    for (int i = 0; i < missionFiles.size(); ++i)
        missions[i].path = missionFiles.at(i);
    emit RunStateChanges().Changed();
}

void ClearMissionFile(int index)
{
    QList<MissionToRun>& missions = State().missions;
    if (index >= 0 && index < missions.size())
        missions[index].path.clear();
    emit RunStateChanges().Changed();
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
    const MissionToRun* mission = MissionAt(State().currentMission);
    return mission != nullptr ? mission->path : QString();
}

bool CloseAfterRun(int index)
{
    const MissionToRun* mission = MissionAt(index);
    return mission != nullptr && mission->closeAfterRun;
}

bool AutoSelect(int index)
{
    const MissionToRun* mission = MissionAt(index);
    return mission != nullptr && mission->autoSelect;
}

qint16 RetryCount(int index)
{
    const MissionToRun* mission = MissionAt(index);
    return mission != nullptr ? mission->retryCount : qint16(0);
}

qint16 RetryWait(int index)
{
    const MissionToRun* mission = MissionAt(index);
    return mission != nullptr ? mission->retryWait : qint16(0);
}

QList<MissionToRun> MissionsToRun()
{
    return State().missions;
}

void SetMissionsToRun(const QList<MissionToRun>& missions)
{
    State().missions = missions;
    emit RunStateChanges().Changed();
}

const CommandLineSwitches& Switches()
{
    return State().switches;
}

CommandLineSwitches& MutableSwitches()
{
    return State().switches;
}

bool RerunNeeded()
{
    return State().rerunNeeded;
}

void SetRerunNeeded(bool needed)
{
    State().rerunNeeded = needed;
}

void ResetRunState()
{
    State() = RunState();
    Prompt::SetUnattended(false);
    emit RunStateChanges().Changed();
}

RunStateNotifier& RunStateChanges()
{
    static RunStateNotifier notifier;
    return notifier;
}

} // namespace GlobalModule

#include "moc_run_state.cpp"
