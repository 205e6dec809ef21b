#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class IExportStatusSink;

// The per-day analytics import of the reporting-database export: one day of an
// analytics report (visits per entry page, engine and search phrase) asked of
// the analytics server and written into "externalData.csv" of the data
// location, where it replaces the rows that day had. Failures go to the
// status sink and "thimport.err"; no log-in value or answer reaches either.
class RDE_data_import {
public:
    // The result codes: 0 written (also for a chapter error other than 132),
    // 100 no table and no error, 116 nothing usable came back (no server, no
    // answer, no XML), 119 an error without id, 132 the day is incomplete on
    // the server, else the id of the server's error.
    static qint16 ImportFromTallyhawkRDE(const QDate& dDay, const QDate& dRowDate, const QString& sAccount,
                                         const QString& sServer, const QString& sPort, const QString& sUser,
                                         const QString& sPassword, const QString& sProfile, const QString& sTemplate,
                                         const QString& sReportId, const QString& sExportFolder,
                                         const QString& sNumTableItems, bool bExportPartialDays,
                                         IExportStatusSink* status);
    // A value of an answer's row as the file holds it: a plain number bare, any
    // other text quoted with its quotes doubled.
    static QString CsvValue(const QString& value);
    static QString ExternalDataFile(const QString& folder);

    // What one day's answer of the server says (its text as fetched).
    struct DayAnswer {
        bool readable = false; // the answer is XML with a root element
        bool table = false;    // it holds the day's table: rows are the day's
        QStringList rows;      // the file's rows, each beginning with the day's prefix
        QString failure;       // without a table: the server's message, if any
        qint16 result = 0;     // the result code (above)
    };
    // Reads the answer into rows of the file, each beginning with dayPrefix
    // (the day's quoted date and a comma).
    static DayAnswer ReadDayAnswer(const QString& answer, const QString& dayPrefix);
};
