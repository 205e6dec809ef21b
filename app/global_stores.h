#pragma once

#include <QString>

class ConfigStore;

// The program-wide configuration stores and start-up values that the common
// services read. Start-up loads them; until it has, the stores are empty (so
// every read gives its default) and the Reporter results folder is the
// "Results" folder of the user data folder. A test fills or replaces them.
namespace GlobalModule {

// The product configuration store (engine definitions and product keys).
ConfigStore& EngineConfig();
// The submitter configuration store (submitter40.cfg).
ConfigStore& SubmitterConfig();
// Empties both stores.
void ResetConfigStores();

// The root folder of the Reporter results (INI [Application] ReporterPath).
QString ReporterPath();
// Sets it; an empty text restores the default.
void SetReporterPath(const QString& path);

} // namespace GlobalModule
