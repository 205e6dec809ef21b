#pragma once

class CWordTrackerMgr;

// The main window's keyword-research commands, as logic.
namespace WordTrackerCommands {

// The credentials command (Edit > keyword-research settings): shows the
// credentials face for the manager until the values validate, the user's own
// account is switched off or the user cancels. A failed check says so (log-in
// failed, or the service could not be reached) and shows the dialog again. With
// no service set up the values are kept without a check. In an unattended run
// the first failed check ends the command.
void EditWordTracker(CWordTrackerMgr& manager);
// The same with a fresh manager that loads the stored credentials.
void EditWordTracker();

} // namespace WordTrackerCommands
