#pragma once

#include <QString>

// Starts the scheduler program "rankwright-scheduler" (beside the program's
// executable, else found on the search path), detached, through BrowserLauncher.
namespace GlobalModule {

// The scheduler's program path as it is started.
QString SchedulerProgram();
// False when it could not be started (traced).
bool LaunchScheduler();

} // namespace GlobalModule
