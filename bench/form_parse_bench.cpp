// The readers of outside pages' forms (submission, log-in and search forms)
// over pages of 100 KB, 1 MB and 10 MB that hold what slows a careless reader:
// half of each page forms without an ACTION or an end, the rest the fields of
// the one real form with scripts between them. After the runs the program
// prints, for each reader, the time of 1 MB over 100 KB and of 10 MB over
// 1 MB: linear reading gives about 10 for each (12 at most).
#include "engines/engine_class.h"
#include "engines/login_form.h"
#include "engines/search_form.h"
#include "engines/submission_form.h"
#include "platform/app_identity.h"
#include "services/submitter_log_in_cfg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QTemporaryDir* g_home = nullptr;
// Seconds per reading, by reader and page size.
QMap<QString, QMap<qint64, double>> g_seconds;

QByteArray HostilePage(qint64 size)
{
    QByteArray page = "<html><body>";
    page.reserve(size + 256);
    while (page.size() < size / 2)
        page += "<form><p>x</p>";
    page += "<form action=/add>";
    for (int n = 0; page.size() < size; ++n)
        page += "<input type=hidden name=f" + QByteArray::number(n) +
                " value=\"a&amp;b\"><script>var s='<form>';</script>";
    return page;
}

QString PageFile(qint64 size)
{
    const QString path = g_home->filePath(QStringLiteral("page-%1.htm").arg(size));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(HostilePage(size));
    }
    return path;
}

EngineClass Job()
{
    EngineClass search;
    search.SetEngineName(QStringLiteral("Bench"));
    search.SetPackName(QStringLiteral("Bench"));
    search.SetSearchURL(QStringLiteral("http://host/form.htm"));
    search.SetSubmitterLoginCfg(std::make_shared<CSubmitterLogInCfg>());
    return search;
}

void Record(benchmark::State& state, const char* reader, double seconds)
{
    g_seconds[QString::fromLatin1(reader)][state.range(0)] = seconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_SubmissionForm(benchmark::State& state)
{
    const QString file = PageFile(state.range(0));
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        EngineClass search = Job();
        QString path = file;
        QString setting;
        clock.start();
        benchmark::DoNotOptimize(MissionModule::ParseSubmitterPattern(path, search, setting));
        ns += clock.nsecsElapsed();
    }
    Record(state, "submission form", static_cast<double>(ns) / 1e9);
}

void BM_LogInForm(benchmark::State& state)
{
    const QString file = PageFile(state.range(0));
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        EngineClass search = Job();
        QString setting;
        QString method;
        clock.start();
        benchmark::DoNotOptimize(MissionModule::ParseSubmitterLoginPattern(file, search, setting, method));
        ns += clock.nsecsElapsed();
    }
    Record(state, "log-in form", static_cast<double>(ns) / 1e9);
}

void BM_SearchForm(benchmark::State& state)
{
    const QString text = QString::fromLatin1(HostilePage(state.range(0)));
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        QString page = text;
        clock.start();
        benchmark::DoNotOptimize(MissionModule::ParseSearchPattern(page, QStringLiteral("http://host/"), QString()));
        ns += clock.nsecsElapsed();
    }
    Record(state, "search form", static_cast<double>(ns) / 1e9);
}

constexpr qint64 K100 = 100 * 1024;
constexpr qint64 M1 = 1024 * 1024;
constexpr qint64 M10 = 10 * 1024 * 1024;

BENCHMARK(BM_SubmissionForm)->Arg(K100)->Arg(M1)->Arg(M10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogInForm)->Arg(K100)->Arg(M1)->Arg(M10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchForm)->Arg(K100)->Arg(M1)->Arg(M10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    g_home = &home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto reader = g_seconds.cbegin(); reader != g_seconds.cend(); ++reader) {
        const auto& s = reader.value();
        if (s.contains(K100) && s.contains(M1) && s.contains(M10) && s.value(K100) > 0 && s.value(M1) > 0)
            std::printf("%-16s 1 MB / 100 KB = %5.2f   10 MB / 1 MB = %5.2f   (linear: about 10, at most 12)\n",
                        qPrintable(reader.key()), s.value(M1) / s.value(K100), s.value(M10) / s.value(M1));
    }
    return 0;
}
