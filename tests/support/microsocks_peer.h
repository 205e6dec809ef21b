#pragma once

#include "tests/support/peer_process.h"

// Debian's microsocks as a SOCKS5 proxy on loopback, optionally with a user
// name and password.
class MicroSocksPeer : public PeerProcess {
public:
    static QString Program() { return QStringLiteral("/usr/bin/microsocks"); }

    bool Start(const QString& user = {}, const QString& password = {});
};
