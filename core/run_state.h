#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The program-wide state of the run that the command line asks for
// (SetCommandLineGlobals, app/command_line.h), read by the unattended runs, the
// mission windows and the connection code. All start false, zero or empty.
namespace GlobalModule {

// gbRunScheduled: an unattended run was asked for (the switch START). Nothing
// may then wait for a person: setting it also puts Prompt into its unattended
// mode, clearing it takes Prompt out of it.
bool UnattendedRun();
void SetUnattendedRun(bool unattended);

// gsMissionsToRun: full paths of the missions to run, in the order given. A
// mission window empties its entry when its run is over.
QStringList MissionFiles();
void SetMissionFiles(const QStringList& missionFiles);
// Empties entry index (a run is over); nothing for an index out of range.
void ClearMissionFile(int index);
// gnCurrentMission: the 0-based index of the mission in progress (-1: none).
int CurrentMissionIndex();
void SetCurrentMissionIndex(int index);
// The mission file in progress; empty when none.
QString CurrentMissionFile();

// The per-mission switches, one entry per mission, at the index of the mission:
// gbCloseAfterRun (CLOSE), gbAutoSelect (AUTOSELECT), gnRetryCount and
// gnRetryWait (RETRY(count,seconds)). False or 0 for an index out of range.
bool CloseAfterRun(int index);
bool AutoSelect(int index);
qint16 RetryCount(int index);
qint16 RetryWait(int index);

// One mission of the list with its switches.
struct MissionToRun {
    QString path;
    bool closeAfterRun = false;
    bool autoSelect = false;
    qint16 retryCount = 0;
    qint16 retryWait = 0;
};
// The whole list; setting it sets gsMissionsToRun and the four per-mission lists.
QList<MissionToRun> MissionsToRun();
void SetMissionsToRun(const QList<MissionToRun>& missions);

// The switches of the whole command line.
struct CommandLineSwitches {
    bool gbHideLog = false;       // HIDELOG: the scheduler's log is not opened
    bool gbRerun = false;         // RERUN: a failed Submitter run asks for a retry event
    bool gbSOSwitch = false;      // /SO: only Submitter missions run
    bool gbMinimize = false;      // MINIMIZE
    bool gbForceDialUp = false;   // FORCEDIALUP (no dial-up here: it changes nothing)
    bool gbSlowSearch = false;    // SLOWSEARCH(min,max), seconds between two searches
    qint16 gnSlowSearchMin = 0;
    qint16 gnSlowSearchMax = 0;
    bool gbSlowSubmit = false;    // SLOWSUBMIT(min,max), seconds between two submissions
    qint16 gnSlowSubmitMin = 0;
    qint16 gnSlowSubmitMax = 0;
    bool gbMissionHangUp = false; // MISSIONHANGUP (no dial-up here: it changes nothing)
    bool gbCheckCritic = false;   // CHKCRITIC, any letter case
    bool gbDesignMode = false;    // DESIGNMODE: diagnostic mode (set by the main window's load)
    bool gbPrintPatterns = false; // PRINTPATTERNS: parsed engine patterns are printed
};
// The switches as they stand, and a way to change them (tests, the main window's load).
const CommandLineSwitches& Switches();
CommandLineSwitches& MutableSwitches();

// gbRerunNeeded: a Submitter run of the scheduled list did not submit every
// page; with RERUN, the start-up asks the scheduler for a one-time retry.
bool RerunNeeded();
void SetRerunNeeded(bool needed);

// Every value of this file back to its start (tests).
void ResetRunState();

// Tells who waits on the run (the unattended runs wait for a mission window to
// empty its entry, or for a stop) that gbRunScheduled or the mission list
// changed. Emitted after the change, also when the value stayed the same.
class RunStateNotifier : public QObject {
    Q_OBJECT

signals:
    void Changed();
};
RunStateNotifier& RunStateChanges();

} // namespace GlobalModule
