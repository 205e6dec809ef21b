#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The status lines of a reporting-database export and the mission's export
// log "export_vl.log" in its results folder, which keeps itself small; and the
// two last-export dates of a mission, which only move forwards.
class ExportStatusLog {
public:
    // The status box's line: the time in the medium form ("2:05 PM"), a blank, the message.
    static QString StatusLine(const QDateTime& now, const QString& message);
    // Appends "MM-dd-yyyy HH:mm:ss message" to the log of the results folder. A log over
    // 10000 bytes is first cut to the whole lines of about its last 1000 characters (the cut
    // file is written whole before it replaces the old one). False when it could not be written.
    static bool AppendToLog(const QString& resultsFolder, const QDateTime& now, const QString& message);
    static QString LogFileName() { return QStringLiteral("export_vl.log"); }

    // A last-export date after a day was exported: the day when the stored text is no date
    // or an earlier day, else the stored text. Days are stored "yyyy-MM-dd".
    static QString AdvanceDate(const QString& stored, const QDate& day);
    // The stored text as the export window shows it: "Never" for no date or one of 1899.
    static QString DisplayText(const QString& stored);
    // The day of a stored text ("yyyy-MM-dd", or the short-date forms of older mission
    // files); an invalid date when it is none.
    static QDate DayOf(const QString& stored);
};
