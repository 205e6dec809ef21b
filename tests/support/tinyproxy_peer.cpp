/*
 * Writes a small tinyproxy configuration into a temporary folder and starts the program on it. The
 * port is chosen first because the file must name it, and a failure before the launch leaves its
 * reason in m_error.
 */
#include "tests/support/tinyproxy_peer.h"

#include <QFile>

bool TinyProxyPeer::Start(const QString& user, const QString& password)
{
    if (!Available(Program())) {
        m_error = QStringLiteral("tinyproxy is not installed");
        return false;
    }
    m_port = FreeLoopbackPort();
    QByteArray config;
    config += "Port " + QByteArray::number(m_port) + "\n";
    config += "Listen 127.0.0.1\n";
    config += "Timeout 60\n";
    config += "MaxClients 20\n";
    config += "Allow 127.0.0.1\n";
    config += "LogLevel Error\n";
    config += "DisableViaHeader Yes\n";
    // Without a user the line is left out, and the proxy then asks for no credentials.
    if (!user.isEmpty())
        config += "BasicAuth " + user.toUtf8() + " " + password.toUtf8() + "\n";
    const QString path = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    // Flushes the buffered text to disk, so that the new process reads the whole file.
    file.close();
    return Launch(Program(), {QStringLiteral("-d"), QStringLiteral("-c"), path});
}
