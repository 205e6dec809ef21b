/*
 * Checks how the program's clock is replaced, through RANKWRIGHT_TODAY or by a clock set in a
 * test, and how instants become system dates. The clock is shared by the whole process, so a test
 * that installs one has to put the real one back, in TearDown or at its end. OleDate's conversion
 * of a local QDateTime gives the expected dates.
 */
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "tests/support/time_zone_scope.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Sets the variable for one test and puts back the real clock and the old value.
class TodayFromEnvironment : public ::testing::Test {
protected:
    void TearDown() override
    {
        Clock::SetInstance(nullptr);
        // A null value means that the variable was not set, which is restored by removing it, not
        // by setting it empty.
        if (m_old.isNull())
            qunsetenv("RANKWRIGHT_TODAY");
        else
            qputenv("RANKWRIGHT_TODAY", m_old);
    }
    QByteArray m_old = qgetenv("RANKWRIGHT_TODAY");
};

TEST_F(TodayFromEnvironment, ADateMovesTodayAndKeepsTheTimeOfDay)
{
    // A leap day and a day before the machine's: the date is the one given.
    for (const char* value : {"2028-02-29", "1999-12-31", " 2031-07-04 "}) {
        qputenv("RANKWRIGHT_TODAY", value);
        QString error;
        ASSERT_TRUE(Clock::InstallTodayFromEnvironment(&error)) << value;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = Clock::Instance().Now();
        const QDate expected = QDate::fromString(QString::fromLatin1(value).trimmed(), QStringLiteral("yyyy-MM-dd"));
        // Past midnight between the two readings the shifted day moves on too.
        EXPECT_TRUE(now.date() == expected || now.date() == expected.addDays(1)) << value;
        // Only the times of day are compared, since the dates lie years apart.
        EXPECT_LE(qAbs(before.time().msecsTo(now.time())), 5000) << value;
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST_F(TodayFromEnvironment, AMomentMovesTheClockToItAndTimeGoesOnFromThere)
{
    qputenv("RANKWRIGHT_TODAY", "2026-03-10 09:30:00");
    ASSERT_TRUE(Clock::InstallTodayFromEnvironment());
    const QDateTime moment(QDate(2026, 3, 10), QTime(9, 30));
    const qint64 after = moment.secsTo(Clock::Instance().Now());
    EXPECT_GE(after, 0);
    EXPECT_LE(after, 5);
}

TEST_F(TodayFromEnvironment, UnsetLeavesTheRealClockAndNonsenseIsRefused)
{
    // No variable is no error: the call succeeds and changes nothing.
    qunsetenv("RANKWRIGHT_TODAY");
    EXPECT_TRUE(Clock::InstallTodayFromEnvironment());
    EXPECT_LE(qAbs(Clock::Instance().Now().secsTo(QDateTime::currentDateTime())), 5);

    for (const char* value : {"tomorrow", "2026-13-01", "17.12.2026", "2026-02-30"}) {
        qputenv("RANKWRIGHT_TODAY", value);
        QString error;
        EXPECT_FALSE(Clock::InstallTodayFromEnvironment(&error)) << value;
        EXPECT_TRUE(error.contains(QLatin1String(value))) << error.toStdString();
        // A refused value must leave the real clock running.
        EXPECT_LE(qAbs(Clock::Instance().Now().secsTo(QDateTime::currentDateTime())), 5) << value;
    }
}

TEST(ClockLocalTime, SystemDatesOfInstantsMatchTheLocalDateTimeAcrossZoneChanges)
{
    // Instants on both sides of each change of offset in 2026 (a whole hour,
    // Lord Howe's half hour), one zone after the other and back, before 1970
    // and far ahead: the answer is the one through a local QDateTime.
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC", "Asia/Kolkata",
                             "Europe/Berlin"}) {
        const TimeZoneScope scope(zone);
        // The last millisecond of 1959 and a moment at the start of 2100, both in UTC, with the
        // epoch between them.
        QList<qint64> instants = {-315619200000LL - 1, 0, 4102444800000LL + 123};
        const QTimeZone tz(zone);
        QDateTime from(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < 2; ++i) {
            // UTC and Kolkata have no change ahead, so the answer is invalid and only the three
            // fixed instants are tried.
            const QTimeZone::OffsetData change = tz.nextTransition(from);
            if (!change.atUtc.isValid())
                break;
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            instants << at - 60001 << at - 1 << at << at + 1 << at + 59999 << at + 3600000;
            // The next search starts at this change and so finds the one after it.
            from = change.atUtc;
        }
        for (qint64 ms : std::as_const(instants)) {
            const double expected = OleDate::FromDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime));
            EXPECT_EQ(Clock::OleDateOfEpochMs(ms), expected) << zone << " " << ms;
        }
    }
}

TEST(ClockLocalTime, NowAsASystemDateFollowsTheInstalledClock)
{
    const double before = OleDate::FromDateTime(QDateTime::currentDateTime());
    // The reading lies between two others, so no tolerance is needed.
    const double now = Clock::Instance().NowOleDate();
    const double after = OleDate::FromDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    // One second on, the clock stands half a second past 02:00 on the day when much of Europe
    // skips that hour.
    auto manual = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 500)));
    Clock::SetInstance(manual);
    manual->Advance(1000);
    EXPECT_EQ(Clock::Instance().NowOleDate(), OleDate::FromDateTime(manual->Now()));
    Clock::SetInstance(std::make_shared<DayShiftedClock>(QDate(2030, 6, 1)));
    // The real time of day is kept, so the fraction is unknown; the upper limit leaves a day for a
    // midnight passing meanwhile.
    const double shifted = Clock::Instance().NowOleDate();
    EXPECT_GE(shifted, OleDate::FromDateAndTime(QDate(2030, 6, 1)));
    EXPECT_LT(shifted, OleDate::FromDateAndTime(QDate(2030, 6, 3)));
    // This test has no fixture to put the real clock back.
    Clock::SetInstance(nullptr);
}

} // namespace
