#pragma once

#include <QString>

// The host-availability test: can a TCP connection to the host and port be made
// within the time-out? The name is looked up and the connection tried while the
// event loop keeps running.
class HostAvailability {
public:
    enum class Result { Available, HostNotFound, Refused, TimedOut };

    static Result Test(const QString& host, quint16 port, qint64 timeoutMs, QString* detail = nullptr);
    static bool IsAvailable(const QString& host, quint16 port, qint64 timeoutMs)
    {
        return Test(host, port, timeoutMs) == Result::Available;
    }
};
