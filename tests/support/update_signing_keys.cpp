/*
 * Makes a fresh Ed25519 key pair with libsodium and signs bytes with its secret half.
 */
#include "tests/support/update_signing_keys.h"

#include "platform/string_cipher.h"

#include <sodium.h>

UpdateSigningKeys::UpdateSigningKeys()
{
    // Must come before the key pair is made, which draws on the library's random source.
    StringCipher::EnsureSodium();
    // Both arrays get their full size first, since libsodium writes through the bare pointers
    // without checking room.
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
}

QByteArray UpdateSigningKeys::Sign(const QByteArray& content) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length output is not needed: a detached signature fills crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()),
                         static_cast<unsigned long long>(content.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}
