#pragma once

#include <QString>

// The named event through which the program tells a waiting scheduler that it
// has finished loading or is going away. The scheduler program owns it: it
// creates a POSIX named semaphore of this name and waits on it. The program
// only opens an existing one (never creating it, so a missing semaphore keeps
// meaning "no scheduler is waiting"), only when it is this user's own
// owner-only one (NamedEvent), and posts it.
//
// The name is "/SC3ScheduledEvent." followed by the user's numeric id: like a
// session's named event on the original platform, it is private to one user.
// A run the scheduler starts finds the name of an event made for that run
// alone in its environment (RANKWRIGHT_SCHEDULER_EVENT), so only that run
// ends the scheduler's wait.
namespace GlobalModule {

// The semaphore's name (with its leading "/").
QString SchedulerEventName();
// Replaces the name (tests); an empty text restores the default.
void SetSchedulerEventName(const QString& name);

// Posts the scheduler's semaphore when it exists. True when it was posted;
// False when no scheduler is waiting or the semaphore cannot be opened (traced,
// never an error for the caller).
bool SignalSchedulerEvent();

} // namespace GlobalModule
