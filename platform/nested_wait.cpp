/*
 * Counts the waits now open and tells an installed observer of each one, both through the Waiting
 * guard that ProcessEvents and Exec hold around their call. Counter and observer are globals
 * without a lock.
 */
#include "platform/nested_wait.h"

#include <QCoreApplication>

namespace {

NestedWait::Observer* g_observer = nullptr;
int g_depth = 0;

} // namespace

NestedWait::Waiting::Waiting(const Place& place)
{
    // The observer is told before the count rises, so Depth() inside Reached leaves out the wait
    // being announced.
    if (g_observer != nullptr)
        g_observer->Reached(place);
    ++g_depth;
}

NestedWait::Waiting::~Waiting()
{
    --g_depth;
}

void NestedWait::ProcessEvents(const char* place, QObject* window)
{
    const Waiting waiting({place, Kind::Events, window});
    QCoreApplication::processEvents();
}

void NestedWait::ProcessEvents(const char* place, QEventLoop::ProcessEventsFlags flags, int maxTimeMs,
                               QObject* window)
{
    const Waiting waiting({place, Kind::Events, window});
    QCoreApplication::processEvents(flags, maxTimeMs);
}

int NestedWait::Exec(QEventLoop& loop, const char* place, QObject* window, Kind kind)
{
    const Waiting waiting({place, kind, window});
    return loop.exec();
}

int NestedWait::Depth()
{
    return g_depth;
}

void NestedWait::SetObserver(Observer* observer)
{
    g_observer = observer;
}
