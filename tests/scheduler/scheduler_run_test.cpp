// The real rankwright-scheduler, run with --now over a scheduler.ini in a
// temporary RANKWRIGHT_HOME, with a stub "rankwright" on PATH that records
// each start (its arguments and QT_QPA_PLATFORM).
#include "app/scheduler_retry_events.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "scheduler/scheduler_application.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {

// The stub program: one line per start, "QT_QPA_PLATFORM|arg|arg|...".
// STUB_MODE post: posts the scheduler's named event, then stays open for a
// while and writes its pid first; sleep: stays open a second without posting;
// hang: writes its pid and stays open, never posting.
const char* const StubScript = R"STUB(#!/bin/sh
line="${QT_QPA_PLATFORM:-}"
for a in "$@"; do line="$line|$a"; done
echo "$line" >> "$STUB_LOG"
case "$STUB_MODE" in
post)
  echo $$ > "$STUB_LOG.pid"
  python3 -c "import ctypes,os; libc=ctypes.CDLL(None); libc.sem_open.restype=ctypes.c_void_p; s=libc.sem_open(os.environ['RANKWRIGHT_SCHEDULER_EVENT'].encode(), 0); libc.sem_post(ctypes.c_void_p(s))"
  exec sleep 20
  ;;
sleep)
  sleep 1
  ;;
hang)
  echo $$ > "$STUB_LOG.pid.$$"
  exec sleep 60
  ;;
esac
)STUB";

class SchedulerRunTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(PathIn(QStringLiteral("bin")));
        m_stub = WriteFile(QStringLiteral("bin/rankwright"), StubScript);
        QFile::setPermissions(m_stub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_log = PathIn(QStringLiteral("starts.log"));
    }

    QString IniPath() const { return AppIdentity::Instance().SchedulerIniFile(); }

    void WriteIni(const QString& text) const
    {
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QProcessEnvironment Environment(const QString& timeZone, const QString& mode) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RANKWRIGHT_HOME"), Home());
        environment.insert(QStringLiteral("PATH"),
                           PathIn(QStringLiteral("bin")) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("STUB_LOG"), m_log);
        environment.insert(QStringLiteral("STUB_MODE"), mode);
        // A named event of this test's own, which no other program posts or removes.
        environment.insert(QStringLiteral("RANKWRIGHT_SCHEDULER_EVENT"),
                           QStringLiteral("/rw-scheduler-test.%1").arg(QCoreApplication::applicationPid()));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!timeZone.isEmpty())
            environment.insert(QStringLiteral("TZ"), timeZone);
        return environment;
    }

    static QString SchedulerProgram()
    {
        return QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright-scheduler");
    }

    // Runs one pass and waits for its end; the exit code.
    int Run(const QString& now, const QString& timeZone = {}, const QString& mode = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment(timeZone, mode));
        process.start(SchedulerProgram(), {QStringLiteral("run"), QStringLiteral("--now"), now});
        EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
        return process.exitCode();
    }

    QStringList Starts() const
    {
        QString text = QString::fromUtf8(ReadFile(m_log));
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    QString Value(const QString& section, const QString& key) const
    {
        return IniFile::ReadValue(IniPath(), section, key, QStringLiteral("<missing>"));
    }

    QString m_stub;
    QString m_log;
};

QString DailyEvent(const QString& time, const QString& lastRun, const QString& extra = {})
{
    return QStringLiteral("[Globals]\nMaxEventID=1\nMissionPathDefault=/srv/missions\n"
                          "[EventList]\nEvent1=Daily at %1 run weekly\n"
                          "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 %1:00\n"
                          "CommandLine=START(weekly) CLOSE RETRY(3,15)\nLastRun=%2\n%3")
        .arg(time, lastRun, extra);
}

TEST_F(SchedulerRunTest, ADueEventStartsOnceWithItsWordsAndAMinuteLaterNothingStarts)
{
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("2026-03-09 09:00:04"), QStringLiteral("SubmitterOnly=1\n")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 08:59:59")), 0);
    EXPECT_TRUE(Starts().isEmpty());

    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:00:00")), 0);
    EXPECT_EQ(Starts(), QStringList{QStringLiteral("offscreen|START(weekly)|CLOSE|RETRY(3,15)|MISSIONPATH(/srv/missions)|/SO")});
    EXPECT_EQ(Value(QStringLiteral("Event1"), QStringLiteral("LastRun")), QStringLiteral("2026-03-10 09:00:00"));

    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:01:00")), 0);
    EXPECT_EQ(Starts().size(), 1);
}

TEST_F(SchedulerRunTest, AMissedWeekRunsOnce)
{
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("2026-03-02 09:00:00")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 12:00:00")), 0);
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 12:01:00")), 0);
    EXPECT_EQ(Starts().size(), 1);
    EXPECT_EQ(Value(QStringLiteral("Event1"), QStringLiteral("LastRun")), QStringLiteral("2026-03-10 12:00:00"));
}

TEST_F(SchedulerRunTest, TheProgramIsTheEventsAbsoluteExecutableElseRankwrightFromPath)
{
    const QString other = WriteFile(QStringLiteral("other/prog"), QByteArray(StubScript).replace("line=\"${", "line=\"other${"));
    QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString notExecutable = WriteFile(QStringLiteral("other/plain"), "#!/bin/sh\n");
    struct Case {
        QString program;
        QString expectedPrefix;
    };
    const QList<Case> cases{
        {other, QStringLiteral("otheroffscreen|")},
        {notExecutable, QStringLiteral("offscreen|")},
        {QStringLiteral("prog"), QStringLiteral("offscreen|")},
        {QStringLiteral("/no/such/program"), QStringLiteral("offscreen|")},
    };
    for (const Case& c : cases) {
        QFile::remove(m_log);
        WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"), QStringLiteral("Program=") + c.program + QLatin1Char('\n')));
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00")), 0);
        ASSERT_EQ(Starts().size(), 1) << c.program.toStdString();
        EXPECT_TRUE(Starts().first().startsWith(c.expectedPrefix)) << Starts().first().toStdString();
    }
}

TEST_F(SchedulerRunTest, AFailedStartIsAFailedRowOfTheLog)
{
    QFile::remove(m_stub);
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"), QStringLiteral("MissionList=weekly.mis\n")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00")), 0);
    const QString log = QString::fromUtf8(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"))));
    EXPECT_TRUE(log.contains(QStringLiteral("weekly.mis"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed"))) << log.toStdString();
    // Claimed all the same: the next pass does not try it again.
    EXPECT_EQ(Value(QStringLiteral("Event1"), QStringLiteral("LastRun")), QStringLiteral("2026-03-10 09:30:00"));
}

TEST_F(SchedulerRunTest, TheRetryEventRunsTheNextDayAMinuteLaterThenIsGone)
{
    WriteIni(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Daily at 09:30 run sub.smis\n"
                            "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:30:00\n"
                            "CommandLine=START(/srv/sub.smis) RERUN\nLastRun=2026-03-04 09:30:00\nProgram=rankwright\n"));
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 40))));
    GlobalModule::CreateNewSchedulerEvent(QStringLiteral("START(/srv/sub.smis) RERUN"));
    QLocale::setDefault(oldLocale);
    ASSERT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("StartDate")), QStringLiteral("2026-03-05"));

    // The daily event itself runs at 09:30; the retry at 09:31, once.
    EXPECT_EQ(Run(QStringLiteral("2026-03-05 09:30:30")), 0);
    EXPECT_EQ(Starts(), QStringList{QStringLiteral("offscreen|START(/srv/sub.smis)|RERUN")});
    EXPECT_EQ(Run(QStringLiteral("2026-03-05 09:31:00")), 0);
    EXPECT_EQ(Starts().value(1), QStringLiteral("offscreen|START(/srv/sub.smis)|RERUN|/SO"));
    EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("Frequency")), QStringLiteral("<missing>"));
    EXPECT_EQ(Value(QStringLiteral("EventList"), QStringLiteral("Event2")), QStringLiteral("<missing>"));
    EXPECT_EQ(Run(QStringLiteral("2026-03-06 09:31:00")), 0);
    EXPECT_EQ(Starts().size(), 3); // only the daily event again
    EXPECT_FALSE(Starts().value(2).endsWith(QStringLiteral("/SO")));
}

TEST_F(SchedulerRunTest, TwoSchedulersAtOnceStartTheEventOnce)
{
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0")));
    QProcess first;
    QProcess second;
    for (QProcess* process : {&first, &second}) {
        process->setProcessEnvironment(Environment({}, QStringLiteral("sleep")));
        process->start(SchedulerProgram(), {QStringLiteral("run"), QStringLiteral("--now"), QStringLiteral("2026-03-10 09:30:00")});
    }
    EXPECT_TRUE(first.waitForFinished(30000));
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(Starts().size(), 1);
}

TEST_F(SchedulerRunTest, ARunThatPostsTheNamedEventOutlivesTheScheduler)
{
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00"), {}, QStringLiteral("post")), 0);
    // The scheduler went on when the run posted, and the run is still there.
    const qint64 pid = QString::fromUtf8(ReadFile(m_log + QStringLiteral(".pid"))).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_EQ(Starts().size(), 1);
}

TEST_F(SchedulerRunTest, DueTimesFollowBerlinTimeAcrossClockChanges)
{
    struct Case {
        const char* time;
        const char* lastRun;
        const char* now;
        int starts;
        const char* why;
    };
    const QList<Case> cases{
        {"09:00", "2026-03-09 09:00:00", "2026-03-10 09:00:00", 1, "local 09:00 in winter"},
        {"09:00", "2026-03-09 09:00:00", "2026-03-10T07:59:00Z", 0, "07:59 UTC is 08:59 in Berlin"},
        {"09:00", "2026-03-09 09:00:00", "2026-03-10T08:00:00Z", 1, "08:00 UTC is 09:00 in Berlin"},
        {"02:30", "2026-03-28 02:30:00", "2026-03-29T00:59:59Z", 0, "02:30 is skipped; not yet at the gap's end"},
        {"02:30", "2026-03-28 02:30:00", "2026-03-29 03:00:00", 1, "a skipped time runs at the gap's end"},
        {"02:30", "2026-03-29 03:00:00", "2026-03-29 03:01:00", 0, "and only once"},
        {"02:30", "2026-10-24 02:30:00", "2026-10-25T02:30:00+02:00", 1, "the first 02:30 of a repeated hour"},
        {"02:30", "2026-10-25 02:30:00", "2026-10-25T02:30:00+01:00", 0, "the second 02:30 starts nothing"},
        {"09:00", "2026-07-01 09:00:00", "2026-07-02T07:00:00Z", 1, "09:00 in summer is 07:00 UTC"},
    };
    for (const Case& c : cases) {
        QFile::remove(m_log);
        WriteIni(DailyEvent(QString::fromLatin1(c.time), QString::fromLatin1(c.lastRun)));
        EXPECT_EQ(Run(QString::fromLatin1(c.now), QStringLiteral("Europe/Berlin")), 0);
        EXPECT_EQ(Starts().size(), c.starts) << c.why;
    }
}

// The pass runs in this process on a ManualClock: a run that neither posts nor
// ends is waited for exactly the setting's minutes (the default when unset or
// not above 0), logged, left running, and the next pass runs again.
TEST_F(SchedulerRunTest, ARunThatNeverAnswersIsWaitedForTheSetMinutesThenLoggedAndTheNextPassRuns)
{
    struct Case {
        const char* globals;
        qint64 minutes;
    };
    const QList<Case> cases{
        {"RunWaitMinutes=3\n", 3},
        {"", 120},
        {"RunWaitMinutes=0\n", 120},
        {"RunWaitMinutes=soon\n", 120},
    };
    const QByteArray eventName = QStringLiteral("/rw-scheduler-test.%1").arg(QCoreApplication::applicationPid()).toLocal8Bit();
    const QList<QByteArray> names{"STUB_LOG", "STUB_MODE", "RANKWRIGHT_SCHEDULER_EVENT"};
    QList<std::optional<QByteArray>> old;
    for (const QByteArray& name : names)
        old << (qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData())) : std::nullopt);
    qputenv("STUB_LOG", QFile::encodeName(m_log));
    qputenv("STUB_MODE", "hang");
    qputenv("RANKWRIGHT_SCHEDULER_EVENT", eventName);

    const QString logFile = AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals);
        QFile::remove(m_log);
        QFile::remove(logFile);
        QString ini = DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"),
                                 QStringLiteral("Program=") + m_stub + QStringLiteral("\nMissionList=weekly.mis\n"));
        ini.replace(QStringLiteral("[Globals]\n"), QStringLiteral("[Globals]\n") + QString::fromLatin1(c.globals));
        WriteIni(ini);
        for (const QString& day : {QStringLiteral("2026-03-10"), QStringLiteral("2026-03-11")}) {
            auto clock = std::make_shared<ManualClock>();
            Clock::SetInstance(clock);
            const QDateTime now = QDateTime::fromString(day + QStringLiteral(" 09:30:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Not Busy: the pass before let the run lock go.
            EXPECT_EQ(SchedulerRun::RunDue(now), SchedulerRun::Result::Ran) << day.toStdString();
            EXPECT_EQ(clock->TotalSleptMs(), c.minutes * 60 * 1000);
            Clock::SetInstance(nullptr);
        }
        // Both runs started, both still running.
        QStringList pids;
        QElapsedTimer started;
        started.start();
        while (pids.size() < 2 && started.elapsed() < 20000) {
            QThread::msleep(20);
            pids.clear();
            QDirIterator it(QFileInfo(m_log).absolutePath(), {QFileInfo(m_log).fileName() + QStringLiteral(".pid.*")}, QDir::Files);
            while (it.hasNext())
                pids << QString::fromUtf8(ReadFile(it.next())).trimmed();
        }
        EXPECT_EQ(pids.size(), 2);
        for (const QString& pid : pids) {
            EXPECT_EQ(::kill(pid_t(pid.toLongLong()), 0), 0) << pid.toStdString();
            ::kill(pid_t(pid.toLongLong()), SIGTERM);
            QFile::remove(m_log + QStringLiteral(".pid.") + pid);
        }
        EXPECT_EQ(Starts().size(), 2);
        const QString log = QString::fromUtf8(ReadFile(logFile));
        EXPECT_EQ(log.count(QStringLiteral("Timed Out")), 2) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("within %1 minutes").arg(c.minutes))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("weekly.mis"))) << log.toStdString();
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (old[i])
            qputenv(names[i].constData(), *old[i]);
        else
            qunsetenv(names[i].constData());
    }
}

TEST_F(SchedulerRunTest, ANamedEventOpenToOthersIsRefusedLoggedAndLeftWhileTheRunStillGoes)
{
    // Made beforehand under the event's name, readable and writable by all.
    const QString file = QStringLiteral("/dev/shm/sem.rw-scheduler-test.%1").arg(QCoreApplication::applicationPid());
    QFile foreign(file);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
    foreign.write(QByteArray(64, '\0'));
    foreign.close();
    ASSERT_TRUE(foreign.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"), QStringLiteral("MissionList=weekly.mis\n")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00")), 0);
    EXPECT_EQ(Starts().size(), 1);
    const QString log = QString::fromUtf8(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"))));
    EXPECT_TRUE(log.contains(QStringLiteral("has mode 666 instead of 600"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed"))) << log.toStdString();
    // Neither used nor changed nor removed.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFile::permissions(file).testFlag(QFileDevice::WriteOther));
    QFile::remove(file);
}

} // namespace
