#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <vector>

struct StoreEntry;

// The records of a store in their order, each held by pointer and owned by
// the list. Inserting into a long list moves pointers only (one memmove), which
// keeps adding records in random order fast. The list also keeps the bytes of
// the file its records were read from, which values read as plain ASCII view
// (StoreText).
class StoreEntryList {
public:
    using const_iterator = std::vector<StoreEntry*>::const_iterator;

    StoreEntryList() = default;
    ~StoreEntryList();
    StoreEntryList(StoreEntryList&& other) noexcept;
    StoreEntryList& operator=(StoreEntryList&& other) noexcept;
    StoreEntryList(const StoreEntryList&) = delete;
    StoreEntryList& operator=(const StoreEntryList&) = delete;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The entry at a 0-based position.
    StoreEntry* operator[](std::size_t i) const { return m_entries[i]; }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    void reserve(std::size_t n) { m_entries.reserve(n); }
    void push_back(std::unique_ptr<StoreEntry> entry);
    // A new empty entry at the end. Entries made so are laid out together in
    // blocks of memory, which go with the list: for lists read whole.
    StoreEntry& EmplaceBack();
    // Inserts before the 0-based position.
    void insert(std::size_t place, std::unique_ptr<StoreEntry> entry);
    void erase(std::size_t place);
    // Empties the list; the bytes kept go with the records.
    void clear();

    // Keeps the bytes alive as long as the list (or the list it moves to).
    void KeepBytes(const QByteArray& bytes) { m_bytes = bytes; }

private:
    // Blocks start small and double up to the largest, so that they never
    // hold many more entries than the list has been given.
    static constexpr std::size_t FirstBlockEntries = 16;
    static constexpr std::size_t LargestBlockEntries = 4096;
    struct Block {
        StoreEntry* start;
        std::size_t size;
    };
    bool InBlock(const StoreEntry* entry) const;
    // Ends an entry: one of a block is only destroyed, the block goes with the list.
    void Destroy(StoreEntry* entry) const;

    std::vector<StoreEntry*> m_entries;
    QByteArray m_bytes;
    // The blocks in ascending order of address, and how many entries the last has given.
    std::vector<Block> m_blocks;
    Block m_lastBlock{nullptr, 0};
    std::size_t m_lastBlockUsed = 0;
};
