#include "platform/file_saver.h"

#include "platform/string_cipher.h"

#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<qint64> g_failedSaves{0};

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The bytes left of a temporary file's name after the saved file's own name
// and its dot: six letters or digits, among them a digit, a capital and a
// small letter. A name a person gives a copy ("Site.mis.backup", ".old123",
// ".BACKUP") is never taken for one.
bool IsTemporaryTail(QStringView tail)
{
    if (tail.size() != FileSaver::TemporaryTailLength)
        return false;
    bool digit = false;
    bool upper = false;
    bool lower = false;
    for (const QChar c : tail) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            lower = true;
        else if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= '0' && u <= '9')
            digit = true;
        else
            return false;
    }
    return digit && upper && lower;
}

// Holds the temporary file's lock for the rest of the save: another instance
// that looks for what killed saves left tells a live save by it.
void LockTemporary(int fd)
{
    if (fd < 0)
        return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
}

// The names in each folder that look like the temporary file of a save, as
// they were when the folder last changed: a folder is read again only after an
// entry was added or removed, so opening many files of one folder reads it once.
struct FolderListing {
    qint64 modifiedNs = -1;
    qint64 inode = -1;
    QStringList candidates;
};

QHash<QString, FolderListing>& Listings()
{
    static QHash<QString, FolderListing> listings;
    return listings;
}

const QStringList& CandidatesIn(const QString& folder)
{
    FolderListing& listing = Listings()[folder];
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        listing = FolderListing{};
        return listing.candidates;
    }
    const qint64 modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (listing.modifiedNs == modifiedNs && listing.inode == qint64(info.st_ino))
        return listing.candidates;
    listing.modifiedNs = modifiedNs;
    listing.inode = qint64(info.st_ino);
    listing.candidates.clear();
    // The names are read one by one and only those with a temporary tail are
    // kept: a results folder holds tens of thousands of files, and a listing
    // of them all (names and file information) would be held at once.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listing.candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        const size_t tail = size_t(FileSaver::TemporaryTailLength);
        if (length <= tail + 1 || entry->d_name[length - tail - 1] != '.')
            continue;
        const QString name = QFile::decodeName(QByteArray(entry->d_name, qsizetype(length)));
        const qsizetype dot = name.size() - FileSaver::TemporaryTailLength - 1;
        if (dot > 0 && name.at(dot) == QLatin1Char('.') && IsTemporaryTail(QStringView(name).mid(dot + 1)))
            listing.candidates << name;
    }
    ::closedir(dir);
    // In the order of names, letter case ignored, as a sorted listing gives them.
    std::sort(listing.candidates.begin(), listing.candidates.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return listing.candidates;
}

qint64 ModifiedMs(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool& UnnamedAllowed()
{
    static bool allowed = true;
    return allowed;
}

// A fresh temporary name beside the target: its name, a dot and six letters
// or digits of the kind IsTemporaryTail takes.
QByteArray TemporaryName(const QByteArray& target)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tail;
    do {
        tail.clear();
        for (int i = 0; i < FileSaver::TemporaryTailLength; ++i)
            tail += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    } while (!IsTemporaryTail(QString::fromLatin1(tail)));
    return target + '.' + tail;
}

// Writes every byte to fd at `offset`; 0, or the error.
int WriteAllAt(int fd, const char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// Bytes gathered before they are written: few calls for many small parts.
constexpr qsizetype BufferBytes = 256 * 1024;

// Room that Reserve set aside beyond the end of the file goes back to the
// file system: cutting the file at its own size ends it. A file without such
// room is left alone. Nothing of the file's content depends on it.
void GiveBackRoom(int fd)
{
#if defined(__linux__)
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const qint64 block = info.st_blksize > 0 ? info.st_blksize : 4096;
    const qint64 needed = (static_cast<qint64>(info.st_size) + block - 1) / block * block;
    if (static_cast<qint64>(info.st_blocks) * 512 > needed + block) {
        int rc;
        do {
            rc = ::ftruncate(fd, info.st_size);
        } while (rc != 0 && errno == EINTR);
    }
#else
    Q_UNUSED(fd);
#endif
}

} // namespace

namespace FileSaver {

bool Commit(QSaveFile& file, QString* why)
{
    if (!file.isOpen()) {
        if (why)
            *why = file.errorString().isEmpty() ? QStringLiteral("the file is not open") : file.errorString();
        NoteFailedSave();
        return false;
    }
    LockTemporary(file.handle());
    // A write refused earlier, or buffered bytes that do not reach the disk now,
    // leave the error set: the new content is discarded before the rename.
    const bool flushed = file.error() == QFileDevice::NoError && file.flush() && file.error() == QFileDevice::NoError;
    if (flushed)
        GiveBackRoom(file.handle());
    if (!flushed) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // discards the temporary file; the old one is untouched
        if (why)
            *why = reason;
        NoteFailedSave(file.fileName() + QStringLiteral(": ") + reason);
        return false;
    }
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        NoteFailedSave(file.fileName() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

bool Save(const QString& path, const QByteArray& bytes, QString* why, Sync sync)
{
    Writer writer(path);
    if (StringCipher::HoldsEnciphered(bytes))
        writer.MakeOwnerOnly();
    if (writer.Open() && writer.Write(bytes) && writer.Commit(sync))
        return true;
    if (why)
        *why = writer.Error();
    return false;
}

bool SaveInPlaceOfLink(const QString& path, const QByteArray& bytes, QString* why)
{
    Writer writer(path);
    writer.ReplaceLink();
    if (StringCipher::HoldsEnciphered(bytes))
        writer.MakeOwnerOnly();
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return true;
    if (why)
        *why = writer.Error();
    return false;
}

Writer::Writer(const QString& path)
    : m_path(path)
{
}

Writer::~Writer()
{
    Discard();
}

bool Writer::Fail(const QString& reason)
{
    m_error = reason;
    if (!m_failed) {
        m_failed = true;
        NoteFailedSave(m_path + QStringLiteral(": ") + reason);
    }
    Discard();
    return false;
}

void Writer::Discard()
{
    if (m_fd < 0)
        return;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    ::close(m_fd);
    m_fd = -1;
    m_temporary.clear();
    m_buffer.clear();
}

bool Writer::Open()
{
    if (m_fd >= 0 || m_failed)
        return m_fd >= 0;
    if (m_path.isEmpty())
        return Fail(QStringLiteral("No file name specified"));
    // As QSaveFile does: a link is saved through to the file it names (unless it is to be replaced).
    QString target = m_path;
    QFileInfo existing(m_path);
    const bool link = existing.isSymLink();
    if (link && !m_replaceLink && !existing.symLinkTarget().isEmpty()) {
        target = existing.symLinkTarget();
        existing = QFileInfo(target);
    }
    if (link && m_replaceLink) {
        // The new file takes the link's place: nothing of the target is read or kept.
        m_target = QFile::encodeName(target);
        m_oldMode = -1;
    } else {
        if (existing.exists() && !existing.isFile())
            return Fail(QStringLiteral("%1 is not a regular file").arg(target));
        if (existing.exists() && !existing.isWritable())
            return Fail(QStringLiteral("Existing file %1 is not writable").arg(target));
        m_target = QFile::encodeName(target);
        struct stat old {};
        m_oldMode = ::stat(m_target.constData(), &old) == 0 ? qint64(old.st_mode) : -1;
    }
    // Private until it is whole; the old file's permissions are put on it at Commit.
    const mode_t mode = m_oldMode >= 0 || m_ownerOnly ? 0600 : 0666;

    // Where the file system allows, the new content is written to a file
    // without a name, which a kill leaves nowhere; it gets its temporary name
    // only once whole, just before the rename. Elsewhere the temporary file is
    // named from the start. Either way it is locked before it has a name.
    m_unnamed = false;
    if (UnnamedAllowed()) {
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        m_unnamed = m_fd >= 0;
    }
    if (!m_unnamed) {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = TemporaryName(m_target);
            m_fd = ::open(m_temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (m_fd < 0 && errno != EEXIST) {
                m_temporary.clear();
                return Fail(ErrorText(errno));
            }
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return Fail(QStringLiteral("no free temporary name beside %1").arg(target));
        }
    }
    LockTemporary(m_fd);
    m_size = 0;
    return true;
}

void Writer::MakeOwnerOnly()
{
    if (m_ownerOnly)
        return;
    m_ownerOnly = true;
    struct stat info {};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0)
        ::fchmod(m_fd, info.st_mode & 07700);
}

bool Writer::Flush()
{
    if (m_fd < 0)
        return false;
    if (m_buffer.isEmpty())
        return true;
    const int error = WriteAllAt(m_fd, m_buffer.constData(), m_buffer.size(), m_size - m_buffer.size());
    m_buffer.clear();
    return error == 0 || Fail(ErrorText(error));
}

bool Writer::Write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    if (m_watching && !m_ownerOnly && m_watch.Take(bytes))
        MakeOwnerOnly();
    return Put(bytes);
}

bool Writer::WriteKnown(QByteArrayView bytes, bool holdsMarker)
{
    if (m_fd < 0)
        return false;
    if (m_watching && !m_ownerOnly && m_watch.TakeKnown(bytes, holdsMarker))
        MakeOwnerOnly();
    return Put(bytes);
}

bool Writer::Put(QByteArrayView bytes)
{
    if (m_buffer.size() + bytes.size() <= BufferBytes) {
        m_buffer.append(bytes);
        m_size += bytes.size();
        return true;
    }
    if (!Flush())
        return false;
    if (bytes.size() < BufferBytes) {
        m_buffer.append(bytes);
        m_size += bytes.size();
        return true;
    }
    if (const int error = WriteAllAt(m_fd, bytes.data(), bytes.size(), m_size); error != 0)
        return Fail(ErrorText(error));
    m_size += bytes.size();
    return true;
}

bool Writer::WriteAt(qint64 offset, QByteArrayView bytes)
{
    if (!Flush())
        return false;
    if (m_watching && !m_ownerOnly && StringCipher::HoldsEnciphered(bytes))
        MakeOwnerOnly();
    if (const int error = WriteAllAt(m_fd, bytes.data(), bytes.size(), offset); error != 0)
        return Fail(ErrorText(error));
    m_size = qMax(m_size, offset + qint64(bytes.size()));
    return true;
}

bool Writer::Resize(qint64 size)
{
    if (!Flush())
        return false;
    int rc;
    do {
        rc = ::ftruncate(m_fd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return Fail(ErrorText(errno));
    m_size = size;
    return true;
}

bool Writer::Reserve(qint64 bytes)
{
#if defined(__linux__)
    if (m_fd < 0 || bytes <= 0)
        return false;
    int rc;
    do {
        rc = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

// Gives the file without a name its temporary name. Where the system cannot
// (no /proc), its bytes are copied into a named temporary file instead.
bool Writer::NameTheUnnamed(Sync sync)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        m_temporary = TemporaryName(m_target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        error = errno;
        m_temporary.clear();
    }
    if (error == EEXIST)
        return Fail(ErrorText(error));
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return Fail(ErrorText(errno));
    int named = -1;
    QByteArray name;
    for (int attempt = 0; attempt < 100 && named < 0; ++attempt) {
        name = TemporaryName(m_target);
        named = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (named < 0 && errno != EEXIST)
            return Fail(ErrorText(errno));
    }
    if (named < 0)
        return Fail(QStringLiteral("no free temporary name beside %1").arg(QFile::decodeName(m_target)));
    LockTemporary(named);
    const int unnamed = m_fd;
    m_fd = named;
    m_temporary = name;
    m_unnamed = false;
    QByteArray part(BufferBytes, Qt::Uninitialized);
    for (qint64 at = 0; at < qint64(info.st_size);) {
        const ssize_t n = ::pread(unnamed, part.data(), size_t(part.size()), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || WriteAllAt(m_fd, part.constData(), n, at) != 0) {
            const int failure = n < 0 ? errno : EIO;
            ::close(unnamed);
            return Fail(ErrorText(failure));
        }
        at += n;
    }
    ::close(unnamed);
    if (::fchmod(m_fd, info.st_mode & 07777) != 0 || (sync == Sync::BeforeRename && ::fdatasync(m_fd) != 0))
        return Fail(ErrorText(errno));
    return true;
}

bool Writer::Commit(Sync sync)
{
    if (m_fd < 0) {
        if (!m_failed)
            Fail(QStringLiteral("the file is not open"));
        return false;
    }
    if (!Flush())
        return false;
    GiveBackRoom(m_fd);
    if (m_oldMode >= 0 && ::fchmod(m_fd, mode_t(m_oldMode) & (m_ownerOnly ? 07700 : 07777)) != 0)
        return Fail(ErrorText(errno));
    // On the disk before it takes any name, as QSaveFile's commit does: a crash
    // never leaves the name on a file whose bytes had not reached the disk, and
    // a kill during the sync, the longest step, leaves no temporary file.
    if (sync == Sync::BeforeRename && ::fdatasync(m_fd) != 0)
        return Fail(ErrorText(errno));
    if (m_unnamed && !NameTheUnnamed(sync))
        return false;
    // Renamed while still locked, so the name never shows an unlocked whole file.
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return Fail(ErrorText(errno));
    m_temporary.clear();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(ErrorText(errno));
    return true;
}


void SetUnnamedTemporaryFiles(bool allowed)
{
    UnnamedAllowed() = allowed;
}

qint64 FailedSaves()
{
    return g_failedSaves.load();
}

void NoteFailedSave()
{
    ++g_failedSaves;
}

namespace {
QString& LastFailure()
{
    static QString text;
    return text;
}
} // namespace

void NoteFailedSave(const QString& what)
{
    LastFailure() = what;
    NoteFailedSave();
}

QString LastFailedSave()
{
    return LastFailure();
}

bool IsTemporaryNameOf(const QString& candidate, const QString& savedFileName)
{
    return candidate.size() == savedFileName.size() + 1 + TemporaryTailLength && candidate.startsWith(savedFileName)
           && candidate.at(savedFileName.size()) == QLatin1Char('.')
           && IsTemporaryTail(QStringView(candidate).mid(savedFileName.size() + 1));
}

namespace {

// Removes the candidate of the folder when it is what a killed save left: a
// regular file of this user's own, never a link, not locked by a live save,
// and holding bytes or left alone long enough that no save can still be about
// to lock it (a save locks its temporary file before it writes a byte into
// it). It is removed only while its lock is held and the name still names the
// file locked (same device and inode).
bool RemoveLeftover(const QString& folder, const QString& candidate, qint64 nowMs, qint64 minimumAgeSeconds)
{
    const auto oldEnough = [&](const struct stat& info) {
        return minimumAgeSeconds <= 0 || info.st_size > 0 || nowMs - ModifiedMs(info) >= minimumAgeSeconds * 1000;
    };
    const QByteArray leftover = QFile::encodeName(QDir(folder).filePath(candidate));
    struct stat named {};
    if (::lstat(leftover.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()
        || !oldEnough(named))
        return false;
    const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    struct stat opened {};
    struct stat now {};
    const bool removed = rc == 0 && ::fstat(fd, &opened) == 0 && ::lstat(leftover.constData(), &now) == 0
                         && opened.st_dev == now.st_dev && opened.st_ino == now.st_ino
                         && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && oldEnough(opened)
                         && ::unlink(leftover.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

int RemoveLeftovers(const QString& path, qint64 minimumAgeSeconds)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo saved(path);
    const QString name = saved.fileName();
    return RemoveLeftoversIn(saved.absolutePath(), [&name](const QString& savedName) { return savedName == name; },
                             minimumAgeSeconds);
}

int RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString&)>& isOwn,
                      qint64 minimumAgeSeconds)
{
    if (folder.isEmpty())
        return 0;
    QStringList mine;
    for (const QString& candidate : CandidatesIn(folder)) {
        if (isOwn(candidate.chopped(TemporaryTailLength + 1)))
            mine << candidate;
    }
    if (mine.isEmpty())
        return 0;
    const qint64 nowMs = Clock::Instance().Now().toMSecsSinceEpoch();
    int removed = 0;
    for (const QString& candidate : mine)
        removed += RemoveLeftover(folder, candidate, nowMs, minimumAgeSeconds) ? 1 : 0;
    return removed;
}

} // namespace FileSaver
