#pragma once

#include "core/xml_dom_node.h"

#include <QString>
#include <memory>

// The system's small, forgiving XML reader. LoadXML never rejects a text:
// whatever it is given becomes a tree. Tags are cut at "<" and ">"; a tag
// beginning "<?" and ending "?>" is a declaration, "</..." closes the
// innermost open element whatever its name, "<.../>" is an empty element,
// any other tag opens an element. Texts that are blank (spaces, tabs, line
// breaks) vanish; other texts are kept exactly. No entities are decoded;
// comments, CDATA and document types are not recognised ("<!-- c -->" opens
// an element named "!--").
class CXmlDOMDocument {
public:
    // The first element among the top-level nodes, or nullptr.
    std::shared_ptr<CXmlDOMNode> DocumentElement() const;
    // The top-level nodes, keyed by ID.
    CXmlDOMNodes& ChildNodes() { return m_childNodes; }
    const CXmlDOMNodes& ChildNodes() const { return m_childNodes; }

    // Builds the tree of the text; a second load adds its nodes beside those
    // of the first, under new IDs.
    void LoadXML(const QString& xml);

    // A new node with that type and text whose ID is the decimal text of the
    // document's node counter, which then grows by one. The node is put into
    // no collection.
    std::shared_ptr<CXmlDOMNode> CreateNode(qint32 nodeType, const QString& nodeText);

private:
    static QString GetNodeName(const CXmlDOMNode& node);
    static bool IsWhiteSpaceText(const CXmlDOMNode& node);

    CXmlDOMNodes m_childNodes;
    qint32 m_nodeCounter = 0;
};
