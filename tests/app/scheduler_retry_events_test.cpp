#include "app/scheduler_retry_events.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class SchedulerRetryEventsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_oldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(12, 0))));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_oldLocale);
        TempHomeTest::TearDown();
    }

    static QString IniPath() { return AppIdentity::Instance().SchedulerIniFile(); }
    static void UseFixture(const QString& name)
    {
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        QFile::remove(IniPath());
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("scheduler/") + name), IniPath()));
        QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    static QString Value(const QString& section, const QString& key)
    {
        return IniFile::ReadValue(IniPath(), section, key, QStringLiteral("<missing>"));
    }

    QLocale m_oldLocale;
};

TEST_F(SchedulerRetryEventsTest, TheMatchedEventIsCopiedAsAOneTimeEventForTomorrow)
{
    struct Case {
        const char* commandLine;
        // Expected values of the new event 8.
        const char* program;
        const char* startTime;
        const char* commandOut;
        const char* description;
        const char* close;
        const char* minimized;
        const char* override;
        const char* retryTimes;
        const char* retryWait;
        const char* missionList;
    };
    const QList<Case> cases{
        // The run adds /SO and MISSIONPATH(...); the event holds AUTOSELECT: still a match,
        // and of the two events with that command line the lower number is copied.
        {R"(START(C:\Missions\sub.rwm) RERUN /SO MISSIONPATH(C:\Data Files\))", "rankwright", "2026-03-02 09:31:00",
         R"(START(C:\Missions\sub.rwm) RERUN)", "On 3/5/2026 at 9:31 AM run sub.rwm", "1", "1", "1", "3", "60",
         R"(C:\Missions\sub.rwm)"},
        // The command line exactly as the event holds it.
        {R"(START(C:\Missions\sub.rwm) AUTOSELECT RERUN)", "rankwright", "2026-03-02 09:31:00",
         R"(START(C:\Missions\sub.rwm) RERUN)", "On 3/5/2026 at 9:31 AM run sub.rwm", "1", "1", "1", "3", "60",
         R"(C:\Missions\sub.rwm)"},
        // A description without " run " is kept whole; missing keys take their defaults.
        {R"(START(C:\Missions\nodesc.rwm) RERUN)", "", "2026-03-03 00:00:30", R"(START(C:\Missions\nodesc.rwm) RERUN)",
         "On 3/5/2026 at 12:00 AM Nightly submit without the word", "0", "0", "0", "", "", ""},
        // A start time that reads as zero gets no minute.
        {R"(START(C:\Missions\zero.rwm) RERUN)", "", "1899-12-30 00:00:00", R"(START(C:\Missions\zero.rwm) RERUN)",
         "On 3/5/2026 at 12:00 AM run of zero.rwm", "0", "0", "0", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        UseFixture(QStringLiteral("events.ini"));
        GlobalModule::CreateNewSchedulerEvent(QString::fromUtf8(c.commandLine));

        EXPECT_EQ(Value(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QStringLiteral("8"));
        EXPECT_EQ(Value(QStringLiteral("Globals"), QStringLiteral("MissionPathDefault")), QStringLiteral(R"(C:\Missions)"));
        EXPECT_EQ(Value(QStringLiteral("EventList"), QStringLiteral("Event8")), QString::fromUtf8(c.description));
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("LastRun"), QStringLiteral("0")},
            {QStringLiteral("DeleteAfterRun"), QStringLiteral("1")},
            {QStringLiteral("Program"), QString::fromUtf8(c.program)},
            {QStringLiteral("Frequency"), QStringLiteral("ONETIME")},
            {QStringLiteral("StartTime"), QString::fromUtf8(c.startTime)},
            {QStringLiteral("StartDate"), QStringLiteral("2026-03-05")},
            {QStringLiteral("CommandLine"), QString::fromUtf8(c.commandOut)},
            {QStringLiteral("Close"), QString::fromUtf8(c.close)},
            {QStringLiteral("Minimized"), QString::fromUtf8(c.minimized)},
            {QStringLiteral("Hangup"), QStringLiteral("0")},
            {QStringLiteral("Autoselect"), QStringLiteral("0")},
            {QStringLiteral("ReRun"), QStringLiteral("1")},
            {QStringLiteral("Override"), QString::fromUtf8(c.override)},
            {QStringLiteral("RetryTimes"), QString::fromUtf8(c.retryTimes)},
            {QStringLiteral("RetryWait"), QString::fromUtf8(c.retryWait)},
            {QStringLiteral("MissionList"), QString::fromUtf8(c.missionList)},
            {QStringLiteral("SubmitterOnly"), QStringLiteral("1")},
        };
        IniFile ini(IniPath());
        ASSERT_TRUE(ini.Load());
        QStringList keys;
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(ini.Value(QStringLiteral("Event8"), key, QStringLiteral("<missing>")), value) << key.toStdString();
            keys << key;
        }
        EXPECT_EQ(ini.Keys(QStringLiteral("Event8")), keys);
        // The events that were there are untouched.
        EXPECT_EQ(ini.Value(QStringLiteral("Event2"), QStringLiteral("Frequency")), QStringLiteral("WEEKLY"));
        EXPECT_EQ(ini.Value(QStringLiteral("Event2"), QStringLiteral("Autoselect")), QStringLiteral("1"));
    }
}

TEST_F(SchedulerRetryEventsTest, NothingIsWrittenWithoutAMatchOrWhenTheRetryEventExists)
{
    struct Case {
        const char* fixture;
        const char* commandLine;
    };
    const QList<Case> cases{
        {"events.ini", R"(START(C:\Missions\none.rwm) RERUN)"},
        {"events.ini", R"(START(C:\Missions\sub.rwm) rerun)"}, // letter case counts
        {"no_globals.ini", R"(START(C:\Missions\sub.rwm) RERUN)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        UseFixture(QString::fromUtf8(c.fixture));
        const QByteArray before = ReadFile(IniPath());
        GlobalModule::CreateNewSchedulerEvent(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(ReadFile(IniPath()), before);
    }

    // A second failing run of the same event on the same day finds its retry event.
    UseFixture(QStringLiteral("events.ini"));
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral(R"(START(C:\Missions\sub.rwm) RERUN)"));
    const QByteArray afterFirst = ReadFile(IniPath());
    EXPECT_EQ(Value(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QStringLiteral("8"));
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral(R"(START(C:\Missions\sub.rwm) RERUN /SO)"));
    EXPECT_EQ(ReadFile(IniPath()), afterFirst);

    // No scheduler file: none is made.
    QFile::remove(IniPath());
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral(R"(START(C:\Missions\sub.rwm) RERUN)"));
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(SchedulerRetryEventsTest, TheFileIsWrittenOnlyUnderItsLock)
{
    UseFixture(QStringLiteral("events.ini"));
    const QByteArray before = ReadFile(IniPath());
    FileLock scheduler(IniPath());
    ASSERT_EQ(scheduler.TryLock(FileLock::Mode::Shared), FileLock::Outcome::Held);
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral(R"(START(C:\Missions\sub.rwm) RERUN)"));
    EXPECT_EQ(ReadFile(IniPath()), before);

    scheduler.Release();
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral(R"(START(C:\Missions\sub.rwm) RERUN)"));
    EXPECT_EQ(Value(QStringLiteral("Globals"), QStringLiteral("MaxEventID")), QStringLiteral("8"));
    // Replaced whole: no temporary file is left beside it.
    const QStringList left = QDir(QFileInfo(IniPath()).absolutePath())
                                 .entryList({QStringLiteral("*scheduler*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_TRUE(name == QStringLiteral("scheduler.ini") || name.endsWith(QStringLiteral(".lck"))) << name.toStdString();
}

} // namespace
