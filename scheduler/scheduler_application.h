#pragma once

#include "scheduler/scheduler_events.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// The dialog in which a person sets an event up (frequency, date, time and the
// run's switches); the window layer implements it and installs it.
class ScheduleEventEditor {
public:
    virtual ~ScheduleEventEditor() = default;
    // Shows the event; existing: an event already saved, which may be removed.
    // Answers Save (event changed in place), Remove (existing only) or Cancel.
    enum class Choice { Save, Remove, Cancel };
    virtual Choice Edit(Scheduler::SchedulerEvent& event, bool existing) = 0;
};

// What the Mission Manager asks of the scheduler, in process: the descriptions
// of the events of all missions, and a new or changed event for one mission.
namespace SchedulerApplication {

// "description NUL path" per mission of each event (Scheduler::GetMissionEventDescriptions).
QStringList GetMissionEventDescriptions();

// Opens the editor on a new event for the mission and saves it on Save; when no
// timer or crontab line keeps the scheduler running, offers to set one up
// (once, SchedulerSetup::OfferInstall). False when nothing was saved.
bool CreateNewEvent(const QString& missionPath);
// Opens the editor on the mission's event (a new one when it has none); Save
// writes it, Remove takes it out. False when nothing changed.
bool EditEvent(const QString& missionPath);

// Installs the editor (nullptr: none; then both commands change nothing).
void SetEditor(std::shared_ptr<ScheduleEventEditor> editor);

// The scheduler program that the timer or crontab line starts: beside this
// program, else "rankwright-scheduler" from PATH.
QString SchedulerProgram();

} // namespace SchedulerApplication

// One pass of "rankwright-scheduler run": starts every due event, one after
// another, each after its LastRun has been written.
namespace SchedulerRun {

enum class Result { Ran, Busy };

// Holds the run lock (flock on "scheduler.run.lock" in the user data folder)
// for the whole pass; Busy at once when another pass holds it. now: the time the
// pass takes as now (Clock::Instance().Now() when invalid).
// One run at a time: each started run is the scheduler's own child, waited for
// until it posts the named event made for it alone (its environment's
// RANKWRIGHT_SCHEDULER_EVENT, EventName() and a random part) or ends, at most
// Scheduler::RunWaitMinutes() on Clock::Instance(). A post of the shared name by
// any other instance of the program ends no wait. A run that ends by a signal or
// with an exit code other than 0 before it posted is a "Failed" row saying so
// (but for MissionFailedExitCode: the run's own row says why);
// one that outlasts the wait is stopped (its whole session) and logged
// ("Timed Out"). Either failure adds the event's retry event when its command
// line asks for one (RERUN), as a failed run of the program does.
Result RunDue(const QDateTime& now);

// The shared name of the named event (POSIX semaphore) that the program posts
// after its unattended runs: "/SC3ScheduledEvent.<uid>", or the name that the environment
// variable RANKWRIGHT_SCHEDULER_EVENT gives ("/" and a name without "/").
QString EventName();

// True when name is one that a pass made for one run alone (EventName(),
// ".run" and the random part): that pass waits for the run's end when it is
// not posted, and reads its exit code (a run whose mission failed ends with
// GlobalModule::MissionFailedExitCode).
bool IsRunEventName(const QString& name);

} // namespace SchedulerRun
