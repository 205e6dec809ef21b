#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A minimal SOCKS4 proxy on loopback for tests (no Debian package serves
// SOCKS4): it takes CONNECT requests, optionally only from one user id, and
// relays the bytes both ways. It runs in the test's thread.
class Socks4Relay : public QObject {
    Q_OBJECT
public:
    explicit Socks4Relay(QObject* parent = nullptr);
    ~Socks4Relay() override;

    // Listens on a free loopback port; a non-empty requiredUser refuses other user ids.
    bool Start(const QString& requiredUser = {});
    quint16 Port() const;
    // The user ids of the requests received.
    const QStringList& UsersSeen() const { return m_users; }
    int ConnectCount() const { return m_connects; }

private:
    void OnConnection();
    void OnClientData(QTcpSocket* client);

    QTcpServer* m_server = nullptr;
    QString m_requiredUser;
    QStringList m_users;
    int m_connects = 0;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
