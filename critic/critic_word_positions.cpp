#include "critic/critic_word_positions.h"

#include <algorithm>

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    if (!position)
        position = std::make_unique<CCriticWordPosition>();
    CCriticWordPosition* added = position.get();
    const qint64 place = qint64(index) + 1;
    if (place >= 1 && place <= qint64(m_colPositions.size()))
        m_colPositions.insert(m_colPositions.begin() + (place - 1), std::move(position));
    else
        m_colPositions.push_back(std::move(position));
    return added;
}

CCriticWordPosition* CCriticWordPositions::Item(qint32 index)
{
    if (index < 0)
        return nullptr;
    while (qint64(m_colPositions.size()) <= index)
        m_colPositions.push_back(std::make_unique<CCriticWordPosition>());
    return m_colPositions[size_t(index)].get();
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    if (!m_colPositions.empty() && m_colPositions.back()->FirstCharPosition() == 0)
        return m_colPositions.back().get();
    return Add();
}

CCriticWordPosition* CCriticWordPositions::LastItem()
{
    if (m_colPositions.empty())
        return Add();
    return m_colPositions.back().get();
}

void CCriticWordPositions::Remove(qint32 index)
{
    if (index >= 0 && index < Count())
        m_colPositions.erase(m_colPositions.begin() + index);
}

void CCriticWordPositions::Sort()
{
    std::stable_sort(m_colPositions.begin(), m_colPositions.end(),
                     [](const std::unique_ptr<CCriticWordPosition>& a, const std::unique_ptr<CCriticWordPosition>& b) {
                         return a->FirstCharPosition() < b->FirstCharPosition();
                     });
}
