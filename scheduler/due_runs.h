#pragma once

#include "scheduler/scheduler_events.h"

#include <QDateTime>
#include <optional>

// When an event runs. Occurrences are in local time: ONETIME at StartDate,
// DAILY every day from StartDate, WEEKLY every seventh day from StartDate,
// MONTHLY on StartDate's day of each month (the month's last day when it is
// shorter); any other frequency never occurs. An occurrence whose time of day
// falls into a skipped hour (clocks put forward) is at the end of the gap; a
// time that happens twice (clocks put back) occurs at its first instant only.
namespace Scheduler {

// The occurrence of an event on one day (none before StartDate, or on a day the
// frequency skips).
std::optional<QDateTime> OccurrenceOn(const SchedulerEvent& event, const QDate& day);

// The latest occurrence at or before now.
std::optional<QDateTime> LatestOccurrence(const SchedulerEvent& event, const QDateTime& now);

// The occurrence that is due now: the latest one at or before now that lies
// after LastRun. So a run missed for days runs once, not once per missed day.
std::optional<QDateTime> DueOccurrence(const SchedulerEvent& event, const QDateTime& now);

} // namespace Scheduler
