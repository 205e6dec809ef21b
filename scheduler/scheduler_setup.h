#pragma once

#include <QString>
#include <QStringList>

// What keeps "rankwright-scheduler run" running once a minute: a systemd user
// timer where the user's systemd answers, else a marked line in the user's
// crontab. Both carry RANKWRIGHT_HOME when it is set, so the runs see the same
// files as the program that set them up.
//
// The timer's service is a oneshot with KillMode=process: when a run ends, the
// program it started goes on. The crontab line ends with the marker comment
// "# rankwright-scheduler" and nothing but that line is ever added or removed.
//
// systemctl and crontab are found on PATH (tests put stand-ins there).
class SchedulerSetup {
public:
    enum class Kind { None, SystemdTimer, Crontab };

    // The scheduler program that the timer or the line starts.
    explicit SchedulerSetup(QString schedulerProgram);

    // Which of ours is in place: the timer when its unit files exist and the
    // timer is enabled, else our crontab line; None when neither.
    Kind Installed() const;
    // The kind that Install() would set up: the timer when the user's systemd
    // answers, else the crontab when a crontab program exists; None otherwise.
    Kind Available() const;

    // For the question asked before a change: the unit files or the line.
    QString TimerServiceFile() const;
    QString TimerFile() const;
    QString CrontabLine() const;
    // "The files ... and ..." or "The line ...", for Kind.
    QString Describe(Kind kind) const;
    // What the way chosen means for the stored passwords of scheduled runs ("" when nothing):
    // with the installation's key in the desktop's secret service, a crontab run has no session
    // to reach it, and a timer run reaches it only while the key manager is unlocked.
    static QString PasswordsNote(Kind kind);

    // Sets up the available kind. False when none is available or a step failed.
    bool Install(Kind kind);
    // Removes ours of either kind; other crontab lines stay as they are.
    bool Remove();

    // Asked once when an event is saved while none is in place: asks through
    // Prompt (naming the files or the line) and installs on Yes. No writes
    // nothing. True when one is in place afterwards.
    bool OfferInstall();

    // The systemd unit's name.
    static QString UnitName() { return QStringLiteral("rankwright-scheduler"); }
    static QString Marker() { return QStringLiteral("# rankwright-scheduler"); }

private:
    QString m_program;
};
