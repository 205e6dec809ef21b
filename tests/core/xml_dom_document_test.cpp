/*
 * Feeds short XML strings to CXmlDOMDocument and checks the tree, attributes, path lookups and IDs
 * that come out. Names and Shape flatten nodes into text, so a table row can state a whole
 * expected tree as one literal. The tables pin how malformed markup is turned into nodes without
 * complaint, while a badly formed path or a second child with the same ID raises AppError.
 * Collections are walked by range-for, or read with Item, which takes an attribute name or a
 * position counted from 1.
 */
#include "core/xml_dom_document.h"

#include "platform/app_error.h"

#include <gtest/gtest.h>

namespace {

using NodePtr = std::shared_ptr<CXmlDOMNode>;

// Covers one level only. The # prefix keeps a text apart from an element of the same spelling:
// text t gives "#t", element t gives "t".
QStringList Names(const CXmlDOMNodes& nodes)
{
    QStringList names;
    for (const NodePtr& node : nodes)
        names << (node->NodeType() == CXmlDOMNode::TextNode ? QStringLiteral("#") + node->Text()
                                                             : node->NodeName());
    return names;
}

// A compact picture of a tree: name(child,child) and #text for texts.
QString Shape(const CXmlDOMNodes& nodes)
{
    // Shape calls itself once per level, so its stack use grows with the depth of the tree. It
    // suits the small tables here; the very deep document further down is checked through Count
    // and Text instead.
    QStringList parts;
    for (const NodePtr& node : nodes) {
        QString part = node->NodeType() == CXmlDOMNode::TextNode ? QStringLiteral("#") + node->Text()
                                                                 : node->NodeName();
        // Parentheses appear only around children, so an element with an empty name still leaves a
        // trace when it has one: "<>< >" nests two unnamed elements and prints as "()".
        if (node->HasChildNodes())
            part += QLatin1Char('(') + Shape(node->ChildNodes()) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

QString ShapeOf(const QString& xml)
{
    CXmlDOMDocument doc;
    doc.LoadXML(xml);
    return Shape(doc.ChildNodes());
}

TEST(CXmlDOMDocumentTest, BuildsTheTreeAndAnswersPaths)
{
    CXmlDOMDocument doc;
    doc.LoadXML(QStringLiteral("<a><b x=\"1\">t</b><c/></a>"));
    ASSERT_EQ(doc.ChildNodes().Count(), 1);
    const NodePtr a = doc.DocumentElement();
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->NodeName(), QStringLiteral("a"));
    EXPECT_EQ(Names(a->ChildNodes()), (QStringList{"b", "c"}));
    const NodePtr b = a->ChildNodes().Item(1);
    EXPECT_EQ(Names(b->ChildNodes()), QStringList{"#t"});
    ASSERT_EQ(b->Attributes().Count(), 1);
    EXPECT_TRUE(b->Attributes().Exists(QStringLiteral("x")));
    EXPECT_EQ(b->Attributes().Item(QStringLiteral("x"))->NodeValue(), QStringLiteral("1"));

    // Comparing shared pointers compares addresses, so the path has to return the very node that
    // sits in the tree, not an equal copy.
    EXPECT_EQ(a->SelectSingleNode(QStringLiteral("b[@x=\"1\"]")), b);
    // A path that matches nothing is no error: the single form answers null and the plural form an
    // empty collection.
    EXPECT_EQ(a->SelectSingleNode(QStringLiteral("b[@x=\"2\"]")), nullptr);
    EXPECT_EQ(a->SelectNodes(QStringLiteral("b[@x=\"2\"]")).Count(), 0);
    EXPECT_EQ(a->SelectSingleNode(QStringLiteral("B")), nullptr); // names are exact
    const NodePtr x = b->SelectSingleNode(QStringLiteral("@x"));
    ASSERT_TRUE(x);
    EXPECT_EQ(x->NodeValue(), QStringLiteral("1"));
    EXPECT_EQ(a->SelectSingleNode(QStringLiteral("b/@x"))->NodeValue(), QStringLiteral("1"));
    // An empty step selects the text children.
    EXPECT_EQ(a->SelectSingleNode(QStringLiteral("b/"))->Text(), QStringLiteral("t"));
    // An element reads as its start tag followed by its descendants' texts.
    EXPECT_EQ(a->Text(), QStringLiteral("<a><b x=\"1\">t<c/>"));

    // IDs come from the document's counter in document order, end tags
    // included.
    EXPECT_EQ(a->ID(), QStringLiteral("0"));
    EXPECT_EQ(b->ID(), QStringLiteral("1"));
    // Counted through: <a> takes 0, <b> 1, the text t 2 and the end tag </b> 3, which leaves 4 for
    // <c/>.
    EXPECT_EQ(a->ChildNodes().Item(2)->ID(), QStringLiteral("4"));
}

TEST(CXmlDOMDocumentTest, TheForgivingRulesOfNesting)
{
    struct Case {
        const char* xml;
        const char* shape;
    };
    // End tags close whatever is innermost, without comparing names. In "<a>x</b>y</a>" the </b>
    // closes a, so y lands at the top level and </a> finds nothing open. In the comment row "!--"
    // becomes an open element that takes b as its child, </x> closes it, and </a> then closes a.
    const Case cases[] = {
        {"<a> \r\n\t<b/>\n</a>", "a(b)"},                   // blank texts vanish
        {"<a> t </a>", "a(# t )"},                          // other texts keep their spaces
        {"<a>x</b>y</a>", "a(#x),#y"},                      // any end tag closes; a stray one is dropped
        {"<a><!-- c --><b/></x></a>", "a(!--(b))"},         // a comment opens an element
        {"plain text", "#plain text"},
        {"", ""},
        {"<?xml version=\"1.0\"?><r><?pi x?></r>", "xml,r(pi)"},
        {"<r><br/><br /></r>", "r(br,br)"},
        {"</x></y><a>", "a"},                               // stray end tags at the top
        {"<a><b><c>", "a(b(c))"},                           // left open without complaint
        {"text < no close", "#text < no close"},
        {"<a>1 > 0</a>", "a(#1 > 0)"},
        {"<a>&amp;</a>", "a(#&amp;)"},                       // no entity decoding
        {"<>< >", "()"},                                   // two unnamed elements
        {"<a><b>x</a>tail", "a(b(#x),#tail)"},              // </a> closes b
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.xml);
        EXPECT_EQ(ShapeOf(QString::fromUtf8(tc.xml)), QString::fromUtf8(tc.shape));
    }

    // A null string loads like an empty one: no nodes, and a null document element.
    CXmlDOMDocument empty;
    empty.LoadXML(QString());
    EXPECT_EQ(empty.DocumentElement(), nullptr);
    EXPECT_EQ(empty.ChildNodes().Count(), 0);

    CXmlDOMDocument declOnly;
    declOnly.LoadXML(QStringLiteral("<?xml version=\"1.0\"?>"));
    // The declaration is an ordinary child of the document, with attributes of its own, but
    // DocumentElement passes over it. Callers must therefore expect null even when ChildNodes is
    // not empty.
    EXPECT_EQ(declOnly.DocumentElement(), nullptr);
    EXPECT_EQ(declOnly.ChildNodes().Item(1)->NodeType(), CXmlDOMNode::DeclarationNode);
    EXPECT_EQ(declOnly.ChildNodes().Item(1)->Attributes().Item(QStringLiteral("version"))->NodeValue(),
              QStringLiteral("1.0"));
}

TEST(CXmlDOMDocumentTest, NodeNamesAndAttributes)
{
    struct Case {
        const char* tag;
        const char* name;
        QStringList attributes; // name=value
    };
    // In b="1"c="2" the quote directly followed by c does not end the value, which runs on to
    // 1"c="2. Single quotes, or spaces around the equals sign, yield no attribute at all, so that
    // row keeps only d=3.
    const Case cases[] = {
        {"<Row>", "Row", {}},
        {"<templatestyle themeid=\"x\">", "templatestyle", {"themeid=x"}},
        {"<br/>", "br", {}},
        {"<br />", "br", {}},
        {"<a b=\"1\"c=\"2\">", "a", {"b=1\"c=\"2"}},
        {"<a b=\"it's a b\" c=\"&amp;\">", "a", {"b=it's a b", "c=&amp;"}},
        {"<a b='1' c = \"2\" d=\"3\"/>", "a", {"d=3"}},
        {"<a b=\"1\" b=\"2\">", "a", {"b=1"}},              // the first of a repeated name counts
        {"<a b=\"unterminated>", "a", {}},
        {"<  spaced   x=\"1\" >", "spaced", {"x=1"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.tag);
        CXmlDOMDocument doc;
        doc.LoadXML(QString::fromUtf8(tc.tag));
        const NodePtr node = doc.DocumentElement();
        ASSERT_TRUE(node);
        EXPECT_EQ(node->NodeName(), QString::fromUtf8(tc.name));
        QStringList attributes;
        for (const NodePtr& attribute : node->Attributes())
            attributes << attribute->NodeName() + QLatin1Char('=') + attribute->NodeValue();
        // Comparing whole lists also checks the order and that no extra attribute slipped in.
        EXPECT_EQ(attributes, tc.attributes);
    }

    // Attributes are parsed again after the text changes.
    CXmlDOMDocument doc;
    doc.LoadXML(QStringLiteral("<e a=\"1\">"));
    const NodePtr e = doc.DocumentElement();
    // This lookup has to come before SetText: it makes the node parse its old text once, so a
    // result wrongly kept would show up below as a surviving a.
    EXPECT_TRUE(e->Attributes().Exists(QStringLiteral("a")));
    e->SetText(QStringLiteral("<e z=\"9\">"));
    EXPECT_FALSE(e->Attributes().Exists(QStringLiteral("a")));
    EXPECT_EQ(e->Attributes().Item(QStringLiteral("z"))->NodeValue(), QStringLiteral("9"));
    EXPECT_FALSE(e->Attributes().Exists(QStringLiteral("Z"))); // exact case
}

TEST(CXmlDOMDocumentTest, PathsOverSeveralParentsAndTheAnalyticsReply)
{
    CXmlDOMDocument doc;
    doc.LoadXML(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<Report>\r\n"
        "  <Error><Description>Bad key</Description></Error>\r\n"
        "  <Row><Data>a1</Data><Data>a2</Data></Row>\r\n"
        "  <Row><Data>b1</Data></Row>\r\n"
        "</Report>\r\n"));
    const NodePtr report = doc.DocumentElement();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->NodeName(), QStringLiteral("Report"));
    // The trailing slash adds an empty step that moves from the element to its text child, giving
    // just "Bad key". Without it the element itself is read, and its text begins with the start
    // tag.
    EXPECT_EQ(report->SelectSingleNode(QStringLiteral("Error/Description/"))->Text(), QStringLiteral("Bad key"));
    EXPECT_EQ(doc.DocumentElement()->SelectSingleNode(QStringLiteral("Error/Description"))->Text(),
              QStringLiteral("<Description>Bad key"));
    // The second step runs over every Row found by the first, in document order: a1 and a2 from
    // one Row, then b1 from the next. Line breaks and indentation leave no nodes, so Item(1) of a
    // Data element is its text.
    const CXmlDOMNodes data = report->SelectNodes(QStringLiteral("Row/Data"));
    QStringList texts;
    for (const NodePtr& d : data)
        texts << d->ChildNodes().Item(1)->Text();
    EXPECT_EQ(texts, (QStringList{"a1", "a2", "b1"}));
    EXPECT_EQ(report->SelectSingleNode(QStringLiteral("Row/Data"))->Text(), QStringLiteral("<Data>a1"));

    // The theme manifest's path of three steps.
    CXmlDOMDocument themes;
    themes.LoadXML(QStringLiteral(
        "<themes><templatestyle themeid=\"1\"><templatefile name=\"a.htm\" resourceid=\"101\"/></templatestyle>"
        "<templatestyle themeid=\"2\"><templatefile name=\"a.htm\" resourceid=\"201\"/>"
        "<dependencies><dependency resourceid=\"7\" resourcetype=\"CSS\" name=\"s.css\"/></dependencies>"
        "</templatestyle></themes>"));
    const NodePtr root = themes.DocumentElement();
    // Both styles hold a templatefile named a.htm, so only the themeid condition separates
    // resource 201 from 101.
    EXPECT_EQ(root->SelectSingleNode(QStringLiteral(
                  "templatestyle[@themeid=\"2\"]/templatefile[@name=\"a.htm\"]/@resourceid"))->NodeValue(),
              QStringLiteral("201"));
    const NodePtr dependency = root->SelectSingleNode(
        QStringLiteral("templatestyle[@themeid=\"2\"]/dependencies/dependency"));
    ASSERT_TRUE(dependency);
    EXPECT_EQ(dependency->Attributes().Item(QStringLiteral("resourcetype"))->NodeValue(), QStringLiteral("CSS"));
    EXPECT_EQ(root->SelectSingleNode(QStringLiteral("templatestyle[@themeid=\"3\"]/templatefile")), nullptr);
    EXPECT_EQ(root->SelectSingleNode(QStringLiteral("templatestyle[@nope=\"1\"]")), nullptr);
}

TEST(CXmlDOMDocumentTest, InvalidPathsRaiseAndOddOnesDoNot)
{
    CXmlDOMDocument doc;
    doc.LoadXML(QStringLiteral("<a><b x=\"1\"/></a>"));
    const NodePtr a = doc.DocumentElement();
    // The paths that raise are the empty one and conditions lacking a value, the quotes around it,
    // or the closing quote and bracket.
    for (const char* path : {"", "b[@x]", "b[@x=1]", "b[@x=\"1"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(a->SelectNodes(QString::fromLatin1(path)), AppError);
    }
    // Only the absence of an exception is checked here; what these paths select is left open.
    for (const char* path : {"/", "//", "b/@x/c", "@", "@nope", "b[@x=\"1\"]trailing", "[@x=\"1\"]"}) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(a->SelectNodes(QString::fromLatin1(path)));
    }
}

TEST(CXmlDOMDocumentTest, DocumentsLoadTwiceAndNodesAreMadeByHand)
{
    CXmlDOMDocument doc;
    doc.LoadXML(QStringLiteral("<a/>"));
    // Loading again appends to the existing tree instead of replacing it. Since <a/> is already
    // closed, b becomes its sibling rather than its child.
    doc.LoadXML(QStringLiteral("<b>"));
    EXPECT_EQ(Names(doc.ChildNodes()), (QStringList{"a", "b"}));
    EXPECT_EQ(doc.ChildNodes().Item(2)->ID(), QStringLiteral("2")); // "<a/>" and its empty tail text used 0 and 1

    const NodePtr made = doc.CreateNode(CXmlDOMNode::TextNode, QStringLiteral("hi"));
    // The second load used 2 for <b> and 3 for its empty tail text. The counter runs on through
    // loads and CreateNode alike, which keeps IDs unique within the document.
    EXPECT_EQ(made->ID(), QStringLiteral("4"));
    EXPECT_EQ(doc.ChildNodes().Count(), 2); // not placed anywhere
    doc.DocumentElement()->AppendChild(made);
    // The refused call must leave the children as they were; the single "hi" in the text below
    // shows it.
    EXPECT_THROW(doc.DocumentElement()->AppendChild(made), AppError); // duplicate ID
    EXPECT_EQ(doc.DocumentElement()->Text(), QStringLiteral("<a/>hi"));
}

TEST(CXmlDOMDocumentTest, MalformedAndHugeInputsNeverCrash)
{
    // Deep nesting: built, read and destroyed without recursion.
    QString deep;
    for (int i = 0; i < 120000; ++i)
        deep += QStringLiteral("<d>");
    deep += QStringLiteral("x");
    {
        // The inner block ends the document's life inside the test, so tearing down the whole
        // chain of nested nodes is exercised too.
        CXmlDOMDocument doc;
        doc.LoadXML(deep);
        EXPECT_EQ(doc.ChildNodes().Count(), 1);
        // An element's text is its start tag plus all that its descendants contribute, so the
        // outermost one gives back the entire input: 120000 tags of 3 characters and the x, 360001
        // in all.
        EXPECT_EQ(doc.DocumentElement()->Text().size(), deep.size());
    }

    const char* junk[] = {"<<<<", ">>>>", "<a b=\"\"\"\" c=\"=\"\">", "<\"=\" \"=\">", "<?", "?>", "<?>",
                          "</", "<//>", "<a/b/c/>", "=\"=\"=\" \"", "<a\0b>"};
    for (const char* text : junk) {
        SCOPED_TRACE(text);
        CXmlDOMDocument doc;
        doc.LoadXML(QString::fromLatin1(text));
        // The results are dropped on purpose: a row passes when parsing and these three reads
        // neither crash nor throw.
        for (const NodePtr& node : doc.ChildNodes()) {
            node->Attributes();
            node->Text();
            node->SelectNodes(QStringLiteral("a/@b"));
        }
    }
}

} // namespace
