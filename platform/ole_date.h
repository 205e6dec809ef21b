#pragma once

#include <QDateTime>

// The system's date-time: a double of days since 30 December 1899 00:00 local
// time, the fraction being the time of day (for negative values the fraction
// still counts forward from midnight of the day).
class OleDate {
public:
    // The local date-time of a system date (rounded to the millisecond).
    static QDateTime ToDateTime(double date);
    // The system date of a date-time (converted to local time first); 0 for an invalid one.
    static double FromDateTime(const QDateTime& dateTime);
    // The system date of a calendar date and time of day.
    static double FromDateAndTime(const QDate& date, const QTime& time = QTime(0, 0));
    // The calendar date and time of day of a system date (to the millisecond), without
    // passing through a local date-time; false for a value out of range.
    static bool ToDateAndTime(double date, QDate* day, QTime* time);
};
