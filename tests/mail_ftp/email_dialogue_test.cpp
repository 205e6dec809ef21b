// CEmail against a scripted SMTP server on QTcpServer: odd replies, replies in
// pieces, silence (on the manual clock) and Abort in a stalled DATA.
#include "mail_ftp/email.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Answers each command line with the pieces its script gives (each piece
// written on its own, a little later than the one before), and collects the
// message after DATA. An early greeting is written whole the moment the
// connection is accepted, before the client has taken note of it.
class ScriptedSmtpServer : public QObject {
public:
    using Script = std::function<QList<QByteArray>(const QByteArray& line)>;

    // Listens at once, so Port() is valid as soon as the object exists. Replies go out through
    // signals and timers, so the client must run the event loop while it waits.
    ScriptedSmtpServer(QList<QByteArray> greeting, Script script, bool earlyGreeting = false)
        : m_greeting(std::move(greeting)), m_script(std::move(script))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this, earlyGreeting] {
            m_socket = m_server.nextPendingConnection();
            QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { Read(); });
            QObject::connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_closedByClient = true; });
            if (earlyGreeting) {
                m_socket->write(m_greeting.join());
                m_socket->flush();
            } else {
                Write(m_greeting);
            }
        });
    }

    quint16 Port() const { return m_server.serverPort(); }
    QList<QByteArray> Lines() const { return m_lines; }
    QByteArray Data() const { return m_data; }
    bool ClosedByClient() const { return m_closedByClient; }

private:
    // One read may hold half a line or several lines, so this works on what has gathered in
    // m_buffer and leaves an unfinished rest for the next call. m_inData decides whether it looks
    // for the end of a message or for command lines.
    void Read()
    {
        m_buffer += m_socket->readAll();
        if (m_inData) {
            const qsizetype end = m_buffer.indexOf("\r\n.\r\n");
            if (end < 0)
                return;
            // The mark is five bytes, and its first CR LF still belongs to the last line of the
            // message. With "Hi\r\n.\r\nQUIT\r\n" end is 2, m_data gets "Hi\r\n" and "QUIT\r\n"
            // stays for the loop below. Doubled dots are kept as they were sent.
            m_data = m_buffer.left(end + 2);
            m_buffer.remove(0, end + 5);
            m_inData = false;
            // The script sees the end of the message as a line ".", so it can confirm, refuse or
            // ignore it.
            Write(m_script(QByteArrayLiteral(".")));
        }
        qsizetype end;
        while (!m_inData && (end = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            m_lines << line;
            const QList<QByteArray> answer = m_script(line);
            // The switch has to come before the loop looks at the buffer again, or message lines
            // would be taken for commands. A script that refuses DATA leaves the server reading
            // commands.
            if (line == "DATA" && !answer.isEmpty() && answer.first().startsWith("354"))
                m_inData = true;
            Write(answer);
        }
    }

    // Pieces go out after 0, 20, 40 ms and so on. An empty list sends nothing, which is how a
    // script stays silent. Each timer holds its own copy of the piece, as the list may be gone
    // when it fires, and is dropped if the server is destroyed first.
    void Write(const QList<QByteArray>& pieces)
    {
        int delay = 0;
        for (const QByteArray& piece : pieces) {
            QTimer::singleShot(delay, this, [this, piece] {
                if (m_socket)
                    m_socket->write(piece);
            });
            delay += 20;
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    QList<QByteArray> m_greeting;
    Script m_script;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    QByteArray m_data;
    bool m_inData = false;
    bool m_closedByClient = false;
};

// A well-behaved server's answers; EHLO and the rest can be overridden.
QList<QByteArray> Standard(const QByteArray& line)
{
    // The single 250 line answers EHLO without naming an extension, so the client is offered
    // neither STARTTLS nor AUTH.
    if (line.startsWith("EHLO") || line.startsWith("HELO") || line.startsWith("MAIL") || line.startsWith("RCPT")
        || line == ".")
        return {"250 OK\r\n"};
    if (line == "DATA")
        return {"354 go ahead\r\n"};
    if (line == "QUIT")
        return {"221 bye\r\n"};
    return {"500 what\r\n"};
}

class EmailDialogueTest : public TempHomeTest {
protected:
    std::unique_ptr<CEmail> Mail(quint16 port)
    {
        auto mail = std::make_unique<CEmail>();
        mail->SetSMTPserver(QStringLiteral("127.0.0.1"));
        mail->SetSMTPport(port);
        // No script here offers STARTTLS; the sends that succeed show that this setting then goes
        // on over the plain link.
        mail->SetSMTPsecurity(SmtpSecurity::StartTls);
        mail->SpecifySender(QStringLiteral("me@example.com"), QString());
        mail->AddRecipient(QStringLiteral("you@example.com"), QString());
        mail->SetSubject(QStringLiteral("Report"));
        mail->SetBody(QStringLiteral("Body"));
        return mail;
    }
};

// One server behaviour and the outcome of a send to it. ehlo and helo stay empty where the command
// isn't expected.
struct HelloCase {
    const char* name;
    QList<QByteArray> greeting;
    QList<QByteArray> ehlo;
    QList<QByteArray> helo;
    qint32 number;
    // Compared as a prefix; null skips the check, for a link that fails before any hello.
    const char* expectedHello;  // the last greeting command the server saw
    bool earlyGreeting = false;
};

TEST_F(EmailDialogueTest, GreetingAndHelloRepliesInAnyShape)
{
    const HelloCase cases[] = {
        {"plain", {"220 ready\r\n"}, {"250 OK\r\n"}, {}, 0, "EHLO"},
        {"greeting and EHLO reply in pieces",
         {"2", "20 rea", "dy\r\n"},
         {"250-mail.test\r\n250-SIZE", " 100\r\n250-8BIT", "MIME\r\n", "250 HELP\r\n"},
         {},
         0,
         "EHLO"},
        {"multi-line greeting", {"220-first\r\n220-second\r\n220 ready\r\n"}, {"250 OK\r\n"}, {}, 0, "EHLO"},
        {"EHLO refused, HELO accepted", {"220 ready\r\n"}, {"500 no\r\n"}, {"250 OK\r\n"}, 0, "HELO [127.0.0.1]"},
        {"EHLO and HELO refused", {"220 ready\r\n"}, {"500 no\r\n"}, {"502 no\r\n"}, CEmail::ErrHello, "HELO"},
        {"no 220 greeting", {"554 go away\r\n"}, {}, {}, CEmail::ErrConnect, nullptr},
        {"early greeting", {"220-first\r\n220 ready\r\n"}, {"250 OK\r\n"}, {}, 0, "EHLO", true},
        // A server that talks before it is asked: lines that come with the
        // greeting answer no command, so the refused EHLO is seen as refused.
        {"early greeting with lines after it", {"220 ready\r\n250 early\r\n"}, {"500 no\r\n"}, {"250 OK\r\n"},
         0, "HELO [127.0.0.1]", true},
        {"early lines with the last line of a greeting in pieces",
         {"220-first\r\n", "220 ready\r\n250-early\r\n250 early\r\n"},
         {"500 no\r\n"},
         {"250 OK\r\n"},
         0,
         "HELO [127.0.0.1]"},
    };
    for (const HelloCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSmtpServer server(c.greeting, [&c](const QByteArray& line) {
            if (line.startsWith("EHLO"))
                return c.ehlo;
            if (line.startsWith("HELO"))
                return c.helo;
            return Standard(line);
        }, c.earlyGreeting);
        auto mail = Mail(server.Port());
        // With true, Send reports a failure through ErrorNumber and ErrorDescription instead of
        // throwing.
        mail->Send(true);
        EXPECT_EQ(mail->ErrorNumber(), c.number) << mail->ErrorDescription().toStdString();
        if (c.expectedHello) {
            QByteArray lastHello;
            // A refused EHLO is followed by HELO, so the last of them shows which way the dialogue
            // went: after "500 no" it must be the HELO line.
            for (const QByteArray& line : server.Lines()) {
                if (line.startsWith("EHLO") || line.startsWith("HELO"))
                    lastHello = line;
            }
            EXPECT_TRUE(lastHello.startsWith(c.expectedHello)) << lastHello.toStdString();
        }
        // QUIT belongs to a finished dialogue; a send that fails at the greeting or the hello
        // closes without it.
        EXPECT_EQ(server.Lines().contains("QUIT"), c.number == 0);
    }
}

// A server that answers the connection with anything but a greeting is
// reported by what it sent, never as a server name to check.
TEST_F(EmailDialogueTest, AGarbageOrOverlongGreetingSaysWhatTheServerSent)
{
    // close tells whether the server hangs up after sending. Where it is false, the client has to
    // give up by itself, from the reply code or from the amount received.
    struct Case {
        const char* name;
        QByteArray sent;
        bool close;
        QString expected;
    };
    // The binary case states its length, 12, because a plain conversion would stop at the zero
    // byte; five of its bytes are reported as question marks. The line of 300 letters is quoted up
    // to 200 and then cut with dots. The endless case sends 1100 * 1024 = 1126400 bytes without a
    // line end, so the limit of 1048576 has to stop it.
    const QList<Case> cases{
        {"a web server", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", true,
         QStringLiteral("answered \"HTTP/1.1 400 Bad Request\" in place of an SMTP greeting (220)")},
        {"binary bytes", QByteArray("\x16\x03\x01\x00\x02hello\r\n", 12), true,
         QStringLiteral("answered \"?????hello\" in place")},
        {"a refusal", "554 go away\r\n", false, QStringLiteral("answered \"554 go away\" in place")},
        {"a long line", QByteArray(300, 'y') + "\r\n", true, QStringLiteral("answered \"") + QString(200, u'y') + QStringLiteral("...\"")},
        {"an endless greeting", QByteArray(1100 * 1024, 'x'), false,
         QStringLiteral("sent more than 1048576 bytes in place of an SMTP greeting")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [&server, &c] {
            QTcpSocket* socket = server.nextPendingConnection();
            socket->write(c.sent);
            // Qt closes the socket after the queued bytes have been written, so the text still
            // arrives.
            if (c.close)
                socket->disconnectFromHost();
        });
        auto mail = Mail(server.serverPort());
        mail->Send(true);
        EXPECT_EQ(mail->ErrorNumber(), CEmail::ErrConnect);
        EXPECT_TRUE(mail->ErrorDescription().contains(c.expected)) << mail->ErrorDescription().left(400).toStdString();
        EXPECT_TRUE(mail->ErrorDescription().contains(QStringLiteral("127.0.0.1:%1").arg(server.serverPort())));
        EXPECT_FALSE(mail->ErrorDescription().contains(QStringLiteral("server name"))) << mail->ErrorDescription().left(400).toStdString();
    }
}

TEST_F(EmailDialogueTest, SilenceEndsTheWaitAfterFiftySecondsOfTheClock)
{
    // Installed before the send starts, so that fifty seconds can pass in about one second of real
    // time.
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    ScriptedSmtpServer server({}, Standard);  // never greets
    auto mail = Mail(server.Port());
    bool failedEarly = false;
    // 49.9 s of silence are allowed; the failure comes only with the next step.
    QTimer::singleShot(300, [&] { clock->Advance(CEmail::ReplyAllowanceMs - 100); });
    QTimer::singleShot(900, [&] {
        // The first advance has had 600 ms of real time to take effect, so a wait that ends too
        // early shows here. The second brings the silence to 49900 + 200 = 50100 ms.
        failedEarly = !mail->Sending();
        clock->Advance(200);
    });
    mail->Send(true);
    Clock::SetInstance(nullptr);
    EXPECT_FALSE(failedEarly);
    EXPECT_EQ(mail->ErrorNumber(), CEmail::ErrConnect);
    EXPECT_TRUE(mail->ErrorDescription().contains(QStringLiteral("50 seconds")));
}

TEST_F(EmailDialogueTest, AbortInAStalledDataClosesTheLink)
{
    ScriptedSmtpServer server({"220 ready\r\n"}, [](const QByteArray& line) {
        if (line == ".")
            return QList<QByteArray>();  // the message is never confirmed
        return Standard(line);
    });
    auto mail = Mail(server.Port());
    QTimer poll;
    poll.setInterval(20);
    // Send blocks, so the abort has to come from a timer in its event loop. Data() is filled once
    // the end mark has been read, so at that moment the client is waiting for the reply to the
    // message.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!server.Data().isEmpty())
            mail->Abort();
    });
    poll.start();
    try {
        mail->Send();
        FAIL() << "no abort";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), CEmail::ErrAborted);
        EXPECT_EQ(error.Description(), QStringLiteral("E-mail aborted."));
    }
    // The poll would go on aborting whatever is sent next.
    poll.stop();
    // The abort reaches the caller as an exception and leaves no number behind in the object.
    EXPECT_EQ(mail->ErrorNumber(), 0);
    QTimer::singleShot(200, [] {});
    for (int i = 0; i < 20 && !server.ClosedByClient(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(server.ClosedByClient());
    EXPECT_FALSE(server.Lines().contains("QUIT"));

    // The closed link lets the same object send again.
    ScriptedSmtpServer second({"220 ready\r\n"}, Standard);
    mail->SetSMTPport(second.Port());
    EXPECT_NO_THROW(mail->Send());
}

TEST_F(EmailDialogueTest, RecipientAcceptedWith251AndGoodbyeMissingIsStillSent)
{
    // Two answers differ from Standard: 251 must count as an accepted recipient, and a wrong reply
    // to QUIT must not undo a message already confirmed with 250.
    ScriptedSmtpServer server({"220 ready\r\n"}, [](const QByteArray& line) {
        if (line.startsWith("RCPT"))
            return QList<QByteArray>{"251 will forward\r\n"};
        if (line == "QUIT")
            return QList<QByteArray>{"500 huh\r\n"};
        return Standard(line);
    });
    auto mail = Mail(server.Port());
    EXPECT_NO_THROW(mail->Send());
    EXPECT_EQ(mail->ErrorNumber(), 0);
    EXPECT_TRUE(server.Data().contains("Subject: Report\r\n"));
}

} // namespace
