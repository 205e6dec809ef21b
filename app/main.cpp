// The executable rankwright.
#include "app/launch_scheduler.h"
#include "app/mission_module.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "ui/qt_backends.h"
#include "ui/reporter/retry_mission_form.h"
#include "ui/shell/main_mdi_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The program ends through the shutdown (File > Exit, closing the main
    // window, CLOSE), never because a last window went away.
    application.setQuitOnLastWindowClosed(false);
    QtBackends::Install();
    ReporterPrompts::Install();

    MainMDIForm window;
    MainWindowServices services;
    // Windows by name come from the factory, where each subsystem registers its own.
    services.openNamedWindow = [](const QString& name, const QVariantList&) {
        return WindowFactory::Instance().OpenWindow(name);
    };
    services.terminateProgram = [](QObject* fromForm) { return GlobalModule::TerminateProgram(fromForm, true, true); };
    services.launchScheduler = [] { return GlobalModule::LaunchScheduler(); };
    window.SetServices(std::move(services));

    MissionModule::Main(window, &window);
    return application.exec();
}
