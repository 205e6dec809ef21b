#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/command_line.h"

namespace GlobalModule {

// Turns the process's command line into the switches and the list of missions
// to run (app/run_state.h). With bClear an empty command line is parsed: the
// mission lists, gbRunScheduled, gbHideLog, gbRerun, gbSOSwitch, gbSlowSearch
// and gbSlowSubmit keep their values; gbMinimize, gbForceDialUp,
// gbMissionHangUp and gbCheckCritic become false.
void SetCommandLineGlobals(bool bClear);
// The same for a given command line (bClear false).
void SetCommandLineGlobalsFrom(const QString& commandLine);

// The switches the main window's load tests itself: DESIGNMODE and
// PRINTPATTERNS (exact letter case) set gbDesignMode and gbPrintPatterns.
void SetDiagnosticSwitches(const CommandLine& commandLine);
// UPGRADE, any letter case: an upgrade-only start.
bool UpgradeSwitch(const CommandLine& commandLine);
// HANGUP, any letter case: hang up after the unattended runs (no dial-up here).
bool HangUpSwitch(const CommandLine& commandLine);
// [NORAS]: no dial-up support (there is none here anyway).
bool NoRasSwitch(const CommandLine& commandLine);

} // namespace GlobalModule
