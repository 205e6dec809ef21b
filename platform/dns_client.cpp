#include "platform/dns_client.h"
#include "platform/nested_wait.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>

DnsClient::DnsClient(QObject* parent)
    : QObject(parent)
{
}

DnsClient::~DnsClient()
{
    for (const Pending& pending : std::as_const(m_pending)) {
        if (pending.qtLookupId >= 0)
            QHostInfo::abortHostLookup(pending.qtLookupId);
    }
}

int DnsClient::Lookup(const QString& hostName, IDnsNotify* notify)
{
    const int id = m_nextId++;
    Pending pending;
    pending.notify = notify;
    m_pending.insert(id, pending);

    const QString name = hostName.trimmed();
    QHostAddress literal;
    if (name.isEmpty() || literal.setAddress(name)) {
        // Nothing to look up: answer from the event loop, as a look-up would.
        QTimer::singleShot(0, this, [this, id, name, literal] {
            if (name.isEmpty())
                Finish(id, name, {}, QStringLiteral("no host name"));
            else
                Finish(id, name, {literal.toString()}, {});
        });
        return id;
    }
    m_pending[id].qtLookupId = QHostInfo::lookupHost(name, this, [this, id, name](const QHostInfo& info) {
        QStringList addresses;
        for (const QHostAddress& address : info.addresses())
            addresses.append(address.toString());
        QString error;
        if (info.error() != QHostInfo::NoError || addresses.isEmpty())
            error = info.errorString().isEmpty() ? QStringLiteral("host not found") : info.errorString();
        Finish(id, name, info.error() == QHostInfo::NoError ? addresses : QStringList(), error);
    });
    return id;
}

void DnsClient::Abort(int lookupId)
{
    const auto it = m_pending.constFind(lookupId);
    if (it == m_pending.constEnd())
        return;
    if (it->qtLookupId >= 0)
        QHostInfo::abortHostLookup(it->qtLookupId);
    m_pending.remove(lookupId);
}

void DnsClient::Finish(int lookupId, const QString& hostName, const QStringList& addresses,
                       const QString& errorText)
{
    const auto it = m_pending.constFind(lookupId);
    if (it == m_pending.constEnd())
        return;
    IDnsNotify* notify = it->notify;
    m_pending.remove(lookupId);
    const QPointer<DnsClient> guard(this);
    if (notify != nullptr)
        notify->LookupFinished(lookupId, hostName, addresses, errorText);
    if (!guard.isNull())
        emit LookupFinished(lookupId, hostName, addresses, errorText);
}

QStringList DnsClient::LookupBlocking(const QString& hostName, QString* errorText)
{
    QEventLoop loop;
    QStringList result;
    QString error;
    bool done = false;
    int id = -1;
    const auto connection = connect(this, &DnsClient::LookupFinished, &loop,
                                    [&](int finishedId, const QString&, const QStringList& addresses,
                                        const QString& text) {
                                        if (finishedId != id)
                                            return;
                                        result = addresses;
                                        error = text;
                                        done = true;
                                        loop.quit();
                                    });
    id = Lookup(hostName);
    if (!done)
        NestedWait::Exec(loop, "DnsClient::LookupBlocking");
    disconnect(connection);
    if (errorText != nullptr)
        *errorText = error;
    return result;
}

#include "moc_dns_client.cpp"
