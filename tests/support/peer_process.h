#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A server program that a test starts on a free loopback port and stops when
// done (tinyproxy, microsocks ...). Started with an argument list, never a shell.
class PeerProcess {
public:
    virtual ~PeerProcess();

    quint16 Port() const { return m_port; }
    bool Running() const { return m_process.state() == QProcess::Running; }
    // What went wrong when Start failed (and the peer's own output).
    QString ErrorText() const { return m_error; }
    void Stop();

    // True when the program is installed.
    static bool Available(const QString& program);
    // A loopback port that nothing listens on at the moment and that no other
    // test program is handed while this one runs.
    static quint16 FreeLoopbackPort();

protected:
    // Starts program with arguments and waits until it takes connections on Port().
    bool Launch(const QString& program, const QStringList& arguments);

    quint16 m_port = 0;
    QString m_error;

private:
    QProcess m_process;
};
