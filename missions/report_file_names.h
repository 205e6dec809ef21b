#pragma once

#include <QString>

struct MissionDataType;

// The names of a mission's report files and the domain forms the reports
// compare, as the Reporter mission module gives them.
namespace MissionModule {

// The mission number of report names: MissionID in plain decimal (no leading zeros).
QString MissionNumberText(const MissionDataType& mission);
// "Menu-" + MissionID + ".htm".
QString CreateMenuFileName(qint16 MissionID);
// "Compet-", "Trend-" or "Detail-" + engine key + "-" + MissionID + ".htm";
// the index text plays no part.
QString CreateCompetFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
QString CreateTrendFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
QString CreateDetailFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
// prefix + "-" + MissionID + ".htm" (file name only).
QString CreateExtraReportName(const MissionDataType& mission, const QString& prefix);

// The host part of a URL or domain entry (after "//" when present, cut before
// the first "/"), without its first label when it holds two or more ".",
// surrounding blanks removed.
QString GetDomainRootOnly(const QString& sDomain);

} // namespace MissionModule
