// The HTML scan: chunks of a page into areas, in hand-over order, and the
// page properties it records.
#include "critic/analysis_flags.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// One area's collected text (line breaks shown as "/") and the starting
// positions of its runs: "H=FIRST/LAST@1,3".
QString ScanAreaSummary(const CCriticDocument& doc, const char* label, qint32 type, const QString& collected)
{
    // AreasIfAny may return null, and Find may find no area of the type. Both cases leave area
    // null and the list of starts empty.
    const CCriticDocumentArea* area = doc.AreasIfAny() ? doc.AreasIfAny()->Find(type) : nullptr;
    QStringList starts;
    if (area) {
        // Each run adds one number, in the order the area holds them. Text and positions are
        // therefore checked against each other: "H=FIRST/LAST@1,3" needs two runs, the second
        // starting at word 3.
        for (const auto& run : area->Runs())
            starts << QString::number(run->StartingPosition);
    }
    // An area without collected text gives an empty string even when it has runs, so runs alone
    // never show up in a summary.
    if (collected.isEmpty())
        return {};
    QString text = collected;
    // The scan separates the texts of an area's runs with "\r\n". Showing that as "/" keeps the
    // summary on one line and tells a new run from a blank inside one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    // The "@" part is left out when no run was recorded, so text that was collected without a run
    // reads differently from text with one.
    return QString::fromLatin1(label) + u'=' + text + (starts.isEmpty() ? QString() : u'@' + starts.join(u','));
}

// What the scan left on the document, in one line.
QString ScanSummary(const CCriticDocument& doc)
{
    QStringList parts;
    // Empty parts are dropped before the join. A page that leaves nothing behind therefore gives
    // an empty string, which is what the META without CONTENT case expects.
    auto add = [&parts](const QString& part) {
        if (!part.isEmpty())
            parts << part;
    };
    // The order of these calls is the order every expected string has to follow: areas first, then
    // flags, then counts. Moving a line here breaks cases whose pages still scan correctly.
    add(ScanAreaSummary(doc, "T", CriticArea::Title, doc.AccumTitle));
    add(ScanAreaSummary(doc, "K", CriticArea::MetaKeywords, doc.AccumMetaKeywords));
    add(ScanAreaSummary(doc, "D", CriticArea::MetaDescription, doc.AccumMetaDescription));
    add(ScanAreaSummary(doc, "H", CriticArea::Heading, doc.AccumHeading));
    add(ScanAreaSummary(doc, "L", CriticArea::LinkText, doc.AccumLinkText));
    add(ScanAreaSummary(doc, "U", CriticArea::Url, doc.AccumURL));
    add(ScanAreaSummary(doc, "A", CriticArea::Alt, doc.AccumAlt));
    add(ScanAreaSummary(doc, "C", CriticArea::Comment, doc.AccumComment));
    // Hidden input text is written straight from the document, without run positions. Its expected
    // form is "I=ABC DEF", with no "@" after it.
    if (!doc.AccumInputHidden.isEmpty())
        parts << QStringLiteral("I=") + doc.AccumInputHidden;
    add(ScanAreaSummary(doc, "B", CriticArea::BodyText, doc.AccumBodyText));
    // Only set flags are named. A flag that is set unexpectedly still fails a case, because it
    // adds a part to the compared string.
    auto flag = [&parts](bool set, const char* name) {
        if (set)
            parts << QString::fromLatin1(name);
    };
    // Zero counts are left out, so an expected string lists only the counts that its page raises.
    auto count = [&parts](qint32 value, const char* name) {
        if (value)
            parts << QString::fromLatin1(name) + u'=' + QString::number(value);
    };
    flag(doc.HasHtmlTag, "html");
    flag(doc.HasHeadTag, "head");
    flag(doc.HasBodyTag, "body");
    // The commas flag is also expected for a lone keyword: "cars" sets it although it holds no
    // comma, "Used Cars, Trucks" sets it, and "used cars" does not.
    flag(doc.HasCommasInKeywords, "commas");
    flag(doc.HasUCaseInKeywords, "ucase");
    // Despite their names these fields hold numbers, so they are printed with their value.
    count(doc.HasFrames, "frames");
    count(doc.HasControls, "controls");
    count(doc.HasMetaRefreshTag, "refresh");
    count(doc.HasJScript, "js");
    count(doc.HasVBScript, "vbs");
    count(doc.HasJava, "java");
    // This one stays at 1 for the case with two hidden inputs, so it cannot be read as the number
    // of such fields.
    count(doc.HasHiddenInputFields, "hiddeninput");
    count(doc.HasHiddenText, "hiddentext");
    return parts.join(QStringLiteral(" | "));
}

// Scans the page into the main document and closes it as the run does.
CCriticDocument& ScanInto(CCriticAnalyzer& analyzer, const QString& page)
{
    // The search words go both to the analyzer and to its documents, before the page is scanned.
    // The returned document belongs to the analyzer, so the analyzer must outlive every use of the
    // reference.
    analyzer.SetSearchPhrase(QStringLiteral("CARS"));
    analyzer.Documents().SetSearchWords(QStringLiteral("CARS"));
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    analyzer.SetPageText(page);
    analyzer.ClearPendingText();
    // The main loop can end with text still pending, as the collected text test below shows. It
    // does not close the last run by itself.
    analyzer.ParseMainLoop(doc);
    // The empty text with the last argument true adds no words but closes what is pending as body
    // text. Without this call the trailing body run would be missing from the summary.
    analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);
    return doc;
}

// One page and the whole line that ScanSummary must give for it. Since the full line is compared,
// a case also asserts that no other area, flag or count appears. The name is used only to label a
// failure.
struct ScanCase {
    const char* name;
    QString page;
    QString summary;
};

// The numbers after "@" are word positions on the page. In the heading around a link, FIRST is
// word 1, LINK word 2 and LAST word 3. The address starts at 2 as well, and its four words do not
// move LAST on. Title, image, keyword and comment words do count: "Used Cars" in a title puts the
// following CHEAP at 3.
TEST(HtmlScanTest, TagsAndRunsIntoAreasInHandOverOrder)
{
    const QList<ScanCase> cases = {
        {"inline tags never end a run",
         QStringLiteral("<html><body>alpha<b>beta</b><p>gamma<br>delta<div>eps</div><td>zeta<font>eta</font></body>"
                        "</html>"),
         QStringLiteral("B=ALPHA BETA GAMMA DELTA EPS ZETA ETA@1 | html | body")},
        {"a heading around a link",
         QStringLiteral("<h1>first <a href=\"http://www.example.com/x\">link</a> last</h1></html>"),
         QStringLiteral("H=FIRST/LAST@1,3 | L=LINK@2 | U=WWW EXAMPLE COM X@2")},
        {"https keeps its scheme, mailto loses it",
         QStringLiteral("<a href='https://secure.test/'>s</a><a href=\"mailto:me@x.test\">m</a></html>"),
         QStringLiteral("L=S/M@1,2 | U=HTTPS SECURE TEST/ME X TEST@1,2")},
        {"an address's attribute is the first name followed by =, else the first spaced one",
         QStringLiteral("<a data-href=\"/first/\" href=\"/second/\">l</a><a href =\"/spaced/\" title=\"x href=/late/\">m</a>"
                        "<a href =\"/only spaced/\">n</a></html>"),
         QStringLiteral("L=L/M/N@1,2,3 | U=FIRST/LATE/ONLY SPACED@1,2,3")},
        {"an address starts past its first http://, else past its first mailto:",
         QStringLiteral("<a href=\"/go?mailto:me@x.test&to=http://far.test/\">a</a><a href=\"/m?mailto:you@y.test\">b</a>"
                        "<a title=\"http://title.test/\" href=\"/after/\">c</a></html>"),
         QStringLiteral("L=A/B/C@1,2,3 | U=FAR TEST/YOU Y TEST/AFTER@1,2,3")},
        {"an image's spaced text name, in single quotes",
         QStringLiteral("<img src=a.gif alt ='one two'><img salt=\"s\" alt=\"t\"></html>"),
         QStringLiteral("A=ONE TWO/S@1,3")},
        {"a link's own spaced image text; an image cut off by the page's end",
         QStringLiteral("<a href=\"/x/\" alt =\"pic\">l</a>c<img alt=\"tail\" src=bx"),
         QStringLiteral("L=L@2 | U=X@1 | A=PIC/TAIL@1,3 | B=C@4")},
        {"a link after a long body run starts past all the run's words",
         QStringLiteral("<p>aa bb cc dd ee ff gg hh ii jj</p><a href=\"/x/\">l</a></html>"),
         QStringLiteral("L=L@11 | U=X@11 | B=AA BB CC DD EE FF GG HH II JJ@1")},
        {"an image's text comes before the text around it",
         QStringLiteral("one <img src=a.gif alt=\" pic here \"> two</html>"),
         QStringLiteral("A=PIC HERE@1 | B=ONE TWO@3")},
        {"a title, then the scan goes on after it",
         QStringLiteral("<head><title>  Used Cars  </title></head>cheap<p></html>"),
         QStringLiteral("T=USED CARS@1 | B=CHEAP@3 | head")},
        {"keywords with capitals and a comma",
         QStringLiteral("<meta name=\"keywords\" content=\"Used Cars, Trucks\"></html>"),
         QStringLiteral("K=USED CARS TRUCKS@1 | commas | ucase")},
        {"one lower-case keyword", QStringLiteral("<meta name=keywords content=cars></html>"),
         QStringLiteral("K=CARS@1 | commas")},
        {"two lower-case keywords", QStringLiteral("<meta name='keywords' content=\"used cars\"></html>"),
         QStringLiteral("K=USED CARS@1")},
        {"a description; a refresh hands nothing over",
         QStringLiteral("<meta http-equiv=\"refresh\" content=\"5;url=x\"><meta content=\"Best cars\" "
                        "name=\"description\"></html>"),
         QStringLiteral("D=BEST CARS@1 | refresh=1")},
        {"a name in unlike quotes or after og: is no description; a keywords name after NAME= is",
         QStringLiteral("<meta name=\"description' content=\"a\"><meta property=\"og:description\" content=\"b\">"
                        "<meta content=\"c d\" name=keywords></html>"),
         QStringLiteral("K=C D@1")},
        {"a META without CONTENT records nothing", QStringLiteral("<meta name=\"description\"></html>"), QString()},
        {"hidden inputs, quoted and not",
         QStringLiteral("<input type=\"hidden\" name=t value=\" abc def\"><input type=hidden value=xyz></html>"),
         QStringLiteral("I=ABC DEF | hiddeninput=1")},
        {"scripts by source and language: all but VBScript are JavaScript",
         QStringLiteral("<script src=\"a.js\"></script><script language=\"JavaScript\">a<b</script>"
                        "<script type=text/vbscript>x</script><script>var a;</script></html>"),
         QStringLiteral("js=3 | vbs=1")},
        {"an event handler is script of the page",
         QStringLiteral("<body><button type=button\nonclick=\"go()\">Go</button></html>"), QStringLiteral("B=GO@1 | body | js=1")},
        {"a word beginning with on is no handler",
         QStringLiteral("<body><p title=\"on=off\" class=online>x</p></html>"), QStringLiteral("B=X@1 | body")},
        {"an unclosed script counts nothing and its text is read",
         QStringLiteral("<script>var cars;<b>x</b></html>"), QStringLiteral("B=VAR CARS X@1")},
        {"a language text run is passed over",
         QStringLiteral("<p>the language=vbscript rules<b>kept</b></html>"),
         QStringLiteral("B=KEPT@1 | vbs=1")},
        {"comments, includes and a comment with <html>",
         QStringLiteral("<!-- #include file=\"x.inc\" --><!--#include virtual=y --><!--  a note  -->"
                        "<!-- <html> -->word<p></html>"),
         QStringLiteral("C=A NOTE@1 | B=WORD@3 | html")},
        {"text before a comment inside a tag",
         QStringLiteral("<h2>top<b<!-- c --></h2></html>"),
         QStringLiteral("H=TOP B@1 | C=C@3")},
        {"frames up to the NOFRAMES content",
         QStringLiteral("<frameset cols=\"50%,50%\"><frame src=a.htm><frame src=b.htm></frameset>"
                        "<noframes>Frames text</noframes></html>"),
         QStringLiteral("B=FRAMES TEXT@1 | frames=1")},
        {"heading numbers: 7, 02, and HR",
         QStringLiteral("<h7>seven</h7><h02 class=x>two</h2>a<hr>b<p></html>"),
         QStringLiteral("H=SEVEN/TWO@1,2 | B=A B@3")},
        {"a heading's end tag inside a comment or another tag ends it",
         QStringLiteral("<h2>one<!-- </h2> -->two<h3>three<b title=\"</h3>\">four</h3></html>"),
         QStringLiteral("H=ONE/THREE@1,3 | B=TWO FOUR@2")},
        {"a heading opened inside another",
         QStringLiteral("<h1>outer<h2>inner</h2>after<p></html>"),
         QStringLiteral("H=INNER@2 | B=OUTER AFTER@1")},
        {"an option's value is body text, quotes and all",
         QStringLiteral("<select><option value=\"v1\">One</select></html>"), QStringLiteral("B=V1 ONE@1")},
        {"the last two characters are lost", QStringLiteral("<b>x</b>ab"), QStringLiteral("B=X@1")},
        {"of three the first two are kept", QStringLiteral("<b>x</b>abc"), QStringLiteral("B=X AB@1")},
        {"nothing after </html>", QStringLiteral("<html><body>in</body></html>out more"),
         QStringLiteral("B=IN@1 | html | body")},
        {"a tag without > ends one before the page's end", QStringLiteral("x<meta name=keywords content=car"),
         QStringLiteral("K=CA@2 | B=X@1 | commas")},
        {"a comment without end takes the rest", QStringLiteral("a<br><!-- open <b>cars</b> to the end"),
         QStringLiteral("B=A@1")},
        {"a server block without end takes the rest", QStringLiteral("a<br><% x = 1 <b>cars</b>"),
         QStringLiteral("B=A@1")},
        {"an unclosed title is read as text", QStringLiteral("<title>Cars<b>x</b></html>"),
         QStringLiteral("B=CARS X@1")},
        {"an unclosed style sheet is read as HTML", QStringLiteral("<style>p{}<b>x</b></html>"),
         QStringLiteral("B=P X@1")},
        {"the colour of the collected text counts each run",
         QStringLiteral("<td bgcolor=RED>a color=\"RED\" b<b>c</b><p></html>"),
         QStringLiteral("B=A COLOR RED B C@1 | hiddentext=2")},
        {"a background set by a style, and text in its colour",
         QStringLiteral("<div style=\"Background-Color:#fff\"><font color=\"#fff\">x</font></div></html>"),
         QStringLiteral("B=X@1 | hiddentext=1")},
        {"a lower-case background equals an upper-case text colour",
         QStringLiteral("<td bgcolor=\"#ff0000\"><font color=\"#FF0000\">x</font></td></html>"),
         QStringLiteral("B=X@1 | hiddentext=1")},
    };
    // Each case gets its own analyzer, so no document, pending text or open background can carry
    // over from the case before.
    for (const ScanCase& c : cases) {
        CCriticAnalyzer analyzer;
        EXPECT_EQ(ScanSummary(ScanInto(analyzer, c.page)).toStdString(), c.summary.toStdString()) << c.name;
    }
}

// Nine facts, three fillers and eighteen lengths give 486 pages. The expected summary of a fact is
// the same for every filler, because the filler only shifts positions inside the tag and must
// never change what is read.
TEST(HtmlScanTest, ATagsFactsAreReadWhereverTheyStandInIt)
{
    // The scan reads a tag eight units at a time from its "<": a filler of
    // every length inside the tag moves each fact across those blocks, and
    // units outside ASCII (one of them upper-cases to plain ASCII) stand in
    // the blocks with it.
    struct FactCase {
        const char* name;
        // It ends inside an open quoted data-x value, and the text after the filler begins with
        // the closing quote. The filler is thus always an attribute value and never becomes part
        // of a name.
        const char* before; // the page up to the filler
        const char* after;  // the page after it
        const char* summary;
    };
    // The cases come in contrasts: onclick after a blank is a handler, while xonclick and a bare
    // "on=" are not. The dotless i upper-cases to a plain I, so that tag must be read as IMG. In
    // the last case the trailing "ab" is lost as page end, leaving only X as body text.
    const FactCase facts[] = {
        {"an event handler after a blank", "<p data-x=\"", "\" onclick=go()>x</p></html>", "B=X@1 | js=1"},
        {"a handler's name spaced from its =", "<p data-x=\"", "\"\tonLoad = go()>x</p></html>", "B=X@1 | js=1"},
        {"a name ending in on... is no handler", "<p data-x=\"", "\" xonclick=go() on=x>x</p></html>", "B=X@1"},
        {"a background and text in its colour", "<td data-x=\"", "\" bgcolor=red><font color=\"red\">x</font></td></html>",
         "B=X@1 | hiddentext=1"},
        {"a background set by a style", "<div data-x=\"", "\" style=\"background-color:red\"><font color=\"red\">x</font>"
                                                           "</div></html>",
         "B=X@1 | hiddentext=1"},
        {"a language", "<p data-x=\"", "\" language=vbscript>x</p></html>", "vbs=1"},
        {"an image's text", "<img data-x=\"", "\" alt=\"cars\"></html>", "A=CARS@1"},
        {"an image named with a dotless i", "<\u0131mg data-x=\"", "\" alt=\"cars\"></html>", "A=CARS@1"},
        {"a tag ending one unit before the page's end", "x<meta name=keywords data-x=\"", "\" content=cars>ab",
         "K=CARS@2 | B=X@1 | commas"},
    };
    // Each filler is a single UTF-16 unit, so a length of n moves the fact by exactly n units.
    // U+00E9 lies outside ASCII and stays there, while U+017F upper-cases to a plain S. A
    // character made of a surrogate pair would move the fact by two and skip offsets.
    const QString fillers[] = {QStringLiteral("x"), QString::fromUtf8("\u00e9"), QString::fromUtf8("\u017f")};
    for (const FactCase& fact : facts) {
        for (const QString& unit : fillers) {
            // Lengths 0 to 17 span more than two blocks of eight, so every fact meets each offset
            // within a block at least twice, including those where it straddles a boundary.
            for (int length = 0; length <= 17; ++length) {
                // The parts are decoded as UTF-8 because one of them holds the dotless i, which
                // any single-byte reading would split into two characters.
                const QString page = QString::fromUtf8(fact.before) + unit.repeated(length) + QString::fromUtf8(fact.after);
                CCriticAnalyzer analyzer;
                // std::hex comes after the length in the message, so the length prints in decimal
                // and only the code point in hexadecimal.
                EXPECT_EQ(ScanSummary(ScanInto(analyzer, page)).toStdString(), fact.summary)
                    << fact.name << ", filler " << length << " x U+" << std::hex << int(unit.front().unicode());
            }
        }
    }
}

TEST(HtmlScanTest, CollectedTextAndPreparedAreas)
{
    // A run of line breaks and tabs is not empty after trimming: it is collected.
    CCriticAnalyzer analyzer;
    // This test calls the main loop directly instead of going through ScanInto, whose closing
    // ParseString would hand over the pending text that is to be checked.
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    analyzer.SetPageText(QStringLiteral("<p>\r\n\t<p>word<p></html>"));
    analyzer.ParseMainLoop(doc);
    // Each collected piece is followed by one blank: "\r\n\t" and its blank, then "word" and its
    // blank. The paragraph tags themselves do not end the run.
    EXPECT_EQ(analyzer.PendingText(), QStringLiteral("\r\n\t word "));
    // Nine areas and nine totals areas, Input Hidden's own made on first use.
    EXPECT_EQ(doc.Areas().Count(), 18);
    // ItemExists only looks. Item would create the area, as its use further down does, and make
    // this check meaningless.
    EXPECT_FALSE(doc.Areas().ItemExists(CriticArea::InputHidden));
    // A totals area is kept under its area type combined with the PromTotals bit, so it can exist
    // while the plain area does not.
    EXPECT_TRUE(doc.Areas().ItemExists(CriticArea::InputHidden | CriticArea::PromTotals));

    // A document that holds areas gets none made beforehand.
    CCriticAnalyzer second;
    CCriticDocument& held = second.Documents().MainDocument();
    // The call is made for its side effect: asking for the item creates it, so the document is no
    // longer without areas when the scan starts.
    held.Areas().Item(CriticArea::Comment);
    second.SetPageText(QStringLiteral("<b>x</b><p></html>"));
    second.ParseMainLoop(held);
    EXPECT_EQ(held.Areas().Count(), 2); // the comment area and the body text's
}

// Cancelling must leave neither pending text nor body text, and must also empty the stack of open
// backgrounds, so that nothing half read remains in the analyzer.
TEST(HtmlScanTest, ACancelledScanHandsNothingOver)
{
    CCriticAnalyzer analyzer;
    CCriticDocument& doc = analyzer.Documents().MainDocument();
    // The page opens a background and holds text in and after it, so an uncancelled scan would
    // have something to leave in each of the places checked below.
    analyzer.SetPageText(QStringLiteral("<td bgcolor=red>cars <b>cars</b><p></html>"));
    // The flag belongs to an instance shared by the whole process, not to this analyzer, and it is
    // set before the loop starts.
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
    analyzer.ParseMainLoop(doc);
    // The reset comes right after the scan, ahead of the checks. If the flag stayed set, later
    // scans in the same process would be cancelled too.
    AnalysisFlags::Reset();
    EXPECT_TRUE(analyzer.PendingText().isEmpty());
    EXPECT_TRUE(doc.AccumBodyText.isEmpty());
    EXPECT_TRUE(analyzer.OpenBackgrounds().isEmpty()); // the colour stacks are let go
}

} // namespace
