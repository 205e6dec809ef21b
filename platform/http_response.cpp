/*
 * Keeps the headers of an HTTP answer back to back in one text, so that adding a header does not
 * allocate strings of its own, and answers lookups on them. The appending methods first claim room
 * at the end of the used part and then fill it, while the iterator walks the records from the
 * start by the lengths stored in them. Reading goes through that iterator, whose views point into
 * the text and hold only until it is changed or released. The response methods build on this to
 * look up one header, print the whole head and name a failure.
 */
#include "platform/http_response.h"

#include "platform/http_header_text.h"

#include <algorithm>

namespace {

// A record is two lengths of two units each, then the name, then the value, with no separators:
// "Host" with "a.b" takes 4 + 4 + 3 = 11 units.
constexpr qsizetype LengthUnits = 2;

// Joins the high and the low 16 bits: units 0x0001 and 0x1170 give 70000. WriteLength must split
// in the same order.
qsizetype LengthAt(const QChar* at)
{
    return (qsizetype(at[0].unicode()) << 16) | at[1].unicode();
}

void WriteLength(QChar* at, qsizetype length)
{
    at[0] = QChar(char16_t(quint32(length) >> 16));
    at[1] = QChar(char16_t(quint32(length) & 0xffff));
}

} // namespace

HttpHeaders::Field HttpHeaders::const_iterator::operator*() const
{
    const qsizetype nameSize = LengthAt(m_at);
    const qsizetype valueSize = LengthAt(m_at + LengthUnits);
    const QChar* name = m_at + 2 * LengthUnits;
    return {QStringView(name, nameSize), QStringView(name + nameSize, valueSize)};
}

// Must not step past the end of the used units, since the lengths are read from the text
// unchecked.
HttpHeaders::const_iterator& HttpHeaders::const_iterator::operator++()
{
    m_at += 2 * LengthUnits + LengthAt(m_at) + LengthAt(m_at + LengthUnits);
    return *this;
}

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<QString, QString>> headers)
{
    for (const auto& [name, value] : headers)
        Append(QStringView(name), QStringView(value));
}

HttpHeaders::HttpHeaders(const QList<std::pair<QString, QString>>& headers)
{
    for (const auto& [name, value] : headers)
        Append(QStringView(name), QStringView(value));
}

// Claims a record at the end, writes its lengths and returns where the name goes. The caller must
// fill exactly nameSize + valueSize units there, as the record already counts.
QChar* HttpHeaders::Grow(qsizetype nameSize, qsizetype valueSize)
{
    const qsizetype at = m_used;
    m_used = at + 2 * LengthUnits + nameSize + valueSize;
    Room(m_used);
    // Taken only after Room, which may move the text; hence the offset kept until here.
    QChar* to = m_text.data() + at;
    WriteLength(to, nameSize);
    WriteLength(to + LengthUnits, valueSize);
    ++m_count;
    return to + 2 * LengthUnits;
}

void HttpHeaders::Room(qsizetype units)
{
    // The text is sized to its room once it grew (resizing within the room
    // costs a call for each header): the units beyond m_used are not read.
    if (m_text.size() < units)
        m_text.resize(std::max(units, m_text.capacity()));
}

// The views must not point into this object's own text, which Grow may move before they are
// copied.
void HttpHeaders::Append(QStringView name, QStringView value)
{
    QChar* to = Grow(name.size(), value.size());
    std::copy(name.begin(), name.end(), to);
    std::copy(value.begin(), value.end(), to + name.size());
}

void HttpHeaders::Append(QLatin1StringView name, QLatin1StringView value)
{
    QChar* to = Grow(name.size(), value.size());
    HttpHeaderText::WidenLatin1(name, to);
    HttpHeaderText::WidenLatin1(value, to + name.size());
}

// Joins a further piece to the last value, with one blank between them only when both are
// non-empty: "a" and "b c" make "a b c", length 1 + 1 + 3 = 5. Without any header it changes
// nothing and returns an empty field.
HttpHeaders::Field HttpHeaders::AppendToLastValue(QLatin1StringView more)
{
    if (m_count == 0)
        return {};
    // No offset of the last record is stored, so the m_count - 1 records before it are stepped
    // over.
    qsizetype at = 0;
    for (qsizetype i = 1; i < m_count; ++i)
        at += 2 * LengthUnits + LengthAt(m_text.constData() + at) + LengthAt(m_text.constData() + at + LengthUnits);
    const qsizetype nameSize = LengthAt(m_text.constData() + at);
    const qsizetype valueSize = LengthAt(m_text.constData() + at + LengthUnits);
    const qsizetype blank = valueSize > 0 && !more.isEmpty() ? 1 : 0;
    // (The last header's value ends the text.)
    const qsizetype end = m_used;
    m_used = end + blank + more.size();
    Room(m_used);
    QChar* const text = m_text.data();
    if (blank > 0)
        text[end] = QLatin1Char(' ');
    HttpHeaderText::WidenLatin1(more, text + end + blank);
    // The name's length stays; only the value's is rewritten, or iteration would end the record
    // too early.
    WriteLength(text + at + LengthUnits, valueSize + blank + more.size());
    const QChar* const name = text + at + 2 * LengthUnits;
    return {QStringView(name, nameSize), QStringView(name + nameSize, valueSize + blank + more.size())};
}

void HttpHeaders::Clear()
{
    // (A text shared with a copy is let go: writing into it would copy it.)
    if (!m_text.isDetached())
        m_text = QString();
    m_used = 0;
    m_count = 0;
}

// Counts units, not headers: the four length units of a record are to be included. The used part
// stays as it is.
void HttpHeaders::Reserve(qsizetype units)
{
    Room(units);
}

// The first match wins when a name occurs more than once.
QStringView HttpHeaders::Find(QStringView name) const
{
    // (A header's views are never null, also when its value is empty.)
    for (const Field field : *this) {
        // (Names of another length never match, letter case aside.)
        if (field.name.size() == name.size() && field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field.value;
    }
    // A null view means "absent"; HasHeader tells it from an empty value by this.
    return {};
}

QList<std::pair<QString, QString>> HttpHeaders::List() const
{
    QList<std::pair<QString, QString>> list;
    list.reserve(m_count);
    for (const Field field : *this)
        list.append({field.name.toString(), field.value.toString()});
    return list;
}

QString HttpResponse::Header(const QString& name) const
{
    return headers.Find(name).toString();
}

bool HttpResponse::HasHeader(const QString& name) const
{
    return !headers.Find(name).isNull();
}

// The lines in stored order, each closed by CR LF, without the blank line that ends a head.
// Without a status line the result is empty, even if there are headers.
QString HttpResponse::HeaderText() const
{
    if (statusLine.isEmpty())
        return {};
    QString text = statusLine + QStringLiteral("\r\n");
    for (const HttpHeaders::Field field : headers) {
        text += field.name;
        text += QLatin1StringView(": ");
        text += field.value;
        text += QLatin1StringView("\r\n");
    }
    return text;
}

QString HttpResponse::FailureName(Failure failure)
{
    switch (failure) {
    case Failure::None: return QStringLiteral("no failure");
    case Failure::TimedOut: return QStringLiteral("time-out");
    case Failure::ConnectionRefused: return QStringLiteral("connection refused");
    case Failure::HostNotFound: return QStringLiteral("host not found");
    case Failure::Tls: return QStringLiteral("TLS failure");
    case Failure::Proxy: return QStringLiteral("proxy failure");
    case Failure::ConnectionClosed: return QStringLiteral("connection closed");
    case Failure::TooManyRedirects: return QStringLiteral("too many redirects");
    case Failure::RedirectRefused: return QStringLiteral("redirect refused");
    case Failure::HttpStatus: return QStringLiteral("HTTP status");
    case Failure::BadUrl: return QStringLiteral("bad URL");
    case Failure::BadResponse: return QStringLiteral("bad answer from the server");
    case Failure::Cancelled: return QStringLiteral("cancelled");
    // Shares the general text below with any value not listed.
    case Failure::Other: break;
    }
    return QStringLiteral("transfer failure");
}
