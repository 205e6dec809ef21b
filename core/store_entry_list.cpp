#include "core/store_entry_list.h"

#include "core/data_store_record.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

StoreEntryList::~StoreEntryList()
{
    clear();
}

StoreEntryList::StoreEntryList(StoreEntryList&& other) noexcept
    : m_entries(std::exchange(other.m_entries, {})),
      m_fields(std::move(other.m_fields)),
      m_bytes(std::exchange(other.m_bytes, {})),
      m_texts(std::exchange(other.m_texts, {})),
      m_blocks(std::exchange(other.m_blocks, {})),
      m_lastBlock(std::exchange(other.m_lastBlock, {nullptr, 0})),
      m_lastBlockUsed(std::exchange(other.m_lastBlockUsed, 0))
{
}

StoreEntryList& StoreEntryList::operator=(StoreEntryList&& other) noexcept
{
    if (this != &other) {
        clear();
        m_entries = std::exchange(other.m_entries, {});
        m_fields = std::move(other.m_fields);
        m_bytes = std::exchange(other.m_bytes, {});
        m_texts = std::exchange(other.m_texts, {});
        m_blocks = std::exchange(other.m_blocks, {});
        m_lastBlock = std::exchange(other.m_lastBlock, {nullptr, 0});
        m_lastBlockUsed = std::exchange(other.m_lastBlockUsed, 0);
    }
    return *this;
}

bool StoreEntryList::Within(const Block& block, const StoreEntry* entry)
{
    const std::less<const StoreEntry*> before;
    return !before(entry, block.start) && before(entry, block.start + block.size);
}

const StoreEntryList::Block* StoreEntryList::BlockOf(const StoreEntry* entry) const
{
    const std::less<const StoreEntry*> before;
    const auto next = std::upper_bound(m_blocks.begin(), m_blocks.end(), entry,
                                       [&before](const StoreEntry* e, const Block& block) {
                                           return before(e, block.start);
                                       });
    return next != m_blocks.begin() && Within(*(next - 1), entry) ? &*(next - 1) : nullptr;
}

void StoreEntryList::Destroy(StoreEntry* entry) const
{
    if (BlockOf(entry) != nullptr)
        entry->~StoreEntry();
    else
        delete entry;
}

StoreEntry& StoreEntryList::EmplaceBack()
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(std::max<std::size_t>(16, 2 * m_entries.capacity()));
    if (m_lastBlockUsed == m_lastBlock.size) {
        m_blocks.reserve(m_blocks.size() + 1);
        const std::size_t size =
            m_lastBlock.size == 0 ? FirstBlockEntries : std::min(2 * m_lastBlock.size, LargestBlockEntries);
        const Block block{static_cast<StoreEntry*>(::operator new(size * sizeof(StoreEntry))), size};
        m_blocks.insert(std::upper_bound(m_blocks.begin(), m_blocks.end(), block,
                                         [](const Block& a, const Block& b) {
                                             return std::less<const StoreEntry*>()(a.start, b.start);
                                         }),
                        block);
        m_lastBlock = block;
        m_lastBlockUsed = 0;
    }
    StoreEntry* entry = new (m_lastBlock.start + m_lastBlockUsed) StoreEntry();
    ++m_lastBlockUsed;
    m_entries.push_back(entry);
    return *entry;
}

StoreField* StoreEntryList::FieldBlocks::Room(std::size_t n)
{
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < n) {
        const std::size_t last = m_blocks.empty() ? 0 : m_blocks.back().size;
        const std::size_t size =
            std::max(n, last == 0 ? FirstFieldBlock : std::min(2 * last, LargestFieldBlock));
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back({static_cast<StoreField*>(::operator new(size * sizeof(StoreField))), size, 0, false});
    }
    return m_blocks.back().start + m_blocks.back().used;
}

void StoreEntryList::FieldBlocks::Clear()
{
    for (const Block& block : m_blocks) {
        if (block.owning) {
            for (std::size_t i = 0; i < block.used; ++i)
                block.start[i].~StoreField();
        }
        ::operator delete(block.start);
    }
    m_blocks.clear();
}

void StoreEntryList::push_back(std::unique_ptr<StoreEntry> entry)
{
    m_entries.push_back(entry.get());
    entry.release();
}

void StoreEntryList::insert(std::size_t place, std::unique_ptr<StoreEntry> entry)
{
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(place), entry.get());
    entry.release();
}

void StoreEntryList::erase(std::size_t place)
{
    Destroy(m_entries[place]);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(place));
}

void StoreEntryList::clear()
{
    // The texts held for the names go with the names that share them, as
    // any other text does: held to the end, they would be let go of after
    // everything around them, which costs the allocator far more.
    m_texts.clear();
    // Entries mostly follow one another in a block: the block of the one
    // before is tried first.
    const Block* holder = nullptr;
    for (StoreEntry* entry : m_entries) {
        if (holder == nullptr || !Within(*holder, entry))
            holder = BlockOf(entry);
        if (holder != nullptr)
            entry->~StoreEntry();
        else
            delete entry;
    }
    m_entries.clear();
    for (const Block& block : m_blocks)
        ::operator delete(block.start);
    m_blocks.clear();
    m_lastBlock = {nullptr, 0};
    m_lastBlockUsed = 0;
    // After the records, whose fields may view them, and before the bytes
    // their values may view.
    if (m_fields)
        m_fields->Clear();
    m_bytes.clear();
}
