#include "net/connection/host_availability.h"
#include "platform/nested_wait.h"

#include "platform/clock.h"
#include "platform/dns_client.h"
#include "platform/trace_log.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

HostAvailability::Result HostAvailability::Test(const QString& host, quint16 port, qint64 timeoutMs,
                                                QString* detail)
{
    TraceScope trace(QStringLiteral("HostAvailability"), QStringLiteral("Function Test"),
                     {{QStringLiteral("host"), host}, {QStringLiteral("port"), port}});
    const qint64 started = Clock::Instance().MonotonicMs();
    const qint64 budget = timeoutMs > 0 ? timeoutMs : 20000;

    // Look-up, bounded by the time-out.
    DnsClient dns;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QStringList addresses;
    QString error;
    bool looked = false;
    const int lookupId = dns.Lookup(host);
    QObject::connect(&dns, &DnsClient::LookupFinished, &loop,
                     [&](int id, const QString&, const QStringList& found, const QString& text) {
                         if (id != lookupId)
                             return;
                         addresses = found;
                         error = text;
                         looked = true;
                         loop.quit();
                     });
    timer.start(int(budget));
    if (!looked)
        NestedWait::Exec(loop, "HostAvailability::Test resolve");
    if (!looked) {
        dns.Abort(lookupId);
        if (detail != nullptr)
            *detail = QStringLiteral("the look-up of %1 timed out").arg(host);
        return Result::TimedOut;
    }
    if (addresses.isEmpty()) {
        if (detail != nullptr)
            *detail = error;
        return Result::HostNotFound;
    }

    // Connection to the first address.
    const qint64 left = budget - (Clock::Instance().MonotonicMs() - started);
    QTcpSocket socket;
    bool connected = false;
    bool failed = false;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
        failed = true;
        loop.quit();
    });
    socket.connectToHost(QHostAddress(addresses.first()), port);
    timer.start(int(std::max<qint64>(left, 1)));
    if (!connected && !failed)
        NestedWait::Exec(loop, "HostAvailability::Test connect");
    timer.stop();
    if (connected) {
        socket.abort();
        return Result::Available;
    }
    if (detail != nullptr)
        *detail = failed ? socket.errorString() : QStringLiteral("no answer from %1 port %2").arg(host).arg(port);
    socket.abort();
    return failed ? Result::Refused : Result::TimedOut;
}
