/*
 * Starts the Python FTP server as a child process and reads back what it logged. Start turns the
 * options into command-line arguments and hands them to the launcher of the base class; the server
 * writes its command log into a work folder apart from the served root, so that the log never
 * shows up in a listing.
 */
#include "tests/support/ftp_peer.h"

#include <QFile>

QString FtpPeer::CertificateFile()
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.crt");
}

bool FtpPeer::Start(const Options& options)
{
    if (!Available(Python())) {
        m_error = QStringLiteral("python3 is not installed");
        return false;
    }
    m_port = FreeLoopbackPort();
    QStringList arguments = {QStringLiteral(RANKWRIGHT_PEERS_DIR "/ftp_peer.py"), QStringLiteral("--port"),
                             QString::number(m_port), QStringLiteral("--root"), m_root.path(),
                             QStringLiteral("--log"), m_work.filePath(QStringLiteral("commands.log"))};
    for (const QString& user : options.users)
        arguments << QStringLiteral("--user") << user;
    if (options.tls != Tls::None) {
        arguments << QStringLiteral("--tls")
                  << (options.tls == Tls::Explicit ? QStringLiteral("explicit") : QStringLiteral("implicit"))
                  << QStringLiteral("--cert") << CertificateFile() << QStringLiteral("--key")
                  << QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.key");
    }
    // Zero is a real quota and is passed on; only a negative value means none.
    if (options.quotaBytes >= 0)
        arguments << QStringLiteral("--quota") << QString::number(options.quotaBytes);
    if (options.silent)
        arguments << QStringLiteral("--silent");
    if (options.trickleBytesPerSecond > 0)
        arguments << QStringLiteral("--trickle") << QString::number(options.trickleBytesPerSecond);
    return Launch(Python(), arguments);
}

// A log that cannot be opened gives an empty list, the same as a log without commands.
QStringList FtpPeer::CommandLog() const
{
    QFile file(m_work.filePath(QStringLiteral("commands.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
