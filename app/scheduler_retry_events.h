#pragma once

#include <QString>

// Retry events in the scheduler's INI file (AppIdentity::SchedulerIniFile()).
// When a scheduled Submitter run failed and asked for a re-run, the start-up
// copies the scheduler event whose command line started this run as a one-time
// event for the next day, one minute after that event's start time, deleted
// after it has run. Only the file is written; the scheduler program is not told.
//
// The file is read and written whole under an exclusive flock lock on its lock
// file (FileLock), and replaced atomically, so the scheduler never reads half of
// a new event.
namespace GlobalModule {

// Adds the retry event for the program's own command line.
void CreateNewSchedulerEvent();
// The same for the given command line (the command line of this run).
void CreateNewSchedulerEvent(const QString& commandLine);

} // namespace GlobalModule
