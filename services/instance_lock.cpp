/*
 * Keeps at most one held FileLock in a function-local static; AnotherInstanceRunning fills it on
 * success, and it stays there until ReleaseInstanceLock or the end of the process.
 */
#include "services/instance_lock.h"

#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/trace_log.h"

#include <QDir>
#include <memory>

namespace GlobalModule {

namespace {

std::unique_ptr<FileLock>& InstanceLock()
{
    static std::unique_ptr<FileLock> lock;
    return lock;
}

} // namespace

QString InstanceLockGuardFile()
{
    return AppIdentity::Instance().UserDataFile(QStringLiteral("rankwright"));
}

bool AnotherInstanceRunning()
{
    std::unique_ptr<FileLock>& lock = InstanceLock();
    // A repeated call answers from the lock already held, without trying for it again.
    if (lock && lock->IsHeld())
        return false;
    QDir().mkpath(AppIdentity::Instance().UserDataFolder());
    auto candidate = std::make_unique<FileLock>(InstanceLockGuardFile());
    const FileLock::Outcome outcome = candidate->TryLock(FileLock::Mode::Exclusive);
    if (outcome == FileLock::Outcome::Held) {
        lock = std::move(candidate);
        return false;
    }
    if (outcome == FileLock::Outcome::Unavailable)
        TraceLog::Instance().Note(QStringLiteral("The instance lock %1 cannot be made").arg(candidate->LockFile()));
    // Only Busy means another instance: when the lock cannot be made, the answer is false as well,
    // after the trace note.
    return outcome == FileLock::Outcome::Busy;
}

void ReleaseInstanceLock()
{
    InstanceLock().reset();
}

} // namespace GlobalModule
