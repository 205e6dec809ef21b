#pragma once

#include "tests/support/peer_process.h"

#include <QTemporaryDir>

// Debian's lighttpd serving a folder of static files on loopback, in the
// foreground, with a configuration file the test writes into a temporary
// folder: folders without their closing "/" are redirected, missing files
// answer 404, files carry Last-Modified.
class LighttpdPeer : public PeerProcess {
public:
    static QString Program() { return QStringLiteral("/usr/sbin/lighttpd"); }

    // The folder the server serves (exists once the peer is constructed).
    QString DocumentRoot() const { return m_dir.filePath(QStringLiteral("htdocs")); }
    // Writes a file below the document root (folders made); false on failure.
    bool WriteDocument(const QString& relativePath, const QByteArray& bytes) const;

    bool Start();
    // "http://127.0.0.1:<port>"
    QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

private:
    QTemporaryDir m_dir;
};
