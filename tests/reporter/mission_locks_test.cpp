// The mission and results-folder locks, within one process and against a
// second one: this test program runs itself again with RW_MISSIONLOCK_CHILD
// set, and the child test below takes both locks and holds them until it is
// killed.
#include "reporter/mission_file.h"
#include "reporter/mission_locks.h"

#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_child_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <thread>

namespace {

constexpr const char* LocksChildVariable = "RW_MISSIONLOCK_CHILD";
constexpr const char* LocksMissionVariable = "RW_MISSIONLOCK_MISSION";
constexpr const char* LocksResultsVariable = "RW_MISSIONLOCK_RESULTS";

// A window that saves through its own locks.
class LockingForm : public IMissionSaveForm {
public:
    explicit LockingForm(MissionLocks& locks) : m_locks(locks) {}
    QString DomainNameText() const override { return QStringLiteral("example.com"); }
    bool GetMissionLock(const QString& sMissionFile) override { return m_locks.GetMissionLock(sMissionFile); }

private:
    MissionLocks& m_locks;
};

class MissionLocksTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        QDir().mkpath(Results());
    }
    void TearDown() override
    {
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        ScriptedDialogsTest::TearDown();
    }
    QString Mission() const { return PathIn(QStringLiteral("Site.mis")); }
    QString MissionLock() const { return PathIn(QStringLiteral("~Site.mis.NUS")); }
    QString Results() const { return PathIn(QStringLiteral("results")); }
    QString ResultsLock() const { return PathIn(QStringLiteral("results/~reportermission.DLK")); }
};

TEST_F(MissionLocksTest, LockFilesAreNamedBesideTheMissionAndInTheResultsFolder)
{
    EXPECT_EQ(MissionLocks::MissionLockPath(Mission()), MissionLock());
    EXPECT_EQ(MissionLocks::ResultsLockPath(Results()), ResultsLock());
    EXPECT_EQ(MissionLocks::ResultsLockPath(Results() + QLatin1Char('/')), ResultsLock());
    EXPECT_EQ(MissionLocks::ResultsLockPath(Results() + QStringLiteral("/../results")), ResultsLock());
    EXPECT_EQ(MissionLocks::ResultsLockPath(QStringLiteral(" ")), QString());
}

TEST_F(MissionLocksTest, OneHolderAtATimeAndNothingLeftAfterRelease)
{
    MissionLocks first;
    MissionLocks second;
    first.ReleaseMissionLock(); // nothing held: nothing happens
    // A lock file left by a program that ended is no obstacle.
    WriteFile(QStringLiteral("~Site.mis.NUS"), QByteArray());
    ASSERT_TRUE(first.GetMissionLock(Mission()));
    EXPECT_TRUE(first.GetMissionLock(Mission())); // held already: nothing reopened
    EXPECT_FALSE(second.GetMissionLock(Mission()));
    ASSERT_TRUE(first.LockResultsDirectory(Results()));
    EXPECT_FALSE(second.LockResultsDirectory(Results() + QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(MissionLock()));

    first.ReleaseMissionLock();
    first.UnlockResultsDirectory();
    EXPECT_FALSE(QFile::exists(MissionLock()));
    EXPECT_FALSE(QFile::exists(ResultsLock()));
    EXPECT_TRUE(second.GetMissionLock(Mission()));
    EXPECT_TRUE(second.LockResultsDirectory(Results()));
    EXPECT_FALSE(second.LockResultsDirectory(PathIn(QStringLiteral("no such folder"))));
    EXPECT_TRUE(second.HoldsResultsLock()); // a failed lock keeps the one held
}

// Save As moves the lock to the new file and removes the old lock file; the
// empty name means the slot's file.
TEST_F(MissionLocksTest, SaveAsMovesTheMissionLock)
{
    const qint16 index = MissionModule::TakeMissionSlot();
    GlobalModule::MissionSlots()[index].FileName = Mission();
    MissionLocks locks(index);
    ASSERT_TRUE(locks.GetMissionLock());
    EXPECT_EQ(locks.MissionLockFile(), MissionLock());
    GlobalModule::MissionSlots()[index].FileName = PathIn(QStringLiteral("New.mis"));
    ASSERT_TRUE(locks.GetMissionLock());
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("~New.mis.NUS"))));
    EXPECT_FALSE(QFile::exists(MissionLock()));
    MissionLocks other;
    EXPECT_TRUE(other.GetMissionLock(Mission()));
}

// A release removes only the file it locked: a lock file put in its place by
// somebody else stays.
TEST_F(MissionLocksTest, ReleaseLeavesAFileThatIsNotItsOwn)
{
    MissionLocks locks;
    ASSERT_TRUE(locks.GetMissionLock(Mission()));
    const QString other = WriteFile(QStringLiteral("other"), "not ours");
    ASSERT_TRUE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(MissionLock()).constData()) == 0);
    locks.ReleaseMissionLock();
    EXPECT_EQ(ReadFile(MissionLock()), QByteArray("not ours"));
}

// ---------------------------------------------------------------- two processes

class LocksHolder : public TestChildProcess {
public:
    LocksHolder(const QString& mission, const QString& results)
        : TestChildProcess({{QString::fromLatin1(LocksChildVariable), QStringLiteral("1")},
                            {QString::fromLatin1(LocksMissionVariable), mission},
                            {QString::fromLatin1(LocksResultsVariable), results}},
                           QStringLiteral("MissionLockChild.*"), AtEnd::Kill)
    {
    }
};

TEST_F(MissionLocksTest, AnotherInstanceHoldingBothLocksRefusesOpenSaveAndStartUntilItIsKilled)
{
    if (qEnvironmentVariableIsSet(LocksChildVariable))
        GTEST_SKIP();
    MissionDataType mission;
    mission.MissionName = QStringLiteral("on disk");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, Mission()));
    const QByteArray onDisk = ReadFile(Mission());

    LocksHolder holder(Mission(), Results());
    ASSERT_TRUE(holder.WaitFor("holding\n")) << holder.Output().toStdString();

    const qint16 index = MissionModule::TakeMissionSlot();
    GlobalModule::MissionSlots()[index].FileName = Mission();
    MissionLocks locks(index);
    // Opening: the mission lock is refused.
    EXPECT_FALSE(locks.GetMissionLock(Mission()));
    // Saving: refused with message 11948, nothing written.
    LockingForm form(locks);
    bool saveAs = false, critic = false, scomm = false;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    GlobalModule::MissionData()[index].MissionName = QStringLiteral("changed");
    EXPECT_FALSE(MissionModule::SaveMission(form, index, saveAs, critic, scomm));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Unable to overwrite selected mission file because it is currently being used by Rankwright."));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Mission Already In Use"));
    EXPECT_EQ(ReadFile(Mission()), onDisk);
    // Starting: the results folder is refused.
    EXPECT_FALSE(locks.LockResultsDirectory(Results()));

    ASSERT_TRUE(holder.Kill());
    EXPECT_TRUE(QFile::exists(MissionLock())); // left by the killed holder
    EXPECT_TRUE(locks.GetMissionLock(Mission()));
    EXPECT_TRUE(locks.LockResultsDirectory(Results()));
    EXPECT_TRUE(MissionModule::SaveMission(form, index, saveAs, critic, scomm));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    locks.ReleaseMissionLock();
    locks.UnlockResultsDirectory();
    EXPECT_FALSE(QFile::exists(MissionLock()));
    EXPECT_FALSE(QFile::exists(ResultsLock()));
}

// The other instance: takes both locks, says so, and holds them until killed.
TEST(MissionLockChild, HoldBoth)
{
    if (!qEnvironmentVariableIsSet(LocksChildVariable))
        GTEST_SKIP();
    MissionLocks locks;
    ASSERT_TRUE(locks.GetMissionLock(qEnvironmentVariable(LocksMissionVariable)));
    ASSERT_TRUE(locks.LockResultsDirectory(qEnvironmentVariable(LocksResultsVariable)));
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace
