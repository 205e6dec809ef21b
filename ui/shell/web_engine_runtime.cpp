#include "ui/shell/web_engine_runtime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdlib>
#include <utility>

namespace {

struct Runtime {
    QPointer<QWebEngineProfile> profile;
    QList<QPointer<QWebEngineView>> views;
    bool hooksInstalled = false;
};

Runtime& State()
{
    static Runtime runtime;
    return runtime;
}

void ReleaseAtExit()
{
    // After main has returned the application and its windows are gone already.
    if (QCoreApplication::instance() != nullptr)
        WebEngineRuntime::Release();
}

} // namespace

namespace WebEngineRuntime {

QWebEngineProfile* Profile()
{
    Runtime& runtime = State();
    if (runtime.profile != nullptr)
        return runtime.profile;
    // Without a display (tests, servers) Chromium has no GPU to use, and as the
    // superuser its sandbox cannot start: the flags must be set before the
    // first profile starts WebEngine.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // A profile of our own, kept in memory: deleting it ends its pages' render processes.
    runtime.profile = new QWebEngineProfile();
    if (!runtime.hooksInstalled) {
        runtime.hooksInstalled = true;
        // Registered after WebEngine's own clean-up, so it runs before it.
        qAddPostRoutine(&Release);
        std::atexit(&ReleaseAtExit);
    }
    return runtime.profile;
}

bool Started()
{
    return State().profile != nullptr;
}

void Track(QWebEngineView* view)
{
    State().views.append(view);
}

void Release()
{
    Runtime& runtime = State();
    if (runtime.profile == nullptr)
        return;
    // Views and their pages first: a profile must outlive every page on it.
    const QList<QPointer<QWebEngineView>> views = std::exchange(runtime.views, {});
    for (const QPointer<QWebEngineView>& view : views)
        delete view.data();
    delete runtime.profile.data();
    runtime.profile = nullptr;
}

} // namespace WebEngineRuntime
