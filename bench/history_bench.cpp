// SaveHistory on a mission whose History3- file holds 2,000,000 records: the
// appending path (the first run of a day) and the same-day path (a later run
// of the day, which carries every other day's rows into a new file); the first
// append of a run with and without the record of the chain found whole; and
// the reading of such a history. The history is generated once per process.
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/data_file_chain_record.h"
#include "reports/history_upkeep.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int HistoryRecords = 2000000;
constexpr int RowsPerRun = 2000;
const QDate LastDay(2024, 3, 15);

void FillRow(CReportsResult& row, int i, double runDate)
{
    row.SetRunDate(runDate);
    row.SetStatusCode(QStringLiteral("SUCCESS"));
    row.SetEngine(i % 2 ? QStringLiteral("Google") : QStringLiteral("Bing"));
    row.SetKeyword(QStringLiteral("keyword number %1").arg(i % 1000));
    row.SetUrl(QStringLiteral("http://www.example.com/page%1.html").arg(i % 50));
    row.SetPosition(0, static_cast<qint16>(i % 100 + 1));
    row.SetPosition(1, static_cast<qint16>(i % 100));
    row.SetPage(static_cast<qint16>(i % 10 + 1));
    row.SetMatchesScanned(100);
    row.SetDetailLink(QStringLiteral("#D%1").arg(i % 1000));
    row.SetIsFromUserDomain(i % 3 == 0);
    row.SetPagesFound(true);
}

// The folder and the generated history, made once per process: runs of
// RowsPerRun rows, one a day, the last one on LastDay.
struct Fixture {
    QTemporaryDir dir;
    QString source;

    Fixture()
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        source = dir.filePath(QStringLiteral("History3-source.dat"));
        CReportsDataFile file;
        file.CreateReplacement(source);
        CReportsResult row;
        const int days = HistoryRecords / RowsPerRun;
        for (int i = 0; i < HistoryRecords; ++i) {
            const int day = i / RowsPerRun;
            FillRow(row, i, OleDate::FromDateAndTime(LastDay.addDays(day - days + 1), QTime(9, 0)));
            file.WriteNextResult(&row);
        }
        file.CommitReplacement();
        QDir().mkpath(dir.filePath(QStringLiteral("results")));
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_SaveHistory(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const bool sameDay = state.range(0) != 0;
    MissionDataType mission;
    mission.MissionID = 1;
    mission.SearchMatches = 100;
    mission.OutputPath = fixture.dir.filePath(QStringLiteral("results"));
    const QDate runDay = sameDay ? LastDay : LastDay.addDays(1);
    mission.LastRunDate = OleDate::FromDateAndTime(runDay, QTime(15, 0));
    mission.PriorLastRunDate = OleDate::FromDateAndTime(sameDay ? LastDay : LastDay.addDays(-1), QTime(9, 0));
    const QString history = HistoryUpkeep::DataFilesOf(mission).HistoryFile;

    CReportsResults rows;
    for (int i = 0; i < RowsPerRun; ++i)
        FillRow(*rows.Add(), i, 0);

    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(history);
        QFile::copy(fixture.source, history);
        state.ResumeTiming();
        benchmark::DoNotOptimize(HistoryUpkeep::SaveHistory(mission, rows));
    }
    state.SetItemsProcessed(state.iterations() * (sameDay ? HistoryRecords : RowsPerRun));
    state.counters["bytes"] = static_cast<double>(QFile(history).size());
}
BENCHMARK(BM_SaveHistory)->ArgName("sameDay")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first append of a run to the long history, as a new day's run makes
// it: opened, the run's rows appended, closed. remembered=0: the chain of
// counted records is walked from the first (a file nobody vouches for);
// remembered=1: the side record that the previous close left vouches for the
// file as it is, and the walk is skipped.
void BM_FirstAppendOfARun(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const bool remembered = state.range(0) != 0;
    const QString history = fixture.dir.filePath(QStringLiteral("results/History3-append.dat"));
    QFile::remove(history);
    QFile::copy(fixture.source, history);
    CReportsResults rows;
    for (int i = 0; i < RowsPerRun; ++i)
        FillRow(*rows.Add(), i, OleDate::FromDateAndTime(LastDay.addDays(1), QTime(9, 0)));
    // A first run that leaves the record behind.
    {
        CReportsDataFile file;
        file.OpenDataFile(history);
        file.WriteResultsData(rows);
    }
    for (auto _ : state) {
        if (!remembered) {
            state.PauseTiming();
            QFile::remove(DataFileChainRecord::RecordPathOf(history));
            state.ResumeTiming();
        }
        CReportsDataFile file;
        file.OpenDataFile(history);
        benchmark::DoNotOptimize(file.WriteResultsData(rows));
        file.CloseDataFile();
    }
    state.SetItemsProcessed(state.iterations() * RowsPerRun);
    state.counters["bytes"] = static_cast<double>(QFile(history).size());
}
BENCHMARK(BM_FirstAppendOfARun)->ArgName("remembered")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the whole history, as the export and the Trend report do.
void BM_ReadHistory(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        CReportsDataFile file;
        file.OpenDataFile(fixture.source);
        CReportsResult row;
        qint32 read = 0;
        for (qint32 i = 0; i < file.ResultCount() && file.GetNextResult(row); ++i)
            ++read;
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * HistoryRecords);
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
