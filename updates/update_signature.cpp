/*
 * Checks a downloaded update's Ed25519 signature and starts the update from a private copy.
 * Signature bytes reach Verify as exactly 64 raw bytes, whether they came from a file or from
 * memory. VerifyTrusted tries them against each trusted key. VerifiedCopy reads the signature
 * beside the original, copies the update, and checks the copy rather than the original.
 * StartVerified runs only the path that VerifiedCopy answers, and an empty path means that nothing
 * may be started.
 */
#include "updates/update_signature.h"

#include "updates/update_trust_root.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <sodium.h>

namespace {

const QString Module = QStringLiteral("UpdateSignature");

// Bytes of a key or signature: raw when they have the expected size, else Base64 text.
QByteArray RawOrBase64(const QByteArray& bytes, qsizetype size)
{
    // The size decides the form, so raw bytes are never read as text. A 64-byte signature in
    // Base64 is 88 characters; with a closing line break the file has 89 bytes, which trimmed()
    // brings back to 88.
    if (bytes.size() == size)
        return bytes;
    const auto decoded = QByteArray::fromBase64Encoding(bytes.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return {};
    return decoded.decoded;
}

// Callers may pass no reason, so the pointer is tested here once for all of them.
void SetReason(QString* reason, const QString& text)
{
    if (reason != nullptr)
        *reason = text;
}

} // namespace

QByteArray UpdateSignature::SignatureOf(const QString& path)
{
    QFile file(path + QString::fromLatin1(SignatureSuffix));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A signature file is small; anything larger is not one.
    const QByteArray bytes = file.read(4096);
    return RawOrBase64(bytes, crypto_sign_BYTES);
}

QByteArray UpdateSignature::SignatureFromBytes(const QByteArray& bytes)
{
    // The same bound as the read in SignatureOf, tested before any decoding.
    if (bytes.size() > 4096)
        return {};
    return RawOrBase64(bytes, crypto_sign_BYTES);
}

bool UpdateSignature::Verify(const QByteArray& content, const QByteArray& signature, const QByteArray& publicKey)
{
    // libsodium reads a fixed number of bytes through the bare signature and key pointers, so a
    // shorter array must be turned away first.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    StringCipher::EnsureSodium();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(content.constData()),
                                       static_cast<unsigned long long>(content.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
           == 0;
}

bool UpdateSignature::VerifyTrusted(const QByteArray& content, const QByteArray& signature)
{
    const QList<QByteArray> keys = UpdateTrustRoot::Keys();
    // any_of over an empty list is false: without keys nothing verifies.
    return std::any_of(keys.cbegin(), keys.cend(),
                       [&](const QByteArray& key) { return Verify(content, signature, key); });
}

QString UpdateSignature::PrivateFolder()
{
    return AppIdentity::Instance().UserDataFile(QStringLiteral("Updates"));
}

QString UpdateSignature::VerifiedCopy(const QString& updateFile, QString* reason)
{
    TraceScope trace(Module, QStringLiteral("Function VerifiedCopy"), {{QStringLiteral("updateFile"), updateFile}});
    if (!UpdateTrustRoot::HasKey()) {
        SetReason(reason, UpdateTrustRoot::NoKeyText());
        return {};
    }
    const QByteArray signature = SignatureOf(updateFile);
    if (signature.isEmpty()) {
        SetReason(reason, QStringLiteral("The update has no signature."));
        return {};
    }

    // A folder only the user can reach, so the copy cannot be swapped after the check.
    const QString folder = PrivateFolder();
    // An existing folder gets the owner-only permissions again. When they cannot be set, the copy
    // is not made.
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        SetReason(reason, QStringLiteral("The folder for updates cannot be prepared: ") + folder);
        return {};
    }
    const QString name = QFileInfo(CommonProcs::PlatformPath(updateFile)).fileName();
    const QString copy = CommonProcs::JoinPath(folder, name);
    // exists() follows links and is false for a dangling one, hence the separate link test.
    // remove() deletes the link, not its target.
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
        QFile::remove(copy);

    QFile source(CommonProcs::PlatformPath(updateFile));
    QFile target(copy);
    // NewOnly makes the open fail if something still stands under that name.
    if (!source.open(QIODevice::ReadOnly)
        || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        SetReason(reason, QStringLiteral("The update cannot be copied: ") + updateFile);
        return {};
    }
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    bool copied = true;
    while (copied && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty read before the end is an error and ends the loop. An empty source never enters
        // it and goes on to the signature check.
        copied = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    // Buffered bytes may fail to reach the disk only here, so flush counts as part of the copy.
    copied = copied && target.flush();
    source.close();
    target.close();
    if (!copied) {
        QFile::remove(copy);
        SetReason(reason, QStringLiteral("The update cannot be copied: ") + updateFile);
        return {};
    }

    // The check reads the copy: what is verified is what will run.
    QFile check(copy);
    const bool verified = check.open(QIODevice::ReadOnly) && VerifyTrusted(check.readAll(), signature);
    check.close();
    if (!verified) {
        QFile::remove(copy);
        SetReason(reason, QStringLiteral("The update's signature does not verify: ") + updateFile);
        return {};
    }
    // The copy becomes executable only after it has verified.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return copy;
}

bool UpdateSignature::StartVerified(const QString& updateFile)
{
    TraceScope trace(Module, QStringLiteral("Function StartVerified"), {{QStringLiteral("updateFile"), updateFile}});
    QString reason;
    const QString copy = VerifiedCopy(updateFile, &reason);
    if (copy.isEmpty()) {
        trace.Error(AppError(AppError::FileError, reason, Module));
        return false;
    }
    // The program gets no arguments, and the private folder is its working folder.
    if (!QProcess::startDetached(copy, {}, QFileInfo(copy).absolutePath())) {
        trace.Error(AppError(AppError::FileError, QStringLiteral("The update cannot be started: ") + copy, Module));
        return false;
    }
    return true;
}
