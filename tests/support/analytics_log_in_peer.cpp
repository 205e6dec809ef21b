/*
 * Checks the prefix, decodes, derives the key and decrypts, in that order. A failure at any step
 * returns an empty string, and *ok turns true only after the seal has verified.
 */
#include "tests/support/analytics_log_in_peer.h"

#include <QByteArray>

#include <sodium.h>

QString OpenAnalyticsLogIn(const QString& field, const QString& keyText, bool* ok)
{
    if (ok)
        *ok = false;
    if (sodium_init() < 0 || !field.startsWith(QLatin1String("RWA1:")))
        return {};
    const QByteArray sealed = QByteArray::fromBase64(field.mid(5).toLatin1());
    // Shorter input would give plain a negative size. At exactly 24 + 16 = 40 bytes the sealed
    // text is empty and opens as "" with *ok true, so only *ok tells it from a failure.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    static const char context[] = "Rankwright analytics log-in v1";
    const QByteArray text = keyText.toUtf8();
    unsigned char key[crypto_secretbox_KEYBYTES];
    // The context is hashed without its closing NUL byte; counting that byte would give another
    // key.
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char*>(context), sizeof context - 1);
    QByteArray plain(sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const bool opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   key)
        == 0;
    if (!opened)
        return {};
    if (ok)
        *ok = true;
    return QString::fromUtf8(plain);
}
