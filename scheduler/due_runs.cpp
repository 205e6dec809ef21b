#include "scheduler/due_runs.h"

namespace {

// The local instant of a wall-clock time: the time itself, or, where the
// clocks skip it, the first minute after the gap.
QDateTime LocalInstant(const QDate& day, const QTime& time)
{
    const QDateTime direct(day, time);
    if (direct.isValid() && direct.date() == day && direct.time() == time) {
        // A time the clocks repeat: its first instant.
        const QDateTime earlier = direct.addSecs(-3600);
        if (earlier.date() == day && earlier.time() == time)
            return earlier;
        return direct;
    }
    for (int minute = 1; minute <= 24 * 60; ++minute) {
        const QTime probe = time.addSecs(minute * 60);
        if (probe < time)
            break; // past midnight
        const QDateTime candidate(day, probe);
        if (candidate.isValid() && candidate.date() == day && candidate.time() == probe)
            return candidate;
    }
    return direct;
}

bool Is(const QString& frequency, const char* name)
{
    return frequency.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace Scheduler {

std::optional<QDateTime> OccurrenceOn(const SchedulerEvent& event, const QDate& day)
{
    if (!event.startDate.isValid() || !event.startTime.isValid() || !day.isValid() || day < event.startDate)
        return std::nullopt;
    bool occurs = false;
    if (Is(event.frequency, OneTime)) {
        occurs = day == event.startDate;
    } else if (Is(event.frequency, Daily)) {
        occurs = true;
    } else if (Is(event.frequency, Weekly)) {
        occurs = event.startDate.daysTo(day) % 7 == 0;
    } else if (Is(event.frequency, Monthly)) {
        const int months = (day.year() - event.startDate.year()) * 12 + day.month() - event.startDate.month();
        occurs = event.startDate.addMonths(months) == day;
    }
    if (!occurs)
        return std::nullopt;
    return LocalInstant(day, event.startTime);
}

std::optional<QDateTime> LatestOccurrence(const SchedulerEvent& event, const QDateTime& now)
{
    if (!event.startDate.isValid() || !event.startTime.isValid())
        return std::nullopt;
    const QDate today = now.toLocalTime().date();
    auto atOrBefore = [&](const QDate& candidate) -> std::optional<QDateTime> {
        const auto occurrence = OccurrenceOn(event, candidate);
        if (occurrence && *occurrence <= now)
            return occurrence;
        return std::nullopt;
    };
    // The two newest candidate days of the frequency: the one on or before
    // today, and the one before it (for an occurrence later today than now).
    QList<QDate> candidates;
    if (Is(event.frequency, OneTime)) {
        candidates << event.startDate;
    } else if (Is(event.frequency, Daily)) {
        candidates << today << today.addDays(-1);
    } else if (Is(event.frequency, Weekly)) {
        const qint64 weeks = event.startDate.daysTo(today) / 7;
        candidates << event.startDate.addDays(weeks * 7) << event.startDate.addDays((weeks - 1) * 7);
    } else if (Is(event.frequency, Monthly)) {
        const int months = (today.year() - event.startDate.year()) * 12 + today.month() - event.startDate.month();
        candidates << event.startDate.addMonths(months) << event.startDate.addMonths(months - 1);
    }
    for (const QDate& candidate : candidates) {
        if (const auto occurrence = atOrBefore(candidate))
            return occurrence;
    }
    return std::nullopt;
}

std::optional<QDateTime> DueOccurrence(const SchedulerEvent& event, const QDateTime& now)
{
    const auto latest = LatestOccurrence(event, now);
    if (!latest)
        return std::nullopt;
    if (event.lastRun.isValid() && *latest <= event.lastRun)
        return std::nullopt;
    return latest;
}

} // namespace Scheduler
