// Text runs into words: areas, matches, word positions and keyword repeats.
#include "core/case_fold.h"
#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"

#include <QStringView>
#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The document's collected text of an area and how its runs are joined.
QString* CollectedTextOf(CCriticDocument& doc, qint32 type, QStringView& joint)
{
    joint = u" ";
    switch (type) {
    case CriticArea::MetaKeywords: return &doc.AccumMetaKeywords;
    case CriticArea::MetaDescription: return &doc.AccumMetaDescription;
    case CriticArea::Title: return &doc.AccumTitle;
    default: break;
    }
    joint = u"\r\n";
    switch (type) {
    case CriticArea::Heading: return &doc.AccumHeading;
    case CriticArea::LinkText: return &doc.AccumLinkText;
    case CriticArea::Url: return &doc.AccumURL;
    case CriticArea::Alt: return &doc.AccumAlt;
    case CriticArea::Comment: return &doc.AccumComment;
    default: return nullptr;
    }
}

// The text is copied, never shared, so that the run's buffer stays ours:
// the joint (none before the first) and the text written in one step, the
// room growing as a list's does.
void AppendJoined(QString& collected, QStringView text, QStringView joint)
{
    const qsizetype at = collected.size();
    const qsizetype jointSize = at > 0 ? joint.size() : 0;
    collected.resize(at + jointSize + text.size());
    char16_t* const out = reinterpret_cast<char16_t*>(collected.data()) + at;
    std::copy_n(joint.utf16(), jointSize, out);
    std::copy_n(text.utf16(), text.size(), out + jointSize);
}

bool SpaceOrEdge(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || text.at(at) == u' ';
}

// The same units, one by one (the texts compared here are a word long).
bool SameUnits(const char16_t* a, const char16_t* b, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && SameUnits(a.utf16(), b.utf16(), a.size());
}

// How many plain blanks the text holds, counted eight units at a time.
qint64 BlanksIn(QStringView text)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qint64 blanks = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Each blank leaves a 1 in the low byte of its lane; the bytes are summed
    // in each half of the register.
    const __m128i blank = _mm_set1_epi16(short(u' '));
    __m128i sums = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i ones = _mm_and_si128(_mm_cmpeq_epi16(v, blank), _mm_set1_epi16(1));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(ones, _mm_setzero_si128()));
    }
    blanks = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
    for (; i < size; ++i)
        blanks += units[i] == u' ' ? 1 : 0;
    return blanks;
}

// Where the word of plain ASCII units (QChar::isSpace none of them) that
// begins at start ends: at the next plain blank or the text's end; -1 when
// a unit before that is not plain ASCII. Eight units are looked at a time.
qsizetype PlainWordEnd(const char16_t* units, qsizetype start, qsizetype size)
{
    qsizetype i = start;
#if defined(__SSE2__)
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // Plain units are those left non-zero once 0x20 is taken off,
        // saturating, and zero once 0x7E is.
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x20)), _mm_setzero_si128());
        const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7E)), _mm_setzero_si128());
        const int stops = _mm_movemask_epi8(_mm_or_si128(low, _mm_xor_si128(high, _mm_set1_epi16(-1))));
        if (stops != 0) {
            const qsizetype at = i + __builtin_ctz(unsigned(stops)) / 2;
            return units[at] == u' ' ? at : -1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == u' ')
            return i;
        if (units[i] < u' ' || units[i] > 0x7E)
            return -1;
    }
    return size;
}

// The text without QChar::isSpace units at either end, as QStringView::trimmed.
QStringView Trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.sliced(begin, end - begin);
}

// Adds n words to a run's count as adding them one by one would: a float
// stops counting at 2^24.
void AddWords(float& count, qint64 n)
{
    if (count == float(qint64(count)) && double(count) + double(n) <= 16777216.0) {
        count += float(n);
        return;
    }
    for (qint64 k = 0; k < n; ++k)
        count += 1;
}

} // namespace

void CCriticAnalyzer::SetSearchPhrase(const QString& phrase)
{
    m_sSearchPhrase = phrase;
    QStringList words;
    for (const QString& word : phrase.split(u' ')) {
        const QString trimmed = word.trimmed();
        if (!trimmed.isEmpty())
            words << trimmed;
    }
    SetSearchWords(words);
    SetSearchWordCount(qint16(std::max<qsizetype>(1, m_asSearchWords.size())));
}

CCriticAnalyzer::DocumentCounts& CCriticAnalyzer::CountsOf(const CCriticDocument& doc)
{
    // The runs of one document come one after another: its entry is kept at
    // hand (an entry stays in place until another is added).
    if (m_countsDoc != &doc) {
        m_countsOfDoc = &m_counts[&doc];
        m_countsDoc = &doc;
    }
    return *m_countsOfDoc;
}

void CCriticAnalyzer::ParseString(CCriticDocument& doc, QStringView stringin, qint32 searchType, bool endOfDocument)
{
    ParseRun(doc, stringin, nullptr, searchType, endOfDocument);
}

void CCriticAnalyzer::ParseString(CCriticDocument& doc, const QString& stringin, qint32 searchType,
                                  bool endOfDocument)
{
    ParseRun(doc, stringin, &stringin, searchType, endOfDocument);
}

void CCriticAnalyzer::ParseRun(CCriticDocument& doc, QStringView stringin, const QString* whole, qint32 searchType,
                               bool endOfDocument)
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    DocumentCounts& counts = CountsOf(doc);
    QString& run = m_runText;
    PreProcessInto(stringin, whole, run);
    // A collapsed run without line breaks changes only for noise words and
    // small words. The normalisation leaves a line break only inside a
    // search word's place, so only a search word holding one can bring it.
    if (!m_noiseWordsRead || !m_asNoiseWords.isEmpty() || (m_request && m_request->NoiseWordSize > 0) ||
        (m_searchWordHoldsBreak && (run.contains(u'\r') || run.contains(u'\n'))))
        RemoveNoiseWords(doc, run, true);
    if (run.isEmpty() && !endOfDocument)
        return;
    if (!m_bCaseSensitive && !run.isEmpty()) {
        // In place: the run's buffer is ours alone.
        char16_t* const units = reinterpret_cast<char16_t*>(run.data());
        CaseFold::ToUpperInto(QStringView(units, run.size()), units);
    }

    qint32 type = searchType;
    if (type <= 0) {
        // The first flag set names the area.
        const std::pair<bool, qint32> byFlag[] = {
            {Scan.m_bInMetaKeywords, CriticArea::MetaKeywords}, {Scan.m_bInMetaDescription, CriticArea::MetaDescription},
            {Scan.m_bInTitle, CriticArea::Title},               {Scan.m_bInLinkText, CriticArea::LinkText},
            {Scan.m_bInUrl, CriticArea::Url},                   {Scan.m_bInAlt, CriticArea::Alt},
            {Scan.m_bInComment, CriticArea::Comment},           {Scan.m_bInInputHidden, CriticArea::InputHidden},
            {Scan.m_bHeadingText, CriticArea::Heading}};
        type = CriticArea::BodyText;
        for (const auto& [set, areaType] : byFlag) {
            if (set) {
                type = areaType;
                break;
            }
        }
    }

    if (type == CriticArea::BodyText) {
        if (!run.isEmpty()) {
            // The blanks are counted as the text grows, never recounted.
            const qint64 blanks = BlanksIn(run);
            if (doc.AccumBodyText.isEmpty()) {
                // The body text is at most about as long as the page: room
                // for that much, taken up only as it is written, spares the
                // copies of a growing text.
                if (m_nPageLength > 0)
                    doc.AccumBodyText.reserve(m_nPageLength);
                doc.AccumBodyText.append(QStringView(run));
                counts.bodySpaces = blanks;
            } else {
                AppendJoined(doc.AccumBodyText, run, u" ");
                counts.bodySpaces += blanks + 1;
            }
        }
        CCriticDocumentAreaDetails& bodyRuns = doc.Areas().Item(type)->Details();
        if (bodyRuns.Count() == 0)
            bodyRuns.Add()->StartingPosition = qint32(counts.words) + 1;
        if (!endOfDocument || doc.AccumBodyText.isEmpty())
            return;
    }
    if (doc.FirstAreaType.isEmpty() && Scan.m_bInHead)
        doc.FirstAreaType = AreaTypeName(type);
    if (type == CriticArea::InputHidden) {
        AppendJoined(doc.AccumInputHidden, run, u" ");
        return;
    }

    CCriticDocumentAreaDetails& runs = doc.Areas().Item(type)->Details();
    CCriticDocumentAreaDetail* detail = type == CriticArea::BodyText ? runs.LastItem() : runs.Add();
    const QString& text = type == CriticArea::BodyText ? doc.AccumBodyText : run;
    if (type != CriticArea::BodyText && !CriticArea::IsTotals(type)) {
        QStringView joint;
        if (QString* collected = CollectedTextOf(doc, type, joint)) {
            // Every link adds to the link texts and the addresses: as for the
            // body text, room for the page's length, taken up only as it is
            // written, spares the copies of a growing text (each of which the
            // heap keeps in use for a while).
            if (collected->isEmpty() && m_nPageLength > 0 && (type == CriticArea::LinkText || type == CriticArea::Url))
                collected->reserve(m_nPageLength);
            AppendJoined(*collected, text, joint);
        }
    }

    const bool urlRules = Scan.m_bInUrl || type == (CriticArea::Url | CriticArea::PromTotals);
    if (flags.g_bCancelAnalysis)
        return;
    const bool repeats = type != CriticArea::Url && !CriticArea::IsTotals(type);
    const RunMatches matches = MatchRun(*detail, text, doc.SearchWords(), repeats, urlRules);
    if (flags.g_bCancelAnalysis)
        return;
    if (Scan.m_bInHead)
        detail->InHead = true;
    else if (Scan.m_bInBody)
        detail->InBody = true;
    detail->FullMatchCount += matches.full;
    if (m_bPartialMatch)
        detail->PartialMatchCount += matches.partial;

    if (detail->StartingPosition == 0) {
        detail->StartingPosition = qint32(counts.words) + 1;
        if (type != CriticArea::BodyText && counts.bodySpaces >= 0)
            detail->StartingPosition += qint32(counts.bodySpaces + 1);
    }
    const float wordsBefore = detail->WordCount;
    // A link's address counts no words.
    if (!Scan.m_bInUrl)
        AddWords(detail->WordCount, matches.words);
    if (type != CriticArea::Url && !CriticArea::IsTotals(type))
        counts.words += detail->WordCount - wordsBefore;

    if (detail->HasWordPositions())
        detail->WordPositions().GivePoints(Scan.m_bInUrl, qint32(detail->WordCount));
    if (repeats)
        detail->KeywordRepeatCount = matches.repeats;
}

namespace {

// A text the pass looks for: a search word, the exact phrase, or the phrase
// whose repeats are counted.
struct RunNeedle {
    const char16_t* units;
    qsizetype size;
    bool plainEdges; // neither end unit is a QChar::isSpace blank
    bool noBlank;    // no plain blank inside
};

RunNeedle RunNeedleOf(QStringView text)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    bool noBlank = true;
    for (qsizetype k = 0; k < size; ++k)
        noBlank = noBlank && units[k] != u' ';
    const bool plainEdges = size > 0 && !QChar(units[0]).isSpace() && !QChar(units[size - 1]).isSpace();
    return {units, size, plainEdges, noBlank};
}

bool OccursAt(QStringView text, qsizetype at, const RunNeedle& needle)
{
    return at >= 0 && at + needle.size <= text.size() && SameUnits(text.utf16() + at, needle.units, needle.size);
}

// How a search word found at i of text counts (1 full, 2 partial, 0 not at
// all): whole when a blank or an edge stands on either side (the address
// rules and partial matching ask for less), continuing when a partial hit
// runs to a blank within the phrase's length.
int HitOfWord(QStringView text, qsizetype i, const RunNeedle& needle, bool partial, bool urlRules, qsizetype phraseSize)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    const qsizetype after = i + needle.size;
    const QStringView word(needle.units, needle.size);
    bool whole;
    if (needle.plainEdges) {
        whole = (urlRules || i == 0 || QChar(units[i - 1]).isSpace()) &&
                (partial || urlRules || after >= size || QChar(units[after]).isSpace());
    } else {
        // The hit with its neighbours, as far as they decide a whole word.
        const qsizetype m = (partial || urlRules) ? needle.size : needle.size + 1;
        const QStringView boundary = (i > 0 && !urlRules) ? text.mid(i - 1, m + 1) : text.mid(i, m);
        whole = SameText(Trimmed(boundary), word);
    }
    bool continues = true;
    if (partial) {
        if (needle.noBlank) {
            continues = needle.size <= phraseSize &&
                        (needle.size == phraseSize || after >= size || units[after] == u' ');
        } else {
            QStringView continuation = text.mid(i, phraseSize);
            const qsizetype blank = continuation.indexOf(u' ');
            if (blank >= 0)
                continuation.truncate(blank);
            continues = SameText(continuation, word);
        }
    }
    if (whole && continues)
        return 1;
    return partial ? 2 : 0;
}

// The phrase found at i of text goes on to a blank and the phrase again,
// found first after it.
bool RepeatsAt(const QString& text, qsizetype i, const RunNeedle& needle)
{
    const qsizetype after = i + needle.size;
    return SpaceOrEdge(text, i - 1) && after < text.size() && text.at(after) == u' ' &&
           !OccursAt(text, after, needle) && OccursAt(text, after + 1, needle) &&
           SpaceOrEdge(text, after + 1 + needle.size);
}

} // namespace

struct CCriticAnalyzer::MatchNeedles {
    bool exact = false;
    QStringList words; // the search words they were made of (without an exact phrase)
    QString phrase;    // the exact phrase they were made of
    QString repeat;    // the phrase whose repeats are counted
    RunNeedle needles[52];
    qsizetype wordNeedles = 0; // the search words' (or the exact phrase's) needles come first
    qsizetype count = 0;
    quint64 byFirstUnit[64] = {}; // the needles (as bits, in order) by the low six bits of their first unit
    quint64 repeatBit = 0;
    // Every search word is of plain ASCII units (no blank, no control),
    // and the repeated phrase begins with one.
    bool plainWords = true;

    // The copies held keep the texts the needles point into.
    static bool Same(const QString& held, const QString& text)
    {
        return held.constData() == text.constData() ? held.size() == text.size() : held == text;
    }
    bool MadeOf(bool exactPhrase, const QStringList& searchWords, const QString& exactText, const QString& repeatText) const
    {
        return exact == exactPhrase && Same(repeat, repeatText) &&
               (exact ? Same(phrase, exactText) : words == searchWords);
    }
    void Make(bool exactPhrase, const QStringList& searchWords, const QString& exactText, const QString& repeatText)
    {
        *this = MatchNeedles();
        exact = exactPhrase;
        repeat = repeatText;
        // An empty word (a doubled or trailing blank of the phrase) counts
        // as a word of the phrase but is found nowhere.
        if (exact) {
            phrase = exactText;
            if (!phrase.isEmpty())
                needles[wordNeedles++] = RunNeedleOf(phrase);
        } else {
            words = searchWords;
            for (const QString& word : std::as_const(words)) {
                if (!word.isEmpty() && wordNeedles < 51)
                    needles[wordNeedles++] = RunNeedleOf(word);
            }
        }
        count = wordNeedles;
        if (!repeat.isEmpty()) {
            repeatBit = quint64(1) << count;
            needles[count++] = RunNeedleOf(repeat);
        }
        for (qsizetype n = 0; n < count; ++n)
            byFirstUnit[needles[n].units[0] & 63] |= quint64(1) << n;
        for (qsizetype n = 0; n < count; ++n) {
            const qsizetype plainTo = n < wordNeedles ? needles[n].size : 1;
            for (qsizetype k = 0; k < plainTo; ++k)
                plainWords = plainWords && PlainUnit(needles[n].units[k]);
        }
    }
    static bool PlainUnit(char16_t unit) { return unit > u' ' && unit < 0x7F; }
};

CCriticAnalyzer::RunMatches CCriticAnalyzer::MatchRun(CCriticDocumentAreaDetail& run, const QString& text,
                                                      const QString& repeatPhrase, bool repeats, bool urlRules) const
{
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    RunMatches matches;
    const bool exact = IsExactPhrase();
    // The texts looked for: the search words (or the exact phrase), then the
    // repeated phrase.
    const QString phrase = !exact ? QString()
                           : run.Parent() && run.Parent()->Parent() ? run.Parent()->Parent()->SearchWords()
                                                                    : m_sSearchPhrase;
    if (!m_matchNeedles)
        m_matchNeedles = std::make_shared<MatchNeedles>();
    MatchNeedles& sought = *m_matchNeedles;
    if (!sought.MadeOf(exact, m_asSearchWords, phrase, repeatPhrase))
        sought.Make(exact, m_asSearchWords, phrase, repeatPhrase);
    const RunNeedle* const needles = sought.needles;
    const quint64* const byFirstUnit = sought.byFirstUnit;
    const quint64 repeatBit = sought.repeatBit;
    const quint64 looked = repeats ? ~quint64(0) : ~repeatBit;
    const bool partial = m_bPartialMatch && !exact;
    const qsizetype phraseSize = m_sSearchPhrase.size();
    // Where a hit must be a whole word, a word of plain ASCII units can be
    // hit only by a search word as long as it, at its start: no unit inside
    // it is a blank of any kind. Such a word is matched whole, and any other
    // unit by unit. The repeated phrase is looked for at its start only: a
    // place of it inside a word ends no series, since one comes only when
    // the last place went on to a blank and the phrase again, and the phrase
    // cannot stand inside a word within that text (it would hold a blank
    // more than itself).
    const bool wholeWords = !exact && !partial && !urlRules && sought.plainWords;
    // After such a word its blank is passed over when nothing looked for begins with a blank.
    bool blankBeginsNothing = true;
    for (quint64 candidates = byFirstUnit[u' ' & 63] & looked; candidates; candidates &= candidates - 1)
        blankBeginsNothing = blankBeginsNothing && needles[std::countr_zero(candidates)].units[0] != u' ';

    // Positions are placed as the pass goes when the run held none before;
    // else all are placed afresh once they are in order.
    const bool placeAfter = run.HasWordPositions() && run.WordPositions().Count() > 0;
    CCriticWordPositions* positions = nullptr;
    // The word from start to end takes the position (by index) found first
    // inside it, at at, when the word is what was found there, or holds it
    // where a part of a word is enough, or otherwise holds a search word.
    const auto placeFirst = [this, &text, exact, partial, urlRules](CCriticWordPositions& list, qint32 index,
                                                                    qint32 wordNumber, qsizetype start, qsizetype end,
                                                                    const RunNeedle& found, qsizetype at) {
        bool takes = !exact && found.noBlank && (partial || urlRules || (at == start && found.size == end - start));
        takes = takes || WordTakes(QStringView(text).sliced(start, end - start), text, start, urlRules);
        if (takes)
            list.Place(index, wordNumber);
    };
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qint64 words = 0;
    qsizetype wordStart = -1;
    qint32 firstIndex = -1; // the first position inside the word
    qsizetype firstNeedle = 0;
    qsizetype firstAt = 0;
    qint32 series = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Inside a word, units that begin nothing looked for are passed over.
        if (wordStart >= 0) {
            while (i < size && units[i] != u' ' && !(byFirstUnit[units[i] & 63] & looked))
                ++i;
            if (i == size)
                break;
        }
        const char16_t unit = units[i];
        if (unit == u' ') {
            if (firstIndex >= 0) {
                placeFirst(*positions, firstIndex, qint32(words), wordStart, i, needles[firstNeedle], firstAt);
                firstIndex = -1;
            }
            wordStart = -1;
        } else if (wordStart < 0) {
            const qsizetype end = wholeWords ? PlainWordEnd(units, i, size) : -1;
            if (end >= 0) {
                ++words;
                for (quint64 candidates = byFirstUnit[unit & 63] & looked; candidates; candidates &= candidates - 1) {
                    const qsizetype n = std::countr_zero(candidates);
                    const RunNeedle& needle = needles[n];
                    const bool repeat = (quint64(1) << n) == repeatBit;
                    if (needle.units[0] != unit || (repeat ? i + needle.size > size : needle.size != end - i) ||
                        !SameUnits(units + i + 1, needle.units + 1, needle.size - 1))
                        continue;
                    if (flags.g_bCancelAnalysis)
                        return matches;
                    if (repeat) {
                        series = RepeatsAt(text, i, needle) ? series + 1 : 0;
                        matches.repeats = std::max(matches.repeats, series);
                        continue;
                    }
                    matches.full += 1;
                    if (!positions)
                        positions = &run.WordPositions();
                    positions->AddCharacter(qint32(i + 1));
                    if (!placeAfter && firstIndex < 0)
                        firstIndex = positions->Count() - 1;
                }
                // The word takes the first position at its start.
                if (firstIndex >= 0) {
                    positions->Place(firstIndex, qint32(words));
                    firstIndex = -1;
                }
                i = end < size && blankBeginsNothing ? end : end - 1;
                continue;
            }
            wordStart = i;
            ++words;
        }
        for (quint64 candidates = byFirstUnit[unit & 63] & looked; candidates; candidates &= candidates - 1) {
            const qsizetype n = std::countr_zero(candidates);
            const RunNeedle& needle = needles[n];
            if (needle.units[0] != unit || i + needle.size > size ||
                !SameUnits(units + i + 1, needle.units + 1, needle.size - 1))
                continue;
            if (flags.g_bCancelAnalysis)
                return matches;
            if ((quint64(1) << n) == repeatBit) {
                series = RepeatsAt(text, i, needle) ? series + 1 : 0;
                matches.repeats = std::max(matches.repeats, series);
                continue;
            }
            const int hit = exact ? (SpaceOrEdge(text, i - 1) && SpaceOrEdge(text, i + needle.size) ? 1 : 0)
                                  : HitOfWord(text, i, needle, partial, urlRules, phraseSize);
            if (hit == 0)
                continue;
            (hit == 1 ? matches.full : matches.partial) += 1;
            if (!positions)
                positions = &run.WordPositions();
            positions->AddCharacter(qint32(i + 1));
            // The word takes the first position inside it; any further one in
            // the same word is used up unplaced.
            if (!placeAfter && wordStart >= 0 && firstIndex < 0) {
                firstIndex = positions->Count() - 1;
                firstNeedle = n;
                firstAt = i;
            }
        }
    }
    if (firstIndex >= 0)
        placeFirst(*positions, firstIndex, qint32(words), wordStart, size, needles[firstNeedle], firstAt);
    matches.words = words;
    if (!exact) {
        const float n = float(SearchWordCount());
        matches.full /= n;
        matches.partial /= n;
    }
    if (placeAfter) {
        if (matches.full > 0 || (m_bPartialMatch && matches.partial > 0))
            PlaceAll(run, text, urlRules);
        else
            run.WordPositions().Sort();
    }
    return matches;
}

bool CCriticAnalyzer::WordTakes(QStringView word, QStringView text, qsizetype wordStart, bool urlRules) const
{
    if (IsExactPhrase())
        return SameText(text.mid(wordStart, m_sSearchPhrase.size()), m_sSearchPhrase);
    for (const QString& searchWord : m_asSearchWords) {
        if ((m_bPartialMatch || urlRules) ? word.contains(searchWord) : SameText(word, searchWord))
            return true;
    }
    return false;
}

void CCriticAnalyzer::PlaceAll(CCriticDocumentAreaDetail& run, QStringView text, bool urlRules) const
{
    CCriticWordPositions& positions = run.WordPositions();
    positions.Sort();
    const qint32 count = positions.Count();
    const qsizetype size = text.size();
    qint32 next = 0;
    qint32 wordNumber = 1;
    for (qsizetype i = 0;; ++wordNumber) {
        while (i < size && text[i] == u' ')
            ++i;
        if (i >= size)
            break;
        const qsizetype wordStart = i;
        while (i < size && text[i] != u' ')
            ++i;
        // The word takes the first position inside it; any further one in
        // the same word is used up unplaced, and placing goes on.
        bool taken = false;
        for (; next < count && positions.PlaceCharacter(next) - 1 < i; ++next) {
            if (taken || positions.PlaceCharacter(next) - 1 < wordStart)
                continue;
            taken = true;
            if (WordTakes(text.sliced(wordStart, i - wordStart), text, wordStart, urlRules))
                positions.Place(next, wordNumber);
        }
    }
}
