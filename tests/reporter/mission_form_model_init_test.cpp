// What opening a mission sets up in its window beyond the mission's record:
// the retries of the unattended entry that names the mission (for its run
// only), the update box by the update check's due date on the program's
// clock, and the file that a bare mission name stands for.
#include "reporter/mission_form_model.h"

#include "core/run_state.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "reporter/mission_file.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

#include <QDir>

namespace {

class MissionFormModelInitTest : public ReporterMissionTest {
protected:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        Clock::SetInstance(m_clock);
        QDir().mkpath(GlobalModule::DefaultMissionFolder());
    }
    void TearDown() override
    {
        Clock::SetInstance(nullptr);
        GlobalModule::ResetRunState();
        ReporterMissionTest::TearDown();
    }
    // A mission of 3 retries 15 seconds apart, its update box clear, in the
    // default mission folder.
    static QString WriteMission(const QString& name)
    {
        MissionDataType mission;
        mission.MissionName = QStringLiteral("Widgets");
        mission.DomainName = QStringLiteral("example.com");
        mission.RetryNumber = 3;
        mission.RetryTime = 15;
        mission.CheckUpdate = 0;
        const QString path = CommonProcs::JoinPath(GlobalModule::DefaultMissionFolder(), name);
        EXPECT_TRUE(MissionModule::WriteMissionToFile(mission, path));
        return path;
    }
    // LastChecked as the given number of minutes before the clock's now.
    void CheckedMinutesAgo(qint64 minutes) const
    {
        const QDateTime then = m_clock->Now().addSecs(-60 * minutes);
        SettingsFile::CheckUpdate::LastChecked.Write(CommonProcs::DateToText(OleDate::FromDateTime(then)));
    }

    std::shared_ptr<ManualClock> m_clock;
};

} // namespace

// RETRY(count,wait) of the entry the unattended runs are at replaces the
// mission's retries and wait, each only when above 0, and only for the very
// file of that entry. The window still counts as unchanged, and saving keeps
// the mission's own values in its file.
TEST_F(MissionFormModelInitTest, TheUnattendedEntrysRetriesHoldForItsRunOnly)
{
    const QString site = WriteMission(QStringLiteral("Site.mis"));
    const QString other = WriteMission(QStringLiteral("Other.mis"));
    struct Case {
        const char* what;
        bool unattended;
        QString entry;
        qint16 count;
        qint16 seconds;
        const char* retries;
        const char* waitText;
    };
    const QString siteUpper = CommonProcs::JoinPath(GlobalModule::DefaultMissionFolder(), QStringLiteral("SITE.MIS"));
    const Case cases[] = {
        {"count and wait", true, site, 5, 40, "5", "40"},
        {"count only", true, site, 2, 0, "2", "15"},
        {"wait only", true, site, 0, 90, "3", "90"},
        {"neither", true, site, 0, 0, "3", "15"},
        {"the entry names another mission", true, other, 5, 40, "3", "15"},
        {"the entry differs in letter case", true, siteUpper, 5, 40, "3", "15"},
        {"a person opens it", false, site, 5, 40, "3", "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalModule::MissionToRun first;
        first.path = PathIn(QStringLiteral("done.mis"));
        GlobalModule::MissionToRun entry;
        entry.path = c.entry;
        entry.retryCount = c.count;
        entry.retryWait = c.seconds;
        GlobalModule::SetMissionsToRun({first, entry});
        GlobalModule::SetCurrentMissionIndex(1);
        GlobalModule::SetUnattendedRun(c.unattended);
        {
            MissionFormModel window;
            ASSERT_TRUE(window.OpenMission(site));
            EXPECT_EQ(window.RetriesText(), QLatin1String(c.retries));
            EXPECT_EQ(window.RetryWaitText(), QLatin1String(c.waitText));
            EXPECT_FALSE(window.DataChanged());
            // The run's own save at its end.
            window.mnuFileSave_Click();
        }
        MissionDataType saved;
        ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, site));
        EXPECT_EQ(saved.RetryNumber, 3);
        EXPECT_EQ(saved.RetryTime, 15);
        GlobalModule::SetUnattendedRun(false);
    }
}

// The update box of an opened mission follows the update check's due date:
// UpdateCheckInterval days (0.1 by default, "," read as the decimal point)
// after LastChecked, on the program's clock; a missing or unreadable date is
// due. The mission's own value gives way, and the window stays unchanged.
TEST_F(MissionFormModelInitTest, TheUpdateBoxIsTickedWhenTheUpdateCheckIsDue)
{
    const QString site = WriteMission(QStringLiteral("Site.mis"));
    struct Case {
        const char* what;
        const char* interval; // nullptr: as it stands
        qint64 minutesAgo;    // -1: LastChecked empty, -2: unreadable
        int ticked;
    };
    const Case cases[] = {
        {"never checked", nullptr, -1, 1},
        {"an hour ago, default interval", nullptr, 60, 0},
        {"2 h 23 min ago, default interval", nullptr, 143, 0},
        {"2 h 25 min ago, default interval", nullptr, 145, 1},
        {"an unreadable date", nullptr, -2, 1},
        {"23 hours ago, daily", "1", 23 * 60, 0},
        {"25 hours ago, daily", "1", 25 * 60, 1},
        {"11 hours ago, half a day written with a comma", "0,5", 11 * 60, 0},
        {"13 hours ago, half a day written with a comma", "0,5", 13 * 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.interval)
            SettingsFile::Application::UpdateCheckInterval.Write(QString::fromLatin1(c.interval));
        if (c.minutesAgo == -1)
            SettingsFile::CheckUpdate::LastChecked.Write(QString());
        else if (c.minutesAgo == -2)
            SettingsFile::CheckUpdate::LastChecked.Write(QStringLiteral("soon"));
        else
            CheckedMinutesAgo(c.minutesAgo);
        EXPECT_EQ(MissionFormModel::UpdateCheckDue(), c.ticked == 1);
        MissionFormModel window;
        ASSERT_TRUE(window.OpenMission(site));
        EXPECT_EQ(window.CheckBoxValue(QStringLiteral("UpdateCheck")), c.ticked);
        EXPECT_FALSE(window.DataChanged());
    }
    // The same last check comes due as the clock moves on.
    SettingsFile::Application::UpdateCheckInterval.Write(QStringLiteral("0.1"));
    CheckedMinutesAgo(60);
    EXPECT_FALSE(MissionFormModel::UpdateCheckDue());
    m_clock->Advance(qint64(90) * 60 * 1000);
    EXPECT_TRUE(MissionFormModel::UpdateCheckDue());
}

// A bare name is looked for in the default mission folder and a file name
// without "." gets ".mis"; a "." in a folder does not count.
TEST_F(MissionFormModelInitTest, ABareNameOpensTheMissionOfTheDefaultFolder)
{
    const QString folder = GlobalModule::DefaultMissionFolder();
    const QString site = WriteMission(QStringLiteral("Site.mis"));
    const struct {
        QString name;
        QString path;
    } cases[] = {
        {QStringLiteral("Site"), CommonProcs::JoinPath(folder, QStringLiteral("Site.mis"))},
        {QStringLiteral("Site.v2"), CommonProcs::JoinPath(folder, QStringLiteral("Site.v2"))},
        {QStringLiteral("/srv/missions/Site"), QStringLiteral("/srv/missions/Site.mis")},
        {QStringLiteral("/home/a/.local/share/Site"), QStringLiteral("/home/a/.local/share/Site.mis")},
        {QStringLiteral("/home/a/.local/share/Site.mis"), QStringLiteral("/home/a/.local/share/Site.mis")},
        {QStringLiteral("sub\\Site"), QStringLiteral("sub\\Site.mis")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionFormModel::MissionFilePath(c.name), c.path) << c.name.toStdString();

    MissionFormModel window;
    ASSERT_TRUE(window.OpenMission(QStringLiteral("Site")));
    EXPECT_EQ(GlobalModule::MissionSlots().at(window.MissionIndex()).FileName, site);
    EXPECT_EQ(window.Elements().Text(QStringLiteral("MissionNameText")), QStringLiteral("Widgets"));
}
