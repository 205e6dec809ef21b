/*
 * Converts between day numbers and Qt dates by splitting a number into signed whole days and an
 * unsigned fraction of a day. The QDateTime functions wrap the date-and-time pair, which does the
 * arithmetic.
 */
#include "platform/ole_date.h"

#include <cmath>

namespace {

const QDate& Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

constexpr qint64 MsPerDay = 86400000;

} // namespace

bool OleDate::ToDateAndTime(double date, QDate* day, QTime* time)
{
    // Checked before the casts below, which are undefined for NaN or huge values.
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return false;
    // The whole part counts days (toward zero); the fraction, whatever the
    // sign, is the time of that day.
    const double whole = std::trunc(date);
    // For -1.25 the whole part is -1 (29 December 1899) and 0.25 gives 21600000 ms, 06:00.
    const qint64 ms = std::llround(std::fabs(date - whole) * static_cast<double>(MsPerDay));
    QDate d = Epoch().addDays(static_cast<qint64>(whole));
    qint64 msOfDay = ms;
    // Rounding can fill the day: a fraction of 0.999999999 becomes 86400000 ms, which is no valid
    // QTime.
    if (msOfDay >= MsPerDay) {
        d = d.addDays(1);
        msOfDay -= MsPerDay;
    }
    if (day != nullptr)
        *day = d;
    if (time != nullptr)
        *time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay));
    return true;
}

QDateTime OleDate::ToDateTime(double date)
{
    QDate day;
    QTime time;
    if (!ToDateAndTime(date, &day, &time))
        return {};
    return QDateTime(day, time);
}

double OleDate::FromDateAndTime(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return 0.0;
    const qint64 days = Epoch().daysTo(date);
    const double fraction =
        (time.isValid() ? time.msecsSinceStartOfDay() : 0) / static_cast<double>(MsPerDay);
    // Day -1 at 06:00 is -1.25, so the fraction is subtracted below zero.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

double OleDate::FromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const QDateTime local = dateTime.toLocalTime();
    return FromDateAndTime(local.date(), local.time());
}
