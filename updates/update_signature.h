#pragma once

#include <QByteArray>
#include <QString>

// The signature check of a downloaded program update. An update is started
// only when an Ed25519 detached signature (libsodium crypto_sign_verify_detached)
// over the file verifies against one of the maker's public keys, which are
// built into the program (UpdateTrustRoot). The signature lies beside the
// file as the file's name + ".sig": the 64 signature bytes, raw or as Base64
// text. Without a key or a signature nothing verifies.
//
// To close the gap between checking and starting, the file is first copied into
// a private folder of the user data folder (owner-only), the copy is verified,
// and only the copy is started.
class UpdateSignature {
public:
    static constexpr const char* SignatureSuffix = ".sig";

    // The detached signature of the file (64 bytes); empty when missing or malformed.
    static QByteArray SignatureOf(const QString& path);
    // The signature in the bytes of a ".sig" file (raw or Base64); empty when malformed.
    static QByteArray SignatureFromBytes(const QByteArray& bytes);

    // True when the signature verifies over the bytes with the key.
    static bool Verify(const QByteArray& content, const QByteArray& signature, const QByteArray& publicKey);
    // True when the signature verifies over the bytes with one of the maker's keys.
    static bool VerifyTrusted(const QByteArray& content, const QByteArray& signature);

    // Copies the update into the private folder and verifies the copy against the
    // signature beside the original and the maker's keys. Answers the copy's
    // path when it verifies (the copy is made executable for its owner); otherwise
    // removes the copy and answers "" (the reason in *reason when given).
    static QString VerifiedCopy(const QString& updateFile, QString* reason = nullptr);

    // The private folder the copies go to.
    static QString PrivateFolder();

    // Verifies the update and starts the verified copy as a program, without
    // waiting for it. True when it was started.
    static bool StartVerified(const QString& updateFile);
};
