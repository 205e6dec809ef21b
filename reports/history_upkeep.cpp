#include "reports/history_upkeep.h"

#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "reports/history_conversion.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "core/common_module.h"
#include "services/date_helpers.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace HistoryUpkeep {

namespace {

const QString kModule = QStringLiteral("CREPORTS.CLS");

// Puts the file in the target's place in one step, replacing the target.
void RenameOver(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(CommonProcs::PlatformPath(from));
    const QByteArray target = QFile::encodeName(CommonProcs::PlatformPath(to));
    if (std::rename(source.constData(), target.constData()) != 0)
        throw AppError(AppError::FileError,
                       QStringLiteral("Cannot rename %1 to %2: %3")
                           .arg(from, to, QString::fromLocal8Bit(std::strerror(errno))),
                       kModule);
}

// The rows of the run day in the history file replaced by this run's rows:
// the other days' rows are carried into a new file beside the history file,
// this run's rows follow them, and the new file is renamed over the old one.
// The old file stays locked until then, and stays as it was on any failure.
bool ReplaceDay(const QString& historyFile, double runDay, const CReportsResults& results, TraceScope& trace)
{
    CReportsDataFile old;
    if (!old.OpenDataFile(historyFile)) {
        // Not a results data file: it is left as it is, as the appending path does.
        trace.Error(AppError(AppError::FileError,
                             QStringLiteral("The history file %1 is not a results data file; the run was not added.")
                                 .arg(historyFile),
                             kModule));
        return true;
    }
    CReportsDataFile fresh;
    if (!fresh.CreateReplacement(historyFile))
        return false;
    CReportsResult row;
    const qint32 count = old.ResultCount();
    for (qint32 i = 0; i < count; ++i) {
        if (!old.GetNextResult(row)) {
            if (old.AtEnd())
                break;
            continue;
        }
        if (GlobalModule::DateOnly(row.RunDate()) != runDay && !fresh.WriteNextResult(&row))
            return false;
    }
    if (!fresh.WriteResultsData(results))
        return false;
    return fresh.CommitReplacement();
}

} // namespace

DataFiles DataFilesOf(const MissionDataType& mission)
{
    DataFiles files;
    files.HistoryFile = HistoryConversion::DataFileName(mission, QStringLiteral("History3-"));
    files.LastRunFile = HistoryConversion::DataFileName(mission, QStringLiteral("LastRun3-"));
    files.PreviousDayFile = HistoryConversion::DataFileName(mission, QStringLiteral("PreviousDay3-"));
    return files;
}

bool GetPreviousData(MissionDataType& mission, std::shared_ptr<CReportsResults>& previousResults,
                     qint32& previousCount, const UserDomainTest& isUserDomainUrl)
{
    TraceScope trace(kModule, QStringLiteral("FUNCTION GETPREVIOUSDATA"));
    try {
        previousResults = std::make_shared<CReportsResults>();
        const DataFiles files = DataFilesOf(mission);
        const double previousDay = mission.PreviousRunDate;
        const double runDate = mission.LastRunDate;

        // The first run of a new day: the latest run becomes the previous day.
        if (GlobalModule::DateOnly(previousDay) < GlobalModule::DateOnly(runDate) &&
            CommonProcs::FileExists(files.LastRunFile)) {
            RenameOver(files.LastRunFile, files.PreviousDayFile);
            mission.PreviousRunDate = runDate;
        }

        previousCount = -1;
        CReportsDataFile file;
        if (!file.OpenDataFile(files.PreviousDayFile))
            return true;
        const qint32 count = file.ResultCount();
        for (qint32 i = 0; i < count; ++i) {
            if (file.AtEnd())
                break;
            std::shared_ptr<CReportsResult> row = previousResults->Add();
            file.GetNextResult(*row);
            // The user's domains as they stand now decide, not the stored flag.
            if (isUserDomainUrl)
                row->SetIsFromUserDomain(isUserDomainUrl(row->Url()));
        }
        previousCount = previousResults->Count();
        file.CloseDataFile();
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

bool SaveHistory(const MissionDataType& mission, CReportsResults& results)
{
    TraceScope trace(kModule, QStringLiteral("FUNCTION SAVEHISTORY"));
    try {
        if (results.Count() == 0 || results.Item(1)->Keyword().isEmpty())
            return true;
        const DataFiles files = DataFilesOf(mission);

        for (const auto& row : results) {
            row->SetRunDate(mission.LastRunDate);
            row->SetMatchesScanned(mission.SearchMatches);
        }

        // The latest-run file holds this run's rows only.
        {
            CReportsDataFile lastRun;
            const bool written = lastRun.CreateReplacement(files.LastRunFile) && lastRun.WriteResultsData(results) &&
                                 lastRun.CommitReplacement();
            if (!written && CommonProcs::FileExists(files.LastRunFile))
                CommonModule::DeleteFile(files.LastRunFile, false);
        }

        const double runDay = GlobalModule::DateOnly(mission.LastRunDate);
        if (CommonProcs::FileExists(files.HistoryFile) && GlobalModule::DateOnly(mission.PriorRunDate()) == runDay)
            return ReplaceDay(files.HistoryFile, runDay, results, trace);

        CReportsDataFile history;
        if (history.OpenDataFile(files.HistoryFile)) {
            history.WriteResultsData(results);
            history.CloseDataFile();
        }
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace HistoryUpkeep
