// From start to the main window's first paint event (the first picture of the
// window the user sees): the real program with a fresh home and with a home a few runs have filled
// (settings, stores, ten recent files, ten user tools), against the smallest Qt
// Widgets main window. Every program is started the same way, with the exit
// probe loaded: it notes that paint in its log with the CPU the process used so
// far (all its threads), and then chooses File > Exit. The time is from
// QProcess::start to the note; leaving is not measured. The three starts run
// interleaved, round by round, and the ratios (of wall time and of CPU) are
// taken per round.
//
// The real program shows its start page (on as it ships) after that paint; the
// probe waits for the first paint of the start page's browser window too, and
// the bench prints that time and CPU beside the ratios, without a goal, so that
// the work the start-up puts behind its first picture stays in sight.
//
// RANKWRIGHT_STARTUP_PICTURES, when set, names a folder: after the rounds the
// bench starts the program once more with a fresh home and once with the
// populated one, unmeasured, and the probe saves what the display shows of the
// main window right after its first paint (fresh-first-paint.png,
// populated-first-paint.png) and after the start page's first paint
// (fresh-start-page.png, populated-start-page.png), each beside the window as
// its own paint draws it (the same names ending in -drawn.png); the probe's
// notes of them are printed.
//
// The platform is the one users run on: the display of the environment (xcb)
// when DISPLAY is set, else offscreen; RANKWRIGHT_STARTUP_PLATFORM names another.
#include "bench_stats.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "tests/support/exit_probe/exit_probe_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

using BenchStats::Median;

struct Start {
    double seconds = -1; // negative: the main window never painted
    double cpuSeconds = 0;
    double awaitedSeconds = -1; // negative: nothing awaited, or it never painted
    double awaitedCpuSeconds = 0;
};

// The CPU seconds of the probe's line that starts with the word given; false
// while there is no whole line.
bool ProbeLine(const QByteArray& text, const QByteArray& word, double& cpuSeconds)
{
    const qsizetype at = text.indexOf(word + ' ');
    if (at < 0 || (at > 0 && text.at(at - 1) != '\n'))
        return false;
    const qsizetype end = text.indexOf('\n', at);
    if (end < 0)
        return false;
    cpuSeconds = text.mid(at + word.size() + 1, end - at - word.size() - 1).toDouble() / 1e6;
    return true;
}

QString Platform()
{
    const QString named = qEnvironmentVariable("RANKWRIGHT_STARTUP_PLATFORM");
    if (!named.isEmpty())
        return named;
    return qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb");
}

// Starts the program in the home; the time and CPU until the main window's
// first paint, and, when a window class is awaited, until that window's first
// paint. Waits for the program to leave. With pictures given, the probe saves
// the window's pictures at pictures + "-first-paint.png" and (awaited)
// pictures + "-start-page.png".
Start StartUntilShown(const QString& program, const QString& home, const QString& await = {},
                      const QString& pictures = {})
{
    const QString probeLog = QDir(home).filePath(QStringLiteral("probe.log"));
    QFile::remove(probeLog);
    QProcess process;
    QProcessEnvironment environment = ExitProbeEnvironment(home, probeLog, Platform());
    if (!await.isEmpty())
        environment.insert(QStringLiteral("RANKWRIGHT_PROBE_AWAIT"), await);
    if (!pictures.isEmpty()) {
        environment.insert(QStringLiteral("RANKWRIGHT_PROBE_PICTURE"), pictures + QStringLiteral("-first-paint.png"));
        if (!await.isEmpty())
            environment.insert(QStringLiteral("RANKWRIGHT_PROBE_AWAITED_PICTURE"),
                               pictures + QStringLiteral("-start-page.png"));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    Start start;
    while (timer.elapsed() < 120000) {
        QFile log(probeLog);
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray text = log.readAll();
            if (start.seconds < 0 && ProbeLine(text, "paint", start.cpuSeconds))
                start.seconds = double(timer.nsecsElapsed()) / 1e9;
            if (start.seconds >= 0 && !await.isEmpty() && ProbeLine(text, "awaited", start.awaitedCpuSeconds))
                start.awaitedSeconds = double(timer.nsecsElapsed()) / 1e9;
            if (start.seconds >= 0 && (await.isEmpty() || start.awaitedSeconds >= 0 || text.contains("exit\n")))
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
    return start;
}

double SecondsToShown(const QString& program, const QString& home)
{
    return StartUntilShown(program, home).seconds;
}

// The program measured: the one built beside this benchmark, or the one
// RANKWRIGHT_STARTUP_PROGRAM names (an earlier build, to set two side by side).
QString Program()
{
    const QString named = qEnvironmentVariable("RANKWRIGHT_STARTUP_PROGRAM");
    return named.isEmpty() ? QStringLiteral(RANKWRIGHT_PROGRAM) : named;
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
    SecondsToShown(Program(), home.path());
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

// The window the start page opens in: what the program shows after its first picture.
const QString StartPageWindow = QStringLiteral("WebBrowserForm");

// Rounds of three starts, one after the other: the minimal window, the program
// with a fresh home, the program with a populated home. Interleaving them lets
// a change in the machine's load reach all three alike. "fresh_ratio" and
// "populated_ratio" are the medians of each round's start over the same
// round's minimal window; "_min" and "_max" their spread; the "_ms" counters
// the median times.
void BM_StartupRatio(benchmark::State& state)
{
    const QString program = Program();
    std::vector<double> minimal, fresh, populated, freshRatio, populatedRatio, freshCpuRatio, populatedCpuRatio;
    std::vector<double> freshPage, populatedPage, freshPageCpu, populatedPageCpu;
    PopulatedHome();
    for (auto _ : state) {
        QTemporaryDir minimalHome;
        QTemporaryDir freshHome;
        QTemporaryDir populatedHome;
        CopyFolder(PopulatedHome().path(), populatedHome.path());
        const Start m = StartUntilShown(QStringLiteral(RANKWRIGHT_MINIMAL_WINDOW), minimalHome.path());
        const Start f = StartUntilShown(program, freshHome.path(), StartPageWindow);
        const Start p = StartUntilShown(program, populatedHome.path(), StartPageWindow);
        if (m.seconds <= 0 || f.seconds < 0 || p.seconds < 0 || m.cpuSeconds <= 0) {
            state.SkipWithError("the main window never painted");
            return;
        }
        minimal.push_back(m.seconds);
        fresh.push_back(f.seconds);
        populated.push_back(p.seconds);
        freshRatio.push_back(f.seconds / m.seconds);
        populatedRatio.push_back(p.seconds / m.seconds);
        freshCpuRatio.push_back(f.cpuSeconds / m.cpuSeconds);
        populatedCpuRatio.push_back(p.cpuSeconds / m.cpuSeconds);
        if (f.awaitedSeconds >= 0) {
            freshPage.push_back(f.awaitedSeconds);
            freshPageCpu.push_back(f.awaitedCpuSeconds);
        }
        if (p.awaitedSeconds >= 0) {
            populatedPage.push_back(p.awaitedSeconds);
            populatedPageCpu.push_back(p.awaitedCpuSeconds);
        }
        state.SetIterationTime(f.seconds);
    }
    const auto spread = [](const std::vector<double>& values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return std::pair<double, double>{*low, *high};
    };
    state.counters["minimal_ms"] = Median(minimal) * 1000;
    state.counters["fresh_ms"] = Median(fresh) * 1000;
    state.counters["populated_ms"] = Median(populated) * 1000;
    state.counters["fresh_ratio"] = Median(freshRatio);
    state.counters["populated_ratio"] = Median(populatedRatio);
    state.counters["fresh_cpu_ratio"] = Median(freshCpuRatio);
    state.counters["populated_cpu_ratio"] = Median(populatedCpuRatio);
    const auto [fl, fh] = spread(freshRatio);
    const auto [pl, ph] = spread(populatedRatio);
    const auto [fcl, fch] = spread(freshCpuRatio);
    const auto [pcl, pch] = spread(populatedCpuRatio);
    std::printf("to the first paint of the main window, ");
    std::printf("start-up over the minimal window on %s, %zu interleaved rounds: wall time fresh home %.2fx "
                "(%.2f-%.2f), populated home %.2fx (%.2f-%.2f); CPU fresh %.2fx (%.2f-%.2f), populated %.2fx "
                "(%.2f-%.2f); minimal window %.1f ms\n",
                qPrintable(Platform()), freshRatio.size(), Median(freshRatio), fl, fh, Median(populatedRatio), pl, ph,
                Median(freshCpuRatio), fcl, fch, Median(populatedCpuRatio), pcl, pch, Median(minimal) * 1000);
    const auto pageLine = [&](const char* home, const std::vector<double>& wall, const std::vector<double>& cpu,
                              std::size_t rounds) {
        if (wall.empty()) {
            std::printf("  start page (no goal), %s home: never shown in %zu rounds\n", home, rounds);
            return;
        }
        std::printf("  start page (no goal), %s home: shown after %.1f ms, %.1f ms of CPU (%zu of %zu rounds)\n", home,
                    Median(wall) * 1000, Median(cpu) * 1000, wall.size(), rounds);
    };
    pageLine("fresh", freshPage, freshPageCpu, freshRatio.size());
    pageLine("populated", populatedPage, populatedPageCpu, freshRatio.size());
    const QString pictures = qEnvironmentVariable("RANKWRIGHT_STARTUP_PICTURES");
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures);
        QTemporaryDir freshHome;
        QTemporaryDir populatedHome;
        CopyFolder(PopulatedHome().path(), populatedHome.path());
        for (const auto& [name, home] : {std::pair{QStringLiteral("fresh"), freshHome.path()},
                                         std::pair{QStringLiteral("populated"), populatedHome.path()}}) {
            const QString prefix = QDir(pictures).filePath(name);
            StartUntilShown(program, home, StartPageWindow, prefix);
            std::printf("  pictures, %s home (%s-first-paint.png, %s-start-page.png, each with a -drawn one):\n",
                        qPrintable(name), qPrintable(prefix), qPrintable(prefix));
            QFile log(QDir(home).filePath(QStringLiteral("probe.log")));
            if (log.open(QIODevice::ReadOnly))
                for (const QByteArray& line : log.readAll().split('\n'))
                    if (line.startsWith("picture"))
                        std::printf("    %s\n", line.constData());
        }
    }
}

BENCHMARK(BM_StartupRatio)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
