#pragma once

#include "reports/reports_template_dom_node.h"

#include <QString>
#include <memory>

// One parsed report template.
//
// A template is ordinary HTML in which directives are HTML comments:
//   <!--TemplateReplace name="Tag" dateformat="..." linkclass="..."-->
//   <!--TemplateReplaceAlternate name="ItemValue" oddvalue="..." evenvalue="..."-->
//   <!--TemplateWrite text="..." decode="True|False"-->
//   <!--TemplateBeginRepeat name="List-->  ...  <!--TemplateEndRepeat-->
//   <!--TemplateBeginIf condition="Cond" value="True"-->  ...
//       <!--TemplateElse-->  ...  <!--TemplateEndIf-->
//   <!--TemplateBeginExists condition="Value" exists="True"-->  ...  <!--TemplateEndExists-->
// LoadTemplate cuts the text into comment and text nodes, recognises the
// directives and nests the blocks. It never fails on a malformed template
// (unknown or broken directives stay comments, a closer with no block open
// is dropped, one that closes another kind of block than the innermost open
// one stays a comment inside it, unclosed blocks keep what follows them, except an
// unterminated comment at the end, which is text at the top level); the one
// error it raises is for a TemplateWrite whose decode= is no Boolean text.
// The Text of a loaded document loads again to the same tree.
//
// Blocks nest at most MaxBlockDepth deep: a block opener deeper than that stays
// a comment, so a hostile template cannot make the recursive walks of the
// report writers run out of stack.
class CReportsTemplateDOMDocument {
public:
    static constexpr qint32 MaxBlockDepth = 128;

    CReportsTemplateDOMDocument() = default;
    CReportsTemplateDOMDocument(const CReportsTemplateDOMDocument&) = delete;
    CReportsTemplateDOMDocument& operator=(const CReportsTemplateDOMDocument&) = delete;

    // The top-level nodes.
    CReportsTemplateDOMNodes& ChildNodes() { return m_childNodes; }
    const CReportsTemplateDOMNodes& ChildNodes() const { return m_childNodes; }
    void SetChildNodes(const CReportsTemplateDOMNodes& nodes) { m_childNodes = nodes; }

    // The Text of every top-level node, joined.
    QString Text() const;

    // Parses the whole template text into ChildNodes. AppError 13 (type
    // mismatch) for a TemplateWrite whose decode= is missing or no Boolean text.
    void LoadTemplate(const QString& text);

    // A new document holding a copy of every node (CReportsTemplateDOMNode::
    // Clone): the document that loading the same text gives, made without
    // parsing, sharing no node with this one.
    std::unique_ptr<CReportsTemplateDOMDocument> Clone() const;
    // Encodes every node's own text as UTF-8 once, for the Clones to share;
    // call it before the document is read from several threads.
    void EncodeTexts() const;

    // A new node with that type and own text; its ID is the document's node
    // counter as decimal text, and the counter advances. The node is put into
    // no collection.
    std::shared_ptr<CReportsTemplateDOMNode> CreateNode(qint32 nodeType, const QString& text);

    // The value of an attribute (its name including "=") of a directive text,
    // found case-blind anywhere in it, between the first quotation mark or
    // apostrophe after the name and the next one of either kind; empty when
    // missing. (The private GetAttribute of the markup; public for tests.)
    static QString GetAttribute(const QString& directive, const QString& attributeName);

    // A Boolean text: "True"/"False" in any letter case or a number (0 false).
    // False in ok for any other text.
    static bool ReadBoolean(const QString& text, bool& ok);

private:
    CReportsTemplateDOMNodes m_childNodes;
    qint32 m_nodeCounter = 0;
};
