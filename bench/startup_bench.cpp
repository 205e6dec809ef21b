// From start to the main window shown: the real program with a fresh home and
// with a home a few runs have filled (settings, stores, ten recent files, ten
// user tools), against the smallest Qt Widgets main window. Every program is
// started the same way, offscreen, with the exit probe loaded: it notes the
// main window's first show in its log and then chooses File > Exit. The time
// is from QProcess::start to the note; leaving is not measured. The three
// starts run interleaved, round by round, and the ratios are taken per round.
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

// Starts the program in the home; the seconds until its main window showed,
// or a negative number when it never did. Waits for the program to leave.
double SecondsToShown(const QString& program, const QString& home)
{
    const QString probeLog = QDir(home).filePath(QStringLiteral("probe.log"));
    QFile::remove(probeLog);
    QProcess process;
    process.setProcessEnvironment(ExitProbeEnvironment(home, probeLog));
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Rounds of three starts, one after the other: the minimal window, the program
// with a fresh home, the program with a populated home. Interleaving them lets
// a change in the machine's load reach all three alike. "fresh_ratio" and
// "populated_ratio" are the medians of each round's start over the same
// round's minimal window; "_min" and "_max" their spread; the "_ms" counters
// the median times.
void BM_StartupRatio(benchmark::State& state)
{
    const QString program = Program();
    std::vector<double> minimal;
    std::vector<double> fresh;
    std::vector<double> populated;
    std::vector<double> freshRatio;
    std::vector<double> populatedRatio;
    PopulatedHome();
    for (auto _ : state) {
        QTemporaryDir minimalHome;
        QTemporaryDir freshHome;
        QTemporaryDir populatedHome;
        CopyFolder(PopulatedHome().path(), populatedHome.path());
        const double m = SecondsToShown(QStringLiteral(RANKWRIGHT_MINIMAL_WINDOW), minimalHome.path());
        const double f = SecondsToShown(program, freshHome.path());
        const double p = SecondsToShown(program, populatedHome.path());
        if (m <= 0 || f < 0 || p < 0) {
            state.SkipWithError("the main window was never shown");
            return;
        }
        minimal.push_back(m);
        fresh.push_back(f);
        populated.push_back(p);
        freshRatio.push_back(f / m);
        populatedRatio.push_back(p / m);
        state.SetIterationTime(f);
    }
    const auto [freshLow, freshHigh] = std::minmax_element(freshRatio.begin(), freshRatio.end());
    const auto [popLow, popHigh] = std::minmax_element(populatedRatio.begin(), populatedRatio.end());
    state.counters["minimal_ms"] = Median(minimal) * 1000;
    state.counters["fresh_ms"] = Median(fresh) * 1000;
    state.counters["populated_ms"] = Median(populated) * 1000;
    state.counters["fresh_ratio"] = Median(freshRatio);
    state.counters["fresh_ratio_min"] = *freshLow;
    state.counters["fresh_ratio_max"] = *freshHigh;
    state.counters["populated_ratio"] = Median(populatedRatio);
    state.counters["populated_ratio_min"] = *popLow;
    state.counters["populated_ratio_max"] = *popHigh;
    std::printf("start-up over the minimal window, %zu interleaved rounds: fresh home %.2fx (%.2f-%.2f), "
                "populated home %.2fx (%.2f-%.2f); minimal window %.1f ms\n",
                freshRatio.size(), Median(freshRatio), *freshLow, *freshHigh, Median(populatedRatio), *popLow,
                *popHigh, Median(minimal) * 1000);
}

BENCHMARK(BM_StartupRatio)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
