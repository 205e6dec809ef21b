#include "app/scheduler_event.h"

#include "platform/trace_log.h"
#include "scheduler/scheduler_application.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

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
    const QByteArray name = SchedulerEventName().toLocal8Bit();
    // Without O_CREAT: only a semaphore that a waiting scheduler made is opened.
    sem_t* event = ::sem_open(name.constData(), 0);
    if (event == SEM_FAILED) {
        const int error = errno;
        if (error != ENOENT) {
            TraceLog::Instance().Note(QStringLiteral("The scheduler's event %1 cannot be opened: %2")
                                          .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(error))));
        }
        return false;
    }
    const bool posted = ::sem_post(event) == 0;
    if (!posted) {
        const int error = errno;
        TraceLog::Instance().Note(QStringLiteral("The scheduler's event %1 cannot be posted: %2")
                                      .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(std::strerror(error))));
    }
    ::sem_close(event);
    return posted;
}

} // namespace GlobalModule
