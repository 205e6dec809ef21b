#pragma once

#include <QString>

// Date and time helpers. Dates are the system's date-time: days since
// 30 December 1899, local time, the fraction being the time of day.
namespace GlobalModule {

// The localised full name of the date's month ("January" ...).
QString GetMonthName(double date);
// The time of day in the user's locale without seconds; empty text on failure.
QString FormatTimeNoSeconds(double TimeVal);
// Hours from GMT to local time on the day of the date (negative west of
// Greenwich), daylight saving included: the whole hour boundaries between
// 12:00 UTC of that day and the local time of that moment (+5:30 gives 5,
// -3:30 gives -4). Falls back to the standard offset in hours, fractions kept.
float GetTimeZoneOffset(double date);
// "Sun" ... "Sat" and "Jan" ... "Dec", never localised.
QString EnglishWeekdayName(double date);
QString EnglishMonthName(double date);
// 1 to 12 for a text whose first three characters name a month in English
// (any letter case: "sep 2003" and "Sept" give 9), 0 otherwise.
qint32 MonthFromAbbreviation(const QString& text);
// The program's major version followed by ".0" ("4.0").
QString GetMajorVersionText();
// "Build %1" (localised) with the program's revision number.
QString GetBuildText();
// The same calendar day at midnight.
double DateOnly(double dateTime);
// The date and time as format number 0 (general date), 1 (long date), 2 (short
// date), 3 (long time) or 4 (short time) say: the locale's own forms when the
// user's language is English, the fixed forms "YYYY-MM-DD HH:NN:SS",
// "YYYY-MM-DD", "YYYY-MM-DD", "HH:NN:SS", "HH:NN:SS" otherwise. Other numbers
// give an empty text.
QString FormatDateTimeText(double dateTime, qint32 formatNumber);

// The program's version numbers: from the application version
// ("major.minor.revision") when one is set, else 4.0.0.
qint32 ProgramMajorVersion();
qint32 ProgramRevision();

} // namespace GlobalModule
