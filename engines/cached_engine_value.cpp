/*
 * Answers engine settings from a process-wide cache that holds one engine's values, and goes to
 * the configuration store on a miss. Calls that alternate between two engines empty the cache each
 * time.
 */
#include "engines/cached_engine_value.h"

#include "app/global_stores.h"
#include "platform/config_store.h"
#include "services/compat.h"

#include <QHash>

namespace GlobalModule {

namespace {

struct EngineValueCache {
    QString engine;
    // Tells a cache not yet filled from one filled for an engine with an empty name.
    bool hasEngine = false;
    QHash<QString, QVariant> values; // keyed by the upper-cased key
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
    }
    const QString cacheKey = Compat::UpperUnits(key);
    const auto found = cache.values.constFind(cacheKey);
    if (found != cache.values.constEnd())
        return found.value();
    const QVariant value = EngineConfig().Get(engine + key, defaultValue);
    // A default is stored like a found value, so it also answers later calls that pass another
    // default.
    cache.values.insert(cacheKey, value);
    return value;
}

void ClearCachedEngineValues()
{
    EngineValueCache& cache = Cache();
    cache.values.clear();
    cache.engine.clear();
    cache.hasEngine = false;
}

} // namespace GlobalModule
