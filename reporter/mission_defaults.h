#pragma once

#include <QString>

class MissionElements;
class MissionFormModel;

// The settings a new Reporter mission starts with, and the results folder the
// window proposes from the mission's domain.
namespace MissionDefaults {

// The mission settings of the window's design: the eleven report boxes,
// chkVisStats, chkCleanUp and chkEmailMultipart ticked, the sponsored option
// "Do not display" (item 2), the default delays (item 0), the option boxes'
// numbers (30, 50, 8, 0, 3, 15, 20) and the analytics report parameter.
// DataChanged is left as it was.
void ApplyDesignValues(MissionElements& form);
// The values the window sets when it loads: chkSlowSearch and the two delay
// boxes from the SLOWSEARCH(min,max) switch when given, else from [Reporter]
// SlowSearch, MinSearchDelay and MaxSearchDelay (0, "2", "6").
void ApplyLoadValues(MissionElements& form);
// SetDefaultValues (a new mission only): tab 1, every export column ticked,
// charts, visibility and non-ranking keywords shown, sponsored listings out of
// and competitor listings in the export, both export folders the default data
// folder, a new mission GUID, the Trend, Alert, Engine and Keyword reports and
// visibility statistics ticked.
void SetDefaultValues(MissionElements& form);
// Whether the window shows its UpdateCheck box: not when [Check Update]
// UpdateCheck is "OFF".
bool UpdateCheckShown();

// What SetResultsDefault needs to know of the window and its mission.
struct ResultsDefaultState {
    bool resultsDirChosen = false; // the user chose or typed the folder
    bool newMission = false;       // the window was made for a new mission
    double lastRunDate = 0;        // the mission's LastRunDate
    qint32 missionId = 0;          // the record's mission number
    // A temporary mission of the page analysis: the results folder inside the
    // mission's own folder (empty: it has none).
    QString temporaryResults;
};
// The folder proposed for a domain text: the results root (ReporterPath, "/"
// added unless it ends with one) and the file-name form of the first domain,
// else "Mission " and the identifier.
QString ProposedResultsFolder(const QString& domainText, qint32 missionId);
// SetResultsDefault: proposes the results folder in ResultsDirText, unless
// the box holds a folder that was chosen, belongs to a mission that has run or
// to a mission opened from a file. A temporary mission of the page analysis
// always gets the results folder of its own folder (temporaryResults), never
// one of the user's results folders; without one the box is emptied.
void SetResultsDefault(MissionElements& form, const ResultsDefaultState& state);
// The same for a window's model (its record, lNewMission).
void SetResultsDefault(MissionFormModel& form, bool resultsDirChosen);

} // namespace MissionDefaults
