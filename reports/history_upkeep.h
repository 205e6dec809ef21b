#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <functional>
#include <memory>

class CReportsResults;
struct MissionDataType;

// The upkeep of a mission's three results data files, on behalf of the report
// driver (CReports.GetPreviousData and CReports.SaveHistory):
//   "History3-"     the rows of the latest run of every day the mission ran;
//   "LastRun3-"     the rows of the latest run;
//   "PreviousDay3-" the rows of the last run of an earlier day, with which
//                   every run of the current day is compared.
// The decisions go by the mission record's dates: LastRunDate (start of this
// run), PreviousRunDate (the last run of an earlier day) and PriorRunDate
// (start of the run before this one).
//
// No step loses the history: a file that is rewritten is written beside the
// old one and renamed over it, and a file is renamed only over one that may go.
// A history file that cannot be read whole is kept aside as
// "<name>.damaged-<yyyymmdd>" before it is written anew with every record that
// can be read; the repair is noted in the trace and told to the caller.
namespace HistoryUpkeep {

// The paths of the three data files of a mission.
struct DataFiles {
    QString HistoryFile;
    QString LastRunFile;
    QString PreviousDayFile;
};
DataFiles DataFilesOf(const MissionDataType& mission);

// Tells whether a URL belongs to the user's domains as the mission window
// lists them now (the driver's CReports.IsUserDomainUrl).
using UserDomainTest = std::function<bool(const QString& url)>;

// On the first run of a new day the latest-run file becomes the previous-day
// file (and PreviousRunDate moves to this run's LastRunDate); then the
// previous-day rows are read into a new collection, each row's
// IsFromUserDomain set afresh by isUserDomainUrl (none given: left as stored).
// previousCount: -1 when the previous-day file is not a results data file,
// else the number of rows read (32-bit: a day may hold more than 32,767 rows).
// A record that cannot be read leaves a row of default values; reading stops
// at the end of the file whatever the header counts. False when an error
// ended it.
bool GetPreviousData(MissionDataType& mission, std::shared_ptr<CReportsResults>& previousResults,
                     qint32& previousCount, const UserDomainTest& isUserDomainUrl);

// Stamps every row with the run's LastRunDate and the mission's SearchMatches,
// rewrites the latest-run file with them and adds them to the history file:
// appended, or, when the run before this one was on the same day, in place of
// that day's rows. Nothing is touched when there are no rows or the first row
// has no keyword. False when an error ended it; the files then keep their
// state from before the failing step. A history file found damaged (anywhere:
// a record cut short at its end or broken in its middle) is kept aside and
// written anew with every record that could be read, before and after the
// damage, and this run's rows; that is a success, and *repaired (when given)
// then names the damage and the copy (else it is emptied).
//
// unmeasured names the searches (engine, keyword) that this run could not
// measure: in the latest-run file, which a later day compares with, each
// keeps the previous-day rows of its last measurement (under the engine's
// name or its former name) as they were, in place of this run's rows, so a
// failed search never becomes the measurement a later run is compared with;
// without such rows it keeps this run's. The history file gets this run's
// rows only.
bool SaveHistory(const MissionDataType& mission, CReportsResults& results,
                 const QList<std::pair<QString, QString>>& unmeasured = {}, QString* repaired = nullptr);

} // namespace HistoryUpkeep
