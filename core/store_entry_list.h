#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

struct StoreEntry;
struct StoreField;

// The records of a store in their order, each held by pointer and owned by
// the list. Inserting into a long list moves pointers only (one memmove), which
// keeps adding records in random order fast. The list also keeps the bytes of
// the file its records were read from, which values read as plain ASCII view
// (StoreText), and the fields of records read whole, laid out together in
// blocks of its own: a record's QList of fields then views its run of them
// (it takes a copy of its own once it is changed), so that a large file
// costs no allocation per record for its fields.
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

    // The blocks that the fields of records read whole are laid out in. Room
    // makes room for n fields side by side; Add then makes them there in
    // turn, and they last as long as the list. They are never changed once
    // made (a record's list views them, and copies them before any change),
    // so a block of fields that own no text is let go of without ending each.
    // The blocks stay where they are when the list moves to another, so that
    // a record can make its fields there later.
    class FieldBlocks {
    public:
        FieldBlocks() = default;
        FieldBlocks(const FieldBlocks&) = delete;
        FieldBlocks& operator=(const FieldBlocks&) = delete;
        ~FieldBlocks() { Clear(); }

        StoreField* Room(std::size_t n);
        // A field whose value is plain ASCII bytes (StoreText::AsciiBytes), and
        // one whose value is text. Defined with StoreField (data_store_record.h).
        inline StoreField& Add(const QString& name, const char* bytes, std::ptrdiff_t size);
        inline StoreField& Add(const QString& name, QString&& text);
        void Clear();

    private:
        // The blocks, and how many fields the last has made.
        static constexpr std::size_t FirstFieldBlock = 64;
        static constexpr std::size_t LargestFieldBlock = 16384;
        struct Block {
            StoreField* start;
            std::size_t size;
            std::size_t used;
            // Some field of the block owns text, so each is ended.
            bool owning;
        };
        std::vector<Block> m_blocks;
    };
    FieldBlocks& Fields()
    {
        if (!m_fields)
            m_fields = std::make_unique<FieldBlocks>();
        return *m_fields;
    }

    // Keeps the bytes alive as long as the list (or the list it moves to).
    void KeepBytes(const QByteArray& bytes) { m_bytes = bytes; }
    // Holds a text that names of records read share, as long as the list: a
    // name that shares it can then never change it in place, only take text
    // of its own.
    void KeepText(const QString& text) { m_texts.push_back(text); }

private:
    // Blocks start small and double up to the largest, so that they never
    // hold many more entries than the list has been given.
    static constexpr std::size_t FirstBlockEntries = 16;
    static constexpr std::size_t LargestBlockEntries = 4096;
    struct Block {
        StoreEntry* start;
        std::size_t size;
    };
    // The block that holds the entry, or null for one of its own.
    const Block* BlockOf(const StoreEntry* entry) const;
    static bool Within(const Block& block, const StoreEntry* entry);
    // Ends an entry: one of a block is only destroyed, the block goes with the list.
    void Destroy(StoreEntry* entry) const;

    std::vector<StoreEntry*> m_entries;
    std::unique_ptr<FieldBlocks> m_fields;
    QByteArray m_bytes;
    std::vector<QString> m_texts;
    // The blocks in ascending order of address, and how many entries the last has given.
    std::vector<Block> m_blocks;
    Block m_lastBlock{nullptr, 0};
    std::size_t m_lastBlockUsed = 0;
};
