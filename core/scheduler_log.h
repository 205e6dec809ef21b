#pragma once

#include <QString>
#include <memory>

// The scheduler's HTML log "Scheduler.htm" in the user data folder: one table
// row per event of an unattended run (date and time, mission, message, status,
// a link to the report of a completed run), newest first. Each update rebuilds
// the file: a fresh head, the new row, the rows of the old file (rows of two
// earlier formats converted on the way), the tail; the new file replaces the old
// one atomically, under an flock lock on the log's lock file.
//
// Every field is HTML-escaped (mission names and messages are outside text); a
// field that is empty or only "&nbsp;" shows as a blank cell, and a message
// wrapped whole in <font color="red"> ... </font> keeps that wrapper around its
// escaped inside. Dates are written "yyyy-MM-dd HH:mm:ss" whatever the locale.
// The file is UTF-8, as its head declares; an old log in the ANSI code page is
// still read. A row whose date cannot be read is carried over as it stands.
namespace GlobalModule {

class UpdateLogWriter {
public:
    virtual ~UpdateLogWriter() = default;
    virtual void UpdateLog(const QString& sMission, const QString& sMessage,
                           const QString& sStatus) = 0;
};

// Adds one row to the scheduler's log (through the installed writer when one is).
// MissionName: a mission file's path or name (only the part after the last
// separator is shown); Message: the command line or a message; Status: a short
// status ("Completed" adds the link to the last report file).
void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus);

// The rows UpdateLog was asked for since the program started (a caller that
// writes a row only when nothing else was logged compares two counts).
qint64 UpdateLogRows();
// The "Failed" rows UpdateLog was asked for during unattended runs since the
// program started: a mission of such a run that failed on its own.
qint64 FailedRunRows();

// The exit code of an unattended run whose missions' own rows tell that one
// failed (and why): the scheduler tries the event again as it asks, and adds
// no row of its own.
constexpr int MissionFailedExitCode = 3;
// Installs another writer of the log (tests); nullptr restores the Scheduler.htm writer.
void SetUpdateLogWriter(std::shared_ptr<UpdateLogWriter> writer);

// The path of "Scheduler.htm", which the main window opens after the unattended runs.
QString SchedulerLogFile();

// One line of an old log as the next update writes it. Rows of the current
// format are kept as they are, rows of the two earlier formats are converted,
// rows once converted from the oldest format are kept; *keep is False for any
// other line (the old head and tail), which the new file replaces.
QString CarryOverLogLine(const QString& line, bool* keep);

} // namespace GlobalModule
