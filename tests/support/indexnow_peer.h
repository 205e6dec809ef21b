#pragma once

#include "tests/support/local_http_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The engines that take the IndexNow protocol, on loopback: the shared
// endpoint api.indexnow.org and the engines' own (www.bing.com, yandex.com,
// searchadvisor.naver.com, search.seznam.cz, indexnow.yep.com). A client
// reaches them through this peer as its HTTP proxy, https in CONNECT tunnels
// with the certificate CertificateFile() (which the client must trust).
//
// GET /indexnow?url=U&key=K[&keyLocation=L] is answered as the protocol's
// documentation says:
//   400  U or K missing or empty, or a method other than GET
//   422  U not an absolute http or https address, L not on U's host, or K not
//        8 to 128 of a-z, A-Z, 0-9 and "-"
//   403  the key file (L, else scheme://host-of-U/K.txt) was not found or
//        does not hold K
//   429  more requests of K than the limit set
//   202  the URL was received; K is still being verified (SetKeyPending)
//   200  the URL was received
// The engine would fetch the key file from the site; here the test says what
// the site holds (SetKeyFile). Any other request goes to the handler set with
// SetOtherHandler (the user's site), else 404.
class IndexNowPeer {
public:
    struct Received {
        QString host;
        QByteArray method;
        QByteArray target; // path and query as sent, bytes exactly
        QString url;       // the url parameter, decoded as UTF-8
        QString key;
        int status = 0;
    };

    IndexNowPeer();

    bool Start();
    void Stop();
    quint16 Port() const { return m_server.Port(); }
    // The certificate authority (PEM) a client must trust for the engines' hosts.
    static QString CertificateFile();
    // The hosts that answer as IndexNow engines.
    static const QStringList& Hosts();

    // The site holds the file at this address (https://site/KEY.txt) with these bytes.
    void SetKeyFile(const QString& address, const QByteArray& content);
    // Submissions of this key are answered 202 (the key is not verified yet).
    void SetKeyPending(const QString& key);
    // More than this many requests of one key are answered 429 (0: no limit).
    void SetRequestLimit(int requests) { m_requestLimit = requests; }
    // The same for one key alone.
    void SetRequestLimit(const QString& key, int requests) { m_keyLimits.insert(key, requests); }
    void SetOtherHandler(LocalHttpServer::Handler handler) { m_other = std::move(handler); }

    // The IndexNow requests received, oldest first.
    const QList<Received>& Requests() const { return m_received; }
    LocalHttpServer& Server() { return m_server; }

private:
    LocalHttpServer::Response Answer(const LocalHttpServer::Request& request);
    int StatusOf(const LocalHttpServer::Request& request, const QUrl& target, Received& received);

    LocalHttpServer m_server;
    LocalHttpServer::Handler m_other;
    QHash<QString, QByteArray> m_keyFiles;
    QSet<QString> m_pendingKeys;
    QHash<QString, int> m_requestsByKey;
    int m_requestLimit = 0;
    QHash<QString, int> m_keyLimits;
    QList<Received> m_received;
};
