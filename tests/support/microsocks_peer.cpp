/*
 * Starts a microsocks process on a free loopback port and leaves the waiting and stopping to
 * PeerProcess.
 */
#include "tests/support/microsocks_peer.h"

bool MicroSocksPeer::Start(const QString& user, const QString& password)
{
    if (!Available(Program())) {
        m_error = QStringLiteral("microsocks is not installed");
        return false;
    }
    // Launch probes m_port, so the port must be stored first.
    m_port = FreeLoopbackPort();
    QStringList arguments = {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                             QString::number(m_port)};
    if (!user.isEmpty())
        arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
    return Launch(Program(), arguments);
}
