#include "ui/shell/web_engine_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdlib>
#include <unistd.h>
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

QByteArray ChromiumFlags(const QByteArray& given, bool offscreen, bool superuser)
{
    QList<QByteArray> flags = given.simplified().split(' ');
    flags.removeAll(QByteArray());
    auto add = [&flags](const QByteArray& flag) {
        if (!flags.contains(flag))
            flags.append(flag);
    };
    // Without a display (tests, servers) Chromium has no GPU to use.
    if (offscreen)
        add("--disable-gpu");
    if (superuser)
        add("--no-sandbox");
    return flags.join(' ');
}

QString StartProblem()
{
    // Where WebEngine looks for its helper; without it, it would end the program.
    QStringList candidates;
    const QString named = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (!named.isEmpty()) {
        candidates.append(named);
    } else {
        const QString helper = QStringLiteral("QtWebEngineProcess");
        candidates.append(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + helper);
        candidates.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') + helper);
    }
    for (const QString& candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return {};
    }
    return QStringLiteral("its helper program %1 was not found").arg(QDir::toNativeSeparators(candidates.first()));
}

QWebEngineProfile* Profile()
{
    Runtime& runtime = State();
    if (runtime.profile != nullptr)
        return runtime.profile;
    // The flags must be set before the first profile starts WebEngine.
    const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = ChromiumFlags(given, QGuiApplication::platformName() == QLatin1String("offscreen"),
                                           ::geteuid() == 0);
    if (flags != given)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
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
