#include "net/connection/remote_access.h"

#include "platform/trace_log.h"

#include <QHash>

namespace {

QHash<qint32, QString>& ErrorNames()
{
    static QHash<qint32, QString> names;
    return names;
}

QHash<qint32, QString>& StateNames()
{
    static QHash<qint32, QString> names;
    return names;
}

} // namespace

namespace RemoteAccessServiceError {

bool IsRASInstalled()
{
    // No dial-up networking library exists on this platform, whatever the command line
    // says ("[NORAS]" asks for exactly this answer).
    return false;
}

void InitRasErrorNames()
{
    TraceScope trace(QStringLiteral("RemoteAccessServiceError"), QStringLiteral("Sub InitRasErrorNames"));
    auto& names = ErrorNames();
    names.clear();
    const std::pair<qint32, const char*> table[] = {
        {600, "An operation is pending."},
        {601, "The port handle is invalid."},
        {602, "The port is already open."},
        {603, "Caller's buffer is too small."},
        {604, "Wrong information specified."},
        {608, "The device does not exist."},
        {610, "The buffer is invalid."},
        {611, "The route is not available."},
        {615, "The port was not found."},
        {617, "The port or device is already disconnecting."},
        {619, "The port is disconnected."},
        {621, "Cannot open the phone book file."},
        {623, "Cannot find the phone book entry."},
        {628, "The connection was closed."},
        {629, "The connection was closed by the remote computer."},
        {630, "The modem was disconnected due to hardware failure."},
        {631, "The user disconnected the modem."},
        {633, "The modem is already in use or is not configured for dialing out."},
        {638, "The request has timed out."},
        {645, "Internal authentication error."},
        {649, "The account does not have permission to dial in."},
        {676, "The phone line is busy."},
        {677, "A person answered instead of a modem."},
        {678, "There is no answer."},
        {680, "There is no dial tone."},
        {691, "Access was denied because the user name or password is not valid."},
        {718, "Timed out waiting for a valid response from the remote PPP peer."},
        {720, "No PPP control protocols configured."},
        {734, "The PPP link control protocol was terminated."},
        {737, "Loopback detected."},
        {742, "The remote computer does not support the required data encryption type."},
        {750, "Dial-up networking is not available."},
    };
    for (const auto& [code, name] : table)
        names.insert(code, QString::fromLatin1(name));
}

QString RasErrorName(qint32 code)
{
    return ErrorNames().value(code);
}

} // namespace RemoteAccessServiceError

namespace RemoteAccessServiceStatus {

void InitRasStateNames()
{
    TraceScope trace(QStringLiteral("RemoteAccessServiceStatus"), QStringLiteral("Sub InitRasStateNames"));
    auto& names = StateNames();
    names.clear();
    const char* const ordered[] = {
        "Opening port", "Port opened", "Connecting device", "Device connected",
        "All devices connected", "Authenticating", "Authentication notice", "Retrying authentication",
        "Authentication callback", "Changing password", "Projecting", "Measuring link speed",
        "Authentication acknowledged", "Re-authenticating", "Authenticated", "Preparing for callback",
        "Waiting for modem reset", "Waiting for callback", "Projected", "Starting authentication",
        "Callback complete", "Logging on to the network", "Sub-entry connected", "Sub-entry disconnected",
    };
    qint32 state = 0;
    for (const char* name : ordered)
        names.insert(state++, QString::fromLatin1(name));
    names.insert(0x1000, QStringLiteral("Interactive"));
    names.insert(0x1001, QStringLiteral("Retry authentication"));
    names.insert(0x1002, QStringLiteral("Callback set by caller"));
    names.insert(0x1003, QStringLiteral("Password expired"));
    names.insert(0x2000, QStringLiteral("Connected"));
    names.insert(0x2001, QStringLiteral("Disconnected"));
}

QString RasStateName(qint32 state)
{
    return StateNames().value(state);
}

} // namespace RemoteAccessServiceStatus
