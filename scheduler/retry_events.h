#pragma once

#include <QString>

// The retry event of a failed scheduled Submitter run. The event of the
// scheduler's file whose command line started the run (without the /SO and
// MISSIONPATH(...) the scheduler adds; an AUTOSELECT of the event ignored) is
// copied as a one-time event for the next day, one minute after its start time,
// Submitter-only and deleted once started. An existing copy (same description)
// is not written again. The file is read and written whole under its exclusive
// flock lock and replaced atomically.
namespace Scheduler {

void AddRetryEvent(const QString& commandLine);

} // namespace Scheduler
