#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The text of an outgoing message, as pure functions: the header block, the
// text part, the attachment parts, and two stream filters (Base64 in lines of
// 76 characters; the SMTP data filter that makes every line end CR LF and
// doubles a leading period). Nothing here touches a socket or the clock.
namespace MimeWriter {

struct Mailbox {
    QString address;
    QString name;  // without quotes; empty: none
};

struct Message {
    Mailbox sender;
    QList<Mailbox> to;
    QString subject;
    bool htmlFormat = false;
    QString mailer;    // "Kestrelquill v4.0"
    QString boundary;  // empty: no attachments
};

// "=_UniqueBoundary_" + hundredths of a second since midnight + "_BoudaryEnd=_".
QString Boundary(const QTime& time);
// "Mon, 02 Mar 2026 14:05:09 +0100"; the zone is the time's offset from UTC.
QByteArray DateText(const QDateTime& local);
// A header's free text: CR, LF and other controls become blanks; non-ASCII
// text becomes RFC 2047 encoded words (UTF-8, Base64) of at most 75 characters.
// ASCII text longer than its line allows (78 with the header's name and ": ",
// nameLength characters) is folded before blanks; when a word is too long for
// any line (998), the text becomes encoded words as well.
QByteArray HeaderText(const QString& text, qsizetype nameLength = 0);
// A display name as a phrase: a quoted string when ASCII, else encoded words.
QByteArray Phrase(const QString& name);
// "name <address>" or "<address>".
QByteArray MailboxText(const Mailbox& mailbox);
// The header block up to and including its empty line.
QByteArray Headers(const Message& message, const QDateTime& date);
// The body as UTF-8 quoted-printable with CR LF line ends (lone CR or LF are
// line ends too); a line never begins with a period.
QByteArray QuotedPrintable(const QString& body);
// The text part's delimiter and header lines with their empty line (only with
// attachments).
QByteArray TextPartHeader(const Message& message);
// The content-type and transfer-encoding lines of the text body.
QByteArray TextContentLines(bool htmlFormat);
// An attachment part's delimiter, header lines and empty line; the name is
// the path's last part after "/" or "\".
QByteArray AttachmentPartHeader(const QString& boundary, const QString& path);
QString AttachmentName(const QString& path);
// "--" + boundary + "--" CR LF.
QByteArray ClosingDelimiter(const QString& boundary);
// True when the address can go into a command and a header: not empty, no
// control character, blank-free outside quotes is not required, no "<" or ">".
bool AddressIsSafe(const QString& address);

// Base64 of a stream, in lines of 76 characters each ended by CR LF; Finish
// adds the last short line and one empty line.
class Base64Lines {
public:
    QByteArray Feed(const QByteArray& bytes);
    QByteArray Finish();

private:
    QByteArray TakeLines();

    QByteArray m_pending;  // bytes not yet a multiple of 3
    QByteArray m_line;     // characters of the unfinished line
};

// The SMTP data filter: lone CR or LF become CR LF and a line beginning with
// "." gets a second one, whatever the chunks' boundaries.
class DataFilter {
public:
    QByteArray Feed(const QByteArray& bytes);
    // Ends a CR left last (so the end-of-data mark follows a whole line end).
    QByteArray Finish();

private:
    bool m_atLineStart = true;
    bool m_afterCr = false;
};

} // namespace MimeWriter
