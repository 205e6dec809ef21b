#pragma once

#include "tests/support/peer_process.h"

#include <QTemporaryDir>

// Debian's tinyproxy as an HTTP proxy on loopback, in the foreground, with a
// configuration file the test writes; optionally with Basic authentication.
class TinyProxyPeer : public PeerProcess {
public:
    static QString Program() { return QStringLiteral("/usr/bin/tinyproxy"); }

    bool Start(const QString& user = {}, const QString& password = {});

private:
    QTemporaryDir m_dir;
};
