#pragma once

#include <QDateTime>
#include <QString>

// The retry event of a failed scheduled Submitter run. The event of the
// scheduler's file whose command line started the run (without the /SO and
// MISSIONPATH(...) the scheduler adds; an AUTOSELECT of the event ignored) is
// copied as a one-time event for the next day, one minute after its start time,
// Submitter-only and deleted once started. An existing copy (same description)
// is not written again. The file is read and written whole under its exclusive
// flock lock and replaced atomically.
namespace Scheduler {

struct SchedulerEvent;

void AddRetryEvent(const QString& commandLine);

// A scheduled run that failed or crashed is tried again as its event asks:
// while its RetryTimes is above 0, a one-time copy of the event (the same
// program, command line and missions, deleted once started) is written for
// RetryWait minutes (at least one) after now, with one try fewer. False when
// the event asks for no more tries or the file cannot be written (traced, and
// counted as a failed save).
bool AddTryAgainEvent(const SchedulerEvent& failed, const QDateTime& now);

} // namespace Scheduler
