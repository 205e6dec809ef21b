/*
 * These tests pin the output of the report's escaping functions for HTML text, attributes,
 * JavaScript literals, link addresses and keyword listings. Expected strings written out by hand
 * anchor the functions that return a QString. The functions that write straight to a ReportOutput
 * are then compared, byte for byte, with the UTF-8 of those strings. One table of listings feeds
 * four of the tests, first for exact results, then for general properties, then for both ways of
 * writing. JavaScript literals are also handed to node, where it is installed, to prove that a
 * script reads the same text back.
 */
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "services/html_escaping.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ReportEscaping;

namespace {

// The keyword of the injection cases: apostrophe, quotation mark, backslash,
// a closing script tag and a line break.
const QString HostileKeyword = QStringLiteral("it's \"big\" C:\\dir </script><script>alert(1)</script>\r\nnext");

// Both strings are read as UTF-8, so characters outside ASCII are spelled as their bytes. The name
// appears in the failure message of the exact comparison and does not affect the result.
struct SanitizerCase {
    const char* name;
    const char* listing;
    const char* expected;
};

// A row added here is also run through the tag allow-list check and both writing tests, so its
// output must satisfy those too. Some literals are split in two, as in "\xAA" "b", because a hex
// escape swallows every hex digit after it. For a tag split by a tag, the first > ends one unknown
// tag that starts at <scr, which leaves ipt> as text, and the later </script> closes nothing and
// disappears.
const SanitizerCase SanitizerCases[] = {
    {"script element", "Great <script>alert(1)</script>shoes", "Great shoes"},
    {"script in capitals, unclosed", "A<SCRIPT type=x>alert(1)", "A"},
    {"event handler", "<b onmouseover=\"alert(1)\">Deals</b>", "<b>Deals</b>"},
    {"javascript link", "<a href=\"javascript:alert(1)\">x</a>", "<a href=\"#\">x</a>"},
    {"javascript link, blanks and tab entity", "<a href=\"  JaVa&#x09;Script:alert(1)\">x</a>", "<a href=\"#\">x</a>"},
    {"javascript link, encoded letter", "<a href=\"java&#115;cript:alert(1)\">x</a>", "<a href=\"#\">x</a>"},
    {"data link", "<a href='data:text/html,<script>alert(1)</script>'>d</a>", "<a href=\"#\">d</a>"},
    {"vbscript link, unquoted", "<a href=vbscript:msgbox(1)>v</a>", "<a href=\"#\">v</a>"},
    {"http link keeps href only", "<a href=\"https://shop.example/?a=1&amp;b=2\" onclick=\"x()\" target=_blank>shop</a>",
     "<a href=\"https://shop.example/?a=1&amp;b=2\">shop</a>"},
    {"unquoted http link", "<a href=http://x.example/ onclick=alert(1)>u</a>", "<a href=\"http://x.example/\">u</a>"},
    {"file link", "<a href=\"file:///tmp/a.htm\">f</a>", "<a href=\"file:///tmp/a.htm\">f</a>"},
    {"link without href", "<a name=top>t</a>", "<a>t</a>"},
    {"link inside link", "<a href=\"http://a.example/\">1<a href=\"http://b.example/\">2</a>", "<a href=\"http://a.example/\">12</a>"},
    {"image with onerror", "<img src=x onerror=alert(1)>Text", "Text"},
    {"style element", "<style>body{display:none}</style>Text", "Text"},
    {"svg with script", "<svg onload=alert(1)><script>alert(1)</script></svg>ok", "ok"},
    {"iframe", "a<iframe src=\"http://evil.example/\">fallback</iframe>b", "ab"},
    {"comment dropped", "<!-- <script>alert(1)</script> --><i>it</i>", "<i>it</i>"},
    {"unterminated comment", "x<!-- never closed <b>", "x"},
    {"declaration dropped", "<!DOCTYPE html><?php echo 1 ?>t", "t"},
    {"text escaped", "AT&T <3 \"quotes\" 'single' a>b", "AT&amp;T &lt;3 &quot;quotes&quot; &#39;single&#39; a&gt;b"},
    {"references kept", "&copy; 2024 &#169; &#xA9; &amp;", "&copy; 2024 &#169; &#xA9; &amp;"},
    {"broken reference", "&#xZZ; &name", "&amp;#xZZ; &amp;name"},
    {"closers of the report's own table", "</td></tr></table><b>bold", "<b>bold</b>"},
    {"unbalanced closers", "<b>x</i>y</b></b>", "<b>xy</b>"},
    {"overlapping tags", "<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
    {"tag split by a tag", "<scr<script>ipt>alert(1)</script>", "ipt&gt;alert(1)"},
    {"lone angle bracket", "1 < 2 and <b", "1 &lt; 2 and &lt;b"},
    {"capital tags, br forms", "<B>Bold</B><BR><br/><br />", "<b>Bold</b><br><br><br>"},
    {"allowed inline tags", "<em>e</em><strong>s</strong><u>u</u><small>s</small><sub>1</sub><sup>2</sup>",
     "<em>e</em><strong>s</strong><u>u</u><small>s</small><sub>1</sub><sup>2</sup>"},
    {"other tags dropped, text kept", "<div class=x><span style=\"x\">Shoes</span> <font color=red>cheap</font></div>",
     "Shoes cheap"},
    {"quoted > inside an attribute", "<b title=\"a>b\">x</b>", "<b>x</b>"},
    {"unclosed quote in a tag", "<b title=\"x>y", "&lt;b title=&quot;x&gt;y"},
    {"textarea holds markup", "<textarea><b>x</b></textarea>after", "after"},
    // Names and shapes read in place: non-ASCII names go the long way.
    {"Kelvin sign in a tag name", "<b\xE2\x84\xAA>x</b\xE2\x84\xAA>", "x"},
    {"a tag starts with an ASCII letter", "<\xE2\x84\xAA" "b>x", "&lt;\xE2\x84\xAA" "b&gt;x"},
    {"dotted capital I in a tag name", "<b\xC4\xB0>z</b\xC4\xB0>", "z"},
    {"long s closes a script", "<script>x</\xC5\xBF" "cript>y", "y"},
    {"names longer than any kept", "<strongest>a</strongest><plaintextual>b", "ab"},
    {"non-ASCII attribute beside a capital HREF", "<A \xC3\x89=1 HREF='http://a.example/'>x</A>",
     "<a href=\"http://a.example/\">x</a>"},
    {"non-ASCII attribute name is no href", "<a hr\xC3\xA9" "f=x href=http://b.example/>y</a>",
     "<a href=\"http://b.example/\">y</a>"},
    {"href references decoded, then escaped", "<a href=\"http://a.example/?q=&lt;&#34;&#x1;\">x</a>",
     "<a href=\"http://a.example/?q=&lt;&quot;&#1;\">x</a>"},
    {"closing br and unknown tags", "</br><h1>T</h1>", "T"},
    // Tags of a name and nothing else are read in place: each kind of them.
    {"bare tags in any case, names with digits", "<B>b</B><Sub>1</SUB><b2>x</b2><br><BR>",
     "<b>b</b><sub>1</sub>x<br><br>"},
    {"bare elements dropped with their content", "<SCRIPT>x</SCRIPT>a<title>t</Title>b</script>c<xmp>d", "abc"},
    {"bare link, its closer twice", "<A>x</A></a>y", "<a>x</a>y"},
    {"bare tags left open or split", "<i><u>z</i>w<b", "<i><u>z</u></i>w&lt;b"},
};

// Gives an empty string when node is not on the search path, which the round-trip test takes as
// its signal to skip.
QString NodeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// The values that node reads from the given JavaScript string literals.
QStringList EvaluateInNode(const QStringList& literals)
{
    // The result travels as a JSON array because line breaks, quotes and separators in the values
    // would otherwise be ambiguous on standard output.
    QString script = QStringLiteral("process.stdout.write(JSON.stringify([");
    // The literals are pasted in as source code, so the caller must already have put their quotes
    // around them.
    script += literals.join(QLatin1Char(','));
    script += QStringLiteral("]));");
    QProcess node;
    // The script is a process argument, which cannot carry a NUL character. The texts under test
    // must therefore be free of NUL.
    node.start(NodeProgram(), {QStringLiteral("-e"), script});
    // A start failure, a run of over 20 seconds and a syntax error in a badly escaped literal all
    // end here with an empty list. The caller's size check turns that into a test failure.
    if (!node.waitForFinished(20000) || node.exitCode() != 0)
        return {};
    QStringList values;
    // Output that is not valid JSON gives an empty array, so it too comes back as a list of the
    // wrong size.
    const QJsonArray array = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    for (const auto& value : array)
        values << value.toString();
    return values;
}

} // namespace

TEST(ReportEscapingTest, HtmlTextAndAttributeMakeMarkupInert)
{
    // The ampersand of the input becomes &amp; once, and the ampersands of the references produced
    // beside it are not escaped a second time.
    EXPECT_EQ(HtmlText(QStringLiteral("<b>\"A&B\" it's</b>")),
              QStringLiteral("&lt;b&gt;&quot;A&amp;B&quot; it&#39;s&lt;/b&gt;"));
    EXPECT_EQ(HtmlText(QStringLiteral("plain text")), QStringLiteral("plain text"));
    // Attributes need more than text does: the backtick and the control characters become
    // references as well, so the line break turns into the two references &#13;&#10;.
    EXPECT_EQ(HtmlAttribute(QStringLiteral("a\"b'c`d\r\ne<f>")),
              QStringLiteral("a&quot;b&#39;c&#96;d&#13;&#10;e&lt;f&gt;"));
    // The line break of the keyword is not checked here, since HtmlText leaves control characters
    // as they are.
    const QString keyword = HtmlText(HostileKeyword);
    EXPECT_FALSE(keyword.contains(QLatin1Char('<')));
    EXPECT_FALSE(keyword.contains(QLatin1Char('"')));
    EXPECT_FALSE(keyword.contains(QLatin1Char('\'')));
}

TEST(ReportEscapingTest, JsStringLeavesNoWayOutOfTheLiteralOrTheScriptElement)
{
    // U+2028 and U+2029 count as line ends in JavaScript source, and older engines reject them raw
    // inside a quoted string. They are appended as QChar values to keep them visible here.
    const QString lineSeparators = QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029);
    EXPECT_EQ(JsString(QStringLiteral("it's")), QStringLiteral("it\\'s"));
    EXPECT_EQ(JsString(QStringLiteral("C:\\dir")), QStringLiteral("C:\\\\dir"));
    // A quotation mark becomes \x22 and not a backslash with the mark itself. The HTML parser
    // knows nothing of backslashes, so a raw mark would still end a double-quoted attribute that
    // holds the script.
    EXPECT_EQ(JsString(QStringLiteral("\"q\"")), QStringLiteral("\\x22q\\x22"));
    // An HTML parser ends a script element at the characters </script wherever they stand, even
    // inside a JavaScript string. With < written as \x3C it has nothing to find.
    EXPECT_EQ(JsString(QStringLiteral("</script>")), QStringLiteral("\\x3C/script\\x3E"));
    EXPECT_EQ(JsString(QStringLiteral("a\r\nb\tc`&")), QStringLiteral("a\\r\\nb\\x09c\\x60\\x26"));
    EXPECT_EQ(JsString(lineSeparators), QStringLiteral("a\\u2028b\\u2029"));
    // The dollar sign is replaced because ${ opens a substitution in a template literal. The
    // accented letter stays as it is, so not every character outside ASCII is escaped.
    EXPECT_EQ(JsString(QStringLiteral("\x1F\x7F\x0B\u00e9$")), QStringLiteral("\\x1F\\x7F\\x0B\u00e9\\x24"));

    const QString escaped = JsString(HostileKeyword);
    // The apostrophe is missing from this list because it stays in the output behind a backslash.
    // The loop below checks it instead.
    for (const char* forbidden : {"<", ">", "\"", "\r", "\n", "&", "`"})
        EXPECT_FALSE(escaped.contains(QLatin1String(forbidden))) << forbidden;
    // Every apostrophe is preceded by an odd number of backslashes.
    for (qsizetype at = escaped.indexOf(QLatin1Char('\'')); at >= 0; at = escaped.indexOf(QLatin1Char('\''), at + 1)) {
        // Backslashes pair up from the left, so an even number before an apostrophe would leave it
        // bare and end the literal. One for it's gives it\'s, while a backslash followed by an
        // apostrophe gives three: two for the backslash and one for the apostrophe.
        qsizetype slashes = 0;
        while (at - 1 - slashes >= 0 && escaped.at(at - 1 - slashes) == QLatin1Char('\\'))
            ++slashes;
        EXPECT_EQ(slashes % 2, 1);
    }
}

TEST(ReportEscapingTest, ScriptsGetTheTextBackExactly)
{
    // Without node the test counts as skipped and not as failed, so a machine that lacks it does
    // not run this check at all.
    if (NodeProgram().isEmpty())
        GTEST_SKIP() << "node is not installed";
    // The texts cover the characters that matter to one kind of quote or another: line separators,
    // a control character, a backtick with ${x}, and letters outside ASCII that must pass
    // unchanged.
    const QStringList texts = {HostileKeyword,
                               QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) + QStringLiteral("c"),
                               QStringLiteral("tab\there, nul-free control \x01, grave ` and ${x}"),
                               QStringLiteral("caf\u00e9 \u65e5\u672c")};
    QStringList literals;
    for (const QString& text : texts) {
        // Each text is tried in all three JavaScript quoting styles, because JsString does not
        // know which one its caller puts around the result.
        literals << QLatin1Char('\'') + JsString(text) + QLatin1Char('\'');
        literals << QLatin1Char('"') + JsString(text) + QLatin1Char('"');
        literals << QLatin1Char('`') + JsString(text) + QLatin1Char('`');
    }
    const QStringList values = EvaluateInNode(literals);
    // The loop indexes both lists by the same position, so a size mismatch has to stop the test
    // before it starts.
    ASSERT_EQ(values.size(), literals.size());
    // Three literals were added for each text, so dividing by three leads back to it: values 3, 4
    // and 5 all belong to text 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(values.at(i), texts.at(i / 3)) << literals.at(i).toStdString();
}

TEST(ReportEscapingTest, LinksKeepOnlyHttpHttpsAndFile)
{
    struct Case {
        const char* url;
        bool relativeAllowed;
        const char* expected;
    };
    // Blanks at the ends are trimmed but the case of the address is kept. A tab or control
    // character does not hide a script scheme. With relative addresses allowed, a colon behind a
    // slash is accepted, as in sub/page.htm?x=1:2, while java script:alert(1) is refused although
    // the blank keeps it from being a valid scheme. An empty address gives # as well.
    const Case cases[] = {
        {"http://example.com/a?b=c", false, "http://example.com/a?b=c"},
        {"  HTTPS://Example.com/  ", false, "HTTPS://Example.com/"},
        {"file:///home/u/report.htm", false, "file:///home/u/report.htm"},
        {"javascript:alert(1)", false, "#"},
        {" JavaScript:alert(1)", true, "#"},
        {"java\tscript:alert(1)", true, "#"},
        {"\x01javascript:alert(1)", true, "#"},
        {"data:text/html;base64,PHNjcmlwdD4=", false, "#"},
        {"vbscript:msgbox", false, "#"},
        {"mailto:a@example.com", false, "#"},
        {"ftp://example.com/", false, "#"},
        {"Detail-google-12.htm", false, "#"},
        {"Detail-google-12.htm", true, "Detail-google-12.htm"},
        {"sub/page.htm?x=1:2", true, "sub/page.htm?x=1:2"},
        {"java script:alert(1)", true, "#"},
        {"", true, "#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeLinkUrl(QString::fromLatin1(c.url), c.relativeAllowed), QString::fromLatin1(c.expected)) << c.url;
    // An allowed scheme does not make the rest of the address fit for an attribute, so LinkHref
    // escapes it too. The quotation mark and the tag come out as references.
    EXPECT_EQ(LinkHref(QStringLiteral("http://e.example/?q=\"><script>")),
              QStringLiteral("http://e.example/?q=&quot;&gt;&lt;script&gt;"));
}

TEST(ReportEscapingTest, MailtoLinksOnlyForPlainAddresses)
{
    // An address that is refused gives an empty string here, unlike the # of SafeLinkUrl, so a
    // caller can tell that there is no link to write. In the script-like row the part before the @
    // is percent-encoded, : as %3A and / as %2F, while the dot and plus of an ordinary address
    // stay.
    const struct {
        const char* address;
        const char* href;
    } cases[] = {
        {" submit@mail.example ", "mailto:submit@mail.example"},
        {"first.last+tag@mail.example", "mailto:first.last+tag@mail.example"},
        {"a@b.c\" onmouseover=\"alert(1)", ""},
        // Still a mailto link: every character that could end the scheme or the attribute encoded.
        {"javascript:alert(1)//@x.example", "mailto:javascript%3Aalert%281%29%2F%2F@x.example"},
        {"nobody", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailtoHref(QString::fromUtf8(c.address)), QString::fromUtf8(c.href)) << c.address;
}

TEST(ReportEscapingTest, ListingSanitiserInjectionTable)
{
    for (const SanitizerCase& c : SanitizerCases)
        EXPECT_EQ(SanitizeListingHtml(QString::fromUtf8(c.listing)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ReportEscapingTest, SanitisedListingsHoldNoActiveMarkup)
{
    // Whatever the input, the output holds only the kept tags in their
    // canonical form (so no event attribute) and no script scheme.
    QStringList inputs;
    for (const SanitizerCase& c : SanitizerCases)
        inputs << QString::fromUtf8(c.listing);
    // These extra inputs are malformed in ways where the exact result matters less than the
    // properties checked below: doubled brackets, a tag inside a tag, a line break before href,
    // and a slash in place of a blank.
    inputs << QStringLiteral("<<script>>alert(1)<</script>>") << QStringLiteral("<a href=\"x\" <b>>t")
           << QStringLiteral("<a\nhref=javascript:alert(1)>x") << QStringLiteral("<b/onmouseover=alert(1)>x");
    for (const QString& input : inputs) {
        const QString out = SanitizeListingHtml(input);
        EXPECT_FALSE(out.contains(QLatin1String("javascript:"), Qt::CaseInsensitive)) << input.toStdString();
        // Angle brackets of plain text come out as &lt;, so every raw < left in the output has to
        // begin one of the kept tags.
        for (qsizetype at = out.indexOf(QLatin1Char('<')); at >= 0; at = out.indexOf(QLatin1Char('<'), at + 1)) {
            // Entries other than the last include their closing >, so <b onclick=...> does not
            // match <b>. A link's opening ends at the quotation mark because its address varies. A
            // tag newly kept by the sanitiser must be added here too.
            static const QStringList allowed = {
                QStringLiteral("<b>"),  QStringLiteral("</b>"),  QStringLiteral("<i>"),      QStringLiteral("</i>"),
                QStringLiteral("<u>"),  QStringLiteral("</u>"),  QStringLiteral("<em>"),     QStringLiteral("</em>"),
                QStringLiteral("<strong>"), QStringLiteral("</strong>"), QStringLiteral("<small>"), QStringLiteral("</small>"),
                QStringLiteral("<sub>"), QStringLiteral("</sub>"), QStringLiteral("<sup>"),   QStringLiteral("</sup>"),
                QStringLiteral("<br>"), QStringLiteral("<a>"),   QStringLiteral("</a>"),     QStringLiteral("<a href=\"")};
            bool ok = false;
            for (const QString& tag : allowed)
                ok = ok || QStringView(out).mid(at).startsWith(tag);
            EXPECT_TRUE(ok) << out.toStdString();
        }
    }
}

TEST(ReportEscapingTest, ListingSanitiserOutputGrowsPastItsInput)
{
    // Every quotation mark takes six units and every opened tag a closer: the
    // output outgrows the room first set aside for it, at any length.
    for (const int n : {1, 7, 40, 300, 5000}) {
        // At 5000 marks the output is 30000 units, six times the input.
        EXPECT_EQ(SanitizeListingHtml(QString(n, QLatin1Char('"'))), QStringLiteral("&quot;").repeated(n)) << n;
        // Nesting has no limit in this range: 5000 open tags get 5000 closers, and none is
        // dropped.
        EXPECT_EQ(SanitizeListingHtml(QStringLiteral("<b>").repeated(n) + QLatin1Char('x')),
                  QStringLiteral("<b>").repeated(n) + QLatin1Char('x') + QStringLiteral("</b>").repeated(n))
            << n;
    }
    // Different tags left open are closed in reverse order, innermost first, which keeps the
    // output well nested.
    EXPECT_EQ(SanitizeListingHtml(QStringLiteral("<b><i><u><em><strong><small><sub><sup>x")),
              QStringLiteral("<b><i><u><em><strong><small><sub><sup>x</sup></sub></small></strong></em></u></i></b>"));
    // QString treats a null and an empty string as equal, so this does not tell which of the two
    // comes back.
    EXPECT_EQ(SanitizeListingHtml(QString()), QString());
}

TEST(ReportEscapingTest, ListingsWrittenToTheReportAreTheBytesOfTheirSanitisedText)
{
    // Written one after another, as a report writes them: a long listing
    // before short ones, one past the room kept between listings, a
    // surrogate pair whose halves meet only once a tag between them is
    // dropped, and lone halves.
    QStringList listings;
    for (const SanitizerCase& c : SanitizerCases)
        listings << QString::fromUtf8(c.listing);
    // Together these halves form one character, U+1F600, which takes four bytes in UTF-8. Encoded
    // apart they would each be replaced, so a writer that converts piece by piece has to carry a
    // high half across a dropped tag.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // The 70000 accented letters take 140000 bytes in UTF-8, and the listing right after them is a
    // single letter, which would show leftovers from the long one.
    listings << QStringLiteral("<b>long</b> \"listing\" ").repeated(400) << QStringLiteral("<i>short")
             << QString(70000, QChar(0x00e9)) + QStringLiteral("<script>x</script>") << QStringLiteral("x")
             << QString(high) + QStringLiteral("<span>") + low + QStringLiteral("</span>")
             << QString(low) + QStringLiteral(" & ") + high << QString();
    for (const QString& listing : listings) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        ReportOutput out;
        out.OpenDevice(&memory);
        // The brackets show that the listing lands between what was written before and after it,
        // and that an empty listing adds nothing.
        out.Write(QStringLiteral("["));
        WriteSanitizedListingHtml(listing, out);
        out.Write(QStringLiteral("]"));
        // Closing comes before the bytes are read, because ReportOutput gathers what is written in
        // a buffer of its own first.
        out.Close();
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing listings of many
        // thousand bytes. The first 60 characters are enough to recognise the case.
        EXPECT_TRUE(memory.data() == "[" + SanitizeListingHtml(listing).toUtf8() + "]") << listing.left(60).toStdString();
    }
}

TEST(ReportEscapingTest, ListingsWrittenFromTheirUtf8BytesAreTheBytesOfTheirSanitisedText)
{
    // A listing read from the cache file as UTF-8 is written from its bytes
    // when it is ASCII text with plain tags and comments; anything else takes
    // the way of its text. Either way the page gets what sanitising its text
    // gives.
    QList<QByteArray> listings;
    for (const SanitizerCase& c : SanitizerCases)
        listings << QByteArray(c.listing);
    // The grouping of the rows is for the reader: each goes through the same comparison, whichever
    // way it takes inside the writer. A row that changes its way must still give the same bytes.
    const char* const plain[] = {
        "<b>Listing 5</b> for keyword number 5 - http://site5.example.org/",
        "Plain text only",
        "",
        "a > b \"quoted\" it's",
        "<B>capitals</B><I>left open",
        "<b><i>x</b>y</i>z",
        "</i>closes nothing<b>",
        "<br>line</br>x<BR>",
        "<a>no address</a><a>x<a>y</a>z",
        "<span>kept text</span><x1>and this</x1>",
        "<strongest>a name too long</strongest>",
        "<sup>2</sup><sub>i</sub><small>s</small><em>e</em><u>u</u><strong>s</strong>",
        "x</title>a closing tag of an element dropped with its content",
        "<!-- a comment -->x<!-->y<!--->z<!--unclosed",
        "<!DOCTYPE html>x<?xml v?>y<!x",
        "a<?unclosed",
        "x<", "x<!", "x<!-", "x</",
        "<b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b>deep",
        // Listings the sanitiser gives back as they stand, and some near them.
        "<b>x</b>", "<em><b>x</b></em>y<br>z", "<strong>s</strong><small>m</small><sub>1</sub><sup>2</sup>",
        "<b><b>x</b></b>", "<b>x</b></b>", "<b>x</i>", "<b><i>x</b></i>", "<i>x", "x</b>", "<br></br>",
        "<b>x</B>", "<bb>x</bb>", "<b>x</b", "<b", "<em>x</em ", "<a>x</a>", "<p>x</p>", "<b></b>", "<br>",
        "<i><i><i><i><i><i><i><i><i><i><i><i><i><i><i><i>sixteen</i></i></i></i></i></i></i></i></i></i></i></i>"
        "</i></i></i></i>",
        "<i><i><i><i><i><i><i><i><i><i><i><i><i><i><i><i><i>seventeen</i></i></i></i></i></i></i></i></i></i></i>"
        "</i></i></i></i></i></i>",
        // The way of the text:
        "<title>dropped</title>kept", "a <script>x</script> b", "a < b", "<1>", "<b class=x>y</b>", "<br/>x",
        "<b\n>y", "Q&amp;A &copy; & x", "caf\xc3\xa9 <b>x</b>", "broken \xff\xfe bytes", "<!-- caf\xc3\xa9 -->x",
        "a long run of plain text, longer than sixteen bytes, before <b>a tag</b> and after it, then \"quoted\"",
    };
    for (const char* listing : plain)
        listings << QByteArray(listing);
    // The lengths are given because a QByteArray built from a bare pointer would stop at the NUL.
    // They count it: 3 + 1 + 6 is 10, and 4 + 1 + 3 + 1 is 9.
    listings << QByteArray("NUL\0inside", 10) << QByteArray("<!--\0-->x", 9) << QByteArray("<b>x</b> ").repeated(2000);
    // Runs of text are searched many bytes at a time: each byte that ends a
    // run, at every place of a run longer than a few such groups.
    for (const char special : {'>', '"', '\'', '<', '&', '\0', '\xe9'}) {
        for (int at = 0; at < 70; ++at) {
            QByteArray run(70, 'r');
            // The byte replaces a filler letter, so the run stays 70 bytes long. A lone \xe9 is
            // not valid UTF-8, which makes this a test of broken input as well.
            run[at] = special;
            listings << run;
        }
    }
    // A kept tag and a text's only non-ASCII character at every place of a run.
    for (const QByteArray& piece : {QByteArray("<b>x</b>"), QByteArray("</b>"), QByteArray("\xc3\xa9")}) {
        // The piece is inserted and not substituted, so position 70 is valid too and puts it at
        // the very end.
        for (int at = 0; at <= 70; ++at)
            listings << QByteArray(70, 'r').insert(at, piece);
    }
    for (const QByteArray& listing : listings) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        ReportOutput out;
        out.OpenDevice(&memory);
        out.Write(QStringLiteral("["));
        WriteSanitizedListingUtf8(listing, out);
        out.Write(QStringLiteral("]"));
        out.Close();
        // The expected bytes go through QString::fromUtf8, which replaces invalid sequences. Bytes
        // such as \xff\xfe therefore may not be copied to the page as they stand.
        EXPECT_EQ(memory.data(), "[" + SanitizeListingHtml(QString::fromUtf8(listing)).toUtf8() + "]")
            << listing.left(60).toStdString();
    }
    // The loop compares two functions of the sanitiser with each other and would miss a mistake
    // they share. This fixed result ties one of its rows to known output.
    EXPECT_EQ(SanitizeListingHtml(QStringLiteral("<B>capitals</B><I>left open")),
              QStringLiteral("<b>capitals</b><i>left open</i>"));
}

TEST(ReportEscapingTest, ListingSanitiserFindsEachSpecialUnitWhereverItStandsInARun)
{
    // Runs of text are searched several units at a time: each unit that ends
    // a run, at every place of a run longer than a few such groups, among
    // units whose low byte is that unit's (U+263C, U+2626, U+3E22, ...).
    struct Case {
        char16_t unit;
        const char* escaped;
    };
    // A NUL in a listing becomes U+FFFD, the replacement character, whose UTF-8 bytes are given
    // here. Attribute escaping treats it differently and writes &#0;.
    const Case cases[] = {{u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"},
                          {u'"', "&quot;"}, {u'\'', "&#39;"}, {0, "\xEF\xBF\xBD"}};
    const QString filler = QStringLiteral("1\u263C2\u26263\u3E22\u2727 \u0100\u003045678901234567890123");
    for (const Case& c : cases) {
        // The upper bound is included, so the unit is also tried behind the last filler unit,
        // where no full group may be left.
        for (qsizetype at = 0; at <= filler.size(); ++at) {
            const QString listing = filler.left(at) + QChar(c.unit) + filler.mid(at);
            const QString expected = filler.left(at) + QString::fromUtf8(c.escaped) + filler.mid(at);
            EXPECT_EQ(SanitizeListingHtml(listing), expected) << c.escaped << " at " << at;
        }
    }
}

// The texts written one after another with ReportOutput::WriteHtmlAttribute.
QByteArray WrittenAsAttributes(const QStringList& texts)
{
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    ReportOutput out;
    out.OpenDevice(&memory);
    // One output takes all the texts, so each begins wherever the one before it ended in the
    // buffer.
    for (const QString& text : texts)
        out.WriteHtmlAttribute(text);
    out.Close();
    return memory.data();
}

TEST(ReportEscapingTest, EachUnitAttributeEscapingReplacesIsFoundWhereverItStands)
{
    // Texts are checked eight and sixteen units at a time: each unit with a
    // reference, at every place of texts of every length up to 48, among units
    // next to them and units whose low byte is theirs (U+0126, U+3C3E, ...).
    struct Case {
        char16_t unit;
        const char* attribute; // as HtmlAttribute writes it
        // False for the backtick and the control characters, which HtmlText must hand back
        // unchanged.
        bool text;             // HtmlText replaces it too
    };
    const Case cases[] = {{u'&', "&amp;", true},  {u'<', "&lt;", true},   {u'>', "&gt;", true},
                          {u'"', "&quot;", true}, {u'\'', "&#39;", true}, {u'`', "&#96;", false},
                          {0x7F, "&#127;", false}, {0x1F, "&#31;", false}, {0, "&#0;", false},
                          {u'\t', "&#9;", false}};
    // Written to a report, escaped and encoded in one pass: among other
    // units, and among ASCII units only, which go a block at a time.
    for (const QString& filler : {QStringLiteral("!#%(;=?_a~ \u0080\u00A0\u2627\u3C3E\u0126\uFF3C\u8000\uFFFF\u0160\u7F7F\u0122xy").repeated(2),
                                  QStringLiteral("!#%(;=?_a~ {|}@AZ[]^$*+,-./09:xy").repeated(2)})
    for (qsizetype length = 0; length <= filler.size(); ++length) {
        // The filler itself needs no escaping, though it holds neighbours such as # and % and
        // units such as U+0160, whose low byte is that of the backtick. U+8000 and U+FFFF are
        // negative as signed 16-bit numbers, so a signed check for control characters would
        // wrongly catch them.
        const QString plain = filler.left(length);
        EXPECT_TRUE(HtmlEscaping::IsPlainHtmlAttribute(plain)) << length;
        EXPECT_EQ(HtmlAttribute(plain), plain);
        for (const Case& c : cases) {
            for (qsizetype at = 0; at <= length; ++at) {
                const QString text = plain.left(at) + QChar(c.unit) + plain.mid(at);
                const QString escaped = plain.left(at) + QLatin1String(c.attribute) + plain.mid(at);
                // The assertions in this loop end the test at the first mismatch, since one fault
                // would otherwise repeat over thousands of combinations.
                ASSERT_FALSE(HtmlEscaping::IsPlainHtmlAttribute(text)) << c.attribute << " at " << at << " of " << length;
                ASSERT_EQ(HtmlAttribute(text), escaped) << c.attribute << " at " << at << " of " << length;
                // The length counts UTF-16 units of the escaped text and must be exact: two plain
                // units and one & give 2 + 5, which is 7.
                ASSERT_EQ(HtmlEscaping::HtmlAttributeLength(text), escaped.size());
                ASSERT_EQ(HtmlText(text), c.text ? escaped : text) << c.attribute << " at " << at;
                ASSERT_EQ(WrittenAsAttributes({text}), escaped.toUtf8()) << c.attribute << " at " << at << " of " << length;
            }
        }
    }
}

TEST(ReportEscapingTest, AttributesWrittenToTheReportAreTheBytesOfTheirEscapedText)
{
    // Surrogate pairs and lone halves (the lone ones as QString::toUtf8 writes
    // them) after plain and escaped units, a text too long for the buffer's
    // room, and texts that fill it past its end one after another.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // The second text keeps its halves apart with an apostrophe, so they must not be joined once
    // it is escaped. The fourth grows from 120000 units to 320000 bytes, as each x"y becomes
    // eight.
    const QStringList texts = {QStringLiteral("a<b") + high + low + QStringLiteral("&c\u00e9"),
                               QString(high) + QStringLiteral("'") + low + QStringLiteral("x") + low,
                               QStringLiteral("\u00e9\u20ac`").repeated(9) + high,
                               QStringLiteral("x\"y").repeated(40000),
                               QString()};
    QStringList many;
    // This gives 6000 short texts, enough for the end of the buffer to fall within or between them
    // as they are written in turn.
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("keyword & %1 \u00e9").arg(i) << texts.first();
    for (const QStringList& run : {texts, many}) {
        QByteArray expected;
        // Each text is escaped and encoded on its own before it is appended, which matches a
        // separate write for each.
        for (const QString& text : run)
            expected += HtmlAttribute(text).toUtf8();
        EXPECT_TRUE(WrittenAsAttributes(run) == expected) << run.size();
    }
}

TEST(ReportEscapingTest, PlainJsStringsAreThoseJsStringLeavesAlone)
{
    // The list mixes texts that need escaping with texts that do not, so an answer that is the
    // same for every text fails.
    for (const QString& text : {QString(), QStringLiteral("plain words 42"), QStringLiteral("caf\u00e9 \u20ac"),
                                QStringLiteral("it's"), QStringLiteral("$"), QStringLiteral("a\u2028"),
                                QStringLiteral("\x7f"), QStringLiteral("tab\t"), HostileKeyword})
        EXPECT_EQ(IsPlainJsString(text), JsString(text) == text) << text.toStdString();
}

TEST(ReportEscapingTest, SchemesAndControlCharactersAreReadAsABrowserReadsThem)
{
    // Blanks and control characters in front are skipped, a line break inside is ignored, and the
    // result is in lower case: Ht, a line break and tP give http.
    EXPECT_EQ(UrlScheme(QStringLiteral(" \x01Ht\ntP://a.example/")), QStringLiteral("http"));
    EXPECT_EQ(UrlScheme(QStringLiteral("A-b.C+9:x")), QStringLiteral("a-b.c+9"));
    EXPECT_EQ(UrlScheme(QStringLiteral("VeryLongSchemeName:x")), QStringLiteral("verylongschemename"));
    // No scheme is found without a colon, with nothing before it, with a digit or slash in front,
    // or with a blank inside.
    for (const char* none : {"https", ":x", "9x:y", "a b:c", "/a:b", "", "\t\n "})
        EXPECT_TRUE(UrlScheme(QString::fromLatin1(none)).isEmpty()) << none;
    // The tab is ignored when the scheme is judged but stays in the address that is returned.
    EXPECT_EQ(SafeLinkUrl(QStringLiteral("ht\ttps://a.example/")), QStringLiteral("ht\ttps://a.example/"));
    // The scheme has to match as a whole: one that merely begins with https is refused.
    EXPECT_EQ(SafeLinkUrl(QStringLiteral("httpsx://a.example/")), QStringLiteral("#"));
    EXPECT_EQ(SafeLinkUrl(QStringLiteral("x"), true), QStringLiteral("x"));
    EXPECT_EQ(LinkHref(QStringLiteral("x")), QStringLiteral("#"));
    EXPECT_EQ(LinkHref(QStringLiteral(" http://a.example/?a=1&b=`2` ")), QStringLiteral("http://a.example/?a=1&amp;b=&#96;2&#96;"));
    EXPECT_EQ(HtmlAttribute(QStringLiteral("\x01\x1F\x7F\t.")), QStringLiteral("&#1;&#31;&#127;&#9;."));
    EXPECT_EQ(HtmlAttribute(QStringLiteral("caf\u00e9 \u65e5")), QStringLiteral("caf\u00e9 \u65e5"));
    const QString mail = QStringLiteral("mailto:a@example.com");
    // A mailto address has a scheme, so allowing relative addresses does not let it through. It
    // needs its own option.
    EXPECT_FALSE(HtmlEscaping::IsAllowedLinkUrl(mail, {.allowRelative = true}));
    EXPECT_TRUE(HtmlEscaping::IsAllowedLinkUrl(mail, {.allowMailto = true}));
    // The scheme is compared without regard to case, while the address is written with the case it
    // came in and its quotation marks escaped.
    EXPECT_EQ(HtmlEscaping::LinkHref(QStringLiteral("MailTo:a@b \"x\""), {.allowMailto = true}),
              QStringLiteral("MailTo:a@b &quot;x&quot;"));
}
