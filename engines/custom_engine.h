#pragma once

#include <QString>

// The user's own engine, defined in Custom.cfg. Every part of the program
// that asks which picked engine it is, or what its definition says, asks here:
// the searches built for it, the engines a report run keeps, the key its
// result pages are read under and the values read with that key.
namespace CustomEngine {

// The engine key of the custom engine's searches ("Custom").
QString Key();

// True when the engine of that name is the custom engine: Custom.cfg is
// loaded, the name is its CustomEngineName (letter case counts), and the
// engine definitions give the name no main page of its own.
bool Is(const QString& engineName);

// The key an engine's definition is read under: Key() for the custom engine,
// otherwise the engine key of the name. Report and results-file names keep
// the engine key of the name.
QString DefinitionKey(const QString& engineName);

// True when the key is the custom engine's while Custom.cfg is loaded.
bool IsKey(const QString& engineKey);

// The custom engine's own value of a setting: the value of "Custom" followed
// by the setting in Custom.cfg, when the file holds that key. Returns false
// (and leaves value alone) when it does not.
bool OwnValue(const QString& setting, QString& value);

// The file that holds the custom engine's definition.
QString DefinitionsFile();

} // namespace CustomEngine
