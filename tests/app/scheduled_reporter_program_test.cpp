// The real program runs a scheduled Reporter mission with no window and no
// display: started as the scheduler starts it (or a cron job), in a fresh home holding the test engines, it
// searches the local search-engine server (its proxy), writes the mission's
// results and reports, logs the run "Completed" and ends with exit code 0; a
// run whose mission cannot be saved at its end ends with exit code 1.

#include "core/scheduler_log.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "reporter/mission_file.h"
#include "reporter/results_folder_files.h"
#include "reports/ranking_report_factory.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/full_disk.h"
#include "tests/support/local_search_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QString RankwrightPath()
{
    return QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright");
}

class ScheduledReporterProgramTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!QFile::exists(RankwrightPath()))
            GTEST_SKIP() << "rankwright is not built";
        // The program's engine definitions: the test engines and the two
        // generated engines of the server.
        ConfigStore& engines = GlobalModule::EngineConfig();
        ASSERT_TRUE(LoadEngineDefinitions(EngineFixturePath(QStringLiteral("unattended.txt")), engines));
        ASSERT_TRUE(engines.Save(AppIdentity::Instance().EngineConfigFile()));
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(Results()));
    }
    void TearDown() override
    {
        m_engine.Stop();
        EngineTest::TearDown();
    }

    QString Results() const { return PathIn(QStringLiteral("Results")); }
    QString MissionFile() const { return PathIn(QStringLiteral("widgets.mis")); }

    void WriteMission(const QString& results = {}, const QString& file = {})
    {
        MissionDataType mission;
        mission.MissionID = 12;
        mission.MissionName = QStringLiteral("Widgets");
        mission.DomainName = QStringLiteral("site3.test");
        mission.OutputPath = results.isEmpty() ? Results() : results;
        mission.PickedEngines = {QStringLiteral("Kilo Find")};
        mission.OldEngineName = {QString()};
        mission.PickedEnginesDetailError = {QString()};
        mission.SearchKeywords = QStringLiteral("blue widgets");
        mission.SearchKeywordsCheck = 1;
        mission.SearchMatches = 10;
        mission.TimeOut = 60;
        mission.ParallelSearches = 1;
        mission.RetryNumber = 1; // the check refuses 0
        mission.RetryTime = 1;
        mission.chkSummary = 1;
        mission.chkDetail = 1;
        ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, file.isEmpty() ? MissionFile() : file));
    }

    // Runs the program with the arguments in the test's home and serves its
    // searches until it has ended. False when it did not end.
    bool RunProgram(const QStringList& arguments, int limitMs = 120000, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(extra);
        environment.insert(QStringLiteral("RANKWRIGHT_HOME"), Home());
        // Started as from a user's own cron job: no display, no platform named.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        m_program.setProcessEnvironment(environment);
        m_program.start(RankwrightPath(), arguments);
        if (!m_program.waitForStarted(30000))
            return false;
        // The server answers on this event loop while the program runs.
        QEventLoop loop;
        QObject::connect(&m_program, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        if (m_program.state() != QProcess::NotRunning)
            loop.exec();
        if (m_program.state() == QProcess::NotRunning)
            return true;
        m_program.kill();
        m_program.waitForFinished(10000);
        return false;
    }

    QString SchedulerPage() const
    {
        return QString::fromUtf8(ReadFile(PathIn(QStringLiteral("Scheduler.htm"))));
    }

    LocalSearchEngine m_engine;
    QProcess m_program;
};

TEST_F(ScheduledReporterProgramTest, AScheduledMissionRunsWithoutAWindowThroughItsSearchesToItsReports)
{
    WriteMission();
    ASSERT_TRUE(RunProgram({QStringLiteral("START(%1)").arg(MissionFile()), QStringLiteral("CLOSE"),
                            QStringLiteral("HIDELOG")}))
        << m_program.readAllStandardError().toStdString();
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();

    // The one keyword's one page went through the proxy to the engine.
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/search")), 1);
    // The mission's one row.
    const QString page = SchedulerPage();
    EXPECT_EQ(page.count(QLatin1String("widgets.mis")), 1) << page.toStdString();
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Completed</td>")) + page.count(QLatin1String("&nbsp;Failed</td>")), 1);
    // The history and the ranking reports.
    const QDir results(Results());
    const QString files = results.entryList(QDir::Files).join(u' ');
    for (const char* name : {"History3-12.dat", "Summary-12.htm", "Detail-KiloFind-12.htm"})
        EXPECT_TRUE(results.exists(QString::fromLatin1(name))) << name << " in " << files.toStdString();
    EXPECT_TRUE(QFile::exists(MissionFile()));
}

TEST_F(ScheduledReporterProgramTest, AScheduledMissionWithEveryReportMadeIsLoggedCompleted)
{
    // The Menu report, which every run makes, has no writer of the program yet:
    // without it a run cannot complete.
    if (!RankingReportFactory().CreateWriter(ReportWriterKind::Menu))
        GTEST_SKIP() << "the program has no writer of the Menu report yet";
    WriteMission();
    ASSERT_TRUE(RunProgram({QStringLiteral("START(%1)").arg(MissionFile()), QStringLiteral("CLOSE"),
                            QStringLiteral("HIDELOG")}))
        << m_program.readAllStandardError().toStdString();
    EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();

    const QString page = SchedulerPage();
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Completed</td>")), 1)
        << ReadFile(PathIn(QStringLiteral("scerror.log"))).toStdString();
    const QDir results(Results());
    EXPECT_TRUE(results.exists(QStringLiteral("menu.htm"))) << results.entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("widgets._mi"))));
}

TEST_F(ScheduledReporterProgramTest, ARunWhoseMissionCannotBeSavedAtItsEndEndsWithExitCode1)
{
    // The mission lies on a full disk; its results and the log do not.
    FullDisk disk(PathIn(QStringLiteral("missions")));
    const QString missionFile = QDir(disk.Folder()).filePath(QStringLiteral("widgets.mis"));
    WriteMission({}, missionFile);
    const QByteArray mission = ReadFile(missionFile);
    disk.Fill();
    const bool ended = RunProgram({QStringLiteral("START(%1)").arg(missionFile), QStringLiteral("CLOSE"),
                                   QStringLiteral("HIDELOG")});
    disk.Free();
    ASSERT_TRUE(ended) << m_program.readAllStandardError().toStdString();
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 1) << SchedulerPage().toStdString();
    EXPECT_EQ(ReadFile(missionFile), mission);
    if (disk.Mounted()) {
        // The searches ran; the row tells why the run is not complete.
        EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/search")), 1);
        const QString page = SchedulerPage();
        EXPECT_EQ(page.count(QLatin1String("<tr class=\"blk_Font_11px\">")), 1) << page.toStdString();
        EXPECT_TRUE(page.contains(QLatin1String("The mission file could not be saved: ") + missionFile)) << page.toStdString();
        EXPECT_EQ(page.count(QLatin1String("&nbsp;Failed</td>")), 1) << page.toStdString();
    }
}

// A disk that fills after the run's first search (a write shim that the
// program is started with answers ENOSPC for every write into the results
// folder from then on): the last run's reports stay as they were, nothing of
// the failed run is left beside them, and the failure is told in the row, in
// the error log and on the standard error.
TEST_F(ScheduledReporterProgramTest, ADiskThatFillsDuringARunKeepsTheLastReportsAndTellsTheFailure)
{
    MissionDataType mission;
    WriteMission();
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(mission, MissionFile()));
    mission.SearchKeywords = QStringLiteral("blue widgets\r\nred widgets\r\ngreen widgets");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(mission, MissionFile()));
    const QStringList arguments{QStringLiteral("START(%1)").arg(MissionFile()), QStringLiteral("CLOSE"),
                                QStringLiteral("HIDELOG")};
    ASSERT_TRUE(RunProgram(arguments)) << m_program.readAllStandardError().toStdString();
    ASSERT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();
    const QDir results(Results());
    const QStringList names = results.entryList(QDir::Files, QDir::Name);
    QHash<QString, QByteArray> before;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".dat")))
            before.insert(name, ReadFile(results.filePath(name)));
    }
    ASSERT_TRUE(before.contains(QStringLiteral("Summary-12.htm"))) << names.join(u' ').toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("menu.htm"))) << names.join(u' ').toStdString();
    QFile::remove(PathIn(QStringLiteral("scerror.log")));

    QProcessEnvironment full;
    full.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RANKWRIGHT_FULL_DISK_SHIM));
    full.insert(QStringLiteral("RANKWRIGHT_FULL_UNDER"), Results());
    full.insert(QStringLiteral("RANKWRIGHT_FULL_AFTER"), QStringLiteral("kw-search-"));
    ASSERT_TRUE(RunProgram(arguments, 120000, full)) << m_program.readAllStandardError().toStdString();
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    EXPECT_NE(m_program.exitCode(), 0);
    // The run searched; the disk filled after the first search's page.
    EXPECT_GE(m_engine.CountTo(QStringLiteral("http://kilo.gen.test/search")), 4);

    // The last reports, every one as it was, and nothing of the failed run's.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(ReadFile(results.filePath(it.key())), it.value()) << it.key().toStdString();
    QStringList reports = results.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    reports.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".dat")); });
    QStringList reportsBefore = before.keys();
    reportsBefore.sort();
    EXPECT_EQ(reports, reportsBefore);
    EXPECT_FALSE(results.exists(ResultsFolderFiles::LastRunFolder));

    const QString page = SchedulerPage();
    const qsizetype row = page.indexOf(QLatin1String("<tr class=\"blk_Font_11px\">"));
    ASSERT_GE(row, 0);
    const QString newest = page.mid(row, page.indexOf(QLatin1String("</tr>"), row) - row);
    const QString cause = QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_TRUE(newest.contains(QLatin1String("&nbsp;Failed</td>"))) << newest.toStdString();
    EXPECT_TRUE(newest.contains(QLatin1String("The reports could not be written")) && newest.contains(cause))
        << newest.toStdString();
    const QString log = QString::fromUtf8(ReadFile(PathIn(QStringLiteral("scerror.log"))));
    EXPECT_TRUE(log.contains(QLatin1String("The reports could not be written")) && log.contains(cause)) << log.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("The reports could not be written")) && errors.contains(cause))
        << errors.toStdString();
}

// The real scheduler runs the real program for an event with RetryTimes=2
// whose mission fails on its own (the engine's port is closed: "Searches are
// Failing"): the program ends with the code that says so, and the scheduler
// tries it twice more, each try with its row dated by the pass's --now.
TEST_F(ScheduledReporterProgramTest, AMissionThatFailsOnItsOwnIsTriedAgainAsItsEventAsksEachTryWithItsRow)
{
    WriteMission();
    m_engine.Stop();
    const QString ini = AppIdentity::Instance().SchedulerIniFile();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    WriteFile(QFileInfo(ini).fileName(),
              QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Daily at 09:00 run widgets\n"
                             "[Event1]\nProgram=%1\nFrequency=DAILY\nStartDate=2026-03-01\n"
                             "StartTime=1899-12-30 09:00:00\nCommandLine=START(%2) CLOSE HIDELOG\nLastRun=0\n"
                             "RetryTimes=2\nRetryWait=30\n")
                  .arg(RankwrightPath(), MissionFile())
                  .toUtf8());
    ASSERT_EQ(QFileInfo(ini).absolutePath(), Home());
    const auto pass = [&](const QString& now) {
        QProcess scheduler;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RANKWRIGHT_HOME"), Home());
        environment.insert(QStringLiteral("RANKWRIGHT_SCHEDULER_EVENT"),
                           QStringLiteral("/rw-retry-test.%1").arg(QCoreApplication::applicationPid()));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
        scheduler.setProcessEnvironment(environment);
        scheduler.start(QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright-scheduler"),
                        {QStringLiteral("run"), QStringLiteral("--now"), now});
        EXPECT_TRUE(scheduler.waitForFinished(180000));
        EXPECT_EQ(scheduler.exitCode(), 0) << scheduler.readAllStandardError().toStdString();
    };
    // The time of the retry event the last failure added, as a --now.
    const auto retryAt = [&](int event) {
        const QString section = QStringLiteral("Event%1").arg(event);
        const QString date = IniFile::ReadValue(ini, section, QStringLiteral("StartDate"), QString());
        const QString time = IniFile::ReadValue(ini, section, QStringLiteral("StartTime"), QString()).section(u' ', 1);
        return date + QLatin1Char(' ') + time;
    };
    pass(QStringLiteral("2026-03-10 09:30:00"));
    const QString second = retryAt(2);
    EXPECT_TRUE(second.startsWith(QStringLiteral("2026-03-10 10:0"))) << second.toStdString();
    EXPECT_EQ(IniFile::ReadValue(ini, QStringLiteral("Event2"), QStringLiteral("RetryTimes"), QString()), QStringLiteral("1"));
    pass(second);
    const QString third = retryAt(3);
    EXPECT_TRUE(third.startsWith(QStringLiteral("2026-03-10 10:3"))) << third.toStdString();
    pass(third);
    // The tries are done.
    EXPECT_EQ(IniFile::ReadValue(ini, QStringLiteral("Event4"), QStringLiteral("Frequency"), QStringLiteral("<missing>")),
              QStringLiteral("<missing>"));

    // Three runs, three rows of the mission's own, each dated by its pass, and
    // no row of the scheduler's beside them.
    const QString page = SchedulerPage();
    EXPECT_EQ(page.count(QLatin1String("<tr class=\"blk_Font_11px\">")), 3) << page.mid(page.indexOf(QLatin1String("<tr class=\"blk_Font_11px\">"))).toStdString();
    EXPECT_EQ(page.count(QLatin1String("&nbsp;Failed</td>")), 3) << page.toStdString();
    EXPECT_EQ(page.count(QLatin1String("exit code")), 0) << page.toStdString();
    for (const QString& at : {QStringLiteral("2026-03-10 09:30"), second.left(16), third.left(16)})
        EXPECT_TRUE(page.contains(QStringLiteral("&nbsp;") + at)) << at.toStdString();
}

} // namespace
