// The executable rankwright.
#include "app/mission_file_commands.h"
#include "app/mission_module.h"
#include "app/program_services.h"
#include "ui/qt_backends.h"
#include "ui/shell/main_mdi_form.h"

#include "platform/clock.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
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
