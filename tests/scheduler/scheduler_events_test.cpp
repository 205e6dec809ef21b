/*
 * Checks the scheduler from working out due times to saving, renaming and editing events. The
 * due-time cases use events in memory and a given "now", so they need no file. The other tests
 * work on the scheduler's INI file in a temporary home, where an event is spread over a line in
 * [EventList] and a section of its own, and read it back to see that both agree. The program path,
 * editor, unattended flag and PATH are shared by the whole process, so the tests that set them put
 * them back at their end.
 */
#include "scheduler/due_runs.h"
#include "scheduler/scheduler_application.h"
#include "scheduler/scheduler_events.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Without a lastRun the event has an invalid date there, which stands for never having run.
Scheduler::SchedulerEvent Event(const char* frequency, QDate start, QTime time, QDateTime lastRun = {})
{
    Scheduler::SchedulerEvent event;
    event.frequency = QString::fromLatin1(frequency);
    event.startDate = start;
    event.startTime = time;
    event.lastRun = lastRun;
    return event;
}

QDateTime At(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The due time is the latest occurrence that is not after now but is after lastRun. For a daily
// 09:00 event last run on 6 March, at 08:00 on 12 March that day's run is still ahead, so 11 March
// is due and the days between are dropped.
TEST(SchedulerDueRuns, TheLatestOccurrenceAfterLastRunIsDue)
{
    struct Case {
        Scheduler::SchedulerEvent event;
        QDateTime now;
        std::optional<QDateTime> due;
        const char* why;
    };
    const QTime nine(9, 0);
    // The weekly cases show that an occurrence exactly at now is due. The monthly ones show that
    // months count from the start date, not from the last run: after 28 February the 31st comes
    // back in March. The lower-case "daily" shows that the frequency is matched without regard to
    // case.
    const QList<Case> cases{
        {Event("ONETIME", QDate(2026, 3, 5), nine), At(2026, 3, 5, 8, 59), std::nullopt, "not yet"},
        {Event("ONETIME", QDate(2026, 3, 5), nine), At(2026, 3, 9, 0, 0), At(2026, 3, 5, 9, 0), "missed: runs late, once"},
        {Event("ONETIME", QDate(2026, 3, 5), nine, At(2026, 3, 5, 9, 0)), At(2026, 3, 9, 0, 0), std::nullopt, "ran"},
        {Event("daily", QDate(2026, 3, 5), nine, At(2026, 3, 6, 9, 0)), At(2026, 3, 12, 8, 0), At(2026, 3, 11, 9, 0),
         "a missed week: only the latest day"},
        {Event("DAILY", QDate(2026, 3, 5), nine), At(2026, 3, 4, 23, 0), std::nullopt, "before StartDate"},
        {Event("WEEKLY", QDate(2026, 3, 2), nine, At(2026, 3, 2, 9, 0)), At(2026, 3, 15, 9, 0), At(2026, 3, 9, 9, 0),
         "weekly: the Monday before"},
        {Event("WEEKLY", QDate(2026, 3, 2), nine, At(2026, 3, 2, 9, 0)), At(2026, 3, 16, 9, 0), At(2026, 3, 16, 9, 0),
         "weekly: this Monday"},
        {Event("MONTHLY", QDate(2026, 1, 31), nine, At(2026, 1, 31, 9, 0)), At(2026, 3, 1, 0, 0), At(2026, 2, 28, 9, 0),
         "the 31st in February is its last day"},
        {Event("MONTHLY", QDate(2026, 1, 31), nine, At(2026, 2, 28, 9, 0)), At(2026, 3, 30, 0, 0), std::nullopt,
         "not again before March 31st"},
        {Event("HOURLY", QDate(2026, 1, 1), nine), At(2026, 3, 1, 0, 0), std::nullopt, "other frequencies never run"},
        {Event("DAILY", QDate(), nine), At(2026, 3, 1, 0, 0), std::nullopt, "no start date"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scheduler::DueOccurrence(c.event, c.now), c.due) << c.why;
    }
}

class SchedulerEventsTest : public TempHomeTest {
protected:
    QString IniPath() const { return AppIdentity::Instance().SchedulerIniFile(); }
    void WriteIni(const QByteArray& text) const
    {
        // Opening a QFile does not create missing folders, so the INI file's folder is made first.
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};

// Each result is the event's description, a NUL and one mission path. A bare name gets the default
// mission folder and .mis, an absolute path stays as it is, and a text file is replaced by the
// missions on its lines.
TEST_F(SchedulerEventsTest, DescriptionsNameEachMissionOfEachEventResolvedAsTheProgramResolvesThem)
{
    EXPECT_TRUE(Scheduler::GetMissionEventDescriptions().isEmpty()) << "no file: no events";
    // The line "one" becomes one.mis, while two.smis keeps its extension.
    WriteFile(QStringLiteral("lists/batch.txt"), "one\ntwo.smis\n");
    // Event2 has a line in the list but no section, so it must add nothing to the result. Event1
    // names two missions and gives two entries.
    WriteIni("[Globals]\nMaxEventID=4\nMissionPathDefault=" + PathIn(QStringLiteral("lists")).toUtf8()
             + "\n[EventList]\nEvent1=Daily at 09:00 run a,b\nEvent2=gone\nEvent3=Weekly run list\n"
               "Event4=Once run abs\n"
               "[Event1]\nCommandLine=START(a, /srv/b.mis) CLOSE\n"
               "[Event3]\nCommandLine=START(batch.txt)\n"
               "[Event4]\nCommandLine=START(/srv/Case Name.MIS)\n");
    const QString lists = PathIn(QStringLiteral("lists"));
    // A NUL cannot occur in a file path, so it separates description and path without ambiguity.
    const QChar nul(0);
    EXPECT_EQ(Scheduler::GetMissionEventDescriptions(),
              (QStringList{QStringLiteral("Daily at 09:00 run a,b") + nul + lists + QStringLiteral("/a.mis"),
                           QStringLiteral("Daily at 09:00 run a,b") + nul + QStringLiteral("/srv/b.mis"),
                           QStringLiteral("Weekly run list") + nul + lists + QStringLiteral("/one.mis"),
                           QStringLiteral("Weekly run list") + nul + lists + QStringLiteral("/two.smis"),
                           QStringLiteral("Once run abs") + nul + QStringLiteral("/srv/Case Name.MIS")}));
    // Paths compare exactly.
    EXPECT_TRUE(Scheduler::FindEventForMission(QStringLiteral("/srv/Case Name.MIS")).has_value());
    // Differs from the stored path only in case, and so names another file.
    EXPECT_FALSE(Scheduler::FindEventForMission(QStringLiteral("/srv/case name.mis")).has_value());
}

TEST_F(SchedulerEventsTest, SavedEventsCarryTheirKeysDescriptionProgramAndLastRunAndCanBeRemoved)
{
    Scheduler::SetThisProgram(QStringLiteral("/opt/rankwright/rankwright"));
    const QDateTime now = At(2026, 3, 4, 10, 17);
    // A new event starts at the next full hour, so 10:17 gives 11:00 on the same day.
    Scheduler::SchedulerEvent event = Scheduler::NewEventForMission(QStringLiteral("/srv/m/site.smis"), now);
    EXPECT_EQ(event.startDate, QDate(2026, 3, 4));
    EXPECT_EQ(event.startTime, QTime(11, 0));
    event.close = true;
    event.retryTimes = QStringLiteral("3");
    event.retryWait = QStringLiteral("60");
    // Saving also writes the assigned number back into the event, which the next check reads.
    ASSERT_TRUE(Scheduler::SaveEvent(event, now));
    EXPECT_EQ(event.number, 1);
    // The fallback text tells a key that is gone from one that is present but blank, which the
    // checks after RemoveEvent depend on.
    auto value = [&](const char* section, const char* key) {
        return IniFile::ReadValue(IniPath(), QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
    };
    EXPECT_EQ(value("Globals", "MaxEventID"), QStringLiteral("1"));
    EXPECT_EQ(value("EventList", "Event1"), QStringLiteral("Daily at 11:00 run /srv/m/site.smis"));
    // CLOSE and RETRY(3,60) come from the fields set above; RERUN is there without this test
    // asking for it.
    EXPECT_EQ(value("Event1", "CommandLine"), QStringLiteral("START(/srv/m/site.smis) CLOSE RERUN RETRY(3,60)"));
    EXPECT_EQ(value("Event1", "Program"), QStringLiteral("/opt/rankwright/rankwright"));
    // LastRun is the moment of saving, although nothing has run. It keeps an occurrence earlier
    // than the save from counting as missed and running at once.
    EXPECT_EQ(value("Event1", "LastRun"), QStringLiteral("2026-03-04 10:17:00"));
    EXPECT_EQ(value("Event1", "SubmitterOnly"), QStringLiteral("1"));
    EXPECT_EQ(value("Event1", "StartDate"), QStringLiteral("2026-03-04"));
    // Saved at 10:17 for 11:00 today: not due before 11:00.
    const auto saved = Scheduler::FindEventForMission(QStringLiteral("/srv/m/site.smis"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(Scheduler::DueOccurrence(*saved, At(2026, 3, 4, 10, 59)).has_value());
    EXPECT_EQ(Scheduler::DueOccurrence(*saved, At(2026, 3, 4, 11, 0)), At(2026, 3, 4, 11, 0));

    Scheduler::SchedulerEvent second = Scheduler::NewEventForMission(QStringLiteral("/srv/m/other.mis"), now);
    second.frequency = QStringLiteral("WEEKLY");
    ASSERT_TRUE(Scheduler::SaveEvent(second, now));
    EXPECT_EQ(second.number, 2);
    // Removal takes both the section and the list line, and leaves the other event in place.
    ASSERT_TRUE(Scheduler::RemoveEvent(1));
    EXPECT_EQ(value("Event1", "CommandLine"), QStringLiteral("<missing>"));
    EXPECT_EQ(value("EventList", "Event1"), QStringLiteral("<missing>"));
    const QStringList left = Scheduler::GetMissionEventDescriptions();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().endsWith(QChar(0) + QStringLiteral("/srv/m/other.mis")));
    Scheduler::SetThisProgram({});
}

TEST_F(SchedulerEventsTest, EventsFollowARenamedMission)
{
    // In Event1 the mission is the bare name "site", which the default folder /srv turns into
    // /srv/site.mis. The first rename must therefore match it as well as the full path in Event2.
    WriteIni("[Globals]\nMaxEventID=2\nMissionPathDefault=/srv\n"
             "[EventList]\nEvent1=Daily at 09:00 run site, /srv/b.mis\nEvent2=Weekly on Monday at 10:00 run /srv/site.mis\n"
             "[Event1]\nCommandLine=START(site, /srv/b.mis) CLOSE\nMissionList=site, /srv/b.mis\n"
             "[Event2]\nCommandLine=START(/srv/site.mis)\n");
    // The renames run in turn on one file: site.mis becomes new.mis, the one from NEW.mis matches
    // nothing yet still succeeds, and new.mis becomes New.mis.
    struct Case {
        QString from;
        QString to;
    };
    // A case-only rename is a rename too; a path that only differs in case is another file.
    for (const Case& c : {Case{QStringLiteral("/srv/site.mis"), QStringLiteral("/srv/new.mis")},
                          Case{QStringLiteral("/srv/NEW.mis"), QStringLiteral("/srv/other.mis")},
                          Case{QStringLiteral("/srv/new.mis"), QStringLiteral("/srv/New.mis")}})
        ASSERT_TRUE(Scheduler::RenameMission(c.from, c.to));
    auto value = [&](const char* section, const char* key) {
        return IniFile::ReadValue(IniPath(), QString::fromLatin1(section), QString::fromLatin1(key));
    };
    // The bare name has been replaced by a full path, while the other mission and the CLOSE after
    // the list are unchanged.
    EXPECT_EQ(value("Event1", "CommandLine"), QStringLiteral("START(/srv/New.mis, /srv/b.mis) CLOSE"));
    EXPECT_EQ(value("Event1", "MissionList"), QStringLiteral("/srv/New.mis, /srv/b.mis"));
    // The description repeats the mission names, so it has to be rewritten together with the
    // command line.
    EXPECT_EQ(value("EventList", "Event1"), QStringLiteral("Daily at 09:00 run /srv/New.mis, /srv/b.mis"));
    EXPECT_EQ(value("Event2", "CommandLine"), QStringLiteral("START(/srv/New.mis)"));
    EXPECT_EQ(value("EventList", "Event2"), QStringLiteral("Weekly on Monday at 10:00 run /srv/New.mis"));
    EXPECT_TRUE(Scheduler::FindEventForMission(QStringLiteral("/srv/New.mis")).has_value());
    EXPECT_FALSE(Scheduler::FindEventForMission(QStringLiteral("/srv/site.mis")).has_value());
}

// Stands in for the dialog: it answers with a preset choice and notes whether each call was for an
// existing event.
class RecordingEditor : public ScheduleEventEditor {
public:
    Choice Edit(Scheduler::SchedulerEvent& event, bool existing) override
    {
        seen << existing;
        // Differs from the daily frequency of a new event, so finding it in the file proves that
        // the edited event was the one saved.
        event.frequency = QStringLiteral("MONTHLY");
        return choice;
    }
    Choice choice = Choice::Save;
    QList<bool> seen;
};

TEST_F(SchedulerEventsTest, CreateAndEditGoThroughTheEditor)
{
    // No systemctl or crontab here, and nobody to answer: nothing is set up.
    const QByteArray oldPath = qgetenv("PATH");
    // Points to a folder in the temporary home where this test puts nothing, so a lookup by PATH
    // finds no command there.
    qputenv("PATH", PathIn(QStringLiteral("empty")).toUtf8());
    Prompt::SetUnattended(true);
    // The test keeps its own pointer to the editor, so it can change the answer between calls.
    auto editor = std::make_shared<RecordingEditor>();
    SchedulerApplication::SetEditor(editor);
    const QString mission = QStringLiteral("/srv/m/a.mis");
    EXPECT_TRUE(SchedulerApplication::CreateNewEvent(mission));
    ASSERT_TRUE(Scheduler::FindEventForMission(mission).has_value());
    EXPECT_EQ(Scheduler::FindEventForMission(mission)->frequency, QStringLiteral("MONTHLY"));
    // Cancel makes the call return false, whereas Save and Remove return true.
    editor->choice = ScheduleEventEditor::Choice::Cancel;
    EXPECT_FALSE(SchedulerApplication::EditEvent(mission));
    editor->choice = ScheduleEventEditor::Choice::Remove;
    EXPECT_TRUE(SchedulerApplication::EditEvent(mission));
    EXPECT_FALSE(Scheduler::FindEventForMission(mission).has_value());
    // One entry per call: the creation passed false for existing, the two edits passed true.
    EXPECT_EQ(editor->seen, (QList<bool>{false, true, true}));
    SchedulerApplication::SetEditor(nullptr);
    Prompt::SetUnattended(false);
    qputenv("PATH", oldPath);
}

} // namespace
