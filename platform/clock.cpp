#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

std::shared_ptr<Clock>& Installed()
{
    static std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    return clock;
}

} // namespace

QDateTime Clock::Now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::MonotonicMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void Clock::Sleep(qint64 ms)
{
    const qint64 until = MonotonicMs() + ms;
    while (MonotonicMs() < until) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 left = until - MonotonicMs();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
    }
}

Clock& Clock::Instance()
{
    return *Installed();
}

void Clock::SetInstance(std::shared_ptr<Clock> clock)
{
    Installed() = clock ? std::move(clock) : std::make_shared<Clock>();
}

bool Clock::InstallTodayFromEnvironment(QString* error)
{
    const QString value = qEnvironmentVariable("RANKWRIGHT_TODAY").trimmed();
    if (value.isEmpty())
        return true;
    const QDate today = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!today.isValid()) {
        if (error != nullptr)
            *error = QStringLiteral("RANKWRIGHT_TODAY is not a date of the form yyyy-MM-dd: %1").arg(value);
        return false;
    }
    SetInstance(std::make_shared<DayShiftedClock>(today));
    return true;
}

DayShiftedClock::DayShiftedClock(QDate today) : m_shiftDays(QDate::currentDate().daysTo(today)) {}

QDateTime DayShiftedClock::Now() const
{
    // Moved by whole days of the calendar, so the local time of day is kept
    // across a change of daylight-saving time.
    return Clock::Now().addDays(m_shiftDays);
}

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualClock::Now() const
{
    return m_start.addMSecs(m_elapsedMs);
}

qint64 ManualClock::MonotonicMs() const
{
    return m_elapsedMs;
}

void ManualClock::Sleep(qint64 ms)
{
    m_sleptMs += ms;
    Advance(ms);
}

void ManualClock::Advance(qint64 ms)
{
    m_elapsedMs += ms;
}
