#pragma once

#include <functional>

// The missions whose run is going on in this program, windows or not. A run
// joins when its start has passed the first check and leaves when it is idle
// again, so a run without a window counts as running as well. Only one
// mission of any kind may run at a time.
namespace RunningMissions {

// A run (by its address) joins or leaves; joining twice counts once.
void Join(const void* run);
void Leave(const void* run);
// The number of runs going on.
int Count();
bool Contains(const void* run);

// Whether a run of this registry is going on; with bShowMessage the person is
// told once ("Mission Already Running").
bool AnyRunning(bool bShowMessage);
// Whether any mission runs: the installed check (the main window's, which
// also asks this registry) or, without one, this registry alone. With
// bShowMessage the person is told once ("Mission Already Running").
bool IsMissionRunning(bool bShowMessage);
// The main window's check; an empty function leaves the registry alone.
void SetIsMissionRunningCheck(std::function<bool(bool bShowMessage)> check);

// Forgets every run and the installed check (tests).
void Reset();

} // namespace RunningMissions
