#include "engines/folded_search.h"

#include "core/case_fold.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace FoldedSearch {

namespace {

// Up to four units whose upper case is the unit given.
struct Candidates {
    std::array<char16_t, 4> units{};
    int count = 0;
};

// For each plain ASCII unit, the other units whose upper case it is (its
// lower-case letter, and the few letters outside ASCII that upper-case into
// ASCII, such as the dotless i); found once by asking for every unit.
struct AsciiPreimages {
    std::array<Candidates, 128> of;
    std::array<bool, 128> tooMany{};
};

const AsciiPreimages& Preimages()
{
    static const AsciiPreimages table = [] {
        AsciiPreimages t;
        for (char32_t u = 0; u < 0x10000; ++u) {
            const char16_t unit = static_cast<char16_t>(u);
            const char16_t upper = CaseFold::UpperUnit(unit);
            if (upper >= 0x80)
                continue;
            Candidates& c = t.of[upper];
            if (c.count < static_cast<int>(c.units.size()))
                c.units[static_cast<size_t>(c.count++)] = unit;
            else
                t.tooMany[upper] = true;
        }
        return t;
    }();
    return table;
}

// The rest of the needle at the position, unit by unit.
inline bool RestMatches(const char16_t* at, const char16_t* needle, qsizetype n)
{
    for (qsizetype k = 1; k < n; ++k) {
        if (CaseFold::UpperUnit(at[k]) != needle[k])
            return false;
    }
    return true;
}

// Every unit is checked on its own: a first unit outside ASCII.
qsizetype ScanSlow(const char16_t* p, qsizetype from, qsizetype last, const char16_t* needle, qsizetype n)
{
    for (qsizetype i = from; i <= last; ++i) {
        if (CaseFold::UpperUnit(p[i]) == needle[0] && RestMatches(p + i, needle, n))
            return i;
    }
    return -1;
}

#if defined(__SSE2__)
// The lanes of the eight units that are one of the candidates.
inline __m128i Hits(__m128i v, const Candidates& c)
{
    __m128i hit = _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c.units[0])));
    for (int k = 1; k < c.count; ++k)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c.units[static_cast<size_t>(k)]))));
    return hit;
}
#endif

inline bool IsCandidate(char16_t unit, const Candidates& c)
{
    bool hit = false;
    for (int k = 0; k < c.count; ++k)
        hit |= unit == c.units[static_cast<size_t>(k)];
    return hit;
}

// Positions whose first unit is one of the first candidates and whose unit
// tail further on one of the tail candidates are compared in full.
qsizetype ScanCandidates(const char16_t* p, qsizetype from, qsizetype last, const char16_t* needle, qsizetype n,
                         const Candidates& firsts, qsizetype tail, const Candidates& tails)
{
    qsizetype i = from;
#if defined(__SSE2__)
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + tail));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(Hits(head, firsts), Hits(later, tails))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            const qsizetype at = i + bit / 2;
            if (RestMatches(p + at, needle, n))
                return at;
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i <= last; ++i) {
        if (IsCandidate(p[i], firsts) && IsCandidate(p[i + tail], tails) && RestMatches(p + i, needle, n))
            return i;
    }
    return -1;
}

// The units whose upper case is the unit; false when they are not known in
// few enough (a unit outside ASCII, or one with many).
bool CandidatesOf(char16_t unit, Candidates* out)
{
    if (unit >= 0x80 || Preimages().tooMany[unit])
        return false;
    *out = Preimages().of[unit];
    return true;
}

} // namespace

qsizetype IndexOf(QStringView text, QStringView upperNeedle, qsizetype from)
{
    const qsizetype size = text.size();
    const qsizetype n = upperNeedle.size();
    if (from < 0)
        from += size;
    if (from < 0 || static_cast<std::size_t>(n + from) > static_cast<std::size_t>(size))
        return -1;
    if (n == 0)
        return from;
    const char16_t* p = text.utf16();
    const char16_t* needle = upperNeedle.utf16();
    const qsizetype last = size - n;
    Candidates firsts;
    if (!CandidatesOf(needle[0], &firsts))
        return ScanSlow(p, from, last, needle, n);
    // A second unit narrows the candidates down: the last letter or digit of
    // the marker, as markup characters ('<', '>', '"', '=', blanks) fill
    // pages; else its last unit; when neither can, the first is tested twice.
    qsizetype tail = n - 1;
    for (qsizetype k = n - 1; k > 0; --k) {
        const char16_t unit = needle[k];
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')) {
            tail = k;
            break;
        }
    }
    Candidates tails;
    if (!CandidatesOf(needle[tail], &tails)) {
        tail = 0;
        tails = firsts;
    }
    if (firsts.count == 0 || tails.count == 0)
        return -1;  // no unit upper-cases to it (a lower-case letter)
    return ScanCandidates(p, from, last, needle, n, firsts, tail, tails);
}

} // namespace FoldedSearch
