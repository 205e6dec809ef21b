/*
 * Hands the command line to Scheduler::AddRetryEvent, taking the process's own when the caller
 * gives none.
 */
#include "app/scheduler_retry_events.h"

#include "app/command_line.h"
#include "scheduler/retry_events.h"

namespace GlobalModule {

void CreateNewSchedulerEvent()
{
    CreateNewSchedulerEvent(CommandLine::ProcessText());
}

void CreateNewSchedulerEvent(const QString& commandLine)
{
    Scheduler::AddRetryEvent(commandLine);
}

} // namespace GlobalModule
