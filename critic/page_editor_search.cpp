/*
 * Finds the next place in a text where a keyword stands, either as a phrase or as the nearest of
 * its words, each also in its character reference forms. SearchNext is the entry: on a first
 * search it resets the positions and lets FindRegions record script, image and link ranges, then
 * it calls PhraseSearch or WordSearch, which step over hits in scripts and image tags. Positions
 * are 1-based and 0 means none. The resume positions, regions and cached hits last between calls,
 * so a changed text must be announced as a first search.
 */
#include "critic/page_editor_search.h"

#include "core/html_char_encoding.h"
#include "critic/mod_analyzer.h"

#include <QRegularExpression>

namespace {

Qt::CaseSensitivity Sensitivity(bool caseSensitive)
{
    return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

QStringList VariantsOf(const QString& word)
{
    QString named, decimal, hex;
    modHTMLCharEncoding::EncodeEntityForms(word, named, decimal, hex);
    // The plain word comes first; empty and repeated forms are dropped so that no form is searched
    // twice.
    QStringList forms{word};
    for (const QString& form : {named, decimal, hex}) {
        if (!form.isEmpty() && !forms.contains(form))
            forms.append(form);
    }
    return forms;
}

bool IsAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// 1-based position of what, searched from the 1-based start; 0 when absent.
qint32 InStr(const QString& text, const QString& what, qint32 start)
{
    // Converts to the 0-based index that Qt expects and back; a start below 1 counts as 1.
    const qsizetype at = text.indexOf(what, std::max<qint32>(start, 1) - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : static_cast<qint32>(at + 1);
}

bool TrimmedAway(char16_t u)
{
    // Covers control characters and the ASCII punctuation from "!" to "/" and from ":" to "@";
    // spaces, digits and letters stay.
    return u <= 31 || (u >= 33 && u <= 47) || (u >= 58 && u <= 64);
}

// The regions are found in order and do not overlap: the last one starting
// at or before the position is the only one that can hold it.
const QPair<qint32, qint32>* RegionOf(const QList<QPair<qint32, qint32>>& regions, qint32 position)
{
    // Yields the first region that starts behind the position, so the candidate is the one before
    // it. With regions 10-50 and 80-120, position 30 lies in the first and position 60 in none;
    // both ends count as inside.
    const auto after = std::upper_bound(regions.begin(), regions.end(), position,
                                        [](qint32 p, const QPair<qint32, qint32>& r) { return p < r.first; });
    if (after == regions.begin())
        return nullptr;
    const auto& region = *(after - 1);
    if (region.first >= 1 && region.second >= 1 && region.first <= position && position <= region.second)
        return &region;
    return nullptr;
}

} // namespace

qint32 PageEditorSearch::FindKeywordVariant(const QString& text, const QString& word, qint32 start, bool caseSensitive,
                                            QString& found)
{
    found.clear();
    if (word.isEmpty())
        return 0;
    qsizetype best = -1;
    for (const QString& form : VariantsOf(word)) {
        const qsizetype at = text.indexOf(form, std::max<qint32>(start, 1) - 1, Sensitivity(caseSensitive));
        // The earliest form wins, and at the same place the longest, so that a whole character
        // reference is taken and not just its beginning. The result is cut from the text and keeps
        // the page's own letter case.
        if (at >= 0 && (best < 0 || at < best || (at == best && form.size() > found.size()))) {
            best = at;
            found = text.mid(at, form.size());
        }
    }
    return best < 0 ? 0 : static_cast<qint32>(best + 1);
}

qint32 PageEditorSearch::FindVariant(const QString& text, const QString& word, qint32 start, bool caseSensitive,
                                     QString& found)
{
    // The address, size and case setting stand for the text here, and the pointer is only
    // compared. A different text at the same address with the same size would go unnoticed, which
    // is why SearchNext clears the hits on a first search.
    if (m_cachedText != text.constData() || m_cachedSize != text.size() || m_cachedCase != caseSensitive) {
        m_formHits.clear();
        m_cachedText = text.constData();
        m_cachedSize = text.size();
        m_cachedCase = caseSensitive;
    }
    found.clear();
    if (word.isEmpty())
        return 0;
    start = std::max<qint32>(start, 1);
    qint32 best = 0;
    for (const QString& form : VariantsOf(word)) {
        FormHit& hit = m_formHits[form];
        // A stored hit answers again if its search began at or before start and it does not lie
        // before start. A hit at 500 searched from 1 serves start 200, but start 501 searches
        // anew; a stored 0 serves all later starts. This spares a rare form from being scanned to
        // the end at each step.
        const bool known = hit.searchedFrom > 0 && hit.searchedFrom <= start
                           && (hit.position == 0 || hit.position >= start);
        if (!known) {
            const qsizetype at = text.indexOf(form, start - 1, Sensitivity(caseSensitive));
            hit = {start, at < 0 ? 0 : static_cast<qint32>(at + 1)};
        }
        if (hit.position > 0 && (best == 0 || hit.position < best || (hit.position == best && form.size() > found.size()))) {
            best = hit.position;
            found = text.mid(best - 1, form.size());
        }
    }
    return best;
}

bool PageEditorSearch::KeywordVariantDiffers(const QString& text, const QString& word, bool caseSensitive)
{
    for (const QString& form : VariantsOf(word.trimmed())) {
        // Compares whole strings, so the text must equal one form completely, not merely contain
        // it.
        if (text.compare(form, Sensitivity(caseSensitive)) == 0)
            return false;
    }
    return true;
}

void PageEditorSearch::FindRegions(const QString& text, bool partialMatching)
{
    m_scripts.clear();
    m_images.clear();
    m_links.clear();
    // The region runs to the "<" of the closing tag: "<SCRIPT>x</SCRIPT>" gives 1 to 10. A script
    // that is never closed gets no region.
    for (qint32 start = InStr(text, QStringLiteral("<SCRIPT"), 1); start > 0;) {
        const qint32 end = InStr(text, QStringLiteral("</SCRIPT"), start);
        if (end == 0)
            break;
        m_scripts.append({start, end});
        start = InStr(text, QStringLiteral("<SCRIPT"), end + 1);
    }
    for (qint32 start = InStr(text, QStringLiteral("<IMG"), 1); start > 0;) {
        const qint32 close = InStr(text, QStringLiteral(">"), start + 1);
        if (close == 0)
            break;
        qint32 alt = InStr(text, QStringLiteral("ALT="), start + 1);
        if (alt == 0 || alt > close)
            alt = InStr(text, QStringLiteral("ALT ="), start + 1);
        // The region stops where ALT begins, which keeps the alternative text searchable: in <IMG
        // SRC="a" ALT="cat"> it is 1 to 14, and "cat" at 19 lies outside.
        const qint32 end = alt > 0 && alt < close ? alt : close;
        m_images.append({start, end});
        start = InStr(text, QStringLiteral("<IMG"), end + 1);
    }
    // WordSearch looks at links only without partial matching. A region covers the tag up to its
    // ">", not the link text behind it.
    if (!partialMatching) {
        for (qint32 start = InStr(text, QStringLiteral("<A"), 1); start > 0;) {
            const qint32 close = InStr(text, QStringLiteral(">"), start);
            if (close == 0)
                break;
            m_links.append({start, close});
            start = InStr(text, QStringLiteral("<A"), close + 1);
        }
    }
}

bool PageEditorSearch::PhraseSearch(const QString& text, const QStringList& words, bool cs, Match& match)
{
    const qint32 size = static_cast<qint32>(text.size());
    auto boundaryFails = [&](qint32 position, const QString& found) {
        // Position is 1-based, so position - 2 is the index of the character before the match, and
        // after - 1 that of the one behind it.
        if (position >= 2 && IsAsciiAlnum(text.at(position - 2)))
            return true;
        const qint32 after = position + static_cast<qint32>(found.size());
        return after <= size && IsAsciiAlnum(text.at(after - 1));
    };
    for (;;) {
        QString found0;
        // m_phraseFrom is the last position dealt with; searching from one behind it makes every
        // retry move forward.
        const qint32 c = FindVariant(text, words.at(0), m_phraseFrom + 1, cs, found0);
        if (c == 0)
            return false;
        if (boundaryFails(c, found0)) {
            m_phraseFrom = c;
            continue;
        }
        bool again = false;
        qint32 previous = c;
        qint32 previousEnd = c + static_cast<qint32>(found0.size());
        qint32 lastEnd = previousEnd;
        for (qsizetype k = 1; k < words.size() && !again; ++k) {
            QString found;
            const qint32 at = FindVariant(text, words.at(k), previous, cs, found);
            // If a later word does not occur from here on, a later first word cannot complete the
            // phrase either, so the search ends.
            if (at == 0)
                return false;
            if (boundaryFails(at, found)) {
                again = true;
                break;
            }
            // Only characters up to code 32 may separate the words: "new car" matches across a
            // line break, but not in "new red car", where the search goes on from the next "new".
            for (qint32 i = previousEnd; i < at; ++i) {
                if (text.at(i - 1).unicode() > 32) {
                    again = true;
                    break;
                }
            }
            previous = at;
            previousEnd = at + static_cast<qint32>(found.size());
            lastEnd = previousEnd;
        }
        if (again) {
            m_phraseFrom = c;
            continue;
        }
        // Only the start of the phrase is tested against the regions; a hit inside one resumes
        // behind the region's end.
        if (const auto* script = RegionOf(m_scripts, c)) {
            m_phraseFrom = std::max(script->second, c);
            continue;
        }
        if (const auto* image = RegionOf(m_images, c)) {
            m_phraseFrom = std::max(image->second, c);
            continue;
        }
        match = {c, lastEnd - c};
        return true;
    }
}

bool PageEditorSearch::WordSearch(const QString& text, const QStringList& words, const Options& options,
                                  Match& match)
{
    const bool cs = options.caseSensitive;
    for (;;) {
        Match best;
        for (const QString& word : words) {
            QString found;
            qint32 m = FindVariant(text, word, m_searchFrom == 0 ? 1 : m_searchFrom, cs, found);
            while (m > 0) {
                const auto* link = options.partialMatching ? nullptr : RegionOf(m_links, m);
                const bool inLink = link && link->first < m && m < link->second;
                // With partial matching, or inside a link tag, the hit stands as found and the
                // comparison below is skipped.
                if (options.partialMatching || inLink)
                    break;
                QString trimmed = found;
                while (!trimmed.isEmpty() && TrimmedAway(trimmed.front().unicode()))
                    trimmed.remove(0, 1);
                // The ";" that closes a character reference is part of the word's entity form.
                static const QRegularExpression closingEntity(QStringLiteral("&#?[0-9A-Za-z]+;$"));
                // The ";" of "caf&eacute;" is kept, since without it the text would no longer
                // equal the word's entity form.
                while (!trimmed.isEmpty() && TrimmedAway(trimmed.back().unicode())
                       && !(trimmed.back() == u';' && closingEntity.match(trimmed).hasMatch()))
                    trimmed.chop(1);
                found = trimmed;
                if (!KeywordVariantDiffers(trimmed, word, cs))
                    break;
                m = FindVariant(text, word, m + 1, cs, found);
            }
            // The strict comparison lets the word listed first win when two words start at the
            // same place.
            if (m > 0 && (best.position == 0 || m < best.position))
                best = {m, static_cast<qint32>(found.size())};
        }
        if (best.position == 0)
            return false;
        if (const auto* script = RegionOf(m_scripts, best.position)) {
            m_searchFrom = std::max(script->second, best.position + 1);
            continue;
        }
        if (const auto* image = RegionOf(m_images, best.position)) {
            // The + 1 matters for a hit exactly on the region's last position: with region 1 to 14
            // and a hit at 14 the search resumes at 15, where 14 would find the same hit forever.
            m_searchFrom = std::max(image->second, best.position + 1);
            continue;
        }
        match = best;
        return true;
    }
}

PageEditorSearch::Outcome PageEditorSearch::SearchNext(const QString& text, const QString& keyword,
                                                       const Options& options, bool& isFirstSearch, Match& match)
{
    match = {};
    const QString phrase = ModAnalyzer::RemoveQuotes(keyword);
    if (phrase.isEmpty())
        return Outcome::NotFound;
    QStringList words;
    for (const QString& piece : phrase.split(u' '))
        words.append(piece.trimmed());
    // Regions and cached hits belong to one text, so they are rebuilt together with the positions.
    if (isFirstSearch) {
        m_formHits.clear();
        m_phraseFrom = 0;
        m_searchFrom = 0;
        FindRegions(text, options.partialMatching);
    }
    const bool found = options.exactPhrase ? PhraseSearch(text, words, options.caseSensitive, match)
                                           : WordSearch(text, words, options, match);
    if (found) {
        // The next call resumes behind this match: position 4 and length 3 give 7.
        m_searchFrom = match.position + match.length;
        if (options.exactPhrase)
            m_phraseFrom = m_searchFrom;
        return Outcome::Found;
    }
    // NotFound means that a search from the start had no match; NoMoreMatches means that a
    // continued search ran out.
    if (isFirstSearch)
        return Outcome::NotFound;
    m_phraseFrom = 0;
    m_searchFrom = 0;
    // Tells the caller through its own variable that the next call has to start from the
    // beginning.
    isFirstSearch = true;
    return Outcome::NoMoreMatches;
}
