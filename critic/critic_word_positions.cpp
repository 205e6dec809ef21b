#include "critic/critic_word_positions.h"

#include <algorithm>
#include <bit>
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

qint64 CCriticWordPositions::Room(qint64 size)
{
    return size <= 2 ? 2 : qint64(std::bit_ceil(quint64(size)));
}

void CCriticWordPositions::Reserve(qint64 count, Form form) const
{
    if (count > std::numeric_limits<qint32>::max())
        throw std::bad_alloc();
    const qint64 size = m_block ? m_block->size : 0;
    if (m_block && count <= Room(size))
        return;
    const size_t entry = form == Form::Whole ? sizeof(CCriticWordPosition) : sizeof(ShortPosition);
    void* block = std::realloc(static_cast<void*>(m_block), sizeof(Header) + size_t(Room(count)) * entry);
    if (!block)
        throw std::bad_alloc();
    if (!m_block)
        *static_cast<Header*>(block) = {0, quint32(form) << FormShift};
    m_block = static_cast<Header*>(block);
}

qint32 CCriticWordPositions::PointsOf(const ShortPosition& position) const
{
    if (FormOf() != Form::Points || position.word <= 0)
        return 0;
    return (m_block->bits & AddressBit) ? 1 : qint32(m_block->bits & WordsMask) - position.word;
}

void CCriticWordPositions::MakeWhole() const
{
    const Form was = FormOf();
    if (was == Form::Whole)
        return;
    if (!m_block) {
        Reserve(1, Form::Whole);
        return;
    }
    Header* const old = m_block;
    const qint32 size = old->size;
    m_block = nullptr;
    try {
        Reserve(std::max(size, 1), Form::Whole);
    } catch (...) {
        m_block = old;
        throw;
    }
    Header* const made = m_block;
    m_block = old;
    const ShortPosition* const positions = Short();
    CCriticWordPosition* const whole = reinterpret_cast<CCriticWordPosition*>(made + 1);
    for (qint32 i = 0; i < size; ++i) {
        CCriticWordPosition position;
        position.SetFirstCharPosition(positions[i].character);
        position.SetWordPosition(positions[i].word);
        position.SetProminencePoints(PointsOf(positions[i]));
        new (whole + i) CCriticWordPosition(position);
    }
    made->size = size;
    m_block = made;
    std::free(old);
}

std::span<const CCriticWordPosition> CCriticWordPositions::All() const
{
    if (!m_block)
        return {};
    MakeWhole();
    return {Whole(), size_t(m_block->size)};
}

std::span<CCriticWordPosition> CCriticWordPositions::All()
{
    if (!m_block)
        return {};
    MakeWhole();
    return {Whole(), size_t(m_block->size)};
}

CCriticWordPosition* CCriticWordPositions::Append(const CCriticWordPosition& value)
{
    MakeWhole();
    Reserve(qint64(m_block->size) + 1, Form::Whole);
    CCriticWordPosition* const placed = new (Whole() + m_block->size) CCriticWordPosition(value);
    ++m_block->size;
    return placed;
}

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    MakeWhole();
    const CCriticWordPosition value = position ? *position : CCriticWordPosition();
    const qint64 place = qint64(index) + 1;
    const qint32 size = m_block->size;
    if (place < 1 || place > qint64(size))
        return Append(value);
    Reserve(qint64(size) + 1, Form::Whole);
    CCriticWordPosition* const at = Whole() + (place - 1);
    std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at),
                 size_t(size - (place - 1)) * sizeof(CCriticWordPosition));
    new (at) CCriticWordPosition(value);
    ++m_block->size;
    return at;
}

CCriticWordPosition* CCriticWordPositions::Item(qint32 index)
{
    if (index < 0)
        return nullptr;
    MakeWhole();
    if (index >= m_block->size) {
        Reserve(qint64(index) + 1, Form::Whole);
        while (m_block->size <= index)
            Append(CCriticWordPosition());
    }
    return Whole() + index;
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    MakeWhole();
    const qint32 size = m_block->size;
    if (size > 0 && Whole()[size - 1].FirstCharPosition() == 0)
        return Whole() + (size - 1);
    return Append(CCriticWordPosition());
}

CCriticWordPosition* CCriticWordPositions::LastItem()
{
    MakeWhole();
    if (m_block->size == 0)
        return Append(CCriticWordPosition());
    return Whole() + (m_block->size - 1);
}

void CCriticWordPositions::Remove(qint32 index)
{
    if (index < 0 || index >= Count())
        return;
    MakeWhole();
    CCriticWordPosition* const at = Whole() + index;
    std::memmove(static_cast<void*>(at), static_cast<const void*>(at + 1),
                 size_t(m_block->size - index - 1) * sizeof(CCriticWordPosition));
    --m_block->size;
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
    const qint32 size = Count();
    if (size < 2)
        return;
    if (FormOf() == Form::Whole) {
        SortByCharacter(Whole(), Whole() + size, [](const CCriticWordPosition& p) { return p.FirstCharPosition(); });
        return;
    }
    ShortPosition* const first = Short();
    const auto character = [](const ShortPosition& p) { return p.character; };
    if ((m_block->bits & PlacedBit) || FormOf() == Form::Points) {
        SortByCharacter(first, first + size, character);
        return;
    }
    // Before placing, positions of one character are all alike: any order of
    // them is the same list, and the sort needs no room of its own.
    const auto before = [](const ShortPosition& a, const ShortPosition& b) { return a.character < b.character; };
    if (!std::is_sorted(first, first + size, before))
        std::sort(first, first + size, before);
}

void CCriticWordPositions::AddCharacter(qint32 character)
{
    // NextUnusedItem's list: only a whole list can end in an unused position.
    if (FormOf() == Form::Whole || character == 0) {
        NextUnusedItem()->SetFirstCharPosition(character);
        return;
    }
    const qint32 size = Count();
    Reserve(qint64(size) + 1, Form::Short);
    Short()[size] = {character, 0};
    ++m_block->size;
}

void CCriticWordPositions::GivePoints(bool inAddress, qint32 words)
{
    if (!m_block)
        return;
    // Words the head cannot hold are given to whole positions.
    if (words < 0 || quint32(words) > WordsMask)
        MakeWhole();
    if (FormOf() == Form::Whole) {
        for (CCriticWordPosition& position : All()) {
            if (position.WordPosition() > 0)
                position.SetProminencePoints(inAddress ? 1 : words - position.WordPosition());
        }
        return;
    }
    // A later GivePoints gives again from the words.
    m_block->bits = (m_block->bits & PlacedBit) | (quint32(Form::Points) << FormShift) | (inAddress ? AddressBit : 0) |
                    quint32(words);
}

float CCriticWordPositions::WeightedPoints(float weight) const
{
    float sum = 0;
    const qint32 size = Count();
    if (FormOf() == Form::Whole) {
        for (qint32 i = 0; i < size; ++i)
            sum += weight * float(Whole()[i].ProminencePoints());
        return sum;
    }
    for (qint32 i = 0; i < size; ++i)
        sum += weight * float(PointsOf(Short()[i]));
    return sum;
}
