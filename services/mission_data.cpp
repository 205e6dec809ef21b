#include "services/mission_data.h"

#include "platform/app_error.h"
#include "platform/trace_log.h"

MissionTable& MissionTable::operator=(std::initializer_list<MissionDataType> records)
{
    m_records.assign(records.begin(), records.end());
    return *this;
}

namespace GlobalModule {

MissionTable& Missions()
{
    static MissionTable missions;
    return missions;
}

QList<MissionSlotType>& MissionSlots()
{
    static QList<MissionSlotType> slotList;
    return slotList;
}

} // namespace GlobalModule

namespace MissionModule {

void SyncMissionSlots()
{
    MissionTable& data = GlobalModule::MissionData();
    QList<MissionSlotType>& slotList = GlobalModule::MissionSlots();
    const qsizetype size = qMax(data.size(), slotList.size());
    if (data.size() < size)
        data.resize(size);
    if (slotList.size() < size)
        slotList.resize(size);
}

qint16 TakeMissionSlot()
{
    TraceScope trace("MissionModule", "Function TakeMissionSlot");
    SyncMissionSlots();
    MissionTable& data = GlobalModule::MissionData();
    QList<MissionSlotType>& slotList = GlobalModule::MissionSlots();
    qsizetype index = -1;
    for (qsizetype i = 0; i < slotList.size(); ++i) {
        if (slotList.at(i).IsFree())
            index = i; // the highest free slot is taken
    }
    if (index < 0) {
        if (slotList.size() >= 32767)
            throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("MissionModule"));
        index = slotList.size();
        data.resize(index + 1);
        slotList.resize(index + 1);
    }
    slotList[index].FileName.clear();
    data[index] = MissionDataType();
    return static_cast<qint16>(index);
}

bool DeleteMission(qint16 MissionIndex)
{
    TraceScope trace("MissionModule", "Sub DeleteMission", {{"MissionIndex", QString::number(MissionIndex)}});
    SyncMissionSlots();
    QList<MissionSlotType>& slotList = GlobalModule::MissionSlots();
    if (MissionIndex < 0 || MissionIndex >= slotList.size()) {
        trace.Error(9, QStringLiteral("Subscript out of range"));
        return false;
    }
    slotList[MissionIndex].Form.clear();
    slotList[MissionIndex].FileName.clear();
    MissionDataType& mission = GlobalModule::MissionData()[MissionIndex];
    mission.PickedEngines.clear();
    mission.PickedEnginesDetailError.clear();
    mission.OldEngineName.clear();
    mission.EnginesCompleted.clear();
    mission.EnginesFailed.clear();
    return true;
}

} // namespace MissionModule
