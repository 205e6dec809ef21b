#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Dial-up networking. This platform has no dial-up library: IsRASInstalled is
// False, the switches [NORAS], FORCEDIALUP, HANGUP and MISSIONHANGUP are
// accepted and change nothing, and no caller waits for a dial-up.

// The dial-up state kept by the connection code: -1 connected or no error, 600 to 750
// dial-up error codes, 10000 a time-out.
namespace GlobalModule {
inline qint32 glDialUpStatus = -1;
// The handle of the dial-up connection the program dialled itself (0: none).
inline qintptr glDialUpHandle = 0;
} // namespace GlobalModule

namespace RemoteAccessServiceError {

// False when the command line holds "[NORAS]" or the dial-up library cannot be loaded:
// always False here.
bool IsRASInstalled();

// Fills the program-wide table of dial-up error names.
void InitRasErrorNames();
// The name of a dial-up error code; empty when unknown.
QString RasErrorName(qint32 code);

} // namespace RemoteAccessServiceError

namespace RemoteAccessServiceStatus {

// Fills the program-wide table of dial-up connection-state names.
void InitRasStateNames();
// The name of a connection state; empty when unknown.
QString RasStateName(qint32 state);

} // namespace RemoteAccessServiceStatus
