/*
 * Checks conversion between QString and the bytes of a numbered code page, the mapping from
 * charset names to those numbers, and the search for a declared charset in page text, headers and
 * a Content-Type value. Most tests walk a table of inputs with exact expected results and print a
 * label for the row that fails. The value -1 has two roles throughout: it is the default code page
 * to encode or decode in, and the answer for an empty or unknown charset name. The last test
 * covers upper-casing, the decimal separator and UTF-8 validation.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TextCodec, RoundTripsByCodePage)
{
    struct Case {
        int codePage;
        // In the 1250 row the literal is split before "d", because a hex escape takes in each hex
        // digit that follows and would swallow that letter.
        const char* text; // UTF-8
        // A QByteArray made from a plain literal ends at the first zero byte. The row for 1200
        // contains one (41 00 AC 20, low byte first and without a byte-order mark), so it passes
        // the length 4 itself.
        QByteArray bytes;
    } const cases[] = {
        {-1, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", "caf\xE9 \x80 \x93q\x94"},
        {1252, "\xC3\xBF", "\xFF"},
        {65001, "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {932, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
        {936, "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},
        {949, "\xED\x95\x9C", "\xC7\xD1"},
        {950, "\xE4\xB8\xAD", "\xA4\xA4"},
        {1251, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"},
        {1250, "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xA3\xF3\x64\x9F"},
        {28591, "\xC3\xA9", "\xE9"},
        {28605, "\xE2\x82\xAC", "\xA4"},
        {20127, "plain", "plain"},
        {1200, "A\xE2\x82\xAC", QByteArray("A\x00\xAC\x20", 4)},
        {50220, "\xE6\x97\xA5", "\x1B$BF|\x1B(B"},
    };
    // Each row must survive both directions, so only text that its code page can represent belongs
    // in this table; replaced characters are tested separately below.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TextCodec::Encode(text, c.codePage), c.bytes) << c.codePage;
        EXPECT_EQ(TextCodec::Decode(c.bytes, c.codePage), text) << c.codePage;
    }
}

TEST(TextCodec, AnsiBytesComeBackUnchanged)
{
    QByteArray all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const QString text = TextCodec::Decode(all, -1);
    // Windows-1252, which the default matches for the euro sign (80) and curly quotes (93, 94),
    // assigns no character to 81, 8D, 8F, 90 and 9D. The size and the round trip show that even
    // these bytes get one code unit each and come back as themselves.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(TextCodec::Encode(text, -1), all);
    EXPECT_EQ(TextCodec::Encode(QString::fromUtf8("\xE6\x97\xA5x"), -1), QByteArray("?x"));
    EXPECT_EQ(TextCodec::Encode(QString::fromUtf8("\xF0\x9F\x98\x80"), 1252), QByteArray("?")); // one "?" per character
    // FF and FE each become their own U+FFFD (EF BF BD in UTF-8), and the readable byte before
    // them is kept.
    EXPECT_EQ(TextCodec::Decode("a\xFF\xFE", 932), QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD"));
    EXPECT_EQ(TextCodec::Decode("ok", 123456), QStringLiteral("ok")); // unknown: the default
    EXPECT_EQ(TextCodec::Encode(QString(), 932), QByteArray());
}

TEST(TextCodec, CodePageOfCharsetNames)
{
    // Case, surrounding blanks and quotes do not matter. "ISO-8859-1" and "us-ascii" give 1252,
    // although 28591 and 20127 are known pages too, and "windows-9999" gives -1 because a
    // well-formed name is not enough.
    const std::pair<const char*, int> cases[] = {
        {"", -1},           {"utf-8", 65001},     {"UTF8", 65001},        {" \"utf-8\" ", 65001},
        {"ISO-8859-1", 1252}, {"us-ascii", 1252}, {"windows-1252", 1252}, {"Windows-1251", 1251},
        {"cp1250", 1250},   {"x-cp1253", 1253},   {"Shift_JIS", 932},     {"gb2312", 936},
        {"GBK", 936},       {"big5", 950},        {"euc-kr", 949},        {"EUC-JP", 51932},
        {"iso-2022-jp", 50220}, {"koi8-r", 20866}, {"iso-8859-2", 28592}, {"ISO_8859-15", 28605},
        {"gb18030", 54936}, {"utf-16", 1200},     {"no-such-set", -1},    {"windows-9999", -1},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(TextCodec::CodePageOfCharset(QString::fromUtf8(name)), codePage) << name;
    for (int cp : {-1, 65001, 932, 936, 949, 950, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                   20127, 28591, 28592, 28605, 50220, 51932, 54936, 1200})
        EXPECT_TRUE(TextCodec::IsKnownCodePage(cp)) << cp;
    EXPECT_FALSE(TextCodec::IsKnownCodePage(4242));
}

// The same answers whatever was asked just before: asked twice in a row, in
// another order, and for a name read from a buffer that is written over
// afterwards.
TEST(TextCodec, CodePageOfCharsetAskedAgain)
{
    const std::pair<const char*, int> cases[] = {
        {"utf-8", 65001}, {"utf-8", 65001}, {"UTF-8", 65001}, {"", -1}, {"", -1}, {"koi8-r", 20866},
        {"no-such-set", -1}, {"koi8-r", 20866}, {"utf-8", 65001}, {"windows-1251", 1251}, {"utf-8", 65001},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(TextCodec::CodePageOfCharset(QString::fromUtf8(name)), codePage) << name;

    EXPECT_EQ(TextCodec::CodePageOfCharset(QStringLiteral("koi8-r")), 20866);
    char16_t buffer[] = u"utf-8";
    EXPECT_EQ(TextCodec::CodePageOfCharset(QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 5)), 65001);
    // Both names are five units long and fromRawData does not copy, so a remembered question that
    // still pointed into the buffer would now read "ascii" itself and answer the next lookup with
    // 65001.
    std::copy_n(u"ascii", 5, buffer);
    EXPECT_EQ(TextCodec::CodePageOfCharset(QStringLiteral("ascii")), 1252);
    EXPECT_EQ(TextCodec::CodePageOfCharset(QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 5)), 1252);
}

TEST(TextCodec, DeclaredCharsets)
{
    // Only a meta tag's own declaration counts, not "charset=" in a description or in body text.
    // The first non-empty one wins, an empty one is passed over, and the name is returned in its
    // declared spelling, trimmed but not lower-cased.
    const std::pair<const char*, const char*> pages[] = {
        {"<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\"></head>",
         "windows-1251"},
        {"<meta charset=\"utf-8\">", "utf-8"},
        {"<meta charset=Shift_JIS />", "Shift_JIS"},
        {"<meta content='text/html;charset=euc-kr' http-equiv='content-type'>", "euc-kr"},
        {"<meta name=\"description\" content=\"about charset=koi8-r\"><meta charset='big5'>", "big5"},
        {"<p>charset=utf-8</p>", ""},
        // The plain form a saved page's mark takes, and its near neighbours.
        {"<head><META Charset=\"windows-1251\"><meta charset=\"utf-8\">", "windows-1251"},
        {"<meta charset=\"\"><meta charset=\"koi8-r\">", "koi8-r"},
        {"<meta charset=\" gbk \">", "gbk"},
        {"<meta charset=\"utf-8\" >", "utf-8"},
        {"<meta charset=\"x y\">", "x y"},
        {"<meta charset=\"a\"\">", "a"},
        {"<html><head><title>x</title></head></html>", ""},
    };
    for (const auto& [html, charset] : pages)
        EXPECT_EQ(TextCodec::DeclaredCharsetOfPage(QString::fromUtf8(html)), QString::fromUtf8(charset)) << html;

    // With several responses in one text, as after a redirect, the last one decides: utf-8 from
    // the 301 gives way to gbk from the 200.
    const std::pair<const char*, const char*> headers[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\n", "ISO-8859-1"},
        {"content-type: text/html;charset=\"utf-8\"\n", "utf-8"},
        {"Content-Type: text/html\r\nX-Charset: charset=big5\r\n", ""},
        {"HTTP/1.1 301 Moved\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n",
         "gbk"},
        {"", ""},
    };
    for (const auto& [text, charset] : headers)
        EXPECT_EQ(TextCodec::DeclaredCharsetOfHeaders(QString::fromUtf8(text)), QString::fromUtf8(charset)) << text;
}

TEST(TextCodec, CharsetOfAContentTypeValue)
{
    // The parameter name must match as a whole, so "mycharsetx" and "charsets" are ignored. The
    // control character 14 shares its low five bits with "T" (54), so a case-blind comparison that
    // merely masked bits would accept "CHARSE\x14" and return "x" instead of "gbk".
    const std::pair<const char*, const char*> values[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;CHARSET = \"gbk\"", "gbk"},
        {"text/html; charset='koi8-r'; x=1", "koi8-r"},
        {"text/html; charset=;charset=big5", "big5"},
        {"text/html; charset=''; q", ""},
        {"text/html; charset=\x0b Shift_JIS, level=1", "Shift_JIS"},
        {"text/html; mycharsetx=euc-kr", ""},
        {"text/html; charsets=euc-kr", ""},
        {"text/html", ""},
        {"text/html; charset=windows-1251 \xc3\xbc", "windows-1251"},
        {"text/html; charset=\xc3\xbc", "\xc3\xbc"},
        {"text/html; ChArSeT=utf-8", "utf-8"},
        {"text/html; CHARSE\x14=x; charset=gbk", "gbk"},
    };
    for (const auto& [value, charset] : values)
        EXPECT_EQ(TextCodec::CharsetOfContentType(QString::fromUtf8(value)), QString::fromUtf8(charset)) << value;
}

TEST(TextCodec, UpperCaseOneUnitForOne)
{
    const QString text = QString::fromUtf8("straße ǆ é i");
    const QString upper = TextCodec::UpperCase(text);
    EXPECT_EQ(upper.size(), text.size());
    // The full upper case of "ß" is "SS", which would lengthen the text, so it stays as it is and
    // positions in both strings keep matching.
    EXPECT_EQ(upper, QString::fromUtf8("STRAßE Ǆ É I"));
    EXPECT_EQ(TextCodec::UpperCase(QString()), QString());
    const QString sep = TextCodec::DecimalSeparator();
    EXPECT_EQ(sep.size(), 1);
    EXPECT_TRUE(TextCodec::IsValidUtf8("caf\xC3\xA9"));
    // E9 opens a three-byte sequence in UTF-8, but nothing follows it here; the lone C3 below
    // lacks its second byte in the same way.
    EXPECT_FALSE(TextCodec::IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(TextCodec::IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(TextCodec::IsValidUtf8("\xC3"));
}

} // namespace
