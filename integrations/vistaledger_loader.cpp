/*
 * Starts the loader program on one finished export and turns the way it ended into an Outcome,
 * with a reason text for a caller that wants one. Run checks the setting, the file, the start, the
 * time limit and the exit in that order, and the first check that fails decides the Outcome.
 */
#include "integrations/vistaledger_loader.h"
#include "platform/nested_wait.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

QString Setting(const char* key, const QString& defaultText)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QLatin1String(key),
                                    defaultText);
}

} // namespace

qint64 VistaledgerLoader::TimeoutSeconds()
{
    bool ok = false;
    // Text that is no whole number, zero or a negative one gives 600: "abc" leaves ok false and
    // "-5" is not above 0, while " 90 " gives 90.
    const qint64 seconds = Setting("VistaledgersLoaderTimeout", QStringLiteral("600")).trimmed().toLongLong(&ok);
    return ok && seconds > 0 ? seconds : 600;
}

QString VistaledgerLoader::StartErrorText(const QString& why)
{
    return QStringLiteral("Error Starting Vistaledgers DB Manager\r\n") + why;
}

VistaledgerLoader::Outcome VistaledgerLoader::Run(const QString& dataLocation, const QString& configFileName, QString* why)
{
    TraceScope trace(QStringLiteral("CVistaledger"), QStringLiteral("StartDataLoader"));
    const auto tell = [why](const QString& text) {
        if (why != nullptr)
            *why = text;
    };
    const QString loader = CommonProcs::PlatformPath(Setting("VistaledgersDataLoader", QString()).trimmed());
    if (loader.isEmpty()) {
        tell(QStringLiteral("No reporting-database loader is set up (setting VistaledgersDataLoader)."));
        return Outcome::NotSetUp;
    }
    const QFileInfo program(loader);
    if (!program.isFile() || !program.isExecutable()) {
        tell(QStringLiteral("The loader %1 is not an executable file.").arg(loader));
        return Outcome::NotStarted;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(loader, {CommonProcs::PlatformPath(dataLocation), configFileName});
    if (!process.waitForStarted(30000)) {
        tell(process.errorString());
        return Outcome::NotStarted;
    }
    const qint64 limitMs = TimeoutSeconds() * 1000;
    const qint64 start = Clock::Instance().MonotonicMs();
    for (;;) {
        if (process.waitForFinished(20))
            break;
        // Events passed below may already have taken in the loader's end, and then waitForFinished
        // returns false as it does when its 20 ms run out. The state tells the two apart.
        if (process.state() == QProcess::NotRunning)
            break;
        NestedWait::ProcessEvents("VistaledgerLoader::Run");
        if (Clock::Instance().MonotonicMs() - start >= limitMs) {
            // The short wait after the kill lets the process end before the QProcess goes out of
            // scope.
            process.kill();
            process.waitForFinished(5000);
            tell(QStringLiteral("The loader did not end within %1 seconds.").arg(limitMs / 1000));
            return Outcome::TimedOut;
        }
    }
    // Asked before the exit code, which means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit) {
        tell(QStringLiteral("The loader ended abnormally."));
        return Outcome::Crashed;
    }
    if (process.exitCode() != 0) {
        tell(QStringLiteral("The loader ended with exit code %1.").arg(process.exitCode()));
        return Outcome::Failed;
    }
    return Outcome::Loaded;
}
