#include "scheduler/scheduler_application.h"

#include "core/command_line.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/trace_log.h"
#include "scheduler/due_runs.h"
#include "scheduler/named_event.h"
#include "scheduler/retry_events.h"
#include "scheduler/scheduler_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString Module = QStringLiteral("Scheduler");

std::shared_ptr<ScheduleEventEditor>& Editor()
{
    static std::shared_ptr<ScheduleEventEditor> editor;
    return editor;
}

QDateTime NowOr(const QDateTime& now)
{
    return now.isValid() ? now : Clock::Instance().Now();
}

// Saves an edited event and, when nothing keeps the scheduler running, offers
// to set that up.
bool SaveAndOffer(Scheduler::SchedulerEvent& event)
{
    if (!Scheduler::SaveEvent(event, Clock::Instance().Now()))
        return false;
    SchedulerSetup setup(SchedulerApplication::SchedulerProgram());
    if (setup.Installed() == SchedulerSetup::Kind::None)
        setup.OfferInstall();
    return true;
}

// ---- the run ----

// The program an event starts: Program when it is an absolute path of an
// executable, else "rankwright" from PATH; empty when there is none.
QString ProgramOf(const Scheduler::SchedulerEvent& event)
{
    const QFileInfo program(event.program);
    if (!event.program.isEmpty() && program.isAbsolute() && program.isFile() && program.isExecutable())
        return event.program;
    return QStandardPaths::findExecutable(QStringLiteral("rankwright"));
}

QStringList ArgumentsOf(const Scheduler::SchedulerEvent& event, const QString& missionPathDefault)
{
    QStringList arguments;
    const CommandLine commandLine(event.commandLine);
    // A quoted file of the command line is handed over as the file's name;
    // the program quotes it again when it reads its arguments.
    for (const CommandLine::Word& word : commandLine.Words())
        arguments << (word.openParenthesis ? word.text : CommandLine::Unquoted(word.text));
    if (!missionPathDefault.isEmpty())
        arguments << QStringLiteral("MISSIONPATH(") + missionPathDefault + QLatin1Char(')');
    if (event.submitterOnly)
        arguments << QStringLiteral("/SO");
    return arguments;
}

// Starts the program in a session of its own, with eventName as the named
// event it posts when its runs are done (RANKWRIGHT_SCHEDULER_EVENT). The
// child's pid, or -1 with the error's text.
pid_t StartProgram(const QString& program, const QStringList& arguments, const QString& eventName, QString* error,
                   const QDateTime& moment = {})
{
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argv << argument.toLocal8Bit();
    std::vector<char*> argp;
    for (QByteArray& argument : argv)
        argp.push_back(argument.data());
    argp.push_back(nullptr);

    QList<QByteArray> environment;
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const QByteArray eventVariable("RANKWRIGHT_SCHEDULER_EVENT=");
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (!display && text.startsWith("QT_QPA_PLATFORM="))
            continue;
        if (text.startsWith(eventVariable))
            continue;
        if (moment.isValid() && text.startsWith("RANKWRIGHT_TODAY="))
            continue;
        environment << text;
    }
    // A pass run at a moment of its own hands that moment on: the run dates
    // its rows and reports as the scheduler does.
    if (moment.isValid())
        environment << "RANKWRIGHT_TODAY=" + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    if (!display)
        environment << QByteArrayLiteral("QT_QPA_PLATFORM=offscreen");
    if (!eventName.isEmpty())
        environment << eventVariable + eventName.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, argv.first().constData(), nullptr, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        *error = QString::fromLocal8Bit(std::strerror(result));
        return -1;
    }
    return pid;
}

// A named event for one run alone: the shared name and a random part that
// only this pass and the run's environment know, so that no other instance of
// the program (which posts the shared name) can end the wait.
QString RunEventName()
{
    return SchedulerRun::EventName() + QStringLiteral(".run")
        + QString::number(QRandomGenerator::system()->generate64(), 16);
}

enum class RunWait { Posted, Ended, TimedOut };

// Waits until the run posts its own named event or ends, or the limit passes.
// *status: how an ended run ended (waitpid's status).
RunWait WaitForRun(NamedEvent* event, pid_t pid, qint64 limitMs, int* status)
{
    Clock& clock = Clock::Instance();
    const qint64 start = clock.MonotonicMs();
    for (;;) {
        if (::waitpid(pid, status, WNOHANG) == pid) {
            // A run that posted and then ended at once is a run that finished.
            return event != nullptr && event->TryWait() ? RunWait::Posted : RunWait::Ended;
        }
        if (event != nullptr && event->TryWait())
            return RunWait::Posted;
        if (clock.MonotonicMs() - start >= limitMs)
            return RunWait::TimedOut;
        clock.Sleep(50);
    }
}

// Ends a run that outlasted its wait, with everything it started in its
// session: asked to end, then, when it is still there after a while, killed.
void StopRun(pid_t pid)
{
    Clock& clock = Clock::Instance();
    ::kill(-pid, SIGTERM);
    const qint64 start = clock.MonotonicMs();
    int status = 0;
    while (clock.MonotonicMs() - start < 10000) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ::kill(-pid, SIGKILL);
            return;
        }
        clock.Sleep(50);
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Why a run that ended without saying its runs were done failed; empty when
// it ended of its own accord with exit code 0.
QString FailureOf(const QString& program, pid_t pid, int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* abbreviation = ::sigabbrev_np(signal);
        // All at once, so that a "%" in the program's path is never filled in.
        return QStringLiteral("%1 (process %2) ended by signal %3 (%4%5) before its runs were done")
            .arg(program, QString::number(pid), QString::number(signal),
                 abbreviation != nullptr ? QStringLiteral("SIG") + QString::fromLatin1(abbreviation) + QStringLiteral(", ")
                                         : QString(),
                 QString::fromLocal8Bit(::strsignal(signal)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return QStringLiteral("%1 (process %2) ended with exit code %3 before its runs were done")
            .arg(program, QString::number(pid), QString::number(WEXITSTATUS(status)));
    }
    return {};
}

// A failed or crashed run is tried again as its event says: RetryTimes more
// times, RetryWait minutes apart, the same missions each time. The Submitter's
// next-day re-run (RERUN) is for Submitter missions only: a Submitter-only run
// of a Reporter mission would run nothing.
void RetryWhenAsked(const Scheduler::SchedulerEvent& event, const QDateTime& failedAt)
{
    if (Scheduler::AddTryAgainEvent(event, failedAt))
        return;
    if (!CommandLine(event.commandLine).Has(QStringLiteral("RERUN")))
        return;
    const QString missions = event.missionList.isEmpty() ? event.commandLine : event.missionList;
    if (missions.contains(QStringLiteral(".smis"), Qt::CaseInsensitive))
        Scheduler::AddRetryEvent(event.commandLine);
}

// The mission a row of the log names: the event's mission list, else the
// missions of its START switch, else its command line.
QString MissionOf(const Scheduler::SchedulerEvent& event)
{
    if (!event.missionList.isEmpty())
        return event.missionList;
    const CommandLine commandLine(event.commandLine);
    const CommandLine::Word* start = commandLine.Find(QStringLiteral("START"));
    if (start != nullptr && start->hasArgument && !start->argument.trimmed().isEmpty())
        return start->argument.trimmed();
    return event.commandLine;
}

// The start time of a process in clock ticks since boot (field 22 of
// /proc/<pid>/stat), 0 when it is not there: with the pid it names one process,
// never a later one that got the same pid.
qulonglong ProcessStart(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // After the name: state is field 3, start time field 22.
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

// The file that names the run a pass is waiting for, while it waits: a pass
// killed meanwhile leaves it, and the next pass finds the run it lost.
QString RunFile()
{
    return QDir(AppIdentity::Instance().UserDataFolder()).filePath(QStringLiteral("scheduler.run.pid"));
}

// The run a pass started and lost, when its process is still there: "pid start".
std::optional<pid_t> LostRun()
{
    QFile file(RunFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> words = file.readAll().trimmed().split(' ');
    if (words.size() != 2)
        return std::nullopt;
    const pid_t pid = static_cast<pid_t>(words.at(0).toInt());
    const qulonglong start = words.at(1).toULongLong();
    if (pid <= 0 || start == 0 || ProcessStart(pid) != start)
        return std::nullopt;
    return pid;
}

} // namespace

namespace SchedulerApplication {

QStringList GetMissionEventDescriptions()
{
    return Scheduler::GetMissionEventDescriptions();
}

bool CreateNewEvent(const QString& missionPath)
{
    TraceScope trace(Module, QStringLiteral("Function CreateNewEvent"), {{QStringLiteral("Path"), missionPath}});
    if (!Editor())
        return false;
    Scheduler::SchedulerEvent event = Scheduler::NewEventForMission(missionPath, Clock::Instance().Now());
    if (Editor()->Edit(event, false) != ScheduleEventEditor::Choice::Save)
        return false;
    return SaveAndOffer(event);
}

bool EditEvent(const QString& missionPath)
{
    TraceScope trace(Module, QStringLiteral("Function EditEvent"), {{QStringLiteral("Path"), missionPath}});
    if (!Editor())
        return false;
    const auto found = Scheduler::FindEventForMission(missionPath);
    Scheduler::SchedulerEvent event =
        found ? *found : Scheduler::NewEventForMission(missionPath, Clock::Instance().Now());
    switch (Editor()->Edit(event, found.has_value())) {
    case ScheduleEventEditor::Choice::Save:
        return SaveAndOffer(event);
    case ScheduleEventEditor::Choice::Remove:
        return found && Scheduler::RemoveEvent(event.number);
    case ScheduleEventEditor::Choice::Cancel:
        break;
    }
    return false;
}

void SetEditor(std::shared_ptr<ScheduleEventEditor> editor)
{
    Editor() = std::move(editor);
}

QString SchedulerProgram()
{
    const QString name = QStringLiteral("rankwright-scheduler");
    if (QCoreApplication::instance() != nullptr) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

} // namespace SchedulerApplication

namespace SchedulerRun {

QString EventName()
{
    // RANKWRIGHT_SCHEDULER_EVENT names another one (a scheduler of its own, as
    // in the tests); the runs inherit it with the rest of the environment.
    const QString chosen = qEnvironmentVariable("RANKWRIGHT_SCHEDULER_EVENT");
    if (chosen.startsWith(QLatin1Char('/')) && chosen.size() > 1 && !chosen.mid(1).contains(QLatin1Char('/')))
        return chosen;
    return QStringLiteral("/SC3ScheduledEvent.%1").arg(::getuid());
}

bool IsRunEventName(const QString& name)
{
    static const QRegularExpression runName(QStringLiteral("^/[^/]+\\.run[0-9a-f]+$"));
    return runName.match(name).hasMatch();
}

Result RunDue(const QDateTime& requestedNow)
{
    TraceScope trace(Module, QStringLiteral("Function RunDue"));
    const QString folder = AppIdentity::Instance().UserDataFolder();
    QDir().mkpath(folder);
    const QByteArray lockPath = QFile::encodeName(QDir(folder).filePath(QStringLiteral("scheduler.run.lock")));
    const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        return Result::Busy;
    }

    // A run that a killed pass started and lost still runs: one scheduled run
    // at a time, so nothing starts beside it; a later pass looks again.
    if (const std::optional<pid_t> lost = LostRun()) {
        TraceLog::Instance().Note(
            QStringLiteral("The scheduled run of process %1, started by a pass that ended before it, still runs; "
                           "no other run starts until it has ended.")
                .arg(*lost));
        ::flock(lockFd, LOCK_UN);
        ::close(lockFd);
        return Result::Busy;
    }
    QFile::remove(RunFile());

    const int waitMinutes = Scheduler::RunWaitMinutes();
    const QDateTime now = NowOr(requestedNow);
    QList<int> tried;
    for (;;) {
        // The first due event not tried in this pass, read afresh each time.
        int number = 0;
        for (const Scheduler::SchedulerEvent& candidate : Scheduler::ReadEvents()) {
            if (!tried.contains(candidate.number) && Scheduler::DueOccurrence(candidate, now)) {
                number = candidate.number;
                break;
            }
        }
        if (number == 0)
            break;
        tried << number;
        Scheduler::SchedulerEvent claimed;
        QString missionPathDefault;
        if (!Scheduler::ClaimDueEvent(number, now, &claimed, &missionPathDefault))
            continue;

        const QString program = ProgramOf(claimed);
        const QStringList arguments = ArgumentsOf(claimed, missionPathDefault);
        const QString mission = MissionOf(claimed);
        if (program.isEmpty()) {
            GlobalModule::UpdateLog(mission, QStringLiteral("The program rankwright was not found to run ") + claimed.commandLine,
                                    QStringLiteral("Failed"));
            continue;
        }
        // The run's own named event: only the run posts it. Without one the
        // run is waited for until it ends.
        QString error;
        const QString eventName = RunEventName();
        std::unique_ptr<NamedEvent> event = NamedEvent::OpenOwn(eventName, &error);
        if (!event) {
            const QString message = error + QStringLiteral("; the scheduler waits for the run to end instead");
            TraceLog::Instance().Note(message);
            std::fprintf(stderr, "rankwright-scheduler: %s\n", message.toLocal8Bit().constData());
            GlobalModule::UpdateLog(mission, message, QStringLiteral("Failed"));
        }
        const pid_t pid = StartProgram(program, arguments, event ? eventName : QString(), &error,
                                       requestedNow.isValid() ? Clock::Instance().Now() : QDateTime());
        if (pid < 0) {
            if (event)
                event->Remove();
            GlobalModule::UpdateLog(mission, QStringLiteral("%1 could not be started: %2").arg(program, error),
                                    QStringLiteral("Failed"));
            continue;
        }
        // Named while it is waited for (see LostRun).
        FileSaver::Save(RunFile(), QByteArray::number(pid) + ' ' + QByteArray::number(ProcessStart(pid)) + '\n');
        int status = 0;
        const RunWait outcome = WaitForRun(event.get(), pid, qint64(waitMinutes) * 60 * 1000, &status);
        QFile::remove(RunFile());
        if (event)
            event->Remove();
        event.reset();
        if (outcome == RunWait::TimedOut) {
            // One scheduled run at a time: a run that never finishes is ended
            // before the next one starts.
            StopRun(pid);
            GlobalModule::UpdateLog(mission,
                                    QStringLiteral("%1 (process %2) neither ended nor told the scheduler its runs were done "
                                                   "within %3 minutes; the scheduler stopped it")
                                        .arg(program, QString::number(pid), QString::number(waitMinutes)),
                                    QStringLiteral("Timed Out"));
            RetryWhenAsked(claimed, Clock::Instance().Now());
        } else if (outcome == RunWait::Ended) {
            // A retry waits its minutes from the failure, not from the start of the pass.
            if (WIFEXITED(status) && WEXITSTATUS(status) == GlobalModule::MissionFailedExitCode) {
                // The mission failed on its own, and its row says why.
                RetryWhenAsked(claimed, Clock::Instance().Now());
            } else if (const QString failure = FailureOf(program, pid, status); !failure.isEmpty()) {
                GlobalModule::UpdateLog(mission, failure, QStringLiteral("Failed"));
                RetryWhenAsked(claimed, Clock::Instance().Now());
            }
        }
    }

    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return Result::Ran;
}

} // namespace SchedulerRun
