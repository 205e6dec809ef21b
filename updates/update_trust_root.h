#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The keys that program updates are checked with: the maker's Ed25519 public
// keys, fixed when the program is built (the CMake option
// RANKWRIGHT_UPDATE_KEYS, Base64 of each 32-byte key). No settings file,
// environment variable or data file can replace or add one. A build without a
// key checks no updates: it never asks the update server for anything.
namespace UpdateTrustRoot {

// The keys a signature may verify with (empty: this build checks no updates).
QList<QByteArray> Keys();
// True when at least one key is built in.
bool HasKey();
// Why this build checks no updates, in words for the user.
QString NoKeyText();

} // namespace UpdateTrustRoot
