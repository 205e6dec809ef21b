/*
 * Stores the keyword positions of a text run in a compact form where the values allow it, and
 * changes the form as the list is used. One or two small positions lie in the bits of m_block
 * itself; otherwise it points to short entries, to packed groups with 16-bit offsets, or to whole
 * CCriticWordPosition objects. AddCharacter, Sort, PlaceOther, GivePoints and WeightedPoints work
 * on the compact forms while the values fit, whereas methods that hand out objects make the list
 * whole first, and nothing here turns it back. Even const methods may replace the block, so an
 * address taken earlier can become stale.
 */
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
// Entries start directly behind the block's head, so a position type with a stricter alignment
// could not stand there.
static_assert(alignof(CCriticWordPosition) <= 8 && sizeof(qint32) == 4);

// The held form writes count, characters, words and flags into the 64 bits of m_block; a narrower
// pointer would cut them off.
static_assert(sizeof(quintptr) == 8);

CCriticWordPositions::~CCriticWordPositions()
{
    // A held value is no address and must not reach free.
    if (m_block && !InPointer())
        FreeBlock(m_block);
}

void CCriticWordPositions::FreeBlock(Header* block)
{
    // A packed block contains only the addresses of its parts, which are allocations of their own.
    // Their number is derived from size, so size must agree with the parts in place whenever this
    // runs.
    if (block && (block->bits & PackedBit)) {
        PackedGroup** const parts = reinterpret_cast<PackedGroup**>(block + 1);
        for (qint32 part = PartsFor(GroupsOf(block->size)); part-- > 0;)
            std::free(parts[part]);
    }
    std::free(block);
}

void CCriticWordPositions::SpillHeld() const
{
    const quint64 held = Held();
    const qint32 size = Count();
    Header* const made = static_cast<Header*>(std::malloc(sizeof(Header) + size_t(Room(size)) * sizeof(ShortPosition)));
    if (!made)
        throw std::bad_alloc();
    const Form form = (held & HeldPointsBit) ? Form::Points : Form::Short;
    *made = {size, (quint32(form) << FormShift) | ((held & HeldAddressBit) ? AddressBit : 0) |
                       ((held & HeldPlacedBit) ? PlacedBit : 0) | quint32((held >> HeldWordsShift) & HeldWordsMask)};
    ShortPosition* const positions = reinterpret_cast<ShortPosition*>(made + 1);
    for (qint32 i = 0; i < size; ++i)
        positions[i] = {PlaceCharacter(i), qint32((held >> (HeldShift(i) + HeldCharacterBits)) & HeldWordMask)};
    // Replaced last, because PlaceCharacter above still reads the held bits through m_block. A
    // failed malloc therefore leaves the list as it was.
    m_block = made;
}

qint64 CCriticWordPositions::Room(qint64 size)
{
    // The room of a block is not stored but follows from its size, so allocations of entries must
    // go through this function. Sizes 3 and 4 have room for 4, size 5 has room for 8.
    return size <= 2 ? 2 : qint64(std::bit_ceil(quint64(size)));
}

qint32 CCriticWordPositions::PartsFor(qint64 groups)
{
    const qint64 small = (qint64(1) << SmallParts) - 1;
    // The first parts double in size, so their number is the bit width of the group count: 5
    // groups take 3 parts, with room for 1 + 2 + 4 = 7. Past SmallParts of them each further part
    // covers 64 groups, and the 63 rounds the division up.
    if (groups <= small)
        return qint32(std::bit_width(quint64(groups)));
    return SmallParts + qint32((groups - small + 63) / 64);
}

qint64 CCriticWordPositions::PartRoom(qint64 parts)
{
    return parts <= 1 ? 1 : qint64(std::bit_ceil(quint64(parts)));
}

// Makes room for count positions but leaves size alone; the caller writes the entry and then
// raises size. The form sets the entry size and must be that of an existing block, because realloc
// keeps the old bytes as they are; a packed list ignores it. Addresses into the block must be
// taken again afterwards.
void CCriticWordPositions::Reserve(qint64 count, Form form) const
{
    if (count > std::numeric_limits<qint32>::max())
        throw std::bad_alloc();
    Spill();
    const qint64 size = m_block ? m_block->size : 0;
    if (Packed()) {
        // New parts, each in a block of its own; the head's room for their
        // addresses grows as a short list does.
        const qint32 had = PartsFor(GroupsOf(size));
        const qint32 parts = PartsFor(GroupsOf(count));
        if (parts > PartRoom(had)) {
            void* block = std::realloc(static_cast<void*>(m_block), sizeof(Header) + size_t(PartRoom(parts)) * sizeof(void*));
            if (!block)
                throw std::bad_alloc();
            m_block = static_cast<Header*>(block);
        }
        PackedGroup** const addresses = reinterpret_cast<PackedGroup**>(m_block + 1);
        for (qint32 part = had; part < parts; ++part) {
            void* const made = std::malloc(size_t(PartGroups(part)) * sizeof(PackedGroup));
            if (!made) {
                // Only the parts made by this call are given back. The rest still agree with the
                // unchanged size, from which FreeBlock counts them.
                while (part-- > had)
                    std::free(addresses[part]);
                throw std::bad_alloc();
            }
            addresses[part] = static_cast<PackedGroup*>(made);
        }
        return;
    }
    if (m_block && count <= Room(size))
        return;
    const size_t entry = form == Form::Whole ? sizeof(CCriticWordPosition) : sizeof(ShortPosition);
    const size_t bytes = sizeof(Header) + size_t(Room(count)) * entry;
    void* block = std::realloc(static_cast<void*>(m_block), bytes);
    if (!block)
        throw std::bad_alloc();
    // Only a new block needs its head written; realloc has carried an old one over.
    if (!m_block)
        *static_cast<Header*>(block) = {0, quint32(form) << FormShift};
    m_block = static_cast<Header*>(block);
}

CCriticWordPositions::ShortPosition CCriticWordPositions::ShortAt(qint32 index) const
{
    if (InPointer())
        return {PlaceCharacter(index), qint32((Held() >> (HeldShift(index) + HeldCharacterBits)) & HeldWordMask)};
    if (!Packed())
        return Short()[index];
    const PackedGroup& group = Group(quint32(index) / GroupSize);
    const qint32 slot = index % GroupSize;
    const qint32 word = group.words[slot];
    // A stored 0 means that no word is placed, so real words are kept one higher: with group.word
    // 40 a stored 3 gives 40 + 3 - 1 = 42.
    return {group.character + group.characters[slot], word == 0 ? 0 : group.word + word - 1};
}

// Turns a short block into packed groups. All values are tested before anything is allocated, and
// one that does not fit ends the call with the list still short, which is a valid result and no
// error.
void CCriticWordPositions::Pack()
{
    const qint32 size = m_block->size;
    const ShortPosition* const positions = Short();
    for (qint32 first = 0; first < size; first += GroupSize) {
        const qint32 end = std::min(size, first + GroupSize);
        qint32 word = 0;
        for (qint32 i = first; i < end; ++i) {
            // The comparison reaches across group borders, because Sort relies on the whole packed
            // list being in order.
            if (i > 0 && positions[i].character < positions[i - 1].character)
                return;
            if (qint64(positions[i].character) - positions[first].character > 0xFFFF || positions[i].word < 0)
                return;
            if (positions[i].word > 0) {
                word = word == 0 ? positions[i].word : word;
                // Words need no order among themselves, but none may lie below the group's first
                // placed word, the base of the offsets. With base 40 the highest word that fits is
                // 65574, stored as 65574 - 40 + 1 = 65535.
                if (positions[i].word < word || qint64(positions[i].word) - word + 1 > 0xFFFF)
                    return;
            }
        }
    }
    const qint32 parts = PartsFor(GroupsOf(size));
    Header* const made =
        static_cast<Header*>(std::malloc(sizeof(Header) + size_t(PartRoom(parts)) * sizeof(void*)));
    if (!made)
        throw std::bad_alloc();
    *made = {0, m_block->bits | PackedBit};
    for (qint32 part = 0; part < parts; ++part) {
        void* const group = std::malloc(size_t(PartGroups(part)) * sizeof(PackedGroup));
        if (!group) {
            while (part-- > 0)
                std::free(reinterpret_cast<PackedGroup**>(made + 1)[part]);
            std::free(made);
            throw std::bad_alloc();
        }
        reinterpret_cast<PackedGroup**>(made + 1)[part] = static_cast<PackedGroup*>(group);
    }
    made->size = size;
    for (qint32 i = 0; i < size; ++i) {
        PackedGroup& group = GroupIn(made, quint32(i) / GroupSize);
        const qint32 slot = i % GroupSize;
        // The first position of a group gives the base for its characters. The base for words may
        // come from a later slot, as the first position need not have a word yet.
        if (slot == 0)
            group = {positions[i].character, 0, {}, {}};
        if (positions[i].word > 0 && group.word == 0)
            group.word = positions[i].word;
        group.characters[slot] = quint16(positions[i].character - group.character);
        group.words[slot] = positions[i].word == 0 ? 0 : quint16(positions[i].word - group.word + 1);
    }
    std::free(m_block);
    m_block = made;
}

void CCriticWordPositions::Unpack()
{
    const qint32 size = m_block->size;
    Header* const made = static_cast<Header*>(std::malloc(sizeof(Header) + size_t(Room(size)) * sizeof(ShortPosition)));
    if (!made)
        throw std::bad_alloc();
    *made = {size, m_block->bits & ~PackedBit};
    ShortPosition* const positions = reinterpret_cast<ShortPosition*>(made + 1);
    // ShortAt reads through m_block, so the packed block stays in place until the last position is
    // copied. The head's other bits were carried over, so points already given survive.
    for (qint32 i = 0; i < size; ++i)
        positions[i] = ShortAt(i);
    FreeBlock(m_block);
    m_block = made;
}

qint32 CCriticWordPositions::OtherPlaceCharacter(qint32 index) const
{
    if (InPointer())
        return qint32((Held() >> HeldShift(index)) & HeldCharacterMask);
    if (Packed()) {
        const PackedGroup& group = Group(quint32(index) / GroupSize);
        return group.character + group.characters[quint32(index) % GroupSize];
    }
    // A list that is neither held nor packed is read as whole here, so a short block must be dealt
    // with before the call.
    return Whole()[index].FirstCharPosition();
}

void CCriticWordPositions::PlaceOther(qint32 index, qint32 word)
{
    if (InPointer()) {
        // The unsigned comparison also turns negative words away. In the line that stores the word
        // the old bits are cleared first, since a second placing would otherwise mix with the
        // first.
        if (quint32(word) <= HeldWordMask) {
            const int shift = HeldShift(index) + HeldCharacterBits;
            Hold((Held() & ~(quint64(HeldWordMask) << shift)) | (quint64(word) << shift) | HeldPlacedBit);
            return;
        }
        Spill();
        if (InShortBlock()) {
            Place(index, word);
            return;
        }
    }
    if (Packed()) {
        // The word past the group's first placed word, when it fits.
        PackedGroup& group = Group(quint32(index) / GroupSize);
        const qint64 past = qint64(word) - group.word + 1;
        // Word 0 never passes this test, as it gives at most 0 when the group has a base; taking a
        // word away thus goes through PlacePacked.
        if (group.word > 0 && past >= 1 && past <= 0xFFFF) {
            group.words[quint32(index) % GroupSize] = quint16(past);
            m_block->bits |= PlacedBit;
        } else {
            PlacePacked(index, word);
        }
        return;
    }
    Whole()[index].SetWordPosition(word);
}

void CCriticWordPositions::PlacePacked(qint32 index, qint32 word)
{
    // Set before Unpack can run, which copies the bit to the new block; Sort needs it to choose a
    // stable sort.
    m_block->bits |= PlacedBit;
    PackedGroup& group = Group(quint32(index) / GroupSize);
    const qint32 slot = index % GroupSize;
    if (word == 0) {
        group.words[slot] = 0;
        return;
    }
    if (word > 0) {
        // The first word placed in a group becomes its base and is not changed by later placings.
        // With base 40, word 38 gives 38 - 40 + 1 = -1, which cannot be stored, so the whole list
        // is unpacked for it.
        if (group.word == 0)
            group.word = word;
        const qint64 past = qint64(word) - group.word + 1;
        if (past >= 1 && past <= 0xFFFF) {
            group.words[slot] = quint16(past);
            return;
        }
    }
    Unpack();
    Short()[index].word = word;
}

qint32 CCriticWordPositions::PointsOf(const ShortPosition& position) const
{
    // The compact forms store no points but compute them from one word count kept for the list.
    // With 100 words a match in word 3 has 100 - 3 = 97 points; with the address flag a placed
    // match has 1.
    if (FormOf() != Form::Points || position.word <= 0)
        return 0;
    if (InPointer())
        return (Held() & HeldAddressBit) ? 1 : qint32((Held() >> HeldWordsShift) & HeldWordsMask) - position.word;
    return (m_block->bits & AddressBit) ? 1 : qint32(m_block->bits & WordsMask) - position.word;
}

void CCriticWordPositions::MakeWhole() const
{
    Spill();
    const Form was = FormOf();
    if (was == Form::Whole)
        return;
    // An empty list gets a block as well, so callers can read m_block->size after this call
    // without a null test.
    if (!m_block) {
        Reserve(1, Form::Whole);
        return;
    }
    Header* const old = m_block;
    const qint32 size = old->size;
    // With m_block null, Reserve allocates a new block instead of resizing the old one, whose
    // entries have another size and are still to be read. If it throws, the old block is put back
    // and the list is unchanged.
    m_block = nullptr;
    try {
        Reserve(std::max(size, 1), Form::Whole);
    } catch (...) {
        m_block = old;
        throw;
    }
    Header* const made = m_block;
    // ShortAt and PointsOf read through m_block, so it must point to the old block during the
    // copy. The points are written out here because whole positions carry their own.
    m_block = old;
    CCriticWordPosition* const whole = reinterpret_cast<CCriticWordPosition*>(made + 1);
    for (qint32 i = 0; i < size; ++i) {
        const ShortPosition at = ShortAt(i);
        CCriticWordPosition position;
        position.SetFirstCharPosition(at.character);
        position.SetWordPosition(at.word);
        position.SetProminencePoints(PointsOf(at));
        new (whole + i) CCriticWordPosition(position);
    }
    made->size = size;
    m_block = made;
    FreeBlock(old);
}

std::span<const CCriticWordPosition> CCriticWordPositions::All() const
{
    // A list without a block is answered without allocating one. Otherwise the span covers whole
    // positions and is valid only until the block is next moved.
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
    // Reserve may move the block, so the entry's address is formed after it. The returned pointer
    // can likewise become stale with the next growth.
    Reserve(qint64(m_block->size) + 1, Form::Whole);
    CCriticWordPosition* const placed = new (Whole() + m_block->size) CCriticWordPosition(value);
    ++m_block->size;
    return placed;
}

CCriticWordPosition* CCriticWordPositions::Add(std::unique_ptr<CCriticWordPosition> position, qint32 index)
{
    MakeWhole();
    const CCriticWordPosition value = position ? *position : CCriticWordPosition();
    // The new position goes before the one at the 0-based index; an index of -1 or past the end
    // appends. With size 3 and index 1 the place is 2, and the last two positions move up. The
    // 64-bit sum keeps the largest index from overflowing, and a null position is stored as an
    // empty one.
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
        // Asking past the end fills the gap with empty positions, so index 4 on a list of 2 leaves
        // 5 entries.
        while (m_block->size <= index)
            Append(CCriticWordPosition());
    }
    return Whole() + index;
}

CCriticWordPosition* CCriticWordPositions::NextUnusedItem()
{
    MakeWhole();
    const qint32 size = m_block->size;
    // Only the last entry is tested for reuse; an unused one further up stays where it is.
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
    // Tested before MakeWhole, so an index out of range does not even change the form of the list.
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
        // An entry moves only past strictly greater ones, which keeps equal characters in their
        // order.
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
    if (InPointer()) {
        // Two held positions in order, or with equal characters, stay in the pointer; only a wrong
        // order costs a block.
        if (PlaceCharacter(0) <= PlaceCharacter(1))
            return;
        Spill();
    }
    if (FormOf() == Form::Whole) {
        SortByCharacter(Whole(), Whole() + size, [](const CCriticWordPosition& p) { return p.FirstCharPosition(); });
        return;
    }
    // A packed list's characters are in order.
    if (Packed())
        return;
    ShortPosition* const first = Short();
    const auto character = [](const ShortPosition& p) { return p.character; };
    // Once words are placed, positions with the same character can differ, so their order matters
    // and the stable sort is used.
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
        // Character 0 marks an unused position, so adding it makes the list whole, where the next
        // call can find that entry and fill it.
        NextUnusedItem()->SetFirstCharPosition(character);
        return;
    }
    const qint32 size = Count();
    // One or two positions of small characters stand in the pointer.
    if ((m_block == nullptr || (InPointer() && size == 1)) && quint64(character) <= HeldCharacterMask) {
        const quint64 held = m_block == nullptr ? 1 : Held();
        // Bit 0 marks a held list and bits 1 and 2 hold its count, which ~6 clears before the new
        // count goes in. The new position's word bits are still 0, so it has no word yet.
        Hold(((held & ~quint64(6)) | (quint64(size + 1) << 1)) | (quint64(character) << HeldShift(size)));
        return;
    }
    Spill();
    if (Packed()) {
        const quint32 slot = quint32(size) % GroupSize;
        if (slot != 0) {
            // In order and near enough the group's first character.
            PackedGroup& group = Group(quint32(size) / GroupSize);
            const qint64 past = qint64(character) - group.character;
            // The offset must not be below that of the previous slot, which keeps the list sorted,
            // and must fit 16 bits.
            if (past >= group.characters[slot - 1] && past <= 0xFFFF) {
                group.characters[slot] = quint16(past);
                group.words[slot] = 0;
                ++m_block->size;
                return;
            }
        } else if (character >= PlaceCharacter(size - 1)) {
            // The previous group is full, so a new one starts with this character as its base and
            // no word base. Reserve adds a part only when the existing ones have no group left.
            Reserve(qint64(size) + 1, Form::Short);
            PackedGroup& group = Group(quint32(size) / GroupSize);
            group.character = character;
            group.word = 0;
            group.characters[0] = 0;
            group.words[0] = 0;
            ++m_block->size;
            return;
        }
        // A character out of order or too far from the group's first cannot be packed; the list
        // continues as short entries.
        Unpack();
    }
    Reserve(qint64(size) + 1, Form::Short);
    Short()[size] = {character, 0};
    ++m_block->size;
    // Packing is tried at exactly this size. A list that did not fit then, or was unpacked later,
    // stays short however long it grows.
    if (m_block->size == PackAt && FormOf() == Form::Short)
        Pack();
}

void CCriticWordPositions::GivePoints(bool inAddress, qint32 words)
{
    if (!m_block)
        return;
    if (InPointer()) {
        // The unsigned comparison sends a negative count past this branch as well. The old count
        // and both flags are cleared first, so a repeated call replaces the earlier result.
        if (quint32(words) <= HeldWordsMask) {
            const quint64 kept = Held() & ~(HeldWordsMask << HeldWordsShift) & ~(HeldPointsBit | HeldAddressBit);
            Hold(kept | HeldPointsBit | (inAddress ? HeldAddressBit : 0) | (quint64(words) << HeldWordsShift));
            return;
        }
        Spill();
    }
    // Words the head cannot hold are given to whole positions.
    if (words < 0 || quint32(words) > WordsMask)
        MakeWhole();
    if (FormOf() == Form::Whole) {
        for (CCriticWordPosition& position : All()) {
            // Whole positions get their points written now, and those without a word keep what
            // they had. In the compact forms only the count is stored, so a word placed later
            // still changes the points.
            if (position.WordPosition() > 0)
                position.SetProminencePoints(inAddress ? 1 : words - position.WordPosition());
        }
        return;
    }
    // A later GivePoints gives again from the words.
    m_block->bits = (m_block->bits & (PlacedBit | PackedBit)) | (quint32(Form::Points) << FormShift) |
                    (inAddress ? AddressBit : 0) | quint32(words);
}

float CCriticWordPositions::WeightedPoints(float weight) const
{
    // The three loops multiply and add per position in list order, so the float rounding does not
    // depend on the form. With weight 0.5, 10 words and matches in words 2 and 4 the sum is 0.5 *
    // 8 + 0.5 * 6 = 7.
    float sum = 0;
    const qint32 size = Count();
    if (FormOf() == Form::Whole) {
        for (qint32 i = 0; i < size; ++i)
            sum += weight * float(Whole()[i].ProminencePoints());
        return sum;
    }
    if (!Packed()) {
        for (qint32 i = 0; i < size; ++i)
            sum += weight * float(PointsOf(ShortAt(i)));
        return sum;
    }
    for (qint32 first = 0; first < size; first += GroupSize) {
        const PackedGroup& group = Group(quint32(first) / GroupSize);
        const qint32 end = std::min(size - first, GroupSize);
        for (qint32 slot = 0; slot < end; ++slot) {
            const qint32 word = group.words[slot];
            // PointsOf uses only the word, so 0 stands in for the character and its decoding is
            // spared.
            sum += weight * float(PointsOf({0, word == 0 ? 0 : group.word + word - 1}));
        }
    }
    return sum;
}
