// CEmail's encrypted links: what a server sends around its STARTTLS answer
// (a scripted server on QSslSocket), and which certificates the settings
// file's CA file makes trusted (aiosmtpd).
#include "mail_ftp/email.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// An SMTP server that offers STARTTLS and answers it with `startTlsAnswer`
// in one write before it starts the handshake. It keeps every command line it
// read, marked "plain" or "tls" by the link it came over, and the message.
class StartTlsServer : public QTcpServer {
public:
    explicit StartTlsServer(QByteArray startTlsAnswer) : m_startTlsAnswer(std::move(startTlsAnswer))
    {
        listen(QHostAddress::LocalHost);
    }

    QStringList Lines() const { return m_lines; }
    QByteArray Data() const { return m_data; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        m_socket = new QSslSocket(this);
        m_socket->setSocketDescriptor(descriptor);
        m_socket->setLocalCertificate(QSslCertificate::fromPath(SmtpPeer::CertificateFile()).value(0));
        QFile key(FixturePath(QStringLiteral("tls/localhost.key")));
        if (key.open(QIODevice::ReadOnly))
            m_socket->setPrivateKey(QSslKey(&key, QSsl::Rsa));
        connect(m_socket, &QSslSocket::readyRead, this, [this] { Read(); });
        m_socket->write("220 scripted ESMTP\r\n");
    }

private:
    void Read()
    {
        m_buffer += m_socket->readAll();
        qsizetype end = 0;
        while ((end = m_buffer.indexOf(m_inData ? "\r\n.\r\n" : "\r\n")) >= 0) {
            if (m_inData) {
                m_data = m_buffer.left(end + 2);
                m_buffer.remove(0, end + 5);
                m_inData = false;
                m_socket->write("250 accepted\r\n");
                continue;
            }
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            const bool tls = m_socket->isEncrypted();
            m_lines << (tls ? QStringLiteral("tls ") : QStringLiteral("plain ")) + QString::fromLatin1(line.split(' ').first());
            if (line.startsWith("EHLO")) {
                m_socket->write(tls ? "250 scripted\r\n" : "250-scripted\r\n250 STARTTLS\r\n");
            } else if (line == "STARTTLS" && !tls) {
                m_socket->write(m_startTlsAnswer);
                m_buffer.clear();
                m_socket->startServerEncryption();
                return;
            } else if (line == "DATA") {
                m_inData = true;
                m_socket->write("354 go ahead\r\n");
            } else if (line == "QUIT") {
                m_socket->write("221 bye\r\n");
            } else if (line.startsWith("MAIL") || line.startsWith("RCPT")) {
                m_socket->write("250 OK\r\n");
            } else {
                m_socket->write("500 what\r\n");
            }
        }
    }

    QByteArray m_startTlsAnswer;
    QSslSocket* m_socket = nullptr;
    QByteArray m_buffer;
    QStringList m_lines;
    QByteArray m_data;
    bool m_inData = false;
};

class EmailTlsTest : public TempHomeTest {
protected:
    static void Address(CEmail& mail)
    {
        mail.SetSMTPsecurity(SmtpSecurity::StartTls);
        mail.SpecifySender(QStringLiteral("reports@example.com"), QString());
        mail.AddRecipient(QStringLiteral("reader@example.com"), QString());
        mail.SetSubject(QStringLiteral("Report"));
        mail.SetBody(QStringLiteral("Hello\r\n"));
    }
};

// Lines a man in the middle slips in behind the server's "220" travel in the
// clear: they are dropped with the rest of the unencrypted link, EHLO is said
// again over TLS, and every later command is answered by its own reply.
TEST_F(EmailTlsTest, RepliesSentBeforeTheHandshakeAreDroppedAndHelloIsSaidAgain)
{
    const QByteArray answers[] = {
        "220 go ahead\r\n250 injected\r\n",
        "220 go ahead\r\n250-scripted\r\n250 AUTH PLAIN\r\n354 go ahead\r\n",
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.constData());
        StartTlsServer server(answer);
        ASSERT_TRUE(server.isListening());
        CEmail mail;
        mail.SetSMTPserver(QStringLiteral("127.0.0.1"));
        mail.SetSMTPport(server.serverPort());
        mail.SetCaFile(SmtpPeer::CertificateFile());
        Address(mail);
        ASSERT_NO_THROW(mail.Send()) << server.Lines().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(mail.ErrorNumber(), 0);
        EXPECT_EQ(server.Lines(), QStringList({"plain EHLO", "plain STARTTLS", "tls EHLO", "tls MAIL", "tls RCPT",
                                               "tls DATA", "tls QUIT"}));
        EXPECT_TRUE(server.Data().contains("Subject: Report\r\n"));
        EXPECT_TRUE(server.Data().contains("\r\n\r\nHello\r\n")) << server.Data().toStdString();
    }
}

// The settings file's [Email] CAFile is what a new message trusts beside the
// system's store: the server's certificate passes only when it names its CA.
TEST_F(EmailTlsTest, TheSettingsCaFileDecidesWhetherTheServerIsTrusted)
{
    SmtpPeer peer;
    SmtpPeer::Options options;
    options.tls = SmtpPeer::Tls::StartTls;
    ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
    const struct {
        const char* name;
        QString caFile;
        bool trusted;
    } cases[] = {
        {"no CA file", QString(), false},
        {"another CA", FixturePath(QStringLiteral("tls/other_ca.crt")), false},
        {"a missing file", PathIn(QStringLiteral("missing.pem")), false},
        {"the server's CA", SmtpPeer::CertificateFile(), true},
    };
    int delivered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Email"),
                                              QStringLiteral("CAFile"), c.caFile));
        CEmail mail;
        EXPECT_EQ(mail.CaFile(), c.caFile);
        mail.SetSMTPserver(QStringLiteral("localhost"));
        mail.SetSMTPport(peer.Port());
        Address(mail);
        mail.Send(true);
        if (c.trusted) {
            EXPECT_EQ(mail.ErrorNumber(), 0) << mail.ErrorDescription().toStdString();
            ++delivered;
        } else {
            EXPECT_EQ(mail.ErrorNumber(), CEmail::ErrConnect);
            EXPECT_TRUE(mail.ErrorDescription().contains(QStringLiteral("certificate")))
                << mail.ErrorDescription().toStdString();
        }
        EXPECT_EQ(peer.MessageCount(), delivered);
    }
}

} // namespace
