#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The pieces of HTTP header lines as the client reads and writes them: answer
// lines read in place from libcurl's bytes, request lines written as bytes.
namespace HttpHeaderText {

// A character that no trimming takes away.
constexpr bool Printable(char16_t c)
{
    return c > u' ' && c < 0x7f;
}

// The text without the white space around it, as Qt's trimmed() gives it. A
// text that begins and ends with a printable ASCII character (most header
// names and values) is answered as it is.
inline QLatin1StringView Trimmed(QLatin1StringView text)
{
    if (text.isEmpty() || (Printable(uchar(text.data()[0])) && Printable(uchar(text.data()[text.size() - 1]))))
        return text;
    return text.trimmed();
}

inline QStringView Trimmed(QStringView text)
{
    if (text.isEmpty() || (Printable(text.front().unicode()) && Printable(text.back().unicode())))
        return text;
    return text.trimmed();
}

// The status code of a status line "HTTP/1.1 200 OK": its second word as a
// number, 0 when it is none.
int StatusCode(QLatin1StringView statusLine);

// A number as QString::toLongLong() reads it (0 when it is none).
qint64 Number(QLatin1StringView text);

// Whether the name is the ASCII name given, letter case aside (no other
// Latin-1 letter folds to an ASCII one).
inline bool IsName(QLatin1StringView name, QLatin1StringView ascii)
{
    if (name.size() != ascii.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (lower(name.data()[i]) != lower(ascii.data()[i]))
            return false;
    }
    return true;
}

// Writes the bytes of Latin-1 text as the units of their characters at "to",
// text.size() of them.
void WidenLatin1(QLatin1StringView text, QChar* to);

// Writes the units of the text as bytes (their low bytes) at "to", text.size()
// of them; true when all of them are ASCII, so that the bytes are the text.
bool NarrowAscii(QStringView text, char* to);

} // namespace HttpHeaderText
