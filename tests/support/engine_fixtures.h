#pragma once

#include <QString>

class ConfigStore;

// The test engines of tests/fixtures/engines/ (see the README there).

// Reads a definitions file in the readable form of engines.txt into the store
// (added to what it holds): "[Display Name]" starts an engine whose keys are
// stored under its engine key followed by the setting, "[]" holds product-wide
// keys; "\r\n", "\t" and "\\" stand for CR LF, tab and backslash. False (with
// the line in *error) when a line cannot be read or the file is missing.
bool LoadEngineDefinitions(const QString& path, ConfigStore& store, QString* error = nullptr);

// Empties the product configuration store, the engine-value cache, the custom
// engine and the pattern table, and loads tests/fixtures/engines/engines.txt.
bool LoadEngineFixtures();

// Copies tests/fixtures/engines/Custom.cfg into the user data folder and loads
// it as the custom engine (GlobalModule::LoadCustomConfig).
bool InstallCustomEngineFixture();

// tests/fixtures/engines/<name>.
QString EngineFixturePath(const QString& name);
