#pragma once

#include <QString>

class IMainWindowHost;
class QObject;

// The unattended runs that the scheduler asks for with START(...): each mission
// of gsMissionsToRun is opened, in order, in a new window of its kind (from the
// WindowFactory), which runs it by itself; the main window's load waits, with
// the event loop running, until the window empties the mission's entry or the
// run is stopped (gbRunScheduled cleared). The wait ends on RunStateChanges();
// it never polls.
//
// One failing mission never ends the batch: an entry of no known kind (also an
// empty one) and a kind that no window runs get a "Failed" row in the
// scheduler's log, and the next entry runs. After the last entry: a retry event
// when a window asked for one, the scheduler's log opened (not with HIDELOG),
// HANGUP, CLOSE, and the command line's switches cleared.
namespace UnattendedRuns {

// The mission-type code (WindowFactory) of an entry by its ending, letter case
// ignored: ".mis" 1, ".smis" 5, ".snm" 9; 0 for any other, also an empty entry.
int MissionTypeOf(const QString& entry);

// Runs the list. fromForm: the main window, which a CLOSE hands to the shutdown.
// Returns when the last entry is done, or when CLOSE asked the program to end
// and the shutdown declined (the program then keeps running).
void Run(IMainWindowHost& host, QObject* fromForm = nullptr);

// gbLastOfItsType as Run set it for the mission in progress.
bool LastOfItsType();

} // namespace UnattendedRuns
