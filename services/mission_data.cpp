#include "services/mission_data.h"

namespace GlobalModule {

QList<MissionDataType>& Missions()
{
    static QList<MissionDataType> missions;
    return missions;
}

} // namespace GlobalModule
