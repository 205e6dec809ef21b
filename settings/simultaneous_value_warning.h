#pragma once

#include <QtGlobal>

namespace OrderModule {

// Warns that more than 8 simultaneous searches (kind 1) or submissions (kind
// 2) need a faster connection and machine, unless the user switched that
// warning off ("Application"/"ReporterSimulSurpress" or
// "SubmitterSimulSurpress"), which the warning's check box does for good.
// True when the user chose to re-enter the value; false when the value stands
// or the warning is off. Callers call it only above 8 and outside unattended runs.
bool WarnSimultaneousValueChange(qint16 kind);

} // namespace OrderModule
