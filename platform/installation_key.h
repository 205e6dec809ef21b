#pragma once

#include <QByteArray>
#include <QString>

// The key of this installation: 32 random bytes made with libsodium the first
// time they are asked for (the program asks at start), kept in the desktop's
// secret service where the session offers one, otherwise in the key file of
// the settings folder, which only the user can read or write.
//
// Where the key lives is recorded in the settings folder (the place file,
// "rankwright.keyplace", owner-only), together with the identity of the
// installation, a random name made with the key. The secret service holds the
// key under that identity, so the key follows the settings folder when it is
// moved or renamed; another folder (another home, another machine) has a key
// of its own, so values enciphered here do not open there.
//
// A key is never made twice and never replaced by another in silence: when the
// recorded place cannot be reached (a start without the session bus, a locked
// key manager) or the key file's name holds something else (a folder, a
// symbolic link), no key is made and Key() stays empty, with the reason in
// Problem(). A key file that is damaged is kept aside under a ".damaged-" name
// before anything else, and a new key takes its place; Notice() then tells
// that passwords saved before must be entered again. The key is read once per
// folder and held for the process.
class InstallationKey {
public:
    enum class Place { None, SecretService, KeyFile };

    static constexpr qsizetype KeyBytes = 32;

    // The key; made and kept when there is none yet. Empty when it can be
    // neither read nor made (why in Problem()).
    static QByteArray Key();
    // Where the key of the present settings folder was found or kept.
    static Place WhereKept();
    // Why the last Key() came back empty ("" when it did not).
    static QString Problem();
    // What the user is to be told after the last Key(): Problem() when there
    // is no key, or what became of a damaged or missing key; "" when all is well.
    static QString Notice();

    // The key file: "rankwright.key" in the settings folder.
    static QString KeyFile();
    // The place file: "rankwright.keyplace" in the settings folder.
    static QString PlaceFile();
    // Where the place file says the key lives (None: no place file), without reading the key.
    static Place RecordedPlace();
    // The installation's identity, as the place file holds it ("" before one is made).
    static QString Identity();
    // What the key is stored under in the secret service: the installation's identity.
    static QString SecretName();
    // What earlier versions stored it under: the settings folder's absolute path.
    static QString FormerSecretName();

    // True when the last Key() made no key only because the values of the
    // settings may be under a key in the desktop's secret service, which this
    // start cannot reach (an installation of an earlier version, or settings
    // restored onto this computer): the user may choose to start anew.
    static bool MayStartAnew();
    // Makes a new key in the key file, as the user chose: the values saved
    // before do not open with it and are entered again. The key; empty when
    // it cannot be made.
    static QByteArray StartAnew();

    // Forgets the key held for the process (tests point the settings elsewhere).
    static void Forget();
};
