// The normalisation of a text run before its words are counted.
#include "core/case_fold.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/markup_text.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsNoiseWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 48 && u <= 57) || (u >= 65 && u <= 90) || (u >= 97 && u <= 122) || u >= 192;
}

// Characters that always become a blank in a text run; the apostrophe and
// the hyphen are decided by their neighbours.
constexpr bool IsRunSeparator(ushort c)
{
    return (c <= 38 && c != 32) || (c >= 40 && c <= 44) || c == 46 || c == 47 || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 191) || (c >= 8211 && c <= 8260) ||
           (c >= 8453 && c <= 9835);
}

// How the normalisation treats a unit below 256: kept (0), a blank (1),
// decided by its neighbours (2: the apostrophe and the hyphen). The blank
// itself counts as one, which it stays.
constexpr quint8 KeptUnit = 0;
constexpr quint8 BlankUnit = 1;
constexpr quint8 NeighbourUnit = 2;
constexpr std::array<quint8, 256> LatinUnitKinds = [] {
    std::array<quint8, 256> kinds{};
    for (ushort c = 0; c < 256; ++c)
        kinds[c] = (c == 39 || c == 45) ? NeighbourUnit : (c == 32 || IsRunSeparator(c)) ? BlankUnit : KeptUnit;
    return kinds;
}();

// The places of the search words (upper-cased) in a text read upper-cased,
// in one pass: each word's places are those a search for it finds one after
// another, each search starting past the word found last.
class WordPlaces {
public:
    WordPlaces(QStringView text, const QStringList& upperWords) : m_text(text)
    {
        for (const QString& word : upperWords) {
            if (m_count == MaxWords)
                break;
            const char16_t* const units = reinterpret_cast<const char16_t*>(word.constData());
            const char16_t first = units[0];
            m_words[m_count++] = {units, word.size(), 0};
            if (first < 0x80) {
                const bool known = m_asciiFirst[first >> 6] & (quint64(1) << (first & 63));
                m_asciiFirst[first >> 6] |= quint64(1) << (first & 63);
                if (!known && m_screens < MaxScreens) {
#if defined(__SSE2__)
                    const bool letter = first >= u'A' && first <= u'Z';
                    m_folds[m_screens] = _mm_set1_epi16(short(letter ? 0x20 : 0));
                    m_targets[m_screens] = _mm_set1_epi16(short(letter ? first | 0x20 : first));
#endif
                }
                m_screens += known ? 0 : 1;
            }
        }
    }

    // The first place of any word at or after from (-1 when there is none
    // left) and the length of the longest word there. Asked with from never
    // going back.
    qsizetype NextFrom(qsizetype from, qsizetype& length)
    {
        const qsizetype size = m_text.size();
        const char16_t* const units = m_text.utf16();
        for (; m_at < size; ++m_at) {
            m_at = Screened(units, m_at, size);
            if (m_at == size)
                break;
            const char16_t unit = units[m_at];
            char16_t upper;
            if (unit < 0x80) {
                upper = (unit >= u'a' && unit <= u'z') ? char16_t(unit - 0x20) : unit;
                if (!(m_asciiFirst[upper >> 6] & (quint64(1) << (upper & 63))))
                    continue;
            } else {
                upper = QChar::toUpper(unit);
            }
            qsizetype longest = 0;
            bool placed = false;
            for (qsizetype w = 0; w < m_count; ++w) {
                Word& word = m_words[w];
                if (word.units[0] != upper || m_at < word.blockedUntil || m_at + word.size > size)
                    continue;
                qsizetype k = 1;
                while (k < word.size && CaseFold::UpperUnit(units[m_at + k]) == word.units[k])
                    ++k;
                if (k < word.size)
                    continue;
                word.blockedUntil = m_at + word.size;
                longest = std::max(longest, word.size);
                placed = true;
            }
            if (placed && m_at >= from) {
                length = longest;
                return m_at++;
            }
        }
        return -1;
    }

private:
    // From at, past the units of plain ASCII that upper-case to no word's
    // first unit, eight at a time while the words begin with few of them.
    qsizetype Screened(const char16_t* units, qsizetype at, qsizetype size) const
    {
#if defined(__SSE2__)
        if (m_screens > MaxScreens)
            return at;
        const __m128i ascii = _mm_set1_epi16(0x7F);
        for (; at + 8 <= size; at += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
            // Units of 0x80 and above are those left non-zero once 0x7F is taken off, saturating.
            __m128i may = _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, ascii), _mm_setzero_si128()),
                                        _mm_set1_epi16(-1));
            for (qsizetype k = 0; k < m_screens; ++k)
                may = _mm_or_si128(may, _mm_cmpeq_epi16(_mm_or_si128(v, m_folds[k]), m_targets[k]));
            const int mask = _mm_movemask_epi8(may);
            if (mask != 0)
                return at + __builtin_ctz(unsigned(mask)) / 2;
        }
#else
        Q_UNUSED(units);
        Q_UNUSED(size);
#endif
        return at;
    }

    static constexpr qsizetype MaxWords = 51; // as many as a phrase has words
    static constexpr qsizetype MaxScreens = 4;
    struct Word {
        const char16_t* units;
        qsizetype size;
        qsizetype blockedUntil; // where the word's last place ends
    };
    QStringView m_text;
    Word m_words[MaxWords];
    qsizetype m_count = 0;
    quint64 m_asciiFirst[2] = {0, 0}; // the plain ASCII first units of the words
    // The words' plain ASCII first units, each once, for the screen (which
    // stops at every unit outside ASCII); above MaxScreens when too many.
    qsizetype m_screens = 0;
#if defined(__SSE2__)
    // Each of those first units as the screen compares it: a letter in either case.
    __m128i m_folds[MaxScreens];
    __m128i m_targets[MaxScreens];
#endif
    qsizetype m_at = 0;               // the next unit to look at
};

// The text holds a "&" or a "<", looked for eight units at a time.
bool HoldsMarkup(QStringView text)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16(short(u'&'));
    const __m128i open = _mm_set1_epi16(short(u'<'));
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, open))) != 0)
            return true;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == u'&' || units[i] == u'<')
            return true;
    }
    return false;
}

// How many units from at on, up to end, the normalisation writes one for
// one, looked at eight at a time: ASCII letters and digits as they are, and
// blanks and the ASCII units that always become one (all but letters,
// digits, the apostrophe and the hyphen) as a blank, where they follow no
// blank. blankBefore: the unit written last is a blank, or none is written
// yet. They are written to out as they are looked at, each block of eight
// whole: out has room for eight units past every block read (it lies at or
// before units + at in a text as long as the one read).
qsizetype CopiedUnits(const char16_t* units, qsizetype at, qsizetype end, bool blankBefore, char16_t* out)
{
    qsizetype i = at;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= end; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // A digit is within 9 of "0", a letter (either case) within 25 of
        // "a" once 0x20 is set; saturating subtraction tells "within".
        const __m128i digit =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(short(u'0'))), _mm_set1_epi16(9)), zero);
        const __m128i letter = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(_mm_or_si128(v, _mm_set1_epi16(0x20)), _mm_set1_epi16(short(u'a'))),
                           _mm_set1_epi16(25)),
            zero);
        const __m128i words = _mm_or_si128(digit, letter);
        // The other ASCII units (those of 0x7F and below) but the apostrophe
        // and the hyphen become blanks; the blank is one of them.
        const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
        const __m128i neighbours =
            _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(u'\''))), _mm_cmpeq_epi16(v, _mm_set1_epi16(short(u'-'))));
        const __m128i blanked = _mm_andnot_si128(_mm_or_si128(words, neighbours), ascii);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - at)),
                         _mm_or_si128(_mm_andnot_si128(blanked, v), _mm_and_si128(blanked, _mm_set1_epi16(short(u' ')))));
        const int blanks = _mm_movemask_epi8(blanked);
        const int word = _mm_movemask_epi8(words);
        // Two bits a unit: a blank after a blank, inside the block or across its start.
        const int doubled = blanks & ((blanks << 2) | (blankBefore ? 3 : 0));
        const int stops = (~(word | blanks) & 0xFFFF) | doubled;
        if (stops != 0)
            return i + __builtin_ctz(unsigned(stops)) / 2 - at;
        blankBefore = (blanks & 0xC000) != 0;
    }
#else
    Q_UNUSED(units);
    Q_UNUSED(end);
    Q_UNUSED(blankBefore);
    Q_UNUSED(out);
#endif
    return i - at;
}

} // namespace

QString CCriticAnalyzer::PreProcess(const QString& input) const
{
    QString out;
    PreProcessInto(input, &input, out);
    return out;
}

void CCriticAnalyzer::PreProcessInto(QStringView input, const QString* whole, QString& out) const
{
    // Only a run holding markup needs the copies that take it out.
    QString marked;
    QStringView text = input;
    if (HoldsMarkup(input)) {
        marked = CriticMarkup::TagsToBlanks(CriticMarkup::EntitiesToBlanks(whole ? *whole : input.toString()));
        text = marked;
    }
    const qsizetype size = text.size();

    // The places of each search word, found case-blind, are protected: the
    // longest word at a place is copied as written. A word of ASCII letters
    // and digits only is written the same unprotected (every unit that
    // upper-cases to one of them is kept as it is), so where all words are
    // such, their places are not looked for.
    if (m_upperSearchWordsOf != m_asSearchWords) {
        m_upperSearchWordsOf = m_asSearchWords;
        m_upperSearchWords.clear();
        m_searchWordHoldsBreak = false;
        m_searchWordsNeedPlaces = false;
        for (const QString& word : m_asSearchWords) {
            if (word.isEmpty())
                continue;
            m_upperSearchWords << CaseFold::ToUpper(QStringView(word));
            for (const QChar unit : std::as_const(m_upperSearchWords.last())) {
                const char16_t u = unit.unicode();
                m_searchWordsNeedPlaces =
                    m_searchWordsNeedPlaces || !((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'));
            }
            m_searchWordHoldsBreak = m_searchWordHoldsBreak || word.contains(u'\r') || word.contains(u'\n');
        }
    }
    static const QStringList noWords;
    WordPlaces places(text, m_searchWordsNeedPlaces ? m_upperSearchWords : noWords);
    qsizetype placeLength = 0;
    // The nearest place not yet passed.
    qsizetype nextPlace = m_searchWordsNeedPlaces ? places.NextFrom(0, placeLength) : -1;

    // The text is written with its blanks collapsed as it goes: each run of
    // blanks is one, none at either end.
    const AnalysisFlags& flags = AnalysisFlags::Instance();
    out.resize(size);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* end = begin;
    const auto put = [&](char16_t c) {
        if (c != u' ' || (end != begin && end[-1] != u' '))
            *end++ = c;
    };
    const char16_t* const in = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        if (flags.g_bCancelAnalysis) {
            out.resize(0);
            return;
        }
        // Letters, digits and single blanks (the ASCII separators among them) before the next place
        // are written one for one as they are looked at.
        const qsizetype kept = CopiedUnits(in, i, nextPlace < 0 ? size : nextPlace, end == begin || end[-1] == u' ', end);
        if (kept > 0) {
            end += kept;
            i += kept;
            if (i == size)
                break;
        }
        if (i == nextPlace) {
            const qsizetype length = placeLength;
            for (qsizetype k = i; k < std::min(size, i + length); ++k)
                put(in[k]);
            // The unit after the word is written without a look for a place.
            i += length;
            if (i >= size)
                break;
            nextPlace = places.NextFrom(i + 1, placeLength);
        }
        const char16_t c = in[i];
        const quint8 kind = c < 256 ? LatinUnitKinds[c] : IsRunSeparator(c) ? BlankUnit : KeptUnit;
        if (kind == KeptUnit) {
            *end++ = c;
            continue;
        }
        bool blank = true;
        if (kind == NeighbourUnit) {
            const bool nextIsWord = i + 1 < size && in[i + 1] != u' ';
            const bool lastIsWord = end != begin && end[-1] != u' ';
            blank = !(nextIsWord && lastIsWord);
        }
        put(blank ? u' ' : c);
    }
    if (end != begin && end[-1] == u' ')
        --end;
    out.resize(end - begin);
}

void CCriticAnalyzer::RemoveNoiseWords(CCriticDocument& doc, QString& text, bool collapsed)
{
    if (text.isEmpty())
        return;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        collapsed = false;
    }
    if (!collapsed)
        text = CriticMarkup::CollapseBlanks(text);
    if (text.isEmpty())
        return;
    if (!m_noiseWordsRead) {
        m_noiseWordsRead = true;
        if (m_request) {
            for (const QString& line : m_request->NoiseWordList.split(QStringLiteral("\r\n"))) {
                const QString word = CriticMarkup::CollapseBlanks(line);
                if (!word.isEmpty()) // an empty line removes nothing
                    m_asNoiseWords << word;
            }
        }
    }

    bool removed = false; // the text is collapsed until a word is taken out
    for (const QString& noise : m_asNoiseWords) {
        if (!text.contains(noise))
            continue;
        removed = true;
        QString kept;
        kept.reserve(text.size());
        qsizetype copiedTo = 0;
        for (qsizetype at = text.indexOf(noise); at >= 0;) {
            const qsizetype after = at + noise.size();
            const bool startsWord = at == 0 || !IsNoiseWordCharacter(text.at(at - 1));
            const bool endsWord = after >= text.size() || !IsNoiseWordCharacter(text.at(after));
            if (startsWord && endsWord) {
                kept.append(QStringView(text).mid(copiedTo, at - copiedTo));
                copiedTo = after;
                ++doc.NoiseWordCount;
                // The next search starts one past where the cut text joins.
                at = text.indexOf(noise, after + 1);
            } else {
                at = text.indexOf(noise, at + 1);
            }
        }
        kept.append(QStringView(text).mid(copiedTo));
        text = kept;
    }

    const qint32 smallSize = m_request ? m_request->NoiseWordSize : 0;
    if (smallSize > 0) {
        QStringList tokens;
        for (const QString& token : text.split(u' ')) {
            qsizetype first = -1;
            qsizetype last = -1;
            for (qsizetype i = 0; i < token.size(); ++i) {
                if (IsNoiseWordCharacter(token.at(i))) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            if (first < 0 || last - first + 1 > smallSize) {
                tokens << token;
            } else if (first > 0 || last < token.size() - 1) {
                tokens << token.left(first) + token.mid(last + 1);
                ++doc.NoiseWordCount;
            }
        }
        text = tokens.join(u' ');
        removed = true;
    }
    if (removed)
        text = CriticMarkup::CollapseBlanks(text);
}
