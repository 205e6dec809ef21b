#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Enciphers and deciphers short texts (stored passwords) under the key of
// this installation (InstallationKey) and a key text that the caller names,
// which keeps the uses apart.
//
// The key is BLAKE2b-256 (crypto_generichash) of the key text's UTF-8 bytes,
// keyed with the installation's key: key texts name uses, they are no
// secret. The text is sealed with crypto_secretbox_easy under a random nonce.
// An enciphered value is the marker "RWC2:" followed by Base64 of nonce and
// sealed bytes, so a reader tells it from a plain value of an earlier file. A
// value copied from another installation does not open here.
//
// Values of earlier versions carry the marker "RWC1:": their key was the key
// text alone, a text built into the program (the named keys below) or the
// setting of section [Secrets] that replaced it. They are still read, never
// written, and the next save writes them under the installation's key
// (callers that keep a stored value unchanged keep it only while IsCurrent).
class StringCipher {
public:
    static constexpr const char* Marker = "RWC2:";
    static constexpr const char* LegacyMarker = "RWC1:";

    // Starts libsodium once; raises AppError when it cannot start.
    static void EnsureSodium();

    // The enciphered form of plainText under the installation's key. An
    // empty text stays empty. Without that key nothing is enciphered: the
    // answer is empty and ok false, and the caller keeps what it stored.
    static QString Encipher(const QString& plainText, const QString& keyText, bool* ok = nullptr);
    // True when values can be enciphered (the installation's key is at hand).
    static bool CanEncipher();
    // Why the installation's key is not at hand, in words for the user ("" when it is).
    static QString KeyProblem();

    // The plain text of an enciphered value. A value without the marker is a
    // plain value and comes back unchanged (ok = true). A marked value that
    // does not open under the key (wrong key, damaged or tampered) gives an
    // empty text and ok = false.
    static QString Decipher(const QString& text, const QString& keyText, bool* ok = nullptr);

    // True when the text carries a marker and a well-formed sealed value.
    static bool IsEnciphered(const QString& text);
    // True when the text is enciphered under the installation's key: one of an
    // earlier version is enciphered again when it is saved.
    static bool IsCurrent(const QString& text);
    // True when the bytes of a file hold an enciphered value (either marker):
    // such a file is for its owner alone.
    static bool HoldsEnciphered(QByteArrayView bytes);
    // HoldsEnciphered of bytes taken a part at a time, in order: what it finds
    // in the whole it finds here, a marker split between parts (however small)
    // included, and it reads each byte once.
    class EncipheredWatch {
    public:
        // True once the bytes taken so far, this part's among them, hold an
        // enciphered value; after that it looks no further.
        bool Take(QByteArrayView part);
        // The same for a part whose own bytes are known to hold a marker or
        // not (holdsMarker): only what joins it to the bytes before is read.
        bool TakeKnown(QByteArrayView part, bool holdsMarker);
        bool Seen() const { return m_seen; }

    private:
        bool Taken(QByteArrayView part, const bool* holdsMarker);

        static constexpr qsizetype TailBytes = 4;  // a marker's length less one
        char m_tail[TailBytes] = {};
        qsizetype m_tailSize = 0;
        qint64 m_taken = 0;
        bool m_headMatches = true;  // so far as the bytes go, the start of an enciphered configuration store
        bool m_seen = false;
    };

    // Tells the user that values of the file were saved by another
    // installation (or with a key that is gone) and do not open here, naming
    // them, so that they are entered again (Prompt; written to the log in
    // unattended runs). The file keeps them until they are.
    static void AskAgain(const QString& fileName, const QStringList& names);
    static QString AskAgainText(const QString& fileName, const QStringList& names);

    // The key text stored under settingName in section [Secrets] of the
    // settings file, or defaultKeyText when the setting is absent or empty.
    static QString KeyText(const QString& settingName, const QString& defaultKeyText);

    // The system's key texts, each a setting of [Secrets] (values of earlier
    // versions were enciphered with these texts alone):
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
