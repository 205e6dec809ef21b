#include "core/store_entry_list.h"

#include "core/data_store_record.h"

#include <utility>

StoreEntryList::~StoreEntryList()
{
    clear();
}

StoreEntryList::StoreEntryList(StoreEntryList&& other) noexcept
    : m_entries(std::exchange(other.m_entries, {})), m_bytes(std::exchange(other.m_bytes, {}))
{
}

StoreEntryList& StoreEntryList::operator=(StoreEntryList&& other) noexcept
{
    if (this != &other) {
        clear();
        m_entries = std::exchange(other.m_entries, {});
        m_bytes = std::exchange(other.m_bytes, {});
    }
    return *this;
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
    delete m_entries[place];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(place));
}

void StoreEntryList::clear()
{
    for (StoreEntry* entry : m_entries)
        delete entry;
    m_entries.clear();
    m_bytes.clear();
}
