#include "builder/generator_engines.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"

namespace frmGenerator {

bool CheckEngineforCatalog(const QString& engineName)
{
    const QString key = CommonProcs::EngineKey(engineName);
    const ConfigStore& store = GlobalModule::EngineConfig();
    const QString run = store.Get(key + QStringLiteral("RunGenerator"), QString()).toString();
    if (run == QStringLiteral("0"))
        return true;
    if (!run.isEmpty())
        return false;
    const QString type = store.Get(key + QStringLiteral("Type"), QString()).toString();
    return type == QStringLiteral("2") || type == QStringLiteral("3");
}

} // namespace frmGenerator
