#pragma once

#include "critic/critic_word_position.h"

#include <bit>
#include <memory>
#include <span>

// The keyword word positions of one text run, in order. They are kept side
// by side in one block grown in place (a page can hold millions): a position
// handed out stays valid until the next one is added.
//
// The word stage keeps a list in a short form of its own: a position's
// character and word number, with its points worked out from the word when
// read. A long list whose characters come in order (a page's body, where
// every word may be a keyword) is packed further: its positions stand in
// groups of 64, each holding its first character and first placed word, and
// each position its distance from them in 16 bits; a position that does not
// fit turns the list short again. The groups stand in parts that never move
// as the list grows (a growing block moved would leave its old room behind). A list turns into whole positions (the
// form the rest of this interface hands out) the first time a position
// object is asked for. The list itself is one pointer (most runs hold a few
// positions or none): its count and form stand at the head of the block,
// and a list of one or two positions with small characters and words (a
// link's text) stands in the pointer itself, without a block.
class CCriticWordPositions {
public:
    CCriticWordPositions() = default;
    CCriticWordPositions(const CCriticWordPositions&) = delete;
    CCriticWordPositions& operator=(const CCriticWordPositions&) = delete;
    ~CCriticWordPositions();

    // Places a copy of position (a new one when null) at index + 1 counted
    // from 1: before the position there, or at the end when the list is
    // shorter or index + 1 is below 1. Returns the position placed.
    CCriticWordPosition* Add(std::unique_ptr<CCriticWordPosition> position = nullptr, qint32 index = -1);
    // The position at index counted from 0; a missing one is made by
    // appending positions up to index. Null for a negative index.
    CCriticWordPosition* Item(qint32 index);
    // The last position while its FirstCharPosition is 0, else a new one at the end.
    CCriticWordPosition* NextUnusedItem();
    // The last position; a new one when the list is empty.
    CCriticWordPosition* LastItem();
    qint32 Count() const { return InPointer() ? qint32((Held() >> 1) & 3) : m_block ? m_block->size : 0; }
    // Removes the position at index counted from 0 (none outside the list).
    void Remove(qint32 index);
    // Orders the positions by FirstCharPosition; equal ones keep their order.
    void Sort();

    std::span<const CCriticWordPosition> All() const;
    std::span<CCriticWordPosition> All();

    // The word stage's steps, in this order:
    // - a match starting at character (1-based) takes the next unused
    //   position, as NextUnusedItem()->SetFirstCharPosition(character);
    void AddCharacter(qint32 character);
    // - after Sort, PlaceCharacter(i) is the FirstCharPosition of position i
    //   and Place(i, word) sets its WordPosition;
    qint32 PlaceCharacter(qint32 index) const
    {
        return InShortBlock() ? Short()[index].character : OtherPlaceCharacter(index);
    }
    void Place(qint32 index, qint32 word)
    {
        if (InShortBlock()) {
            Short()[index].word = word;
            m_block->bits |= PlacedBit;
        } else {
            PlaceOther(index, word);
        }
    }
    // - every placed position gets its points: 1 each in an address, else
    //   words less its word number.
    void GivePoints(bool inAddress, qint32 words);

    // The sum of weight * ProminencePoints over the positions, added in their order.
    float WeightedPoints(float weight) const;

private:
    // Short: characters and words, no points yet; Points: short with points
    // from GivePoints; Whole: CCriticWordPosition entries.
    enum class Form : quint8 { Short, Points, Whole };
    struct ShortPosition {
        qint32 character;
        qint32 word;
    };
    // The head of the block, before the positions. Its room is worked out
    // from the count (Room), so that a block of two short positions takes
    // no more than its 24 bytes.
    struct Header {
        qint32 size;
        quint32 bits; // GivePoints's words, the form, the address and placed marks
    };
    // GroupSize positions of a packed list: each one's character and word
    // past the group's (its word 0 when unplaced, else 1 + its word past the
    // group's first placed word).
    static constexpr qint32 GroupSize = 64;
    struct PackedGroup {
        qint32 character;
        qint32 word; // 0 until a position of the group is placed
        quint16 characters[GroupSize];
        quint16 words[GroupSize];
    };
    // A short list is packed when it reaches this many positions.
    static constexpr qint32 PackAt = GroupSize;
    static constexpr quint32 WordsMask = (1u << 27) - 1;
    static constexpr quint32 PackedBit = 1u << 27; // with Short or Points: the positions are packed
    static constexpr int FormShift = 28;
    static constexpr quint32 AddressBit = 1u << 30;
    static constexpr quint32 PlacedBit = 1u << 31;
    // The room of a block holding size positions: 2, then the next power of two.
    static qint64 Room(qint64 size);
    // A packed block holds, after its head, the addresses of its parts:
    // part p holds 2^p groups up to 32 (parts 0 to 5), then 64 groups each.
    static constexpr qint32 SmallParts = 6;
    static constexpr qint32 PartGroups(qint32 part) { return part < SmallParts ? 1 << part : 64; }
    // The parts that hold groups groups.
    static qint32 PartsFor(qint64 groups);
    // The room for part addresses in a block of parts parts: 1, then the next power of two.
    static qint64 PartRoom(qint64 parts);
    static qint64 GroupsOf(qint64 size) { return (size + GroupSize - 1) / GroupSize; }
    static PackedGroup& GroupIn(const Header* block, quint32 group)
    {
        PackedGroup* const* const parts = reinterpret_cast<PackedGroup* const*>(block + 1);
        const quint32 n = group + 1;
        if (n < (1u << SmallParts)) {
            const int part = std::bit_width(n) - 1;
            return parts[part][n - (1u << part)];
        }
        return parts[SmallParts + (n >> SmallParts) - 1][n & ((1u << SmallParts) - 1)];
    }
    PackedGroup& Group(quint32 group) const { return GroupIn(m_block, group); }
    // Frees a block, with its parts when packed.
    static void FreeBlock(Header* block);

    // A list held in the pointer: bit 0 set; bits 1-2 the count (1 or 2);
    // bit 3 the points form; bit 4 the address mark; bit 5 the placed mark;
    // bits 6-17 GivePoints's words; then each position's character (13
    // bits) and word (10 bits).
    static constexpr int HeldCharacterBits = 13;
    static constexpr quint64 HeldCharacterMask = (1u << HeldCharacterBits) - 1;
    static constexpr quint64 HeldWordMask = (1u << 10) - 1;
    static constexpr quint64 HeldPointsBit = 1u << 3;
    static constexpr quint64 HeldAddressBit = 1u << 4;
    static constexpr quint64 HeldPlacedBit = 1u << 5;
    static constexpr int HeldWordsShift = 6;
    static constexpr quint64 HeldWordsMask = (1u << 12) - 1;
    static constexpr int HeldShift(qint32 index) { return 18 + 23 * index; }
    bool InPointer() const { return Held() & 1; }
    quint64 Held() const { return quint64(reinterpret_cast<quintptr>(m_block)); }
    void Hold(quint64 held) const { m_block = reinterpret_cast<Header*>(quintptr(held)); }
    // A list held in the pointer moves into a block of its own.
    void Spill() const
    {
        if (InPointer())
            SpillHeld();
    }
    void SpillHeld() const;

    Form FormOf() const
    {
        if (InPointer())
            return (Held() & HeldPointsBit) ? Form::Points : Form::Short;
        return m_block ? Form((m_block->bits >> FormShift) & 3) : Form::Short;
    }
    bool Packed() const { return m_block && !InPointer() && (m_block->bits & PackedBit); }
    ShortPosition* Short() const { return reinterpret_cast<ShortPosition*>(m_block + 1); }
    // A block of short positions (with or without points), neither packed
    // nor whole: the word stage's steps on it are kept inline.
    bool InShortBlock() const
    {
        return !InPointer() && (m_block->bits & (PackedBit | (quint32(Form::Whole) << FormShift))) == 0;
    }
    // PlaceCharacter and Place on a list held in the pointer, packed or whole.
    qint32 OtherPlaceCharacter(qint32 index) const;
    void PlaceOther(qint32 index, qint32 word);
    // The position at index of a short or packed list.
    ShortPosition ShortAt(qint32 index) const;
    // Sets the word of a packed position, or turns the list short when it does not fit.
    void PlacePacked(qint32 index, qint32 word);
    // Packs a short list whose characters are in order and whose words fit.
    void Pack();
    // Turns a packed list short.
    void Unpack();
    CCriticWordPosition* Whole() const { return reinterpret_cast<CCriticWordPosition*>(m_block + 1); }
    // The points of a position in the short form.
    qint32 PointsOf(const ShortPosition& position) const;
    // The list in whole positions, made from the short form once (a block
    // for an empty list).
    void MakeWhole() const;
    // Room for count positions of form in a block of that form (a new block
    // when none); a packed list's room is in groups.
    void Reserve(qint64 count, Form form) const;
    // A new position at the end.
    CCriticWordPosition* Append(const CCriticWordPosition& value);

    // Changed by const readers when they turn the list whole; a list held in
    // the pointer is no address (see Held).
    mutable Header* m_block = nullptr;
};
