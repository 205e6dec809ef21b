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
// Each started run is waited for until it posts the named event or ends, at
// most Scheduler::RunWaitMinutes() on Clock::Instance(); a run that outlasts
// that is left running and logged ("Timed Out") and the pass goes on. The named
// event is this user's own (NamedEvent); one that is not is refused and logged,
// and the runs are then waited for until they end.
Result RunDue(const QDateTime& now);

// The name of the named event (POSIX semaphore) that the program posts after its
// unattended runs: "/SC3ScheduledEvent.<uid>", or the name that the environment
// variable RANKWRIGHT_SCHEDULER_EVENT gives ("/" and a name without "/").
QString EventName();

} // namespace SchedulerRun
