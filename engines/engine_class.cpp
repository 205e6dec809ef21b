#include "engines/engine_class.h"

#include "services/results_file_naming.h"

QString EngineClass::IDString() const
{
    return GlobalModule::CreateEngineIDString(m_ID);
}
