#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "mail_ftp/mime_writer.h"

class QSslSocket;
class QEventLoop;
class QTimer;

// How the SMTP link is protected (the SMTPsecurity setting):
// starttls upgrades with STARTTLS when the server offers it, tls speaks TLS
// from the first byte (port 465), none never encrypts.
enum class SmtpSecurity { StartTls, Tls, None };

namespace SmtpSettings {
// "starttls", "tls", "none"; an unknown or empty text is StartTls.
SmtpSecurity SecurityFromText(const QString& text);
QString SecurityText(SmtpSecurity security);
// The port a connection uses: port itself when above 0, else 465 for Tls and
// 25 otherwise.
quint16 EffectivePort(qint32 port, SmtpSecurity security);
// The settings file's [Email] CAFile: a PEM file of certificates trusted
// beside the system's store (empty: the system store alone).
QString DefaultCaFile();
} // namespace SmtpSettings

// Sends one e-mail message, with or without attachments, over SMTP on a
// QSslSocket. A caller creates one object per message, fills in server,
// sender, recipients, subject, body and attachments, calls Send and drops the
// object. Send waits in a nested event loop, so the user interface stays alive
// and Abort may be called meanwhile (it closes the socket).
//
// Failures of Send are AppErrors numbered from ErrSocketCreate to ErrLogin with
// the source "CEmail.Send"; AddAttachment raises ErrAttachment.
class CEmail : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 ErrSocketCreate = static_cast<qint32>(0x800407D0u);
    static constexpr qint32 ErrSocketOpen = static_cast<qint32>(0x800407D1u);
    static constexpr qint32 ErrConnect = static_cast<qint32>(0x800407D2u);
    static constexpr qint32 ErrHello = static_cast<qint32>(0x800407D3u);
    static constexpr qint32 ErrSender = static_cast<qint32>(0x800407D4u);
    static constexpr qint32 ErrRecipient = static_cast<qint32>(0x800407D5u);
    static constexpr qint32 ErrData = static_cast<qint32>(0x800407D6u);
    static constexpr qint32 ErrAttachment = static_cast<qint32>(0x800407D7u);
    static constexpr qint32 ErrAborted = static_cast<qint32>(0x800407D9u);
    static constexpr qint32 ErrLogin = static_cast<qint32>(0x800407DAu);
    // Milliseconds without a reply (or without sending progress) before a wait fails.
    static constexpr qint64 ReplyAllowanceMs = 50000;

    explicit CEmail(QObject* parent = nullptr);
    ~CEmail() override;

    QString Subject() const { return m_subject; }
    void SetSubject(const QString& value) { m_subject = value; }
    QString Body() const { return m_body; }
    void SetBody(const QString& value) { m_body = value; }
    bool HtmlFormat() const { return m_htmlFormat; }
    void SetHtmlFormat(bool value) { m_htmlFormat = value; }
    qint32 ErrorNumber() const { return m_errorNumber; }
    QString ErrorDescription() const { return m_errorDescription; }

    // True: progress texts go to the main window's status line
    // (GlobalModule::SetStatus); False: out through ProgressText.
    void SpecifyStatusForm(bool useStatusLine) { m_useStatusLine = useStatusLine; }

    QString SMTPserver() const { return m_server; }
    void SetSMTPserver(const QString& value) { m_server = value; }
    // 0: the security's standard port (25, or 465 for implicit TLS).
    qint32 SMTPport() const { return m_port; }
    void SetSMTPport(qint32 value) { m_port = value; }
    SmtpSecurity SMTPsecurity() const { return m_security; }
    void SetSMTPsecurity(SmtpSecurity value) { m_security = value; }
    // Allows a log-in over a link that is not encrypted.
    bool SMTPallowPlainAuth() const { return m_allowPlainAuth; }
    void SetSMTPallowPlainAuth(bool value) { m_allowPlainAuth = value; }
    // PEM certificates trusted beside the system store (defaults to
    // SmtpSettings::DefaultCaFile()).
    QString CaFile() const { return m_caFile; }
    void SetCaFile(const QString& value) { m_caFile = value; }

    bool SMTPrequiresAuthentication() const { return m_requiresAuthentication; }
    void SetSMTPrequiresAuthentication(bool value) { m_requiresAuthentication = value; }
    QString SMTPuserName() const { return m_userName; }
    // A non-empty value switches authentication on.
    void SetSMTPuserName(const QString& value);
    QString SMTPpassword() const { return m_password; }
    // A non-empty value switches authentication on.
    void SetSMTPpassword(const QString& value);

    void AddRecipient(const QString& EmailAddress, const QString& Name);
    void AddBCCRecipient(const QString& EmailAddress, const QString& Name);
    // Empties the To list; the BCC list stays.
    void ClearRecipients();
    void SpecifySender(const QString& EmailAddress, const QString& Name);
    // Raises ErrAttachment (the list unchanged) for a missing or empty file.
    void AddAttachment(const QString& File);
    void ClearAttachments() { m_attachments.clear(); }

    // Stops a running Send at once (the socket is closed); Send then raises
    // ErrAborted. Before Send it has no effect.
    void Abort();
    // Runs the whole dialogue. bBeQuiet: failures stay in ErrorNumber and
    // ErrorDescription instead of being raised (an abort is always raised).
    void Send(bool bBeQuiet = false);
    bool Sending() const { return m_sending; }

    // What the message header and envelope are made of, after normalisation
    // (display names unquoted; the writer quotes or encodes them).
    QString SenderAddress() const { return m_senderAddress; }
    QString SenderName() const { return m_senderName; }
    QStringList ToAddresses() const { return m_toAddresses; }
    QStringList BccAddresses() const { return m_bccAddresses; }

signals:
    void ProgressText(const QString& text);

private:
    struct Normalised {
        QString address;
        QString name;
    };
    static Normalised Normalise(const QString& address, const QString& name);

    void ShowProgress(const QString& text);
    void RunDialogue();
    void Connect();
    void Hello();
    void StartTls();
    void Login();
    void SendMessageText();
    bool StreamAttachment(const QString& path);
    bool WriteData(const QByteArray& bytes);
    // Sends the command line and waits for one of the codes.
    bool WaitForCommand(const QByteArray& command, const QStringList& codes);
    bool WaitFor(const QStringList& codes);
    bool WaitUntil(const std::function<bool()>& done);
    void OnReadyRead();
    void Wake();
    void ThrowIfAborted();
    void CloseSocket();
    QString GreetingName() const;
    QString AddressLiteral() const;
    void ReadExtensions();
    // The handshake's or socket's reason, after a blank line; empty when none.
    // Why a server that answered the connection is no SMTP server: what it sent.
    QString GreetingFailureText() const;
    QString FailureReason() const;

    QString m_subject;
    QString m_body;
    bool m_htmlFormat = false;
    qint32 m_errorNumber = 0;
    QString m_errorDescription;
    bool m_useStatusLine = false;
    QString m_server;
    qint32 m_port = 0;
    SmtpSecurity m_security = SmtpSecurity::StartTls;
    bool m_allowPlainAuth = false;
    QString m_caFile;
    bool m_requiresAuthentication = false;
    QString m_userName;
    QString m_password;
    QString m_senderAddress;
    QString m_senderName;
    QStringList m_toAddresses;
    QStringList m_toNames;
    QStringList m_bccAddresses;
    QStringList m_bccNames;
    QStringList m_attachments;

    std::unique_ptr<QSslSocket> m_socket;
    QEventLoop* m_loop = nullptr;
    QTimer* m_tick = nullptr;
    bool m_abort = false;
    bool m_sending = false;
    qint64 m_bytesSent = 0;
    QByteArray m_replyText;  // everything received since the current wait began
    QString m_replyCode;     // code of the last complete reply, or "Err: ..."
    QByteArray m_lastReply;  // the whole last complete reply (all its lines)
    bool m_offersStartTls = false;
    QStringList m_authMechanisms;
    QStringList m_sslErrors;
    QString m_socketError;
    MimeWriter::DataFilter m_filter;
};
