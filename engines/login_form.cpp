#include "engines/login_form.h"

namespace MissionModule {

QString ParseSubmitterLoginPattern(const QString&, EngineClass&, QString&, QString&) { return {}; }

} // namespace MissionModule
