#pragma once

#include "reports/reports_template_dom_node.h"

#include <QtGlobal>
#include <memory>
#include <vector>

// The children of a template block compiled for the walk of one report
// (ReportWriter): a flat list of steps, each a literal write (the bytes of
// one text, or of several texts in a row, copied as they stand), a row field
// write (a replace directive that the report leaves to the current row, its
// field found through a place kept in the step), a replace directive or an if
// block that the report answers (its code asked once) or any other node,
// which the walker dispatches by the type kept in the step. A repeat block is a loop of the report's
// own: its rows run the block's program once each.
//
// A program is made on a block's first walk under a report's code space and
// kept in the block's node until any template node changes
// (CReportsTemplateDOMNode::EditCount) or another code space walks it; every
// report's walk runs programs made this way.
struct ReportProgram {
    enum class Op : quint8 {
        Literal,
        RowField,
        // A replace directive the report answers: its code asked once.
        Tag,
        If,
        Node,
    };
    struct Step {
        CReportsTemplateDOMNode* node = nullptr;
        // Literal: the bytes, read on to the next multiple of
        // ReportOutput::PaddedRun (ReportOutput::WritePadded).
        const char* bytes = nullptr;
        qsizetype size = 0;
        // Tag: the report's code of the directive; If: of the condition
        // (ReportWriter::NotAnswered for a condition the report leaves to
        // the common information).
        qint32 code = 0;
        // The node's type, so that the walk dispatches without reading the node.
        qint32 type = 0;
        // The place of the step's first child among the block's children,
        // and how many children it stands for.
        qint32 child = 0;
        qint32 nodes = 1;
        Op op = Op::Node;
        // RowField: where the row had the field last and the row's own copy
        // of its name (ReportRow::Find); a hint only.
        mutable qsizetype place = -1;
        mutable QString spelling;
    };

    std::vector<Step> steps;
    // The literals' padded bytes.
    std::unique_ptr<char[]> bytes;
    // What the program was made for: the code space, the count of template
    // changes and the block's number of children then.
    const void* space = nullptr;
    quint64 made = 0;
    qsizetype children = 0;

    bool MadeFor(const CReportsTemplateDOMNode& block, const void* codeSpace) const
    {
        return space == codeSpace && made == CReportsTemplateDOMNode::EditCount()
               && children == block.ChildNodes().Count();
    }
};
