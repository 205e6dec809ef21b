#pragma once

#include "services/instance_lock.h"

#include <QString>
#include <functional>

class IMainWindowHost;

namespace GlobalModule {

// Builds the program's global state once, from the main window's load: the
// instance check, the program-wide texts, the settings (ReadStartupSettings),
// the main window's placement and caption, the configuration stores and the
// knowledge base (shipped files missing from the data folder are copied from
// the program data first; a missing file leaves its store empty), the command
// line (SetCommandLineGlobals) and the version record. A failing step is
// reported to the trace service and ends the routine; later steps are skipped.
void InitializeGlobalVariables(IMainWindowHost& FromForm);

// The instance check (AnotherInstanceRunning): services/instance_lock.h.


} // namespace GlobalModule
