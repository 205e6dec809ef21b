#pragma once

#include "core/collection_ex.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class CReportsTemplateDOMNode;
struct ReportProgram;

// The nodes of a document or of a block, in order, each under the key of its
// ID (section markers inserted by the common report information have no key).
using CReportsTemplateDOMNodes = CCollectionExOf<std::shared_ptr<CReportsTemplateDOMNode>>;

// One node of a parsed report template (see CReportsTemplateDOMDocument for
// the markup): a comment, a text to write, a replace or alternate directive,
// or a repeat, if or exists block with its children. A node holds no link to
// its parent or document.
class CReportsTemplateDOMNode {
public:
    static constexpr qint32 CommentNode = 0;
    static constexpr qint32 RepeatNode = 1;
    static constexpr qint32 ReplaceNode = 2;
    static constexpr qint32 AlternateNode = 3;
    static constexpr qint32 TextNode = 4;
    static constexpr qint32 IfNode = 5;
    static constexpr qint32 ExistsNode = 6;

    CReportsTemplateDOMNode() = default;
    CReportsTemplateDOMNode(qint32 nodeType, const QString& text);
    CReportsTemplateDOMNode(const CReportsTemplateDOMNode&) = delete;
    CReportsTemplateDOMNode& operator=(const CReportsTemplateDOMNode&) = delete;

    qint32 NodeType() const { return m_nodeType; }
    void SetNodeType(qint32 nodeType)
    {
        m_nodeType = nodeType;
        m_codeSpace = nullptr;
        Edited();
    }

    // The serialisation: the own text, the Text of each child in order, and
    // for a block its end directive ("<!--TemplateEndRepeat-->",
    // "<!--TemplateEndIf-->", "<!--TemplateEndExists-->", no line end).
    QString Text() const;
    // Sets the own text.
    void SetText(const QString& text)
    {
        m_text = text;
        m_textUtf8.clear();
        Edited();
    }
    // The own text alone.
    const QString& OwnText() const { return m_text; }
    // Whether Text is the own text alone (no children, no end directive): a
    // plain text or comment node, or a directive.
    bool IsLeaf() const { return !IsBlock() && m_childNodes.Count() == 0; }
    // The row field the node's walker read last (ReportRow::Find): its place
    // and the row's own copy of the field's name; a hint only.
    struct FieldSlot {
        qsizetype place = -1;
        QString name;
    };
    FieldSlot& Slot() const { return m_slot; }
    // The code a report gave the node's name (a directive) or condition (an
    // if block) on the first visit (ReportWriter), kept under the report's
    // code space; NoCode when none was kept for that space. Changing the
    // name, condition or type forgets it.
    static constexpr qint32 NoCode = -0x7fffffff;
    qint32 Code(const void* space) const { return m_codeSpace == space ? m_code : NoCode; }
    void SetCode(const void* space, qint32 code) const
    {
        m_codeSpace = space;
        m_code = code;
    }
    // The own text as UTF-8 (QString::toUtf8), encoded on first use and kept.
    const QByteArray& OwnTextUtf8() const
    {
        if (m_textUtf8.isEmpty() && !m_text.isEmpty())
            EncodeOwnText();
        return m_textUtf8;
    }

    // Read back upper-cased (one code unit for one), so names compare case-blind;
    // stored that way, so reading it makes no copy.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name);
    QString DateFormat() const { return m_dateFormat; }
    void SetDateFormat(const QString& dateFormat) { m_dateFormat = dateFormat; }
    // Stored upper-cased.
    const QString& Condition() const { return m_condition; }
    void SetCondition(const QString& condition);
    const QString& TestValue() const { return m_testValue; }
    void SetTestValue(const QString& testValue)
    {
        m_testValue = testValue;
        m_testBoolean = TestUnread;
    }
    // The test value as a truth value (CReportsTemplateDOMDocument::ReadBoolean),
    // ok False when it is none; read on first use and kept.
    bool TestBoolean(bool& ok) const
    {
        if (m_testBoolean == TestUnread)
            ReadTestBoolean();
        ok = m_testBoolean != TestNone;
        return m_testBoolean == TestTrue;
    }
    QString ID() const { return m_id; }
    void SetID(const QString& id) { m_id = id; }
    const QString& OddValue() const { return m_oddValue; }
    void SetOddValue(const QString& oddValue) { m_oddValue = oddValue; }
    const QString& EvenValue() const { return m_evenValue; }
    void SetEvenValue(const QString& evenValue) { m_evenValue = evenValue; }
    const QString& LinkClass() const { return m_linkClass; }
    void SetLinkClass(const QString& linkClass)
    {
        m_linkClass = linkClass;
        Edited();
    }

    // A copy of the node and of every node below it, each child under the key
    // it has here: what parsing the same text again gives, read from this one
    // without changing it. Nothing a report's walk noted on these nodes is
    // copied (the codes, row field hints and walk lists of a report start
    // afresh on the copy).
    std::shared_ptr<CReportsTemplateDOMNode> Clone() const;
    // Encodes the own text of the node and of every node below it as UTF-8
    // (OwnTextUtf8), so that its Clones share the bytes.
    void EncodeTexts() const;
    // Makes into a Clone of each node of from, under the same keys, going on as from would.
    static void CloneNodes(const CReportsTemplateDOMNodes& from, CReportsTemplateDOMNodes& into);

    // Adds the node at the end of ChildNodes under its ID.
    void AppendChild(const std::shared_ptr<CReportsTemplateDOMNode>& node);
    bool HasChildNodes() const { return m_childNodes.Count() > 0; }
    // The children to change (a change made through the list given here
    // counts as made now, see EditCount).
    CReportsTemplateDOMNodes& ChildNodes()
    {
        Edited();
        return m_childNodes;
    }
    const CReportsTemplateDOMNodes& ChildNodes() const { return m_childNodes; }

    // The program a report's walk compiled of the node's children
    // (ReportProgram, kept by ReportWriter): made on first use and kept while
    // no node of any template changes. Every change of a node's type, text,
    // name, condition, link class or children (SetNodeType, SetText, SetName,
    // SetCondition, SetLinkClass, AppendChild, the non-const ChildNodes)
    // counts one more in EditCount, and a program made under another count
    // is made again.
    std::shared_ptr<ReportProgram>& Program() const { return m_program; }
    // How many changes of template nodes were made so far (see Program).
    static quint64 EditCount() { return s_editCount.load(std::memory_order_relaxed); }

    // True for the block types (repeat, if, exists).
    bool IsBlock() const { return m_nodeType == RepeatNode || m_nodeType == IfNode || m_nodeType == ExistsNode; }
    // The end directive of a block type; empty for the other types.
    static QString EndDirective(qint32 nodeType);

private:
    void AppendText(QString& out) const;
    void EncodeOwnText() const;
    void ReadTestBoolean() const;
    static void Edited() { s_editCount.fetch_add(1, std::memory_order_relaxed); }

    static inline std::atomic<quint64> s_editCount{1};

    // What a walk reads of a node comes first, close together.
    qint32 m_nodeType = CommentNode;
    enum TestState : qint8 { TestUnread, TestFalse, TestTrue, TestNone };
    mutable TestState m_testBoolean = TestUnread;
    mutable qint32 m_code = NoCode;
    mutable const void* m_codeSpace = nullptr;
    QString m_name;
    mutable FieldSlot m_slot;
    QString m_linkClass;
    mutable std::shared_ptr<ReportProgram> m_program;
    QString m_text;
    mutable QByteArray m_textUtf8;
    QString m_dateFormat;
    QString m_condition;
    QString m_testValue;
    QString m_id;
    QString m_oddValue;
    QString m_evenValue;
    CReportsTemplateDOMNodes m_childNodes;
};
