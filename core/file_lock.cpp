#include "core/file_lock.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(QString guardedFile) : m_lockFile(LockFilePath(guardedFile)) {}

FileLock::~FileLock()
{
    Release();
}

QString FileLock::LockFilePath(const QString& guardedFile)
{
    const QString name =
        QLatin1Char('~') + CommonProcs::FileNamePart(guardedFile) + CommonProcs::LockFileSuffix();
    return CommonProcs::JoinPath(CommonProcs::FolderPart(guardedFile), name);
}

namespace {

// How often a lock whose file was deleted between the open and the lock is
// taken again: each try follows a holder that released meanwhile.
constexpr int TakeAttempts = 5;

int FlockRetryingInterrupts(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

bool FileLock::PathNamesFile(const QString& path, int fd)
{
    struct stat opened {};
    struct stat named {};
    return fd >= 0 && ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

FileLock::Outcome FileLock::TryLock(Mode mode)
{
    if (IsHeld())
        Release();
    const QByteArray path = QFile::encodeName(m_lockFile);
    for (int attempt = 0; attempt < TakeAttempts; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // A lock file made by another user, or a read-only folder: a lock can
            // be taken on a file opened for reading too.
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            return Outcome::Unavailable;
        if (FlockRetryingInterrupts(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
        }
        // The holder before us deleted the file after we opened it: the lock we
        // hold is on a file without this name. Take the new one.
        if (!PathNamesFile(m_lockFile, fd)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        return Outcome::Held;
    }
    return Outcome::Busy;
}

FileLock::Outcome FileLock::Lock(Mode mode, qint64 startMs, bool tryOnce)
{
    Clock& clock = Clock::Instance();
    for (;;) {
        const Outcome outcome = TryLock(mode);
        if (outcome != Outcome::Busy || tryOnce)
            return outcome;
        if (clock.MonotonicMs() / 1000 - startMs / 1000 > TimeLimitSeconds)
            return Outcome::Busy;
        clock.Sleep(RetryIntervalMs);
    }
}

int FileLock::RemoveSaveLeftovers(const QString& guardedFile)
{
    // No save under this lock is under way, but a save that does not take it
    // (a single-user one) still holds the lock of its own temporary file.
    return FileSaver::RemoveLeftovers(guardedFile, 0);
}

void FileLock::Release()
{
    if (m_fd < 0)
        return;
    // The file goes only when nobody else holds it (the exclusive lock is then
    // ours) and it is still the file of this name; closing drops the lock.
    const QByteArray path = QFile::encodeName(m_lockFile);
    if (FlockRetryingInterrupts(m_fd, LOCK_EX | LOCK_NB) == 0 && PathNamesFile(m_lockFile, m_fd))
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
}
