#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the program keeps of one open Reporter mission. Only the fields that the
// common services read stand here so far; the mission subsystem adds the rest.
struct MissionDataType {
    qint16 MissionID = 0;
    QString MissionName;
    // The mission's results folder; empty when it has none of its own.
    QString OutputPath;
    // The site's domain (or domains, comma-separated) that the mission reports on.
    QString DomainName;
    // Start of the latest run (system date-time; 0: never).
    double LastRunDate = 0;
    // Start of the latest run on an earlier day than the latest.
    double PreviousRunDate = 0;
    // Start of the run before the latest one (in memory only).
    double PreviousReportDate = 0;
    // The run was started for a deep search of the top pages.
    bool CriticInvokedMission = false;
    // The engines picked for the mission.
    QStringList PickedEngines;
};

namespace GlobalModule {

// The program-wide array of missions, indexed by the mission's index.
QList<MissionDataType>& Missions();

} // namespace GlobalModule
