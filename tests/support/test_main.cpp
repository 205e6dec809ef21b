// GoogleTest main for every test program: a QApplication on the offscreen
// platform, so that windows, timers and the event loop are all available.
#include "ui/qt_backends.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Names that are not found are part of the tests. The system's resolver
    // reads these options once, when a program first looks a name up, so they
    // are set before anything runs: it asks its name server once and waits a
    // second at most, and a slow or unreachable name server (an offline or
    // loaded machine) then says "not found" well inside any test's time-out.
    if (qEnvironmentVariableIsEmpty("RES_OPTIONS"))
        qputenv("RES_OPTIONS", "timeout:1 attempts:1");
    // The user's own key manager is never asked: a test that needs a secret
    // service starts one of its own and hands its bus to a child of its own.
    if (qEnvironmentVariableIsEmpty("RANKWRIGHT_TEST_KEEPS_BUS"))
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Tests of the built-in browser load WebEngine as the program does, with its first window.
    QApplication app(argc, argv);
    QtBackends::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
