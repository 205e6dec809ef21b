/*
 * Everything here is done by starting systemctl or crontab through Run, which bounds each call in
 * time and folds every failure into one flag. The object keeps just the scheduler's path; what is
 * set up is read from the unit files, systemctl and the crontab on each call. Installing a timer
 * writes both unit files before systemd is told to reload and enable them, and removing goes the
 * other way round. Crontab changes read the whole table, drop the lines that end with the marker
 * and write the table back. OfferInstall ties this together: Available picks the kind, Describe
 * names it in the question, Install sets it up and PasswordsNote adds a warning where one applies.
 */
#include "scheduler/scheduler_setup.h"

#include "platform/installation_key.h"
#include "platform/file_saver.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString Module = QStringLiteral("SchedulerSetup");

struct Outcome {
    bool ok = false;
    QByteArray output;
};

// Runs a program found on PATH; not ok when it is missing, fails or takes too long.
Outcome Run(const QString& name, const QStringList& arguments, const QByteArray& input = {})
{
    // ok starts false, so each early return below reports a failure without setting anything.
    Outcome outcome;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return outcome;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return outcome;
    if (!input.isEmpty())
        process.write(input);
    // Closing stdin gives the child its end of input. "crontab -" reads until then and would
    // otherwise hang until the 30-second limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        // The short wait after kill lets the child be collected before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(1000);
        return outcome;
    }
    outcome.output = process.readAllStandardOutput();
    // An exit code means something only after a normal exit, so a crashed program is ruled out
    // first.
    outcome.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return outcome;
}

QString UnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

// A word of a systemd command line or assignment: in double quotes, with "\",
// "\"", "%" and "$" escaped.
QString SystemdQuoted(QString text)
{
    // Backslashes go first, because the next replacement adds some of its own. a"b becomes a\"b;
    // in the other order that new backslash would be doubled and the quote would end the word.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // systemd takes a single % as the start of a specifier; doubled, it stands for itself.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    text.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A word of a crontab command: single-quoted for the shell, "%" escaped for cron.
QString CronQuoted(QString text)
{
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and the quoting opened again: it's becomes 'it'\''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool WriteFile(const QString& path, const QString& text)
{
    // The user's systemd folder may not exist before the first set-up, so missing folders are made
    // before the file is saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FileSaver::Save(path, text.toUtf8());
}

bool IsOurLine(const QString& line)
{
    // Only the end of the line counts: a line that mentions the marker earlier belongs to the
    // user. Trimming keeps trailing blanks from hiding one of ours.
    return line.trimmed().endsWith(SchedulerSetup::Marker());
}

// The crontab's lines (none when the user has no crontab).
QStringList CrontabLines(bool* ok)
{
    const Outcome listed = Run(QStringLiteral("crontab"), {QStringLiteral("-l")});
    *ok = !QStandardPaths::findExecutable(QStringLiteral("crontab")).isEmpty();
    if (!listed.ok)
        return {}; // "no crontab for user" answers non-zero
    QStringList lines = QString::fromLocal8Bit(listed.output).split(QLatin1Char('\n'));
    // The final newline leaves an empty last element: "a\nb\n" splits into "a", "b" and "".
    // Dropping it keeps blank lines from piling up with each rewrite; blank lines further up stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteCrontab(const QStringList& lines)
{
    // join puts newlines only between lines, and cron needs the last line terminated as well.
    const QString text = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // An empty text is written as one empty line: crontab reads stdin to its end.
    return Run(QStringLiteral("crontab"), {QStringLiteral("-")}, text.isEmpty() ? QByteArray("\n") : text.toLocal8Bit()).ok;
}

} // namespace

SchedulerSetup::SchedulerSetup(QString schedulerProgram) : m_program(std::move(schedulerProgram))
{
}

QString SchedulerSetup::TimerServiceFile() const
{
    return UnitFolder() + QLatin1Char('/') + UnitName() + QStringLiteral(".service");
}

QString SchedulerSetup::TimerFile() const
{
    // The timer names no unit of its own, so systemd starts the service with the same base name.
    // Both file names must therefore come from UnitName().
    return UnitFolder() + QLatin1Char('/') + UnitName() + QStringLiteral(".timer");
}

QString SchedulerSetup::CrontabLine() const
{
    // Five stars mean every minute. The home folder is set as a prefix of this one command, so
    // other crontab lines don't see it, and the shell takes the marker at the end as a comment.
    // With home /data and program /opt/s the line is: * * * * * RANKWRIGHT_HOME='/data' '/opt/s'
    // run # rankwright-scheduler
    QString line = QStringLiteral("* * * * * ");
    const QString home = qEnvironmentVariable("RANKWRIGHT_HOME");
    if (!home.isEmpty())
        line += QStringLiteral("RANKWRIGHT_HOME=") + CronQuoted(home) + QLatin1Char(' ');
    return line + CronQuoted(m_program) + QStringLiteral(" run ") + Marker();
}

SchedulerSetup::Kind SchedulerSetup::Installed() const
{
    // The file checks come first, so systemctl is not started when a unit file is absent.
    // is-enabled answers through its exit code, which Run turns into ok.
    if (QFile::exists(TimerFile()) && QFile::exists(TimerServiceFile())
        && Run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("is-enabled"), UnitName() + QStringLiteral(".timer")}).ok)
        return Kind::SystemdTimer;
    bool ok = false;
    for (const QString& line : CrontabLines(&ok)) {
        if (IsOurLine(line))
            return Kind::Crontab;
    }
    return Kind::None;
}

SchedulerSetup::Kind SchedulerSetup::Available() const
{
    // show-environment changes nothing and succeeds only when the user's systemd manager can be
    // reached, which makes it a probe for more than an installed systemctl.
    if (Run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("show-environment")}).ok)
        return Kind::SystemdTimer;
    if (!QStandardPaths::findExecutable(QStringLiteral("crontab")).isEmpty())
        return Kind::Crontab;
    return Kind::None;
}

QString SchedulerSetup::Describe(Kind kind) const
{
    switch (kind) {
    case Kind::SystemdTimer:
        return QStringLiteral("the systemd user timer in the files %1 and %2").arg(TimerFile(), TimerServiceFile());
    case Kind::Crontab:
        return QStringLiteral("the line \"%1\" in your crontab").arg(CrontabLine());
    case Kind::None:
        break;
    }
    return QStringLiteral("nothing");
}

QString SchedulerSetup::PasswordsNote(Kind kind)
{
    // The notes concern only a key held in the secret service; for a key recorded elsewhere there
    // is nothing to tell.
    if (InstallationKey::RecordedPlace() != InstallationKey::Place::SecretService)
        return {};
    switch (kind) {
    case Kind::Crontab:
        return QStringLiteral("Runs started from the crontab have no desktop session: they cannot reach the key of "
                              "this installation in the desktop's secret service, so scheduled runs will not read "
                              "the stored passwords (each run says so in its row of the scheduler's log).");
    case Kind::SystemdTimer:
        return QStringLiteral("Runs started by the systemd user timer reach your session, but if your key manager "
                              "stays locked until you log in at the desktop, runs before that will not read the "
                              "stored passwords (each such run says so in its row of the scheduler's log).");
    case Kind::None:
        break;
    }
    return {};
}

bool SchedulerSetup::Install(Kind kind)
{
    TraceScope trace(Module, QStringLiteral("Function Install"));
    if (kind == Kind::SystemdTimer) {
        // As a oneshot the service counts as starting until its pass ends, so a timer tick during
        // a long pass does not start a second one beside it.
        QString service = QStringLiteral("[Unit]\nDescription=Rankwright scheduled missions\n\n[Service]\nType=oneshot\n"
                                         "# A run's program goes on after the pass ends.\nKillMode=process\n");
        const QString home = qEnvironmentVariable("RANKWRIGHT_HOME");
        // The quotes enclose the whole NAME=value pair, since systemd splits Environment= at
        // blanks and a folder such as "/my data" would be cut in two.
        if (!home.isEmpty())
            service += QStringLiteral("Environment=") + SystemdQuoted(QStringLiteral("RANKWRIGHT_HOME=") + home) + QLatin1Char('\n');
        service += QStringLiteral("ExecStart=") + SystemdQuoted(m_program) + QStringLiteral(" run\n");
        // The timer fires at second 0 of every minute. Without AccuracySec, systemd's default
        // accuracy of one minute could move a tick by nearly that long.
        const QString timer = QStringLiteral("[Unit]\nDescription=Runs the Rankwright scheduler every minute\n\n"
                                             "[Timer]\nOnCalendar=*-*-* *:*:00\nAccuracySec=1s\n\n"
                                             "[Install]\nWantedBy=timers.target\n");
        if (!WriteFile(TimerServiceFile(), service) || !WriteFile(TimerFile(), timer))
            return false;
        const QStringList user{QStringLiteral("--user")};
        // systemd sees new or changed unit files only after a reload, so enabling waits for that
        // to succeed. "enable" covers later sessions and "--now" starts the timer in this one.
        return Run(QStringLiteral("systemctl"), user + QStringList{QStringLiteral("daemon-reload")}).ok
               && Run(QStringLiteral("systemctl"), user + QStringList{QStringLiteral("enable"), QStringLiteral("--now"),
                                                                     UnitName() + QStringLiteral(".timer")}).ok;
    }
    if (kind == Kind::Crontab) {
        bool ok = false;
        QStringList lines = CrontabLines(&ok);
        if (!ok)
            return false;
        // Dropping our old line before adding the new one keeps a repeated install from starting
        // the scheduler twice a minute, and picks up a changed program path or home folder.
        lines.removeIf(IsOurLine);
        lines << CrontabLine();
        return WriteCrontab(lines);
    }
    return false;
}

bool SchedulerSetup::Remove()
{
    TraceScope trace(Module, QStringLiteral("Function Remove"));
    // Having nothing to remove counts as success.
    bool done = true;
    // One file is enough to go in, so a set-up that stopped halfway is cleared too.
    if (QFile::exists(TimerFile()) || QFile::exists(TimerServiceFile())) {
        const QStringList user{QStringLiteral("--user")};
        // The timer is disabled while its file still exists, because systemctl reads the [Install]
        // section to find the links to undo. The result is not used: the timer may never have been
        // enabled.
        Run(QStringLiteral("systemctl"), user + QStringList{QStringLiteral("disable"), QStringLiteral("--now"),
                                                           UnitName() + QStringLiteral(".timer")});
        // QFile::remove fails for an absent file, so each file is tested first and an absent one
        // counts as removed.
        done = (!QFile::exists(TimerFile()) || QFile::remove(TimerFile()))
               && (!QFile::exists(TimerServiceFile()) || QFile::remove(TimerServiceFile()));
        Run(QStringLiteral("systemctl"), user + QStringList{QStringLiteral("daemon-reload")});
    }
    bool ok = false;
    QStringList lines = CrontabLines(&ok);
    const qsizetype before = lines.size();
    lines.removeIf(IsOurLine);
    // The crontab is rewritten only when a line of ours was dropped. WriteCrontab stands before
    // "&& done" so that it runs even when the unit files could not be removed.
    if (ok && lines.size() != before)
        done = WriteCrontab(lines) && done;
    return done;
}

bool SchedulerSetup::OfferInstall()
{
    // The kind is chosen once, so what the question names is what Install sets up after a Yes.
    const Kind kind = Available();
    if (kind == Kind::None) {
        Prompt::Message(QStringLiteral("The event is saved, but neither a systemd user timer nor a crontab can start "
                                       "the scheduler here, so it will not run by itself."),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Scheduler"));
        return false;
    }
    const QString question = QStringLiteral("Nothing starts the scheduler yet, so this event would not run.\n\n"
                                            "Add %1 to start it every minute?")
                                 .arg(Describe(kind));
    if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Scheduler"))
        != PromptAnswer::Yes)
        return false;
    if (Install(kind)) {
        const QString note = PasswordsNote(kind);
        if (!note.isEmpty())
            Prompt::Message(QStringLiteral("The scheduler is set up: %1.\n\n%2").arg(Describe(kind), note),
                            PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Scheduler"));
        return true;
    }
    Prompt::Message(QStringLiteral("The scheduler could not be set up: %1.").arg(Describe(kind)), PromptButtons::Ok,
                    PromptIcon::Exclamation, QStringLiteral("Scheduler"));
    return false;
}
