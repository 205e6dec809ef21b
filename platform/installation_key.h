#pragma once

#include <QByteArray>
#include <QString>

// The key of this installation: 32 random bytes made with libsodium the first
// time they are asked for (the program asks at start), kept in the desktop's
// secret service where the session offers one, otherwise in the key file of
// the settings folder, which only the user can read or write. It belongs to
// the settings folder that AppIdentity names: another folder (another home,
// another machine) has a key of its own, so values enciphered here do not open
// there. The key is read once per folder and held for the process.
class InstallationKey {
public:
    enum class Place { None, SecretService, KeyFile };

    static constexpr qsizetype KeyBytes = 32;

    // The key; made and kept when there is none yet. Empty only when it can
    // neither be read nor kept anywhere (why in Problem()).
    static QByteArray Key();
    // Where the key of the present settings folder was found or kept.
    static Place WhereKept();
    // Why the last Key() came back empty, or why the secret service was passed over.
    static QString Problem();

    // The key file: "rankwright.key" in the settings folder.
    static QString KeyFile();
    // What the key is stored under in the secret service: the settings folder.
    static QString SecretServiceFolder();

    // Forgets the key held for the process (tests point the settings elsewhere).
    static void Forget();
};
