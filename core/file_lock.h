#pragma once

#include <QString>

// The lock that orders the instances of the program sharing one file: an
// flock lock on a lock file beside the guarded file, named "~" + the guarded
// file's name + the lock-file suffix of CommonProcs. The lock file holds no data;
// holding a lock on it is the lock. Readers share it, a writer holds it alone.
//
// The lock file exists only while somebody holds it, so none is left beside a
// person's files: the last holder deletes it on release, while still holding it
// alone. A taker checks, once it holds the lock, that the path still names the
// file it locked (same device and inode) and tries again otherwise, so a release
// never takes the lock away from another holder.
//
// The lock is held by this object until Release() or its destruction. The
// lock file is opened close-on-exec, so programs started meanwhile do not
// inherit it.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Outcome {
        Held,         // the lock is held
        Busy,         // another holder keeps it (after the retries, when retrying)
        Unavailable,  // the lock file cannot be created or opened (folder missing or read-only)
    };

    static constexpr qint64 RetryIntervalMs = 250;
    // Retrying stops once more than this many whole seconds have passed.
    static constexpr qint64 TimeLimitSeconds = 5;

    explicit FileLock(QString guardedFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file of a guarded file.
    static QString LockFilePath(const QString& guardedFile);
    // True when the path still names the very file that fd has open (same
    // device and inode): a taker's check that its lock was not taken on a file
    // deleted meanwhile, and a releaser's that it deletes only its own file.
    static bool PathNamesFile(const QString& path, int fd);
    QString LockFile() const { return m_lockFile; }

    // Removes the temporary files that saves of the guarded file killed
    // part-way left beside it (FileSaver::RemoveLeftovers, whatever their
    // age); the number removed. Only for a caller that holds this lock on the
    // guarded file, whose savers write under it alone: no save of it is then
    // under way, and one that does not take it holds its temporary file's lock.
    static int RemoveSaveLeftovers(const QString& guardedFile);

    // One attempt, without waiting.
    Outcome TryLock(Mode mode);
    // Attempts until the lock is held, waiting RetryIntervalMs between attempts
    // through Clock::Instance(), until more than TimeLimitSeconds whole seconds
    // have passed since startMs (a Clock::Instance().MonotonicMs() value, both
    // taken to the whole second). tryOnce: a single attempt. An Unavailable
    // lock file is not retried.
    Outcome Lock(Mode mode, qint64 startMs, bool tryOnce = false);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    QString m_lockFile;
    int m_fd = -1;
};
