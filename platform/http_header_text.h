#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The pieces of HTTP header lines as the client reads and writes them: answer
// lines read in place from libcurl's bytes, request lines written as bytes.
namespace HttpHeaderText {

// The text without the white space around it, as Qt's trimmed() gives it.
QLatin1StringView Trimmed(QLatin1StringView text);
QStringView Trimmed(QStringView text);

// The status code of a status line "HTTP/1.1 200 OK": its second word as a
// number, 0 when it is none.
int StatusCode(QLatin1StringView statusLine);

// A number as QString::toLongLong() reads it (0 when it is none).
qint64 Number(QLatin1StringView text);

// Whether the name is the ASCII name given, letter case aside.
bool IsName(QLatin1StringView name, QLatin1StringView ascii);

// Writes the units of the text as bytes (their low bytes) at "to", text.size()
// of them; true when all of them are ASCII, so that the bytes are the text.
bool NarrowAscii(QStringView text, char* to);

} // namespace HttpHeaderText
