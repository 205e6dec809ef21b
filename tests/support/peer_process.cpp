#include "tests/support/peer_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

PeerProcess::~PeerProcess()
{
    Stop();
}

bool PeerProcess::Available(const QString& program)
{
    return QFileInfo(program).isExecutable();
}

namespace {

// The first port the system hands out for outgoing connections and for
// listeners on port 0; 0 when it cannot be read.
quint16 FirstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<quint16>(QString::fromLatin1(range.readAll()).split(QLatin1Char('\t')).value(0).trimmed().toUInt());
}

bool NothingListensOn(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

} // namespace

quint16 PeerProcess::FreeLoopbackPort()
{
    // Many test programs run at once, each starting peers. A port the system
    // picked for one could be picked again for another program's listener or
    // outgoing connection before the peer has bound it, and the wait below
    // would then be answered by a stranger. So peers take ports below the
    // system's own range, each held by a lock file that this program keeps
    // open (and the system lets go when it ends).
    constexpr quint16 kLowest = 20000;
    const quint16 ceiling = FirstEphemeralPort();
    if (ceiling > kLowest + 1000) {
        // Fixed at the first call: a test may point TMPDIR elsewhere for a while.
        static const QString folder = [] {
            const QString path = QDir::temp().filePath(QStringLiteral("rankwright-test-ports"));
            QDir().mkpath(path);
            return path;
        }();
        const quint32 span = ceiling - kLowest;
        const quint32 first = QRandomGenerator::global()->bounded(span);
        for (quint32 i = 0; i < span; ++i) {
            const auto port = static_cast<quint16>(kLowest + (first + i) % span);
            const QByteArray lock = QFile::encodeName(folder + QLatin1Char('/') + QString::number(port));
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                break;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NothingListensOn(port))
                return port; // the lock stays held until this program ends
            ::close(fd);
        }
    }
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
