#include "tests/support/peer_process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

PeerProcess::~PeerProcess()
{
    Stop();
}

bool PeerProcess::Available(const QString& program)
{
    return QFileInfo(program).isExecutable();
}

quint16 PeerProcess::FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool PeerProcess::Launch(const QString& program, const QStringList& arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = program + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    // Setting up a peer is not the behaviour under test: wait (bounded) until it
    // listens. A loaded machine can take seconds to start an interpreter.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (m_process.state() != QProcess::Running)
            break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(100)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    m_error = program + QStringLiteral(" does not listen on port ") + QString::number(m_port) +
              QStringLiteral(": ") + QString::fromLocal8Bit(m_process.readAll());
    Stop();
    return false;
}

void PeerProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
