// Marker lists, character codes, blocks between markers, block rules,
// replacement lists and condition lists.
#include "engines/mission_text.h"
#include "core/common_module.h"

#include <gtest/gtest.h>

using namespace MissionModule;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString U(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

} // namespace

TEST(MarkerLists, ExpandCharCodesTable)
{
    struct Case {
        const char* input;
        QString expected;
    };
    const Case cases[] = {
        {"{A:13}{A:10}", QStringLiteral("\r\n")},
        {"x{A:65}y{A:65}z{A:65}", QStringLiteral("xAyAzA")}, // every occurrence in one pass
        {"{A:}", QString(QChar(0))},                          // no digits: code 0
        {"{A:65.6}", QStringLiteral("B")},                    // nearest whole number
        {"{A:34}q{A:34}", QStringLiteral("\"q\"")},
        {"{A:123}A:65}", QStringLiteral("A")},                // "{" + "A:65}" is a code again
        {"{A:256}", QStringLiteral("{A:256}")},               // no such ANSI code: left as written
        {"a{A:65", QStringLiteral("a{A:65")},                 // unclosed: the expansion ends
        {"{a:65}", QStringLiteral("{a:65}")},                 // the prefix is case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandCharCodes(QString::fromUtf8(c.input)), c.expected) << c.input;
}

TEST(MarkerLists, PositionalKeyPosTable)
{
    const QString page = QStringLiteral("<html><body><DIV id=results><ol><li>one</li></ol><b>end</b>");
    struct Case {
        QString list;
        bool after;
        qint32 expected;
    };
    const Case cases[] = {
        // Two alternatives, only the second occurs: its position, or the one after it.
        {QStringLiteral("<table>") + CRLF + QStringLiteral("<ol>"), false, 29},
        {QStringLiteral("<table>") + CRLF + QStringLiteral("<ol>"), true, 33},
        // Empty lines are skipped.
        {CRLF + CRLF + QStringLiteral("<ol>"), false, 29},
        // Follow-ups are alternatives: the first one found after the main marker wins,
        // even when the second occurs earlier.
        {QStringLiteral("<body>{AFTER}</ol>{AFTER}<li>"), true, 50},
        {QStringLiteral("<body>{after}<nope>{AFTER}<li>"), true, 37},
        // No follow-up after the main marker: the main marker counts.
        {QStringLiteral("<ol>{AFTER}<body>"), false, 29},
        {QStringLiteral("<ol>{AFTER}<body>"), true, 33},
        // Codes are expanded in main and follow-up markers.
        {QStringLiteral("<li{A:62}{AFTER}{A:60}/li>"), true, 45},
        // The main marker is case-sensitive.
        {QStringLiteral("<div"), false, 0},
        {QStringLiteral("<DIV"), false, 13},
        {QString(), false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPositionalKeyPos(page, c.list, c.after), c.expected) << c.list.toStdString();
}

// A list is read once and kept by its text: used again, on other pages, in
// letter case or without it, it finds what it finds the first time.
TEST(MarkerLists, AListUsedAgainFindsItsMarkersInEachPageAsAtFirst)
{
    const QString list = QStringLiteral("<OL>{AFTER}<LI>") + CRLF + QStringLiteral("<TABLE>");
    struct Case {
        const char* page;
        bool folded;
        qint32 expected;
    };
    const Case cases[] = {
        {"<OL><LI>x", false, 9}, {"<ol><li>x", false, 0}, {"<ol><li>x", true, 9},
        {"<table>", false, 0},   {"<table>", true, 8},    {"<p><TABLE>", false, 11},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const QString page = QString::fromLatin1(c.page);
            const qint32 found = c.folded ? GetPositionalKeyPosFolded(page, list, true)
                                          : GetPositionalKeyPos(page, list, true);
            EXPECT_EQ(found, c.expected) << c.page << " folded " << c.folded << " round " << round;
        }
    }
}

TEST(MarkerLists, LowerCaseCodeInUpperCasedListNeverMatches)
{
    // {A:97} is "a": after upper-casing the list it stays a small letter.
    const QString page = U(QStringLiteral("<a href=x>"));
    EXPECT_EQ(GetPositionalKeyPos(page, U(QStringLiteral("<{A:97} HREF")), false), 0);
    EXPECT_EQ(GetPositionalKeyPos(page, U(QStringLiteral("<{A:65} HREF")), false), 1);
}

TEST(ParseBlock, Table)
{
    struct Case {
        QString text;
        QString start;
        QString end;
        bool leaveOut;
        QString expected;
    };
    const QString form = QStringLiteral("x<form action=a>\r\n<input name=q></FORM>tail");
    const Case cases[] = {
        // Start marker kept: the block ends with the closing tag's ">".
        {form, QStringLiteral("<FORM"), QStringLiteral("</FORM"), false,
         QStringLiteral("<form action=a> <input name=q></FORM>")},
        // Start marker left out: the block ends with the "<" of the closing tag.
        {form, QStringLiteral("<FORM"), QStringLiteral("</FORM"), true,
         QStringLiteral("action=a> <input name=q><")},
        // A missing end marker takes the rest.
        {form, QStringLiteral("<INPUT"), QStringLiteral("</SELECT"), true, QStringLiteral("name=q></FORM>tail")},
        // A missing start marker gives nothing, even with the end marker present.
        {form, QStringLiteral("<SELECT"), QStringLiteral("</FORM"), true, QString()},
        // One-character end marker with the start left out: ends with that character.
        {QStringLiteral("<INPUT  TYPE=x >rest"), QStringLiteral("<input"), QStringLiteral(">"), true,
         QStringLiteral("TYPE=x >")},
        // An empty end marker takes the rest.
        {QStringLiteral("ab"), QStringLiteral("a"), QString(), true, QStringLiteral("b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBlock(c.text, c.start, c.end, c.leaveOut), c.expected) << c.start.toStdString();
}

TEST(BlockRules, ApplyReplaceMacrosTable)
{
    struct Case {
        QString rules;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("<!--{@}-->"), QStringLiteral("a<!-- x -->b<!--y-->c"), QStringLiteral("abc")},
        {QStringLiteral("<b{@}</b>{@Replace}X"), QStringLiteral("1<B>2</B>3"), QStringLiteral("1X3")},
        // A replacement holding its own start marker is never matched again.
        {QStringLiteral("<b{@}>{@Replace}<b>"), QStringLiteral("<b>x"), QStringLiteral("<b>x")},
        {QStringLiteral("<b{@}>{@REPLACE}<b>"), QStringLiteral("<b><b>x"), QStringLiteral("<b><b>x")},
        // The blank belongs to the marker: "<SCRIPT>" is not touched by "<SCRIPT ".
        {QStringLiteral("<SCRIPT {@}</SCRIPT>"), QStringLiteral("a<SCRIPT>s</SCRIPT>b"),
         QStringLiteral("a<SCRIPT>s</SCRIPT>b")},
        {QStringLiteral("<SCRIPT {@}</SCRIPT>"), QStringLiteral("a<script language=x>s</script>b"),
         QStringLiteral("ab")},
        // A start marker without a later end marker ends the line; earlier blocks stay replaced.
        {QStringLiteral("<i{@}</i>"), QStringLiteral("<i>1</i>-<i>2"), QStringLiteral("-<i>2")},
        // An empty start marker removes everything through the end marker.
        {QStringLiteral("{@}<body>"), QStringLiteral("<head>t</head><body>x"), QStringLiteral("x")},
        {QStringLiteral("{@}<br>"), QStringLiteral("a<br>b<BR>c"), QStringLiteral("c")},
        // Several lines apply in order; codes are expanded in markers and replacement.
        {QStringLiteral("[{@}]{@Replace}{A:40}") + CRLF + QStringLiteral("({@}){@Replace}."),
         QStringLiteral("a[1]b(2)"), QStringLiteral("a.")},
        // Leftover keyword macros of a submission pattern.
        {QStringLiteral("{@Keyword{@}}"), QStringLiteral("q={@Keyword1}&r={@KeywordX}&s=1"),
         QStringLiteral("q=&r=&s=1")},
        // A line without "{@}", or with an empty end marker, changes nothing.
        {QStringLiteral("plain"), QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("<b{@}"), QStringLiteral("<b>x"), QStringLiteral("<b>x")},
        {QString(), QStringLiteral("t"), QStringLiteral("t")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyReplaceMacros(c.rules, c.text), c.expected) << c.rules.toStdString();
}

TEST(ReplaceList, OnlyLinesBeforeTheFirstEmptyOneApply)
{
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("foo{@Replace}bar"), QStringLiteral("Foo and FOO")),
              QStringLiteral("bar and bar"));
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("x") + CRLF + CRLF + QStringLiteral("y"), QStringLiteral("xy")),
              QStringLiteral("y"));
    // "{@" texts other than "{@Replace}" are ordinary text here.
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("{@}"), QStringLiteral("a{@}b")), QStringLiteral("ab"));
}

TEST(TextRules, TextBetweenAndRemoveIframes)
{
    EXPECT_EQ(TextBetween(QStringLiteral("a[b]c"), QStringLiteral("["), QStringLiteral("]")), QStringLiteral("b"));
    EXPECT_EQ(TextBetween(QStringLiteral("a[b]c"), QString(), QStringLiteral("]")), QStringLiteral("a[b"));
    EXPECT_EQ(TextBetween(QStringLiteral("a[b]c"), QStringLiteral("{"), QStringLiteral("]")), QString());
    EXPECT_EQ(TextBetween(QStringLiteral("a[b]c"), QStringLiteral("["), QStringLiteral("}")), QString());
    EXPECT_EQ(TextBetween(QStringLiteral("a[b]c"), QStringLiteral("["), QString()), QStringLiteral("b]c"));
    // Exact comparison: letter case counts.
    EXPECT_EQ(TextBetween(QStringLiteral("<T>x</T>"), QStringLiteral("<t>"), QStringLiteral("</T>")), QString());
    // The end marker is looked for after the start marker only.
    EXPECT_EQ(TextBetween(QStringLiteral("]a[b]"), QStringLiteral("["), QStringLiteral("]")), QStringLiteral("b"));

    QString page = QStringLiteral("<IFRAME src=x>inner</iframe>mid<iframe>2</IFRAME><iframe>open");
    RemoveIframes(page);
    EXPECT_EQ(page, QStringLiteral("<IFRAME src=x></iframe>mid<iframe></IFRAME><iframe>open"));
}

TEST(ConditionLists, TestIfMissingTable)
{
    const QString text = QStringLiteral("xABCx");
    struct Case {
        QString conditions;
        bool expected;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), true},
        {QStringLiteral("{@IFMISSING}abc"), false},
        {QStringLiteral("{@IfMissing}zzz"), true},
        {QStringLiteral("zzz") + CRLF + QStringLiteral("{@IFMISSING}abc") + CRLF + QStringLiteral("abc"), true},
        // The prefix applies to its own line only.
        {QStringLiteral("{@IFMISSING}zzz") + CRLF + QStringLiteral("yyy"), true},
        {QStringLiteral("{@IFMISSING}abc") + CRLF + QStringLiteral("yyy"), false},
        // Empty lines are passed over; an empty list never holds.
        {CRLF + CRLF + QStringLiteral("bc"), true},
        {QString(), false},
        // Codes are expanded.
        {QStringLiteral("{A:65}BC"), true},
        // Expressions of the macro language that give "<TRUE>".
        {QStringLiteral("{FX:ISTRUE(2 {>} 1)}"), true},
        {QStringLiteral("{FX:ISTRUE(1 {>} 2)}"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestIfMissing(QStringLiteral("Eng"), c.conditions, text, true), c.expected)
            << c.conditions.toStdString();
}

// A condition list is read once and kept by its text: used again, on other
// pages and with or without the macro language, it answers as the first time.
TEST(ConditionLists, AListUsedAgainAnswersEachPageAsAtFirst)
{
    const QString missing = QStringLiteral("{@IFMISSING}{A:65}BC");
    const QString macro = QStringLiteral("zzz") + CRLF + QStringLiteral("{FX:ISTRUE(2 {>} 1)}");
    struct Case {
        QString conditions;
        const char* text;
        bool evaluate;
        bool expected;
    };
    const Case cases[] = {
        {missing, "xABCx", true, false},
        {missing, "xyz", true, true},
        {missing, "xabcx", false, false},
        {macro, "xyz", true, true},
        // Without the macro language the line is a text like any other.
        {macro, "xyz", false, false},
        {macro, "{fx:istrue(2 {>} 1)}", false, true},
        {macro, "zzz", false, true},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(TestIfMissing(QStringLiteral("Eng"), c.conditions, QString::fromLatin1(c.text), c.evaluate),
                      c.expected)
                << c.conditions.toStdString() << " on " << c.text << " round " << round;
        }
    }
}
