#pragma once

#include <QList>
#include <QString>

// What the program keeps of one open Reporter mission. Only the fields that the
// common services read stand here so far; the mission subsystem adds the rest.
struct MissionDataType {
    qint16 MissionID = 0;
    QString MissionName;
    // The mission's results folder; empty when it has none of its own.
    QString OutputPath;
};

namespace GlobalModule {

// The program-wide array of missions, indexed by the mission's index.
QList<MissionDataType>& Missions();

} // namespace GlobalModule
