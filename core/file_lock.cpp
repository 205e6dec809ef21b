#include "core/file_lock.h"

#include "platform/clock.h"
#include "platform/common_procs.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

FileLock::Outcome FileLock::TryLock(Mode mode)
{
    if (IsHeld())
        Release();
    const QByteArray path = QFile::encodeName(m_lockFile);
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A lock file made by another user, or a read-only folder: a lock can
        // be taken on a file opened for reading too.
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return Outcome::Unavailable;
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    }
    m_fd = fd;
    return Outcome::Held;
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

void FileLock::Release()
{
    if (m_fd < 0)
        return;
    // Closing the lock file drops the lock; the file itself stays.
    ::close(m_fd);
    m_fd = -1;
}
