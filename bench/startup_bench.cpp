// From start to the main window shown: the real program with a fresh home and
// with a home a few runs have filled (settings, stores, ten recent files, ten
// user tools), against the smallest Qt Widgets main window. Every program is
// started the same way, offscreen, with the exit probe loaded: it notes the
// main window's first show in its log and then chooses File > Exit. The time
// is from QProcess::start to the note; leaving is not measured.
#include "platform/config_store.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

QProcessEnvironment Environment(const QString& home, const QString& probeLog)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RANKWRIGHT_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RANKWRIGHT_EXIT_PROBE));
    environment.insert(QStringLiteral("RANKWRIGHT_PROBE_LOG"), probeLog);
    return environment;
}

// Starts the program in the home; the seconds until its main window showed,
// or a negative number when it never did. Waits for the program to leave.
double SecondsToShown(const QString& program, const QString& home)
{
    const QString probeLog = QDir(home).filePath(QStringLiteral("probe.log"));
    QFile::remove(probeLog);
    QProcess process;
    process.setProcessEnvironment(Environment(home, probeLog));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    double seconds = -1;
    while (timer.elapsed() < 120000) {
        QFile log(probeLog);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("shown")) {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            break;
        }
        if (process.state() == QProcess::NotRunning && timer.elapsed() > 1000)
            break;
        QThread::usleep(250);
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return seconds;
}

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// A home as the program leaves it after a run, with ten recent missions and
// ten user tools.
const QTemporaryDir& PopulatedHome()
{
    static QTemporaryDir home;
    static bool made = false;
    if (made)
        return home;
    made = true;
    SecondsToShown(QStringLiteral(RANKWRIGHT_PROGRAM), home.path());
    const QDir folder(home.path());
    folder.mkpath(QStringLiteral("Missions"));
    folder.mkpath(QStringLiteral("Tools"));
    QString tools;
    for (int i = 1; i <= 10; ++i) {
        const QString mission = folder.filePath(QStringLiteral("Missions/site%1.mis").arg(i));
        QFile file(mission);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Mission]\n");
        IniFile::WriteValue(folder.filePath(QStringLiteral("rankwright.ini")), QStringLiteral("Recent Files"),
                            QStringLiteral("File%1").arg(i), mission);
        const QString tool = folder.filePath(QStringLiteral("Tools/tool%1").arg(i));
        QFile script(tool);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nexit 0\n");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        tools += QStringLiteral("\r\n") + tool;
    }
    ConfigStore user;
    const QString userStore = folder.filePath(QStringLiteral("scuser40.cfg"));
    user.Load(userStore);
    user.Set(QStringLiteral("UserTools"), tools);
    user.Save(userStore);
    return home;
}

enum Home { Fresh, Populated };

void Run(benchmark::State& state, const QString& program, Home kind)
{
    for (auto _ : state) {
        QTemporaryDir home;
        if (kind == Populated)
            CopyFolder(PopulatedHome().path(), home.path());
        const double seconds = SecondsToShown(program, home.path());
        if (seconds < 0) {
            state.SkipWithError("the main window was never shown");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MinimalWindow(benchmark::State& state)
{
    Run(state, QStringLiteral(RANKWRIGHT_MINIMAL_WINDOW), Fresh);
}
void BM_RankwrightFreshHome(benchmark::State& state)
{
    Run(state, QStringLiteral(RANKWRIGHT_PROGRAM), Fresh);
}
void BM_RankwrightPopulatedHome(benchmark::State& state)
{
    Run(state, QStringLiteral(RANKWRIGHT_PROGRAM), Populated);
}

BENCHMARK(BM_MinimalWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankwrightFreshHome)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankwrightPopulatedHome)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
