#pragma once

#include <QByteArray>
#include <QString>

// Conversion between bytes and text by Windows code page, through iconv, and
// the character sets that HTTP headers and HTML pages declare.
//
// Code page -1 is the default, Windows-1252 ("ANSI"); 65001 is UTF-8; other
// Windows code pages (874, 932, 936, 949, 950, 1200, 1201, 1250-1258,
// 20127, 20866, 21866, 28591-28606, 50220, 51932, 51949, 54936 ...) are
// mapped to their iconv names. An unknown code page falls back to the default.
class TextCodec {
public:
    static constexpr int DefaultCodePage = -1;
    static constexpr int Windows1252 = 1252;
    static constexpr int Utf8 = 65001;

    // The bytes of the text in the code page, without a byte-order mark.
    // Characters the code page lacks become "?".
    static QByteArray Encode(const QString& text, int codePage = DefaultCodePage);
    // The text of the bytes in the code page; bytes that do not decode become U+FFFD
    // (UTF-8) or their best single-character form.
    static QString Decode(const QByteArray& bytes, int codePage = DefaultCodePage);

    // The Windows code page of a character-set name ("utf-8", "ISO-8859-1",
    // "shift_jis", "windows-1251", "cp1252" ...); -1 when empty or unknown.
    static int CodePageOfCharset(const QString& charsetName);
    // The iconv name of a code page (-1 gives "WINDOWS-1252"); empty when unknown.
    static QString IconvName(int codePage);
    // True when iconv knows the code page.
    static bool IsKnownCodePage(int codePage);

    // The character set an HTML page declares in its META tags
    // (<meta http-equiv="Content-Type" content="...; charset=x"> or <meta charset="x">);
    // empty when none.
    static QString DeclaredCharsetOfPage(const QString& html);
    // The charset of the Content-Type header in header text (one "Name: value" a line);
    // empty when none.
    static QString DeclaredCharsetOfHeaders(const QString& headerText);
    // The charset a Content-Type header's value names; empty when none.
    static QString CharsetOfContentType(QStringView value);

    // True when the bytes are well-formed UTF-8.
    static bool IsValidUtf8(const QByteArray& bytes);

    // The text in upper case, one UTF-16 code unit for one (independent of the locale).
    static QString UpperCase(const QString& text);
    // The decimal separator of the user's locale, asked afresh at each call.
    static QString DecimalSeparator();
};
