#pragma once

#include <functional>

class QObject;

// The orderly end of the program. TerminateProgram tells a waiting scheduler
// that the program is going away, writes back what this run changed (the main
// window's placement, the last folder, the configuration stores, the recent
// files), marks the run as ended normally, offers a downloaded program update
// (started only when its signature verifies), and ends the process through the
// exit hook: with exit code 1 when a save failed since the program started (a
// store that could not be saved and the person, or an unattended run, chose to
// exit anyway; a mission, report or log row of the runs), else 3
// (MissionFailedExitCode) when a mission of the unattended runs failed on its
// own, its row telling why (a waiting scheduler is then told by that code, not
// beforehand by its named event), else 0.
namespace GlobalModule {

// FromForm: the window that asks (the placement written is always the main
// window's). ForceSave: save the stores even when an earlier call saved them.
// OfferHangUp: let the dial-up hang-up run (this platform has no dial-up).
// Answers False when the program keeps running: a shutdown is already under way,
// the user chose to stay after a store could not be saved, or an error ended the
// routine early. Otherwise the process ends inside the call; only when the exit
// hook returns (tests) does the call answer True.
bool TerminateProgram(QObject* FromForm, bool ForceSave = true, bool OfferHangUp = true);

// What ends the process with an exit code. The default leaves through std::exit.
using ExitHook = std::function<void(int exitCode)>;
// Replaces the exit hook (tests); an empty hook restores the default.
void SetExitHook(ExitHook hook);
// The exit code of a program that ends of its own accord: 1 when a save failed
// since the program started (or the state was last reset), else 3 when a
// mission of the unattended runs failed meanwhile, else 0.
int SavesExitCode();
// Ends the process through the exit hook. Without clean-up (a refused second
// instance) the default leaves at once through _exit, not std::exit.
void EndProcess(int exitCode, bool withoutCleanUp = false);

// Set by the start-up during unattended runs and before it starts a pending
// update: a dial-up connection is then hung up without asking.
bool SilentHangUp();
void SetSilentHangUp(bool silent);

// Clears the in-progress and saved marks, and counts the saves failed so far as
// before the program started (tests).
void ResetShutdownState();

} // namespace GlobalModule
