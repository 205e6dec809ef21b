#include "platform/http_header_text.h"
#include "platform/http_response.h"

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

TEST(HttpHeaderTextTest, WideningGivesEveryLatin1ByteItsCharacterAtEveryLength)
{
    // Every byte value, at each place of the wide steps and of the rest.
    for (qsizetype size = 0; size <= 40; ++size) {
        for (int shift = 0; shift < 256; shift += 51) {
            QByteArray bytes;
            for (qsizetype i = 0; i < size; ++i)
                bytes.append(char((shift + i * 37) % 256));
            QString wide(size + 1, QLatin1Char('#'));
            WidenLatin1(QLatin1StringView(bytes), wide.data());
            EXPECT_EQ(wide, QString::fromLatin1(bytes) + QLatin1Char('#')) << size << " " << shift;
        }
    }
}

TEST(HttpHeaderTextTest, AnAnswersHeadersReadBackAsTheyWereKept)
{
    // Texts beyond Latin-1, an empty value, a value longer than 65,535 units,
    // a name twice in other letter case, and a line of Latin-1 bytes as the
    // client keeps it.
    const QList<std::pair<QString, QString>> given = {
        {QStringLiteral("Content-Type"), QStringLiteral("text/html")},
        {QStringLiteral("X-Empty"), QString()},
        {QStringLiteral("X-Wide-\u00e9"), QStringLiteral("\u4e2d \U0001F600")},
        {QStringLiteral("X-Long"), QString(70000, QLatin1Char('v'))},
        {QStringLiteral("content-type"), QStringLiteral("text/plain")},
    };
    HttpResponse response;
    response.statusLine = QStringLiteral("HTTP/1.1 200 OK");
    for (const auto& [name, value] : given)
        response.headers.Append(QStringView(name), QStringView(value));
    response.headers.Append(QLatin1StringView("X-Latin"), QLatin1StringView("caf\xe9"));
    QList<std::pair<QString, QString>> expected = given;
    expected.append({QStringLiteral("X-Latin"), QStringLiteral("caf\u00e9")});

    EXPECT_EQ(response.headers.List(), expected);
    EXPECT_EQ(response.headers.Size(), expected.size());
    EXPECT_EQ(response.headers, HttpHeaders(expected));
    QList<std::pair<QString, QString>> changed = expected;
    changed[3].second[69999] = QLatin1Char('w');
    EXPECT_FALSE(response.headers == HttpHeaders(changed));

    const struct {
        const char* name;
        bool has;
        QString value;
    } lookups[] = {
        {"CONTENT-TYPE", true, QStringLiteral("text/html")},
        {"x-empty", true, QString()},
        {"X-Emptyx", false, QString()},
        {"X-Empt", false, QString()},
        {"x-latin", true, QStringLiteral("caf\u00e9")},
        {"X-Long", true, QString(70000, QLatin1Char('v'))},
    };
    for (const auto& c : lookups) {
        EXPECT_EQ(response.HasHeader(QLatin1StringView(c.name)), c.has) << c.name;
        EXPECT_EQ(response.Header(QLatin1StringView(c.name)), c.value) << c.name;
    }
    const QString text = response.HeaderText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Empty: \r\n"
                                               "X-Wide-\u00e9: \u4e2d \U0001F600\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\ncontent-type: text/plain\r\nX-Latin: caf\u00e9\r\n")));

    // A list emptied for the next answer holds only what follows.
    response.headers.Clear();
    EXPECT_TRUE(response.headers.IsEmpty());
    response.headers.Append(QLatin1StringView("Server"), QLatin1StringView("x"));
    const QList<std::pair<QString, QString>> server = {{QStringLiteral("Server"), QStringLiteral("x")}};
    EXPECT_EQ(response.headers.List(), server);
    // It equals a list that never held more; a copy keeps its headers while
    // the list goes on, and a list moved from is empty.
    EXPECT_EQ(response.headers, HttpHeaders(server));
    const HttpHeaders copy = response.headers;
    response.headers.Append(QLatin1StringView("Via"), QLatin1StringView("y"));
    EXPECT_EQ(copy.List(), server);
    const HttpHeaders moved = std::move(response.headers);
    EXPECT_TRUE(response.headers.IsEmpty());
    EXPECT_TRUE(response.headers.begin() == response.headers.end());
    EXPECT_EQ(moved.Size(), 2);
}

} // namespace
