/*
 * Accepts SOCKS4 clients and joins each one to the target it asks for. A client's bytes collect in
 * m_pending until its request is complete; its entry is then removed, which marks the handshake as
 * over, and a second socket is opened to the target. From then on signal handlers copy data both
 * ways and closing one side closes the other. All of it depends on a running event loop in the
 * thread of the relay.
 */
#include "tests/support/socks4_relay.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

Socks4Relay::Socks4Relay(QObject* parent)
    : QObject(parent)
{
}

Socks4Relay::~Socks4Relay() = default;

bool Socks4Relay::Start(const QString& requiredUser)
{
    m_requiredUser = requiredUser;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &Socks4Relay::OnConnection);
    // Port 0 lets the system pick a free one, which Port() reports afterwards.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 Socks4Relay::Port() const
{
    return m_server != nullptr ? m_server->serverPort() : 0;
}

void Socks4Relay::OnConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* client = m_server->nextPendingConnection();
        m_pending.insert(client, QByteArray());
        connect(client, &QTcpSocket::readyRead, this, [this, client] { OnClientData(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // The pointer serves only as a key here; dropping it keeps a later socket at the same
        // address from inheriting old bytes.
        connect(client, &QObject::destroyed, this, [this, client] { m_pending.remove(client); });
    }
}

void Socks4Relay::OnClientData(QTcpSocket* client)
{
    if (!m_pending.contains(client))
        return; // already relaying
    QByteArray& buffer = m_pending[client];
    buffer += client->readAll();
    // VN(1) CD(1) DSTPORT(2) DSTIP(4) USERID NUL
    if (buffer.size() < 9)
        return;
    // The search starts behind the 8 fixed bytes, since port and address may contain zeros
    // themselves. Without a terminator yet, the handler waits for more data.
    const qsizetype nul = buffer.indexOf('\0', 8);
    if (nul < 0)
        return;
    // Copied because buffer refers into the hash entry that the next line removes.
    const QByteArray request = buffer;
    m_pending.remove(client);
    const QString user = QString::fromUtf8(request.mid(8, nul - 8));
    // Recorded before the checks, so refused users show up in UsersSeen() too.
    m_users.append(user);
    // Network byte order: 00 50 is port 80, and 7f 00 00 01 below is 127.0.0.1.
    const quint16 port = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(request.constData() + 2));
    const quint32 ip = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(request.constData() + 4));
    // Data sent right behind the request belongs to the target and is held until the connection
    // stands.
    const QByteArray rest = request.mid(nul + 1);

    auto refuse = [client] {
        // The length is given because the reply contains zero bytes that would end a plain C
        // string. 0x5b is the SOCKS4 refusal, 0x5a the grant.
        client->write(QByteArray("\x00\x5b\x00\x00\x00\x00\x00\x00", 8));
        client->disconnectFromHost();
    };
    if (quint8(request.at(0)) != 4 || quint8(request.at(1)) != 1 ||
        (!m_requiredUser.isEmpty() && user != m_requiredUser)) {
        refuse();
        return;
    }
    // Counts granted requests, whether or not the target can then be reached.
    ++m_connects;
    auto* upstream = new QTcpSocket(client);
    QPointer<QTcpSocket> guardClient(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
        client->write(QByteArray("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
        if (!rest.isEmpty())
            upstream->write(rest);
        // Connected only now, so that client data waits in its socket until the target can take
        // it; the check below forwards what arrived in the meantime.
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        if (client->bytesAvailable() > 0)
            upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(upstream, &QTcpSocket::errorOccurred, client, [client, upstream, refuse](QAbstractSocket::SocketError) {
        // Before the connection stands the client still expects a SOCKS reply; afterwards one
        // would land in the middle of the relayed data, so the socket is just closed.
        if (upstream->state() != QAbstractSocket::ConnectedState)
            refuse();
        else
            client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress(ip), port);
}
