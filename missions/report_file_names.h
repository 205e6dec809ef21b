#pragma once

#include <QString>
#include <QVariant>

struct MissionDataType;

// The names of a mission's report files, of the archived copies of its reports
// and of its position-history file, and the domain forms the reports compare,
// as the Reporter mission module gives them. Several missions may share a
// results folder, so every report name carries the mission's identifier. None of
// these touches the disk; callers join a bare name to the results folder.
namespace MissionModule {

// The mission's identifier as report names carry it: plain decimal, no fill,
// a leading "-" when negative, and empty for 0 (identifier 0 gives "Menu-.htm").
QString MissionNumberText(const MissionDataType& mission);
QString MissionNumberText(qint16 MissionID);
// "Menu-" + identifier + ".htm".
QString CreateMenuFileName(qint16 MissionID);
// "Compet-", "Trend-" or "Detail-" + engine key + "-" + identifier + ".htm". The
// engine key enters unchanged; the index text plays no part.
QString CreateCompetFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
QString CreateTrendFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
QString CreateDetailFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText);
// prefix + "-" + identifier + ".htm"; the prefix enters unchanged.
QString CreateExtraReportName(const MissionDataType& mission, const QString& prefix);

// The date number yyyymmdd of a date ("20050201"), or "0". CurDate is a system
// date (double), a QDate or QDateTime, or a text that CommonProcs::TextToDate
// reads; the text "00/00/0000", an empty or unreadable value give "0".
QString DateToLong(const QVariant& CurDate);
// Prefix + "_" + kind letter + date number + "-" + report name + "." + Extension
// (an empty extension leaves the final "."): the name of an archived copy of a
// report of the run on ThisDate, e.g. "archive_D20240315-Detail-gg-12.". The
// record plays no part.
QString FileNameFromDate(const QVariant& ThisDate, const QString& Prefix, const QString& Extension,
                         const MissionDataType& mission, const QString& kindLetter, const QString& reportName);
// The mission's position-history file: the results-folder text as given (a
// trailing separator is kept), the separator, "History3-", the identifier in
// plain decimal (0 included) and ".dat".
QString HistoryFileName(const QString& resultsDirText, qint16 MissionID);

// The host part of a URL or domain entry (after "//" when present, cut before
// the first "/"), without its first label when it holds two or more ".",
// surrounding blanks removed.
QString GetDomainRootOnly(const QString& sDomain);

} // namespace MissionModule
