#pragma once

#include <QString>

// What the mission window does to its results folder around a run, and the
// words of its run timings.
namespace MissionCleanUp {

// Empties a results folder of the reports, saved keyword and URL search pages
// and the position history that another mission left there, before a run.
// Only the program's own files go (ResultsFolderFiles): BackLinks reports,
// link- and site-search pages and everything of the user's stay. The folder
// text is trimmed; a folder that does not exist is left alone.
void RemoveOldReporterFiles(const QString& dirin);

// Deletes the saved result pages of the four kinds of search once the
// reports are written.
void CleanUpFiles(const QString& dirin);

// Seconds as words: "1 Hour, 2 Mins, 5 Secs, ". Every result ends in ", ".
// The hours are written in full however many there are.
QString FormatDuration(qint32 seconds);

// The number's whole part as a 16-bit integer (the same number for a 32-bit
// integer that fits; beyond the 16-bit range the nearest bound).
qint16 StripDecimals(qint32& sNumber);

} // namespace MissionCleanUp
