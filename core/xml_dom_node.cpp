#include "core/xml_dom_node.h"

#include "platform/app_error.h"

#include <vector>

namespace {

AppError InvalidPath(const QString& what)
{
    return AppError(CXmlDOMNodes::InvalidArgumentError, what, QStringLiteral("CXmlDOMNode"));
}

} // namespace

CXmlDOMNode::~CXmlDOMNode()
{
    // Tear the subtree down without recursion, so that a deeply nested
    // document (a long run of unclosed tags) cannot exhaust the stack.
    std::vector<std::shared_ptr<CXmlDOMNode>> work(m_childNodes.begin(), m_childNodes.end());
    m_childNodes.RemoveAll();
    while (!work.empty()) {
        std::shared_ptr<CXmlDOMNode> node = std::move(work.back());
        work.pop_back();
        if (node.use_count() == 1) {
            work.insert(work.end(), node->m_childNodes.begin(), node->m_childNodes.end());
            node->m_childNodes.RemoveAll();
        }
    }
}

void CXmlDOMNode::SetNodeType(qint32 nodeType)
{
    m_nodeType = nodeType;
    m_parsed = false;
}

QString CXmlDOMNode::Text() const
{
    if (!HasChildNodes())
        return m_text;
    // Pre-order walk with an explicit stack (no recursion on deep trees).
    QString result;
    std::vector<const CXmlDOMNode*> pending{this};
    while (!pending.empty()) {
        const CXmlDOMNode* node = pending.back();
        pending.pop_back();
        result += node->m_text;
        for (qint32 i = node->m_childNodes.Count(); i >= 1; --i)
            pending.push_back(node->m_childNodes.Item(i).get());
    }
    return result;
}

void CXmlDOMNode::SetText(const QString& text)
{
    m_text = text;
    m_parsed = false;
}

void CXmlDOMNode::AppendChild(const std::shared_ptr<CXmlDOMNode>& node)
{
    m_childNodes.Add(node, node->ID());
}

const CXmlDOMNodes& CXmlDOMNode::Attributes() const
{
    if (!m_parsed)
        ParseAttributes();
    return m_attributes;
}

// Reads name="value" pairs from the stored text after the node's name. A
// value runs from the double quote after "=" to the next double quote that a
// space follows, so it may hold spaces and single quotes; the name is the
// text between the last space before it and the "=".
void CXmlDOMNode::ParseAttributes() const
{
    m_attributes = CXmlDOMNodes();
    m_attributes.SetCaseSensitiveKeys(true);
    m_parsed = true;

    const qsizetype namePos = m_text.indexOf(m_nodeName);
    QString rest = namePos < 0 ? m_text : m_text.mid(namePos + m_nodeName.size());
    if (rest.endsWith(QLatin1String("/>")) || rest.endsWith(QLatin1String("?>")))
        rest.chop(2);
    else if (rest.endsWith(QLatin1Char('>')))
        rest.chop(1);
    rest += QLatin1Char(' ');

    qsizetype pos = 0;
    for (;;) {
        const qsizetype equals = rest.indexOf(QLatin1String("=\""), pos);
        if (equals < 0)
            break;
        const qsizetype valueStart = equals + 2;
        const qsizetype valueEnd = rest.indexOf(QLatin1String("\" "), valueStart);
        if (valueEnd < 0)
            break;
        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), equals);
        if (space < 0)
            break;
        const QString name = rest.mid(space + 1, equals - space - 1);
        if (!m_attributes.Exists(name)) {
            auto attribute = std::make_shared<CXmlDOMNode>();
            attribute->SetNodeName(name);
            attribute->SetNodeValue(rest.mid(valueStart, valueEnd - valueStart));
            m_attributes.Add(attribute, name);
        }
        pos = valueEnd + 2;
    }
}

std::shared_ptr<CXmlDOMNode> CXmlDOMNode::SelectSingleNode(const QString& path) const
{
    const CXmlDOMNodes nodes = SelectNodes(path);
    return nodes.Count() > 0 ? nodes.Item(1) : nullptr;
}

CXmlDOMNodes CXmlDOMNode::SelectNodes(const QString& path) const
{
    if (path.isEmpty())
        throw InvalidPath(QStringLiteral("Empty XML path"));
    const QStringList steps = path.split(QLatin1Char('/'));
    QList<std::shared_ptr<CXmlDOMNode>> level = SelectStep(steps.first());
    for (qsizetype i = 1; i < steps.size() && !level.isEmpty(); ++i) {
        QList<std::shared_ptr<CXmlDOMNode>> next;
        for (const auto& node : level)
            next += node->SelectStep(steps.at(i));
        level = std::move(next);
    }
    CXmlDOMNodes result;
    for (const auto& node : level)
        result.Add(node);
    return result;
}

QList<std::shared_ptr<CXmlDOMNode>> CXmlDOMNode::SelectStep(const QString& step) const
{
    QList<std::shared_ptr<CXmlDOMNode>> matches;
    if (step.startsWith(QLatin1Char('@'))) {
        const QString name = step.mid(1);
        for (const auto& attribute : Attributes()) {
            if (attribute->NodeName() == name)
                matches.append(attribute);
        }
        return matches;
    }

    QString elementName = step;
    QString attributeName;
    QString wantedValue;
    const qsizetype test = step.indexOf(QLatin1String("[@"));
    const bool hasTest = test >= 0;
    if (hasTest) {
        elementName = step.left(test);
        const qsizetype equals = step.indexOf(QLatin1String("=\""), test + 2);
        if (equals < 0)
            throw InvalidPath(QStringLiteral("Invalid XML path step: ") + step);
        const qsizetype close = step.indexOf(QLatin1Char('"'), equals + 2);
        if (close < 0)
            throw InvalidPath(QStringLiteral("Invalid XML path step: ") + step);
        attributeName = step.mid(test + 2, equals - test - 2);
        wantedValue = step.mid(equals + 2, close - equals - 2);
    }

    for (const auto& child : m_childNodes) {
        if (child->NodeName() != elementName)
            continue;
        if (hasTest) {
            const CXmlDOMNodes& attributes = child->Attributes();
            if (!attributes.Exists(attributeName)
                || attributes.Item(attributeName)->NodeValue() != wantedValue)
                continue;
        }
        matches.append(child);
    }
    return matches;
}
