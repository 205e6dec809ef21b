#pragma once

#include <QString>
#include <QVariant>

// Per-engine values of the product configuration store, read through a small
// cache that keeps the values of one engine at a time.
namespace GlobalModule {

// The value of engine + key in the product configuration store, or the default
// when the key is absent. A call for another engine than the previous call
// starts a fresh cache; a key already cached (a cached default too) is answered
// without reading the store. Never fails.
QVariant GetCachedEngineValue(const QString& engine, const QString& key, const QVariant& defaultValue);

// Forgets the cached values (the stores were loaded again).
void ClearCachedEngineValues();

} // namespace GlobalModule
