#include "engines/folded_search_ahead.h"

#include <cstdint>
#include <string>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RANKWRIGHT_FOLDED_AVX512 1
#endif

namespace FoldedSearch::Internal {

namespace {

// A search over this many positions or more is worth finding ahead.
constexpr qsizetype LongSearch = 4096;
// At most this many markers are found ahead, in up to eight groups.
constexpr std::size_t AnticipatedMost = 16;

// The first occurrence of the marker found ahead that starts from start up
// to last (positions in the copy), -1 when none does, or NotPrepared when
// the occurrences kept do not tell.
qsizetype AnswerOf(const Anticipated& marker, qsizetype start, qsizetype last)
{
    for (int k = 0; k < marker.count; ++k) {
        const qsizetype at = marker.at[static_cast<std::size_t>(k)];
        if (at >= start)
            return at <= last ? at : -1;
    }
    return marker.complete ? -1 : NotPrepared;
}

// Three bytes of the marker to screen by, the rarest run of three, at their
// offset; a marker shorter than three lets any byte pass at the rest.
qsizetype AnchorOf(const std::u16string& needle)
{
    const qsizetype n = static_cast<qsizetype>(needle.size());
    qsizetype best = 0;
    unsigned bestWeight = ~0u;
    for (qsizetype d = 0; d + 3 <= n; ++d) {
        const unsigned weight = unsigned(PageFrequency[needle[d]]) * PageFrequency[needle[d + 1]] *
                                PageFrequency[needle[d + 2]];
        if (weight < bestWeight) {
            bestWeight = weight;
            best = d;
        }
    }
    return best;
}

#if defined(RANKWRIGHT_FOLDED_AVX512)
bool HasAvx512Vbmi()
{
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has;
}

// One pass over the copy for all markers: for each of three bytes a table
// gives, for every ASCII byte, the groups of the markers (a bit each, marker
// k in group k % 8) holding that byte at that place of their three; a
// position that all three let through for a group is compared with the
// group's markers in full. The copy is followed by zero bytes.
__attribute__((target("avx512bw,avx512vbmi,avx2"))) void FindAheadAvx512(
    const unsigned char* p, qsizetype size, const std::array<std::array<unsigned char, 128>, 3>& tables,
    const std::array<qsizetype, AnticipatedMost>& anchors, std::vector<Anticipated>& markers)
{
    const __m512i low0 = _mm512_loadu_si512(tables[0].data());
    const __m512i high0 = _mm512_loadu_si512(tables[0].data() + 64);
    const __m512i low1 = _mm512_loadu_si512(tables[1].data());
    const __m512i high1 = _mm512_loadu_si512(tables[1].data() + 64);
    const __m512i low2 = _mm512_loadu_si512(tables[2].data());
    const __m512i high2 = _mm512_loadu_si512(tables[2].data() + 64);
    alignas(64) unsigned char groups[64];
    const std::size_t count = markers.size();
    // The groups with a marker of which fewer occurrences than are kept have
    // been found; the pass ends when there are none.
    const auto liveGroups = [&markers, count] {
        unsigned live = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (markers[k].count < Anticipated::Kept)
                live |= 1u << (k % 8);
        }
        return live;
    };
    unsigned live = liveGroups();
    __m512i liveBytes = _mm512_set1_epi8(static_cast<char>(live));
    for (qsizetype q = 0; q < size && live != 0; q += 64) {
        // The byte 0x80 of a unit outside ASCII reads entry 0, as NUL does.
        const __m512i r0 = _mm512_permutex2var_epi8(low0, _mm512_loadu_epi8(p + q), high0);
        const __m512i r1 = _mm512_permutex2var_epi8(low1, _mm512_loadu_epi8(p + q + 1), high1);
        const __m512i r2 = _mm512_permutex2var_epi8(low2, _mm512_loadu_epi8(p + q + 2), high2);
        const __m512i all = _mm512_ternarylogic_epi32(r0, r1, r2, 0x80);
        std::uint64_t mask = _mm512_test_epi8_mask(all, liveBytes);
        if (mask == 0)
            continue;
        _mm512_store_si512(groups, all);
        while (mask != 0) {
            const int bit = __builtin_ctzll(mask);
            mask &= mask - 1;
            const unsigned group = groups[bit] & live;
            for (std::size_t k = 0; k < count; ++k) {
                if ((group >> (k % 8) & 1u) == 0)
                    continue;
                Anticipated& marker = markers[k];
                const qsizetype n = static_cast<qsizetype>(marker.needle.size());
                const qsizetype start = q + bit - anchors[k];
                if (marker.count == Anticipated::Kept || start < 0 || start + n > size ||
                    !Matches(p + start, marker.needle.data(), n))
                    continue;
                marker.at[static_cast<std::size_t>(marker.count++)] = start;
                if (marker.count == Anticipated::Kept) {
                    live = liveGroups();
                    liveBytes = _mm512_set1_epi8(static_cast<char>(live));
                }
            }
        }
    }
    for (Anticipated& marker : markers)
        marker.complete = marker.count < Anticipated::Kept;
}
#endif

} // namespace

void MarkersAhead::NextText()
{
    m_toAnticipate.swap(m_longSearches);
    m_toAnticipateCount = m_longCount;
    m_longCount = 0;
    m_anticipated.clear();
    m_tried = false;
}

// Finds the markers of the last text's long searches in the copy, in one
// pass, where the processor can and there are two or more of them.
void MarkersAhead::Anticipate(const unsigned char* copy, qsizetype size, bool onePass)
{
    m_anticipated.clear();
#if defined(RANKWRIGHT_FOLDED_AVX512)
    if (!onePass || !HasAvx512Vbmi() || m_toAnticipateCount < 2)
        return;
    std::array<std::array<unsigned char, 128>, 3> tables{};
    std::array<qsizetype, AnticipatedMost> anchors{};
    for (std::size_t k = 0; k < m_toAnticipateCount; ++k) {
        const std::u16string& needle = m_toAnticipate[k];
        const auto bit = static_cast<unsigned char>(1u << (k % 8));
        const qsizetype anchor = AnchorOf(needle);
        for (qsizetype j = 0; j < 3; ++j) {
            if (anchor + j < static_cast<qsizetype>(needle.size())) {
                tables[static_cast<std::size_t>(j)][needle[static_cast<std::size_t>(anchor + j)]] |= bit;
            } else {
                for (unsigned char& entry : tables[static_cast<std::size_t>(j)])
                    entry |= bit;
            }
        }
        anchors[k] = anchor;
        Anticipated marker;
        marker.needle = needle;
        m_anticipated.push_back(std::move(marker));
    }
    FindAheadAvx512(copy, size, tables, anchors, m_anticipated);
#else
    (void)copy;
    (void)size;
    (void)onePass;
#endif
}

qsizetype MarkersAhead::Answer(const unsigned char* copy, qsizetype size, bool onePass, const char16_t* needle,
                               qsizetype n, qsizetype start, qsizetype last)
{
    if (!m_tried) {
        m_tried = true;
        Anticipate(copy, size, onePass);
    }
    for (const Anticipated& marker : m_anticipated) {
        if (static_cast<qsizetype>(marker.needle.size()) == n &&
            std::char_traits<char16_t>::compare(marker.needle.data(), needle, static_cast<std::size_t>(n)) == 0)
            return AnswerOf(marker, start, last);
    }
    return NotPrepared;
}

void MarkersAhead::Note(const char16_t* needle, qsizetype n, qsizetype searched)
{
    // A marker of one or two units would let too many positions through.
    if (searched < LongSearch || n < 3 || m_longCount >= AnticipatedMost)
        return;
    const std::u16string_view marker(needle, static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < m_longCount; ++k) {
        if (m_longSearches[k] == marker)
            return;
    }
    if (m_longCount < m_longSearches.size())
        m_longSearches[m_longCount].assign(marker);
    else
        m_longSearches.emplace_back(marker);
    ++m_longCount;
}

} // namespace FoldedSearch::Internal
