#include "reports/history_upkeep.h"

#include "platform/app_error.h"
#include "platform/clock.h"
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
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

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

// Keeps a copy of a damaged file beside it, as "<name>.damaged-<yyyymmdd>"
// (then "-2", "-3" ... when that name is taken), before it is replaced; the
// path of the copy.
QString KeepAside(const QString& path)
{
    const QString base =
        path + QStringLiteral(".damaged-") + Clock::Instance().Now().date().toString(QStringLiteral("yyyyMMdd"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(CommonProcs::PlatformPath(aside)); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(CommonProcs::PlatformPath(path), CommonProcs::PlatformPath(aside)))
        throw AppError(AppError::FileError,
                       QStringLiteral("The damaged history file %1 could not be kept as %2; it is left as it is and "
                                      "this run was not added to it.")
                           .arg(path, aside),
                       kModule);
    return aside;
}

// Writes the history file anew: the rows of every day but dropDay (when given)
// carried over in their order, then this run's rows; the
// new file is renamed over the old one, which stays locked until then and stays
// as it was on any failure.
// When not every record the old file counts can be read, the old file is first
// kept aside (KeepAside) and the new file holds every record that could be
// read, before the damage and after it: a repair, which *repaired* names (the
// damage and the copy), and still a success.
bool RewriteHistory(const QString& historyFile, std::optional<double> dropDay, const CReportsResults& results,
                    TraceScope& trace, QString* repaired)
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
    const qint32 count = old.ResultCount();
    // The counted records are read; once damage is seen, every record up to
    // the file's end is, since the damage may have taken bytes that the count
    // stands for and the records behind it are whole.
    qint32 read = 0;
    bool damageSeen = false;
    for (qint32 i = 0; damageSeen ? !old.AtEnd() : i < count; ++i) {
        CReportsResult row; // each record's own: one that cannot be read leaves nothing of another
        if (!old.GetNextResult(row)) {
            damageSeen = true;
            continue;
        }
        ++read;
        if ((!dropDay || GlobalModule::DateOnly(row.RunDate()) != *dropDay) && !fresh.WriteNextResult(&row))
            return false;
    }
    if (!fresh.WriteResultsData(results))
        return false;
    if (!damageSeen)
        return fresh.CommitReplacement();
    // What was lost is what the count held that could not be read; damage
    // that took no counted record (bytes behind the last) still lost one.
    const qint32 unread = qMax<qint32>(1, count - read);

    const QString aside = KeepAside(historyFile);
    if (!fresh.CommitReplacement())
        return false;
    const QString note = QStringLiteral("The history file %1 was damaged: %2 of its %3 records could not be read. "
                                        "It was kept as %4, and the history file was written anew with every "
                                        "record that could be read and the rows of this run.")
                             .arg(historyFile)
                             .arg(unread)
                             .arg(count)
                             .arg(aside);
    TraceLog::Instance().Note(note);
    if (repaired)
        *repaired = note;
    return true;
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

namespace {

// The rows of the latest-run file: this run's, except that a search not
// measured now keeps the rows of its last measurement (as the previous-day
// file holds them) in place of its own, when that file has such rows.
void LatestRows(const MissionDataType& mission, const QString& previousDayFile,
                const QList<std::pair<QString, QString>>& unmeasured, const CReportsResults& results,
                CReportsResults& into)
{
    const auto trimmed = [](const QString& text) { return CommonProcs::TrimChars(text, QStringLiteral(" ")); };
    const auto keyOf = [&trimmed](const QString& engine, const QString& keyword) {
        return trimmed(engine) + QChar(0) + trimmed(keyword);
    };
    // The key of a previous row (under the engine's name or its former one)
    // and the key of the search it stands for now.
    QHash<QString, QString> searches;
    for (const auto& [engine, keyword] : unmeasured) {
        const QString key = keyOf(engine, keyword);
        searches.insert(key, key);
        const qsizetype at = mission.PickedEngines.indexOf(engine);
        const QString alias = at >= 0 ? trimmed(mission.OldEngineName.value(at)) : QString();
        if (!alias.isEmpty())
            searches.insert(keyOf(alias, keyword), key);
    }
    QList<CReportsResult> carried;
    QSet<QString> measuredBefore;
    CReportsDataFile file;
    if (file.OpenDataFile(previousDayFile)) {
        const qint32 count = file.ResultCount();
        for (qint32 i = 0; i < count && !file.AtEnd(); ++i) {
            CReportsResult row;
            file.GetNextResult(row);
            const auto search = searches.constFind(keyOf(row.Engine(), row.Keyword()));
            if (search == searches.constEnd())
                continue;
            // A search that was not measured then either has nothing to keep.
            const bool failed = !row.PagesFound() && (row.StatusCode() == QLatin1String("ERROR") ||
                                                      row.Position(0) == CReportsResult::NotMeasured);
            if (failed)
                continue;
            carried.append(row);
            measuredBefore.insert(search.value());
        }
        file.CloseDataFile();
    }
    into.Reserve(results.Count() + static_cast<qint32>(carried.size()));
    for (const std::shared_ptr<CReportsResult>& row : results) {
        if (measuredBefore.isEmpty() || !measuredBefore.contains(keyOf(row->Engine(), row->Keyword())))
            *into.Add() = *row;
    }
    for (const CReportsResult& row : carried)
        *into.Add() = row;
}

} // namespace

bool SaveHistory(const MissionDataType& mission, CReportsResults& results,
                 const QList<std::pair<QString, QString>>& unmeasured, QString* repaired)
{
    TraceScope trace(kModule, QStringLiteral("FUNCTION SAVEHISTORY"));
    if (repaired)
        repaired->clear();
    try {
        if (results.Count() == 0 || results.Item(1)->Keyword().isEmpty())
            return true;
        const DataFiles files = DataFilesOf(mission);

        for (const auto& row : results) {
            row->SetRunDate(mission.LastRunDate);
            // A search that read fewer listings keeps its own number, one
            // whose engine found none its mark.
            if (row->MatchesScanned() == CReportsResult::NoListings)
                continue;
            if (row->MatchesScanned() <= 0 || row->MatchesScanned() > mission.SearchMatches)
                row->SetMatchesScanned(mission.SearchMatches);
        }

        // The latest-run file holds this run's rows, a search this run could
        // not measure by the rows of its last measurement.
        {
            CReportsResults kept;
            if (!unmeasured.isEmpty())
                LatestRows(mission, files.PreviousDayFile, unmeasured, results, kept);
            const CReportsResults& latest = unmeasured.isEmpty() ? results : kept;
            CReportsDataFile lastRun;
            const bool written = lastRun.CreateReplacement(files.LastRunFile) && lastRun.WriteResultsData(latest) &&
                                 lastRun.CommitReplacement();
            if (!written && CommonProcs::FileExists(files.LastRunFile))
                CommonModule::DeleteFile(files.LastRunFile, false);
        }

        const double runDay = GlobalModule::DateOnly(mission.LastRunDate);
        if (CommonProcs::FileExists(files.HistoryFile) && GlobalModule::DateOnly(mission.PriorRunDate()) == runDay)
            return RewriteHistory(files.HistoryFile, runDay, results, trace, repaired);

        CReportsDataFile history;
        if (!history.OpenDataFile(files.HistoryFile))
            return true;
        if (history.WriteResultsData(results))
            return true;
        // A file that lacks records it counts is written anew (and kept
        // aside); any other failure has left it as it was.
        const bool damaged = history.IsDamaged();
        history.CloseDataFile();
        if (damaged)
            return RewriteHistory(files.HistoryFile, std::nullopt, results, trace, repaired);
        return false;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace HistoryUpkeep
