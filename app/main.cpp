// The executable rankwright.
#include "app/mission_file_commands.h"
#include "app/mission_module.h"
#include "app/program_services.h"
#include "app/program_start.h"
#include "ui/qt_backends.h"
#include "ui/shell/main_mdi_form.h"

#include "platform/clock.h"
#include "platform/qt_messages.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // --help and --version need neither a window nor a display.
    switch (ProgramStart::RequestOf(arguments)) {
    case ProgramStart::Request::Help:
        std::fputs(ProgramStart::UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramStart::Request::Version:
        std::fputs(ProgramStart::VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramStart::Request::Run:
        break;
    }
    // Where no display is set (a server, ssh, cron) or the run shows nothing,
    // the windows are made offscreen: Qt fixes its platform with the application.
    // Qt's own messages go to the trace log; the terminal is for the person.
    QtMessages::RouteToTraceLog();
    const QByteArray platform = ProgramStart::PlatformFor(arguments);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication application(argc, argv);
    // The one version of the program, for the About box, the reports and the update check.
    QCoreApplication::setApplicationVersion(ProgramStart::Version());
    // A "today" of the environment holds for the whole run, from its first stamp.
    QString clockError;
    if (!Clock::InstallTodayFromEnvironment(&clockError)) {
        std::fprintf(stderr, "rankwright: %s\n", qPrintable(clockError));
        return 2;
    }
    // The program ends through the shutdown (File > Exit, closing the main
    // window, CLOSE), never because a last window went away.
    application.setQuitOnLastWindowClosed(false);
    QtBackends::Install();

    MainMDIForm window;
    ProgramServices::Install(window);
    MissionFileCommands::Install(window);

    MissionModule::Main(window, &window);
    return application.exec();
}
