#pragma once

#include <QString>
#include <QStringList>

class ConfigStore;

// The enciphered values of the settings file and of the user configuration,
// looked over once a start has the installation's key: a value an earlier
// version enciphered with a key text built into the program is enciphered
// again under the installation's key, and a value that opens under no key of
// this installation (a file restored from another installation, or saved
// before the key was lost) is named, so the user enters it again; it stays in
// its file until then. Nothing is written while the key is missing.
namespace StoredSecrets {

struct Review {
    QString file;
    QStringList unreadable;  // the names of the values that do not open here
    int reenciphered = 0;    // values written again under the installation's key
};

// Looks over the settings file (every section).
Review ReviewSettingsFile(const QString& path);
// Looks over a configuration store (saved when a value was enciphered again).
Review ReviewStore(ConfigStore& store);

// Both, at the start of the program: each file whose values do not all open
// is named to the user with the values (StringCipher::AskAgain).
void ReviewAtStart(const QString& settingsFile, ConfigStore& userConfig);

} // namespace StoredSecrets
