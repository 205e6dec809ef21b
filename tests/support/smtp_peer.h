#pragma once

#include "tests/support/peer_process.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// Debian's aiosmtpd as an SMTP server on loopback (tests/peers/smtp_peer.py).
// It keeps every accepted message and its envelope in a temporary folder and
// logs every command it reads, so a test checks what crossed the wire.
class SmtpPeer : public PeerProcess {
public:
    enum class Tls { None, StartTls, Implicit };
    struct Options {
        Tls tls = Tls::None;
        QString auth;  // "user:password": AUTH offered
        bool noLogin = false;  // AUTH PLAIN only
        QString refuseRcpt;    // 550 for recipients starting with it
        bool dropInData = false;
        bool dropAfter250 = false;
        bool stallInData = false;  // 354, then neither reads nor answers
        int delayDataMs = 0;       // DATA answered only after this long
    };

    static QString Python() { return QStringLiteral("/usr/bin/python3"); }
    // The test certificate (its own CA) and key of tests/fixtures/tls.
    static QString CertificateFile();

    bool Start(const Options& options);

    // Messages accepted so far, counted from 1.
    int MessageCount() const;
    QByteArray RawMessage(int n) const;
    // {"mail_from": ..., "rcpt_tos": [...]}
    QJsonObject Envelope(int n) const;
    // The message as Python's email package reads it (tests/peers/mail_parse.py).
    QJsonObject Parsed(int n) const;
    // The commands the server read and its replies ("> 250 OK"), in order.
    QStringList CommandLog() const;

private:
    QTemporaryDir m_dir;
};
