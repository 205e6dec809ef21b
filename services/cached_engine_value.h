#pragma once

#include <QString>
#include <QVariant>

#include <type_traits>
#include <utility>

// The process-wide cache of engine-definition values. It holds the values of
// one engine (or one group of product-wide keys) at a time: asking for another
// engine empties it. A missing key is cached with the default of its first
// reader, so a later reader with another default gets the first default until
// the cache moves to another engine.
namespace URLModule {

// The value of the full store key (the caller forms engine key + setting) in
// the product configuration store, or defaultValue (with its own type) when
// the store has no such key. engine only chooses the cache: an engine key, a
// group name ("Global", "Download") or the empty text; it is not added to the
// key. Engines are compared with letter case, and so are the cached keys.
QVariant GetCachedEngineValue(const QString& engine, const QString& key, const QVariant& defaultValue);

// The cached value as text (QVariant::toString of GetCachedEngineValue).
QString CachedEngineText(const QString& engine, const QString& key, const QString& defaultValue = {});

// Forgets the cached values (stores loaded again, tests).
void ClearCachedEngineValues();

// A number that changes whenever the cache lets its values go (it moved to
// another engine or was emptied): a value read from it stays what the cache
// answers for its key until the number changes.
quint64 CachedEngineValuesGeneration();

// What make() builds from an engine's cached values, kept on the calling
// thread while the cache holds the values it was made from (the same engine,
// the same generation); each kind of value (each make) is kept apart.
template <typename Make>
const auto& KeptWhileCached(const QString& engine, Make&& make)
{
    using Value = std::decay_t<decltype(make())>;
    struct Kept {
        quint64 generation = 0;
        QString engine;
        Value value;
    };
    thread_local Kept kept;
    if (kept.generation != 0 && kept.generation == CachedEngineValuesGeneration()
        && (kept.engine.isSharedWith(engine) || kept.engine == engine)) {
        kept.engine = engine;
        return kept.value;
    }
    Value value = make();
    // (Reading moves the cache to this engine first, when it held another.)
    kept.generation = CachedEngineValuesGeneration();
    kept.engine = engine;
    kept.value = std::move(value);
    return kept.value;
}

// The store key of an engine's setting (engine key + setting), made in one
// buffer the thread reuses: valid until the thread makes its next key.
const QString& EngineKey(const QString& engine, QLatin1StringView setting);

} // namespace URLModule

namespace GlobalModule {

// The value of engine + key, read through URLModule::GetCachedEngineValue
// with the engine as the cache's engine. Never fails.
QVariant GetCachedEngineValue(const QString& engine, const QString& key, const QVariant& defaultValue);

// URLModule::ClearCachedEngineValues.
void ClearCachedEngineValues();

} // namespace GlobalModule
