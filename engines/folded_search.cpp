#include "engines/folded_search.h"

#include "core/case_fold.h"
#include "engines/folded_search_ahead.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RANKWRIGHT_FOLDED_AVX2 1
#endif

namespace FoldedSearch {

namespace {

using Internal::Matches;
using Internal::NotPrepared;
using Internal::PageFrequency;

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

// The whole needle at the position.
inline bool Matches(const char16_t* at, const char16_t* needle, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (CaseFold::UpperUnit(at[k]) != needle[k])
            return false;
    }
    return true;
}

// The rest of the needle at the position, past its first unit.
inline bool RestMatches(const char16_t* at, const char16_t* needle, qsizetype n)
{
    return Matches(at + 1, needle + 1, n - 1);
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
    if (unit >= 0x80)
        return false;
    const AsciiPreimages& preimages = Preimages();
    if (preimages.tooMany[unit])
        return false;
    *out = preimages.of[unit];
    return true;
}

// A test of one unit that lets through every unit that upper-cases to the
// needle's unit: (unit | orMask) == value. A letter whose only other unit is
// its lower case takes both by setting the 0x20 bit; a unit that only itself
// upper-cases to is compared as it stands.
struct Probe {
    char16_t orMask = 0;
    char16_t value = 0;
};

bool ProbeOf(char16_t upper, Probe* out)
{
    Candidates c;
    if (!CandidatesOf(upper, &c))
        return false;
    if (c.count == 1 && c.units[0] == upper) {
        *out = {0, upper};
        return true;
    }
    if (c.count == 2 && upper >= u'A' && upper <= u'Z') {
        const char16_t lower = static_cast<char16_t>(upper | 0x20);
        const bool pair = (c.units[0] == upper && c.units[1] == lower) || (c.units[0] == lower && c.units[1] == upper);
        if (pair) {
            *out = {0x20, lower};
            return true;
        }
    }
    return false;
}

// Two offsets of the needle, each with its probe: positions passing both are
// compared in full.
struct Screen {
    qsizetype a = 0;
    Probe pa;
    qsizetype b = 0;
    Probe pb;
};

inline bool Passes(const char16_t* p, qsizetype i, const Screen& s)
{
    return (p[i + s.a] | s.pa.orMask) == s.pa.value && (p[i + s.b] | s.pb.orMask) == s.pb.value;
}

#if defined(__SSE2__)
// The lanes of the eight positions from at that pass the screen.
inline __m128i HitsSse2(const char16_t* p, qsizetype at, const Screen& s)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.b));
    return _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(x, _mm_set1_epi16(static_cast<short>(s.pa.orMask))),
                                         _mm_set1_epi16(static_cast<short>(s.pa.value))),
                         _mm_cmpeq_epi16(_mm_or_si128(y, _mm_set1_epi16(static_cast<short>(s.pb.orMask))),
                                         _mm_set1_epi16(static_cast<short>(s.pb.value))));
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
// The lanes of the sixteen positions from at that pass the screen.
__attribute__((target("avx2"))) inline __m256i HitsAvx2(const char16_t* p, qsizetype at, const Screen& s)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.b));
    return _mm256_and_si256(
        _mm256_cmpeq_epi16(_mm256_or_si256(x, _mm256_set1_epi16(static_cast<short>(s.pa.orMask))),
                           _mm256_set1_epi16(static_cast<short>(s.pa.value))),
        _mm256_cmpeq_epi16(_mm256_or_si256(y, _mm256_set1_epi16(static_cast<short>(s.pb.orMask))),
                           _mm256_set1_epi16(static_cast<short>(s.pb.value))));
}
#endif

// Two offsets to screen by, both with a probe: the last letter or digit of
// the needle and its first other one (markup characters such as '<', '"',
// '=' and blanks fill pages), else any; false when no unit has a probe.
bool ScreenOf(const char16_t* needle, qsizetype n, Screen* out)
{
    const auto alnum = [](char16_t u) { return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'); };
    qsizetype b = -1;
    Probe pb;
    for (qsizetype k = n - 1; k >= 0 && b < 0; --k) {
        if (alnum(needle[k]) && ProbeOf(needle[k], &pb))
            b = k;
    }
    for (qsizetype k = n - 1; k >= 0 && b < 0; --k) {
        if (ProbeOf(needle[k], &pb))
            b = k;
    }
    if (b < 0)
        return false;
    qsizetype a = -1;
    Probe pa;
    for (qsizetype k = 0; k < n && a < 0; ++k) {
        if (k != b && alnum(needle[k]) && ProbeOf(needle[k], &pa))
            a = k;
    }
    for (qsizetype k = 0; k < n && a < 0; ++k) {
        if (k != b && ProbeOf(needle[k], &pa))
            a = k;
    }
    if (a < 0) {
        a = b;
        pa = pb;
    }
    *out = {a, pa, b, pb};
    return true;
}

Screening& ScreeningLimit()
{
    static Screening limit = Screening::Widest;
    return limit;
}

// The text a PreparedText holds in force on this thread, and its copy of a
// byte a unit. The copy's memory is kept from one text to the next.
struct PreparedState {
    const char16_t* begin = nullptr;
    qsizetype size = 0;
    bool inForce = false;
    // The copy, and zero bytes behind it that a step may read past its end.
    std::vector<unsigned char> folded;
    // Markers searched over a long stretch of this text, and of the last one:
    // the same markers are most often searched again in the next text (the
    // pages of the same engine), which finds them all in one pass.
    Internal::MarkersAhead ahead;
    // The bytes that the copy was last made from while they were widened.
    const unsigned char* foldedFrom = nullptr;
    qsizetype foldedSize = 0;
    const char16_t* foldedFor = nullptr;
};

// The zero bytes kept behind the copy.
constexpr qsizetype CopyPadding = 128;

PreparedState& Prepared()
{
    thread_local PreparedState state;
    return state;
}

// A copy this large is let go once its text is done with. Below it the copy
// is kept for the next text: taking fresh memory for every large page costs
// more than reading the page (each new memory page is a fault).
constexpr std::size_t KeptCopyBytes = 32 * 1024 * 1024;

// The byte of a unit in the copy: its upper case when that is ASCII, else 0x80,
// which no marker of ASCII units holds.
inline unsigned char FoldedByte(char16_t unit)
{
    const char16_t upper = CaseFold::UpperUnit(unit);
    return upper < 0x80 ? static_cast<unsigned char>(upper) : 0x80;
}

void FoldScalar(const char16_t* in, unsigned char* out, qsizetype i, qsizetype size)
{
    for (; i < size; ++i)
        out[i] = FoldedByte(in[i]);
}

#if defined(__SSE2__)
// Sixteen units at a time; a step holding a unit outside ASCII goes unit by unit.
void FoldSse2(const char16_t* in, unsigned char* out, qsizetype size)
{
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xff80));
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        const __m128i outside = _mm_and_si128(_mm_or_si128(x, y), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xffff) {
            FoldScalar(in, out, i, i + 16);
            continue;
        }
        const __m128i bytes = _mm_packus_epi16(x, y);
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmpgt_epi8(afterZ, bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(bytes, _mm_and_si128(lower, caseBit)));
    }
    FoldScalar(in, out, i, size);
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
// Thirty-two units at a time.
__attribute__((target("avx2"))) void FoldAvx2(const char16_t* in, unsigned char* out, qsizetype size)
{
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xff80));
    const __m256i beforeA = _mm256_set1_epi8('a' - 1);
    const __m256i afterZ = _mm256_set1_epi8('z' + 1);
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(x, y), high)) {
            FoldScalar(in, out, i, i + 32);
            continue;
        }
        // Packing works within each half of the register: the quarters are put back in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(x, y), 0xd8);
        const __m256i lower =
            _mm256_and_si256(_mm256_cmpgt_epi8(bytes, beforeA), _mm256_cmpgt_epi8(afterZ, bytes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_sub_epi8(bytes, _mm256_and_si256(lower, caseBit)));
    }
    FoldScalar(in, out, i, size);
}
#endif

// The copy from the text's own bytes of plain ASCII: a step holding another
// byte is taken from the text's units.
void FoldBytesScalar(const unsigned char* in, const char16_t* units, unsigned char* out, qsizetype i, qsizetype size)
{
    for (; i < size; ++i)
        out[i] = in[i] < 0x80 ? FoldedByte(in[i]) : FoldedByte(units[i]);
}

#if defined(__SSE2__)
void FoldBytesSse2(const unsigned char* in, const char16_t* units, unsigned char* out, qsizetype size)
{
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes) != 0) {
            FoldBytesScalar(in, units, out, i, i + 16);
            continue;
        }
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmpgt_epi8(afterZ, bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(bytes, _mm_and_si128(lower, caseBit)));
    }
    FoldBytesScalar(in, units, out, i, size);
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
__attribute__((target("avx2"))) void FoldBytesAvx2(const unsigned char* in, const char16_t* units,
                                                   unsigned char* out, qsizetype size)
{
    const __m256i beforeA = _mm256_set1_epi8('a' - 1);
    const __m256i afterZ = _mm256_set1_epi8('z' + 1);
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        if (_mm256_movemask_epi8(bytes) != 0) {
            FoldBytesScalar(in, units, out, i, i + 32);
            continue;
        }
        const __m256i lower =
            _mm256_and_si256(_mm256_cmpgt_epi8(bytes, beforeA), _mm256_cmpgt_epi8(afterZ, bytes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_sub_epi8(bytes, _mm256_and_si256(lower, caseBit)));
    }
    FoldBytesScalar(in, units, out, i, size);
}
#endif

// Two offsets of a marker of ASCII units, and their bytes: its rarest byte
// and the next rarest elsewhere in it, the farther one of equals.
struct ByteScreen {
    qsizetype a = 0;
    unsigned char va = 0;
    qsizetype b = 0;
    unsigned char vb = 0;
};

ByteScreen ByteScreenOf(const char16_t* needle, qsizetype n)
{
    qsizetype a = 0;
    for (qsizetype k = 1; k < n; ++k) {
        if (PageFrequency[needle[k]] < PageFrequency[needle[a]])
            a = k;
    }
    qsizetype b = a;
    for (qsizetype k = 0; k < n; ++k) {
        if (k == a)
            continue;
        const auto far = [a](qsizetype x) { return x > a ? x - a : a - x; };
        if (b == a || PageFrequency[needle[k]] < PageFrequency[needle[b]] ||
            (PageFrequency[needle[k]] == PageFrequency[needle[b]] && far(k) > far(b)))
            b = k;
    }
    return {a, static_cast<unsigned char>(needle[a]), b, static_cast<unsigned char>(needle[b])};
}

inline bool Passes(const unsigned char* p, qsizetype i, const ByteScreen& s)
{
    return p[i + s.a] == s.va && p[i + s.b] == s.vb;
}

#if defined(__SSE2__)
// The lanes of the sixteen positions from at that pass the screen.
inline __m128i HitsSse2(const unsigned char* p, qsizetype at, const ByteScreen& s)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.b));
    return _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(s.va))),
                         _mm_cmpeq_epi8(y, _mm_set1_epi8(static_cast<char>(s.vb))));
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
// The lanes of the thirty-two positions from at that pass the screen.
__attribute__((target("avx2"))) inline __m256i HitsAvx2(const unsigned char* p, qsizetype at, const ByteScreen& s)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.b));
    return _mm256_and_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(s.va))),
                            _mm256_cmpeq_epi8(y, _mm256_set1_epi8(static_cast<char>(s.vb))));
}
#endif

// Text of plain ASCII bytes, read as its own units (a char each, told apart
// from the bytes of a prepared copy, which are upper case already): a unit
// matches the needle's when its upper case is that unit.
inline bool Matches(const char* at, const char16_t* needle, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (CaseFold::UpperUnit(static_cast<unsigned char>(at[k])) != needle[k])
            return false;
    }
    return true;
}

// Two offsets of a marker of ASCII units with the test of a byte of plain
// ASCII text at each: (byte | orMask) == value, which a letter passes in
// either case and any other unit as itself.
struct AsciiScreen {
    qsizetype a = 0;
    unsigned char orA = 0;
    unsigned char va = 0;
    qsizetype b = 0;
    unsigned char orB = 0;
    unsigned char vb = 0;
    bool rareA = false; // seldom seen: stretches without it are passed over four steps at a time
};

// The screen of a marker at two of its offsets.
AsciiScreen AsciiScreenAt(const char16_t* needle, qsizetype a, qsizetype b)
{
    const auto test = [needle](qsizetype k, unsigned char* orMask, unsigned char* value) {
        const char16_t u = needle[k];
        const bool letter = u >= u'A' && u <= u'Z';
        *orMask = letter ? 0x20 : 0;
        *value = static_cast<unsigned char>(letter ? (u | 0x20) : u);
    };
    AsciiScreen s;
    s.a = a;
    s.b = b;
    test(a, &s.orA, &s.va);
    test(b, &s.orB, &s.vb);
    s.rareA = PageFrequency[needle[a]] <= 10;
    return s;
}

inline bool Passes(const char* p, qsizetype i, const AsciiScreen& s)
{
    return (static_cast<unsigned char>(p[i + s.a]) | s.orA) == s.va
           && (static_cast<unsigned char>(p[i + s.b]) | s.orB) == s.vb;
}

#if defined(__SSE2__)
inline __m128i HitsSse2(const char* p, qsizetype at, const AsciiScreen& s)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + s.b));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(static_cast<char>(s.orA))),
                                        _mm_set1_epi8(static_cast<char>(s.va))),
                         _mm_cmpeq_epi8(_mm_or_si128(y, _mm_set1_epi8(static_cast<char>(s.orB))),
                                        _mm_set1_epi8(static_cast<char>(s.vb))));
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
__attribute__((target("avx2"))) inline __m256i HitsAvx2(const char* p, qsizetype at, const AsciiScreen& s)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + s.b));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(x, _mm256_set1_epi8(static_cast<char>(s.orA))),
                                              _mm256_set1_epi8(static_cast<char>(s.va))),
                            _mm256_cmpeq_epi8(_mm256_or_si256(y, _mm256_set1_epi8(static_cast<char>(s.orB))),
                                              _mm256_set1_epi8(static_cast<char>(s.vb))));
}
#endif

// The scans below serve the units of a text (with a Screen), the bytes of
// its prepared copy (with a ByteScreen) and plain ASCII text (with an
// AsciiScreen) alike: positions that pass the screen are compared in full.

// The first full match among the positions of a byte mask of passing ones,
// a position taking as many bits as its unit has bytes; -1 when none.
template <typename Unit>
inline qsizetype FirstMatch(std::uint64_t mask, const Unit* p, qsizetype i, const char16_t* needle, qsizetype n)
{
    constexpr int Bits = sizeof(Unit);
    while (mask != 0) {
        const int bit = __builtin_ctzll(mask);
        const qsizetype at = i + bit / Bits;
        if (Matches(p + at, needle, n))
            return at;
        mask &= ~(((std::uint64_t(1) << Bits) - 1) << bit);
    }
    return -1;
}

template <typename Unit, typename ScreenType>
qsizetype ScanScalar(const Unit* p, qsizetype i, qsizetype last, const char16_t* needle, qsizetype n,
                     const ScreenType& s)
{
    for (; i <= last; ++i) {
        if (Passes(p, i, s) && Matches(p + i, needle, n))
            return i;
    }
    return -1;
}

#if defined(__SSE2__)
// Sixteen bytes a step.
template <typename Unit, typename ScreenType>
qsizetype ScanSse2(const Unit* p, qsizetype i, qsizetype last, const char16_t* needle, qsizetype n,
                   const ScreenType& s)
{
    constexpr qsizetype Step = 16 / sizeof(Unit);
    for (; i + Step <= last + 1; i += Step) {
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(HitsSse2(p, i, s)));
        if (mask != 0) {
            const qsizetype at = FirstMatch(mask, p, i, needle, n);
            if (at >= 0)
                return at;
        }
    }
    return ScanScalar(p, i, last, needle, n, s);
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
// One step of thirty-two bytes at i: the first full match among the
// positions that pass the screen, -1 when none.
template <typename Unit, typename ScreenType>
__attribute__((target("avx2"))) inline qsizetype StepAvx2(const Unit* p, qsizetype i, const char16_t* needle,
                                                          qsizetype n, const ScreenType& s)
{
    const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(HitsAvx2(p, i, s)));
    return mask != 0 ? FirstMatch(mask, p, i, needle, n) : -1;
}

// The whole steps from i: sixty-four bytes a step, in two halves of
// thirty-two, then thirty-two. The first match, or -1 with i at the first
// position no step screened.
template <typename Unit, typename ScreenType>
__attribute__((target("avx2"))) qsizetype StepsAvx2(const Unit* p, qsizetype& i, qsizetype last,
                                                    const char16_t* needle, qsizetype n, const ScreenType& s)
{
    constexpr qsizetype Half = 32 / sizeof(Unit);
    for (; i + 2 * Half <= last + 1; i += 2 * Half) {
        const __m256i low = HitsAvx2(p, i, s);
        const __m256i high = HitsAvx2(p, i + Half, s);
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any))
            continue;
        const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                                   (std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32);
        const qsizetype at = FirstMatch(mask, p, i, needle, n);
        if (at >= 0)
            return at;
    }
    for (; i + Half <= last + 1; i += Half) {
        const qsizetype at = StepAvx2(p, i, needle, n, s);
        if (at >= 0)
            return at;
    }
    return -1;
}

template <typename Unit, typename ScreenType>
__attribute__((target("avx2"))) qsizetype ScanAvx2(const Unit* p, qsizetype i, qsizetype last,
                                                   const char16_t* needle, qsizetype n, const ScreenType& s)
{
    const qsizetype at = StepsAvx2(p, i, last, needle, n, s);
    return at >= 0 ? at : ScanScalar(p, i, last, needle, n, s);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The positions of the sixty-four from at that pass the screen, a bit each.
__attribute__((target("avx512bw,avx2"))) inline std::uint64_t ByteHitsAvx512(const unsigned char* p, qsizetype at,
                                                                            const ByteScreen& s)
{
    const __mmask64 first =
        _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + at + s.a), _mm512_set1_epi8(static_cast<char>(s.va)));
    return _mm512_mask_cmpeq_epi8_mask(first, _mm512_loadu_si512(p + at + s.b),
                                       _mm512_set1_epi8(static_cast<char>(s.vb)));
}

// A hundred and twenty-eight positions a step, in two halves of sixty-four,
// where the processor has AVX-512.
__attribute__((target("avx512bw,avx2"))) qsizetype ScanBytesAvx512(const unsigned char* p, qsizetype i,
                                                                  qsizetype last, const char16_t* needle,
                                                                  qsizetype n, const ByteScreen& s)
{
    for (; i + 128 <= last + 1; i += 128) {
        const std::uint64_t low = ByteHitsAvx512(p, i, s);
        const std::uint64_t high = ByteHitsAvx512(p, i + 64, s);
        if ((low | high) == 0)
            continue;
        qsizetype at = FirstMatch(low, p, i, needle, n);
        if (at >= 0)
            return at;
        at = FirstMatch(high, p, i + 64, needle, n);
        if (at >= 0)
            return at;
    }
    return ScanAvx2(p, i, last, needle, n, s);
}

bool HasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}

__attribute__((target("avx512bw,avx2"))) void FoldBytesAvx512(const unsigned char* in, const char16_t* units,
                                                             unsigned char* out, qsizetype size)
{
    const __m512i beforeA = _mm512_set1_epi8('a' - 1);
    const __m512i afterZ = _mm512_set1_epi8('z' + 1);
    const __m512i caseBit = _mm512_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m512i bytes = _mm512_loadu_si512(in + i);
        if (_mm512_movepi8_mask(bytes) != 0) {
            FoldBytesScalar(in, units, out, i, i + 64);
            continue;
        }
        const __mmask64 lower = _mm512_cmpgt_epi8_mask(bytes, beforeA) & _mm512_cmpgt_epi8_mask(afterZ, bytes);
        _mm512_storeu_si512(out + i, _mm512_mask_sub_epi8(bytes, lower, bytes, caseBit));
    }
    FoldBytesAvx2(in + i, units + i, out + i, size - i);
}

// Sixty-four bytes a step: false at the first step holding a byte outside
// ASCII. With folded, the bytes of the prepared copy are written too.
__attribute__((target("avx512bw,avx2"))) bool WidenAsciiAvx512(const unsigned char* in, char16_t* out,
                                                              unsigned char* folded, qsizetype size, qsizetype* done)
{
    const __m512i beforeA = _mm512_set1_epi8('a' - 1);
    const __m512i afterZ = _mm512_set1_epi8('z' + 1);
    const __m512i caseBit = _mm512_set1_epi8(0x20);
    qsizetype i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m512i x = _mm512_loadu_si512(in + i);
        if (_mm512_movepi8_mask(x) != 0)
            return false;
        // Each half loaded again rather than taken out of the register, which
        // the compiler sees as reading an undefined value.
        _mm512_storeu_si512(out + i, _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i))));
        _mm512_storeu_si512(out + i + 32,
                            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32))));
        if (folded != nullptr) {
            const __mmask64 lower = _mm512_cmpgt_epi8_mask(x, beforeA) & _mm512_cmpgt_epi8_mask(afterZ, x);
            _mm512_storeu_si512(folded + i, _mm512_mask_sub_epi8(x, lower, x, caseBit));
        }
    }
    *done = i;
    return true;
}
#endif

#if defined(RANKWRIGHT_FOLDED_AVX2)
// The AVX2 search of plain ASCII text, which ScanScreened takes for it: the
// positions left after the whole steps, fewer than a step, are screened in
// the last step's worth of positions the text holds, those already screened
// masked out.
__attribute__((target("avx2"))) qsizetype ScanAvx2(const char* p, qsizetype i, qsizetype last,
                                                  const char16_t* needle, qsizetype n, const AsciiScreen& s)
{
    constexpr qsizetype Step = 32;
    if (s.rareA) {
        const __m256i orA = _mm256_set1_epi8(static_cast<char>(s.orA));
        const __m256i va = _mm256_set1_epi8(static_cast<char>(s.va));
        for (; i + 4 * Step <= last + 1; i += 4 * Step) {
            const auto* q = reinterpret_cast<const __m256i*>(p + i + s.a);
            __m256i any = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(q), orA), va);
            for (int k = 1; k < 4; ++k)
                any = _mm256_or_si256(any, _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(q + k), orA), va));
            if (_mm256_testz_si256(any, any))
                continue;
            // (A stretch holding the unit is screened by both, in order.)
            for (qsizetype j = i; j < i + 4 * Step; j += Step) {
                const qsizetype at = StepAvx2(p, j, needle, n, s);
                if (at >= 0)
                    return at;
            }
        }
    }
    const qsizetype at = StepsAvx2(p, i, last, needle, n, s);
    if (at >= 0)
        return at;
    if (i > last)
        return -1;
    const qsizetype start = last + 1 - Step;
    if (start < 0)
        return ScanScalar(p, i, last, needle, n, s);
    // (Positions before i, screened already or before the search's start, are left out.)
    const std::uint32_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(HitsAvx2(p, start, s)))
                               & (~std::uint32_t(0) << (i - start));
    return FirstMatch(std::uint64_t(mask), p, start, needle, n);
}
#endif

// The screened search by the widest of the AVX2, SSE2 and plain steps the
// processor and the screening limit allow.
template <typename Unit, typename ScreenType>
qsizetype ScanScreened(const Unit* p, qsizetype from, qsizetype last, const char16_t* needle, qsizetype n,
                       const ScreenType& screen)
{
    [[maybe_unused]] const Screening limit = ScreeningLimit();
#if defined(RANKWRIGHT_FOLDED_AVX2)
    if (limit != Screening::EightUnits && limit != Screening::OneUnit && HasAvx2())
        return ScanAvx2(p, from, last, needle, n, screen);
#endif
#if defined(__SSE2__)
    if (limit != Screening::OneUnit)
        return ScanSse2(p, from, last, needle, n, screen);
#endif
    return ScanScalar(p, from, last, needle, n, screen);
}

// The search in the copy's bytes from the position of the text, by the
// widest way allowed.
qsizetype ScanPrepared(const unsigned char* bytes, qsizetype from, qsizetype last, const char16_t* needle, qsizetype n)
{
    const ByteScreen screen = ByteScreenOf(needle, n);
#if defined(RANKWRIGHT_FOLDED_AVX2)
    if (ScreeningLimit() == Screening::Widest && HasAvx512())
        return ScanBytesAvx512(bytes, from, last, needle, n, screen);
#endif
    return ScanScreened(bytes, from, last, needle, n, screen);
}

// IndexOf through the copy of the prepared text when the text lies within it
// and the needle is all ASCII; NotPrepared otherwise.
qsizetype PreparedIndexOf(const char16_t* p, qsizetype from, qsizetype last, const char16_t* needle, qsizetype n)
{
    PreparedState& state = Prepared();
    if (!state.inForce || p < state.begin || p > state.begin + state.size || last + n > state.begin + state.size - p)
        return NotPrepared;
    for (qsizetype k = 0; k < n; ++k) {
        if (needle[k] >= 0x80)
            return NotPrepared;
    }
    const qsizetype offset = p - state.begin;
    qsizetype found = state.ahead.Answer(state.folded.data(), state.size, ScreeningLimit() == Screening::Widest, needle,
                                         n, offset + from, offset + last);
    if (found >= 0)
        found -= offset;
    if (found == NotPrepared)
        found = ScanPrepared(state.folded.data() + offset, from, last, needle, n);
    state.ahead.Note(needle, n, (found < 0 ? last : found) - from);
    return found;
}

// The copy of the units, by the widest way allowed; from the bytes when
// there are any.
void Fold(const char16_t* in, const unsigned char* bytes, unsigned char* out, qsizetype size)
{
    const Screening limit = ScreeningLimit();
    if (bytes != nullptr) {
#if defined(RANKWRIGHT_FOLDED_AVX2)
        if (limit == Screening::Widest && HasAvx512())
            return FoldBytesAvx512(bytes, in, out, size);
        if (limit != Screening::EightUnits && limit != Screening::OneUnit && HasAvx2())
            return FoldBytesAvx2(bytes, in, out, size);
#endif
#if defined(__SSE2__)
        if (limit != Screening::OneUnit)
            return FoldBytesSse2(bytes, in, out, size);
#endif
        return FoldBytesScalar(bytes, in, out, 0, size);
    }
#if defined(RANKWRIGHT_FOLDED_AVX2)
    if (limit != Screening::EightUnits && limit != Screening::OneUnit && HasAvx2())
        return FoldAvx2(in, out, size);
#endif
#if defined(__SSE2__)
    if (limit != Screening::OneUnit)
        return FoldSse2(in, out, size);
#endif
    FoldScalar(in, out, 0, size);
}

} // namespace

void LimitScreening(Screening widest)
{
    ScreeningLimit() = widest;
}

namespace {

// WidenAscii; with fold, the copy a PreparedText of the text and these bytes
// would make is made on the way, where the widest step does it, and kept
// for it.
bool Widen(QByteArrayView bytes, QString* text, bool fold)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString widened(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(widened.data());
    qsizetype i = 0;
    const Screening limit = ScreeningLimit();
    PreparedState& state = Prepared();
    state.foldedFrom = nullptr;
    unsigned char* folded = nullptr;
#if defined(RANKWRIGHT_FOLDED_AVX2)
    if (fold && !state.inForce && limit == Screening::Widest && HasAvx512()) {
        if (state.folded.size() < static_cast<std::size_t>(size + CopyPadding))
            state.folded.resize(static_cast<std::size_t>(size + CopyPadding));
        folded = state.folded.data();
    }
    if (limit == Screening::Widest && HasAvx512() && !WidenAsciiAvx512(in, out, folded, size, &i))
        return false;
#endif
    const qsizetype foldedUpTo = i;
#if defined(__SSE2__)
    if (limit != Screening::OneUnit) {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= size; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (_mm_movemask_epi8(x) != 0)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(x, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(x, zero));
        }
    }
#endif
    for (; i < size; ++i) {
        if (in[i] >= 0x80)
            return false;
        out[i] = in[i];
    }
    if (folded != nullptr) {
        FoldBytesScalar(in, out, folded, foldedUpTo, size);
        state.foldedFrom = in;
        state.foldedSize = size;
        state.foldedFor = out;
    }
    *text = std::move(widened);
    return true;
}

} // namespace

bool WidenAscii(QByteArrayView bytes, QString* text)
{
    return Widen(bytes, text, false);
}

bool WidenAsciiToPrepare(QByteArrayView bytes, QString* text)
{
    return Widen(bytes, text, true);
}

PreparedText::PreparedText(QStringView text) : PreparedText(text, QByteArrayView()) {}

PreparedText::PreparedText(QStringView text, QByteArrayView asciiBytes)
{
    PreparedState& state = Prepared();
    if (state.inForce)
        return;
    const qsizetype size = text.size();
    if (state.folded.size() < static_cast<std::size_t>(size + CopyPadding))
        state.folded.resize(static_cast<std::size_t>(size + CopyPadding));
    const char16_t* in = text.utf16();
    const auto* bytes = asciiBytes.size() == size ? reinterpret_cast<const unsigned char*>(asciiBytes.data()) : nullptr;
    if (bytes == nullptr || bytes != state.foldedFrom || size != state.foldedSize || in != state.foldedFor)
        Fold(in, bytes, state.folded.data(), size);
    state.foldedFrom = nullptr;
    std::fill_n(state.folded.data() + size, CopyPadding, static_cast<unsigned char>(0));
    state.begin = in;
    state.size = size;
    state.inForce = true;
    state.ahead.NextText();
    m_inForce = true;
}

PreparedText::~PreparedText()
{
    if (!m_inForce)
        return;
    PreparedState& state = Prepared();
    state.inForce = false;
    state.begin = nullptr;
    state.size = 0;
    if (state.folded.capacity() > KeptCopyBytes)
        std::vector<unsigned char>().swap(state.folded);
}

namespace {

// Where a search of n units in size from from starts (a negative from counts
// from the end, as in QStringView::indexOf); -1 when the needle cannot fit.
qsizetype SearchStart(qsizetype size, qsizetype n, qsizetype from)
{
    if (from < 0)
        from += size;
    if (from < 0 || static_cast<std::size_t>(n + from) > static_cast<std::size_t>(size))
        return -1;
    return from;
}

} // namespace

qsizetype IndexOf(QStringView text, QStringView upperNeedle, qsizetype from)
{
    const qsizetype size = text.size();
    const qsizetype n = upperNeedle.size();
    from = SearchStart(size, n, from);
    if (from < 0 || n == 0)
        return from;
    const char16_t* p = text.utf16();
    const char16_t* needle = upperNeedle.utf16();
    const qsizetype last = size - n;
    const AsciiPreimages& preimages = Preimages();
    for (qsizetype k = 0; k < n; ++k) {
        if (needle[k] < 0x80 && !preimages.tooMany[needle[k]] && preimages.of[needle[k]].count == 0)
            return -1;  // no unit upper-cases to it (a lower-case letter)
    }
    if (const qsizetype at = PreparedIndexOf(p, from, last, needle, n); at != NotPrepared)
        return at;
    Screen screen;
    if (ScreenOf(needle, n, &screen)) {
        return ScanScreened(p, from, last, needle, n, screen);
    }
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
    return ScanCandidates(p, from, last, needle, n, firsts, tail, tails);
}

namespace {

// The screens of the last few needles searched for in ASCII text (the pages
// of a run are searched for the same few markers).
struct KeptAsciiScreen {
    static constexpr qsizetype MostUnits = 32;
    std::array<char16_t, MostUnits> units{};
    qsizetype n = 0; // none kept here
    bool absent = false;
    AsciiScreen screen;
};

struct KeptAsciiScreens {
    std::array<KeptAsciiScreen, 4> kept;
    std::size_t next = 0;
};

// The screen of a needle (its rarest unit and the next rarest elsewhere in
// it, the later of equals); false when a unit of it stands nowhere in ASCII
// text.
bool AsciiScreenOf(const char16_t* needle, qsizetype n, AsciiScreen* out)
{
    thread_local KeptAsciiScreens screens;
    for (const KeptAsciiScreen& kept : screens.kept) {
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(char16_t);
        if (kept.n == n && std::memcmp(kept.units.data(), needle, bytes) == 0) {
            *out = kept.screen;
            return !kept.absent;
        }
    }
    qsizetype a = 0;
    qsizetype b = 0;
    int rarest = INT_MAX;
    int nextRarest = INT_MAX;
    bool absent = false;
    for (qsizetype k = 0; k < n && !absent; ++k) {
        const char16_t unit = needle[k];
        // Only the upper case of an ASCII unit is one: a unit outside ASCII,
        // or a small letter, stands nowhere in the text.
        if (unit >= 0x80 || (unit >= u'a' && unit <= u'z')) {
            absent = true;
            break;
        }
        const int frequency = PageFrequency[unit];
        if (frequency < rarest) {
            b = a;
            nextRarest = rarest;
            a = k;
            rarest = frequency;
        } else if (frequency <= nextRarest) {
            b = k;
            nextRarest = frequency;
        }
    }
    const AsciiScreen screen = absent ? AsciiScreen() : AsciiScreenAt(needle, a, b);
    if (n <= KeptAsciiScreen::MostUnits) {
        KeptAsciiScreen& kept = screens.kept[screens.next];
        screens.next = (screens.next + 1) % screens.kept.size();
        std::copy_n(needle, n, kept.units.begin());
        kept.n = n;
        kept.absent = absent;
        kept.screen = screen;
    }
    *out = screen;
    return !absent;
}

} // namespace

qsizetype IndexOfAscii(QLatin1StringView asciiText, QStringView upperNeedle, qsizetype from)
{
    const qsizetype size = asciiText.size();
    const qsizetype n = upperNeedle.size();
    from = SearchStart(size, n, from);
    if (from < 0 || n == 0)
        return from;
    const char16_t* needle = upperNeedle.utf16();
    AsciiScreen screen;
    if (!AsciiScreenOf(needle, n, &screen))
        return -1;
    return ScanScreened(asciiText.data(), from, size - n, needle, n, screen);
}

} // namespace FoldedSearch
