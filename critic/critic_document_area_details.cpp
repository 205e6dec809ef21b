/*
 * Keeps an area's runs in blocks and finds them by the order they were made or, once that no
 * longer fits, through m_order. While m_ordered is false, m_made equals m_count and a run's index
 * leads straight to its block. KeepOrder switches over once and for good; from then on each change
 * must keep m_order and m_count in step. The blocks themselves do not move, so pointers to runs
 * stay valid as the list grows.
 */
#include "critic/critic_document_area_details.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Blocks of 4, 8, 16 and 32 runs, then of 64: the first five end after 124 runs.
constexpr qint32 RunBlocksGrowingEnd = 124;
constexpr qint32 RunBlockMost = 64;

} // namespace

std::pair<size_t, qint32> CCriticDocumentAreaDetails::PlaceOfMade(qint32 index)
{
    if (index < RunBlocksGrowingEnd) {
        // Block b holds 4 * 2^b runs, starting after 4 * (2^b - 1).
        const int block = std::bit_width(quint32(index / 4 + 1)) - 1;
        // Index 10: 10 / 4 + 1 = 3 has 2 bits, so it is block 1, which starts at run 4, and place
        // 6.
        return {size_t(block), index - 4 * ((1 << block) - 1)};
    }
    const qint32 beyond = index - RunBlocksGrowingEnd;
    return {size_t(5 + beyond / RunBlockMost), beyond % RunBlockMost};
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::RunAt(qint32 index) const
{
    if (m_ordered)
        return m_order[size_t(index)].get();
    const auto [block, place] = PlaceOfMade(index);
    return &m_blocks[block][place];
}

std::shared_ptr<CCriticDocumentAreaDetail> CCriticDocumentAreaDetails::SharedAt(qint32 index) const
{
    if (m_ordered)
        return m_order[size_t(index)];
    const auto [block, place] = PlaceOfMade(index);
    // The run shares its block's count: the block lives while any of its runs does.
    return std::shared_ptr<CCriticDocumentAreaDetail>(m_blocks[block], &m_blocks[block][place]);
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::NewRun()
{
    const auto [block, place] = PlaceOfMade(m_made);
    if (block == m_blocks.size()) {
        const qint32 size = block < 5 ? 4 << block : RunBlockMost;
        m_blocks.push_back(Block(new CCriticDocumentAreaDetail[size_t(size)]));
    }
    ++m_made;
    CCriticDocumentAreaDetail* const run = &m_blocks[block][place];
    run->SetParent(m_lParentPtr);
    return run;
}

void CCriticDocumentAreaDetails::KeepOrder()
{
    if (m_ordered)
        return;
    m_order.reserve(size_t(m_count) + 1);
    for (qint32 i = 0; i < m_count; ++i)
        m_order.push_back(SharedAt(i));
    // Set only after the loop, since SharedAt would otherwise read the half-filled m_order.
    m_ordered = true;
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Add(std::shared_ptr<CCriticDocumentAreaDetail>& detail,
                                                           qint32& index)
{
    // Stops at the largest value, where raising it would overflow.
    if (index < std::numeric_limits<qint32>::max())
        ++index;
    const bool atEnd = !(index >= 1 && index <= m_count);
    if (!detail && atEnd && !m_ordered) {
        NewRun();
        ++m_count;
        detail = SharedAt(m_count - 1);
        return detail.get();
    }
    if (!detail) {
        NewRun();
        // The run made last, wherever it stands in the list.
        const auto [block, place] = PlaceOfMade(m_made - 1);
        // SharedAt cannot serve here: it takes a place in the list, and the new run has none yet.
        detail = std::shared_ptr<CCriticDocumentAreaDetail>(m_blocks[block], &m_blocks[block][place]);
    }
    detail->SetParent(m_lParentPtr);
    // Must come before m_count is raised, as it takes over exactly the m_count runs listed so far.
    KeepOrder();
    if (atEnd)
        m_order.push_back(detail);
    else
        m_order.insert(m_order.begin() + (index - 1), detail);
    ++m_count;
    return detail.get();
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Add()
{
    if (m_ordered) {
        std::shared_ptr<CCriticDocumentAreaDetail> detail;
        qint32 index = -1;
        return Add(detail, index);
    }
    CCriticDocumentAreaDetail* const run = NewRun();
    ++m_count;
    return run;
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::Item(qint32 index)
{
    if (index >= 0 && index < m_count)
        return RunAt(index);
    // Adds a single run whatever the index: Item(5) on two runs gives the third, and so does
    // Item(-1).
    std::shared_ptr<CCriticDocumentAreaDetail> detail;
    return Add(detail, index);
}

CCriticDocumentAreaDetail* CCriticDocumentAreaDetails::LastItem()
{
    if (m_count == 0)
        return Add();
    return RunAt(m_count - 1);
}

void CCriticDocumentAreaDetails::Remove(qint32 position)
{
    if (position < 1 || position > m_count)
        return;
    KeepOrder();
    // Drops the list's hold only; a run made here stays in its block, and its place there is not
    // used again.
    m_order.erase(m_order.begin() + (position - 1));
    --m_count;
}

void CCriticDocumentAreaDetails::AppendShared(const std::shared_ptr<CCriticDocumentAreaDetail>& detail)
{
    // The other holder's run stands in no block of this list, so the order has to be kept in
    // m_order.
    KeepOrder();
    m_order.push_back(detail);
    ++m_count;
}
