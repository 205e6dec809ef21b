#include "critic/critic_word_positions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// The block is moved by realloc, which a large block leaves in place or
// remaps without a copy.
static_assert(std::is_trivially_copyable_v<CCriticWordPosition>);

CCriticWordPositions::~CCriticWordPositions()
{
    std::free(m_positions);
}

void CCriticWordPositions::Reserve(qint32 count)
{
    if (count <= m_capacity)
        return;
    const qint64 grown = std::max<qint64>({qint64(count), qint64(m_capacity) + m_capacity / 2, 2});
    const qint32 capacity = qint32(std::min<qint64>(grown, std::numeric_limits<qint32>::max()));
    void* block = std::realloc(static_cast<void*>(m_positions), size_t(capacity) * sizeof(CCriticWordPosition));
    if (!block)
        throw std::bad_alloc();
    m_positions = static_cast<CCriticWordPosition*>(block);
    m_capacity = capacity;
}

CCriticWordPosition* CCriticWordPositions::Append(const CCriticWordPosition& value)
{
    Reserve(m_size + 1);
    CCriticWordPosition* const placed = new (m_positions + m_size) CCriticWordPosition(value);
    ++m_size;
    return placed;
}

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    const CCriticWordPosition value = position ? *position : CCriticWordPosition();
    const qint64 place = qint64(index) + 1;
    if (place < 1 || place > qint64(m_size))
        return Append(value);
    Reserve(m_size + 1);
    CCriticWordPosition* const at = m_positions + (place - 1);
    std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at),
                 size_t(m_size - (place - 1)) * sizeof(CCriticWordPosition));
    new (at) CCriticWordPosition(value);
    ++m_size;
    return at;
}

CCriticWordPosition* CCriticWordPositions::Item(qint32 index)
{
    if (index < 0)
        return nullptr;
    if (index >= m_size) {
        Reserve(index + 1);
        while (m_size <= index)
            Append(CCriticWordPosition());
    }
    return m_positions + index;
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    if (m_size > 0 && m_positions[m_size - 1].FirstCharPosition() == 0)
        return m_positions + (m_size - 1);
    return Append(CCriticWordPosition());
}

CCriticWordPosition* CCriticWordPositions::LastItem()
{
    if (m_size == 0)
        return Append(CCriticWordPosition());
    return m_positions + (m_size - 1);
}

void CCriticWordPositions::Remove(qint32 index)
{
    if (index < 0 || index >= m_size)
        return;
    CCriticWordPosition* const at = m_positions + index;
    std::memmove(static_cast<void*>(at), static_cast<const void*>(at + 1),
                 size_t(m_size - index - 1) * sizeof(CCriticWordPosition));
    --m_size;
}

void CCriticWordPositions::Sort()
{
    const auto before = [](const CCriticWordPosition& a, const CCriticWordPosition& b) {
        return a.FirstCharPosition() < b.FirstCharPosition();
    };
    CCriticWordPosition* const first = m_positions;
    CCriticWordPosition* const last = m_positions + m_size;
    // The positions of one search word come in order, and a run holds few:
    // most lists need no sorting, or no more than an insertion sort.
    if (std::is_sorted(first, last, before))
        return;
    if (m_size > 32) {
        std::stable_sort(first, last, before);
        return;
    }
    for (CCriticWordPosition* i = first + 1; i != last; ++i) {
        const CCriticWordPosition moved = *i;
        CCriticWordPosition* j = i;
        for (; j != first && before(moved, *(j - 1)); --j)
            *j = *(j - 1);
        *j = moved;
    }
}
