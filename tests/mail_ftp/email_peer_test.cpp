// CEmail against a real SMTP server (aiosmtpd) on loopback: each message is
// read back with Python's email package.
#include "mail_ftp/email.h"
#include "platform/app_error.h"
#include "platform/trace_log.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/temp_home.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Holds the peer of a test and the bytes of the attached files, so that what was handed to CEmail
// can be compared with what the peer parsed.
class EmailPeerTest : public TempHomeTest {
protected:
    void StartPeer(const SmtpPeer::Options& options)
    {
        ASSERT_TRUE(m_peer.Start(options)) << m_peer.ErrorText().toStdString();
    }

    // An e-mail to the peer with two To recipients, one BCC and two files.
    std::unique_ptr<CEmail> Message(SmtpSecurity security, const QString& caFile = SmtpPeer::CertificateFile())
    {
        auto mail = std::make_unique<CEmail>();
        mail->SetSMTPserver(QStringLiteral("localhost"));
        mail->SetSMTPport(m_peer.Port());
        mail->SetSMTPsecurity(security);
        mail->SetCaFile(caFile);
        // Name and address come in one string with letters outside ASCII: the address alone must
        // reach the envelope, while the From header carries both.
        mail->SpecifySender(QStringLiteral("Jürgen Weiß <reports@example.com>"), QString());
        mail->AddRecipient(QStringLiteral("first@example.com"), QStringLiteral("Ann First"));
        mail->AddRecipient(QStringLiteral("second@example.com"), QString());
        mail->AddBCCRecipient(QStringLiteral("hidden@example.com"), QString());
        mail->SetSubject(QStringLiteral("Rankings für März"));
        // The line with just a dot would end the message early if it were sent as it is, and the
        // long line has to come back in one piece after its soft break.
        mail->SetBody(QStringLiteral("Hello,\r\n.\r\nÄ line that is long enough to need a soft break in quoted-printable "
                                     "text, long, long, long.\r\n"));
        return mail;
    }

    // Attaches two files and stores their contents in m_files, so it has to run before
    // ExpectDelivered is called with withFiles set. The first file holds each byte value once,
    // zero and line breaks included. The second has 300 * 1024 + 7 = 307207 bytes, one more than a
    // multiple of 3, so an encoding in groups of three ends in a partial group.
    QString AddFiles(CEmail& mail)
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += static_cast<char>(i);
        QByteArray large(300 * 1024 + 7, '\0');
        QRandomGenerator gen(7);
        for (char& c : large)
            c = static_cast<char>(gen.generate() & 0xFF);
        m_files = {all, large};
        mail.AddAttachment(WriteFile(QStringLiteral("bytes.bin"), all));
        mail.AddAttachment(WriteFile(QStringLiteral("Report März.zip"), large));
        return {};
    }

    // Checks message n, counted from 1: first the envelope, then the headers, then the parts. The
    // expected values are those set in Message, so the two have to be changed together.
    void ExpectDelivered(int n, bool withFiles)
    {
        ASSERT_GE(m_peer.MessageCount(), n);
        const QJsonObject envelope = m_peer.Envelope(n);
        EXPECT_EQ(envelope.value(QStringLiteral("mail_from")).toString(), QStringLiteral("reports@example.com"));
        // Recipients must arrive in the order To, then BCC. The hidden address belongs in the
        // envelope and nowhere in the message itself.
        EXPECT_EQ(envelope.value(QStringLiteral("rcpt_tos")).toArray(),
                  QJsonArray({QStringLiteral("first@example.com"), QStringLiteral("second@example.com"),
                              QStringLiteral("hidden@example.com")}));
        const QJsonObject parsed = m_peer.Parsed(n);
        EXPECT_TRUE(parsed.value(QStringLiteral("defects")).toArray().isEmpty());
        // The hash keeps one value for a repeated header; the list keeps the order and would show
        // the duplicate.
        QStringList names;
        QHash<QString, QString> headers;
        for (const QJsonValue& h : parsed.value(QStringLiteral("headers")).toArray()) {
            names << h.toArray().at(0).toString();
            headers.insert(h.toArray().at(0).toString(), h.toArray().at(1).toString());
        }
        QStringList expected = {"From", "To", "Date", "Subject", "X-Mailer", "MIME-Version", "Content-Type"};
        // With files, the encoding of the body is stated in its own part, so the top level lacks
        // this header.
        if (!withFiles)
            expected << "Content-Transfer-Encoding";
        EXPECT_EQ(names, expected);
        EXPECT_EQ(headers.value("From"), QStringLiteral("Jürgen Weiß <reports@example.com>"));
        EXPECT_EQ(headers.value("To"), QStringLiteral("Ann First <first@example.com>, second@example.com"));
        EXPECT_EQ(headers.value("Subject"), QStringLiteral("Rankings für März"));
        const QJsonArray parts = parsed.value(QStringLiteral("parts")).toArray();
        ASSERT_EQ(parts.size(), withFiles ? 3 : 1);
        EXPECT_EQ(parts.at(0)[QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
        // The body's own line end, then the one that closes it (and, without
        // files, the empty line before the end-of-data mark).
        EXPECT_EQ(parts.at(0)[QStringLiteral("text")].toString(),
                  QStringLiteral("Hello,\n.\nÄ line that is long enough to need a soft break in quoted-printable "
                                 "text, long, long, long.\n")
                      + (withFiles ? QStringLiteral("") : QStringLiteral("\n\n")));
        if (withFiles) {
            EXPECT_EQ(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));
            EXPECT_EQ(parts.at(1)[QStringLiteral("filename")].toString(), QStringLiteral("bytes.bin"));
            EXPECT_EQ(QByteArray::fromHex(parts.at(1)[QStringLiteral("hex")].toString().toLatin1()), m_files.at(0));
            EXPECT_EQ(parts.at(2)[QStringLiteral("filename")].toString(), QStringLiteral("Report März.zip"));
            EXPECT_EQ(QByteArray::fromHex(parts.at(2)[QStringLiteral("hex")].toString().toLatin1()), m_files.at(1));
        }
        // Searches the raw message, so the address would be found in the body or under another
        // header name too.
        EXPECT_FALSE(m_peer.RawMessage(n).contains("hidden@example.com")) << "a Bcc header went out";
    }

    // Matches by prefix, so the caller decides how narrow it is: "AUTH" also counts "AUTH-RESULT"
    // lines, while "AUTH LOGIN" counts just the commands.
    int Count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : m_peer.CommandLog())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    SmtpPeer m_peer;
    QList<QByteArray> m_files;
};

// One combination of link and log-in; a null mechanism means that neither side sets one up. The
// default password holds blanks and a two-byte letter, so a wrong encoding on the way would make
// the log-in fail.
struct LinkCase {
    const char* name;
    SmtpPeer::Tls tls;
    SmtpSecurity security;
    // Set in the AUTH PLAIN cases, where the client has to do without LOGIN.
    bool noLogin;
    const char* mechanism;
    bool files;
    const char* user = "user@example.com";
    const char* password = "pa ss wörd";
};

// Longer than the 54 bytes that make one 76-character Base64 line, with
// letters of two bytes: each credential must still go as one line.
const char* const LongUser = "ein.sehr.langer.benutzername.für.den.zugang.zum.server.der.größer.ist.als.eine.zeile@example.com";
const char* const LongPassword = "Paßwort mit Leerzeichen: äöü ÄÖÜ und noch viel mehr Text, damit es über hundert Bytes lang wird!";

TEST_F(EmailPeerTest, DeliversOverEveryLinkAndLogIn)
{
    const LinkCase cases[] = {
        {"plain, no log-in", SmtpPeer::Tls::None, SmtpSecurity::None, false, nullptr, false},
        {"STARTTLS, LOGIN", SmtpPeer::Tls::StartTls, SmtpSecurity::StartTls, false, "AUTH LOGIN", true},
        {"implicit TLS, PLAIN", SmtpPeer::Tls::Implicit, SmtpSecurity::Tls, true, "AUTH PLAIN", true},
        {"STARTTLS, LOGIN, long credentials", SmtpPeer::Tls::StartTls, SmtpSecurity::StartTls, false, "AUTH LOGIN",
         false, LongUser, LongPassword},
        {"implicit TLS, PLAIN, long credentials", SmtpPeer::Tls::Implicit, SmtpSecurity::Tls, true, "AUTH PLAIN",
         false, LongUser, LongPassword},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs other options, so the peer is restarted. Its message count and command
        // log are expected to begin anew, which is why each case looks for message 1 and for exact
        // counts.
        m_peer.Stop();
        SmtpPeer::Options options;
        options.tls = c.tls;
        options.noLogin = c.noLogin;
        const QString user = QString::fromUtf8(c.user);
        const QString password = QString::fromUtf8(c.password);
        // The user names hold no colon, so the first one marks the boundary even with
        // LongPassword, which has a colon of its own.
        if (c.mechanism)
            options.auth = user + QLatin1Char(':') + password;
        StartPeer(options);
        const int before = 0;
        auto mail = Message(c.security);
        if (c.mechanism) {
            mail->SetSMTPuserName(user);
            mail->SetSMTPpassword(password);
        }
        if (c.files)
            AddFiles(*mail);
        ASSERT_NO_THROW(mail->Send()) << m_peer.CommandLog().join("\n").toStdString();
        EXPECT_EQ(mail->ErrorNumber(), 0);
        ExpectDelivered(before + 1, c.files);
        if (c.mechanism) {
            // One command and one result: the first attempt must succeed, without a second try.
            EXPECT_EQ(Count(QString::fromLatin1(c.mechanism)), 1);
            EXPECT_EQ(Count(QStringLiteral("AUTH-RESULT")), 1);
            // mid(5) drops "AUTH ", so "AUTH LOGIN" becomes "LOGIN" and the line looked for is
            // "AUTH-RESULT LOGIN ok".
            EXPECT_TRUE(m_peer.CommandLog().contains(QStringLiteral("AUTH-RESULT ")
                                                     + QString::fromLatin1(c.mechanism).mid(5) + " ok"));
        }
        if (c.tls == SmtpPeer::Tls::StartTls) {
            // EHLO is repeated on the encrypted link.
            EXPECT_EQ(Count(QStringLiteral("STARTTLS")), 1);
            EXPECT_EQ(Count(QStringLiteral("EHLO ")), 2);
        }
    }
}

// A peer set up to fail in one way and what the client must report. textPart tells apart failures
// that share a number, such as the two with ErrLogin.
struct FailureCase {
    const char* name;
    SmtpPeer::Options peer;
    SmtpSecurity security;
    bool login;
    bool allowPlain;
    bool trustPeer;
    qint32 number;
    const char* textPart;
    int messages;
};

TEST_F(EmailPeerTest, FailuresCarryTheirNumberAndReason)
{
    SmtpPeer::Options auth;
    auth.auth = QStringLiteral("user@example.com:right");
    SmtpPeer::Options refuse;
    refuse.refuseRcpt = QStringLiteral("second");
    SmtpPeer::Options dropIn;
    dropIn.dropInData = true;
    SmtpPeer::Options implicitTls;
    implicitTls.tls = SmtpPeer::Tls::Implicit;
    SmtpPeer::Options startTls;
    startTls.tls = SmtpPeer::Tls::StartTls;
    // The first and the fourth case use the same peer and the same wrong password. With allowPlain
    // the log-in is sent and refused; without it the client stops before sending, as the link is
    // not encrypted.
    const FailureCase cases[] = {
        {"refused password", auth, SmtpSecurity::StartTls, true, true, true, CEmail::ErrLogin, "Unable to login", 0},
        {"refused recipient", refuse, SmtpSecurity::None, false, false, true, CEmail::ErrRecipient,
         "(second@example.com)", 0},
        {"drop during DATA", dropIn, SmtpSecurity::None, false, false, true, CEmail::ErrData,
         "Unable to verify", 0},
        {"log-in on a plain link", auth, SmtpSecurity::StartTls, true, false, true, CEmail::ErrLogin,
         "not encrypted", 0},
        {"untrusted certificate (implicit)", implicitTls, SmtpSecurity::Tls, false, false, false, CEmail::ErrConnect,
         "certificate", 0},
        {"untrusted certificate (STARTTLS)", startTls, SmtpSecurity::StartTls, false, false, false,
         CEmail::ErrConnect, "certificate", 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_peer.Stop();
        StartPeer(c.peer);
        auto mail = Message(c.security, c.trustPeer ? SmtpPeer::CertificateFile() : QString());
        mail->SetSMTPallowPlainAuth(c.allowPlain);
        if (c.login) {
            mail->SetSMTPuserName(QStringLiteral("user@example.com"));
            mail->SetSMTPpassword(QStringLiteral("wrong"));
        }
        try {
            mail->Send();
            ADD_FAILURE() << "no failure";
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number(), c.number);
            EXPECT_EQ(error.Source(), QStringLiteral("CEmail.Send"));
            EXPECT_TRUE(error.Description().contains(QString::fromUtf8(c.textPart))) << error.Description().toStdString();
        }
        // Unlike an abort, a failure that was thrown can also be read from the object afterwards.
        EXPECT_EQ(mail->ErrorNumber(), c.number);
        EXPECT_EQ(m_peer.MessageCount(), c.messages);
    }
    // The refused recipient's failure quotes the server; the plain-link log-in sent nothing.
}

TEST_F(EmailPeerTest, PlainLinkLogInSendsNoCredentials)
{
    SmtpPeer::Options options;
    options.auth = QStringLiteral("user@example.com:secret");
    StartPeer(options);
    auto mail = Message(SmtpSecurity::StartTls);
    mail->SetSMTPuserName(QStringLiteral("user@example.com"));
    mail->SetSMTPpassword(QStringLiteral("secret"));
    mail->Send(true);
    EXPECT_EQ(mail->ErrorNumber(), CEmail::ErrLogin);
    // The prefix covers commands and results alike, so not even a refused attempt would pass. With
    // no MAIL in the log either, the send has stopped before the envelope.
    EXPECT_EQ(Count(QStringLiteral("AUTH")), 0);
    EXPECT_EQ(Count(QStringLiteral("MAIL")), 0);

    // Allowed: the same log-in goes through.
    mail->SetSMTPallowPlainAuth(true);
    // The same object sends again to the same running peer, so these counts cover both attempts.
    mail->Send();
    EXPECT_EQ(Count(QStringLiteral("AUTH-RESULT LOGIN ok")), 1);
    EXPECT_EQ(m_peer.MessageCount(), 1);
}

TEST_F(EmailPeerTest, RefusedRecipientQuotesTheServer)
{
    SmtpPeer::Options options;
    options.refuseRcpt = QStringLiteral("hidden");
    StartPeer(options);
    auto mail = Message(SmtpSecurity::None);
    try {
        mail->Send();
        FAIL() << "no failure";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), CEmail::ErrRecipient);
        EXPECT_TRUE(error.Description().contains(QStringLiteral("(hidden@example.com)")));
        // The server's reply stands at the end after an empty line, word for word, so the caller
        // gets the reason along with the address.
        EXPECT_TRUE(error.Description().endsWith(QStringLiteral("\r\n\r\n550 5.1.1 No such user here")))
            << error.Description().toStdString();
    }
    // The BCC address is offered last, after two accepted recipients. One refusal is still enough
    // to give up the whole message, so those two get nothing.
    EXPECT_EQ(Count(QStringLiteral("RCPT")), 3);
    EXPECT_EQ(m_peer.MessageCount(), 0);
}

TEST_F(EmailPeerTest, DropAfterTheAcceptingReplyStillCountsAsSent)
{
    SmtpPeer::Options options;
    // The peer confirms the message and then drops the link, so QUIT gets no answer. The 250
    // already settles the delivery; reporting a failure would invite sending it twice.
    options.dropAfter250 = true;
    StartPeer(options);
    auto mail = Message(SmtpSecurity::None);
    AddFiles(*mail);
    // Emptied so that the count below covers just this send.
    TraceLog::Instance().ClearRecent();
    ASSERT_NO_THROW(mail->Send());
    EXPECT_EQ(mail->ErrorNumber(), 0);
    ExpectDelivered(1, true);
    // The missing goodbye is noted in the trace.
    EXPECT_EQ(TraceLog::Instance().RecentLines().filter(QStringLiteral("did not answer QUIT with 221")).size(), 1)
        << TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// field names the one setter that gets value; the others get ordinary defaults, so a failure
// points to that field.
struct InjectionCase {
    const char* name;
    const char* field;  // subject, name, sender, to, bcc, file
    QString value;
    qint32 number;      // 0: the message goes out
};

// Line breaks in any field become blanks or refuse the send: never a header,
// command, recipient or message of their own.
TEST_F(EmailPeerTest, LineBreaksInFieldsNeverMakeHeadersCommandsOrMessages)
{
    // One peer serves all cases, so its counts grow from case to case and the checks work with
    // differences or a running total.
    StartPeer({});
    // Subjects, names and file names go out with blanks in place of the breaks, while addresses
    // are refused. The last case has no line break, but its ">" would close the address early
    // inside RCPT TO:<...>.
    const InjectionCase cases[] = {
        {"CR LF in subject", "subject", QStringLiteral("Hi\r\nBcc: evil@example.com"), 0},
        {"LF in subject", "subject", QStringLiteral("Hi\nX-Evil: 1"), 0},
        {"CR in subject", "subject", QStringLiteral("Hi\rX-Evil: 1"), 0},
        {"CR LF in a name", "name", QStringLiteral("Ann\r\nX-Evil: 1"), 0},
        {"LF in a file name", "file", QStringLiteral("a\nX-Evil: 1.txt"), 0},
        {"CR LF in a file name", "file", QStringLiteral("b\r\nContent-Type: text-html.txt"), 0},
        {"CR LF in the sender", "sender", QStringLiteral("me@example.com>\r\nRCPT TO:<evil@example.com"),
         CEmail::ErrSender},
        {"LF in the sender", "sender", QStringLiteral("me@example.com\nDATA"), CEmail::ErrSender},
        {"CR LF in a recipient", "to", QStringLiteral("you@example.com>\r\nRCPT TO:<evil@example.com"),
         CEmail::ErrRecipient},
        {"CR in a BCC", "bcc", QStringLiteral("you@example.com\rRCPT TO:<evil@example.com>"), CEmail::ErrRecipient},
        {"angle bracket in a recipient", "to", QStringLiteral("a<b>c@example.com"), CEmail::ErrRecipient},
    };
    // Both the count of messages delivered so far and the number of the newest one. It grows in
    // the six cases whose number is 0.
    int expectedMessages = 0;
    for (const InjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int rcptBefore = Count(QStringLiteral("RCPT"));
        const int mailBefore = Count(QStringLiteral("MAIL"));
        CEmail mail;
        mail.SetSMTPserver(QStringLiteral("127.0.0.1"));
        mail.SetSMTPport(m_peer.Port());
        mail.SetSMTPsecurity(SmtpSecurity::None);
        const QString field = QString::fromLatin1(c.field);
        mail.SpecifySender(field == "sender" ? c.value : QStringLiteral("me@example.com"), QString());
        mail.AddRecipient(field == "to" ? c.value : QStringLiteral("you@example.com"),
                          field == "name" ? c.value : QString());
        if (field == "bcc")
            mail.AddBCCRecipient(c.value, QString());
        mail.SetSubject(field == "subject" ? c.value : QStringLiteral("Report"));
        // Mixes bare LF and CR LF around lines of a single dot. If such a dot went out undoubled,
        // the message would end there and the QUIT after it would be run as a command.
        mail.SetBody(QStringLiteral("first\n.\r\nQUIT\r\n.\nlast"));
        if (field == "file")
            mail.AddAttachment(WriteFile(c.value, QByteArray("content")));
        mail.Send(true);
        EXPECT_EQ(mail.ErrorNumber(), c.number) << mail.ErrorDescription().toStdString();
        if (c.number != 0) {
            // Refused before connecting: nothing reached the server.
            EXPECT_EQ(Count(QStringLiteral("MAIL")), mailBefore);
            EXPECT_EQ(m_peer.MessageCount(), expectedMessages);
            continue;
        }
        ++expectedMessages;
        ASSERT_EQ(m_peer.MessageCount(), expectedMessages);
        // One RCPT more than before: an address inside the value must not have become a recipient.
        EXPECT_EQ(Count(QStringLiteral("RCPT")), rcptBefore + 1);
        EXPECT_EQ(m_peer.Envelope(expectedMessages).value("rcpt_tos").toArray(), QJsonArray({"you@example.com"}));
        const QJsonObject parsed = m_peer.Parsed(expectedMessages);
        QStringList names;
        for (const QJsonValue& h : parsed.value(QStringLiteral("headers")).toArray())
            names << h.toArray().at(0).toString();
        EXPECT_FALSE(names.contains("Bcc") || names.contains("X-Evil")) << names.join(',').toStdString();
        const QJsonArray parts = parsed.value(QStringLiteral("parts")).toArray();
        ASSERT_EQ(parts.size(), field == "file" ? 2 : 1);
        // Just the start is compared, as line ends follow the body. Bare LF and CR LF both come
        // back as LF.
        EXPECT_TRUE(parts.at(0)["text"].toString().startsWith("first\n.\nQUIT\n.\nlast"));
        if (field == "file") {
            EXPECT_EQ(parts.at(1)["type"].toString(), QStringLiteral("application/octet-stream"));
            // Each character is replaced on its own, so CR LF gives two blanks:
            // "b\r\nContent-Type" becomes "b  Content-Type".
            QString blanked = c.value;
            blanked.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            EXPECT_EQ(parts.at(1)["filename"].toString(), blanked);
            EXPECT_EQ(QByteArray::fromHex(parts.at(1)["hex"].toString().toLatin1()), QByteArray("content"));
        }
    }
    // A refused send makes no connection and so adds no QUIT. The six delivered messages give six,
    // and the QUIT inside the body must not count as a command.
    EXPECT_EQ(Count(QStringLiteral("QUIT")), expectedMessages);
}

} // namespace
