#pragma once

#include <QString>

// Enciphers and deciphers short texts (stored passwords) under a key text
// that the caller names.
//
// The key is BLAKE2b-256 (crypto_generichash) of the key text's UTF-8 bytes,
// keyed with a fixed context of our own: key texts are installation settings,
// not pass phrases a person types, so a fast derivation serves. The text is
// sealed with crypto_secretbox_easy under a random nonce. An enciphered value
// is the marker "RWC1:" followed by Base64 of nonce and sealed bytes, so a
// reader tells it from a plain value of an earlier file.
//
// Every key text that the system builds in is a setting of section [Secrets]
// of the settings file whose default is the built-in text (KeyText and the
// named keys below), so an administrator can replace it while files written
// with the default stay readable on every installation.
class StringCipher {
public:
    static constexpr const char* Marker = "RWC1:";

    // Starts libsodium once; raises AppError when it cannot start.
    static void EnsureSodium();

    // The enciphered form of plainText. An empty text stays empty.
    static QString Encipher(const QString& plainText, const QString& keyText);

    // The plain text of an enciphered value. A value without the marker is a
    // plain value and comes back unchanged (ok = true). A marked value that
    // does not open under the key (wrong key, damaged or tampered) gives an
    // empty text and ok = false.
    static QString Decipher(const QString& text, const QString& keyText, bool* ok = nullptr);

    // True when the text carries the marker and a well-formed sealed value.
    static bool IsEnciphered(const QString& text);

    // The key text stored under settingName in section [Secrets] of the
    // settings file, or defaultKeyText when the setting is absent or empty.
    static QString KeyText(const QString& settingName, const QString& defaultKeyText);

    // The system's built-in keys, each a setting of [Secrets]:
    // the key of stored passwords (dial-up, proxy, e-mail, dealer title screen);
    // setting "StoredPasswordKey".
    static QString StoredPasswordKey();
    // The pass phrase of the enciphered configuration stores and of the values
    // enciphered with it (keyword lists, keyword-research and engine log-in
    // credentials); setting "ConfigPassPhrase".
    static QString ConfigPassPhrase();
    // The previous version's key of mission log-in passwords, used only when
    // missions of that version are carried over; setting "PreviousLogInPasswordKey".
    static QString PreviousLogInPasswordKey();

    static constexpr const char* SecretsSection = "Secrets";
};
