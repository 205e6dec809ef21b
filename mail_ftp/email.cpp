#include "mail_ftp/email.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "mail_ftp/mime_writer.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/date_helpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace SmtpSettings {

SmtpSecurity SecurityFromText(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("tls"))
        return SmtpSecurity::Tls;
    if (t == QLatin1String("none"))
        return SmtpSecurity::None;
    return SmtpSecurity::StartTls;
}

QString SecurityText(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::Tls:
        return QStringLiteral("tls");
    case SmtpSecurity::None:
        return QStringLiteral("none");
    case SmtpSecurity::StartTls:
        break;
    }
    return QStringLiteral("starttls");
}

quint16 EffectivePort(qint32 port, SmtpSecurity security)
{
    if (port > 0 && port <= 65535)
        return static_cast<quint16>(port);
    return security == SmtpSecurity::Tls ? 465 : 25;
}

QString DefaultCaFile()
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Email"), QStringLiteral("CAFile"));
}

} // namespace SmtpSettings

namespace {

constexpr qint64 kWriteHighWater = 256 * 1024;
constexpr qint64 kWriteLowWater = 64 * 1024;
constexpr qint64 kFileBlock = 48 * 1024;  // a multiple of 3
constexpr qsizetype kReplyLimit = 1024 * 1024;
constexpr int kTickMs = 100;

const char* const kSource = "CEmail.Send";

[[noreturn]] void Fail(qint32 number, const QString& text)
{
    throw AppError(number, text, QString::fromLatin1(kSource));
}

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

QString ConnectText()
{
    return Text(7404, "Unable to open a connection with the SMTP server.  Make sure you have specified the SMTP "
                      "server name or IP address correctly.  If you still have problems, see your system "
                      "administrator or service provider.");
}

QString VerifyText()
{
    return Text(7409, "Unable to verify that the E-mail has been received by the SMTP server.  The server may be "
                      "too busy to respond. Please try again. If you continue to have problems, see your system "
                      "administrator or service provider.");
}

QString RecipientText(const QString& address, const QString& reply)
{
    QString text = Text(7407,
                        "Unable to add sender or recipient (%1) to E-mail.  Verify that both the sender and "
                        "recipient addresses are valid and allowed by your SMTP server. If your SMTP server "
                        "requires authentication, you'll need to enter the correct log-in info. The following "
                        "response from the SMTP server may help you determine the cause of the problem:\\r\\n\\r\\n%2");
    return text.replace(QStringLiteral("%1"), address).replace(QStringLiteral("%2"), reply);
}

QString SenderText()
{
    return Text(7406, "Unable to start an E-mail transaction with the SMTP server.  The server may be too busy to "
                      "process requests at this time, may be improperly configured, or the From address specified "
                      "may be invalid.  Please check the From address and try sending this email again.  If you "
                      "still have problems, see your system administrator or service provider.");
}

const QString kLoginText = QStringLiteral(
    "Unable to login using the specified user name and password. Verify that you have correctly entered the user "
    "name and password for your SMTP server. Also, it is possible that your SMTP server does not support "
    "authentication, try disabling authentication and sending the e-mail again.");

const QString kPlainLinkText = QStringLiteral(
    "The link to the SMTP server is not encrypted, so the user name and password were not sent. Allow a log-in "
    "without encryption in the e-mail settings to send them anyway.");

QString MailerText()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    bool ok = false;
    const int minor = parts.value(1).toInt(&ok);
    return QStringLiteral("Kestrelquill v") + QString::number(GlobalModule::ProgramMajorVersion())
        + QLatin1Char('.') + QString::number(ok ? minor : 0);
}

QString StripQuotes(QString text)
{
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

} // namespace

CEmail::CEmail(QObject* parent)
    : QObject(parent), m_caFile(SmtpSettings::DefaultCaFile())
{
}

CEmail::~CEmail()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void CEmail::SetSMTPuserName(const QString& value)
{
    m_userName = value;
    if (!value.isEmpty())
        m_requiresAuthentication = true;
}

void CEmail::SetSMTPpassword(const QString& value)
{
    m_password = value;
    if (!value.isEmpty())
        m_requiresAuthentication = true;
}

CEmail::Normalised CEmail::Normalise(const QString& address, const QString& name)
{
    Normalised result{address, name};
    const qsizetype open = address.indexOf(QLatin1Char('<'));
    if (open >= 0) {
        result.name = address.left(open);
        const qsizetype close = address.indexOf(QLatin1Char('>'), open + 1);
        result.address = close < 0 ? address.mid(open + 1) : address.mid(open + 1, close - open - 1);
    }
    result.address = result.address.trimmed();
    const qsizetype at = result.address.indexOf(QLatin1Char('@'));
    if (at >= 0 && result.address.contains(QLatin1Char(' '))) {
        QString local = result.address.left(at);
        if (!local.startsWith(QLatin1Char('"')))
            local.prepend(QLatin1Char('"'));
        if (!local.endsWith(QLatin1Char('"')) || local.size() == 1)
            local.append(QLatin1Char('"'));
        result.address = local + result.address.mid(at);
    }
    result.name = StripQuotes(result.name.trimmed());
    // A text that is more than one name and address (a line break, a second
    // bracket, text after the ">") is kept whole, so that Send refuses it.
    const qsizetype close = address.indexOf(QLatin1Char('>'));
    const bool stray = address.count(QLatin1Char('<')) > 1 || address.count(QLatin1Char('>')) > 1
        || (close >= 0 && (open < 0 || close < open || !address.mid(close + 1).trimmed().isEmpty()));
    bool controls = false;
    for (QChar c : address)
        controls = controls || c.unicode() < 0x20 || c.unicode() == 0x7F;
    if (stray || controls)
        result.address = address.trimmed();
    return result;
}

void CEmail::AddRecipient(const QString& EmailAddress, const QString& Name)
{
    TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("AddRecipient"),
                     {{QStringLiteral("EmailAddress"), EmailAddress}, {QStringLiteral("Name"), Name}});
    const Normalised n = Normalise(EmailAddress, Name);
    m_toAddresses.append(n.address);
    m_toNames.append(n.name);
}

void CEmail::AddBCCRecipient(const QString& EmailAddress, const QString& Name)
{
    TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("AddBCCRecipient"),
                     {{QStringLiteral("EmailAddress"), EmailAddress}, {QStringLiteral("Name"), Name}});
    const Normalised n = Normalise(EmailAddress, Name);
    m_bccAddresses.append(n.address);
    m_bccNames.append(n.name);
}

void CEmail::ClearRecipients()
{
    m_toAddresses.clear();
    m_toNames.clear();
}

void CEmail::SpecifySender(const QString& EmailAddress, const QString& Name)
{
    TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("SpecifySender"),
                     {{QStringLiteral("EmailAddress"), EmailAddress}, {QStringLiteral("Name"), Name}});
    const Normalised n = Normalise(EmailAddress, Name);
    m_senderAddress = n.address;
    m_senderName = n.name;
}

void CEmail::AddAttachment(const QString& File)
{
    TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("AddAttachment"), {{QStringLiteral("File"), File}});
    const QFileInfo info(File);
    if (!info.isFile() || info.size() == 0) {
        throw AppError(ErrAttachment,
                       Text(7410, "The attachment could not be found, or the file does not contain anything.\\r\\n")
                           + File,
                       QStringLiteral("CEmail.AddAttachment"));
    }
    m_attachments.append(File);
}

void CEmail::Abort()
{
    if (!m_sending)
        return;
    m_abort = true;
    if (m_socket)
        m_socket->abort();
    Wake();
}

void CEmail::ShowProgress(const QString& text)
{
    if (m_useStatusLine)
        GlobalModule::SetStatus(text);
    else
        emit ProgressText(text);
}

void CEmail::Send(bool bBeQuiet)
{
    TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("Send"));
    m_abort = false;
    m_errorNumber = 0;
    m_errorDescription.clear();
    m_bytesSent = 0;
    if (m_sending || (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)) {
        m_errorNumber = ErrSocketOpen;
        m_errorDescription = Text(7403, "A socket is already open. There was an error with a previous operation. "
                                        "Please restart the application. If you continue to have problems, your "
                                        "computer may need to be rebooted.");
        if (bBeQuiet)
            return;
        Fail(m_errorNumber, m_errorDescription);
    }
    m_sending = true;
    QTimer tick;
    tick.setInterval(kTickMs);
    connect(&tick, &QTimer::timeout, this, &CEmail::Wake);
    m_tick = &tick;
    tick.start();
    const auto finish = [&] {
        m_tick = nullptr;
        m_sending = false;
        if (m_useStatusLine)
            GlobalModule::ClearStatus();
    };
    try {
        RunDialogue();
        finish();
    } catch (const AppError& error) {
        finish();
        CloseSocket();
        if (m_abort) {
            m_abort = false;
            Fail(ErrAborted, QStringLiteral("E-mail aborted."));
        }
        m_errorNumber = error.Number();
        m_errorDescription = error.Description();
        if (bBeQuiet)
            return;
        if (m_errorNumber >= ErrSocketCreate && m_errorNumber <= ErrLogin)
            Fail(m_errorNumber, m_errorDescription);
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        finish();
        CloseSocket();
        m_errorNumber = static_cast<qint32>(0x80004005u);
        m_errorDescription = QString::fromUtf8(error.what());
        if (!bBeQuiet)
            trace.ReportOrRethrow(error);
    }
}

void CEmail::CloseSocket()
{
    if (m_socket)
        m_socket->abort();
}

void CEmail::ThrowIfAborted()
{
    if (m_abort)
        Fail(ErrAborted, QStringLiteral("E-mail aborted."));
}

void CEmail::RunDialogue()
{
    // Addresses go into commands and headers: one holding a line break or an
    // angle bracket would smuggle in a command or a header, so it never leaves.
    if (!MimeWriter::AddressIsSafe(m_senderAddress))
        Fail(ErrSender, SenderText());
    for (const QStringList* list : {&m_toAddresses, &m_bccAddresses}) {
        for (const QString& address : *list) {
            if (!MimeWriter::AddressIsSafe(address))
                Fail(ErrRecipient, RecipientText(address, QString()));
        }
    }
    if (m_requiresAuthentication && m_security == SmtpSecurity::None && !m_allowPlainAuth)
        Fail(ErrLogin, kLoginText + QStringLiteral("\r\n\r\n")
                           + kPlainLinkText);

    ShowProgress(Text(7400, "Connecting to SMTP server.") + QStringLiteral(".."));
    Connect();
    Hello();
    if (m_security == SmtpSecurity::StartTls && !m_socket->isEncrypted() && m_offersStartTls)
        StartTls();
    ShowProgress(Text(7401, "Sending Message.") + QStringLiteral(".."));
    if (m_requiresAuthentication)
        Login();

    if (!WaitForCommand("MAIL FROM:<" + m_senderAddress.toUtf8() + ">", {QStringLiteral("250")}))
        Fail(ErrSender, SenderText());
    for (const QStringList* list : {&m_toAddresses, &m_bccAddresses}) {
        for (const QString& address : *list) {
            if (!WaitForCommand("RCPT TO:<" + address.toUtf8() + ">", {QStringLiteral("250"), QStringLiteral("251")}))
                Fail(ErrRecipient, RecipientText(address, QString::fromUtf8(m_replyText).trimmed()));
        }
    }
    if (!WaitForCommand("DATA", {QStringLiteral("354")}))
        Fail(ErrData, Text(7408, "Unable to send data to the SMTP server.  Make sure the server software is "
                                 "properly configured.  See your system administrator or service provider."));
    SendMessageText();
    ThrowIfAborted();
    if (!WaitFor({QStringLiteral("250")})) {
        ThrowIfAborted();
        Fail(ErrData, VerifyText());
    }
    // From here on the server has taken the message: a missing goodbye is only noted.
    if (!WaitForCommand("QUIT", {QStringLiteral("221")}) && !m_abort)
        TraceLog::Instance().Note(QStringLiteral("CEmail.Send: the SMTP server did not answer QUIT with 221; the message was accepted"));
    CloseSocket();
    m_abort = false;
}

void CEmail::Connect()
{
    m_socket = std::make_unique<QSslSocket>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!m_caFile.isEmpty())
        config.addCaCertificates(m_caFile);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(config);
    m_sslErrors.clear();
    QSslSocket* socket = m_socket.get();
    connect(socket, &QSslSocket::readyRead, this, &CEmail::OnReadyRead);
    connect(socket, &QSslSocket::disconnected, this, &CEmail::Wake);
    connect(socket, &QSslSocket::encrypted, this, &CEmail::Wake);
    connect(socket, &QSslSocket::connected, this, &CEmail::Wake);
    connect(socket, &QSslSocket::bytesWritten, this, [this](qint64 bytes) {
        m_bytesSent += bytes;
        Wake();
    });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this](qint64 bytes) {
        m_bytesSent += bytes;
        Wake();
    });
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            m_sslErrors.append(error.errorString());
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_replyCode.isEmpty())
            m_replyCode = QStringLiteral("Err: ") + QString::number(static_cast<int>(error)) + QLatin1Char(' ')
                + m_socket->errorString();
        m_socketError = m_socket->errorString();
        Wake();
    });
    const quint16 port = SmtpSettings::EffectivePort(m_port, m_security);
    m_replyText.clear();
    m_replyCode.clear();
    if (m_security == SmtpSecurity::Tls)
        socket->connectToHostEncrypted(m_server, port);
    else
        socket->connectToHost(m_server, port);
    if (!WaitFor({QStringLiteral("220")})) {
        ThrowIfAborted();
        // A server that answered, but not with a greeting, was found: say
        // what it did rather than doubt its name.
        if (!m_replyText.isEmpty())
            Fail(ErrConnect, GreetingFailureText());
        Fail(ErrConnect, ConnectText() + FailureReason());
    }
}

QString CEmail::GreetingFailureText() const
{
    const QString where =
        QStringLiteral("%1:%2").arg(m_server, QString::number(SmtpSettings::EffectivePort(m_port, m_security)));
    if (m_replyText.size() > kReplyLimit) {
        return QStringLiteral("The server at %1 sent more than %2 bytes in place of an SMTP greeting; it is not "
                              "taken for an SMTP server. Make sure the port is that of the SMTP server.")
            .arg(where, QString::number(kReplyLimit));
    }
    // Its first line, as far as it went, shown as plain printable text.
    QByteArray line = m_replyText.left(m_replyText.indexOf("\r\n") < 0 ? m_replyText.size() : m_replyText.indexOf("\r\n"));
    const bool cut = line.size() > 200;
    line.truncate(200);
    QString shown;
    for (const char c : std::as_const(line))
        shown += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    if (cut)
        shown += QStringLiteral("...");
    return QStringLiteral("The server at %1 answered \"%2\" in place of an SMTP greeting (220). Make sure the port is "
                          "that of the SMTP server; if it is, see your system administrator or service provider.")
        .arg(where, shown);
}

QString CEmail::FailureReason() const
{
    QStringList reasons = m_sslErrors;
    if (reasons.isEmpty() && !m_socketError.isEmpty())
        reasons.append(m_socketError);
    if (reasons.isEmpty())
        return {};
    return QStringLiteral("\r\n\r\n") + reasons.join(QStringLiteral("\r\n"));
}

QString CEmail::GreetingName() const
{
    const QString host = QHostInfo::localHostName();
    bool plain = !host.isEmpty();
    for (QChar c : host) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-'))
            plain = false;
    }
    if (plain)
        return host;
    return AddressLiteral();
}

QString CEmail::AddressLiteral() const
{
    const QHostAddress address = m_socket ? m_socket->localAddress() : QHostAddress();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[IPv6:") + address.toString() + QLatin1Char(']');
    return QLatin1Char('[') + address.toString() + QLatin1Char(']');
}

void CEmail::Hello()
{
    if (WaitForCommand("EHLO " + GreetingName().toLatin1(), {QStringLiteral("250")})) {
        ReadExtensions();
        return;
    }
    ThrowIfAborted();
    if (WaitForCommand("HELO " + AddressLiteral().toLatin1(), {QStringLiteral("250")})) {
        m_offersStartTls = false;
        m_authMechanisms.clear();
        return;
    }
    ThrowIfAborted();
    Fail(ErrHello, Text(7405, "Unable to communicate with the SMTP server.  Make sure the SMTP server software is "
                              "running and is properly configured.  The server may be too busy to process requests "
                              "at this time.  If you still have problems, see your system administrator or service "
                              "provider."));
}

void CEmail::ReadExtensions()
{
    m_offersStartTls = false;
    m_authMechanisms.clear();
    const QList<QByteArray> lines = m_lastReply.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed().toUpper();
        if (line.size() < 4)
            continue;
        const QByteArray keyword = line.mid(4);
        if (keyword == "STARTTLS")
            m_offersStartTls = true;
        if (keyword.startsWith("AUTH ") || keyword.startsWith("AUTH=")) {
            for (const QByteArray& word : keyword.mid(5).split(' ')) {
                if (!word.isEmpty())
                    m_authMechanisms.append(QString::fromLatin1(word));
            }
        }
    }
}

void CEmail::StartTls()
{
    if (!WaitForCommand("STARTTLS", {QStringLiteral("220")})) {
        ThrowIfAborted();
        Fail(ErrConnect, ConnectText() + QStringLiteral("\r\n\r\nSTARTTLS: ") + QString::fromUtf8(m_replyText).trimmed());
    }
    // Nothing the server sent before the handshake may count afterwards.
    m_socket->readAll();
    m_replyText.clear();
    m_replyCode.clear();
    m_socket->startClientEncryption();
    const bool ok = WaitUntil([this] { return m_socket->isEncrypted() || !m_replyCode.isEmpty(); })
        && m_socket->isEncrypted();
    if (!ok) {
        ThrowIfAborted();
        Fail(ErrConnect, ConnectText() + FailureReason());
    }
    m_replyCode.clear();
    Hello();
}

void CEmail::Login()
{
    if (!m_socket->isEncrypted() && !m_allowPlainAuth)
        Fail(ErrLogin, kLoginText + QStringLiteral("\r\n\r\n")
                           + kPlainLinkText);
    const QByteArray user = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    bool ok = false;
    const bool usePlain = !m_authMechanisms.contains(QStringLiteral("LOGIN"))
        && m_authMechanisms.contains(QStringLiteral("PLAIN"));
    if (usePlain) {
        const QByteArray response = QByteArray(1, '\0') + user + QByteArray(1, '\0') + password;
        ok = WaitForCommand("AUTH PLAIN " + response.toBase64(), {QStringLiteral("235")});
    } else {
        ok = WaitForCommand("AUTH LOGIN", {QStringLiteral("334")})
            && WaitForCommand(user.toBase64(), {QStringLiteral("334")})
            && WaitForCommand(password.toBase64(), {QStringLiteral("235")});
    }
    if (!ok) {
        ThrowIfAborted();
        Fail(ErrLogin, kLoginText);
    }
}

bool CEmail::WaitForCommand(const QByteArray& command, const QStringList& codes)
{
    ThrowIfAborted();
    m_replyText.clear();
    m_replyCode.clear();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_socket->write(command + "\r\n");
    const bool ok = WaitFor(codes);
    ThrowIfAborted();
    return ok;
}

void CEmail::SendMessageText()
{
    MimeWriter::Message message;
    message.sender = {m_senderAddress, m_senderName};
    for (qsizetype i = 0; i < m_toAddresses.size(); ++i)
        message.to.append({m_toAddresses.at(i), m_toNames.at(i)});
    message.subject = m_subject;
    message.htmlFormat = m_htmlFormat;
    message.mailer = MailerText();
    const QDateTime now = Clock::Instance().Now();
    if (!m_attachments.isEmpty())
        message.boundary = MimeWriter::Boundary(now.time());
    m_filter = MimeWriter::DataFilter();
    m_replyText.clear();
    m_replyCode.clear();

    bool ok = WriteData(MimeWriter::Headers(message, now));
    if (ok && !message.boundary.isEmpty())
        ok = WriteData(MimeWriter::TextPartHeader(message));
    if (ok)
        ok = WriteData(MimeWriter::QuotedPrintable(m_body) + "\r\n");
    for (const QString& path : std::as_const(m_attachments)) {
        if (!ok)
            break;
        ok = WriteData(MimeWriter::AttachmentPartHeader(message.boundary, path)) && StreamAttachment(path);
    }
    if (ok && !message.boundary.isEmpty())
        ok = WriteData(MimeWriter::ClosingDelimiter(message.boundary));
    ThrowIfAborted();
    if (ok) {
        m_socket->write(m_filter.Finish() + "\r\n.\r\n");
        m_replyText.clear();
        m_replyCode.clear();
    }
}

bool CEmail::StreamAttachment(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The part has begun: the message is given up rather than sent without its file.
        m_socket->abort();
        Fail(ErrAttachment,
             Text(7410, "The attachment could not be found, or the file does not contain anything.\\r\\n") + path);
    }
    MimeWriter::Base64Lines lines;
    while (!file.atEnd()) {
        const QByteArray block = file.read(kFileBlock);
        if (block.isEmpty() && file.error() != QFileDevice::NoError) {
            m_socket->abort();
            Fail(ErrAttachment,
                 Text(7410, "The attachment could not be found, or the file does not contain anything.\\r\\n") + path);
        }
        if (!WriteData(lines.Feed(block)))
            return false;
    }
    return WriteData(lines.Finish());
}

bool CEmail::WriteData(const QByteArray& bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_socket->write(m_filter.Feed(bytes));
    if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() <= kWriteHighWater)
        return true;
    return WaitUntil([this] {
               return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() <= kWriteLowWater
                   || m_socket->state() != QAbstractSocket::ConnectedState;
           })
        && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool CEmail::WaitFor(const QStringList& codes)
{
    const bool done = WaitUntil([this] { return !m_replyCode.isEmpty(); });
    const QString code = m_replyCode;
    m_replyCode.clear();
    return done && codes.contains(code, Qt::CaseInsensitive);
}

bool CEmail::WaitUntil(const std::function<bool()>& done)
{
    qint64 noted = Clock::Instance().MonotonicMs();
    qint64 notedBytes = m_bytesSent;
    while (true) {
        if (m_abort)
            return false;
        if (done())
            return true;
        if (!m_replyCode.isEmpty())
            return false;
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            m_replyCode = QStringLiteral("Err: closed");
            return false;
        }
        if (m_bytesSent != notedBytes) {
            notedBytes = m_bytesSent;
            noted = Clock::Instance().MonotonicMs();
        }
        if (Clock::Instance().MonotonicMs() - noted > ReplyAllowanceMs) {
            m_socketError = QStringLiteral("The SMTP server did not answer within 50 seconds.");
            return false;
        }
        QEventLoop loop;
        QEventLoop* outer = m_loop;
        m_loop = &loop;
        NestedWait::Exec(loop, "CEmail::WaitUntil");
        m_loop = outer;
    }
}

void CEmail::Wake()
{
    if (m_loop)
        m_loop->quit();
}

void CEmail::OnReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    if (!m_sending)
        return;
    m_replyText += data;
    if (m_replyText.size() > kReplyLimit) {
        m_replyCode = QStringLiteral("Err: reply too long");
        Wake();
        return;
    }
    // The first complete reply answers the command; lines the server sent
    // after it in the same breath answer nothing and are never taken for the
    // reply to the next command.
    if (!m_replyCode.isEmpty())
        return;
    // Lines that ended before this read were no reply's last line.
    const qsizetype seen = m_replyText.size() - data.size();
    const qsizetype lastEnd = seen >= 2 ? m_replyText.lastIndexOf("\r\n", seen - 2) : -1;
    qsizetype start = lastEnd < 0 ? 0 : lastEnd + 2;
    qsizetype end = 0;
    while ((end = m_replyText.indexOf("\r\n", start)) >= 0) {
        const QByteArray line = m_replyText.mid(start, end - start);
        if (line.size() == 3 || (line.size() > 3 && line.at(3) == ' ')) {
            m_replyCode = QString::fromLatin1(line.left(3));
            m_lastReply = m_replyText.left(end + 2);
            Wake();
            return;
        }
        start = end + 2;
    }
}

#include "moc_email.cpp"
