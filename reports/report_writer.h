#pragma once

#include "reports/report_program.h"
#include "reports/report_row.h"
#include "reports/reports_template_dom_node.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CReportsCommonInfo;
class ReportOutput;
struct MissionDataType;

// The frame that every ranking-report writer shares (the Summary, Detail,
// Engine Summary, Keyword Summary, Page and Keyword and Alert reports): the
// properties common to all, Create, Cancel, the node walker with its yield and
// its dispatch by node type, the row stack, and the handler mechanics:
// a block pushes rows, a tag is looked up in the report, then the current row,
// then the common tags; a failing handler writes an error comment into the
// page and rendering goes on.
//
// A report derives from it and answers its own names through the hooks below
// (RepeatBlock, ReplaceTag, IfCondition, ExistsData, AlternateRowNumber,
// TemplateReference, PrepareReport, FinishReport). Names a hook does not
// answer fall through to CReportsCommonInfo; what nobody knows is written
// unchanged (blocks, tags), skipped (if) or counted as missing (exists).
//
// Escaping: whatever a handler writes must be safe for its place. Row fields
// are written by their ReportRow::Kind; a report's own tags build their HTML
// with ReportEscaping; the common tags come ready from CReportsCommonInfo.
//
// Create writes the whole file before it returns: the old file is removed,
// the new one opened as UTF-8 through a buffered ReportOutput, the template
// loaded through the template manager and walked, and the file closed. It
// returns True when the report was written (also after a Cancel: the file then
// holds the page up to that point), False when the file could not be written
// or something failed before the walk could write it (the preparation, the
// old file's removal, the template): the caller then removes the file.
class ReportWriter {
public:
    ReportWriter(QString className, QString reportNameText, qint32 templateNumber);
    virtual ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Writes the report; see the class comment.
    bool Create();
    // Stops the walk before its next node; never cleared.
    void Cancel() { m_CancelRequested = true; }

    // ---- properties the driver sets ----
    void SetFileName(const QString& FileName) { m_FileName = FileName; }
    void SetMissionIndex(qint32 MissionIndex) { m_MissionIndex = MissionIndex; }
    // The common tags and conditions of the run; the caller keeps it alive.
    void SetCommonInfo(CReportsCommonInfo* CommonInfo) { m_CommonInfo = CommonInfo; }

    const QString& FileName() const { return m_FileName; }
    qint32 MissionIndex() const { return m_MissionIndex; }
    const QString& ReportNameText() const { return m_ReportNameText; }
    const QString& ClassName() const { return m_className; }
    qint32 TemplateNumber() const { return m_templateNumber; }
    bool CancelRequested() const { return m_CancelRequested; }

    // The minimum time between two yields of the node walker, and of a
    // report's own throttled yield (ThrottledYield).
    static constexpr qint64 WalkYieldIntervalMs = 250;
    // The walker reads the clock on its first node and then once per this many nodes.
    static constexpr qint32 NodesPerClockRead = 512;
    static constexpr qint64 LineYieldIntervalMs = 20;
    // The code of a name a report does not answer (ReplaceTagCode, IfConditionCode).
    static constexpr qint32 NotAnswered = -1;

protected:
    using Node = CReportsTemplateDOMNode;
    using Nodes = CReportsTemplateDOMNodes;

    // ---- what a report supplies ----

    // The template: a number (a built-in template's resource id) or a text
    // (the path of a custom theme's file). An empty value fails the report.
    virtual QVariant TemplateReference() = 0;
    // Runs before the old file is touched; a failure (AppError) ends Create
    // with False and leaves the old file.
    virtual void PrepareReport() {}
    // Runs after the walk (also after a cancel) with the template reference;
    // the Engine Summary report ends a built-in template's page here.
    virtual void FinishReport(ReportOutput& out, const QVariant& templateReference)
    {
        (void)out;
        (void)templateReference;
    }
    // A repeat block: True when the name is one of the report's blocks (its
    // rows are then written, usually with WalkRow per row); False for a name
    // the report does not know.
    virtual bool RepeatBlock(const QString& name, Node& node, ReportOutput& out)
    {
        (void)name, (void)node, (void)out;
        return false;
    }
    // A replace tag of the report: True with the value (ready to write) for a
    // tag it answers. out is nullptr when the caller only wants the value (an
    // exists test); a tag that writes lines itself writes them only then.
    virtual bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
    {
        (void)name, (void)node, (void)out, (void)value;
        return false;
    }
    // An if condition of the report: True when the report answers it, with
    // holds telling whether its children are walked. Read the test value with
    // TestValueOf (which raises the type mismatch for a non-Boolean text).
    virtual bool IfCondition(const QString& condition, Node& node, bool& holds)
    {
        (void)condition, (void)node, (void)holds;
        return false;
    }
    // An exists name of the report: True when it answers it, with exists
    // telling whether its data exist. Other names are tested through the
    // value a replace directive of that name would write.
    virtual bool ExistsData(const QString& condition, Node& node, bool& exists)
    {
        (void)condition, (void)node, (void)exists;
        return false;
    }
    // Names resolved once per template node: a report that gives a code
    // space (any address of its own, shared by the reports that use one set
    // of codes) is asked once per replace directive for ReplaceTagCode and
    // once per if block for IfConditionCode; the walker keeps the code in the
    // node and from then on calls ReplaceTagAt / IfConditionAt with it, for a
    // code >= 0, or goes straight to the row and the common tags for
    // NotAnswered. A code must not depend on the row or the walk's state
    // (what does goes into the handler). Without a code space the hooks
    // above are asked by name on every visit. Create asks for the code space
    // once, before its walk.
    virtual const void* CodeSpace() const { return nullptr; }
    virtual qint32 ReplaceTagCode(const QString& name) const
    {
        (void)name;
        return NotAnswered;
    }
    virtual bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
    {
        (void)code, (void)node, (void)out, (void)value;
        return false;
    }
    virtual qint32 IfConditionCode(const QString& condition) const
    {
        (void)condition;
        return NotAnswered;
    }
    virtual bool IfConditionAt(qint32 code, Node& node, bool& holds)
    {
        (void)code, (void)node, (void)holds;
        return false;
    }
    // Runs after the page was closed, when Create wrote it (also after a
    // cancel): a report that draws its graphs once its page is complete does
    // it here. A failure (AppError) is reported and the report still counts
    // as written; a graph that must not stop the others traps its own.
    virtual void AfterReportClosed() {}
    // Whether a replaced text gets its directive's link class added to its
    // anchors (CReportsCommonInfo::SpecifyLinkClass); a report that writes
    // its tags unchanged answers False.
    virtual bool AppliesLinkClass() const { return true; }
    // Whether the report answers alternate directives; without, the directive
    // is copied into the page as its comment (Summary and Detail reports).
    virtual bool HandlesAlternate() const { return true; }
    // The row number for "ITEMVALUE": by default the current row's
    // "ItemValue" (0 without one).
    virtual qint32 AlternateRowNumber();

    // ---- the walker and the handlers (each handler traps its failures) ----

    // Walks the nodes from the place given (0 for all).
    void ProcessNodes(const Nodes& nodes, ReportOutput* out, qsizetype from = 0);
    // Walks the node's children: runs the program compiled of them for this
    // report (ReportProgram), made on the first walk and kept in the node.
    void ProcessChildren(const Node& parent, ReportOutput* out);
    void ProcessRepeatNode(Node& node, ReportOutput* out);
    // The value of a replace directive; written (with its link class) when out
    // is given, and then a row field written straight comes back as "".
    QString ProcessReplaceNode(const Node& node, ReportOutput* out);
    QString ProcessAlternateNode(const Node& node, ReportOutput* out);
    // True when the block held (its children were walked, when out was given).
    bool ProcessIfNode(Node& node, ReportOutput* out);
    void ProcessExistsNode(Node& node, ReportOutput* out);

    // ---- helpers for the reports ----

    // Pushes the row, walks the block's children with it on top, pops it (also
    // when the walk fails).
    void WalkRow(ReportRow row, const Node& node, ReportOutput& out);
    // WalkRow for a block whose rows all have the same fields: the row is
    // pushed once, its values set anew (ReportRow::SetAt) before each Walk, and
    // the fields a walk added are dropped after it, so each walk sees what
    // WalkRow with a fresh row would. Popped when it ends; with keep given,
    // the row (with its first fields) is then moved there, for the next
    // block of the same kind to start from.
    class ReusedRow {
    public:
        ReusedRow(ReportWriter& writer, ReportRow row, ReportRow* keep = nullptr);
        ~ReusedRow();
        ReusedRow(const ReusedRow&) = delete;
        ReusedRow& operator=(const ReusedRow&) = delete;
        ReportRow& Row() { return *m_writer.m_top; }
        void Walk(const Node& node, ReportOutput& out);
        // Whether the row is still on top of the stack, as Walk needs it.
        bool Intact() const { return m_writer.m_RowStack.size() == m_depth + 1; }

    private:
        ReportWriter& m_writer;
        size_t m_depth;
        qsizetype m_fields;
        ReportRow* m_keep;
    };
    // The current row (top of the row stack); nullptr when the stack is empty.
    const ReportRow* CurrentRow() const { return m_top; }
    ReportRow* CurrentRow() { return m_top; }
    qsizetype RowDepth() const { return static_cast<qsizetype>(m_RowStack.size()); }
    // The place of the current row's field of that name, found through the
    // node's slot (ReportRow::Find): the handler of a directive or condition
    // that reads a row field passes its node. -1 without a row or field.
    // Inline: handlers ask it for every row.
    qsizetype RowField(const Node& node, const QString& name) const
    {
        if (!m_top)
            return -1;
        Node::FieldSlot& slot = node.Slot();
        return m_top->Find(name, slot.place, slot.name);
    }
    // A field of the current row, or the default (also without a row).
    QVariant RowValue(const QString& name, const QVariant& defaultValue = QVariant()) const;
    QString RowText(const QString& name, const QString& defaultValue = QString()) const;
    qint32 RowNumber(const QString& name, qint32 defaultValue = 0) const;
    bool RowFlag(const QString& name, bool defaultValue = false) const;
    bool RowHas(const QString& name) const;
    // A field of the current row that must be there: AppError 5 (invalid
    // procedure call or argument) when there is no row or it lacks the field.
    QVariant Field(const QString& name) const;
    QString FieldText(const QString& name) const;
    // The "ENGINEJUMPLIST" block of the ranking reports: a row a picked engine
    // (blank names skipped) with "EngineName" and "EngineBookmark" ("#KEY" or,
    // when the mission checks no keywords, "#URL", then the engine key).
    void WalkEngineJumpList(const Node& node, ReportOutput& out);
    // Whether the mission picked an engine with a name that is not blank.
    bool AnyPickedEngine() const;
    // The page row tags that the Alert and Page and Keyword reports answer
    // alike: "REPORTNAME", "ENGINELINK" (of the row's "EngineName"),
    // "WEBPAGEURL" and "WEBPAGE" (of its "Url"). True with the value for one of them.
    bool PageRowTag(const QString& name, QString& value) const;
    // Whether PageRowTag answers the name.
    static bool IsPageRowTag(const QString& name);

    // The directive's test value as a truth value: "True"/"False" in any
    // letter case or a number. Raises AppError 13 (type mismatch) otherwise.
    // Inline always: conditions read it for every row.
    Q_ALWAYS_INLINE static bool TestValueOf(const Node& node)
    {
        bool ok = false;
        const bool value = node.TestBoolean(ok);
        if (!ok)
            TypeMismatch();
        return value;
    }
    // Yields to the event loop when more than intervalMs passed since the last
    // yield of this writer (Clock::Instance()).
    void ThrottledYield(qint64 intervalMs = LineYieldIntervalMs);
    // How many times this writer yielded (tests, benchmarks).
    qint64 YieldCount() const { return m_yieldCount; }
    // For a report that writes what a walk of some nodes wrote before,
    // without walking them: takes the nodes from the walk's count to its
    // next clock read when they leave it at 0 or more, so that no yield of
    // the walk falls among them. False, with nothing taken, when one would:
    // the nodes are then walked.
    bool TakeNodesBeforeClock(qint32 count)
    {
        if (m_nodesUntilClock < count)
            return false;
        m_nodesUntilClock -= count;
        return true;
    }

    CReportsCommonInfo* CommonInfo() const { return m_CommonInfo; }
    // The mission record at MissionIndex; AppError 9 when there is none.
    const MissionDataType& Mission() const;

    // The error comment of a failing handler: "<!--Error: " description
    // (without "<" and ">") " (" number ")-->", then the node's own text.
    void WriteErrorComment(const Node& node, ReportOutput* out, qint32 number, const QString& description);

private:
    [[noreturn]] static void TypeMismatch();
    void TrapFailure(const Node& node, ReportOutput* out);
    bool BeforeNode();
    void ProcessNode(Node& node, qint32 type, ReportOutput* out);
    // The program of the block's children for the walk's code space, made
    // when the block has none that still holds. Inline: asked for every
    // block a row walks.
    const ReportProgram& ProgramOf(const Node& block)
    {
        const void* const space = m_codeSpaceKept ? m_codeSpace : CodeSpace();
        const std::shared_ptr<ReportProgram>& kept = block.Program();
        if (kept && kept->MadeFor(block, space)) [[likely]]
            return *kept;
        return MakeProgram(block, space);
    }
    const ReportProgram& MakeProgram(const Node& block, const void* space);
    void Compile(const Node& block, const void* space, ReportProgram& program);
    // The code of a replace directive or an if block under the code space,
    // asked of the report on the node's first visit and kept in the node.
    qint32 ReplaceCodeOf(const Node& node, const void* space);
    qint32 IfCodeOf(const Node& node, const void* space);
    // An if block of a program: its condition answered through its code,
    // its children walked when it holds.
    void RunIf(const ReportProgram::Step& step, ReportOutput* out);
    // ProcessReplaceNode with the report's code of the directive when the
    // caller has it (Node::NoCode: found through AnswerReplace).
    QString ReplaceDirective(const Node& node, ReportOutput* out, qint32 code);
    // An alternate directive's value for the current row, or nullptr when it
    // names no known alternation; WriteAlternateNode writes it without a copy.
    const QString* AlternateValue(const Node& node);
    void WriteAlternateNode(const Node& node, ReportOutput* out);
    // The report's own answer to a replace directive or an if block, through
    // the node's code when the report has a code space.
    bool AnswerReplace(const Node& node, ReportOutput* out, QString& value);
    bool AnswerIf(Node& node, bool& holds);
    bool IfNodeStep(Node& node, ReportOutput* out);
    void PushRow(ReportRow&& row);
    // Pops the rows above the depth given.
    void PopRowsTo(size_t depth);
    void Yield();

    QString m_className;
    QString m_FileName;
    qint32 m_MissionIndex = -9999;
    CReportsCommonInfo* m_CommonInfo = nullptr;
    QString m_ReportNameText;
    qint32 m_templateNumber = 0;
    // A deque: a row keeps its place while rows are pushed above it.
    std::deque<ReportRow> m_RowStack;
    // The row on top of the stack, or nullptr: kept by PushRow and PopRowsTo,
    // the only ways rows come and go.
    ReportRow* m_top = nullptr;
    // Programs a walk replaced while it may still run them: kept until the
    // next Create.
    std::vector<std::shared_ptr<ReportProgram>> m_retiredPrograms;
    // The code space of the walk under way (Create).
    const void* m_codeSpace = nullptr;
    bool m_codeSpaceKept = false;
    bool m_CancelRequested = false;
    std::optional<qint64> m_LastYieldTime;
    qint32 m_nodesUntilClock = 0;
    qint64 m_yieldCount = 0;
};
