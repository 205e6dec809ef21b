/*
 * Engine settings are answered from one process-wide hash, and the configuration store is asked
 * only for keys not in it yet. Moving to another engine and clearing both empty the hash and raise
 * the generation, which is how KeptWhileCached notices that what it built is out of date. The
 * GlobalModule functions forward to the URLModule ones.
 */
#include "services/cached_engine_value.h"

#include "services/global_stores.h"
#include "platform/config_store.h"

#include <QHash>

namespace URLModule {

namespace {

struct EngineValueCache {
    QString engine;
    // Tells "no engine yet" from the empty text, which is a valid engine here.
    bool hasEngine = false;
    QHash<QString, QVariant> values; // keyed by the full key, letter case counts
    // Moves on each time the values are let go.
    quint64 generation = 1;
};

EngineValueCache& Cache()
{
    static EngineValueCache cache;
    return cache;
}

} // namespace

QVariant GetCachedEngineValue(const QString& engine, const QString& key, const QVariant& defaultValue)
{
    EngineValueCache& cache = Cache();
    if (!cache.hasEngine || cache.engine != engine) {
        cache.values.clear();
        cache.engine = engine;
        cache.hasEngine = true;
        ++cache.generation;
    }
    const auto found = cache.values.constFind(key);
    if (found != cache.values.constEnd())
        return found.value();
    const QVariant value = GlobalModule::EngineConfig().Get(key, defaultValue);
    cache.values.insert(key, value);
    return value;
}

QString CachedEngineText(const QString& engine, const QString& key, const QString& defaultValue)
{
    return GetCachedEngineValue(engine, key, defaultValue).toString();
}

const QString& EngineKey(const QString& engine, QLatin1StringView setting)
{
    thread_local QString key;
    // The buffer is reused, so a reference changes with the next key, while a QString copied from
    // it keeps its text.
    key.truncate(0);
    key.append(engine).append(setting);
    return key;
}

void ClearCachedEngineValues()
{
    EngineValueCache& cache = Cache();
    cache.values.clear();
    cache.engine.clear();
    cache.hasEngine = false;
    ++cache.generation;
}

quint64 CachedEngineValuesGeneration()
{
    return Cache().generation;
}

} // namespace URLModule

namespace GlobalModule {

QVariant GetCachedEngineValue(const QString& engine, const QString& key, const QVariant& defaultValue)
{
    // The engine is passed twice, to choose the cache and as the key's prefix: "Abc" with "Url"
    // reads "AbcUrl".
    return URLModule::GetCachedEngineValue(engine, engine + key, defaultValue);
}

void ClearCachedEngineValues()
{
    URLModule::ClearCachedEngineValues();
}

} // namespace GlobalModule
