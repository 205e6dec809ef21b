#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Comparing text without regard to letter case, the same on every machine:
// each UTF-16 code unit is mapped on its own to upper case (QChar::toUpper,
// one unit for one unit) and then the code units are compared. The user's
// locale plays no part, so stored files sort alike everywhere.
namespace CaseFold {

// One code unit in upper case; plain ASCII, the bulk of engine pages, takes a
// short way that gives the same answer as QChar::toUpper.
inline char16_t UpperUnit(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? char16_t(unit - 0x20) : unit;
    return QChar::toUpper(unit);
}

// Eight code units mapped to upper case, from in to out (which may be in).
inline void ToUpperEight(const char16_t* in, char16_t* out)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // Plain ASCII lower-case letters lose 0x20; a unit of 0x8000 or above
    // reads as negative and is no letter here.
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(u'a' - 1))),
                                        _mm_cmplt_epi16(v, _mm_set1_epi16(short(u'z' + 1))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_sub_epi16(v, _mm_and_si128(lower, _mm_set1_epi16(0x20))));
    // Units outside ASCII are those left non-zero once 0x7F is taken off, saturating.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), _mm_setzero_si128());
    unsigned wide = unsigned(_mm_movemask_epi8(ascii)) ^ 0xFFFFu;
    while (wide != 0) {
        const int k = __builtin_ctz(wide) / 2;
        out[k] = QChar::toUpper(in[k]); // in[k] is as it was: the store left such a unit alone
        wide &= ~(3u << (2 * k));
    }
#else
    for (int k = 0; k < 8; ++k)
        out[k] = UpperUnit(in[k]);
#endif
}

// The text with every code unit mapped to upper case, written to out (room
// for the text's size; out may be the text's own units).
inline void ToUpperInto(QStringView text, char16_t* out)
{
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        ToUpperEight(in + i, out + i);
    for (; i < n; ++i)
        out[i] = UpperUnit(in[i]);
}

// The text with every code unit mapped to upper case, written over result
// (whose room is reused when it is the only holder of its text).
inline void ToUpper(QStringView text, QString& result)
{
    result.resize(text.size());
    ToUpperInto(text, reinterpret_cast<char16_t*>(result.data()));
}

// The text with every code unit mapped to upper case.
inline QString ToUpper(QStringView text)
{
    QString result;
    ToUpper(text, result);
    return result;
}

// As above; a text that upper-casing leaves unchanged is handed back shared,
// without a copy.
inline QString ToUpper(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (UpperUnit(text.at(i).unicode()) != text.at(i).unicode())
            return ToUpper(QStringView(text));
    }
    return text;
}

// Where the unit first stands in the text at or after from; -1 when nowhere.
// Eight units are compared at once: markup's next "<" or ">" is mostly near,
// where a call into the library's wide search costs more than the search.
inline qsizetype IndexOfUnit(QStringView text, char16_t unit, qsizetype from)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(unit));
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == unit)
            return i;
    }
    return -1;
}

// The first position from i up to last (both included) whose unit may
// upper-case to first, a unit of plain ASCII: first itself, and for a letter
// its lower case and any unit outside ASCII (the dotless i and the long s
// upper-case into ASCII); last + 1 when none may.
inline qsizetype NextMayUpperTo(const char16_t* units, qsizetype i, qsizetype last, char16_t first)
{
    const bool letter = first >= u'A' && first <= u'Z';
    const char16_t fold = letter ? 0x20 : 0;
    const char16_t target = char16_t(first | fold);
#if defined(__SSE2__)
    const __m128i foldV = _mm_set1_epi16(short(fold));
    const __m128i targetV = _mm_set1_epi16(short(target));
    // Units of 0x80 and above are those left non-zero once 0x7F is taken off, saturating.
    const __m128i wideV = _mm_set1_epi16(letter ? 0x7F : -1);
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(v, foldV), targetV),
                                         _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, wideV), _mm_setzero_si128()),
                                                       _mm_set1_epi16(-1)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i <= last; ++i) {
        const char16_t c = units[i];
        if (char16_t(c | fold) == target || (letter && c >= 0x80))
            return i;
    }
    return last + 1;
}

// Where needle (already upper-cased unit for unit) first stands in the text
// at or after from, each unit of the text read upper-cased; -1 when nowhere.
// The same answer as a search of ToUpper(text), without the copy.
template <typename Needle>
inline qsizetype IndexOfUpperIn(QStringView text, const Needle& needle, qsizetype from)
{
    const qsizetype n = needle.size();
    const qsizetype last = text.size() - n;
    if (n == 0)
        return from <= text.size() ? std::max<qsizetype>(from, 0) : -1;
    const auto unitOf = [&needle](qsizetype k) -> char16_t { return QChar(needle[k]).unicode(); };
    const char16_t first = unitOf(0);
    const char16_t* const units = text.utf16();
    for (qsizetype i = std::max<qsizetype>(from, 0); i <= last; ++i) {
        if (first < 0x80) {
            // Only the units that may upper-case to the first are tried.
            i = NextMayUpperTo(units, i, last, first);
            if (i > last)
                return -1;
        }
        if (UpperUnit(units[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && UpperUnit(units[i + k]) == unitOf(k))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

// As above for a needle of upper-case ASCII.
inline qsizetype IndexOfUpper(QStringView text, QLatin1StringView needle, qsizetype from = 0)
{
    return IndexOfUpperIn(text, needle, from);
}
inline qsizetype IndexOfUpper(QStringView text, QStringView needle, qsizetype from = 0)
{
    return IndexOfUpperIn(text, needle, from);
}

// Negative, zero or positive as a sorts before, equal to or after b.
inline int Compare(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ua = UpperUnit(a[i].unicode());
        const char16_t ub = UpperUnit(b[i].unicode());
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The two texts alike without regard to letter case: equal units, or units
// that upper-case alike (no upper-cased copy of either).
inline bool Equal(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperUnit(a[i].unicode()) != UpperUnit(b[i].unicode()))
            return false;
    }
    return true;
}

// A unit as Hash reads it: upper-cased as Equal compares, then plain ASCII
// folded to one case by its 0x20 bit.
inline char16_t HashUnit(char16_t unit)
{
    const char16_t upper = UpperUnit(unit);
    return upper < 0x80 ? static_cast<char16_t>(upper | 0x20) : upper;
}

// A hash that texts alike without regard to letter case (Equal) share, for
// case-blind look-up tables; plain ASCII goes four units at a time.
inline quint64 Hash(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ static_cast<quint64>(size);
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        if (word & 0xFF80FF80FF80FF80ULL) {
            word = 0;
            for (int k = 0; k < 4; ++k)
                word |= static_cast<quint64>(HashUnit(units[i + k])) << (16 * k);
        } else {
            word |= 0x0020002000200020ULL;
        }
        hash = (hash ^ word) * 0x100000001B3ULL;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i) {
        hash = (hash ^ HashUnit(units[i])) * 0x100000001B3ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

// Exact comparison of the code units.
inline int CompareBinary(QStringView a, QStringView b)
{
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace CaseFold
