// The reporting-database export of every day of a year's history (7,000,000
// records, about 19,200 a day) with a loader that does nothing, against one
// plain read of the same history. RW_EXPORT_BENCH_RECORDS sets another size.
#include "integrations/export_locale.h"
#include "integrations/export_status_sink.h"
#include "integrations/vistaledgers_export_run.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDate LastDay(2024, 12, 31);
// 2024 is a leap year: 365 days before LastDay is January 1.
constexpr int Days = 366;

// An unset, non-numeric, zero or negative value falls back to 7,000,000.
int Records()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RW_EXPORT_BENCH_RECORDS", &ok);
    return ok && n > 0 ? n : 7000000;
}

struct NoStatus : IExportStatusSink {
    void setStatusBar(const QString&, bool) override {}
};

struct ExportFixture {
    QTemporaryDir dir;
    QString history;

    // Runs once, on the first call of Shared(). The home variable is set before the identity reset
    // and the settings write, so the loader setting goes with the temporary folder.
    ExportFixture()
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
        history = dir.filePath(QStringLiteral("History3-1.dat"));
        CReportsDataFile file;
        file.CreateReplacement(history);
        CReportsResult row;
        const int records = Records();
        // Rounding up keeps the day index below Days and the divisor above zero. For 7,000,000
        // records: 7,000,000 / 366 + 1 = 19,126 a day, and the last record falls on index
        // 6,999,999 / 19,126 = 365, which is LastDay itself.
        const int perDay = records / Days + 1;
        for (int i = 0; i < records; ++i) {
            // Dates only rise with i. Record 205, for example, is on the first day, from Google,
            // with keyword number 205, page5.html, positions 6 and 5, page 6, and not from the
            // user's domain (205 % 3 is 1).
            row.SetRunDate(OleDate::FromDateAndTime(LastDay.addDays(i / perDay - Days + 1), QTime(9, 0)));
            row.SetStatusCode(QStringLiteral("SUCCESS"));
            row.SetEngine(i % 2 ? QStringLiteral("Google") : QStringLiteral("Bing"));
            row.SetKeyword(QStringLiteral("keyword number %1").arg(i % 1000));
            row.SetUrl(QStringLiteral("http://www.example.com/page%1.html").arg(i % 50));
            row.SetPosition(0, static_cast<qint16>(i % 100 + 1));
            row.SetPosition(1, static_cast<qint16>(i % 100));
            row.SetPage(static_cast<qint16>(i % 10 + 1));
            row.SetMatchesScanned(100);
            row.SetIsFromUserDomain(i % 3 == 0);
            file.WriteNextResult(&row);
        }
        file.CommitReplacement();
        // /bin/true exits at once with success, so no real loader's work enters the export time.
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("VistaledgersDataLoader"), QStringLiteral("/bin/true"));
        // A fixed locale and clock make runs alike on every machine. The clock stands at 18:00 on
        // LastDay, nine hours after the newest record.
        ExportLocale::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(LastDay, QTime(18, 0))));
    }
};

// Both benchmarks call this before their timed loop, so generating the history is not measured,
// and both read the same file.
ExportFixture& Shared()
{
    static ExportFixture fixture;
    return fixture;
}

// The reference cost: open, decode every record into one reused row, close.
void BM_PlainRead(benchmark::State& state)
{
    ExportFixture& fixture = Shared();
    for (auto _ : state) {
        CReportsDataFile file;
        file.OpenDataFile(fixture.history);
        CReportsResult row;
        qint64 read = 0;
        while (file.GetNextResult(row))
            ++read;
        file.CloseDataFile();
        benchmark::DoNotOptimize(read);
        state.counters["records"] = double(read);
    }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// Inputs and run are built anew inside the timed loop, and the target folder is created before the
// run starts. The "days" counter shows how many days the history held: 366 at the default size.
void BM_ExportAllDates(benchmark::State& state)
{
    ExportFixture& fixture = Shared();
    for (auto _ : state) {
        VistaledgersExportInputs inputs;
        inputs.bExportType = 1;
        inputs.sHistoryFileName = fixture.history;
        inputs.sExportLocation = fixture.dir.filePath(QStringLiteral("exports"));
        QDir().mkpath(inputs.sExportLocation);
        NoStatus status;
        VistaledgersExportRun run(inputs, status);
        run.SetRange(VistaledgersExportRun::Range::AllDates);
        run.ExportNow(false);
        state.counters["days"] = double(run.HistoryDays().size());
        benchmark::DoNotOptimize(inputs.sLastExportOnPrimary);
    }
}
BENCHMARK(BM_ExportAllDates)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The history is not built here, so a filter that matches no benchmark costs nothing.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
