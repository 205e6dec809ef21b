/*
 * Holds the process-wide clock and the variants that can take its place. Callers reach it through
 * Instance(), and SetInstance swaps it. The shifted clocks override Now() only, so their monotonic
 * scale and their waiting remain those of the real clock. ManualClock replaces all three and
 * derives them from one counter.
 */
#include "platform/clock.h"
#include "platform/nested_wait.h"

#include "platform/ole_date.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <typeinfo>

namespace {

// Created on first use, so a clock is there however early it is asked for. The pointer is returned
// by reference because SetInstance assigns through it.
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

// This method is not virtual, so the exact type decides: any subclass takes the path through its
// own Now(), and a plain Clock takes the shorter one.
double Clock::NowOleDate() const
{
    // A clock that moves time its own way converts its own Now().
    if (typeid(*this) != typeid(Clock))
        return OleDate::FromDateTime(Now());
    return OleDateOfEpochMs(QDateTime::currentMSecsSinceEpoch());
}

double Clock::OleDateOfEpochMs(qint64 msSinceEpoch)
{
    constexpr qint64 MsPerMinute = 60000;
    constexpr qint64 MsPerDay = 86400000;
    constexpr qint64 UnixEpochJulianDay = 2440588;
    // Rounds down for negative values too: -1 ms falls on day -1, at 86399999 ms of that day.
    // Plain division would give day 0 and a negative time of day.
    const auto floorDiv = [](qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };

    // Zones change their offset on whole minutes: one reading serves the minute.
    struct Offset {
        std::mutex mutex;
        // No instant in milliseconds can yield this minute, so the first call always reads the
        // offset.
        qint64 minute = std::numeric_limits<qint64>::min();
        bool tzSet = false;
        std::string tz;
        qint64 offsetMs = 0;
    };
    static Offset cache;
    const qint64 minute = floorDiv(msSinceEpoch, MsPerMinute);
    const char* tz = std::getenv("TZ");
    qint64 offsetMs = 0;
    {
        // The lock covers comparing, refilling and copying out, so no thread picks up an offset
        // that another has just stored for a different minute.
        const std::lock_guard<std::mutex> lock(cache.mutex);
        // An unset TZ and an empty one count as different zones, although both are stored as an
        // empty string; tzSet tells them apart.
        const bool sameZone = (tz != nullptr) == cache.tzSet && (tz == nullptr || cache.tz == tz);
        if (minute != cache.minute || !sameZone) {
            cache.offsetMs =
                qint64(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::LocalTime).offsetFromUtc()) * 1000;
            cache.minute = minute;
            cache.tzSet = tz != nullptr;
            cache.tz = tz != nullptr ? tz : "";
        }
        offsetMs = cache.offsetMs;
    }
    // At instant 0 with an offset of -5 hours, local is -18000000: day -1, so 31 December 1969 at
    // 19:00.
    const qint64 local = msSinceEpoch + offsetMs;
    const qint64 days = floorDiv(local, MsPerDay);
    const QDate date = QDate::fromJulianDay(UnixEpochJulianDay + days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(local - days * MsPerDay));
    return OleDate::FromDateAndTime(date, time);
}

// The scale starts at the first call and is shared by all clocks that do not override this, so
// swapping one for another does not reset it.
qint64 Clock::MonotonicMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Event handlers run inside this wait, so callers must expect state to change meanwhile. The time
// left is measured again after the events, since handlers may have used it up, and naps last at
// most 10 ms to keep events flowing. Zero or less returns at once.
void Clock::Sleep(qint64 ms)
{
    const qint64 until = MonotonicMs() + ms;
    while (MonotonicMs() < until) {
        if (QCoreApplication::instance() != nullptr)
            NestedWait::ProcessEvents("Clock::Sleep", QEventLoop::AllEvents, 10);
        const qint64 left = until - MonotonicMs();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
    }
}

// The clock belongs to the installed pointer; a reference must not be kept across SetInstance,
// which may destroy it.
Clock& Clock::Instance()
{
    return *Installed();
}

void Clock::SetInstance(std::shared_ptr<Clock> clock)
{
    Installed() = clock ? std::move(clock) : std::make_shared<Clock>();
}

namespace {

// The real clock moved to a given moment: time goes on from it as the real
// one does. A scheduler that runs at a moment of its own hands it to the runs
// it starts, so that both date their work alike.
class MomentShiftedClock : public Clock {
public:
    explicit MomentShiftedClock(const QDateTime& moment) : m_shiftMs(QDateTime::currentDateTime().msecsTo(moment)) {}
    QDateTime Now() const override { return Clock::Now().addMSecs(m_shiftMs); }

private:
    qint64 m_shiftMs;
};

} // namespace

bool Clock::InstallTodayFromEnvironment(QString* error)
{
    const QString value = qEnvironmentVariable("RANKWRIGHT_TODAY").trimmed();
    if (value.isEmpty())
        return true;
    // The longer form is tried first and fixes the moment to the second; a bare date moves the day
    // only and keeps the time of day.
    const QDateTime moment = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (moment.isValid()) {
        SetInstance(std::make_shared<MomentShiftedClock>(moment));
        return true;
    }
    const QDate today = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!today.isValid()) {
        if (error != nullptr)
            *error = QStringLiteral("RANKWRIGHT_TODAY is not a date of the form yyyy-MM-dd (or yyyy-MM-dd HH:mm:ss): %1")
                         .arg(value);
        return false;
    }
    SetInstance(std::make_shared<DayShiftedClock>(today));
    return true;
}

// The shift is fixed here: on 10 March, a given day of 7 March makes it -3, and it stays so past
// midnight.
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

// Only sleeping counts towards the total: Sleep(500) and then Advance(200) leave 700 ms elapsed
// and 500 slept.
void ManualClock::Sleep(qint64 ms)
{
    m_sleptMs += ms;
    Advance(ms);
}

void ManualClock::Advance(qint64 ms)
{
    m_elapsedMs += ms;
}
