#include "app/launch_scheduler.h"

#include "platform/trace_log.h"
#include "ui/shell/browser_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace GlobalModule {

QString SchedulerProgram()
{
    const QString name = QStringLiteral("rankwright-scheduler");
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

bool LaunchScheduler()
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Function LaunchScheduler"));
    const QString program = SchedulerProgram();
    if (BrowserLauncher::Instance().StartProgram(program, {}))
        return true;
    TraceLog::Instance().Note(QStringLiteral("LaunchScheduler: %1 could not be started").arg(program));
    return false;
}

} // namespace GlobalModule
