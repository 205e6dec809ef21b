#pragma once

#include "core/collection_ex.h"

#include <QString>
#include <memory>

class CXmlDOMNode;

// An ordered collection of nodes, 1-based, keyed by each node's ID (the
// children of a node or of a document), by attribute name (the attributes of
// a node) or by generated keys (the result of a path selection).
using CXmlDOMNodes = CCollectionExOf<std::shared_ptr<CXmlDOMNode>>;

// One node of the small, forgiving XML model that CXmlDOMDocument builds: an
// element, a declaration or processing instruction, a text, or an attribute.
// No entities are decoded; Text holds the source text exactly.
//
// Paths for SelectNodes are steps separated by "/": a name selects the child
// elements of that name, name[@attr="value"] only those whose attribute has
// that value, @attr the attribute node, and an empty step the text children.
// Names and values are compared exactly.
class CXmlDOMNode {
public:
    static constexpr qint32 DeclarationNode = 0; // also attribute nodes
    static constexpr qint32 ElementNode = 1;
    static constexpr qint32 TextNode = 3;

    CXmlDOMNode() = default;
    ~CXmlDOMNode();
    CXmlDOMNode(const CXmlDOMNode&) = delete;
    CXmlDOMNode& operator=(const CXmlDOMNode&) = delete;

    qint32 NodeType() const { return m_nodeType; }
    // Also makes the attributes be parsed again at their next reading.
    void SetNodeType(qint32 nodeType);

    // A node without children gives its stored text; a node with children
    // its stored text followed by the Text of each child in order (a start
    // tag followed by the texts of its descendants, without end tags).
    QString Text() const;
    // Also makes the attributes be parsed again at their next reading.
    void SetText(const QString& text);

    QString ID() const { return m_id; }
    void SetID(const QString& id) { m_id = id; }

    // Adds the node to ChildNodes under its ID (AppError 457 when a child
    // with that ID is present).
    void AppendChild(const std::shared_ptr<CXmlDOMNode>& node);
    bool HasChildNodes() const { return m_childNodes.Count() > 0; }
    CXmlDOMNodes& ChildNodes() { return m_childNodes; }
    const CXmlDOMNodes& ChildNodes() const { return m_childNodes; }

    QString NodeName() const { return m_nodeName; }
    void SetNodeName(const QString& nodeName) { m_nodeName = nodeName; }

    QString NodeValue() const { return m_nodeValue; }
    void SetNodeValue(const QString& nodeValue) { m_nodeValue = nodeValue; }

    // The attribute nodes parsed from the stored Text (name="value" only),
    // keyed by exact attribute name, in the order written. Parsed at the first
    // reading and again after Text or NodeType changed. When a name is
    // written twice in one tag, the first one counts.
    const CXmlDOMNodes& Attributes() const;

    // The first node that SelectNodes gives, or nullptr.
    std::shared_ptr<CXmlDOMNode> SelectSingleNode(const QString& path) const;
    // The matching nodes in order; empty when none matches. An empty path,
    // or a step with "[@" not followed by name="value", raises AppError 5.
    CXmlDOMNodes SelectNodes(const QString& path) const;

private:
    void ParseAttributes() const;
    QList<std::shared_ptr<CXmlDOMNode>> SelectStep(const QString& step) const;

    qint32 m_nodeType = 0;
    QString m_text;
    QString m_id;
    QString m_nodeName;
    QString m_nodeValue;
    CXmlDOMNodes m_childNodes;
    mutable CXmlDOMNodes m_attributes;
    mutable bool m_parsed = false;
};
