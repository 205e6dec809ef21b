#pragma once

#include "core/case_fold.h"

#include <algorithm>
#include <vector>

// Finds a text again among texts a caller keeps in a list, letter case ignored
// (CaseFold::Hash and CaseFold::Equal): each text is added as the next place
// of that list, and a look-up gives its place. The table is kept at most half
// full, so a free slot always ends a probe; it holds 12 to 16 bytes a text and
// no copy of any text.
class CaseBlindIndex {
public:
    qsizetype Count() const { return static_cast<qsizetype>(m_hashes.size()); }

    // The place of the text, or -1; textAt(place) gives the text added there.
    template <typename TextAt>
    qsizetype Find(QStringView text, quint64 hash, TextAt&& textAt) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const qint32 place = m_slots[slot];
            if (place < 0)
                return -1;
            if (m_hashes[static_cast<size_t>(place)] == hash && CaseFold::Equal(textAt(place), text))
                return place;
        }
    }
    template <typename TextAt>
    qsizetype Find(QStringView text, TextAt&& textAt) const
    {
        return Find(text, CaseFold::Hash(text), textAt);
    }

    // Adds the next place (Count()), whose text has the hash given.
    void Add(quint64 hash)
    {
        m_hashes.push_back(hash);
        if (m_hashes.size() * 2 > m_slots.size()) {
            m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), -1);
            for (size_t place = 0; place < m_hashes.size(); ++place)
                Put(place);
        } else {
            Put(m_hashes.size() - 1);
        }
    }

    void Clear()
    {
        m_hashes.clear();
        m_slots.clear();
    }

private:
    void Put(size_t place)
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = m_hashes[place] & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<qint32>(place);
    }

    std::vector<quint64> m_hashes;
    // Places by hash (-1: free); a power of two in size.
    std::vector<qint32> m_slots;
};
