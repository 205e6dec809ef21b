#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The regional forms of the reporting-database exchange files: the short date,
// the run pattern, the general date and the month names all come from one
// locale, the system's unless one is set (tests and the benchmark set one).
class ExportLocale {
public:
    static QLocale Current();
    // An invalid or default-constructed locale goes back to the system's.
    static void Set(const QLocale& locale);
    static void Reset();

    // The short date with a four-digit year ("3/5/2004" in the United States).
    static QString ShortDate(const QDate& day);
    // "MM/dd/yyyy hh:mm:ss AM" with the locale's date and time separators.
    static QString RunText(const QDateTime& when);
    // The short date, and the long time unless the value is at midnight.
    static QString GeneralDate(const QDateTime& when);
    static QString MonthName(int month);
    // A day typed or stored in the short date form, "yyyy-MM-dd" or "MM/dd/yyyy";
    // an invalid date when the text is none of them.
    static QDate ParseDay(const QString& text);

private:
    static QString ShortDateFormat();
    static QChar Separator(const QString& format, QChar fallback);
};
