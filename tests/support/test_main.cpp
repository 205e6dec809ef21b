// GoogleTest main for every test program: a QApplication on the offscreen
// platform, so that windows, timers and the event loop are all available.
#include "ui/qt_backends.h"
#include "ui/shell/web_engine_runtime.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests of the built-in browser load WebEngine as the program does.
    WebEngineRuntime::BeforeApplication();
    QApplication app(argc, argv);
    QtBackends::Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
