#pragma once

#include <QDateTime>
#include <memory>

// The one source of time for everything that waits, paces, retries or stamps.
// Tests install a ManualClock so that waiting neither sleeps nor depends on the
// machine's speed.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time, local.
    virtual QDateTime Now() const;
    // Now() as a system date (OleDate::FromDateTime(Now())). The real clock
    // takes it from OleDateOfEpochMs, without a local date-time.
    double NowOleDate() const;
    // Milliseconds on a monotonic scale; only differences are meaningful.
    virtual qint64 MonotonicMs() const;
    // Waits the given time. The real clock lets the event loop run meanwhile.
    virtual void Sleep(qint64 ms);

    // The system date of an instant (milliseconds since 1970 UTC) in the
    // machine's time zone, the same as OleDate::FromDateTime of that local
    // date-time. The zone's offset is read once per minute of the instants
    // asked for (and again when TZ changes), not at every call: reading it
    // makes the C library look at the zone's file every time.
    static double OleDateOfEpochMs(qint64 msSinceEpoch);

    static Clock& Instance();
    // Replaces the program-wide clock; nullptr restores the real one.
    static void SetInstance(std::shared_ptr<Clock> clock);

    // RANKWRIGHT_TODAY=yyyy-MM-dd in the environment makes that day "today"
    // for the whole process (the time of day and the monotonic scale stay
    // real): a run can be repeated for a day it missed. The machine's clock is
    // never changed. Unset or empty: nothing happens, true. A value that is not
    // a date: nothing happens, false, with the reason in *error.
    static bool InstallTodayFromEnvironment(QString* error = nullptr);
};

// The real clock with its date moved to a given day: the time of day goes on
// as the real one does (past midnight onto the next day).
class DayShiftedClock : public Clock {
public:
    explicit DayShiftedClock(QDate today);

    QDateTime Now() const override;

private:
    qint64 m_shiftDays;
};

// A clock that only moves when told to: Sleep advances it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));

    QDateTime Now() const override;
    qint64 MonotonicMs() const override;
    void Sleep(qint64 ms) override;

    void Advance(qint64 ms);
    qint64 TotalSleptMs() const { return m_sleptMs; }

private:
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    qint64 m_sleptMs = 0;
};
