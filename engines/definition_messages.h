#pragma once

#include <QString>

// What the program tells a person about a fault in an engine's definition:
// each message names the engine, the key and the file that person can fix,
// and says only what the program does about it.
namespace EngineDefinitions {

// The file the engine definitions were read from (the user's copy in the
// user data folder).
QString DefinitionsFile();
// The name the engine list gives the engine whose keys begin with pack; the
// pack itself when the list has no such engine.
QString EngineName(const QString& pack);
// A key of the definitions that ends in setting and names the engine in
// another spelling than its key prefix ("Kestrel FindPattern" or
// "Kestrel-FindPattern" for "KestrelFind"; letter case does not count in
// key names); empty when there is none.
QString MisspelledKey(const QString& pack, const QString& setting);
// The message for a key the engine's definition lacks: the engine, the key,
// the file, the right spelling when the definitions hold the key under
// another one, and then what follows (consequence, a whole sentence).
QString MissingKeyMessage(const QString& pack, const QString& setting, const QString& consequence);

// The message for an engine whose definition gives no query address (none of
// Pattern, Pattern1 and PatternEtc); empty when it gives one.
QString MissingPatternFault(const QString& pack);

} // namespace EngineDefinitions
