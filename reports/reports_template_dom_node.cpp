/*
 * Serialises, clones and prepares the nodes of a parsed report template. Text, Clone and
 * EncodeTexts walk the tree by recursion, so their depth is that of the nested blocks. The setters
 * here and AppendChild advance the edit counter that all nodes share, while Clone fills the fields
 * of the copy directly and leaves the counter alone.
 */
#include "reports/reports_template_dom_node.h"

#include "core/common_module.h"
#include "reports/reports_template_dom_document.h"


CReportsTemplateDOMNode::CReportsTemplateDOMNode(qint32 nodeType, const QString& text)
    : m_nodeType(nodeType), m_text(text)
{
}

QString CReportsTemplateDOMNode::Text() const
{
    QString out;
    AppendText(out);
    return out;
}

// One buffer goes down the whole tree, so no level builds a string of its own.
void CReportsTemplateDOMNode::AppendText(QString& out) const
{
    out += m_text;
    for (const auto& child : m_childNodes)
        child->AppendText(out);
    out += EndDirective(m_nodeType);
}

void CReportsTemplateDOMNode::EncodeOwnText() const
{
    m_textUtf8 = m_text.toUtf8();
}

void CReportsTemplateDOMNode::SetName(const QString& name)
{
    m_name = CommonModule::ToUpperCase(name);
    // Without this, Code would still return the code kept for the old name.
    m_codeSpace = nullptr;
    Edited();
}

void CReportsTemplateDOMNode::ReadTestBoolean() const
{
    bool read = false;
    const bool value = CReportsTemplateDOMDocument::ReadBoolean(m_testValue, read);
    // TestNone is kept as well, so a text that is no Boolean is parsed just once.
    m_testBoolean = !read ? TestNone : value ? TestTrue : TestFalse;
}

void CReportsTemplateDOMNode::SetCondition(const QString& condition)
{
    m_condition = CommonModule::ToUpperCase(condition);
    m_codeSpace = nullptr;
    Edited();
}

std::shared_ptr<CReportsTemplateDOMNode> CReportsTemplateDOMNode::Clone() const
{
    auto copy = std::make_shared<CReportsTemplateDOMNode>(m_nodeType, m_text);
    copy->m_textUtf8 = m_textUtf8;
    copy->m_name = m_name;
    copy->m_linkClass = m_linkClass;
    copy->m_dateFormat = m_dateFormat;
    copy->m_condition = m_condition;
    copy->m_testValue = m_testValue;
    copy->m_id = m_id;
    copy->m_oddValue = m_oddValue;
    copy->m_evenValue = m_evenValue;
    CloneNodes(m_childNodes, copy->m_childNodes);
    return copy;
}

void CReportsTemplateDOMNode::EncodeTexts() const
{
    // Called for the bytes it caches, which Clone can then hand on.
    OwnTextUtf8();
    for (const std::shared_ptr<CReportsTemplateDOMNode>& child : m_childNodes)
        child->EncodeTexts();
}

void CReportsTemplateDOMNode::CloneNodes(const CReportsTemplateDOMNodes& from, CReportsTemplateDOMNodes& into)
{
    into = from.Mapped([](const std::shared_ptr<CReportsTemplateDOMNode>& child) { return child->Clone(); });
}

void CReportsTemplateDOMNode::AppendChild(const std::shared_ptr<CReportsTemplateDOMNode>& node)
{
    Edited();
    // The key is the ID at this moment: set the ID first, as a later SetID does not change the
    // key.
    m_childNodes.Add(node, node->ID());
}

QString CReportsTemplateDOMNode::EndDirective(qint32 nodeType)
{
    switch (nodeType) {
    case RepeatNode: return QStringLiteral("<!--TemplateEndRepeat-->");
    case IfNode: return QStringLiteral("<!--TemplateEndIf-->");
    case ExistsNode: return QStringLiteral("<!--TemplateEndExists-->");
    default: return {};
    }
}
