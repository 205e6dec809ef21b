/*
 * Loads template texts into a CReportsTemplateDOMDocument and compares the node tree it builds,
 * and the text it writes back, with expected strings. Shape gives a one-line picture of a tree for
 * the case tables, Dump adds IDs and own texts, and DumpEveryField adds the remaining fields and
 * the collection keys for the clone test. Shape leaves out IDs, the own text of blocks and the
 * formatting attributes, so a difference in those shows up only in one of the other two or in a
 * comparison of the written text. Each test builds its own documents, so the tests share no
 * changing state and can run in any order.
 */
#include "reports/reports_template_dom_document.h"

#include "platform/app_error.h"

#include <QRandomGenerator>
#include <set>
#include <gtest/gtest.h>

namespace {

using NodePtr = std::shared_ptr<CReportsTemplateDOMNode>;

// The text is taken by value because replace() edits in place. A CR or LF standing alone is left
// as it is, so a pilcrow in an expected string means the full pair.
QString Visible(QString text)
{
    return text.replace(QLatin1String("\r\n"), QStringLiteral("\u00b6"));
}

// A compact picture of a node list: c"comment" t"text" r:NAME a:NAME
// R:NAME{...} I:COND=value{...} E:COND=value{...}; CR LF shown as a pilcrow.
// Without empty text nodes when skipEmptyTexts (they write nothing).
QString Shape(const CReportsTemplateDOMNodes& nodes, bool skipEmptyTexts = false)
{
    // Blocks are drawn by recursion, with the children between braces. The directive text of the
    // block itself is not drawn, so a line end taken into an opener does not appear in the
    // picture.
    QStringList parts;
    for (const NodePtr& node : nodes) {
        // Skipped before anything is appended, so a left-out node leaves no stray blank between
        // its neighbours.
        if (skipEmptyTexts && node->NodeType() == CReportsTemplateDOMNode::TextNode && node->OwnText().isEmpty())
            continue;
        QString part;
        switch (node->NodeType()) {
        case CReportsTemplateDOMNode::CommentNode: part = QStringLiteral("c\"%1\"").arg(Visible(node->OwnText())); break;
        case CReportsTemplateDOMNode::TextNode: part = QStringLiteral("t\"%1\"").arg(Visible(node->OwnText())); break;
        case CReportsTemplateDOMNode::ReplaceNode: part = QStringLiteral("r:") + node->Name(); break;
        case CReportsTemplateDOMNode::AlternateNode: part = QStringLiteral("a:") + node->Name(); break;
        case CReportsTemplateDOMNode::RepeatNode: part = QStringLiteral("R:") + node->Name(); break;
        case CReportsTemplateDOMNode::IfNode:
            // The two-argument form of arg() fills both places in one pass, so a percent sign
            // followed by a digit in the condition is not taken for a placeholder.
            part = QStringLiteral("I:%1=%2").arg(node->Condition(), node->TestValue());
            break;
        case CReportsTemplateDOMNode::ExistsNode:
            part = QStringLiteral("E:%1=%2").arg(node->Condition(), node->TestValue());
            break;
        }
        // IsBlock decides on the braces, not the presence of children, so a block with nothing in
        // it still shows as I:C=True{}.
        if (node->IsBlock())
            part += QLatin1Char('{') + Shape(node->ChildNodes(), skipEmptyTexts) + QLatin1Char('}');
        parts << part;
    }
    // The blank between siblings keeps two text nodes apart from one: t"x" t"" is a different
    // result from t"x", and the case tables rely on that.
    return parts.join(QLatin1Char(' '));
}

// One line per node: ID, type, fields, own text; children indented.
void Dump(const CReportsTemplateDOMNodes& nodes, int depth, QStringList& lines)
{
    for (const NodePtr& node : nodes) {
        // The type is printed as its enum number, so the golden lines below also fix those values:
        // 0 is a comment, 2 a replace, 4 a text and 5 an if.
        QString line = QString(depth * 2, QLatin1Char(' ')) + node->ID() + QLatin1Char(' ') + QString::number(node->NodeType());
        // Empty fields are left out, so a golden line without name= also states that the name is
        // empty.
        if (!node->Name().isEmpty())
            line += QStringLiteral(" name=") + node->Name();
        if (!node->Condition().isEmpty())
            line += QStringLiteral(" condition=") + node->Condition();
        if (!node->TestValue().isEmpty())
            line += QStringLiteral(" value=") + node->TestValue();
        line += QStringLiteral(" \"") + Visible(node->OwnText()) + QLatin1Char('"');
        lines << line;
        // Called for leaves as well as blocks. A child under a node that should have none would
        // therefore appear as an indented extra line.
        Dump(node->ChildNodes(), depth + 1, lines);
    }
}

// Loads, writes back on request and draws the tree, all from one document, so the picture and the
// written text describe the same parse. An exception from the load passes through to the caller.
QString Parse(const QString& text, QString* serialised = nullptr)
{
    CReportsTemplateDOMDocument document;
    document.LoadTemplate(text);
    if (serialised)
        *serialised = document.Text();
    return Shape(document.ChildNodes());
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// Follows one template through the parse, the written text and a second parse. Its If, Else and
// EndIf cover the case where the written text must differ from what was read.
TEST(ReportsTemplateParserTest, WorkedExampleGoldenTreeAndRoundTrip)
{
    const QString version = QStringLiteral("<!-- ReportVersion=\"4\" -->") + CrLf;
    const QString head = QStringLiteral("<html><head><title>Report</title></head><body>") + CrLf;
    const QString beginIf = QStringLiteral("<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"True\"-->") + CrLf;
    const QString someText = QStringLiteral("<p>Prepared for ");
    const QString replace = QStringLiteral("<!--TemplateReplace name=\"CompanyName\"-->");
    const QString restOfLine = QStringLiteral(" by Rankwright.</p>") + CrLf;
    const QString elseDirective = QStringLiteral("<!--TemplateElse-->") + CrLf;
    const QString otherText = QStringLiteral("<p>Prepared by Rankwright.</p>") + CrLf;
    const QString endIf = QStringLiteral("<!--TemplateEndIf-->") + CrLf;
    const QString foot = QStringLiteral("</body></html>");
    // The template is joined from named pieces so that the expected output further down can reuse
    // the same strings and differ only where the directives change.
    const QString text = version + head + beginIf + someText + replace + restOfLine + elseDirective + otherText + endIf + foot;

    CReportsTemplateDOMDocument document;
    document.LoadTemplate(text);
    QStringList lines;
    Dump(document.ChildNodes(), 0, lines);
    // Names and conditions are upper case while the own text keeps the spelling of the template.
    // Node 6 stands for the Else: its value is the opposite of True, and its own text starts with
    // the CR LF that follows the end directive written for node 2. No node has ID 8, the number
    // that falls where the EndIf stood, between text 7 and text 9.
    const QStringList golden = {
        QStringLiteral("0 0 \"<!-- ReportVersion=\"4\" -->\u00b6\""),
        QStringLiteral("1 4 \"<html><head><title>Report</title></head><body>\u00b6\""),
        QStringLiteral("2 5 name=SHOWCOMPANYNAME condition=SHOWCOMPANYNAME value=True "
                       "\"<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"True\"-->\u00b6\""),
        QStringLiteral("  3 4 \"<p>Prepared for \""),
        QStringLiteral("  4 2 name=COMPANYNAME \"<!--TemplateReplace name=\"CompanyName\"-->\""),
        QStringLiteral("  5 4 \" by Rankwright.</p>\u00b6\""),
        QStringLiteral("6 5 name=SHOWCOMPANYNAME condition=SHOWCOMPANYNAME value=False "
                       "\"\u00b6<!--TemplateBeginIf condition=\"SHOWCOMPANYNAME\" value=\"False\"-->\u00b6\""),
        QStringLiteral("  7 4 \"<p>Prepared by Rankwright.</p>\u00b6\""),
        QStringLiteral("9 4 \"</body></html>\""),
    };
    EXPECT_EQ(lines, golden) << lines.join(QLatin1Char('\n')).toStdString();

    // The version comment is the first node, with its CR LF, as the report
    // driver's version check reads it.
    EXPECT_EQ(document.ChildNodes().Item(1)->Text(), QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n"));

    // Serialisation gives the template back but for the documented forms: the
    // Else becomes a closing directive and the rebuilt opener, and closing
    // directives lose their CR LF.
    const QString expected = version + head + beginIf + someText + replace + restOfLine
                             + QStringLiteral("<!--TemplateEndIf-->") + CrLf
                             + QStringLiteral("<!--TemplateBeginIf condition=\"SHOWCOMPANYNAME\" value=\"False\"-->") + CrLf
                             + otherText + QStringLiteral("<!--TemplateEndIf-->") + foot;
    // Each block writes its end directive after its children. The first TemplateEndIf comes from
    // node 2, and the CR LF behind it from the own text of node 6. The last one is followed
    // directly by the foot, as the line end behind the original EndIf was dropped in the parse.
    EXPECT_EQ(document.Text(), expected);

    // A template written in that canonical form parses to the same shape.
    CReportsTemplateDOMDocument again;
    again.LoadTemplate(document.Text());
    // Shapes are compared and not dumps. On the second load the CR LF behind the first
    // TemplateEndIf goes with that closer, so the own text of the following If no longer begins
    // with it although the tree has the same form.
    EXPECT_EQ(Shape(again.ChildNodes()), Shape(document.ChildNodes()));
}

// Holds only while no end directive in the text is followed by CR LF, since that pair would be
// lost on writing. The line ends behind the comments and the Repeat opener are kept.
TEST(ReportsTemplateParserTest, TemplateWithoutLineEndsAfterClosersRoundTripsByteForByte)
{
    const QString text = QStringLiteral(
        "<!-- ReportVersion=\"4\" -->\r\n<table>\r\n"
        "<!--TemplateBeginRepeat name=\"Rows\"-->\r\n"
        "<tr class=\"<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"odd\" evenvalue=\"even\"-->\">"
        "<td><!--TemplateReplace name=\"Keyword\"--></td>"
        "<!--TemplateBeginExists condition=\"Url\" exists=\"True\"--><td><!--TemplateReplace name=\"Url\" linkclass=\"nav\"--></td><!--TemplateEndExists-->"
        "</tr>\r\n<!--TemplateEndRepeat--></table><!-- a plain comment -->\r\n"
        "<!--TemplateBeginIf condition=\"IncludeGraphs\" value=\"True\"--><img src=\"g.png\"><!--TemplateEndIf-->");
    QString serialised;
    const QString shape = Parse(text, &serialised);
    EXPECT_EQ(serialised, text);
    // The CR LF behind the Repeat opener belongs to the block, so the first child starts at the
    // row tag. A directive inside an attribute value splits the surrounding markup into two texts.
    // The last t"" is the empty rest of the template behind the final closer.
    EXPECT_EQ(shape, QStringLiteral(
                         "c\"<!-- ReportVersion=\"4\" -->\u00b6\" t\"<table>\u00b6\" "
                         "R:ROWS{t\"<tr class=\"\" a:ITEMVALUE t\"\">"
                         "<td>\" r:KEYWORD t\"</td>\" E:URL=True{t\"<td>\" r:URL t\"</td>\"} t\"</tr>\u00b6\"} "
                         "t\"</table>\" c\"<!-- a plain comment -->\u00b6\" I:INCLUDEGRAPHS=True{t\"<img src=\"g.png\">\"} t\"\""));
}

// An end directive closes a matching block, stays a comment when a block of another kind is open,
// and is dropped when nothing is open. An Else under TRUE opens a block for False, and one under
// false a block for True. With the values maybe or 1 the Else still ends the If, so "b" becomes
// its sibling and a later EndIf no longer finds it. Under a Repeat the block stays open, and the
// Else comment lands behind it.
TEST(ReportsTemplateParserTest, EdgeCasesTable)
{
    struct Case {
        const char* name;
        QString text;
        QString shape;
    };
    const Case cases[] = {
        {"empty template", QString(), QStringLiteral("t\"\"")},
        {"no comments", QStringLiteral("<p>all text</p>\r\n"), QStringLiteral("t\"<p>all text</p>\u00b6\"")},
        {"adjacent comments", QStringLiteral("<!--a--><!--b-->"), QStringLiteral("c\"<!--a-->\" c\"<!--b-->\" t\"\"")},
        {"unterminated comment", QStringLiteral("x<!--a-->y<!--never"), QStringLiteral("t\"x\" c\"<!--a-->\" t\"y<!--never\"")},
        {"comment end must follow the opener", QStringLiteral("<!-->x-->"), QStringLiteral("c\"<!-->x-->\" t\"\"")},
        {"replace with blank takes its CR LF", QStringLiteral("<!-- TemplateReplace name=\"A\"-->\r\nnext"),
         QStringLiteral("r:A t\"next\"")},
        {"replace without blank leaves its CR LF", QStringLiteral("<!--TemplateReplace name=\"A\"-->\r\nnext"),
         QStringLiteral("r:A t\"\u00b6next\"")},
        {"keyword in lower case is no directive", QStringLiteral("<!--templatereplace name=\"A\"-->"),
         QStringLiteral("c\"<!--templatereplace name=\"A\"-->\" t\"\"")},
        {"keyword with letters appended", QStringLiteral("<!--TemplateReplaceX name=\"A\"-->"), QStringLiteral("r:A t\"\"")},
        {"apostrophe value ends at a quotation mark", QStringLiteral("<!--TemplateReplace name='a\"b'-->"),
         QStringLiteral("r:A t\"\"")},
        {"attribute name found inside another word", QStringLiteral("<!--TemplateReplace xname=  \"A\"-->"),
         QStringLiteral("r:A t\"\"")},
        {"replace without name stays a comment", QStringLiteral("<!--TemplateReplace dateformat=\"yyyy\"-->"),
         QStringLiteral("c\"<!--TemplateReplace dateformat=\"yyyy\"-->\" t\"\"")},
        {"alternate", QStringLiteral("<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"a\" evenvalue=\"b\"-->"),
         QStringLiteral("a:ITEMVALUE t\"\"")},
        {"exists takes value= without exists=",
         QStringLiteral("<!--TemplateBeginExists condition=\"Logo\" value=\"True\"-->x<!--TemplateEndExists-->"),
         QStringLiteral("E:LOGO=True{t\"x\"} t\"\"")},
        {"exists takes value= when exists= is empty",
         QStringLiteral("<!--TemplateBeginExists condition=\"Logo\" exists=\"\" value=\"False\"-->x<!--TemplateEndExists-->"),
         QStringLiteral("E:LOGO=False{t\"x\"} t\"\"")},
        {"if without condition stays a comment, its closer is dropped",
         QStringLiteral("<!--TemplateBeginIf value=\"True\"-->x<!--TemplateEndIf-->"),
         QStringLiteral("c\"<!--TemplateBeginIf value=\"True\"-->\" t\"x\" t\"\"")},
        {"EndIf under a repeat stays a comment where it stands",
         QStringLiteral("<!--TemplateBeginRepeat name=\"Rows\"-->a<!--TemplateEndIf-->b<!--TemplateEndRepeat-->c"),
         QStringLiteral("R:ROWS{t\"a\" c\"<!--TemplateEndIf-->\" t\"b\"} t\"c\"")},
        {"EndRepeat with nothing open is dropped", QStringLiteral("<!--TemplateEndRepeat-->\r\nx"), QStringLiteral("t\"x\"")},
        {"Else under TRUE", QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"TRUE\"-->a<!--TemplateElse-->b<!--TemplateEndIf-->"),
         QStringLiteral("I:C=TRUE{t\"a\"} I:C=False{t\"b\"} t\"\"")},
        {"Else under false exists",
         QStringLiteral("<!--TemplateBeginExists condition=\"C\" exists=\"false\"-->a<!--TemplateElse-->b<!--TemplateEndExists-->"),
         QStringLiteral("E:C=false{t\"a\"} E:C=True{t\"b\"} t\"\"")},
        {"Else under an if that is neither True nor False",
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"maybe\"-->a<!--TemplateElse-->b<!--TemplateEndIf-->"),
         QStringLiteral("I:C=maybe{t\"a\"} c\"<!--TemplateElse-->\" t\"b\" t\"\"")},
        {"Else under a repeat stays a comment",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->a<!--TemplateElse-->b<!--TemplateEndRepeat-->"),
         QStringLiteral("R:R{t\"a\" t\"b\"} c\"<!--TemplateElse-->\" t\"\"")},
        {"Else with nothing open", QStringLiteral("<!--TemplateElse-->x"), QStringLiteral("c\"<!--TemplateElse-->\" t\"x\"")},
        {"Else inside a nested if",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"--><!--TemplateBeginIf condition=\"C\" value=\"1\"-->a"
                        "<!--TemplateElse-->b<!--TemplateEndIf--><!--TemplateEndRepeat-->"),
         QStringLiteral("R:R{I:C=1{t\"a\"} t\"b\" c\"<!--TemplateEndIf-->\"} c\"<!--TemplateElse-->\" t\"\"")},
        {"unclosed block keeps the rest", QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"-->a<!--x-->"),
         QStringLiteral("I:C=True{t\"a\" c\"<!--x-->\" t\"\"}")},
        {"wrong closer inside an exists",
         QStringLiteral("<!--TemplateBeginExists condition=\"C\" exists=\"True\"-->a<!--TemplateEndRepeat-->b<!--TemplateEndExists-->"),
         QStringLiteral("E:C=True{t\"a\" c\"<!--TemplateEndRepeat-->\" t\"b\"} t\"\"")},
        {"write directive decoded, keeps its line end",
         QStringLiteral("<!--TemplateWrite text=\"%C3%A9t%C3%A9 &lt;b&gt;\" decode=\"True\"-->\r\nx"),
         QStringLiteral("t\"\u00e9t\u00e9 <b>\u00b6\" t\"x\"")},
        {"write directive as written", QStringLiteral("<!--TemplateWrite text=\"%C3%A9\" decode=\"0\"-->"),
         QStringLiteral("t\"%C3%A9\" t\"\"")},
        {"write directive inside a block",
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"--><!--TemplateWrite text=\"w\" decode=\"-1\"--><!--TemplateEndIf-->"),
         QStringLiteral("I:C=True{t\"w\"} t\"\"")},
    };
    for (const Case& c : cases) {
        QString shape;
        // The assignment sits inside the macro so that a throw is reported with the case name and
        // the loop goes on. The shape then stays empty and the next check fails too, since no
        // expected shape is empty.
        EXPECT_NO_THROW(shape = Parse(c.text)) << c.name;
        EXPECT_EQ(shape, c.shape) << c.name;
    }
}

// Compares written text where shapes would not tell enough: whether a line end survived, and
// whether an end directive was written at all.
TEST(ReportsTemplateParserTest, SerialisationOfBlocks)
{
    struct Case {
        const char* name;
        QString text;
        QString serialised;
    };
    // The end directive is produced from the block and not copied from the input. That is why an
    // unclosed Repeat gains one and why the CR LF behind a closer has nowhere to be kept. A closer
    // that stayed a comment is a child node and is written in its place.
    const Case cases[] = {
        {"empty if block",
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"--><!--TemplateEndIf-->"),
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"--><!--TemplateEndIf-->")},
        {"opener keeps its CR LF, closer loses it",
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"-->\r\nx\r\n<!--TemplateEndIf-->\r\ny"),
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"-->\r\nx\r\n<!--TemplateEndIf-->y")},
        {"unclosed block still ends with its end directive",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->x"),
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->x<!--TemplateEndRepeat-->")},
        {"closer that stayed a comment stands where it stood",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->a<!--TemplateEndExists-->b<!--TemplateEndRepeat-->"),
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->a<!--TemplateEndExists-->b<!--TemplateEndRepeat-->")},
    };
    for (const Case& c : cases) {
        QString serialised;
        Parse(c.text, &serialised);
        EXPECT_EQ(serialised, c.serialised) << c.name;
    }
}

// Guards the rule that writing a tree and reading it again must not change its meaning, which is
// hardest to keep when the template ends inside an open block or an open comment.
TEST(ReportsTemplateParserTest, AWrittenBackTemplateLoadsToTheSameTree)
{
    struct Case {
        const char* name;
        QString text;
        QString shape;
    };
    // An unterminated comment is moved out of the open blocks to the top level. For the first case
    // the written text is the Repeat opener, a, TemplateEndRepeat and then the unfinished
    // TemplateWrite, so the end directive comes first and cannot be swallowed by it.
    const Case cases[] = {
        // Inside a block the end directive written behind it would close the
        // unterminated comment (and make a TemplateWrite without decode=).
        {"unclosed TemplateWrite inside a block",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->a<!--TemplateWrite text=\"x\""),
         QStringLiteral("R:R{t\"a\"} t\"<!--TemplateWrite text=\"x\"\"")},
        {"unterminated comment right behind an opener",
         QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"--><!--x"),
         QStringLiteral("I:C=True{} t\"<!--x\"")},
        {"unterminated comment inside nested blocks",
         QStringLiteral("<!--TemplateBeginRepeat name=\"R\"--><!--TemplateBeginExists condition=\"E\" exists=\"True\"-->b<!--"),
         QStringLiteral("R:R{E:E=True{t\"b\"}} t\"<!--\"")},
        {"unterminated comment with nothing open stays one text",
         QStringLiteral("a<!--TemplateWrite text=\"x\""), QStringLiteral("t\"a<!--TemplateWrite text=\"x\"\"")},
        {"closer of another block inside an if",
         QStringLiteral("<!--TemplateBeginIf condition=\"D\"--><!--TemplateEndExists-->"),
         QStringLiteral("I:D={c\"<!--TemplateEndExists-->\" t\"\"}")},
        {"Else and closers", QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"-->\r\na<!--TemplateElse-->\r\nb"
                                            "<!--TemplateEndIf-->\r\nc"),
         QStringLiteral("I:C=True{t\"a\"} I:C=False{t\"b\"} t\"c\"")},
    };
    // The tree read back may differ only in empty text nodes (the one that
    // ends the text stands behind an end directive written for a block that
    // was left open).
    for (const Case& c : cases) {
        CReportsTemplateDOMDocument document;
        // ASSERT leaves the whole test on a throw, because comparing the tree of a failed load
        // would say nothing.
        ASSERT_NO_THROW(document.LoadTemplate(c.text)) << c.name;
        EXPECT_EQ(Shape(document.ChildNodes()), c.shape) << c.name;
        const QString written = document.Text();
        CReportsTemplateDOMDocument again;
        ASSERT_NO_THROW(again.LoadTemplate(written)) << c.name << ": " << written.toStdString();
        // With the If on D, the first parse leaves the empty text inside the still open block. The
        // written text closes the block, so the second parse puts the empty text behind it.
        // Skipping empty texts on both sides makes the two pictures equal.
        EXPECT_EQ(Shape(again.ChildNodes(), true), Shape(document.ChildNodes(), true))
            << c.name << ": " << written.toStdString();
    }
}

// The decode attribute must be present and readable as a boolean. The case tables above show True,
// 0 and -1 being accepted; here it is missing, empty and a word that is not a boolean.
TEST(ReportsTemplateParserTest, WriteDirectiveWithoutBooleanDecodeFailsTheLoad)
{
    for (const char* directive : {"<!--TemplateWrite text=\"x\"-->", "<!--TemplateWrite text=\"x\" decode=\"\"-->",
                                  "<!--TemplateWrite text=\"x\" decode=\"yes\"-->"}) {
        CReportsTemplateDOMDocument document;
        // Written as try and catch because the error number is checked as well as the type.
        // ADD_FAILURE covers a load that returns normally and lets the loop continue; an exception
        // of another type is not caught here and fails the test.
        try {
            document.LoadTemplate(QString::fromLatin1(directive));
            ADD_FAILURE() << directive;
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number(), 13) << directive;
        }
    }
}

// The two texts and the directive take the IDs 0, 1 and 2 in the order they stand in the template.
// Only the name is turned to upper case; the date format and link class keep their spelling.
TEST(ReportsTemplateParserTest, NodesAreNumberedInTextOrderAndNamesReadUpperCase)
{
    CReportsTemplateDOMDocument document;
    document.LoadTemplate(QStringLiteral("a<!--TemplateReplace name=\"companyName\" dateformat=\"yyyy-mm-dd\" linkclass=\"nav\"-->b"));
    // An ASSERT, since the second item is dereferenced right after it.
    ASSERT_EQ(document.ChildNodes().Count(), 3);
    // Positions count from 1 and IDs from 0, so the second item carries ID 1.
    const NodePtr replace = document.ChildNodes().Item(2);
    EXPECT_EQ(replace->ID(), QStringLiteral("1"));
    EXPECT_EQ(replace->Name(), QStringLiteral("COMPANYNAME"));
    EXPECT_EQ(replace->DateFormat(), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(replace->LinkClass(), QStringLiteral("nav"));
    // A string is looked up as a key, and the parser files top-level nodes under their ID. Key 2
    // is the text "b".
    EXPECT_TRUE(document.ChildNodes().Exists(QStringLiteral("2")));
    // Nodes created after the load continue the same numbering, so a new node does not repeat the
    // ID of a parsed one.
    EXPECT_EQ(document.CreateNode(CReportsTemplateDOMNode::TextNode, QStringLiteral("z"))->ID(), QStringLiteral("3"));
}

// Two stress checks: a chain of openers far deeper than a report needs, and random joins of
// directive fragments that must load and be written without an exception.
TEST(ReportsTemplateParserTest, DeepNestingIsCappedAndHostileTemplatesNeverCrash)
{
    // The count has to stay above MaxBlockDepth. With fewer openers than the cap, the walk below
    // would end at the last opener and show nothing about the limit.
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += QStringLiteral("<!--TemplateBeginIf condition=\"C%1\" value=\"True\"-->").arg(i);
    CReportsTemplateDOMDocument document;
    document.LoadTemplate(deep);
    int depth = 0;
    // Follows the first child from level to level and stops at the first node that is not an If or
    // at a block without children. An opener beyond the cap does not continue the chain as an If
    // node.
    for (NodePtr node = document.ChildNodes().Item(1); node && node->NodeType() == CReportsTemplateDOMNode::IfNode;
         node = node->HasChildNodes() ? node->ChildNodes().Item(1) : nullptr)
        ++depth;
    EXPECT_EQ(depth, CReportsTemplateDOMDocument::MaxBlockDepth);
    // Openers beyond the cap are still written back in their place. Only the beginning is
    // compared, because the blocks left open add their end directives behind it.
    EXPECT_TRUE(document.Text().startsWith(deep));

    // Random mixtures of directive fragments: neither the parse (no
    // TemplateWrite among them) nor the serialisation fails.
    const QStringList pieces = {
        QStringLiteral("<!--TemplateBeginIf condition=\"A\" value=\"True\"-->"),
        QStringLiteral("<!--TemplateBeginExists condition=\"B\" exists='False'-->"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->"),
        QStringLiteral("<!--TemplateEndIf-->"), QStringLiteral("<!--TemplateEndExists-->"),
        QStringLiteral("<!--TemplateEndRepeat-->"), QStringLiteral("<!--TemplateElse-->"),
        QStringLiteral("<!--TemplateReplace name=\"X\"-->"), QStringLiteral("<!--TemplateReplace name=\""),
        QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("\r\n"), QStringLiteral("text"),
        QStringLiteral("<!--TemplateBeginIf condition=\"\" value=\"x\"-->"), QStringLiteral("'\""),
    };
    // A fixed seed gives the same texts on each run, so a failure can be repeated; the failing
    // text is printed with the load check. Adding, removing or reordering pieces changes the texts
    // that are generated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        QString text;
        // The upper bound is excluded, so a text has 1 to 39 pieces. The index drawn below is
        // likewise always less than the size of the list.
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        CReportsTemplateDOMDocument fuzzed;
        EXPECT_NO_THROW(fuzzed.LoadTemplate(text)) << text.toStdString();
        // The text is thrown away; the check is that writing succeeds for any tree the load
        // produced, however its blocks were left.
        EXPECT_NO_THROW((void)fuzzed.Text());
    }
}

namespace {

// Every field of every node and the keys of every collection, one line per
// node, children indented; the node addresses go to nodesSeen.
void DumpEveryField(const CReportsTemplateDOMNodes& nodes, int depth, QStringList& lines,
                    std::set<const CReportsTemplateDOMNode*>* nodesSeen)
{
    // Printed before the nodes and also for an empty collection, so leaves get a line too and a
    // difference in keys shows even when the nodes themselves agree.
    lines << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("keys ") + nodes.Keys().join(QLatin1Char(','));
    for (const NodePtr& node : nodes) {
        // Null is allowed for callers that want just the lines. Addresses are kept out of the
        // lines, since they differ between two equal trees.
        if (nodesSeen)
            nodesSeen->insert(node.get());
        // The join applies to the field list alone, and the indent is put in front of the result.
        // Empty fields keep their place between the bars, so a value that moved from one field to
        // another is noticed.
        lines << QString(depth * 2, QLatin1Char(' '))
                     + QStringList{node->ID(), QString::number(node->NodeType()), node->Name(), node->Condition(),
                                   node->TestValue(), node->DateFormat(), node->LinkClass(), node->OddValue(),
                                   node->EvenValue(), Visible(node->OwnText()),
                                   QString::fromUtf8(node->OwnTextUtf8())}
                           .join(QLatin1Char('|'));
        DumpEveryField(node->ChildNodes(), depth + 1, lines, nodesSeen);
    }
}

} // namespace

// For each text the clone must equal the parsed document in fields, keys, written text and later
// numbering, and then take changes without passing them back. The changing steps come last,
// because the comparisons need both trees untouched.
TEST(ReportsTemplateParserTest, ACloneIsTheParsedTreeAndSharesNoNodeWithIt)
{
    // The samples cover an empty template, the attributes of the replace directives, nested blocks
    // with Else and TemplateWrite, and cut-off comments. The last one gives 12 times 3 nodes plus
    // the empty closing text, 37 at the top level.
    const QString texts[] = {
        QString(),
        QStringLiteral("<p>caf\u00e9</p><!--TemplateReplace name=\"Date\" dateformat=\"yyyy\" linkclass=\"l\"-->\r\n"
                       "<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"--><!--x-->"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"R\"--><!--TemplateBeginIf condition=\"C\" value=\"True\"-->a"
                       "<!--TemplateElse-->b<!--TemplateEndIf--><!--TemplateBeginExists condition=\"E\" exists=\"1\"-->"
                       "<!--TemplateWrite text=\"%C3%A9\" decode=\"True\"--><!--TemplateEndExists--><!--TemplateEndRepeat-->z"),
        // the text behind an unterminated comment is cut off the open block, whole or in part
        QStringLiteral("<!--TemplateBeginIf condition=\"C\" value=\"True\"--><!--x"),
        QStringLiteral("<!--TemplateBeginRepeat name=\"R\"-->a<!--TemplateWrite text=\"x\""),
        // more top-level nodes than a collection looks through one by one
        QStringLiteral("<!--c-->t<!--TemplateReplace name=\"X\"-->").repeated(12),
    };
    for (const QString& text : texts) {
        CReportsTemplateDOMDocument parsed;
        parsed.LoadTemplate(text);
        // Called on the parsed document alone and before the clone is made. The dump includes
        // OwnTextUtf8, so the clone has to return the same bytes without a call of its own.
        parsed.EncodeTexts();
        QStringList parsedLines;
        std::set<const CReportsTemplateDOMNode*> parsedNodes;
        DumpEveryField(parsed.ChildNodes(), 0, parsedLines, &parsedNodes);

        const std::unique_ptr<CReportsTemplateDOMDocument> clone = parsed.Clone();
        QStringList cloneLines;
        std::set<const CReportsTemplateDOMNode*> cloneNodes;
        DumpEveryField(clone->ChildNodes(), 0, cloneLines, &cloneNodes);
        EXPECT_EQ(cloneLines, parsedLines) << text.toStdString();
        EXPECT_EQ(clone->Text(), parsed.Text());
        // Each call uses up one number in its own document. The new nodes are not added to either
        // tree, so the lines recorded above still describe them.
        EXPECT_EQ(clone->CreateNode(CReportsTemplateDOMNode::TextNode, QString())->ID(),
                  parsed.CreateNode(CReportsTemplateDOMNode::TextNode, QString())->ID())
            << "a node made later is numbered as in the parsed document";
        // Both documents are alive while the addresses are compared, so an address found in both
        // sets can only mean a shared node, not memory used again.
        for (const CReportsTemplateDOMNode* node : cloneNodes)
            EXPECT_EQ(parsedNodes.count(node), 0u) << text.toStdString();

        // A node added without a key (as a section marker is) gets the key it
        // gets in the document read afresh, and so does a node given the key
        // of one already there: refused.
        CReportsTemplateDOMDocument fresh;
        fresh.LoadTemplate(text);
        const auto addUnkeyed = [](CReportsTemplateDOMDocument& document) {
            document.ChildNodes().Add(document.CreateNode(CReportsTemplateDOMNode::TextNode, QStringLiteral("m")));
            return document.ChildNodes().Keys();
        };
        // The clone has already made one node above and the fresh document none, so the two added
        // nodes have different IDs. The keys must agree all the same: a key given by Add has to
        // depend on the collection and not on the numbering of nodes.
        EXPECT_EQ(addUnkeyed(*clone), addUnkeyed(fresh)) << text.toStdString();
        // The list includes the key that was just generated, so that one must be refused a second
        // time as well.
        for (const QString& key : fresh.ChildNodes().Keys())
            EXPECT_THROW(clone->ChildNodes().Add(clone->CreateNode(CReportsTemplateDOMNode::TextNode, QString()), key),
                         AppError);

        // What a report changes in its copy stays there.
        const NodePtr first = clone->ChildNodes().Item(1);
        first->SetText(QStringLiteral("changed"));
        first->SetName(QStringLiteral("Other"));
        first->ChildNodes().Add(clone->CreateNode(CReportsTemplateDOMNode::TextNode, QStringLiteral("added")));
        clone->ChildNodes().Remove(clone->ChildNodes().Count());
        QStringList after;
        // The parsed document is dumped again and compared with the lines taken before cloning.
        // Any change made through the clone that reached it would show here.
        DumpEveryField(parsed.ChildNodes(), 0, after, nullptr);
        EXPECT_EQ(after, parsedLines) << text.toStdString();
    }
}
