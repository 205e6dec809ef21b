// The analysis's side of its collecting Reporter mission: a folder of its own
// that no other mission or list shares, the one queued hand-back, the stop
// while waiting, and a window closing while the mission runs.

#include "critic/top_pages_mission.h"

#include "platform/app_identity.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CountingAnalysisForm : public IPageAnalysisForm {
public:
    void SetRunInProgress(bool value) override { running = value; }
    void SetReporterReturnAfterMission(bool value) override { returning = value; }
    void cmdOK_Click() override { ++starts; }
    bool running = false;
    bool returning = false;
    int starts = 0;
};

class TopPagesMissionTest : public TempHomeTest {};

bool WriteTopPagesFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

TEST_F(TopPagesMissionTest, EachMissionHasAFolderOfItsOwnThatGoesWithTheHandBackAlone)
{
    CountingAnalysisForm form;
    TopPagesMission first(form);
    TopPagesMission second(form);
    EXPECT_TRUE(first.MissionFile().isEmpty());
    ASSERT_TRUE(first.MakeFolder());
    ASSERT_TRUE(second.MakeFolder());
    EXPECT_FALSE(first.MakeFolder()); // once per mission
    EXPECT_NE(first.Folder(), second.Folder());
    EXPECT_TRUE(first.Folder().startsWith(AppIdentity::Instance().UserDataFolder() + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(first.ResultsFolder()).isDir());
    EXPECT_EQ(QFileInfo(first.MissionFile()).absolutePath(), first.Folder());
    ASSERT_TRUE(WriteTopPagesFile(first.ResultsFolder() + QStringLiteral("/Report.htm")));
    ASSERT_TRUE(WriteTopPagesFile(second.MissionFile()));
    // What the user and the run keep elsewhere in the user data folder.
    const QString list = AppIdentity::Instance().UserDataFile(QStringLiteral("RodeZaraziDownloads3/SearchResults/beta/blue widgets.dta"));
    ASSERT_TRUE(WriteTopPagesFile(list));

    EXPECT_TRUE(first.Waiting());
    first.MissionEnded(false);
    first.MissionEnded(true); // only the first end counts
    EXPECT_EQ(form.starts, 0); // queued, not inside the caller
    EXPECT_TRUE(QFileInfo::exists(first.Folder()));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.starts, 1);
    EXPECT_FALSE(form.running);
    EXPECT_TRUE(form.returning);
    EXPECT_FALSE(first.Waiting());
    EXPECT_FALSE(QFileInfo::exists(first.Folder()));
    EXPECT_TRUE(QFile::exists(second.MissionFile()));
    EXPECT_TRUE(QFile::exists(list));
}

TEST_F(TopPagesMissionTest, StopReachesTheRunOnlyWhileTheWindowWaitsAndAStopHandsBackAsOne)
{
    CountingAnalysisForm form;
    TopPagesMission mission(form);
    int stops = 0;
    mission.SetStopHook([&] {
        ++stops;
        mission.MissionEnded(true);
    });
    mission.Stop(); // not started: nothing to stop
    EXPECT_EQ(stops, 0);
    ASSERT_TRUE(mission.MakeFolder());
    mission.Stop();
    mission.Stop(); // ended already
    EXPECT_EQ(stops, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.starts, 1);
    EXPECT_TRUE(form.running); // Start takes its stop path
    mission.Stop();
    EXPECT_EQ(stops, 1);
}

TEST_F(TopPagesMissionTest, AWindowThatClosesWhileItsMissionRunsTakesTheFolderAndHearsNothing)
{
    CountingAnalysisForm form;
    QString folder;
    {
        TopPagesMission mission(form);
        ASSERT_TRUE(mission.MakeFolder());
        folder = mission.Folder();
        mission.MissionEnded(false); // queued, then the window goes
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(form.starts, 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
