#include "critic/critic_word_positions.h"

#include <algorithm>

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    const CCriticWordPosition value = position ? *position : CCriticWordPosition();
    const qint64 place = qint64(index) + 1;
    if (place >= 1 && place <= qint64(m_colPositions.size()))
        return &*m_colPositions.insert(m_colPositions.begin() + (place - 1), value);
    m_colPositions.push_back(value);
    return &m_colPositions.back();
}

CCriticWordPosition* CCriticWordPositions::Item(qint32 index)
{
    if (index < 0)
        return nullptr;
    if (qint64(m_colPositions.size()) <= index)
        m_colPositions.resize(size_t(index) + 1);
    return &m_colPositions[size_t(index)];
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    if (!m_colPositions.empty() && m_colPositions.back().FirstCharPosition() == 0)
        return &m_colPositions.back();
    return Add();
}

CCriticWordPosition* CCriticWordPositions::LastItem()
{
    if (m_colPositions.empty())
        return Add();
    return &m_colPositions.back();
}

void CCriticWordPositions::Remove(qint32 index)
{
    if (index >= 0 && index < Count())
        m_colPositions.erase(m_colPositions.begin() + index);
}

void CCriticWordPositions::Sort()
{
    const auto before = [](const CCriticWordPosition& a, const CCriticWordPosition& b) {
        return a.FirstCharPosition() < b.FirstCharPosition();
    };
    // The positions of one search word come in order, and a run holds few:
    // most lists need no sorting, or no more than an insertion sort.
    if (std::is_sorted(m_colPositions.begin(), m_colPositions.end(), before))
        return;
    if (m_colPositions.size() > 32) {
        std::stable_sort(m_colPositions.begin(), m_colPositions.end(), before);
        return;
    }
    for (auto i = m_colPositions.begin() + 1; i != m_colPositions.end(); ++i) {
        const CCriticWordPosition moved = *i;
        auto j = i;
        for (; j != m_colPositions.begin() && before(moved, *(j - 1)); --j)
            *j = *(j - 1);
        *j = moved;
    }
}
