#include "tests/support/lighttpd_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool LighttpdPeer::WriteDocument(const QString& relativePath, const QByteArray& bytes) const
{
    const QString path = DocumentRoot() + QLatin1Char('/') + relativePath;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool LighttpdPeer::Start()
{
    if (!Available(Program())) {
        m_error = QStringLiteral("lighttpd is not installed");
        return false;
    }
    if (!QDir().mkpath(DocumentRoot())) {
        m_error = QStringLiteral("cannot make ") + DocumentRoot();
        return false;
    }
    m_port = FreeLoopbackPort();
    QByteArray config;
    config += "server.document-root = \"" + DocumentRoot().toUtf8() + "\"\n";
    config += "server.bind = \"127.0.0.1\"\n";
    config += "server.port = " + QByteArray::number(m_port) + "\n";
    config += "server.errorlog = \"" + m_dir.filePath(QStringLiteral("error.log")).toUtf8() + "\"\n";
    config += "server.pid-file = \"" + m_dir.filePath(QStringLiteral("lighttpd.pid")).toUtf8() + "\"\n";
    config += "index-file.names = ( \"index.html\" )\n";
    config += "mimetype.assign = ( \".html\" => \"text/html\", \".htm\" => \"text/html\", "
              "\".txt\" => \"text/plain\" )\n";
    const QString path = m_dir.filePath(QStringLiteral("lighttpd.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    return Launch(Program(), {QStringLiteral("-D"), QStringLiteral("-f"), path});
}
