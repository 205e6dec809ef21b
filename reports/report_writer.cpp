/*
 * Renders a report by walking a template tree and writing the result to a file. The top-level
 * nodes are walked one by one, while a block's children are first compiled into a flat list of
 * steps that is kept on the block and run again for later rows. Steps lead to handlers, which ask
 * the report's hooks, the current row and the common tags, and which walk inner blocks in turn.
 * The walk shares the row stack with its top pointer, the kept code space, the countdown to the
 * next clock read and the cancel flag. Create sets up the code space before the walk and clears
 * rows and replaced programs after it.
 */
#include "reports/report_writer.h"

#include "core/case_fold.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_template_dom_document.h"
#include "reports/reports_template_mgr.h"
#include "reports/report_resources.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void RemoveFileIfPresent(const QString& path)
{
    // exists() follows a link to its target, so a link whose target is gone counts as absent
    // there. The isSymLink test catches that case and the link itself is removed.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!QFile::remove(path))
        throw AppError(AppError::FileError, QStringLiteral("The old report could not be removed: ") + path,
                       QStringLiteral("ReportWriter"));
}

} // namespace

ReportWriter::ReportWriter(QString className, QString reportNameText, qint32 templateNumber)
    : m_className(std::move(className)),
      m_ReportNameText(std::move(reportNameText)),
      m_templateNumber(templateNumber)
{
}

ReportWriter::~ReportWriter() = default;

bool ReportWriter::Create()
{
    TraceScope trace(m_className, QStringLiteral("Sub Create"), {});
    ReportOutput out;
    // Zero makes the first node read the clock, so a second Create does not start with the
    // countdown the last one left.
    m_nodesUntilClock = 0;
    bool opened = false;
    try {
        if (m_FileName.isEmpty())
            throw AppError(5, QStringLiteral("No report file name was given"), m_className);
        PrepareReport();
        RemoveFileIfPresent(m_FileName);
        if (!out.Open(m_FileName))
            throw AppError(AppError::FileError, QStringLiteral("The report file could not be opened: ") + m_FileName,
                           m_className);
        // From here on a failure deletes the file. Before this point the path may still hold the
        // old report, for instance when PrepareReport threw, and that must stay.
        opened = true;
        const QVariant templateReference = TemplateReference();
        if (!templateReference.isValid() || templateReference.toString().isEmpty())
            throw AppError(5, QStringLiteral("The report has no template"), m_className);
        std::unique_ptr<CReportsTemplateDOMDocument> document =
            GlobalModule::GetTemplateManager().LoadTemplate(templateReference);
        if (!document)
            throw AppError(AppError::FileError, QStringLiteral("The report template could not be loaded"), m_className);
        // The report's code space is asked once for the walk.
        m_codeSpace = CodeSpace();
        // A report without a code space answers nullptr, so the pointer alone cannot tell "asked,
        // none" from "not asked yet". The flag does, and while it is set CodeSpace() is not called
        // again.
        m_codeSpaceKept = true;
        ProcessNodes(document->ChildNodes(), &out);
        m_codeSpaceKept = false;
        // Freed only here, once the outermost walk has returned: until then a ProcessChildren
        // further up the stack may hold a reference to one of these programs.
        m_retiredPrograms.clear();
        FinishReport(out, templateReference);
        out.Close();
        PopRowsTo(0);
    } catch (const std::exception& error) {
        // The walk's state is reset before the error is reported, so it is in order whatever the
        // reporting call does.
        PopRowsTo(0);
        m_codeSpaceKept = false;
        m_retiredPrograms.clear();
        trace.ReportOrRethrow(error);
        try {
            out.Close();
        } catch (...) {
        }
        // The file is closed first, because some platforms refuse to remove an open file. A
        // half-written page is not left behind.
        if (opened)
            QFile::remove(m_FileName);
        return false;
    }
    // A separate try block: the page is already complete and closed, so a failure here must not
    // reach the handler above, which deletes the file.
    try {
        AfterReportClosed();
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return true;
}

// Inline: asked for every directive and if block of a walk.
inline bool ReportWriter::AnswerReplace(const Node& node, ReportOutput* out, QString& value)
{
    // Hooks can also run outside the walk, for example from FinishReport, when no space is kept.
    // The report is then asked directly.
    const void* const space = m_codeSpaceKept ? m_codeSpace : CodeSpace();
    if (!space)
        return ReplaceTag(node.Name(), node, out, value);
    const qint32 code = ReplaceCodeOf(node, space);
    // A negative code means the report does not know the name. The caller then goes on to the row
    // and the common tags, and ReplaceTag is not tried by name.
    return code >= 0 && ReplaceTagAt(code, node, out, value);
}

inline bool ReportWriter::AnswerIf(Node& node, bool& holds)
{
    const void* const space = m_codeSpaceKept ? m_codeSpace : CodeSpace();
    if (!space)
        return IfCondition(node.Condition(), node, holds);
    const qint32 code = IfCodeOf(node, space);
    return code >= 0 && IfConditionAt(code, node, holds);
}

// Inline: the walker's step before each node. False when the walk ends here.
inline bool ReportWriter::BeforeNode()
{
    if (m_CancelRequested)
        return false;
    // The clock is read on the walk's first node and then every few nodes:
    // reading it costs more than most nodes.
    if (m_nodesUntilClock-- <= 0) {
        // With 512 nodes per read, node 1 sets the count to 511, nodes 2 to 512 bring it down to
        // 0, and node 513 reads the clock again.
        m_nodesUntilClock = NodesPerClockRead - 1;
        ThrottledYield(WalkYieldIntervalMs);
        // The yield lets events run, and one of them may have called Cancel, so the flag is tested
        // a second time.
        if (m_CancelRequested)
            return false;
    }
    return true;
}

// Inline: an if block, walked in the walk of its parent's children.
inline bool ReportWriter::IfNodeStep(Node& node, ReportOutput* out)
{
    try {
        bool holds = false;
        if (!AnswerIf(node, holds)) {
            // A hook that declined may still have changed holds. It is reset so that a condition
            // nobody answers skips the block.
            holds = false;
            if (m_CommonInfo)
                m_CommonInfo->ProcessIfNode(node, holds);
        }
        // Without an output the condition is still evaluated and returned, but the children are
        // not walked.
        if (holds && out)
            ProcessChildren(node, out);
        return holds;
    } catch (...) {
        TrapFailure(node, out);
        return false;
    }
}

// Inline: one node of a walk, of the type given (the node's own).
inline void ReportWriter::ProcessNode(Node& node, qint32 type, ReportOutput* out)
{
    switch (type) {
    case Node::RepeatNode:
        ProcessRepeatNode(node, out);
        break;
    case Node::ReplaceNode:
        ProcessReplaceNode(node, out);
        break;
    case Node::AlternateNode:
        if (HandlesAlternate())
            WriteAlternateNode(node, out);
        else if (out)
            out->Write(node.Text());
        break;
    case Node::IfNode:
        IfNodeStep(node, out);
        break;
    case Node::ExistsNode:
        ProcessExistsNode(node, out);
        break;
    default:
        if (out) {
            // A template's own text is encoded once and written as bytes.
            if (node.IsLeaf())
                out->WriteUtf8(node.OwnTextUtf8());
            else
                out->Write(node.Text());
        }
        break;
    }
}

// The list's count and start are read anew for each node, so the loop follows a list that a
// handler changes on the way. Create uses this for the top level, and ProcessChildren falls back
// on it when the template was edited during a walk.
void ReportWriter::ProcessNodes(const Nodes& nodes, ReportOutput* out, qsizetype from)
{
    for (qsizetype i = from; i < nodes.Count(); ++i) {
        if (!BeforeNode())
            return;
        Node& node = *nodes.begin()[i];
        ProcessNode(node, node.NodeType(), out);
    }
}

// NoCode means the report was not asked yet under this space. Its answer is stored even when it is
// NotAnswered, so an unknown name costs one question and not one per row.
qint32 ReportWriter::ReplaceCodeOf(const Node& node, const void* space)
{
    qint32 code = node.Code(space);
    if (code == Node::NoCode) {
        code = ReplaceTagCode(node.Name());
        node.SetCode(space, code);
    }
    return code;
}

// Works as ReplaceCodeOf does, but the question is put with the block's condition instead of its
// name.
qint32 ReportWriter::IfCodeOf(const Node& node, const void* space)
{
    qint32 code = node.Code(space);
    if (code == Node::NoCode) {
        code = IfConditionCode(node.Condition());
        node.SetCode(space, code);
    }
    return code;
}

// Works in two passes. The first makes the steps and adds up the room their literals need; the
// second allocates that room once and copies the texts in. Allocating earlier would not do, since
// the steps keep raw pointers into the buffer, which must not move.
void ReportWriter::Compile(const Node& block, const void* space, ReportProgram& program)
{
    using Op = ReportProgram::Op;
    // Each literal's bytes start a padded run of their own, zeros behind them.
    constexpr qsizetype run = ReportOutput::PaddedRun;
    // Rounds up to whole runs. If a run were 16 bytes, a size of 20 would give (20 + 15) / 16 * 16
    // = 32, and a size of 0 would stay 0.
    auto padded = [](qsizetype size) { return (size + run - 1) / run * run; };
    const Nodes& children = block.ChildNodes();
    program.steps.clear();
    program.steps.reserve(static_cast<size_t>(children.Count()));
    qsizetype room = 0;
    qint32 place = 0;
    for (const std::shared_ptr<Node>& child : children) {
        Node& node = *child;
        ReportProgram::Step step;
        step.node = &node;
        // The index among the children, not among the steps: the two drift apart as soon as texts
        // are merged. ProcessChildren needs the child index to resume a walk in ProcessNodes.
        step.child = place++;
        step.type = node.NodeType();
        switch (step.type) {
        case Node::RepeatNode:
        case Node::AlternateNode:
        case Node::ExistsNode:
            break;
        case Node::ReplaceNode:
            // A directive the report leaves to the row, with no link class
            // to add, writes the row's field when the row has it.
            if (space) {
                step.code = ReplaceCodeOf(node, space);
                if (step.code >= 0)
                    step.op = Op::Tag;
                else if (node.LinkClass().isEmpty())
                    step.op = Op::RowField;
            }
            break;
        case Node::IfNode:
            // The step becomes an If even when the code is NotAnswered. RunIf then puts the
            // condition to the common tags.
            if (space) {
                step.op = Op::If;
                step.code = IfCodeOf(node, space);
            }
            break;
        default:
            // A template's own text, encoded once; texts in a row make one literal.
            if (node.IsLeaf()) {
                const qsizetype size = node.OwnTextUtf8().size();
                if (!program.steps.empty() && program.steps.back().op == Op::Literal) {
                    ReportProgram::Step& last = program.steps.back();
                    // Adds only the growth in whole runs. With runs of 16, a literal of 10 bytes
                    // that gains 10 more goes from 16 to 32, so room grows by 16.
                    room += padded(last.size + size) - padded(last.size);
                    last.size += size;
                    // The count serves twice: the copying loop below uses it to find the merged
                    // children, and the walk takes that many nodes off its clock countdown.
                    ++last.nodes;
                    continue;
                }
                step.op = Op::Literal;
                step.size = size;
                room += padded(size);
            }
            break;
        }
        program.steps.push_back(std::move(step));
    }
    // At least one byte is allocated, so a block without literal text still gets a valid buffer.
    program.bytes = std::make_unique<char[]>(static_cast<size_t>(std::max<qsizetype>(room, 1)));
    char* at = program.bytes.get();
    const auto first = children.begin();
    for (ReportProgram::Step& step : program.steps) {
        if (step.op != Op::Literal)
            continue;
        step.bytes = at;
        char* to = at;
        // The merged children lie side by side, because any other kind of child pushes a step of
        // its own and ends the literal. A start and a count are therefore enough to find them.
        for (qint32 i = step.child; i < step.child + step.nodes; ++i) {
            const QByteArray& bytes = first[i]->OwnTextUtf8();
            if (!bytes.isEmpty())
                std::memcpy(to, bytes.constData(), static_cast<size_t>(bytes.size()));
            to += bytes.size();
        }
        std::memset(to, 0, static_cast<size_t>(padded(step.size) - step.size));
        // Moves on by the same padded size that the first pass counted into room, so the last
        // literal ends within the buffer.
        at += padded(step.size);
    }
    // These values record what the program was made from. ProcessChildren compares the edit count
    // while it runs, and a changed count ends the use of the steps.
    program.space = space;
    program.made = Node::EditCount();
    program.children = children.Count();
}

// The old program is moved aside and not destroyed, since the same block can be walked again from
// inside its own walk. The new one is stored only when Compile has finished, so a failure there
// leaves the block with no program, and the next walk compiles it again.
const ReportProgram& ReportWriter::MakeProgram(const Node& block, const void* space)
{
    std::shared_ptr<ReportProgram>& kept = block.Program();
    // A walk further up may still be running the program replaced here.
    if (kept)
        m_retiredPrograms.push_back(std::move(kept));
    auto program = std::make_shared<ReportProgram>();
    Compile(block, space, *program);
    kept = std::move(program);
    return *kept;
}

// Does the work of IfNodeStep with the code already in the step, so the node is not asked for it
// on each row.
void ReportWriter::RunIf(const ReportProgram::Step& step, ReportOutput* out)
{
    Node& node = *step.node;
    try {
        bool holds = false;
        if (step.code < 0 || !IfConditionAt(step.code, node, holds)) {
            holds = false;
            if (m_CommonInfo)
                m_CommonInfo->ProcessIfNode(node, holds);
        }
        if (holds && out)
            ProcessChildren(node, out);
    } catch (...) {
        TrapFailure(node, out);
    }
}

// Runs the block's steps in order. Literals and row fields are written right here; the rest goes
// to the handlers, which may come back to this method for inner blocks. A cancel ends the run
// between two steps, and an edit of the template hands the remaining children to ProcessNodes.
void ReportWriter::ProcessChildren(const Node& parent, ReportOutput* out)
{
    using Op = ReportProgram::Op;
    const ReportProgram& program = ProgramOf(parent);
    const quint64 made = program.made;
    // Whether only literals and row fields were written since the last look
    // at the template's changes and the cancel: neither can come of them, so
    // the next step needs no look (a handler or a yield may change both).
    bool quiet = false;
    for (const ReportProgram::Step& step : program.steps) {
        if (!quiet) {
            // A handler that changed a template node leaves the rest of the
            // children to be walked as they now stand.
            if (Node::EditCount() != made) {
                // Starts at the child index where this step begins, so the children already
                // written are not written twice. The steps themselves may point at nodes that no
                // longer fit the tree.
                ProcessNodes(parent.ChildNodes(), out, step.child);
                return;
            }
            if (m_CancelRequested)
                return;
        }
        // The clock is read as in BeforeNode, counting each child a step stands for.
        quiet = true;
        m_nodesUntilClock -= step.nodes;
        // With 2 nodes left, a literal made of 5 nodes gives -3: the clock is read and the count
        // becomes 509. A literal of more than 512 nodes can leave the count negative, and the next
        // step then reads the clock again.
        if (m_nodesUntilClock < 0) {
            m_nodesUntilClock += NodesPerClockRead;
            ThrottledYield(WalkYieldIntervalMs);
            if (m_CancelRequested)
                return;
            quiet = false;
        }
        switch (step.op) {
        case Op::Literal:
            if (out)
                out->WritePadded(step.bytes, step.size);
            continue;
        case Op::RowField:
            if (out && m_top) {
                // The step keeps the place and spelling of the last match, so rows with the same
                // layout find the field at once. When the row lacks the field, control falls out
                // of the switch to ProcessNode, which can still try the common tags.
                const qsizetype at = m_top->Find(step.node->Name(), step.place, step.spelling);
                if (at >= 0) {
                    try {
                        m_top->WriteRenderedAt(at, *out);
                    } catch (...) {
                        TrapFailure(*step.node, out);
                    }
                    // Also reached after a trapped failure. Going on to ProcessNode would write
                    // the directive a second time, after its error comment.
                    continue;
                }
            }
            break;
        case Op::Tag:
            quiet = false;
            ReplaceDirective(*step.node, out, step.code);
            continue;
        case Op::If:
            quiet = false;
            RunIf(step, out);
            continue;
        case Op::Node:
            break;
        }
        quiet = false;
        ProcessNode(*step.node, step.type, out);
    }
}

// An unknown block name copies the block's template text. Without an output nothing runs, so an
// exists test cannot set off a block.
void ReportWriter::ProcessRepeatNode(Node& node, ReportOutput* out)
{
    const size_t depth = m_RowStack.size();
    try {
        if (!out)
            return;
        if (!RepeatBlock(node.Name(), node, *out))
            out->Write(node.Text());
    } catch (...) {
        // A block that failed midway may have left rows on the stack. They are dropped first, so
        // that the nodes after the block see the row that was current before it.
        PopRowsTo(depth);
        TrapFailure(node, out);
    }
}

QString ReportWriter::ProcessReplaceNode(const Node& node, ReportOutput* out)
{
    return ReplaceDirective(node, out, Node::NoCode);
}

// The code has three cases: NoCode looks the answer up through AnswerReplace, a code of 0 or more
// calls the report's handler directly, and any other negative code skips the report. The value
// then comes from the first source that knows the name, with the node's own text as the last
// resort.
QString ReportWriter::ReplaceDirective(const Node& node, ReportOutput* out, qint32 code)
{
    try {
        QString value;
        const QString& name = node.Name();
        const bool answered = code == Node::NoCode ? AnswerReplace(node, out, value)
                                                   : code >= 0 && ReplaceTagAt(code, node, out, value);
        if (!answered) {
            const ReportRow* row = CurrentRow();
            // Rows of one block carry their fields in one order and under
            // one set of names: the field found for this directive in the
            // last row is tried first.
            Node::FieldSlot& slot = node.Slot();
            const qsizetype at = row ? row->Find(name, slot.place, slot.name) : -1;
            if (at >= 0) {
                // A field that no link class changes goes straight to the page.
                if (out && (node.LinkClass().isEmpty() || !m_CommonInfo || !AppliesLinkClass())) {
                    row->WriteRenderedAt(at, *out);
                    return {};
                }
                value = row->RenderedAt(at);
            } else {
                // A hook that declined may have left something in value, and the common tags must
                // start from an empty one.
                value.clear();
                // ProcessExistsNode relies on this fallback: it recognises an unknown name by
                // getting the node's own text back.
                if (!m_CommonInfo || !m_CommonInfo->ProcessReplaceNode(node, value))
                    value = node.Text();
            }
        }
        // An empty value takes no link class and writes nothing.
        if (out && !value.isEmpty()) {
            if (m_CommonInfo && AppliesLinkClass())
                m_CommonInfo->SpecifyLinkClass(node, value);
            out->Write(value);
        }
        return value;
    } catch (...) {
        TrapFailure(node, out);
        return {};
    }
}

namespace {

// The code space under which an alternate directive keeps whether it names
// "ITEMVALUE" (1) or not (0), asked once per template node.
const char AlternateNames = 0;

} // namespace

// Returns a pointer into the node, so the text is valid only while the node keeps it. The address
// of AlternateNames serves as the key, which keeps this answer apart from codes stored under a
// report's own space.
const QString* ReportWriter::AlternateValue(const Node& node)
{
    qint32 known = node.Code(&AlternateNames);
    if (known == Node::NoCode) {
        known = node.Name() == QLatin1String("ITEMVALUE") ? 1 : 0;
        node.SetCode(&AlternateNames, known);
    }
    if (known == 0)
        return nullptr;
    // Row 3 takes the odd value and row 4 the even one. Row 0, the default when there is no row,
    // is even. Testing against 0 and not 1 also makes -3 odd, as its remainder is -1.
    return (AlternateRowNumber() % 2 != 0) ? &node.OddValue() : &node.EvenValue();
}

void ReportWriter::WriteAlternateNode(const Node& node, ReportOutput* out)
{
    try {
        const QString* text = AlternateValue(node);
        if (text && out)
            out->Write(*text);
    } catch (...) {
        TrapFailure(node, out);
    }
}

// Unlike WriteAlternateNode this hands the text back as a copy. An unknown name and a failure both
// give an empty string.
QString ReportWriter::ProcessAlternateNode(const Node& node, ReportOutput* out)
{
    try {
        const QString* text = AlternateValue(node);
        if (!text)
            return {};
        if (out)
            out->Write(*text);
        return *text;
    } catch (...) {
        TrapFailure(node, out);
        return {};
    }
}

bool ReportWriter::ProcessIfNode(Node& node, ReportOutput* out)
{
    return IfNodeStep(node, out);
}

void ReportWriter::ProcessExistsNode(Node& node, ReportOutput* out)
{
    try {
        bool exists = false;
        if (!ExistsData(node.Condition(), node, exists)) {
            // A null output makes the directive compute its value and write nothing, not even an
            // error comment. A failure inside it comes back as an empty value and so counts as
            // missing.
            QString value = ProcessReplaceNode(node, nullptr);
            if (value == node.Text())
                value.clear();
            exists = !value.isEmpty();
        }
        // The test value turns the block either way: with "False" the children are walked when the
        // data are missing. A test value that is no truth value raises error 13, which is trapped
        // below.
        if (exists == TestValueOf(node) && out)
            ProcessChildren(node, out);
    } catch (...) {
        TrapFailure(node, out);
    }
}

qint32 ReportWriter::AlternateRowNumber()
{
    return RowNumber(QStringLiteral("ItemValue"), 0);
}

void ReportWriter::WalkRow(ReportRow row, const Node& node, ReportOutput& out)
{
    const size_t depth = m_RowStack.size();
    PushRow(std::move(row));
    try {
        ProcessChildren(node, &out);
    } catch (...) {
        // The stack is restored before the error travels on, so the handler that traps it works
        // with the row it had before.
        PopRowsTo(depth);
        throw;
    }
    PopRowsTo(depth);
}

void ReportWriter::PushRow(ReportRow&& row)
{
    m_RowStack.push_back(std::move(row));
    // The pointer stays valid while further rows are pushed, because push_back on a deque does not
    // move its elements.
    m_top = &m_RowStack.back();
}

void ReportWriter::PopRowsTo(size_t depth)
{
    while (m_RowStack.size() > depth)
        m_RowStack.pop_back();
    m_top = m_RowStack.empty() ? nullptr : &m_RowStack.back();
}

// The field count is taken in the initialiser list, before the body moves the row away. m_depth is
// the index the row will have on the stack.
ReportWriter::ReusedRow::ReusedRow(ReportWriter& writer, ReportRow row, ReportRow* keep)
    : m_writer(writer), m_depth(writer.m_RowStack.size()), m_fields(row.Count()), m_keep(keep)
{
    m_writer.PushRow(std::move(row));
}

ReportWriter::ReusedRow::~ReusedRow()
{
    std::deque<ReportRow>& stack = m_writer.m_RowStack;
    // The row may already be gone when a failed walk dropped it; keep is then left as it was. The
    // row is taken by its index and not from the top, since other rows may still lie above it.
    if (m_keep && stack.size() > m_depth) {
        ReportRow& row = stack[m_depth];
        row.Truncate(m_fields);
        *m_keep = std::move(row);
    }
    m_writer.PopRowsTo(m_depth);
}

void ReportWriter::ReusedRow::Walk(const Node& node, ReportOutput& out)
{
    // A failed walk before may have taken the row off the stack.
    if (m_writer.m_RowStack.size() != m_depth + 1)
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: the block's row is gone"),
                       m_writer.ClassName());
    m_writer.ProcessChildren(node, &out);
    // Skipped when the walk throws. The destructor truncates once more before it hands the row
    // over.
    Row().Truncate(m_fields);
}

QVariant ReportWriter::RowValue(const QString& name, const QVariant& defaultValue) const
{
    const ReportRow* row = CurrentRow();
    return row ? row->Value(name, defaultValue) : defaultValue;
}

QString ReportWriter::RowText(const QString& name, const QString& defaultValue) const
{
    const ReportRow* row = CurrentRow();
    return row ? row->Text(name, defaultValue) : defaultValue;
}

qint32 ReportWriter::RowNumber(const QString& name, qint32 defaultValue) const
{
    const ReportRow* row = CurrentRow();
    return row ? row->Number(name, defaultValue) : defaultValue;
}

bool ReportWriter::RowFlag(const QString& name, bool defaultValue) const
{
    const ReportRow* row = CurrentRow();
    return row ? row->Flag(name, defaultValue) : defaultValue;
}

bool ReportWriter::RowHas(const QString& name) const
{
    const ReportRow* row = CurrentRow();
    return row && row->Has(name);
}

QVariant ReportWriter::Field(const QString& name) const
{
    // RowHas is also false without a row, so CurrentRow() is not null further down.
    if (!RowHas(name))
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: the row has no field ") + name,
                       ClassName());
    return CurrentRow()->Value(name);
}

QString ReportWriter::FieldText(const QString& name) const
{
    if (!RowHas(name))
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: the row has no field ") + name,
                       ClassName());
    return RowText(name);
}

void ReportWriter::TypeMismatch()
{
    throw AppError(13, QStringLiteral("Type mismatch"), QStringLiteral("ReportWriter"));
}

void ReportWriter::ThrottledYield(qint64 intervalMs)
{
    const qint64 now = Clock::Instance().MonotonicMs();
    // The first call yields at once, as no time is stored. With an interval of 250, a gap of 250
    // ms returns and 251 ms yields. The absolute value lets a reading below the stored one yield
    // too once the gap is large enough.
    if (m_LastYieldTime && std::llabs(now - *m_LastYieldTime) <= intervalMs)
        return;
    Yield();
    // The clock is read again because the events themselves took time; the interval counts from
    // their end.
    m_LastYieldTime = Clock::Instance().MonotonicMs();
}

void ReportWriter::Yield()
{
    ++m_yieldCount;
    CommonProcs::YieldEvents("ReportWriter");
}

void ReportWriter::WalkEngineJumpList(const Node& node, ReportOutput& out)
{
    const MissionDataType& mission = Mission();
    const QString prefix = mission.SearchKeywordsCheck != 0 ? QStringLiteral("#KEY") : QStringLiteral("#URL");
    // Works on a copy, because walking a row may yield to events, and the loop must not depend on
    // the mission record staying unchanged.
    const QStringList engines = mission.PickedEngines;
    for (const QString& engine : engines) {
        // The same blank test as in AnyPickedEngine, so that method answers True exactly when this
        // loop writes at least one row.
        if (engine.trimmed().isEmpty())
            continue;
        ReportRow row;
        row.Set(QStringLiteral("EngineName"), engine);
        row.Set(QStringLiteral("EngineBookmark"), prefix + RankingReportTexts::EngineKey(engine));
        WalkRow(std::move(row), node, out);
    }
}

bool ReportWriter::AnyPickedEngine() const
{
    for (const QString& engine : Mission().PickedEngines) {
        if (!engine.trimmed().isEmpty())
            return true;
    }
    return false;
}

// These names must match the branches of PageRowTag, which does not call this method.
bool ReportWriter::IsPageRowTag(const QString& name)
{
    return name == QLatin1String("REPORTNAME") || name == QLatin1String("ENGINELINK")
           || name == QLatin1String("WEBPAGEURL") || name == QLatin1String("WEBPAGE");
}

// Apart from "REPORTNAME" these tags read the current row through FieldText, so a row without the
// field raises error 5. For a web address the prefix is added before the escaping, so the finished
// link is escaped as a whole. An unknown name leaves value untouched.
bool ReportWriter::PageRowTag(const QString& name, QString& value) const
{
    if (name == QLatin1String("REPORTNAME"))
        value = ReportEscaping::HtmlText(ReportNameText());
    else if (name == QLatin1String("ENGINELINK"))
        value = RankingReportTexts::EngineLink(FieldText(QStringLiteral("EngineName")));
    else if (name == QLatin1String("WEBPAGEURL"))
        value = ReportEscaping::LinkHref(RankingReportTexts::WithHttpPrefix(FieldText(QStringLiteral("Url"))));
    else if (name == QLatin1String("WEBPAGE"))
        value = ReportEscaping::HtmlText(FieldText(QStringLiteral("Url")));
    else
        return false;
    return true;
}

const MissionDataType& ReportWriter::Mission() const
{
    const MissionTable& missions = GlobalModule::Missions();
    // The index starts at -9999, so a report whose driver did not set one ends here with error 9.
    if (m_MissionIndex < 0 || m_MissionIndex >= missions.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), m_className);
    return missions.at(m_MissionIndex);
}

void ReportWriter::WriteErrorComment(const Node& node, ReportOutput* out, qint32 number, const QString& description)
{
    if (!out)
        return;
    QString text = description;
    // Without the angle brackets the description cannot close the comment early. "bad <tag>" with
    // number 13 becomes "<!--Error: bad tag (13)-->".
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    out->Write(QStringLiteral("<!--Error: ") + text + QStringLiteral(" (") + QString::number(number) +
               QStringLiteral(")-->"));
    out->Write(node.Text());
}

// Must be called from within a catch block, as the bare throw needs a current exception. When the
// output has failed, the error passes through the enclosing handlers, each of which rethrows it
// here, until Create catches it.
void ReportWriter::TrapFailure(const Node& node, ReportOutput* out)
{
    // A report file that cannot be written ends the report, not the directive.
    if (out && out->Failed())
        throw;
    qint32 number = 5;
    QString description = QStringLiteral("Invalid procedure call or argument");
    // Throws the current exception again just to sort it by type. An AppError brings its own
    // number and text, another standard exception keeps number 5 with its what() text, and
    // anything else keeps both defaults.
    try {
        throw;
    } catch (const AppError& error) {
        number = error.Number();
        description = error.Description();
    } catch (const std::exception& error) {
        description = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    // Writing the comment can fail as well. That matters only when the output itself has failed;
    // otherwise the new error is dropped and the walk goes on.
    try {
        WriteErrorComment(node, out, number, description);
    } catch (...) {
        if (out && out->Failed())
            throw;
    }
}
