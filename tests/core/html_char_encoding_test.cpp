#include "core/html_char_encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace modHTMLCharEncoding;

TEST(HtmlCharEncodingTest, DecodesNamedDecimalAndHexEntities)
{
    struct Case {
        const char* in;
        QString out;
    };
    const Case cases[] = {
        {"&eacute;", QStringLiteral("é")},
        {"&#233;", QStringLiteral("é")},
        {"&#xe9;", QStringLiteral("é")},
        {"&#xE9;", QStringLiteral("é")},
        {"&#00233;", QStringLiteral("é")},
        {"&Eacute;", QStringLiteral("É")},
        {"&EACUTE;", QStringLiteral("&EACUTE;")},   // names are exact
        {"&#XE9;", QStringLiteral("&#XE9;")},       // "&#X" is no hex reference
        {"&amp;", QStringLiteral("&amp;")},         // no row for the ampersand
        {"&#38;lt;", QStringLiteral("&lt;")},       // an inserted "&" starts nothing
        {"&nbsp x;", QStringLiteral("&nbsp x;")},
        {"&#x;", QStringLiteral("&#x;")},
        {"&#xZZ;", QStringLiteral("&#xZZ;")},
        {"&#x0;", QStringLiteral("&#x0;")},
        {"&#abc;", QStringLiteral("&#abc;")},
        {"&#;", QStringLiteral("&#;")},
        {"&#-5;", QStringLiteral("&#-5;")},
        {"&#8364; &#x20AC;", QStringLiteral("€ €")},
        {"&#x41g;", QStringLiteral("A")},           // hex digits up to the first non-digit
        {"&#x1F600;&#128512;", QStringLiteral("😀😀")}, // beyond U+FFFF: a surrogate pair
        {"&#x110000;&#1114112;", QStringLiteral("&#x110000;&#1114112;")},
        {"&#99999999999999999999;", QStringLiteral("&#99999999999999999999;")},
        {"AT&T; &lt;", QStringLiteral("AT&T; <")},
        {"&lt;b&gt; &quot;x&quot; &yuml;&nbsp;&THORN;&szlig;&ETH;", QStringLiteral("<b> \"x\" ÿ\u00A0ÞßÐ")},
        {"a && b &lt;", QStringLiteral("a && b <")},
        {"no entities & no semicolon", QStringLiteral("no entities & no semicolon")},
        {"&lt", QStringLiteral("&lt")},
        {"", QString()},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.in);
        EXPECT_EQ(DecodeEntities(QString::fromUtf8(tc.in)), tc.out);
    }
    EXPECT_EQ(DecodeEntities(QStringLiteral("x&#0;y")), QString::fromUtf16(u"x\0y", 3));

    // In place, the text is changed where it lies; a copy that shares it keeps what it held.
    const QString page = QStringLiteral("a&lt;b&#x1F600;c&amp;d&gt;");
    QString decoded = page;
    DecodeEntitiesInPlace(decoded);
    EXPECT_EQ(decoded, QStringLiteral("a<b😀c&amp;d>"));
    EXPECT_EQ(page, QStringLiteral("a&lt;b&#x1F600;c&amp;d&gt;"));
}

// Each "&lt; " (any letter case) made a blank, then the entities decoded: the two passes in turn.
QString BlanksThenEntities(QString text)
{
    text.replace(QStringLiteral("&lt; "), QStringLiteral(" "), Qt::CaseInsensitive);
    DecodeEntitiesInPlace(text);
    return text;
}

TEST(HtmlCharEncodingTest, LessThanBlanksAndEntitiesInOnePassAreTheTwoPassesInTurn)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a &lt; b &LT; c &Lt; d &lt;e", "a  b  c  d <e"},
        {"&#x41&lt; ;", "A"},          // the entity's ";" is past the blank, which it takes
        {"&#x41&lt; x", "&#x41 x"},    // no other ";": no entity, and the blank stays
        {"&#65&lt; ;", "&#65 ;"},      // a blank ends a number
        {"&amp&lt; ;", "&amp ;"},
        {"&&lt; ;&eacute;", "& ;é"},
        {"&lt;&lt; ", "< "},           // not "&lt; " at first: an entity, then a blank
        {"&lt&lt; ;", "&lt ;"},
        {"x & y &lt; z", "x & y  z"},  // no ";" after the "&": blanks go on, entities stop
        {"& &lt; &eacute", "&  &eacute"},
        {"&lt; ", " "},
        {"&lt;", "<"},
        {"&lt;  &lt;", "  <"},        // the first is "&lt; " and a blank
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.in);
        const QString text = QString::fromUtf8(tc.in);
        QString done = text;
        BlankLessThansAndDecodeEntitiesInPlace(done);
        EXPECT_EQ(done, QString::fromUtf8(tc.out));
        EXPECT_EQ(done, BlanksThenEntities(text));
    }

    // Short texts of the units the two passes look at, drawn at random.
    const char16_t alphabet[] = u"&;lLtT #x4e1ac";
    std::mt19937 draw(86);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int size = int(draw() % 24);
        for (int k = 0; k < size; ++k)
            text += QChar(alphabet[draw() % (std::size(alphabet) - 1)]);
        QString done = text;
        BlankLessThansAndDecodeEntitiesInPlace(done);
        ASSERT_EQ(done, BlanksThenEntities(text)) << qPrintable(text);
    }

    // A text looked for as the pass goes is found where it stands in the
    // text the pass leaves, wherever the pass wrote it or a part of it.
    const char* const tokens[] = {"&", ";", "lt", "LT", " ", "#", "x", "21", "33", "&#33;", "&#x21;", "&lt;",
                                  "&lt; ", "<", "!", "-", "!--", "<!--", "&#60;", "e", "&amp;", "&#x3c;"};
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int count = int(draw() % 12);
        for (int k = 0; k < count; ++k)
            text += QLatin1StringView(tokens[draw() % std::size(tokens)]);
        for (const QStringView find : {QStringView(u"<!--"), QStringView(u"<!"), QStringView(u"- <")}) {
            QString done = text;
            const qsizetype at = BlankLessThansAndDecodeEntitiesInPlace(done, find);
            const QString expected = BlanksThenEntities(text);
            ASSERT_EQ(done, expected) << qPrintable(text);
            ASSERT_EQ(at, expected.indexOf(find)) << qPrintable(text) << " / " << qPrintable(find.toString());
        }
    }

    // A copy that shares the text keeps what it held; many blanks between an
    // "&" and its ";" stay linear.
    const QString page = QStringLiteral("a&lt; b&#x1F600;c");
    QString decoded = page;
    BlankLessThansAndDecodeEntitiesInPlace(decoded);
    EXPECT_EQ(decoded, QStringLiteral("a b😀c"));
    EXPECT_EQ(page, QStringLiteral("a&lt; b&#x1F600;c"));
    QString spread = QStringLiteral("&#x41") + QStringLiteral("&lt; ").repeated(200000) + QStringLiteral(";&lt; ");
    BlankLessThansAndDecodeEntitiesInPlace(spread);
    EXPECT_EQ(spread, QStringLiteral("A "));
}

TEST(HtmlCharEncodingTest, DecodeEntityTakesOneEntity)
{
    EXPECT_EQ(DecodeEntity(QStringLiteral("&copy;")), QStringLiteral("©"));
    EXPECT_EQ(DecodeEntity(QStringLiteral("&Agrave;")), QStringLiteral("À"));
    EXPECT_EQ(DecodeEntity(QStringLiteral("&agrave;")), QStringLiteral("à"));
    EXPECT_EQ(DecodeEntity(QStringLiteral("&bogus;")), QString());
    EXPECT_EQ(DecodeEntity(QStringLiteral("copy")), QString());
}

TEST(HtmlCharEncodingTest, EncodesTheThreeForms)
{
    QString named, decimal, hex;
    EncodeEntityForms(QStringLiteral("<café> & \"€\""), named, decimal, hex);
    EXPECT_EQ(named, QStringLiteral("&lt;caf&eacute;&gt; & &quot;€&quot;"));
    EXPECT_EQ(decimal, QStringLiteral("&#60;caf&#233;&#62; & &#34;€&#34;"));
    EXPECT_EQ(hex, QStringLiteral("&#x3C;caf&#xE9;&#x3E; & &#x22;€&#x22;"));

    named = decimal = hex = QStringLiteral("stale");
    EncodeEntityForms(QString(), named, decimal, hex);
    EXPECT_TRUE(named.isEmpty() && decimal.isEmpty() && hex.isEmpty());

    GetEntityForms(QChar(0xA0), named, decimal, hex);
    EXPECT_EQ(named, QStringLiteral("&nbsp;"));
    EXPECT_EQ(decimal, QStringLiteral("&#160;"));
    EXPECT_EQ(hex, QStringLiteral("&#xA0;"));
    GetEntityForms(QLatin1Char('&'), named, decimal, hex);
    EXPECT_TRUE(named.isEmpty() && decimal.isEmpty() && hex.isEmpty());

    // Every character of the table survives the round trip in all three forms.
    QString all;
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        all += QChar(c);
    all += QStringLiteral("<>\"");
    EncodeEntityForms(all, named, decimal, hex);
    EXPECT_EQ(named.count(QLatin1Char('&')), 99);
    EXPECT_EQ(DecodeEntities(named), all);
    EXPECT_EQ(DecodeEntities(decimal), all);
    EXPECT_EQ(DecodeEntities(hex), all);
}

TEST(HtmlCharEncodingTest, ManyAmpersandsDecodeQuickly)
{
    // A page full of stray ampersands far from any ";" stays linear.
    const QString text = QString(300000, QLatin1Char('&')) + QStringLiteral("&lt;");
    const QString decoded = DecodeEntities(text);
    EXPECT_EQ(decoded.size(), 300001);
    EXPECT_TRUE(decoded.endsWith(QLatin1Char('<')));
}

} // namespace
