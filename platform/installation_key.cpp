#include "platform/installation_key.h"

#include "platform/app_identity.h"
#include "platform/desktop_secrets.h"
#include "platform/string_cipher.h"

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

struct Held {
    QString folder;
    QByteArray key;
    InstallationKey::Place place = InstallationKey::Place::None;
    QString problem;
};

Held& HeldKey()
{
    static Held held;
    return held;
}

QMutex& HeldLock()
{
    static QMutex lock;
    return lock;
}

// The key in its stored form (Base64), or empty when the text is not one.
QByteArray KeyFromText(const QByteArray& text)
{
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
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 4096) {
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, info.st_mode & 0700);
        text.resize(qsizetype(info.st_size));
        const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
        text.resize(n < 0 ? 0 : qsizetype(n));
    }
    ::close(fd);
    const QByteArray key = KeyFromText(text);
    sodium_memzero(text.data(), size_t(text.size()));
    return key;
}

// Writes the key file, owner-only from its creation, never over another one:
// the key is written whole to a file of its own and only then linked to the
// key file's name, so another start never reads a key file half written.
// EEXIST when another start made one first.
int WriteKeyFile(const QString& path, const QByteArray& key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray temporary = encoded + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    QByteArray text = key.toBase64() + '\n';
    const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
    int error = n == ssize_t(text.size()) ? 0 : (n < 0 ? errno : ENOSPC);
    sodium_memzero(text.data(), size_t(text.size()));
    if (error == 0 && ::fchmod(fd, 0600) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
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

void Find(Held& held)
{
    const QString folder = InstallationKey::SecretServiceFolder();
    const QString file = InstallationKey::KeyFile();
    QString why;

    // The secret service first: where it holds the key, that is the key.
    QByteArray stored;
    const DesktopSecrets::Answer answer = DesktopSecrets::Lookup(folder, stored, &why);
    if (answer == DesktopSecrets::Answer::Found) {
        held.key = KeyFromText(stored);
        sodium_memzero(stored.data(), size_t(stored.size()));
        if (!held.key.isEmpty()) {
            held.place = InstallationKey::Place::SecretService;
            return;
        }
        why = QStringLiteral("the secret service holds no key of ours for %1").arg(folder);
    }
    held.problem = why;

    // A key file made when no service was offered stays the key.
    held.key = ReadKeyFile(file);
    if (!held.key.isEmpty()) {
        held.place = InstallationKey::Place::KeyFile;
        return;
    }

    // The first start: a new key, kept where it is safest.
    const QByteArray key = NewKey();
    if (answer == DesktopSecrets::Answer::NotFound
        && DesktopSecrets::Store(folder, QStringLiteral("Rankwright installation key (%1)").arg(folder),
                                key.toBase64(), &why)) {
        held.key = key;
        held.place = InstallationKey::Place::SecretService;
        return;
    }
    if (!why.isEmpty())
        held.problem = why;
    const int error = WriteKeyFile(file, key);
    if (error == 0) {
        held.key = key;
        held.place = InstallationKey::Place::KeyFile;
        return;
    }
    if (error == EEXIST) {
        held.key = ReadKeyFile(file);
        if (!held.key.isEmpty()) {
            held.place = InstallationKey::Place::KeyFile;
            return;
        }
    }
    held.problem = QStringLiteral("The key file %1 cannot be written: %2").arg(file, QString::fromLocal8Bit(strerror(error)));
}

} // namespace

QString InstallationKey::KeyFile()
{
    return QDir(AppIdentity::Instance().SettingsFolder()).absoluteFilePath(QStringLiteral("rankwright.key"));
}

QString InstallationKey::SecretServiceFolder()
{
    return QDir(AppIdentity::Instance().SettingsFolder()).absolutePath();
}

QByteArray InstallationKey::Key()
{
    QMutexLocker locker(&HeldLock());
    Held& held = HeldKey();
    const QString folder = SecretServiceFolder();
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
    return HeldKey().folder == SecretServiceFolder() ? HeldKey().place : Place::None;
}

QString InstallationKey::Problem()
{
    QMutexLocker locker(&HeldLock());
    return HeldKey().problem;
}

void InstallationKey::Forget()
{
    QMutexLocker locker(&HeldLock());
    Held& held = HeldKey();
    sodium_memzero(held.key.data(), size_t(held.key.size()));
    held = Held{};
}
