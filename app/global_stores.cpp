#include "app/global_stores.h"

#include "platform/app_identity.h"
#include "platform/config_store.h"

namespace GlobalModule {

namespace {

QString& ReporterPathValue()
{
    static QString path;
    return path;
}

} // namespace

ConfigStore& EngineConfig()
{
    static ConfigStore store;
    return store;
}

ConfigStore& SubmitterConfig()
{
    static ConfigStore store;
    return store;
}

void ResetConfigStores()
{
    EngineConfig() = ConfigStore();
    SubmitterConfig() = ConfigStore();
}

QString ReporterPath()
{
    const QString& path = ReporterPathValue();
    if (!path.isEmpty())
        return path;
    return AppIdentity::Instance().UserDataFile(QStringLiteral("Results"));
}

void SetReporterPath(const QString& path)
{
    ReporterPathValue() = path;
}

} // namespace GlobalModule
