/*
 * Passes the question on with prompting switched off, so no message appears.
 */
#include "builder/generator_engines.h"

#include "builder/engine_defaults.h"

namespace frmGenerator {

bool CheckEngineforCatalog(const QString& engineName)
{
    return EngineDefaults::CheckEngineforCatalog(engineName, true);
}

} // namespace frmGenerator
