#pragma once

#include "platform/idns_notify.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QHostInfo;

// Asynchronous host-name look-up. The answer comes through the IDnsNotify handed
// in and as the LookupFinished signal, always from the event loop (never inside
// Lookup itself).
class DnsClient : public QObject {
    Q_OBJECT
public:
    explicit DnsClient(QObject* parent = nullptr);
    ~DnsClient() override;

    // Starts a look-up; answers its id. An address in text form answers itself.
    int Lookup(const QString& hostName, IDnsNotify* notify = nullptr);
    // Drops a look-up: no event comes for it.
    void Abort(int lookupId);
    int PendingCount() const { return int(m_pending.size()); }

    // Looks the name up while the event loop keeps running; the addresses found, empty
    // when none (errorText then tells why).
    QStringList LookupBlocking(const QString& hostName, QString* errorText = nullptr);

signals:
    void LookupFinished(int lookupId, const QString& hostName, const QStringList& addresses,
                        const QString& errorText);

private:
    void Finish(int lookupId, const QString& hostName, const QStringList& addresses,
                const QString& errorText);

    struct Pending {
        int qtLookupId = -1;
        IDnsNotify* notify = nullptr;
    };
    QHash<int, Pending> m_pending;
    int m_nextId = 1;
};
