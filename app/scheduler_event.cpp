#include "app/scheduler_event.h"

#include "platform/trace_log.h"
#include "scheduler/named_event.h"
#include "scheduler/scheduler_application.h"

#include <cerrno>
#include <cstring>

namespace {

QString& NameOverride()
{
    static QString name;
    return name;
}

} // namespace

namespace GlobalModule {

QString SchedulerEventName()
{
    if (!NameOverride().isEmpty())
        return NameOverride();
    // The name the scheduler program creates and waits on.
    return SchedulerRun::EventName();
}

void SetSchedulerEventName(const QString& name)
{
    NameOverride() = name;
}

bool SignalSchedulerEvent()
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Function SignalSchedulerEvent"));
    // Only an event that a waiting scheduler of this user made is opened,
    // never one made, or opened to all, by anyone else.
    QString error;
    const auto event = NamedEvent::OpenExisting(SchedulerEventName(), &error);
    if (!event) {
        if (!error.isEmpty())
            TraceLog::Instance().Note(error);
        return false;
    }
    const bool posted = event->Post();
    if (!posted) {
        const int failure = errno;
        TraceLog::Instance().Note(QStringLiteral("The scheduler's event %1 cannot be posted: %2")
                                      .arg(SchedulerEventName(), QString::fromLocal8Bit(std::strerror(failure))));
    }
    return posted;
}

} // namespace GlobalModule
