#pragma once

#include <QString>

namespace frmGenerator {

// True when the Page Builder does not apply to the engine: its engine
// definition "RunGenerator" is "0", or it is empty and the engine's "Type" is
// 2 (a directory) or 3 (a pay-per-click engine). Asks nothing; the window
// shows the engine's explanation itself when it needs one.
bool CheckEngineforCatalog(const QString& engineName);

} // namespace frmGenerator
