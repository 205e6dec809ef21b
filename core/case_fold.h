#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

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

// The text with every code unit mapped to upper case, written over result
// (whose room is reused when it is the only holder of its text).
inline void ToUpper(QStringView text, QString& result)
{
    result.resize(text.size());
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Sixteen units at a time: a run of plain ASCII without a branch per unit.
    for (; i + 16 <= n; i += 16) {
        char16_t any = 0;
        for (int k = 0; k < 16; ++k)
            any |= in[i + k];
        if (any < 0x80) {
            for (int k = 0; k < 16; ++k) {
                const char16_t c = in[i + k];
                out[i + k] = static_cast<char16_t>(c - (static_cast<char16_t>(c - u'a') < 26 ? 0x20 : 0));
            }
        } else {
            for (int k = 0; k < 16; ++k)
                out[i + k] = UpperUnit(in[i + k]);
        }
    }
    for (; i < n; ++i)
        out[i] = UpperUnit(in[i]);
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
    // Upper-casing takes no other unit to plain ASCII that is no letter: such
    // a first unit is sought by the fast search for itself.
    const bool onlyItself = first < 0x80 && !(first >= u'A' && first <= u'Z');
    for (qsizetype i = std::max<qsizetype>(from, 0); i <= last; ++i) {
        if (onlyItself) {
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > last)
                return -1;
        } else if (UpperUnit(text[i].unicode()) != first) {
            continue;
        }
        qsizetype k = 1;
        while (k < n && UpperUnit(text[i + k].unicode()) == unitOf(k))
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
