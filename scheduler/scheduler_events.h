#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The events of the scheduler's file "scheduler.ini" (AppIdentity::SchedulerIniFile()).
//
// [Globals] MaxEventID is the highest event number in use, MissionPathDefault the
// folder of mission names given without one, RunWaitMinutes the bound of the
// wait for a started run (RunWaitMinutes()); [EventList] Event<n> is event n's
// description; section [Event<n>] holds its keys (Program, Frequency, StartTime,
// StartDate, CommandLine, Close, Minimized, Hangup, Autoselect, ReRun, Override,
// RetryTimes, RetryWait, MissionList, SubmitterOnly, LastRun, DeleteAfterRun).
// Numbers may have gaps: an event whose section is gone is no event.
//
// Every reader takes the file's flock lock shared, every writer alone, and a
// write replaces the file atomically, so the program, the Mission Manager and
// the scheduler never see half an event.
namespace Scheduler {

// The frequencies that run; any other text never runs.
inline constexpr const char* OneTime = "ONETIME";
inline constexpr const char* Daily = "DAILY";
inline constexpr const char* Weekly = "WEEKLY";
inline constexpr const char* Monthly = "MONTHLY";

struct SchedulerEvent {
    int number = 0;             // n of [Event<n>]; 0: not saved yet
    QString description;        // [EventList] Event<n>
    QString program;            // the program to start; empty: "rankwright" from PATH
    QString frequency = QString::fromLatin1(OneTime);
    QDate startDate;
    QTime startTime;            // to the minute
    QString commandLine;        // as the program gets it (without MISSIONPATH and /SO)
    QDateTime lastRun;          // local time; invalid: never ran ("0")
    bool deleteAfterRun = false;
    bool close = false;
    bool minimized = false;
    bool hangup = false;
    bool autoselect = false;
    bool reRun = true;
    bool override_ = false;
    QString retryTimes;
    QString retryWait;
    QString missionList;        // the missions, comma-separated, as in START(...)
    bool submitterOnly = false;
};

// Reads every event of the file (under its shared lock), ascending by number.
// An absent file has no events; *ok false when the file exists but cannot be
// read or locked.
QList<SchedulerEvent> ReadEvents(bool* ok = nullptr);
// [Globals] MissionPathDefault (empty when not set).
QString MissionPathDefault();
// [Globals] RunWaitMinutes: how long a pass waits for one started run to tell
// that it is done (or to end) before it stops the run, logs that and goes on; a whole number
// of minutes, DefaultRunWaitMinutes when not set or not above 0.
inline constexpr int DefaultRunWaitMinutes = 120;
int RunWaitMinutes();

// The full paths of the missions an event runs: its START list resolved as the
// program resolves it, MISSIONPATH(MissionPathDefault) applied when set.
QStringList EventMissionPaths(const SchedulerEvent& event, const QString& missionPathDefault);

// One text per mission of each event: the description, one NUL, the mission's
// full path; events in ascending order, missions in START order. Read under the
// file's lock; no file, or a file that cannot be read, gives none.
QStringList GetMissionEventDescriptions();

// The event that runs this mission file (paths compared exactly); none when no
// event names it.
std::optional<SchedulerEvent> FindEventForMission(const QString& missionPath);

// A new event for one mission file as the Schedule dialog starts it: daily, from
// today, at the next whole hour, START(<path>), this scheduler's program.
SchedulerEvent NewEventForMission(const QString& missionPath, const QDateTime& now);

// The description the file shows: "<when> at <hh:mm> run <names>", <when> being
// "Once on <date>", "Daily", "Weekly on <day>" or "Monthly on day <d>", <names>
// the START list as written.
QString DescribeEvent(const SchedulerEvent& event);

// The command line of a mission's event from its switches: START(<missions>)
// then CLOSE, MINIMIZE, HANGUP, AUTOSELECT, RERUN, RETRY(times,wait) as set.
QString BuildCommandLine(const SchedulerEvent& event);

// Writes an event (a new number when event.number is 0, set on return) with its
// description, Program = ThisProgram(), LastRun = now, under the file's lock.
// False when the file cannot be locked or written (traced).
bool SaveEvent(SchedulerEvent& event, const QDateTime& now);
// Claims event n for a run when it is still due at now, under the file's lock:
// writes its LastRun = now, or takes a DeleteAfterRun event out, so that no
// other pass starts it. The event as it was and MissionPathDefault come back.
bool ClaimDueEvent(int number, const QDateTime& now, SchedulerEvent* claimed, QString* missionPathDefault);
// After a mission file was renamed: every event whose START list names
// oldPath (as resolved) names newPath instead, in its command line, mission
// list and description. False when the file cannot be locked or written.
bool RenameMission(const QString& oldPath, const QString& newPath);
// Removes event n's section and its [EventList] line. False when it cannot be written.
bool RemoveEvent(int number);

// The path of the program the events start (the main program beside the
// scheduler, else "rankwright").
QString ThisProgram();
// Replaces it (tests); an empty text restores the default.
void SetThisProgram(const QString& path);

// Dates and times as the file holds them (CommonProcs' date forms).
QString DateText(const QDate& date);
QString TimeText(const QTime& time);
QString DateTimeText(const QDateTime& dateTime); // "0" for an invalid one
QDate ParseDate(const QString& text);
QTime ParseTime(const QString& text);
QDateTime ParseDateTime(const QString& text); // invalid for "0" or unreadable

} // namespace Scheduler
