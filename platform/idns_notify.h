#pragma once

#include <QString>
#include <QStringList>

// Events of DnsClient.
class IDnsNotify {
public:
    virtual ~IDnsNotify() = default;
    // A look-up ended: the addresses found (empty on failure) and the reason of a failure.
    virtual void LookupFinished(int lookupId, const QString& hostName, const QStringList& addresses,
                                const QString& errorText) = 0;
};
