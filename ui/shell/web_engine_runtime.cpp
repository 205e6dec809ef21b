#include "ui/shell/web_engine_runtime.h"

#include "ui/shell/browser_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QList>
#include <QLoggingCategory>

#include <unistd.h>
#include <utility>

namespace {

struct Module {
    bool tried = false;
    BrowserEngine* engine = nullptr;
    QString problem;
};

Module& State()
{
    static Module module;
    return module;
}

// Where the browser module is looked for: beside the program, in the
// program's library folder, then in the build folder (tests, runs from it).
QStringList ModuleCandidates()
{
    const QString name = QStringLiteral("rankwright_browser");
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList candidates{programDir + QLatin1Char('/') + name,
                           programDir + QStringLiteral("/../lib/rankwright/") + name};
#ifdef RANKWRIGHT_BUILD_MODULE_DIR
    candidates.append(QStringLiteral(RANKWRIGHT_BUILD_MODULE_DIR "/") + name);
#endif
    return candidates;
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

BrowserEngine* Engine(QString* problem)
{
    Module& module = State();
    if (!module.tried) {
        module.tried = true;
        // The flags must be set before the first profile starts WebEngine.
        const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const QByteArray flags = ChromiumFlags(given, QGuiApplication::platformName() == QLatin1String("offscreen"),
                                               ::geteuid() == 0);
        if (flags != given)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        // WebEngine tells its start-up settings (its GL and its Chromium switches,
        // some twenty lines) on the info channel of "qt.webenginecontext": for its
        // own developers, not for a person at a terminal. QT_LOGGING_RULES still
        // turns it on.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
        QStringList errors;
        for (const QString& candidate : ModuleCandidates()) {
            // Never unloaded: WebEngine's clean-up runs at the end of the process.
            auto* library = new QLibrary(candidate);
            const auto entry = reinterpret_cast<BrowserEngineEntry>(library->resolve(RW_BROWSER_ENGINE_ENTRY));
            if (entry != nullptr) {
                module.engine = entry();
                break;
            }
            errors.append(library->errorString());
            delete library;
        }
        if (module.engine == nullptr)
            module.problem = QStringLiteral("its module could not be loaded (%1)").arg(errors.join(QStringLiteral("; ")));
    }
    if (module.engine == nullptr && problem != nullptr)
        *problem = module.problem;
    return module.engine;
}

bool Loaded()
{
    return State().engine != nullptr;
}

bool Started()
{
    return State().engine != nullptr && State().engine->Started();
}

void Release()
{
    if (State().engine != nullptr)
        State().engine->Release();
}

} // namespace WebEngineRuntime
