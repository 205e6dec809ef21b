#pragma once

#include <QString>
#include <QStringView>
#include <exception>

// Text rules of the mission module that the engine definitions drive: marker
// lists with character codes, blocks cut between markers, block rules,
// replacement lists and condition lists. Positions are 1-based; "without
// regard to case" means an upper-cased marker searched in an upper-cased copy
// (CommonModule::ToUpperCase), so positions in both correspond.
namespace MissionModule {

// The text with every character code "{A:" number "}" replaced by the
// character of that code in the ANSI code page (Windows-1252). The number is
// read like Val (leading digits; none reads as 0) and rounded; every
// occurrence of one code text is replaced at once, then the scan starts again
// from the beginning. A code outside 0 to 255 and an "{A:" that no "}"
// follows stay as they are written.
QString ExpandCharCodes(const QString& text);

// The position of the first alternative of a marker list found in the text.
// The list holds CR LF separated alternatives (empty lines skipped); an
// alternative is a main marker, optionally followed by "{AFTER}" and follow-up
// markers separated by "{AFTER}". The main marker is searched with letter case
// (callers pass upper-cased texts to ignore it); bAfterMarker moves the
// position behind it. The first follow-up marker that occurs at or after that
// position gives the position just after its first such occurrence. 0 when no
// alternative's main marker occurs.
qint32 GetPositionalKeyPos(QStringView text, const QString& markerList, bool bAfterMarker);
// The same for a text in its own letter case: the (upper-cased) markers are
// found where the upper-cased copy of the text holds them, without the copy.
qint32 GetPositionalKeyPosFolded(QStringView text, const QString& markerList, bool bAfterMarker);

// The block of the text from the start marker to the end marker, both found
// without regard to case. With bLeaveOutStart the block begins after the start
// marker and ends with the first character of the end marker; otherwise it
// begins with the start marker and ends with the end marker and the one
// character after it (so "</FORM" takes the ">" too). A missing end marker
// takes the rest of the text. The block is trimmed, its LFs become blanks and
// its CRs are removed. Empty when the start marker is missing.
QString ParseBlock(const QString& text, const QString& startMarker, const QString& endMarker,
                   bool bLeaveOutStart);

// The text after the replace list: its CR LF lines are read up to the first
// empty one; a line is a text to remove, or a text, "{@Replace}" (any letter
// case) and its replacement. Every occurrence of the line's text, letter case
// ignored, is replaced, the search going on behind each replacement; the lines
// apply one after another. An empty list or text gives the text unchanged.
QString ApplyReplaceList(const QString& list, const QString& text);

// The text after the block rules: CR LF lines of start marker, "{@}", end
// marker and optionally "{@Replace}" and a replacement (character codes
// expanded). Each block from a start marker through the next end marker
// (both without regard to case) is replaced, again and again, until the start
// or end marker is missing; a replacement that holds its own start marker is
// never matched again. A line without "{@}" or with an empty end marker
// changes nothing.
QString ApplyReplaceMacros(const QString& rules, const QString& text);

// The text between the first start marker and the first end marker after it,
// letter case counting. An empty start marker begins at the start of the
// text, an empty end marker runs to its end; a missing marker gives "".
QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker);

// Removes the content of every inline frame (between "<iframe ...>" and
// "</iframe", letter case ignored); the tags stay.
void RemoveIframes(QString& text);

// True when one line of the condition list holds for the text, letter case
// ignored: a text that occurs, "{@IFMISSING}" and a text that does not occur,
// or (with bEvaluate) a line of the macro language that expands to "<TRUE>".
// Character codes are expanded; empty lines, and lines whose expansion is
// empty (a macro value missing from the page), are passed over; an empty list
// is False. sEnginePackName names the engine to the macro language.
bool TestIfMissing(const QString& sEnginePackName, const QString& conditions, const QString& text,
                   bool bEvaluate);
// The same for a text that is already upper-cased (CommonModule::ToUpperCase),
// so that a caller testing several lists upper-cases a page once.
bool TestIfMissingUpper(const QString& sEnginePackName, const QString& conditions, const QString& upperText,
                        bool bEvaluate);
// The same for a part of an upper-cased text, read in place.
bool TestIfMissingUpper(const QString& sEnginePackName, const QString& conditions, QStringView upperText,
                        bool bEvaluate);
// The same for a text in its own letter case, read as its upper-cased copy
// would be, without making the copy (a macro line gets the copy made).
bool TestIfMissingFolded(const QString& sEnginePackName, const QString& conditions, QStringView text,
                         bool bEvaluate);

// Reports a failure of a routine of the module to the trace service.
void ReportFailure(const QString& procedure, const std::exception& error);

} // namespace MissionModule
