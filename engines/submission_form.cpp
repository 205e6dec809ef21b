#include "engines/submission_form.h"

namespace MissionModule {

QString ParseSubmitterPattern(QString&, EngineClass&, QString&) { return {}; }
QString MapSubmitterPattern(QString& fieldName, QString&, const QString&) { return fieldName + QLatin1Char('='); }

} // namespace MissionModule
