#include "platform/http_header_text.h"

#include "tests/support/qstring_printer.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

namespace {

using namespace HttpHeaderText;

TEST(HttpHeaderTextTest, TrimmingTakesWhatQtTrimmingTakes)
{
    // Printable ends, every kind of white space at either end, and the Latin-1
    // and control characters near the printable range.
    const QByteArray texts[] = {"",        " ",          "a",        "ab",      " a",       "a ",      "\ta\t",
                                "\va\f",   "\r\na b\r\n", "a\x7f",    "\x7f" "a", "\x1f" "a", "a\x85",   "\xa0" "a\xa0",
                                "\xff",    "~x~",        "!",        "  a  b  "};
    for (const QByteArray& text : texts) {
        const QLatin1StringView latin1(text);
        EXPECT_EQ(QString(Trimmed(latin1)), QString(latin1.trimmed())) << text.toHex().constData();
        const QString utf16 = QString::fromLatin1(text);
        EXPECT_EQ(Trimmed(QStringView(utf16)).toString(), utf16.trimmed()) << text.toHex().constData();
    }
    const QString wide = QStringLiteral("\u2003x\u3000");
    EXPECT_EQ(Trimmed(QStringView(wide)).toString(), wide.trimmed());
}

TEST(HttpHeaderTextTest, StatusCodesAndNumbersReadAsTheirWordsSay)
{
    const struct {
        const char* line;
        int code;
    } statusLines[] = {
        {"HTTP/1.1 200 OK", 200},     {"HTTP/1.1 404", 404},       {"HTTP/2 301 Moved", 301},
        {"HTTP/1.1  503  Busy", 503}, {"HTTP/1.1 2000 Odd", 2000}, {"HTTP/1.1 20 Short", 20},
        {"HTTP/1.1 +99 Signed", 99},  {"HTTP/1.1 2x0 Bad", 0},     {"HTTP/1.1", 0},
        {"HTTP/1.1 ", 0},             {"HTTP/1.1 200OK", 0},       {"HTTP/1.1\t200 Tab", 0},
    };
    for (const auto& c : statusLines)
        EXPECT_EQ(StatusCode(QLatin1StringView(c.line)), c.code) << c.line;

    const struct {
        const char* text;
        qint64 value;
    } numbers[] = {
        {"0", 0},
        {"1234", 1234},
        {"000000000000000042", 42},
        {"999999999999999999", 999999999999999999LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", 0},
        {"+17", 17},
        {"-3", -3},
        {"", 0},
        {"12a", 0},
        {"1 2", 0},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(Number(QLatin1StringView(c.text)), c.value) << c.text;
}

TEST(HttpHeaderTextTest, NarrowingFindsAUnitBeyondAsciiWhereverItStands)
{
    const char16_t beyond[] = {0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff};
    for (qsizetype size = 0; size <= 40; ++size) {
        QString text;
        for (qsizetype i = 0; i < size; ++i)
            text.append(QChar(char16_t(0x20 + (i * 7) % 0x5f)));
        QByteArray bytes(size + 1, '#');
        ASSERT_TRUE(NarrowAscii(text, bytes.data())) << size;
        EXPECT_EQ(bytes.first(size), text.toLatin1()) << size;
        EXPECT_EQ(bytes.back(), '#') << size;
        for (qsizetype at = 0; at < size; ++at) {
            for (const char16_t unit : beyond) {
                QString odd = text;
                odd[at] = QChar(unit);
                EXPECT_FALSE(NarrowAscii(odd, bytes.data())) << size << " " << at << " " << int(unit);
                EXPECT_EQ(bytes.back(), '#') << size;
            }
        }
    }
}

} // namespace
