#pragma once

#include "critic/critic_word_position.h"

#include <memory>
#include <span>

// The keyword word positions of one text run, in order. They are kept side
// by side in one block grown in place (a page can hold millions): a position
// handed out stays valid until the next one is added.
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
    qint32 Count() const { return m_size; }
    // Removes the position at index counted from 0 (none outside the list).
    void Remove(qint32 index);
    // Orders the positions by FirstCharPosition; equal ones keep their order.
    void Sort();

    std::span<const CCriticWordPosition> All() const { return {m_positions, size_t(m_size)}; }
    std::span<CCriticWordPosition> All() { return {m_positions, size_t(m_size)}; }

private:
    // Room for at least count positions; the block grows by half.
    void Reserve(qint32 count);
    // A new position at the end.
    CCriticWordPosition* Append(const CCriticWordPosition& value);

    CCriticWordPosition* m_positions = nullptr;
    qint32 m_size = 0;
    qint32 m_capacity = 0;
};
