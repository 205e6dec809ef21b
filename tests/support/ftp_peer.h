#pragma once

#include "tests/support/peer_process.h"

#include <QStringList>
#include <QTemporaryDir>

// Debian's pyftpdlib as an FTP server on loopback (tests/peers/ftp_peer.py),
// serving a temporary folder. Users come with pyftpdlib's permission letters
// ("elr" reads only, "elradfmw" may do everything); refusals come from the
// server, never from file modes (the tests may run as root).
class FtpPeer : public PeerProcess {
public:
    enum class Tls { None, Explicit, Implicit };
    struct Options {
        QStringList users = {QStringLiteral("writer:secret-pw:elradfmw")};
        Tls tls = Tls::None;
        qint64 quotaBytes = -1;  // ENOSPC past this many bytes written
        bool silent = false;     // takes connections, never answers
        int trickleBytesPerSecond = 0; // data sent that slowly (plain FTP only; 0: at full speed)
    };

    static QString Python() { return QStringLiteral("/usr/bin/python3"); }
    static QString CertificateFile();

    bool Start(const Options& options);
    bool Start() { return Start(Options()); }

    // The folder the users see as "/".
    QString Root() const { return m_root.path(); }
    QString PathIn(const QString& relative) const { return m_root.filePath(relative); }
    // The commands the server read, in order.
    QStringList CommandLog() const;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_work;
};
