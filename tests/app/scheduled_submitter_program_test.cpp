// The real program runs scheduled Submitter missions as the scheduler starts
// it: each mission of START(...) is opened in its window, offscreen; a mission
// that cannot run leaves exactly one row in the scheduler's log saying why,
// and the batch goes on to the next.

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "submitter/submitter_mission.h"
#include "submitter/submitter_mission_file.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Starts the built program on three Submitter missions in one command and checks what it leaves
// behind. The fixture gives the test a temporary home and an engine list with one engine. The test
// then writes mission files there, runs the program to its end and reads Scheduler.htm from the
// same home. The files must be written before the run, and the page is read only once the program
// has ended.
QString ScheduledSubmitterProgram()
{
    return QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright");
}

class ScheduledSubmitterProgramTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (!QFile::exists(ScheduledSubmitterProgram()))
            GTEST_SKIP() << "rankwright is not built";
        // The Submitter's engine list: rows of other engines are not read.
        ConfigStore submitter;
        submitter.Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Kilo Find"));
        ASSERT_TRUE(submitter.Save(AppIdentity::Instance().UserDataFile(QStringLiteral("submitter40.cfg"))));
    }

    QString WriteSubmitterMission(const QString& name, const SubmitterMission& mission)
    {
        const QString path = PathIn(name);
        CDataStore store;
        store.SetFileName(path);
        // EXPECT is used because ASSERT macros return without a value and so cannot stand in a
        // function that returns a QString; after a failed write the path is still returned and the
        // test goes on.
        EXPECT_TRUE(SubmitterMissionFile::Write(store, mission));
        EXPECT_TRUE(store.Save());
        return path;
    }

    bool RunProgram(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RANKWRIGHT_HOME"), Home());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        m_program.setProcessEnvironment(environment);
        m_program.start(ScheduledSubmitterProgram(), arguments);
        if (!m_program.waitForStarted(30000))
            return false;
        // Blocks without an event loop, as this test serves nothing to the program while it runs.
        // After 120 seconds the program is killed and reaped, and false is returned.
        if (m_program.waitForFinished(120000))
            return true;
        m_program.kill();
        m_program.waitForFinished(10000);
        return false;
    }

    // A member rather than a local, so that the test can still read the exit status and standard
    // error after RunProgram returns.
    QProcess m_program;
};

TEST_F(ScheduledSubmitterProgramTest, AMissingFileAFailingCheckAndNothingSelectedEachLeaveOneRowAndTheBatchGoesOn)
{
    SubmitterMission failing;
    failing.MissionID = 41;
    failing.Domain = QStringLiteral("site3.test");
    failing.OutputPath = PathIn(QStringLiteral("ResultsB"));
    failing.Timeout = 0; // refused by the check
    // The page is selected (true), so the zero timeout is what stops this mission; the idle
    // mission below has the same page with false.
    failing.SubmitPages = {{QStringLiteral("index.html"), QStringLiteral("Kilo Find"), 0, true}};
    const QString b = WriteSubmitterMission(QStringLiteral("b.smis"), failing);

    SubmitterMission idle;
    idle.MissionID = 42;
    idle.Domain = QStringLiteral("site3.test");
    idle.OutputPath = PathIn(QStringLiteral("ResultsC"));
    idle.SubmitPages = {{QStringLiteral("index.html"), QStringLiteral("Kilo Find"), 0, false}};
    const QString c = WriteSubmitterMission(QStringLiteral("c.smis"), idle);
    // Only the path is made and no file is written. It comes first in START, so its failure must
    // not keep b and c from running.
    const QString a = PathIn(QStringLiteral("a.smis"));

    // The three paths form one argument. QProcess passes it without a shell, so the parentheses
    // need no quoting.
    ASSERT_TRUE(RunProgram({QStringLiteral("START(%1,%2,%3)").arg(a, b, c), QStringLiteral("CLOSE"),
                            QStringLiteral("HIDELOG")}))
        << m_program.readAllStandardError().toStdString();
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);

    const QString page = QString::fromUtf8(ReadFile(PathIn(QStringLiteral("Scheduler.htm"))));
    // Each row is counted by its opening tag: three missions give 3, and a second row for one of
    // them would give 4.
    EXPECT_EQ(page.count(QLatin1String("<tr class=\"blk_Font_11px\">")), 3) << page.toStdString();
    // Each mission's one row, the failures saying why.
    // The missing file's message ends with its path.
    EXPECT_EQ(page.count(QLatin1String("a.smis")), 2) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("the file exists. ") + a)) << page.toStdString();
    EXPECT_EQ(page.count(QLatin1String("b.smis")), 1) << page.toStdString();
    EXPECT_EQ(page.count(QLatin1String("c.smis")), 1) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("Error reading the mission from disk.")) &&
                page.contains(QLatin1String("and that the file exists.")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("Problems with mission."))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("Nothing to submit"))) << page.toStdString();
    // Two failures (a and b) and one completed run (c, with nothing to submit) add up to the three
    // rows.
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Failed</td>")), 2) << page.toStdString();
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Completed</td>")), 1) << page.toStdString();
    // No lock is left beside the missions or in their results folders.
    EXPECT_TRUE(QDir(Home()).entryList({QStringLiteral("*.NUS")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("ResultsB/~submittermission.DLK"))));
}

} // namespace
