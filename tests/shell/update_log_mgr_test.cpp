/*
 * Logs update events on two days of a manual clock and compares the whole log file, line ends
 * included. Each call uses a new CUpdateLogMgr, so what it needs to know about the day already
 * begun must outlive the object.
 */
#include "shell/update_log_mgr.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "services/date_helpers.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class UpdateLogMgrTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        Clock::SetInstance(m_clock);
    }
    void TearDown() override
    {
        // The clock instance is global; clearing it keeps the manual clock from reaching later
        // tests.
        Clock::SetInstance(nullptr);
        TempHomeTest::TearDown();
    }
    // Follows the installed clock, so it has to be called before the clock moves on to get the
    // earlier day.
    static QString Today() { return GlobalModule::FormatDateTimeText(GlobalModule::DateOnly(Clock::Instance().NowOleDate()), 0); }

    std::shared_ptr<ManualClock> m_clock;
};

// The status texts the main window marks for the log: a date line per day, the
// events of the day below it as they were passed, two empty lines between days.
TEST_F(UpdateLogMgrTest, EachDayHasOneDateLineAndDaysAreTwoEmptyLinesApart)
{
    const QString first = Today();
    CUpdateLogMgr().LogEvent(QStringLiteral("Checking available update versions.."));
    CUpdateLogMgr().LogEvent(QStringLiteral("No updates found"));
    // 86,400,000 milliseconds, which leads to 9:00 on 11 June.
    m_clock->Advance(24 * 3600 * 1000);
    const QString second = Today();
    CUpdateLogMgr().LogEvent(QStringLiteral("UPDATE FAILED---Retrying..."));

    const QByteArray bytes = ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("ProductUpdate.log")));
    EXPECT_EQ(QString::fromLatin1(bytes), first + QStringLiteral("\r\nChecking available update versions..\r\nNo updates found\r\n"
                                                                 "\r\n\r\n") +
                                              second + QStringLiteral("\r\nUPDATE FAILED---Retrying...\r\n"));
    EXPECT_EQ(CUpdateLogMgr().ReadAll(), QString::fromLatin1(bytes));
    CUpdateLogMgr().Clear();
    EXPECT_TRUE(CUpdateLogMgr().ReadAll().isEmpty());
}

} // namespace
