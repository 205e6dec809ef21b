/*
 * Seals and opens single log-in values with libsodium. Seal and Open derive the same ProtocolKey
 * from KeyText for the length of one call and share one layout: the marker, then the Base64 of
 * nonce, authentication tag and enciphered bytes. Both call EnsureSodium before making the key,
 * because the derivation already uses the library.
 */
#include "integrations/analytics_protocol_cipher.h"

#include "platform/string_cipher.h"

#include <QByteArray>

#include <sodium.h>

#ifndef RANKWRIGHT_ANALYTICS_PROTOCOL_KEY
#define RANKWRIGHT_ANALYTICS_PROTOCOL_KEY "Rankwright analytics log-in"
#endif

namespace {

constexpr char KeyContext[] = "Rankwright analytics log-in v1";

// Holds the derived key for one scope. Copying is deleted so that the key bytes stay in one place,
// which the destructor wipes.
struct ProtocolKey {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    ProtocolKey()
    {
        QByteArray text = AnalyticsProtocolCipher::KeyText().toUtf8();
        // The context goes in without its closing zero byte, hence sizeof less 1; a server that
        // counted that byte would derive another key.
        crypto_generichash(bytes, sizeof bytes, reinterpret_cast<const unsigned char*>(text.constData()),
                           static_cast<unsigned long long>(text.size()),
                           reinterpret_cast<const unsigned char*>(KeyContext), sizeof KeyContext - 1);
        sodium_memzero(text.data(), static_cast<size_t>(text.size()));
    }
    ProtocolKey(const ProtocolKey&) = delete;
    ProtocolKey& operator=(const ProtocolKey&) = delete;
    ~ProtocolKey() { sodium_memzero(bytes, sizeof bytes); }
};

} // namespace

namespace AnalyticsProtocolCipher {

QString KeyText()
{
    return QString::fromUtf8(RANKWRIGHT_ANALYTICS_PROTOCOL_KEY);
}

QString Seal(const QString& plainText)
{
    if (plainText.isEmpty())
        return {};
    StringCipher::EnsureSodium();
    const ProtocolKey key;
    QByteArray plain = plainText.toUtf8();
    // Three bytes of text take 24 + 16 + 3 = 43 bytes here, which become 60 Base64 characters
    // after the marker.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key.bytes);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return QLatin1String(Marker) + QString::fromLatin1(sealed.toBase64());
}

QString Open(const QString& field, bool* ok)
{
    if (ok)
        *ok = false;
    if (!field.startsWith(QLatin1String(Marker)))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(field).mid(qsizetype(qstrlen(Marker))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter cannot hold nonce and tag, and would give plain a negative size below.
    const qsizetype least = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < least)
        return {};
    StringCipher::EnsureSodium();
    const ProtocolKey key;
    const auto* in = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - least, Qt::Uninitialized);
    // A wrong key or a single altered byte fails the tag check, and the result is then nonzero.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(decoded.decoded.size() - crypto_secretbox_NONCEBYTES),
                                   in, key.bytes)
        != 0)
        return {};
    if (ok)
        *ok = true;
    QString result = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return result;
}

} // namespace AnalyticsProtocolCipher
