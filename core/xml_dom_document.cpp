#include "core/xml_dom_document.h"
#include "platform/common_procs.h"

#include "core/object_value.h"
#include "core/stack.h"

#include <vector>

namespace {

// The platform's Trim: spaces (U+0020) only.
QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

} // namespace

std::shared_ptr<CXmlDOMNode> CXmlDOMDocument::DocumentElement() const
{
    for (const auto& node : m_childNodes) {
        if (node->NodeType() == CXmlDOMNode::ElementNode)
            return node;
    }
    return nullptr;
}

std::shared_ptr<CXmlDOMNode> CXmlDOMDocument::CreateNode(qint32 nodeType, const QString& nodeText)
{
    auto node = std::make_shared<CXmlDOMNode>();
    node->SetNodeType(nodeType);
    node->SetText(nodeText);
    node->SetID(QString::number(m_nodeCounter));
    ++m_nodeCounter;
    return node;
}

void CXmlDOMDocument::LoadXML(const QString& xml)
{
    // First pass: cut the text into a flat list of tags and texts.
    std::vector<std::shared_ptr<CXmlDOMNode>> flat;
    qsizetype start = 0;
    for (;;) {
        const qsizetype open = xml.indexOf(QLatin1Char('<'), start);
        if (open < 0)
            break;
        const qsizetype close = xml.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        if (open > start)
            flat.push_back(CreateNode(CXmlDOMNode::TextNode, xml.mid(start, open - start)));
        flat.push_back(CreateNode(CXmlDOMNode::ElementNode, xml.mid(open, close - open + 1)));
        start = close + 1;
    }
    flat.push_back(CreateNode(CXmlDOMNode::TextNode, xml.mid(start)));

    // Second pass: nest the nodes with a stack of open elements. Any end tag
    // closes the innermost open element; a stray one is dropped.
    CStack open;
    auto top = [&open]() { return ObjectOf<CXmlDOMNode>(open.Peek()); };
    for (const auto& node : flat) {
        const QString text = node->Text();
        bool placed = false;
        if (node->NodeType() == CXmlDOMNode::ElementNode) {
            if (text.startsWith(QLatin1String("<?")) && text.endsWith(QLatin1String("?>"))) {
                node->SetNodeType(CXmlDOMNode::DeclarationNode);
                node->SetNodeName(GetNodeName(*node));
            } else if (text.startsWith(QLatin1String("</"))) {
                open.Pop();
                continue;
            } else if (!text.endsWith(QLatin1String("/>"))) {
                node->SetNodeName(GetNodeName(*node));
                if (!open.IsEmpty()) {
                    top()->AppendChild(node);
                    placed = true;
                }
                open.Push(ObjectValue(node));
            } else {
                node->SetNodeName(GetNodeName(*node));
            }
        } else if (IsWhiteSpaceText(*node)) {
            continue;
        }
        if (placed)
            continue;
        const std::shared_ptr<CXmlDOMNode> parent = top();
        if (parent && parent != node)
            parent->AppendChild(node);
        else
            m_childNodes.Add(node, node->ID());
    }
}

QString CXmlDOMDocument::GetNodeName(const CXmlDOMNode& node)
{
    QString name = node.Text();
    if (node.NodeType() == CXmlDOMNode::DeclarationNode) {
        name.remove(QLatin1String("<?"));
        name.remove(QLatin1String("?>"));
    } else if (node.NodeType() == CXmlDOMNode::ElementNode) {
        if (name.endsWith(QLatin1String("/>")))
            name.chop(2);
        name.remove(QLatin1Char('<'));
        name.remove(QLatin1Char('>'));
    } else {
        return QString();
    }
    name = TrimSpaces(name);
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    return space < 0 ? name : name.left(space);
}

bool CXmlDOMDocument::IsWhiteSpaceText(const CXmlDOMNode& node)
{
    QString text = node.Text();
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    return TrimSpaces(text).isEmpty();
}
