/*
 * Applies the rule lists of an engine definition to page text: markers are located, blocks cut or
 * replaced, and conditions tested. The searches that ignore letter case mostly run on an
 * upper-cased copy and then cut the original at the same offsets, which holds only while
 * upper-casing keeps the length of the text. Marker lists and condition lists are parsed through
 * readings kept per thread, so their parsers may depend on nothing but the list text. The marker
 * position search and ParseBlock report an exception to the trace and answer 0 or an empty text;
 * the condition tests let an error of the macro language reach the caller.
 */
#include "engines/mission_text.h"

#include "platform/app_error.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "engines/folded_search.h"
#include "engines/kept_readings.h"
#include "engines/macro_language.h"
#include "core/case_fold.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace MissionModule {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// The character of an ANSI code, or nothing when the number is no such code.
bool CharacterOfCode(const QString& digits, QString& character)
{
    double value = 0;
    try {
        value = Compat::Val(digits);
    } catch (const AppError&) {
        return false;
    }
    // Infinity and NaN are refused here, because the integer conversion below is defined only for
    // a value in range.
    if (!std::isfinite(value))
        return false;
    // Halves go to the even neighbour, so 64.5 gives 64 and 65.5 gives 66. The range is tested
    // after rounding: 255.4 is still code 255, while 255.5 becomes 256 and is refused.
    const double rounded = Compat::RoundHalfEven(value);
    if (rounded < 0 || rounded > 255)
        return false;
    const QByteArray byte(1, static_cast<char>(static_cast<int>(rounded)));
    // Code 0 is built directly as a text of one NUL character, so the result has exactly one
    // character without relying on how the decoder treats a zero byte.
    character = rounded == 0 ? QString(QChar(0)) : TextCodec::Decode(byte, TextCodec::Windows1252);
    return true;
}

// The CR LF separated lines of a list.
QStringList Lines(const QString& list)
{
    return list.split(LineBreak);
}

// Replaces [from, to) of text and of its upper-case copy.
void ReplaceSpan(QString& text, QString& upper, qsizetype from, qsizetype to, const QString& replacement,
                 const QString& upperReplacement)
{
    // Both texts get the same edit so that an offset found in one stays valid in the other; the
    // two replacements must therefore have equal length.
    text.replace(from, to - from, replacement);
    upper.replace(from, to - from, upperReplacement);
}

} // namespace

void ReportFailure(const QString& procedure, const std::exception& error)
{
    // An AppError is handed over whole and so keeps its own number; another exception is reported
    // with number 0 and its message text.
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        TraceLog::Instance().ReportError(QStringLiteral("MissionModule"), procedure, *appError);
    else
        TraceLog::Instance().ReportError(QStringLiteral("MissionModule"), procedure, 0,
                                         QString::fromLocal8Bit(error.what()));
}

QString ExpandCharCodes(const QString& text)
{
    // The prefix is matched with letter case, so "{a:65}" is a code only if the caller has
    // upper-cased the text before.
    static const QString prefix = QStringLiteral("{A:");
    if (!text.contains(prefix))
        return text;
    QString result = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = result.indexOf(prefix, from);
        if (start < 0)
            break;
        const qsizetype close = result.indexOf(QLatin1Char('}'), start + prefix.size());
        if (close < 0)
            break; // an unclosed code stays as it is written
        const QString codeText = result.mid(start, close + 1 - start);
        QString character;
        // The digits are what lies between prefix and brace: "{A:65}" has 6 characters, so mid(3,
        // 2) yields "65".
        if (CharacterOfCode(codeText.mid(prefix.size(), codeText.size() - prefix.size() - 1), character)) {
            // Every occurrence of this code at once, then scan again from the start:
            // each replacement shortens the text, so the scan ends.
            result.replace(codeText, character);
            // A replacement can complete another code to its left, hence the restart:
            // "{A:123}A:65}" first becomes "{A:65}" and then "A".
            from = 0;
        } else {
            // Stepping past the refused code is what keeps the loop from finding it again at once.
            from = start + 1; // no character of that code: the text stays
        }
    }
    return result;
}

namespace {

// The first occurrence of the marker at or after from: with folded, the
// marker is matched against the text's units in upper case.
qsizetype Find(QStringView text, QStringView marker, qsizetype from, bool folded)
{
    return folded ? FoldedSearch::IndexOf(text, marker, from) : text.indexOf(marker, from);
}

// A marker list: for each alternative, its main marker and then its
// follow-up markers, character codes expanded.
using MarkerAlternatives = QList<QStringList>;

// Cuts each line at "{AFTER}", so "<A{AFTER}B{AFTER}C" gives "<A", "B", "C". The rest of the line
// is appended even when it is empty, so each alternative has at least one part and its first part
// can be read without a check.
MarkerAlternatives ReadMarkerList(const QString& markerList)
{
    static const QString after = QStringLiteral("{AFTER}");
    MarkerAlternatives alternatives;
    for (const QString& rawLine : Lines(markerList)) {
        if (rawLine.isEmpty())
            continue;
        const QString line = ExpandCharCodes(rawLine);
        // The copy serves only to find "{AFTER}" in any letter case; the parts are cut from the
        // line itself and keep their case, which matters to the case-sensitive search.
        const QString upperLine = Upper(line);
        QStringList parts;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = upperLine.indexOf(after, from);
            if (at < 0) {
                parts << line.mid(from);
                break;
            }
            parts << line.mid(from, at - from);
            from = at + after.size();
        }
        alternatives.append(parts);
    }
    return alternatives;
}

// Alternatives are tried in list order, not by their place in the text. For "xx<TD>yy<B>zz" and
// the list "<TD>{AFTER}<B>" with bAfterMarker, the main marker is found at offset 2, position
// becomes 3 + 4 = 7, the follow-up is found at offset 8, and the result is 8 + 1 + 3 = 12, the
// first "z".
qint32 PositionalKeyPos(QStringView text, const QString& markerList, bool bAfterMarker, bool folded)
{
    try {
        // Both letter-case variants share these readings, since parsing a list does not depend on
        // how the text is searched.
        thread_local KeptReadings<MarkerAlternatives> lists;
        const MarkerAlternatives alternatives = lists.Of(markerList, ReadMarkerList);
        for (const QStringList& parts : alternatives) {
            const QString& main = parts.first();
            const qsizetype found = Find(text, main, 0, folded);
            if (found < 0)
                continue;
            qsizetype position = found + 1; // 1-based
            if (bAfterMarker)
                position += main.size();
            // The follow-ups are alternatives to one another, not a chain: each is searched from
            // the same position, and the first in list order that occurs decides, even if a later
            // one stands earlier in the text.
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QString& followUp = parts.at(i);
                if (position - 1 > text.size())
                    break;
                const qsizetype next = Find(text, followUp, position - 1, folded);
                if (next >= 0)
                    return static_cast<qint32>(next + 1 + followUp.size());
            }
            // Once a main marker is found, its alternative is final: with no follow-up present the
            // main marker's own position is the answer, and later alternatives are not tried.
            return static_cast<qint32>(position);
        }
    } catch (const std::exception& error) {
        ReportFailure(QStringLiteral("Function GetPositionalKeyPos"), error);
    }
    return 0;
}

} // namespace

qint32 GetPositionalKeyPos(QStringView text, const QString& markerList, bool bAfterMarker)
{
    return PositionalKeyPos(text, markerList, bAfterMarker, false);
}

qint32 GetPositionalKeyPosFolded(QStringView text, const QString& markerList, bool bAfterMarker)
{
    return PositionalKeyPos(text, markerList, bAfterMarker, true);
}

// For "<B>ab</B>" with markers "<B>" and "</B", begin is 3 with the start left out, the end marker
// is found at 5 and the block is "ab<"; with the start kept, the end is 5 + 3 + 1 = 9 and the
// whole text is taken.
QString ParseBlock(const QString& text, const QString& startMarker, const QString& endMarker,
                   bool bLeaveOutStart)
{
    try {
        const QString upperText = Upper(text);
        qsizetype begin = upperText.indexOf(Upper(startMarker));
        if (begin < 0)
            return {};
        if (bLeaveOutStart)
            begin += startMarker.size();
        qsizetype end = text.size(); // first position not taken, 0-based
        if (!endMarker.isEmpty()) {
            const qsizetype found = upperText.indexOf(Upper(endMarker), begin);
            // The minimum covers an end marker that closes the text, where no further character
            // follows to be taken.
            if (found >= 0)
                end = bLeaveOutStart ? found + 1 : std::min(text.size(), found + endMarker.size() + 1);
        }
        // This happens when the start marker is left out and nothing follows it.
        if (end <= begin)
            return {};
        QString block = text.mid(begin, end - begin);
        qsizetype first = 0;
        qsizetype last = block.size();
        // Blanks are trimmed before line breaks are converted, so a line break at either edge of
        // the block survives as a blank. A CR LF inside the block ends up as a single blank.
        while (first < last && block.at(first) == u' ')
            ++first;
        while (last > first && block.at(last - 1) == u' ')
            --last;
        block = block.mid(first, last - first);
        block.replace(QLatin1Char('\n'), QLatin1Char(' '));
        block.remove(QLatin1Char('\r'));
        return block;
    } catch (const std::exception& error) {
        ReportFailure(QStringLiteral("Function ParseBlock"), error);
    }
    return {};
}

// Character codes are not expanded here, unlike in the block rules: "{A:" in a line is ordinary
// text.
QString ApplyReplaceList(const QString& list, const QString& text)
{
    if (list.isEmpty() || text.isEmpty())
        return text;
    static const QString marker = QStringLiteral("{@REPLACE}");
    QString result = text;
    for (const QString& line : Lines(list)) {
        if (line.isEmpty())
            break;
        QString find = line;
        QString replacement;
        const qsizetype at = Upper(line).indexOf(marker);
        if (at >= 0) {
            find = line.left(at);
            replacement = line.mid(at + marker.size());
        }
        // An empty search text would be found at the same place forever, as the scan advances by
        // its length.
        if (find.isEmpty())
            continue;
        const QString upperFind = Upper(find);
        // The copy is made anew for each line, because the line before may have changed the text.
        const QString upperResult = Upper(result);
        QString replaced;
        qsizetype from = 0;
        while (true) {
            const qsizetype found = upperResult.indexOf(upperFind, from);
            if (found < 0)
                break;
            replaced += QStringView(result).mid(from, found - from);
            replaced += replacement;
            // The scan moves over the old text while the new one is built apart, so a replacement
            // is never searched by its own line: "a{@Replace}aa" turns "banana" into "baanaanaa"
            // and ends.
            from = found + find.size();
        }
        // The search text is not empty here, so from has moved exactly when something was
        // replaced.
        if (from > 0) {
            replaced += QStringView(result).mid(from);
            result = replaced;
        }
    }
    return result;
}

// The rule "<B{@}</B>{@Replace}-" turns "x<B>y</B>z" into "x-z": the start is found at 1, the end
// at 5, and offsets 1 up to 9 are replaced.
QString ApplyReplaceMacros(const QString& rules, const QString& text)
{
    if (rules.isEmpty())
        return text;
    static const QString separator = QStringLiteral("{@}");
    static const QString replaceMarker = QStringLiteral("{@REPLACE}");
    QString result = text;
    for (const QString& line : Lines(rules)) {
        const qsizetype split = line.indexOf(separator);
        if (split < 0)
            continue;
        // The line is split before its codes are expanded, so a code that yields a brace cannot
        // create a "{@}" separator.
        const QString startMarker = ExpandCharCodes(line.left(split));
        const qsizetype endFrom = split + separator.size();
        // A second "{@}" ends the end marker and its replacement; what follows it is ignored.
        const qsizetype further = line.indexOf(separator, endFrom);
        QString endMarker = ExpandCharCodes(further < 0 ? line.mid(endFrom) : line.mid(endFrom, further - endFrom));
        QString replacement;
        const qsizetype replaceAt = Upper(endMarker).indexOf(replaceMarker);
        if (replaceAt >= 0) {
            replacement = endMarker.mid(replaceAt + replaceMarker.size());
            endMarker = endMarker.left(replaceAt);
        }
        // A rule without an end marker would only clip the first character of each
        // start marker; it is passed over.
        if (endMarker.isEmpty())
            continue;
        const QString upperStart = Upper(startMarker);
        const QString upperEnd = Upper(endMarker);
        const QString upperReplacement = Upper(replacement);
        const bool replacementHoldsStart = upperReplacement.contains(upperStart);
        // One copy per rule is enough, as each replacement below is made in both texts.
        QString upper = Upper(result);
        qsizetype from = 0;
        while (true) {
            const qsizetype start = upper.indexOf(upperStart, from);
            if (start < 0)
                break;
            // Searching from one character on lets the same text serve as start and end marker:
            // the end is then its next occurrence, not the start itself.
            const qsizetype end = upper.indexOf(upperEnd, start + 1);
            if (end < 0)
                break;
            ReplaceSpan(result, upper, start, end + endMarker.size(), replacement, upperReplacement);
            // The text before the block held no start marker; a new one can only
            // begin where the replacement joins the text before it.
            if (replacementHoldsStart)
                from = start + replacement.size();
            else if (startMarker.isEmpty())
                from = 0;
            else
                from = std::max<qsizetype>(0, start - startMarker.size() + 1);
        }
    }
    return result;
}

QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker)
{
    qsizetype begin = 0;
    if (!startMarker.isEmpty()) {
        const qsizetype found = text.indexOf(startMarker);
        if (found < 0)
            return {};
        begin = found + startMarker.size();
    }
    qsizetype end = text.size();
    if (!endMarker.isEmpty()) {
        end = text.indexOf(endMarker, begin);
        // ParseBlock takes the rest of the text in this case; here a missing end marker means
        // there is no result.
        if (end < 0)
            return {};
    }
    return text.mid(begin, end - begin);
}

void RemoveIframes(QString& text)
{
    static const QString open = QStringLiteral("<IFRAME");
    static const QString close = QStringLiteral("</IFRAME");
    QString upper = Upper(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype tag = upper.indexOf(open, from);
        if (tag < 0)
            return;
        const qsizetype gt = upper.indexOf(QLatin1Char('>'), tag);
        if (gt < 0)
            return;
        const qsizetype end = upper.indexOf(close, gt + 1);
        // A frame that is never closed keeps its content, so a cut-off page does not lose its
        // remainder.
        if (end < 0)
            return;
        // In "<iframe src=a>xy</iframe>" the ">" is at 13 and the closing tag at 16, so 16 - 13 -
        // 1 = 2 characters go.
        text.remove(gt + 1, end - gt - 1);
        upper.remove(gt + 1, end - gt - 1);
        // The closing tag now stands here; its slash keeps it from matching the opening text, so
        // the scan goes on to the next frame.
        from = gt + 1;
    }
}

bool TestIfMissing(const QString& sEnginePackName, const QString& conditions, const QString& text,
                   bool bEvaluate)
{
    // Tested before the call so that an empty list does not cost an upper-cased copy of the page.
    if (conditions.isEmpty())
        return false;
    return TestIfMissingUpper(sEnginePackName, conditions, Upper(text), bEvaluate);
}

namespace {

const QString IfMissing = QStringLiteral("{@IFMISSING}");

// A line of a condition list, upper-cased, character codes expanded: whether
// it holds a macro, and what it asks of a page read without the macro
// language (a text that occurs, or that is missing).
struct ConditionLine {
    // The whole line, with any "{@IFMISSING}" in front, as the macro language receives it.
    QString line;
    bool macro = false;
    bool absence = false;
    // The text to look for, without that prefix; used when the line is not expanded.
    QString text;
};

QList<ConditionLine> ReadConditions(const QString& conditions)
{
    QList<ConditionLine> lines;
    // Upper-casing comes first so that codes, macros and "{@IFMISSING}" are recognised in whatever
    // letter case the definition uses.
    for (const QString& rawLine : Lines(Upper(conditions))) {
        if (rawLine.isEmpty())
            continue;
        ConditionLine read;
        read.line = ExpandCharCodes(rawLine);
        read.macro = read.line.contains(QStringLiteral("{@MACVAR:")) || read.line.contains(QStringLiteral("{FX:"));
        read.absence = read.line.startsWith(IfMissing);
        read.text = read.absence ? read.line.mid(IfMissing.size()) : read.line;
        lines.append(read);
    }
    return lines;
}

// A condition list against an upper-cased text; wholeText is that text as a
// string when the caller has one (the macro language reads a string). With
// folded, the text is in its own letter case and is read as its upper-cased
// copy would be.
bool ConditionsHold(const QString& sEnginePackName, const QString& conditions, QStringView upperText,
                    const QString* wholeText, bool bEvaluate, bool folded = false)
{
    static const QString isTrue = QStringLiteral("<TRUE>");
    if (conditions.isEmpty())
        return false;
    // The parsed lines depend neither on the engine nor on the page; macros are expanded afresh in
    // the loop for each page.
    thread_local KeptReadings<QList<ConditionLine>> lists;
    const QList<ConditionLine> lines = lists.Of(conditions, ReadConditions);
    for (const ConditionLine& read : lines) {
        bool absence = read.absence;
        QString line = read.text;
        // Without bEvaluate a macro line is searched for literally, as it is written in the
        // upper-cased list.
        if (bEvaluate && read.macro) {
            // Only a macro line needs the page as a string, so a caller with a view pays for the
            // copy only here.
            const QString page = wholeText != nullptr ? *wholeText
                                 : folded         ? CaseFold::ToUpper(upperText)
                                                  : upperText.toString();
            line = GlobalModule::ExpandMacros(read.line, page, sEnginePackName, 3);
            // ISTRUE answers "<True>" in mixed case, hence the upper-casing. A line that comes out
            // as just "<False>" goes on to the search below, where its small letters cannot match
            // an upper-cased page, so it does not hold.
            if (Upper(line.trimmed()) == isTrue)
                return true;
            // The prefix is looked for again, because the expansion replaces the whole line,
            // prefix included.
            absence = line.startsWith(IfMissing);
            if (absence)
                line = line.mid(IfMissing.size());
        }
        // A condition that came out empty (a macro value missing from the page)
        // says nothing about the page.
        if (line.isEmpty())
            continue;
        const bool occurs = folded ? FoldedSearch::Contains(upperText, line) : upperText.contains(line);
        // The line holds when a wanted text occurs (false, true) or an unwanted one does not
        // (true, false). One such line decides for the list.
        if (absence != occurs)
            return true;
    }
    return false;
}

} // namespace

bool TestIfMissingUpper(const QString& sEnginePackName, const QString& conditions, const QString& upperText,
                        bool bEvaluate)
{
    // Passing the string's address lets macro lines use the caller's text without building
    // another.
    return ConditionsHold(sEnginePackName, conditions, QStringView(upperText), &upperText, bEvaluate);
}

bool TestIfMissingUpper(const QString& sEnginePackName, const QString& conditions, QStringView upperText,
                        bool bEvaluate)
{
    return ConditionsHold(sEnginePackName, conditions, upperText, nullptr, bEvaluate);
}

bool TestIfMissingFolded(const QString& sEnginePackName, const QString& conditions, QStringView text,
                         bool bEvaluate)
{
    return ConditionsHold(sEnginePackName, conditions, text, nullptr, bEvaluate, true);
}

} // namespace MissionModule
