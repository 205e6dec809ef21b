/*
 * Finds, makes and holds the installation's key. Key() runs Find when the settings folder has
 * changed or no key is held; Find tries the key file, then the recorded place, then the former
 * secret name, and leaves either a key with its place or a problem text in one shared Held.
 * WhereKept, Problem, Notice and MayStartAnew only report what the last Key() or StartAnew left
 * there, so Key() comes first. The place file is read afresh by RecordedPlace, Identity and
 * SecretName, which take no lock.
 */
#include "platform/installation_key.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/desktop_secrets.h"
#include "platform/string_cipher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

namespace {

// The outcome of one search, valid for the settings folder it names. An empty key goes with a
// problem; a notice may stand beside a good key.
struct Held {
    QString folder;
    QByteArray key;
    InstallationKey::Place place = InstallationKey::Place::None;
    QString identity;
    QString problem;
    QString notice;
    bool mayStartAnew = false;
};

// The reference outlives the call, so callers take HeldLock first and keep it while they use the
// state.
Held& HeldKey()
{
    static Held held;
    return held;
}

// Not recursive: code running under it, Find included, must not call Key(), Problem() or another
// method that locks, or the thread waits for itself. KeyFile(), PlaceFile() and FormerSecretName()
// take no lock.
QMutex& HeldLock()
{
    static QMutex lock;
    return lock;
}

// The key in its stored form (Base64), or empty when the text is not one.
QByteArray KeyFromText(const QByteArray& text)
{
    // Trimming drops the newline that WriteKeyFile adds. A single foreign character fails the
    // decoding instead of being skipped, and the length must fit too: 32 bytes are 44 Base64
    // characters.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != InstallationKey::KeyBytes)
        return {};
    return decoded.decoded;
}

// The key of the key file; empty when there is none or it is not one. A file
// that others may read is made the user's own again.
QByteArray ReadKeyFile(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray text;
    // The checks use the open descriptor, so they hold for the very file that is read, even if the
    // name is changed meanwhile. A whole key file is 45 bytes; one of 4096 or more is not read and
    // counts as no key.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 4096) {
        // Drops all rights of group and others and keeps the owner's: 0644 has 044 set here and
        // becomes 0600.
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, info.st_mode & 0700);
        text.resize(qsizetype(info.st_size));
        const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
        text.resize(n < 0 ? 0 : qsizetype(n));
    }
    ::close(fd);
    const QByteArray key = KeyFromText(text);
    // The decoded key is a separate buffer, so the text can be wiped before returning.
    sodium_memzero(text.data(), size_t(text.size()));
    return key;
}

// Writes the key file, owner-only from its creation, never over another one:
// the key is written whole to a file of its own and only then linked to the
// key file's name, so another start never reads a key file half written.
// EEXIST when another start made one first.
int WriteKeyFile(const QString& path, const QByteArray& key)
{
    AppIdentity::Instance().MakeOwnFolders();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);
    // The temporary file stands in the same folder because a hard link cannot cross file systems.
    // mkostemp writes the name it chose over the X's, so this buffer is the real path afterwards.
    QByteArray temporary = encoded + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    QByteArray text = key.toBase64() + '\n';
    const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
    // A short write sets no errno, so it is reported as a full disk.
    int error = n == ssize_t(text.size()) ? 0 : (n < 0 ? errno : ENOSPC);
    sodium_memzero(text.data(), size_t(text.size()));
    if (error == 0 && ::fchmod(fd, 0600) != 0)
        error = errno;
    // The content reaches the disk before the key file's name points to it.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    // Unlike rename, link fails when the name is taken, which gives EEXIST. On success the file
    // has two names until the temporary one is removed, which happens after a failure too.
    if (error == 0 && ::link(temporary.constData(), encoded.constData()) != 0)
        error = errno;
    ::unlink(temporary.constData());
    return error;
}

QByteArray NewKey()
{
    StringCipher::EnsureSodium();
    QByteArray key(InstallationKey::KeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// What the key file's name holds.
enum class FileState { Missing, Key, Damaged, NotAFile, Unreadable };

// Fills key only for Key, and why only for NotAFile and Unreadable. Find makes a new key after
// Missing or Damaged alone, so a doubtful case must not end in either.
FileState InspectKeyFile(const QString& path, QByteArray& key, QString& why)
{
    key.clear();
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    // lstat looks at the link itself, so a dangling link is seen as a link and not as a missing
    // file.
    if (::lstat(encoded.constData(), &info) != 0) {
        // Only ENOENT means missing. A folder that may not be searched gives EACCES, and taking
        // that for missing would lead to a second key.
        if (errno == ENOENT)
            return FileState::Missing;
        why = QStringLiteral("the key file %1 cannot be read: %2").arg(path, ErrorText(errno));
        return FileState::Unreadable;
    }
    if (S_ISLNK(info.st_mode)) {
        why = QStringLiteral("%1 is a symbolic link, not the key file (a key is never read or written through a link)")
                  .arg(path);
        return FileState::NotAFile;
    }
    if (S_ISDIR(info.st_mode)) {
        why = QStringLiteral("%1 is a folder, not the key file").arg(path);
        return FileState::NotAFile;
    }
    if (!S_ISREG(info.st_mode)) {
        why = QStringLiteral("%1 is not a plain file, not the key file").arg(path);
        return FileState::NotAFile;
    }
    key = ReadKeyFile(path);
    if (!key.isEmpty())
        return FileState::Key;
    // ReadKeyFile answers empty both for a file it cannot open and for bad content. Opening once
    // more tells them apart: an unreadable file stays where it is, a damaged one is moved aside by
    // Find.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = QStringLiteral("the key file %1 cannot be read: %2").arg(path, ErrorText(errno));
        return FileState::Unreadable;
    }
    ::close(fd);
    return FileState::Damaged;
}

// Keeps a damaged key file aside under a name of its own; its path, or "" when it cannot be moved.
QString KeepAside(const QString& path)
{
    const QString stamp = Clock::Instance().Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // exists() follows links and misses a dangling one, hence the second test. A taken name must
    // be passed over because rename would replace it; the second try ends in "-2", the next in
    // "-3".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

struct PlaceRecord {
    QString identity;
    InstallationKey::Place place = InstallationKey::Place::None;
};

// Reads "Name=value" lines in any order; unknown names and lines without "=" are skipped, and a
// later Identity replaces an earlier one. A missing file gives the empty record.
PlaceRecord ReadPlaceFile(const QString& path)
{
    PlaceRecord record;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return record;
    QByteArray text(4096, '\0');
    const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    text.resize(n < 0 ? 0 : qsizetype(n));
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Blanks around both halves are dropped, so "Place = KeyFile" reads as "Place" and
        // "KeyFile".
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (name == "Identity")
            record.identity = QString::fromLatin1(value);
        else if (name == "Place" && value == "SecretService")
            record.place = InstallationKey::Place::SecretService;
        else if (name == "Place" && value == "KeyFile")
            record.place = InstallationKey::Place::KeyFile;
    }
    // A place without an identity counts as no record, since the secret's name is built from the
    // identity.
    if (record.identity.isEmpty())
        record.place = InstallationKey::Place::None;
    return record;
}

// Writes the place file whole (owner-only, renamed over the old one); 0 or the error.
int WritePlaceFile(const QString& path, const PlaceRecord& record)
{
    AppIdentity::Instance().MakeOwnFolders();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray temporary = encoded + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Any place but SecretService is written as KeyFile, None too, so callers set the place before
    // they call.
    const QByteArray text = "Identity=" + record.identity.toLatin1() + "\nPlace="
                            + (record.place == InstallationKey::Place::SecretService ? "SecretService" : "KeyFile")
                            + "\n";
    const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
    int error = n == ssize_t(text.size()) ? 0 : (n < 0 ? errno : ENOSPC);
    if (error == 0 && ::fchmod(fd, 0600) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    // rename swaps the file in one step: a reader sees the old record or the new one. The
    // temporary name is gone then, so only a failure leaves something to remove.
    if (error == 0 && ::rename(temporary.constData(), encoded.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

// 16 random bytes become 32 hexadecimal digits, plain ASCII that passes unchanged through the
// Latin-1 conversions of the place file.
QString NewIdentity()
{
    StringCipher::EnsureSodium();
    QByteArray bytes(16, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toHex());
}

QString SecretNameOf(const QString& identity)
{
    return QStringLiteral("rankwright-installation:") + identity;
}

// The folder's path is only for display. Lookups go by SecretNameOf, so a label that no longer
// fits after the folder moved does no harm.
QString SecretLabel()
{
    return QStringLiteral("Rankwright installation key (%1)").arg(InstallationKey::FormerSecretName());
}

// True when the settings file already holds values enciphered under an
// installation's key: a key was made before, even though neither its place
// nor its file is here.
bool SettingsHoldEncipheredValues()
{
    QFile file(AppIdentity::Instance().SettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Searches the raw bytes, up to 4 << 20 = 4194304 of them, the same limit as
    // IniFile::MaxFileBytes.
    return file.read(4 << 20).contains(StringCipher::Marker);
}

// Expects a fresh Held with only its folder set, and HeldLock taken. Every return leaves either a
// key with its place or a problem.
void Find(Held& held)
{
    const QString file = InstallationKey::KeyFile();
    const QString placeFile = InstallationKey::PlaceFile();
    PlaceRecord record = ReadPlaceFile(placeFile);
    QString why;

    // The key file's name first: it holds the key, something else, or nothing.
    QByteArray key;
    const FileState state = InspectKeyFile(file, key, why);
    if (state == FileState::Key) {
        held.key = key;
        held.place = InstallationKey::Place::KeyFile;
        // A readable key file outranks the record: the place is corrected and the identity kept.
        // The result of the write is not needed, as the next start comes here again and repeats
        // it.
        if (record.place != InstallationKey::Place::KeyFile) {
            record.identity = record.identity.isEmpty() ? NewIdentity() : record.identity;
            record.place = InstallationKey::Place::KeyFile;
            WritePlaceFile(placeFile, record);
        }
        held.identity = record.identity;
        return;
    }
    if (state == FileState::NotAFile || state == FileState::Unreadable) {
        held.problem = why;
        return;
    }
    // True when the key file's key is known to be gone. The former secret is then not looked up,
    // and the new key goes to the key file.
    bool lost = false;
    if (state == FileState::Damaged) {
        const QString aside = KeepAside(file);
        if (aside.isEmpty()) {
            held.problem = QStringLiteral("the key file %1 is damaged and cannot be kept aside: %2")
                               .arg(file, ErrorText(errno));
            return;
        }
        held.notice = QStringLiteral("The key file %1 was damaged; it is kept as %2. Passwords saved before cannot be "
                                     "read with a new key and must be entered again.")
                          .arg(file, aside);
        lost = true;
    } else if (record.place == InstallationKey::Place::KeyFile) {
        held.notice = QStringLiteral("The key file %1 is missing. Passwords saved before cannot be read with a new key "
                                     "and must be entered again.")
                          .arg(file);
        lost = true;
    }

    // Where the place file names the secret service, the key is there or nowhere.
    QByteArray stored;
    // This branch always returns: once the record names the secret service, failing to get the key
    // there must not lead to a new one.
    if (record.place == InstallationKey::Place::SecretService) {
        held.identity = record.identity;
        const DesktopSecrets::Answer answer = DesktopSecrets::Lookup(SecretNameOf(record.identity), stored, &why);
        if (answer == DesktopSecrets::Answer::Found) {
            held.key = KeyFromText(stored);
            sodium_memzero(stored.data(), size_t(stored.size()));
            if (!held.key.isEmpty()) {
                held.place = InstallationKey::Place::SecretService;
                // A damaged key file may have set a notice above, but the real key was here, so no
                // password is lost.
                held.notice.clear();
                return;
            }
            why = QStringLiteral("what it holds for this installation is no key");
        } else if (answer == DesktopSecrets::Answer::NotFound) {
            why = QStringLiteral("it holds no key for this installation (it may be locked, or the key was removed)");
        }
        held.problem = QStringLiteral("the key of this installation is kept in the desktop's secret service, which "
                                      "cannot be reached or read: %1")
                           .arg(why);
        return;
    }

    // An earlier version kept it in the secret service under the folder's path.
    const DesktopSecrets::Answer former =
        lost ? DesktopSecrets::Answer::Unavailable
             : DesktopSecrets::Lookup(InstallationKey::FormerSecretName(), stored, &why);
    // Text that is no key falls through to making a new one, which then goes to the key file
    // because the answer was not NotFound.
    if (former == DesktopSecrets::Answer::Found) {
        held.key = KeyFromText(stored);
        sodium_memzero(stored.data(), size_t(stored.size()));
        if (!held.key.isEmpty()) {
            held.place = InstallationKey::Place::SecretService;
            // Kept under the installation's identity from now on, so that it follows the folder.
            PlaceRecord moved{NewIdentity(), InstallationKey::Place::SecretService};
            QString storeWhy;
            // The order matters: the new entry and the place file must both stand before the
            // former entry is cleared. If either fails, the former entry stays and the next start
            // finds the key by it.
            if (DesktopSecrets::Store(SecretNameOf(moved.identity), SecretLabel(), held.key.toBase64(), &storeWhy)
                && WritePlaceFile(placeFile, moved) == 0) {
                held.identity = moved.identity;
                DesktopSecrets::Clear(InstallationKey::FormerSecretName());
            }
            return;
        }
    }
    // Without enciphered values in the settings there is nothing a second key could lock out, so a
    // first start without a secret service goes on and makes a key file.
    if (former == DesktopSecrets::Answer::Unavailable && !lost && record.place == InstallationKey::Place::None
        && SettingsHoldEncipheredValues()) {
        // Values were saved under a key that is neither here nor reachable: no second key.
        held.problem = QStringLiteral("no key file is here and the desktop's secret service, which may hold the key of "
                                      "this installation, cannot be reached: %1")
                           .arg(why);
        held.mayStartAnew = true;
        return;
    }

    // The first start (or a key file that is gone): a new key, kept where it is safest.
    key = NewKey();
    // An identity already on record is kept; only the key is new.
    PlaceRecord made{record.identity.isEmpty() ? NewIdentity() : record.identity, InstallationKey::Place::None};
    // NotFound shows that the service answered, so it is tried first. Every other case goes
    // straight to the key file.
    if (former == DesktopSecrets::Answer::NotFound) {
        // The place is recorded before the key is stored, so no later start makes another.
        made.place = InstallationKey::Place::SecretService;
        const int error = WritePlaceFile(placeFile, made);
        if (error != 0) {
            held.problem = QStringLiteral("the place file %1 cannot be written: %2").arg(placeFile, ErrorText(error));
            return;
        }
        // When storing fails, the key file takes over and the record is rewritten at the end. If
        // that rewrite is never reached, the key file still wins at the next start.
        if (DesktopSecrets::Store(SecretNameOf(made.identity), SecretLabel(), key.toBase64(), &why)) {
            held.key = key;
            held.place = InstallationKey::Place::SecretService;
            held.identity = made.identity;
            return;
        }
    }
    made.place = InstallationKey::Place::KeyFile;
    int error = WriteKeyFile(file, key);
    // The key made here is dropped for the one already in the file, so both processes use the
    // same. If that file holds no key, EEXIST stays and is reported.
    if (error == EEXIST) {
        // Another start made one first.
        held.key = ReadKeyFile(file);
        if (!held.key.isEmpty())
            error = 0;
    } else if (error == 0) {
        held.key = key;
    }
    if (error != 0) {
        held.key.clear();
        held.problem = QStringLiteral("the key file %1 cannot be written: %2").arg(file, ErrorText(error));
        return;
    }
    held.place = InstallationKey::Place::KeyFile;
    held.identity = made.identity;
    WritePlaceFile(placeFile, made);
}

} // namespace

QString InstallationKey::KeyFile()
{
    return QDir(AppIdentity::Instance().SettingsFolder()).absoluteFilePath(QStringLiteral("rankwright.key"));
}

QString InstallationKey::PlaceFile()
{
    return QDir(AppIdentity::Instance().SettingsFolder()).absoluteFilePath(QStringLiteral("rankwright.keyplace"));
}

InstallationKey::Place InstallationKey::RecordedPlace()
{
    return ReadPlaceFile(PlaceFile()).place;
}

QString InstallationKey::Identity()
{
    return ReadPlaceFile(PlaceFile()).identity;
}

QString InstallationKey::SecretName()
{
    return SecretNameOf(Identity());
}

// Also tags the held state: Key() and WhereKept() compare it with Held::folder to notice that the
// settings folder changed.
QString InstallationKey::FormerSecretName()
{
    return QDir(AppIdentity::Instance().SettingsFolder()).absolutePath();
}

QByteArray InstallationKey::Key()
{
    QMutexLocker locker(&HeldLock());
    Held& held = HeldKey();
    const QString folder = FormerSecretName();
    // A failed search is not remembered: each call with no key searches again, so a key manager
    // unlocked later is found without a restart. Once a key is held for this folder, no file is
    // read.
    if (held.folder != folder || held.key.isEmpty()) {
        held = Held{};
        held.folder = folder;
        Find(held);
    }
    return held.key;
}

InstallationKey::Place InstallationKey::WhereKept()
{
    QMutexLocker locker(&HeldLock());
    // None as well when the settings folder has changed since the last Key().
    return HeldKey().folder == FormerSecretName() ? HeldKey().place : Place::None;
}

QString InstallationKey::Problem()
{
    QMutexLocker locker(&HeldLock());
    return HeldKey().problem;
}

QString InstallationKey::Notice()
{
    QMutexLocker locker(&HeldLock());
    const Held& held = HeldKey();
    // A problem without a key goes before any notice. The problem texts have no final full stop
    // because this sentence adds it.
    if (!held.problem.isEmpty() && held.key.isEmpty())
        return QStringLiteral("The stored passwords cannot be read, and none is saved until they can: %1.")
            .arg(held.problem);
    return held.notice;
}

bool InstallationKey::MayStartAnew()
{
    QMutexLocker locker(&HeldLock());
    return HeldKey().key.isEmpty() && HeldKey().mayStartAnew;
}

QByteArray InstallationKey::StartAnew()
{
    QMutexLocker locker(&HeldLock());
    Held& held = HeldKey();
    // A second call returns the key the first one made; without leave from the last search the
    // answer is empty.
    if (!held.key.isEmpty() || !held.mayStartAnew)
        return held.key;
    const QByteArray key = NewKey();
    const int error = WriteKeyFile(KeyFile(), key);
    // mayStartAnew stays set, so the user can try again. A key file that appeared meanwhile gives
    // EEXIST and is not replaced; the next Key() reads it.
    if (error != 0) {
        held.problem = QStringLiteral("the key file %1 cannot be written: %2").arg(KeyFile(), ErrorText(error));
        return {};
    }
    const PlaceRecord made{NewIdentity(), Place::KeyFile};
    WritePlaceFile(PlaceFile(), made);
    // Clears the old problem and mayStartAnew before the new outcome is filled in.
    held = Held{};
    held.folder = FormerSecretName();
    held.key = key;
    held.place = Place::KeyFile;
    held.identity = made.identity;
    held.notice = QStringLiteral("A new key was made for this installation in %1. Passwords saved before cannot be "
                                 "read with it and must be entered again.")
                      .arg(KeyFile());
    return key;
}

// Only the state in memory goes. The files and the stored secret remain, so the next Key()
// searches again from them.
void InstallationKey::Forget()
{
    QMutexLocker locker(&HeldLock());
    Held& held = HeldKey();
    sodium_memzero(held.key.data(), size_t(held.key.size()));
    held = Held{};
}
