#pragma once

#include "app/mission_windows.h"

// The program's way of starting an analysis's collecting Reporter mission: a
// new Reporter mission window in the main window, filled for the keyword and
// engine, focused, and started.
namespace TopPagesMissionLaunch {

void Install(const MissionWindows::RunServices& services);

} // namespace TopPagesMissionLaunch
