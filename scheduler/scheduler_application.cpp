#include "scheduler/scheduler_application.h"

#include "core/command_line.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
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
#include <QStandardPaths>

#include <cerrno>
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
    for (const CommandLine::Word& word : commandLine.Words())
        arguments << word.text;
    if (!missionPathDefault.isEmpty())
        arguments << QStringLiteral("MISSIONPATH(") + missionPathDefault + QLatin1Char(')');
    if (event.submitterOnly)
        arguments << QStringLiteral("/SO");
    return arguments;
}

// Starts the program in a session of its own, with eventName as the named
// event it posts when its runs are done (RANKWRIGHT_SCHEDULER_EVENT). The
// child's pid, or -1 with the error's text.
pid_t StartProgram(const QString& program, const QStringList& arguments, const QString& eventName, QString* error)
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
        environment << text;
    }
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

// A failed run gets what the event's RERUN asks for any failed run: its retry event.
void RetryWhenAsked(const Scheduler::SchedulerEvent& event)
{
    if (CommandLine(event.commandLine).Has(QStringLiteral("RERUN")))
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
        const pid_t pid = StartProgram(program, arguments, event ? eventName : QString(), &error);
        if (pid < 0) {
            if (event)
                event->Remove();
            GlobalModule::UpdateLog(mission, QStringLiteral("%1 could not be started: %2").arg(program, error),
                                    QStringLiteral("Failed"));
            continue;
        }
        int status = 0;
        const RunWait outcome = WaitForRun(event.get(), pid, qint64(waitMinutes) * 60 * 1000, &status);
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
            RetryWhenAsked(claimed);
        } else if (outcome == RunWait::Ended) {
            const QString failure = FailureOf(program, pid, status);
            if (!failure.isEmpty()) {
                GlobalModule::UpdateLog(mission, failure, QStringLiteral("Failed"));
                RetryWhenAsked(claimed);
            }
        }
    }

    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return Result::Ran;
}

} // namespace SchedulerRun
