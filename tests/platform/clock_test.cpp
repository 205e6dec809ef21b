#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// Sets the variable for one test and puts back the real clock and the old value.
class TodayFromEnvironment : public ::testing::Test {
protected:
    void TearDown() override
    {
        Clock::SetInstance(nullptr);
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
        EXPECT_LE(qAbs(before.time().msecsTo(now.time())), 5000) << value;
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST_F(TodayFromEnvironment, UnsetLeavesTheRealClockAndNonsenseIsRefused)
{
    qunsetenv("RANKWRIGHT_TODAY");
    EXPECT_TRUE(Clock::InstallTodayFromEnvironment());
    EXPECT_LE(qAbs(Clock::Instance().Now().secsTo(QDateTime::currentDateTime())), 5);

    for (const char* value : {"tomorrow", "2026-13-01", "17.12.2026", "2026-02-30"}) {
        qputenv("RANKWRIGHT_TODAY", value);
        QString error;
        EXPECT_FALSE(Clock::InstallTodayFromEnvironment(&error)) << value;
        EXPECT_TRUE(error.contains(QLatin1String(value))) << error.toStdString();
        EXPECT_LE(qAbs(Clock::Instance().Now().secsTo(QDateTime::currentDateTime())), 5) << value;
    }
}

} // namespace
