#include "mail_ftp/mime_writer.h"

#include <QTimeZone>

namespace MimeWriter {

namespace {

const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString Blanked(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            c = QLatin1Char(' ');
    }
    return out;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Encoded words of UTF-8 Base64, each whole characters, joined by CR LF blank.
QByteArray EncodedWords(const QString& text)
{
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?utf-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // 45 bytes of UTF-8 give 60 Base64 characters: 72 with the markers.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray unit = text.mid(i, n).toUtf8();
        if (chunk.size() + unit.size() > 45)
            flush();
        chunk += unit;
        i += n - 1;
    }
    flush();
    return out;
}

QByteArray QuotedString(const QString& text)
{
    QByteArray out = "\"";
    for (char c : text.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

QByteArray PercentEncoded(const QString& text)
{
    return text.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
}

} // namespace

QString Boundary(const QTime& time)
{
    const qint64 hundredths = (time.msecsSinceStartOfDay() + 5) / 10;
    return QStringLiteral("=_UniqueBoundary_") + QString::number(hundredths) + QStringLiteral("_BoudaryEnd=_");
}

QByteArray DateText(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    const int offset = local.offsetFromUtc() / 60;
    const int absolute = offset < 0 ? -offset : offset;
    return QByteArray(kDays[d.dayOfWeek() - 1]) + ", "
        + QByteArray::number(d.day()).rightJustified(2, '0') + ' ' + kMonths[d.month() - 1] + ' '
        + QByteArray::number(d.year()).rightJustified(4, '0') + ' '
        + t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ' ' + (offset < 0 ? '-' : '+')
        + QByteArray::number(absolute / 60).rightJustified(2, '0')
        + QByteArray::number(absolute % 60).rightJustified(2, '0');
}

QByteArray HeaderText(const QString& text, qsizetype nameLength)
{
    const QString clean = Blanked(text);
    if (!IsAscii(clean))
        return EncodedWords(clean);
    // Folded before a blank so that each line keeps to 78 characters where
    // the words allow; a word that would carry a line past 998 cannot be
    // folded, and the whole text then travels as encoded words.
    const QByteArray plain = clean.toLatin1();
    if (nameLength + plain.size() <= 78)
        return plain;
    QByteArray out;
    qsizetype lineLength = nameLength;
    qsizetype at = 0;
    while (at < plain.size()) {
        // The next word with the blanks in front of it.
        qsizetype end = at;
        while (end < plain.size() && plain.at(end) == ' ')
            ++end;
        while (end < plain.size() && plain.at(end) != ' ')
            ++end;
        const QByteArray word = plain.mid(at, end - at);
        if (lineLength + word.size() > 78 && word.startsWith(' ') && word.back() != ' ' && !out.isEmpty()) {
            out += "\r\n";
            lineLength = 0;
        }
        out += word;
        lineLength += word.size();
        if (lineLength > 998)
            return EncodedWords(clean);
        at = end;
    }
    return out;
}

QByteArray Phrase(const QString& name)
{
    const QString clean = Blanked(name);
    return IsAscii(clean) ? QuotedString(clean) : EncodedWords(clean);
}

QByteArray MailboxText(const Mailbox& mailbox)
{
    const QByteArray address = "<" + mailbox.address.toUtf8() + ">";
    return mailbox.name.isEmpty() ? address : Phrase(mailbox.name) + " " + address;
}

QByteArray TextContentLines(bool htmlFormat)
{
    return QByteArray("Content-Type: ") + (htmlFormat ? "text/html" : "text/plain")
        + "; charset=\"utf-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n";
}

QByteArray Headers(const Message& message, const QDateTime& date)
{
    QByteArray out = "From: " + MailboxText(message.sender) + "\r\n";
    for (qsizetype i = 0; i < message.to.size(); ++i) {
        out += i == 0 ? "To: " : "\t";
        out += MailboxText(message.to.at(i));
        out += i + 1 < message.to.size() ? ", \r\n" : "\r\n";
    }
    out += "Date: " + DateText(date) + "\r\n";
    out += "Subject: " + HeaderText(message.subject, 9) + "\r\n";
    out += "X-Mailer: " + HeaderText(message.mailer, 10) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (message.boundary.isEmpty())
        out += TextContentLines(message.htmlFormat);
    else
        out += "Content-Type: multipart/mixed; boundary=\"" + message.boundary.toLatin1() + "\"\r\n";
    return out + "\r\n";
}

QByteArray QuotedPrintable(const QString& body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QList<QByteArray> lines = text.toUtf8().split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        QByteArray current;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray piece;
            if ((c == ' ' || c == '\t') && !last)
                piece = QByteArray(1, static_cast<char>(c));
            else if (c >= 33 && c <= 126 && c != '=' && !(c == '.' && current.isEmpty()))
                piece = QByteArray(1, static_cast<char>(c));
            else
                piece = "=" + QByteArray(1, static_cast<char>(c)).toHex().toUpper();
            if (current.size() + piece.size() > 75) {
                out += current + "=\r\n";
                current.clear();
                if (piece == ".")
                    piece = "=2E";
            }
            current += piece;
        }
        out += current;
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QByteArray TextPartHeader(const Message& message)
{
    return "--" + message.boundary.toLatin1() + "\r\n" + TextContentLines(message.htmlFormat) + "\r\n";
}

QString AttachmentName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return Blanked(path.mid(cut + 1));
}

QByteArray AttachmentPartHeader(const QString& boundary, const QString& path)
{
    const QString name = AttachmentName(path);
    QByteArray typeName;
    QByteArray dispositionName;
    if (IsAscii(name)) {
        typeName = "name=" + QuotedString(name);
        dispositionName = "filename=" + QuotedString(name);
    } else {
        typeName = "name=\"" + EncodedWords(name).replace("\r\n ", " ") + "\"";
        dispositionName = "filename*=utf-8''" + PercentEncoded(name);
    }
    return "--" + boundary.toLatin1() + "\r\nContent-Type: application/octet-stream; " + typeName
        + "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; " + dispositionName
        + "\r\n\r\n";
}

QByteArray ClosingDelimiter(const QString& boundary)
{
    return "--" + boundary.toLatin1() + "--\r\n";
}

bool AddressIsSafe(const QString& address)
{
    if (address.trimmed().isEmpty())
        return false;
    for (QChar c : address) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029
            || u == '<' || u == '>')
            return false;
    }
    return true;
}

QByteArray Base64Lines::Feed(const QByteArray& bytes)
{
    m_pending += bytes;
    const qsizetype whole = m_pending.size() - m_pending.size() % 3;
    if (whole == 0)
        return {};
    m_line += QByteArray::fromRawData(m_pending.constData(), whole).toBase64();
    m_pending.remove(0, whole);
    return TakeLines();
}

QByteArray Base64Lines::TakeLines()
{
    // Whole lines of 76 characters, each ended by CR LF; the rest waits.
    const qsizetype lines = m_line.size() / 76;
    QByteArray out;
    out.reserve(lines * 78);
    for (qsizetype at = 0; at < lines * 76; at += 76) {
        out.append(m_line.constData() + at, 76);
        out.append("\r\n", 2);
    }
    m_line.remove(0, lines * 76);
    return out;
}

QByteArray Base64Lines::Finish()
{
    m_line += m_pending.toBase64();
    m_pending.clear();
    QByteArray out = TakeLines();
    out += m_line + "\r\n\r\n";
    m_line.clear();
    return out;
}

QByteArray DataFilter::Feed(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 64 + 4);
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end) {
        if (!m_afterCr && !m_atLineStart) {
            // Inside a line: everything up to its end passes unchanged.
            const char* stop = p;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            out.append(p, stop - p);
            p = stop;
            if (p == end)
                break;
        }
        const char c = *p++;
        if (c == '\n') {
            if (!m_afterCr)
                out += '\r';
            out += '\n';
            m_afterCr = false;
            m_atLineStart = true;
            continue;
        }
        if (m_afterCr) {
            // A CR alone ends its line too.
            out += '\n';
            m_afterCr = false;
            m_atLineStart = true;
        }
        if (c == '\r') {
            out += '\r';
            m_afterCr = true;
            continue;
        }
        if (m_atLineStart && c == '.')
            out += '.';
        m_atLineStart = false;
        out += c;
    }
    return out;
}

QByteArray DataFilter::Finish()
{
    if (!m_afterCr)
        return {};
    m_afterCr = false;
    m_atLineStart = true;
    return "\n";
}

} // namespace MimeWriter
