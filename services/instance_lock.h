#pragma once

#include <QString>

namespace GlobalModule {

// The instance check: True when another instance of the program holds the
// instance lock (an flock lock in the user data folder). The first call takes
// the lock for this process, which keeps it until it ends (or ResetGlobalState).
bool AnotherInstanceRunning();
// The file whose lock marks a running instance.
QString InstanceLockGuardFile();
// Lets go of this process's instance lock (tests).
void ReleaseInstanceLock();

} // namespace GlobalModule
