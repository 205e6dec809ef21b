#pragma once

#include <QString>

class ConfigStore;

// The user's own search engine: its definition store "Custom.cfg" in the user
// data folder, keys "Custom" followed by the setting, and the flag that tells
// whether the file exists. Start-up and every Reporter mission window that
// opens refresh them (LoadCustomConfig).
namespace GlobalModule {

// The custom-engine store (empty until loaded).
ConfigStore& CustomConfig();
// True while "Custom.cfg" exists; only then is the custom engine used.
bool CustomConfigExists();
void SetCustomConfigExists(bool exists);

// The file name of the custom-engine store, "Custom.cfg".
QString CustomConfigFileName();
// Tests whether the custom-engine store exists in the user data folder, sets
// the flag accordingly and, when it exists, loads it (no pass phrase).
// Returns the flag.
bool LoadCustomConfig();
// Creates the custom-engine store for the engine name and main page with the
// keys the settings dialog writes, saves it (no pass phrase) as "Custom.cfg"
// in the user data folder and loads it. False, creating nothing, when the file
// exists already or cannot be written.
bool CreateCustomConfig(const QString& engineName, const QString& mainPage);
// Empties the store and clears the flag (tests).
void ResetCustomConfig();

} // namespace GlobalModule
