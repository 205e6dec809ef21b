/*
 * Decides whether a picked engine name or key means the user's own engine, and reads that engine's
 * settings from the custom store. Names are tested by Is and keys by IsKey; both are false while
 * no custom file is loaded.
 */
#include "engines/custom_engine.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"

namespace CustomEngine {

QString Key()
{
    return QStringLiteral("Custom");
}

bool Is(const QString& engineName)
{
    // The empty name is refused first: a file without CustomEngineName reads as empty text and
    // would match it.
    if (!GlobalModule::CustomConfigExists() || engineName.isEmpty())
        return false;
    if (engineName != GlobalModule::CustomConfig().Get(QStringLiteral("CustomEngineName"), QString()).toString())
        return false;
    // An engine of the definitions under the same name stays that engine.
    const QString key = CommonProcs::EngineKey(engineName);
    return URLModule::CachedEngineText(key, key + QStringLiteral("MainPage")).isEmpty();
}

QString DefinitionKey(const QString& engineName)
{
    return Is(engineName) ? Key() : CommonProcs::EngineKey(engineName);
}

bool IsKey(const QString& engineKey)
{
    return engineKey == Key() && GlobalModule::CustomConfigExists();
}

bool OwnValue(const QString& setting, QString& value)
{
    if (!GlobalModule::CustomConfigExists())
        return false;
    const ConfigStore& store = GlobalModule::CustomConfig();
    const QString key = Key() + setting;
    // Asked before reading, so a key present with an empty value still returns true and sets value
    // to empty.
    if (!store.Exists(key))
        return false;
    value = store.Get(key, QString()).toString();
    return true;
}

QString DefinitionsFile()
{
    const QString loaded = GlobalModule::CustomConfig().FileName();
    return loaded.isEmpty() ? AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName()) : loaded;
}

} // namespace CustomEngine
