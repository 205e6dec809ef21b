// The real rankwright-scheduler, run with --now over a scheduler.ini in a
// temporary RANKWRIGHT_HOME, with a stub "rankwright" on PATH that records
// each start (its arguments and QT_QPA_PLATFORM).
#include "app/scheduler_retry_events.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "scheduler/named_event.h"
#include "scheduler/scheduler_application.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {

// The stub program: one line per start, "QT_QPA_PLATFORM|arg|arg|...".
// STUB_MODE post: posts the scheduler's named event, then stays open for a
// while and writes its pid first; sleep: stays open a second without posting;
// hang: writes its pid and stays open, never posting; segv, kill: dies by
// that signal; failslow: ends after two seconds with the exit code of a
// mission that failed on its own; long: writes "start <arg>" and "end <arg>" to STUB_LOG.order,
// the run of START(first) saying "started" on its output and waiting between
// the two for STUB_LOG.release.
const char* const StubScript = R"STUB(#!/bin/sh
line="${QT_QPA_PLATFORM:-}"
for a in "$@"; do line="$line|$a"; done
echo "$line" >> "$STUB_LOG"
echo "${RANKWRIGHT_TODAY:-}" >> "$STUB_LOG.today"
ulimit -c 0
case "$STUB_MODE" in
segv)
  kill -SEGV $$
  ;;
kill)
  kill -KILL $$
  ;;
long)
  echo "start $1" >> "$STUB_LOG.order"
  if [ "$1" = "START(first)" ]; then
    echo started
    i=0
    while [ ! -e "$STUB_LOG.release" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done
  fi
  echo "end $1" >> "$STUB_LOG.order"
  ;;
post)
  echo $$ > "$STUB_LOG.pid"
  python3 -c "import ctypes,os; libc=ctypes.CDLL(None); libc.sem_open.restype=ctypes.c_void_p; s=libc.sem_open(os.environ['RANKWRIGHT_SCHEDULER_EVENT'].encode(), 0); libc.sem_post(ctypes.c_void_p(s))"
  exec sleep 20
  ;;
sleep)
  sleep 1
  ;;
failslow)
  sleep 2
  exit 3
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

TEST_F(SchedulerRunTest, APassWhoseRowCannotBeWrittenEndsWithExitCode1)
{
    // A failed start to log, and a log that cannot be written: a folder stands
    // in its place.
    QFile::remove(m_stub);
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"), QStringLiteral("MissionList=weekly.mis\n")));
    ASSERT_TRUE(QDir().mkpath(AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"))));
    QProcess pass;
    pass.setProcessEnvironment(Environment({}, {}));
    pass.start(SchedulerProgram(), {QStringLiteral("run"), QStringLiteral("--now"), QStringLiteral("2026-03-10 09:30:00")});
    ASSERT_TRUE(pass.waitForFinished(30000));
    EXPECT_EQ(pass.exitCode(), 1);
    EXPECT_EQ(Value(QStringLiteral("Event1"), QStringLiteral("LastRun")), QStringLiteral("2026-03-10 09:30:00"));
    // The lost row is told on the standard error, with what it said.
    const QString errors = QString::fromLocal8Bit(pass.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("the scheduler's log could not take the row weekly.mis"))
                && errors.contains(QStringLiteral("Failed")))
        << errors.toStdString();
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
// not above 0), stopped, logged, and the next pass runs again.
TEST_F(SchedulerRunTest, ARunThatNeverAnswersIsWaitedForTheSetMinutesThenStoppedAndLoggedAndTheNextPassRuns)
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
            // The wait, then at most the stop's grace.
            EXPECT_GE(clock->TotalSleptMs(), c.minutes * 60 * 1000);
            EXPECT_LE(clock->TotalSleptMs(), c.minutes * 60 * 1000 + 10050);
            Clock::SetInstance(nullptr);
        }
        const QString log = QString::fromUtf8(ReadFile(logFile));
        EXPECT_EQ(log.count(QStringLiteral("Timed Out")), 2) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("the scheduler stopped it")), 2) << log.toStdString();
        // Neither run is left running: each was stopped and reaped.
        const QRegularExpression process(QStringLiteral("\\(process (\\d+)\\)"));
        int stopped = 0;
        for (auto it = process.globalMatch(log); it.hasNext();) {
            const pid_t pid = pid_t(it.next().captured(1).toLongLong());
            ++stopped;
            if (::kill(pid, 0) == 0) {
                ADD_FAILURE() << "process " << pid << " is still running";
                ::kill(pid, SIGKILL);
            }
        }
        EXPECT_EQ(stopped, 2);
        EXPECT_TRUE(log.contains(QStringLiteral("within %1 minutes").arg(c.minutes))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("weekly.mis"))) << log.toStdString();
        // No RERUN: no retry event.
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("Frequency")), QStringLiteral("<missing>"));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (old[i])
            qputenv(names[i].constData(), *old[i]);
        else
            qunsetenv(names[i].constData());
    }
}

// A run that dies by a signal before it says its runs are done is one "Failed"
// row naming the signal, dated by the pass's --now and naming the mission of
// the event's START switch; the event's RERUN adds its retry event, as for any
// failed run, dated from the pass's day.
TEST_F(SchedulerRunTest, ARunThatDiesByASignalIsAFailedRowAndIsRetriedAsItsEventAsks)
{
    struct Case {
        const char* mode;
        const char* words;
        const char* signal;
        bool retry;
    };
    // RERUN's next-day Submitter-only re-run is for Submitter missions: for a
    // Reporter mission it would run nothing, so none is added.
    const QList<Case> cases{
        {"segv", " RERUN", "signal 11 (SIGSEGV", false},
        {"kill", "", "signal 9 (SIGKILL", false},
        {"kill", " RERUN", "signal 9 (SIGKILL", false},
    };
    const QString logFile = AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + c.words);
        QFile::remove(m_log);
        QFile::remove(logFile);
        WriteIni(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Daily at 09:00 run slow\n"
                                "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
                                "CommandLine=START(/srv/missions/slow.mis) CLOSE%1\nLastRun=0\n")
                     .arg(QString::fromLatin1(c.words)));
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00"), {}, QString::fromLatin1(c.mode)), 0);
        EXPECT_EQ(Starts().size(), 1);
        const QString log = QString::fromUtf8(ReadFile(logFile));
        EXPECT_EQ(log.count(QStringLiteral("Failed")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.signal))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("before its runs were done"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("&nbsp;slow.mis</td>"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("slow.mis)"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("&nbsp;2026-03-10 09:30:0"))) << log.toStdString();
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("StartDate")),
                  c.retry ? QStringLiteral("2026-03-11") : QStringLiteral("<missing>"));
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("DeleteAfterRun")),
                  c.retry ? QStringLiteral("1") : QStringLiteral("<missing>"));
    }
}

// A run killed (SIGKILL) or crashing (SIGSEGV) is tried again as its event
// says, RetryTimes=2 times RetryWait=30 minutes apart, on the scheduler's own
// clock: each try runs the same Reporter mission (no Submitter-only switch)
// and leaves its row.
TEST_F(SchedulerRunTest, ACrashedRunIsTriedAgainRetryTimesRetryWaitMinutesApartEachTryWithItsRow)
{
    const QString logFile = AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"));
    for (const char* mode : {"kill", "segv"}) {
        SCOPED_TRACE(mode);
        QFile::remove(m_log);
        QFile::remove(logFile);
        WriteIni(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Daily at 09:00 run slow\n"
                                "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
                                "CommandLine=START(/srv/missions/slow.mis) CLOSE RERUN\nLastRun=0\n"
                                "RetryTimes=2\nRetryWait=30\n"));
        const QString run = QStringLiteral("offscreen|START(/srv/missions/slow.mis)|CLOSE|RERUN");
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00"), {}, QString::fromLatin1(mode)), 0);
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("StartDate")), QStringLiteral("2026-03-10"));
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("RetryTimes")), QStringLiteral("1"));
        // Not yet due a minute before its time.
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:59:00"), {}, QString::fromLatin1(mode)), 0);
        EXPECT_EQ(Starts().size(), 1);
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 10:00:00"), {}, QString::fromLatin1(mode)), 0);
        EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("Frequency")), QStringLiteral("<missing>"));
        EXPECT_EQ(Value(QStringLiteral("Event3"), QStringLiteral("RetryTimes")), QStringLiteral("0"));
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 10:30:00"), {}, QString::fromLatin1(mode)), 0);
        // The tries are done: no more events, three runs, three rows.
        EXPECT_EQ(Value(QStringLiteral("Event4"), QStringLiteral("Frequency")), QStringLiteral("<missing>"));
        EXPECT_EQ(Run(QStringLiteral("2026-03-10 11:00:00"), {}, QString::fromLatin1(mode)), 0);
        EXPECT_EQ(Starts(), (QStringList{run, run, run}));
        const QString log = QString::fromUtf8(ReadFile(logFile));
        EXPECT_EQ(log.count(QStringLiteral("Failed")), 3) << log.toStdString();
        for (const char* at : {"2026-03-10 09:30:0", "2026-03-10 10:00:0", "2026-03-10 10:30:0"})
            EXPECT_TRUE(log.contains(QLatin1String(at))) << at;
        // Each run was given the scheduler's moment.
        const QStringList moments = QString::fromUtf8(ReadFile(m_log + QStringLiteral(".today"))).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(moments.size(), 3);
        EXPECT_TRUE(moments.at(0).startsWith(QStringLiteral("2026-03-10 09:30:0"))) << moments.at(0).toStdString();
        EXPECT_TRUE(moments.at(2).startsWith(QStringLiteral("2026-03-10 10:30:0"))) << moments.at(2).toStdString();
        QFile::remove(m_log + QStringLiteral(".today"));
    }
}

// A run whose mission failed on its own (its own row says why) is tried
// again without a second row; the retry waits RetryWait minutes from the
// failure: a run that ends two seconds into the next minute is retried a
// minute later than the pass's start would say.
TEST_F(SchedulerRunTest, ARunWhoseMissionFailedIsRetriedRetryWaitAfterTheFailureWithoutARowOfTheSchedulers)
{
    const QString logFile = AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"));
    WriteIni(QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Daily at 09:00 run slow\n"
                            "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
                            "CommandLine=START(/srv/missions/slow.mis) CLOSE\nLastRun=0\n"
                            "RetryTimes=2\nRetryWait=30\n"));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:59"), {}, QStringLiteral("failslow")), 0);
    EXPECT_EQ(Starts().size(), 1);
    EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("StartDate")), QStringLiteral("2026-03-10"));
    EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("StartTime")), QStringLiteral("1899-12-30 10:01:00"));
    EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("RetryTimes")), QStringLiteral("1"));
    EXPECT_FALSE(QString::fromUtf8(ReadFile(logFile)).contains(QStringLiteral("Failed")));
    // Not due at the minute the pass's start would have given it.
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 10:00:30"), {}, QStringLiteral("failslow")), 0);
    EXPECT_EQ(Starts().size(), 1);
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 10:01:00"), {}, QStringLiteral("failslow")), 0);
    EXPECT_EQ(Starts().size(), 2);
    EXPECT_EQ(Value(QStringLiteral("Event3"), QStringLiteral("StartTime")), QStringLiteral("1899-12-30 10:31:00"));
    EXPECT_EQ(Value(QStringLiteral("Event3"), QStringLiteral("RetryTimes")), QStringLiteral("0"));
}

// A pass killed while its run goes on leaves the run behind: the next pass
// finds it still running and starts nothing beside it; once it has ended, the
// due event runs.
TEST_F(SchedulerRunTest, ARunThatAKilledPassLeftBehindIsFoundBeforeAnotherStarts)
{
    QProcess orphan;
    orphan.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(orphan.waitForStarted());
    const auto startOf = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ').value(19);
    };
    const QByteArray start = startOf(orphan.processId());
    ASSERT_FALSE(start.isEmpty());
    WriteFile(QStringLiteral("scheduler.run.pid"), QByteArray::number(orphan.processId()) + ' ' + start + '\n');
    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00")), 0);
    EXPECT_TRUE(Starts().isEmpty());
    orphan.kill();
    orphan.waitForFinished();
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:31:00")), 0);
    EXPECT_EQ(Starts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("scheduler.run.pid"))));
}

// Two events due at once run one after the other: the second starts only once
// the first run has ended, although a separate rankwright START(...) ends, and
// posts the shared named event, while the first is still running.
TEST_F(SchedulerRunTest, OneScheduledRunAtATimeAndASeparateProgramEndsNoWait)
{
    const QString program = QStringLiteral(RANKWRIGHT_BINARY_DIR "/rankwright");
    if (!QFile::exists(program))
        GTEST_SKIP() << "rankwright is not built";
    WriteIni(QStringLiteral("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=Daily at 09:00 run first\n"
                            "Event2=Daily at 09:00 run second\n"
                            "[Event1]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
                            "CommandLine=START(first)\nLastRun=0\n"
                            "[Event2]\nFrequency=DAILY\nStartDate=2026-03-01\nStartTime=1899-12-30 09:00:00\n"
                            "CommandLine=START(second)\nLastRun=0\n"));
    // The shared name, held here as an older scheduler held it, to see that
    // the separate program posts it.
    const QProcessEnvironment environment = Environment({}, QStringLiteral("long"));
    const QString sharedName = environment.value(QStringLiteral("RANKWRIGHT_SCHEDULER_EVENT"));
    QString error;
    const auto shared = NamedEvent::OpenOwn(sharedName, &error);
    ASSERT_TRUE(shared) << error.toStdString();

    QProcess scheduler;
    scheduler.setProcessEnvironment(environment);
    scheduler.start(SchedulerProgram(), {QStringLiteral("run"), QStringLiteral("--now"), QStringLiteral("2026-03-10 09:30:00")});
    ASSERT_TRUE(scheduler.waitForReadyRead(30000));
    EXPECT_EQ(scheduler.readAllStandardOutput().trimmed(), QByteArray("started"));

    QProcessEnvironment separateEnvironment = QProcessEnvironment::systemEnvironment();
    separateEnvironment.insert(QStringLiteral("RANKWRIGHT_HOME"), PathIn(QStringLiteral("separate")));
    separateEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    separateEnvironment.insert(QStringLiteral("RANKWRIGHT_SCHEDULER_EVENT"), sharedName);
    QProcess separate;
    separate.setProcessEnvironment(separateEnvironment);
    separate.start(program, {QStringLiteral("START(%1)").arg(PathIn(QStringLiteral("separate/none.mis"))), QStringLiteral("CLOSE")});
    EXPECT_TRUE(separate.waitForFinished(60000));
    EXPECT_TRUE(shared->TryWait());
    const QString order = m_log + QStringLiteral(".order");
    {
        QFile file(order);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("separate ended\n");
    }
    EXPECT_EQ(scheduler.state(), QProcess::Running);
    WriteFile(QFileInfo(m_log).fileName() + QStringLiteral(".release"), "");
    EXPECT_TRUE(scheduler.waitForFinished(60000));
    shared->Remove();

    EXPECT_EQ(QString::fromUtf8(ReadFile(order)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("start START(first)"), QStringLiteral("separate ended"),
                           QStringLiteral("end START(first)"), QStringLiteral("start START(second)"),
                           QStringLiteral("end START(second)")}));
    EXPECT_EQ(Value(QStringLiteral("Event2"), QStringLiteral("LastRun")), QStringLiteral("2026-03-10 09:30:00"));
}

TEST_F(SchedulerRunTest, ASharedNamedEventOpenToOthersIsNeitherUsedNorChangedNorRemoved)
{
    // Made beforehand under the shared name, readable and writable by all.
    const QString file = QStringLiteral("/dev/shm/sem.rw-scheduler-test.%1").arg(QCoreApplication::applicationPid());
    QFile foreign(file);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
    foreign.write(QByteArray(64, '\0'));
    foreign.close();
    ASSERT_TRUE(foreign.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    WriteIni(DailyEvent(QStringLiteral("09:00"), QStringLiteral("0"), QStringLiteral("MissionList=weekly.mis\n")));
    EXPECT_EQ(Run(QStringLiteral("2026-03-10 09:30:00"), {}, QStringLiteral("post")), 0);
    EXPECT_EQ(Starts().size(), 1);
    // The run posted its own event, so the pass went on while it still runs.
    const qint64 pid = QString::fromUtf8(ReadFile(m_log + QStringLiteral(".pid"))).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_FALSE(QFileInfo::exists(AppIdentity::Instance().UserDataFile(QStringLiteral("Scheduler.htm"))));
    EXPECT_EQ(ReadFile(file), QByteArray(64, '\0'));
    EXPECT_TRUE(QFile::permissions(file).testFlag(QFileDevice::WriteOther));
    QFile::remove(file);
}

} // namespace
