#pragma once

#include <QString>

namespace modVersionSpecificInfo {

// The per-user configuration file: "scuser40.cfg" in the user data folder of
// AppIdentity. Worked out on the first call and kept (gsUserConfigFile): later
// calls answer the same path even when the user data folder changes.
QString GetUserConfigFile();

// Forgets the kept path (tests).
void ResetUserConfigFile();

} // namespace modVersionSpecificInfo
