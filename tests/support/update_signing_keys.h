#pragma once

#include <QByteArray>
#include <QString>

// A maker's key pair for signing update files, made afresh for each holder:
// the public key goes into the settings, the secret key signs what a test's
// update server publishes.
struct UpdateSigningKeys {
    QByteArray publicKey;
    QByteArray secretKey;

    UpdateSigningKeys();

    // The detached signature of the bytes, as it stands in a ".sig" file once decoded.
    QByteArray Sign(const QByteArray& content) const;
    // The signature as the update server publishes it (Base64).
    QByteArray SignBase64(const QByteArray& content) const { return Sign(content).toBase64(); }
    // The public key as the settings hold it.
    QString PublicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
};
