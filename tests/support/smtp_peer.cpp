/*
 * Runs the Python mail server as a child process and reads back what it leaves in a temporary
 * folder. Start turns the options into command line arguments; the server then numbers its
 * messages from 1, each with an .eml and a .json file, beside one commands.log. The readers open
 * these files anew on each call, so they can be called while the server is running and show its
 * state at that moment.
 */
#include "tests/support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

QString SmtpPeer::CertificateFile()
{
    return QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.crt");
}

bool SmtpPeer::Start(const Options& options)
{
    if (!Available(Python())) {
        m_error = QStringLiteral("python3 is not installed");
        return false;
    }
    // A fresh start keeps nothing of an earlier run.
    QDir(m_dir.path()).removeRecursively();
    // The removal above deletes the folder itself, not just its contents, so it has to be made
    // again before the server writes there.
    QDir().mkpath(m_dir.path());
    m_port = FreeLoopbackPort();
    QStringList arguments = {QStringLiteral(RANKWRIGHT_PEERS_DIR "/smtp_peer.py"), QStringLiteral("--port"),
                             QString::number(m_port), QStringLiteral("--out"), m_dir.path()};
    if (options.tls != Tls::None) {
        arguments << QStringLiteral("--tls")
                  << (options.tls == Tls::StartTls ? QStringLiteral("starttls") : QStringLiteral("implicit"))
                  << QStringLiteral("--cert") << CertificateFile() << QStringLiteral("--key")
                  << QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/tls/localhost.key");
    }
    if (!options.auth.isEmpty())
        arguments << QStringLiteral("--auth") << options.auth;
    if (options.noLogin)
        arguments << QStringLiteral("--no-login");
    if (!options.refuseRcpt.isEmpty())
        arguments << QStringLiteral("--refuse-rcpt") << options.refuseRcpt;
    if (options.dropInData)
        arguments << QStringLiteral("--drop-in-data");
    if (options.dropAfter250)
        arguments << QStringLiteral("--drop-after-250");
    if (options.stallInData)
        arguments << QStringLiteral("--stall-in-data");
    // The option is in milliseconds and the script takes seconds: 1500 is passed as 1.5. Zero
    // leaves the argument out.
    if (options.delayDataMs > 0)
        arguments << QStringLiteral("--delay-data") << QString::number(options.delayDataMs / 1000.0);
    return Launch(Python(), arguments);
}

int SmtpPeer::MessageCount() const
{
    int n = 0;
    // Counts up to the first gap: with 1.json and 2.json present and 3.json absent, the result is
    // 2.
    while (QFile::exists(m_dir.filePath(QString::number(n + 1) + QStringLiteral(".json"))))
        ++n;
    return n;
}

QByteArray SmtpPeer::RawMessage(int n) const
{
    QFile file(m_dir.filePath(QString::number(n) + QStringLiteral(".eml")));
    // A message that does not exist reads as empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject SmtpPeer::Envelope(int n) const
{
    QFile file(m_dir.filePath(QString::number(n) + QStringLiteral(".json")));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QJsonObject SmtpPeer::Parsed(int n) const
{
    QProcess parse;
    parse.start(Python(), {QStringLiteral(RANKWRIGHT_PEERS_DIR "/mail_parse.py"),
                           m_dir.filePath(QString::number(n) + QStringLiteral(".eml"))});
    // Blocks for up to 30 seconds; output that is not a JSON object, or none at all, ends as an
    // empty object.
    parse.waitForFinished(30000);
    return QJsonDocument::fromJson(parse.readAllStandardOutput()).object();
}

QStringList SmtpPeer::CommandLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("commands.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts keeps the final line end from adding an empty entry.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
