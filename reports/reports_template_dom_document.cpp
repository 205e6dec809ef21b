/*
 * Turns a template text into a tree of nodes, driven by directives in its HTML comments, and can
 * give the tree back as text. LoadTemplate first cuts the text into text and comment nodes, then
 * reads each comment's directive and places the node in the innermost open block, at the top level
 * or nowhere. CreateNode numbers the nodes from m_nodeCounter, and those numbers are the keys of
 * the top-level collection. Text, Clone and EncodeTexts start from that collection and leave
 * nested nodes to the nodes themselves.
 */
#include "reports/reports_template_dom_document.h"

#include "core/html_char_encoding.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"

#include <vector>

namespace {

using NodePtr = std::shared_ptr<CReportsTemplateDOMNode>;

const QString CommentStart = QStringLiteral("<!--");
const QString CommentEnd = QStringLiteral("-->");
const QString CrLf = QStringLiteral("\r\n");

// The directive text of a comment: without "<!--", blanks (only the blank
// character) removed at both ends.
QString DirectiveText(const QString& comment)
{
    // Only the opening mark is cut. The closing "-->", and a CR LF taken in with the comment, stay
    // at the end: "<!-- TemplateElse-->" gives "TemplateElse-->". The Write directive relies on
    // this to see whether a line break followed.
    const QString d = comment.mid(CommentStart.size());
    qsizetype first = 0;
    qsizetype last = d.size();
    while (first < last && d.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && d.at(last - 1) == QLatin1Char(' '))
        --last;
    return d.mid(first, last - first);
}

// None stands for an ordinary comment, which is kept as it is.
enum class Directive {
    None,
    ReplaceAlternate,
    Replace,
    Write,
    BeginRepeat,
    EndRepeat,
    BeginIf,
    EndIf,
    Else,
    BeginExists,
    EndExists,
};

// The directive that d begins with (case-sensitive prefix test, in this order).
Directive DirectiveOf(const QString& d)
{
    // The first match wins, so TemplateReplaceAlternate must stand before TemplateReplace, which
    // is a prefix of it; the other way round no alternate directive would be recognised.
    static const QList<QPair<QString, Directive>> keywords = {
        {QStringLiteral("TemplateReplaceAlternate"), Directive::ReplaceAlternate},
        {QStringLiteral("TemplateReplace"), Directive::Replace},
        {QStringLiteral("TemplateWrite"), Directive::Write},
        {QStringLiteral("TemplateBeginRepeat"), Directive::BeginRepeat},
        {QStringLiteral("TemplateEndRepeat"), Directive::EndRepeat},
        {QStringLiteral("TemplateBeginIf"), Directive::BeginIf},
        {QStringLiteral("TemplateEndIf"), Directive::EndIf},
        {QStringLiteral("TemplateElse"), Directive::Else},
        {QStringLiteral("TemplateBeginExists"), Directive::BeginExists},
        {QStringLiteral("TemplateEndExists"), Directive::EndExists},
    };
    for (const auto& keyword : keywords) {
        if (d.startsWith(keyword.first))
            return keyword.second;
    }
    return Directive::None;
}

} // namespace

QString CReportsTemplateDOMDocument::Text() const
{
    QString out;
    for (const auto& node : m_childNodes)
        out += node->Text();
    return out;
}

std::unique_ptr<CReportsTemplateDOMDocument> CReportsTemplateDOMDocument::Clone() const
{
    auto copy = std::make_unique<CReportsTemplateDOMDocument>();
    // The top level keeps its keys and running counter as they are, as a
    // node's children do.
    CReportsTemplateDOMNode::CloneNodes(m_childNodes, copy->m_childNodes);
    // With the counter carried over, nodes created later in the copy get numbers that do not clash
    // with the cloned keys.
    copy->m_nodeCounter = m_nodeCounter;
    return copy;
}

void CReportsTemplateDOMDocument::EncodeTexts() const
{
    for (const auto& node : m_childNodes)
        node->EncodeTexts();
}

// The node is returned unattached; the caller places it. A number is used up even when the node is
// later dropped, so IDs rise in order of creation but may have gaps among the nodes kept.
std::shared_ptr<CReportsTemplateDOMNode> CReportsTemplateDOMDocument::CreateNode(qint32 nodeType, const QString& text)
{
    auto node = std::make_shared<CReportsTemplateDOMNode>(nodeType, text);
    node->SetID(QString::number(m_nodeCounter));
    ++m_nodeCounter;
    return node;
}

// The name is found at its first occurrence anywhere in the directive, case ignored, which is why
// callers pass it with its "=". The value lies between the next two quote marks: for name="Title"
// dateformat='d', asking for "name=" gives Title. A missing attribute, a missing mark and an empty
// value all give an empty string. Either kind of mark opens a value and either kind closes it.
QString CReportsTemplateDOMDocument::GetAttribute(const QString& directive, const QString& attributeName)
{
    const qsizetype at = directive.indexOf(attributeName, 0, Qt::CaseInsensitive);
    if (at < 0 || attributeName.isEmpty())
        return {};
    const qsizetype from = at + attributeName.size();
    // The nearer of the two marks, or -1 if there is neither. The single cases are handled first
    // because a -1 would win in qMin.
    auto firstMark = [&directive](qsizetype start) {
        const qsizetype quote = directive.indexOf(QLatin1Char('"'), start);
        const qsizetype apostrophe = directive.indexOf(QLatin1Char('\''), start);
        if (quote < 0)
            return apostrophe;
        if (apostrophe < 0)
            return quote;
        return qMin(quote, apostrophe);
    };
    const qsizetype open = firstMark(from);
    if (open < 0)
        return {};
    const qsizetype close = firstMark(open + 1);
    if (close < 0)
        return {};
    return directive.mid(open + 1, close - open - 1);
}

// Takes True or False in any case, or a number, where anything but 0 is true: "2" is true, "0"
// false. Empty or other text sets ok to false, and only ok tells that apart from a real false.
bool CReportsTemplateDOMDocument::ReadBoolean(const QString& text, bool& ok)
{
    ok = true;
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (isNumber && !trimmed.isEmpty())
        return number != 0;
    ok = false;
    return false;
}

// The collection is filled only at the very end, so a directive that throws on the way leaves the
// document's nodes as they were. The counter is not reset, so IDs continue from earlier nodes.
void CReportsTemplateDOMDocument::LoadTemplate(const QString& text)
{
    // First pass: text and comment nodes in the order of the text.
    std::vector<NodePtr> nodes;
    qsizetype p = 0;
    while (true) {
        const qsizetype start = text.indexOf(CommentStart, p);
        if (start < 0)
            break;
        // The search starts behind the opening mark, so its dashes cannot serve as part of the
        // closing one: "<!-->" does not end a comment.
        const qsizetype end = text.indexOf(CommentEnd, start + CommentStart.size());
        if (end < 0)
            break; // an unterminated comment is part of the final text
        // A CR LF right behind a comment is taken into it, so that a directive on its own line
        // leaves no blank line. Replace directives stand for content within a line and keep their
        // break in the following text. In "A<!--TemplateElse-->", CR LF, "B", the comment starts
        // at 1 and ends at 20, then 22 with the break, and the next text is "B".
        qsizetype commentEnd = end + CommentEnd.size();
        if (text.mid(commentEnd, 2) == CrLf
            && !QStringView(text).mid(start).startsWith(QLatin1String("<!--TemplateReplace")))
            commentEnd += 2;
        // Comments that follow each other directly get no empty text node between them.
        if (start > p)
            nodes.push_back(CreateNode(CReportsTemplateDOMNode::TextNode, text.mid(p, start - p)));
        nodes.push_back(CreateNode(CReportsTemplateDOMNode::CommentNode, text.mid(start, commentEnd - start)));
        p = commentEnd;
    }
    // Added even when empty, so the last node is always text. An unterminated comment can only be
    // in this one, which the second pass relies on.
    nodes.push_back(CreateNode(CReportsTemplateDOMNode::TextNode, text.mid(p)));

    // Second pass: directives, and the nesting of blocks. Instead of moving
    // nodes out of the top-level collection, each node goes once to where it
    // ends up: the innermost open block, the top level, or nowhere.
    std::vector<NodePtr> topLevel;
    std::vector<NodePtr> open; // innermost last
    auto attach = [&](const NodePtr& node) {
        if (open.empty())
            topLevel.push_back(node);
        else
            open.back()->AppendChild(node);
    };

    // An unterminated comment at the end is text; with blocks still open it is
    // kept outside them, behind their end directives. Written back inside a
    // block, the block's end directive would close the comment and the text
    // would no longer load to the same tree. (Cut off before the last node is
    // placed, so that no collection ever has a node taken out again.)
    NodePtr tail;
    for (const NodePtr& node : nodes) {
        if (node->NodeType() != CReportsTemplateDOMNode::CommentNode) {
            // Compares addresses, which works because the loop goes through the vector by
            // reference and nothing is added to it meanwhile.
            if (&node == &nodes.back() && !open.empty()) {
                const qsizetype unterminated = node->OwnText().indexOf(CommentStart);
                if (unterminated >= 0) {
                    // The tail must be copied before the node's own text is shortened. If nothing
                    // is left in front of it, the node is not placed at all.
                    tail = CreateNode(CReportsTemplateDOMNode::TextNode, node->OwnText().mid(unterminated));
                    node->SetText(node->OwnText().left(unterminated));
                    if (node->OwnText().isEmpty())
                        continue;
                }
            }
            attach(node);
            continue;
        }
        const QString d = DirectiveText(node->OwnText());
        const Directive directive = DirectiveOf(d);
        switch (directive) {
        case Directive::None:
            attach(node);
            break;
        case Directive::ReplaceAlternate: {
            const QString name = GetAttribute(d, QStringLiteral("name="));
            // Without a name the node keeps its comment type and its text.
            if (!name.isEmpty()) {
                node->SetNodeType(CReportsTemplateDOMNode::AlternateNode);
                node->SetName(name);
                node->SetOddValue(GetAttribute(d, QStringLiteral("oddvalue=")));
                node->SetEvenValue(GetAttribute(d, QStringLiteral("evenvalue=")));
            }
            attach(node);
            break;
        }
        case Directive::Replace: {
            const QString name = GetAttribute(d, QStringLiteral("name="));
            if (!name.isEmpty()) {
                node->SetNodeType(CReportsTemplateDOMNode::ReplaceNode);
                node->SetName(name);
                node->SetDateFormat(GetAttribute(d, QStringLiteral("dateformat=")));
                node->SetLinkClass(GetAttribute(d, QStringLiteral("linkclass=")));
            }
            attach(node);
            break;
        }
        case Directive::Write: {
            QString value = GetAttribute(d, QStringLiteral("text="));
            bool ok = false;
            const bool decode = ReadBoolean(GetAttribute(d, QStringLiteral("decode=")), ok);
            // The decode attribute is required: absent or unreadable, it ends the whole load with
            // error 13.
            if (!ok)
                throw AppError(13, QStringLiteral("Type mismatch"), QStringLiteral("CReportsTemplateDOMDocument"));
            // UrlDecode runs before DecodeEntities, so the entities are looked for in its result
            // and not in the raw attribute.
            if (decode)
                value = modHTMLCharEncoding::DecodeEntities(CommonProcs::UrlDecode(value, 65001));
            // The first pass took the line break into the comment; it is put back here because the
            // comment's text is replaced by the value.
            if (d.endsWith(CrLf))
                value += CrLf;
            node->SetNodeType(CReportsTemplateDOMNode::TextNode);
            node->SetText(value);
            attach(node);
            break;
        }
        case Directive::BeginRepeat:
        case Directive::BeginIf:
        case Directive::BeginExists: {
            const QString condition = GetAttribute(
                d, directive == Directive::BeginRepeat ? QStringLiteral("name=") : QStringLiteral("condition="));
            // A block without its name or condition is not opened, nor is one that would nest
            // deeper than MaxBlockDepth.
            if (condition.isEmpty() || open.size() >= static_cast<size_t>(MaxBlockDepth)) {
                attach(node); // stays a comment
                break;
            }
            if (directive == Directive::BeginRepeat) {
                node->SetNodeType(CReportsTemplateDOMNode::RepeatNode);
                node->SetName(condition);
            } else if (directive == Directive::BeginIf) {
                node->SetNodeType(CReportsTemplateDOMNode::IfNode);
                node->SetCondition(condition);
                node->SetName(condition);
                node->SetTestValue(GetAttribute(d, QStringLiteral("value=")));
            } else {
                node->SetNodeType(CReportsTemplateDOMNode::ExistsNode);
                node->SetCondition(condition);
                node->SetName(condition);
                QString testValue = GetAttribute(d, QStringLiteral("exists="));
                // The exists attribute comes first; value is read only when that is absent or
                // empty.
                if (testValue.isEmpty())
                    testValue = GetAttribute(d, QStringLiteral("value="));
                node->SetTestValue(testValue);
            }
            // Attached before it is pushed: once it is the innermost open block, attach would make
            // it its own child.
            attach(node);
            open.push_back(node);
            break;
        }
        case Directive::EndRepeat:
        case Directive::EndIf:
        case Directive::EndExists: {
            const qint32 type = directive == Directive::EndRepeat ? CReportsTemplateDOMNode::RepeatNode
                                : directive == Directive::EndIf   ? CReportsTemplateDOMNode::IfNode
                                                                  : CReportsTemplateDOMNode::ExistsNode;
            // An end directive with no block open has nothing to close and leaves no trace in the
            // tree.
            if (open.empty())
                break; // dropped
            // Only the innermost block is compared. With a repeat open inside an if, an EndIf does
            // not reach past the repeat.
            if (open.back()->NodeType() == type) {
                open.pop_back(); // the closer itself is not kept
                break;
            }
            // Stays a comment where it stands, inside the open block: written
            // back there it loads the same again (at the top level, behind
            // the block's end directive, it would be a stray closer and dropped).
            attach(node);
            break;
        }
        case Directive::Else: {
            if (open.empty()
                || (open.back()->NodeType() != CReportsTemplateDOMNode::IfNode
                    && open.back()->NodeType() != CReportsTemplateDOMNode::ExistsNode)) {
                topLevel.push_back(node);
                break;
            }
            const NodePtr block = open.back();
            // The first branch is closed before the second is attached, so the two become siblings
            // and the one end directive that follows closes the second.
            open.pop_back();
            QString testValue;
            // The second branch is the same test with the opposite value. Only True and False, in
            // any case, have an opposite; other values leave testValue empty.
            if (block->TestValue().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                testValue = QStringLiteral("False");
            else if (block->TestValue().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                testValue = QStringLiteral("True");
            if (testValue.isEmpty()) {
                topLevel.push_back(node);
                break;
            }
            const bool isIf = block->NodeType() == CReportsTemplateDOMNode::IfNode;
            node->SetNodeType(block->NodeType());
            node->SetCondition(block->Condition());
            node->SetName(block->Name());
            node->SetTestValue(testValue);
            // The else is rewritten as a begin directive of its own, so that the text written back
            // describes two separate blocks. For an if on HasRows with True, the second reads
            // TemplateBeginIf condition="HasRows" value="False", between line breaks.
            node->SetText(CrLf + CommentStart
                          + (isIf ? QStringLiteral("TemplateBeginIf") : QStringLiteral("TemplateBeginExists"))
                          + QStringLiteral(" condition=\"") + block->Condition() + QStringLiteral("\" ")
                          + (isIf ? QStringLiteral("value=") : QStringLiteral("exists=")) + QLatin1Char('"')
                          + testValue + QLatin1Char('"') + CommentEnd + CrLf);
            attach(node);
            open.push_back(node);
            break;
        }
        }
    }

    if (tail)
        topLevel.push_back(tail);

    // Only top-level nodes are added here; nested ones already hang in their blocks. A block still
    // open at the end is kept with what it has gathered, without an error.
    for (const NodePtr& node : topLevel)
        m_childNodes.Add(node, node->ID());
}
