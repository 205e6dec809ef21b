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
static_assert(alignof(CCriticWordPosition) <= 8 && sizeof(qint32) == 4);

CCriticWordPositions::~CCriticWordPositions()
{
    std::free(m_block);
}

void CCriticWordPositions::Reserve(qint32 count) const
{
    const qint32 capacity = Capacity();
    if (count <= capacity)
        return;
    const qint64 grown = std::max<qint64>({qint64(count), qint64(capacity) + capacity / 2, 2});
    const qint32 room = qint32(std::min<qint64>(grown, std::numeric_limits<qint32>::max()));
    const size_t entry = m_form == Form::Whole ? sizeof(CCriticWordPosition) : sizeof(ShortPosition);
    void* block = std::realloc(static_cast<void*>(m_block), sizeof(Header) + size_t(room) * entry);
    if (!block)
        throw std::bad_alloc();
    const bool fresh = m_block == nullptr;
    m_block = static_cast<Header*>(block);
    m_block->capacity = room;
    if (fresh)
        m_block->words = 0;
}

qint32 CCriticWordPositions::PointsOf(const ShortPosition& position) const
{
    if (m_form != Form::Points || position.word <= 0)
        return 0;
    return m_inAddress ? 1 : m_block->words - position.word;
}

void CCriticWordPositions::MakeWhole() const
{
    if (m_form == Form::Whole)
        return;
    const Form was = m_form;
    Header* const old = m_block;
    m_form = Form::Whole;
    m_block = nullptr;
    if (!old)
        return;
    try {
        Reserve(std::max(m_size, 1));
    } catch (...) {
        m_block = old;
        m_form = was;
        throw;
    }
    Header* const made = m_block;
    m_block = old;
    m_form = was;
    const ShortPosition* const positions = Short();
    CCriticWordPosition* const whole = reinterpret_cast<CCriticWordPosition*>(made + 1);
    for (qint32 i = 0; i < m_size; ++i) {
        CCriticWordPosition position;
        position.SetFirstCharPosition(positions[i].character);
        position.SetWordPosition(positions[i].word);
        position.SetProminencePoints(PointsOf(positions[i]));
        new (whole + i) CCriticWordPosition(position);
    }
    made->words = old->words;
    m_block = made;
    m_form = Form::Whole;
    std::free(old);
}

std::span<const CCriticWordPosition> CCriticWordPositions::All() const
{
    MakeWhole();
    return {m_block ? Whole() : nullptr, size_t(m_size)};
}

std::span<CCriticWordPosition> CCriticWordPositions::All()
{
    MakeWhole();
    return {m_block ? Whole() : nullptr, size_t(m_size)};
}

CCriticWordPosition* CCriticWordPositions::Append(const CCriticWordPosition& value)
{
    MakeWhole();
    Reserve(m_size + 1);
    CCriticWordPosition* const placed = new (Whole() + m_size) CCriticWordPosition(value);
    ++m_size;
    return placed;
}

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    MakeWhole();
    const CCriticWordPosition value = position ? *position : CCriticWordPosition();
    const qint64 place = qint64(index) + 1;
    if (place < 1 || place > qint64(m_size))
        return Append(value);
    Reserve(m_size + 1);
    CCriticWordPosition* const at = Whole() + (place - 1);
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
    MakeWhole();
    if (index >= m_size) {
        Reserve(index + 1);
        while (m_size <= index)
            Append(CCriticWordPosition());
    }
    return Whole() + index;
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    MakeWhole();
    if (m_size > 0 && Whole()[m_size - 1].FirstCharPosition() == 0)
        return Whole() + (m_size - 1);
    return Append(CCriticWordPosition());
}

CCriticWordPosition* CCriticWordPositions::LastItem()
{
    MakeWhole();
    if (m_size == 0)
        return Append(CCriticWordPosition());
    return Whole() + (m_size - 1);
}

void CCriticWordPositions::Remove(qint32 index)
{
    if (index < 0 || index >= m_size)
        return;
    MakeWhole();
    CCriticWordPosition* const at = Whole() + index;
    std::memmove(static_cast<void*>(at), static_cast<const void*>(at + 1),
                 size_t(m_size - index - 1) * sizeof(CCriticWordPosition));
    --m_size;
}

namespace {

// Orders by FirstCharPosition keeping equal ones in their order: the
// positions of one search word come in order, and a run holds few, so most
// lists need no sorting, or no more than an insertion sort.
template <typename Position, typename Character>
void SortByCharacter(Position* first, Position* last, Character character)
{
    const auto before = [character](const Position& a, const Position& b) { return character(a) < character(b); };
    if (std::is_sorted(first, last, before))
        return;
    if (last - first > 32) {
        std::stable_sort(first, last, before);
        return;
    }
    for (Position* i = first + 1; i != last; ++i) {
        const Position moved = *i;
        Position* j = i;
        for (; j != first && before(moved, *(j - 1)); --j)
            *j = *(j - 1);
        *j = moved;
    }
}

} // namespace

void CCriticWordPositions::Sort()
{
    if (m_size < 2)
        return;
    if (m_form == Form::Whole) {
        SortByCharacter(Whole(), Whole() + m_size, [](const CCriticWordPosition& p) { return p.FirstCharPosition(); });
        return;
    }
    ShortPosition* const first = Short();
    const auto character = [](const ShortPosition& p) { return p.character; };
    if (m_placed || m_form == Form::Points) {
        SortByCharacter(first, first + m_size, character);
        return;
    }
    // Before placing, positions of one character are all alike: any order of
    // them is the same list, and the sort needs no room of its own.
    const auto before = [](const ShortPosition& a, const ShortPosition& b) { return a.character < b.character; };
    if (!std::is_sorted(first, first + m_size, before))
        std::sort(first, first + m_size, before);
}

void CCriticWordPositions::AddCharacter(qint32 character)
{
    // NextUnusedItem's list: only a whole list can end in an unused position.
    if (m_form == Form::Whole || character == 0) {
        NextUnusedItem()->SetFirstCharPosition(character);
        return;
    }
    Reserve(m_size + 1);
    Short()[m_size++] = {character, 0};
}

void CCriticWordPositions::GivePoints(bool inAddress, qint32 words)
{
    if (m_form == Form::Whole) {
        for (CCriticWordPosition& position : All()) {
            if (position.WordPosition() > 0)
                position.SetProminencePoints(inAddress ? 1 : words - position.WordPosition());
        }
        return;
    }
    if (!m_block)
        return;
    // A later GivePoints gives again from the words.
    m_form = Form::Points;
    m_inAddress = inAddress;
    m_block->words = words;
}

float CCriticWordPositions::WeightedPoints(float weight) const
{
    float sum = 0;
    if (m_form == Form::Whole) {
        for (qint32 i = 0; i < m_size; ++i)
            sum += weight * float(Whole()[i].ProminencePoints());
        return sum;
    }
    for (qint32 i = 0; i < m_size; ++i)
        sum += weight * float(PointsOf(Short()[i]));
    return sum;
}
