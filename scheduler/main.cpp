// The executable rankwright-scheduler: starts the due scheduled missions.
//
//   rankwright-scheduler [run] [--now "yyyy-MM-dd HH:mm:ss" | --now <ISO 8601 with offset>]
//       one pass over scheduler.ini; a second pass while one runs ends at once;
//       exit code 1 when a file of the scheduler's own could not be saved
//       a run that ends with exit code 3 had a mission fail (its row says why): its
//       event is tried again as it asks, with no row of the scheduler's own
//   rankwright-scheduler install | remove | status
//       sets up, takes away or names what runs the pass every minute
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/prompt.h"
#include "scheduler/scheduler_application.h"
#include "scheduler/scheduler_setup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {

// The clock of a pass run "--now": it starts at that time and goes on as the
// real one does, so that the rows the pass writes carry the pass's own times.
class PassClock : public Clock {
public:
    explicit PassClock(const QDateTime& start) : m_start(start), m_startMs(Clock::MonotonicMs()) {}

    QDateTime Now() const override { return m_start.addMSecs(Clock::MonotonicMs() - m_startMs); }

private:
    QDateTime m_start;
    qint64 m_startMs;
};

int Usage()
{
    std::fprintf(stderr, "usage: rankwright-scheduler [run [--now \"yyyy-MM-dd HH:mm:ss\"]] | install | remove | status\n");
    return 2;
}

const char* KindName(SchedulerSetup::Kind kind)
{
    switch (kind) {
    case SchedulerSetup::Kind::SystemdTimer:
        return "systemd-timer";
    case SchedulerSetup::Kind::Crontab:
        return "crontab";
    case SchedulerSetup::Kind::None:
        break;
    }
    return "none";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // Nobody answers questions here.
    Prompt::SetUnattended(true);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.isEmpty() ? QStringLiteral("run") : arguments.takeFirst();
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();

    if (command == QStringLiteral("run")) {
        QDateTime now;
        while (!arguments.isEmpty()) {
            const QString option = arguments.takeFirst();
            if (option != QStringLiteral("--now") || arguments.isEmpty())
                return Usage();
            // Local time, or an ISO 8601 time with its offset (which names
            // either instant of an hour that the clocks repeat).
            const QString text = arguments.takeFirst();
            now = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!now.isValid())
                now = QDateTime::fromString(text, Qt::ISODate);
            if (!now.isValid())
                return Usage();
        }
        if (now.isValid())
            Clock::SetInstance(std::make_shared<PassClock>(now.toLocalTime()));
        // A pass that could not keep what it wrote (its claim of an event, a
        // retry event, a row of its log) says so on the standard error and
        // ends with exit code 1.
        const qint64 failedBefore = FileSaver::FailedSaves();
        SchedulerRun::RunDue(now);
        return FileSaver::FailedSaves() > failedBefore ? 1 : 0;
    }
    if (!arguments.isEmpty())
        return Usage();
    SchedulerSetup setup(self);
    if (command == QStringLiteral("install")) {
        const SchedulerSetup::Kind kind = setup.Available();
        if (!setup.Install(kind)) {
            std::fprintf(stderr, "rankwright-scheduler: %s could not be set up\n", KindName(kind));
            return 1;
        }
        // The way chosen, and what it means for the stored passwords of its runs.
        std::printf("%s\n", KindName(kind));
        const QString note = SchedulerSetup::PasswordsNote(kind);
        if (!note.isEmpty())
            std::printf("%s\n", note.toLocal8Bit().constData());
        return 0;
    }
    if (command == QStringLiteral("remove"))
        return setup.Remove() ? 0 : 1;
    if (command == QStringLiteral("status")) {
        std::printf("%s\n", KindName(setup.Installed()));
        return 0;
    }
    return Usage();
}
