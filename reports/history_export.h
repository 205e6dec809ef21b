#pragma once

#include <QString>

class IMissionExportForm;

// The export of a mission's ranking history to tab-separated text, and its
// helpers.
namespace Reports1 {

// Writes the rows of the data file whose run day lies from FromDate to ToDate
// (texts in the user's date form; empty: no bound) and that pass the listing
// filters of the window, one line per row with the columns the window's list
// chooses, after a header line; Windows-1252, CR LF line ends. Filename
// without a folder lies in the user data folder. True when the file was
// written and not reported empty.
bool ExportASCII(IMissionExportForm& frm, const QString& Filename, const QString& DataFileName,
                 const QString& FromDate, const QString& ToDate, bool bExportNow, bool bSilent);

// The file an export name stands for: a name with a folder in the
// platform's form, a name without one in the user data folder.
QString ExportFilePath(const QString& Filename);

// True when every character is printable ASCII (32 to 126) and none of
// " * / : ; < > ? \ |. An empty name is valid.
bool ValidateFileName(const QString& sFileName);

// "yyMMdd-HHmmss" of the date (a system date-time).
QString DateTimeStamp(double date);

// The day of a date text as the export reads it (the user's short and long
// date forms, "yyyy-MM-dd" and the US forms M/d/yyyy and M/d/yy); false when
// the text is no date.
bool ReadDateText(const QString& text, double* day);

} // namespace Reports1
