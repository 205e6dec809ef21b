#include "reports/listing_text_cache.h"

#include "core/file.h"
#include "platform/text_codec.h"
#include "core/common_module.h"

#include <algorithm>

namespace {

// The bytes read ahead from a text's start (or the text, when longer).
constexpr qint64 WindowSize = 64 * 1024;

} // namespace

ListingTextCache::ListingTextCache() = default;

ListingTextCache::~ListingTextCache()
{
    if (m_file && m_file->IsOpen()) {
        m_file->CloseFile();
        m_file.reset();
        CommonModule::DeleteFile(m_path, true);
    }
}

void ListingTextCache::Open(const QString& path)
{
    m_path = path;
    CommonModule::DeleteFile(path, true);
    m_file = std::make_unique<CFile>();
    m_cached = true;
    m_file->OpenFile(path, CFile::ModeBinaryReadWrite, false, true);
    m_file->SetCodePage(TextCodec::Utf8);
    m_keptBlocks.clear();
    m_keeping.clear();
    m_keptWindow.clear();
    m_keptWindowBlock = -1;
    // Only this cache writes the file, so its end is kept here rather than
    // asked of the file system for every listing.
    m_end = m_file->IsOpen() ? m_file->Length() : 0;
}

void ListingTextCache::Rehome(ListingTextSlot& slot, const std::shared_ptr<ListingTextCache>& from,
                              const std::shared_ptr<ListingTextCache>& to)
{
    if (from == to)
        return;
    const bool inMemory = from && !from->m_cached;
    const QString text = inMemory ? from->Read(slot) : QString();
    if (inMemory || (to && !to->m_cached))
        slot = {};
    if (inMemory && to && !to->m_cached && !text.isNull())
        to->Store(slot, text);
}

QString ListingTextCache::Read(const ListingTextSlot& slot) const
{
    if (!m_cached)
        return slot.Start > 0 && slot.Start <= qint64(m_texts.size()) ? m_texts[size_t(slot.Start - 1)] : QString();
    if (slot.Length == 0)
        return {};
    QByteArrayView bytes;
    ReadView(slot, bytes);
    return QString::fromUtf8(bytes);
}

bool ListingTextCache::ReadUtf8(const ListingTextSlot& slot, QByteArrayView& bytes) const
{
    if (!m_cached)
        return false;
    bytes = {};
    if (slot.Length == 0)
        return true;
    ReadView(slot, bytes);
    return true;
}

void ListingTextCache::ReadView(const ListingTextSlot& slot, QByteArrayView& bytes) const
{
    const qint64 offset = slot.Start - m_windowStart;
    if (offset >= 0 && offset + slot.Length <= m_window.size()) {
        bytes = QByteArrayView(m_window.constData() + offset, slot.Length);
        return;
    }
    // A kept text is read from its copy, unless the texts are being read one
    // after another and it comes next, across the end of the window.
    const bool next = !m_window.isEmpty() && offset >= 0 && offset <= m_window.size();
    if (slot.Kept >= 0 && !next && ReadKept(slot, bytes))
        return;
    // One window at a time is held, and the old one goes before the new one is read.
    m_keptWindow.clear();
    m_keptWindowBlock = -1;
    m_window.clear();
    m_file->Seek(slot.Start);
    m_window = m_file->ReadBytes(std::max<qint64>(slot.Length, WindowSize));
    m_windowStart = slot.Start;
    // The file stands where reading this text alone would have left it.
    m_file->Seek(std::min<qint64>(slot.Start + slot.Length, slot.Start + m_window.size()));
    bytes = QByteArrayView(m_window.constData(), std::min<qint64>(slot.Length, m_window.size()));
}

// The kept copy of the slot's text; false when the copy could not be read
// whole (the caller then reads the text itself).
bool ListingTextCache::ReadKept(const ListingTextSlot& slot, QByteArrayView& bytes) const
{
    const qint64 block = slot.Kept / KeptBlockSize;
    const qint64 at = slot.Kept % KeptBlockSize;
    if (block == qint64(m_keptBlocks.size())) {
        bytes = QByteArrayView(m_keeping.constData() + at, slot.Length);
        return true;
    }
    if (block != m_keptWindowBlock) {
        const KeptBlock& written = m_keptBlocks[size_t(block)];
        m_keptWindowBlock = -1;
        m_keptWindow.clear();
        m_window.clear();
        m_windowStart = 0;
        m_file->Seek(written.start);
        m_keptWindow = m_file->ReadBytes(written.size);
        m_keptWindowBlock = block;
        m_file->Seek(slot.Start + slot.Length);
    }
    if (at + slot.Length > m_keptWindow.size())
        return false;
    bytes = QByteArrayView(m_keptWindow.constData() + at, slot.Length);
    return true;
}

void ListingTextCache::Store(ListingTextSlot& slot, const QString& text, bool keepTogether)
{
    if (!m_cached) {
        m_texts.push_back(text);
        slot.Start = qint64(m_texts.size());
        return;
    }
    m_window.clear();
    m_windowStart = 0;
    const QByteArray bytes = text.toUtf8();
    const bool keep = keepTogether && !bytes.isEmpty() && bytes.size() <= KeptBlockSize;
    // The old copy, when the last one of the block being filled, gives way.
    if (slot.Kept >= 0 && slot.Kept / KeptBlockSize == qint64(m_keptBlocks.size()) &&
        slot.Kept % KeptBlockSize + slot.Length == m_keeping.size())
        m_keeping.truncate(slot.Kept % KeptBlockSize);
    slot.Kept = -1;
    // A full block goes to the file before the text, which so stays the file's
    // last and may still be rewritten in place.
    if (keep && m_keeping.size() + bytes.size() > KeptBlockSize)
        WriteKeptBlock();

    const qint64 textEnd = slot.Start + slot.Length;
    if (m_file->Position() == textEnd && textEnd == m_end)
        m_file->Seek(slot.Start);
    else
        m_file->Seek(m_end);
    slot.Start = m_file->Position();
    m_file->WriteBytes(bytes);
    slot.Length = bytes.size();
    m_end = qMax(m_end, slot.Start + slot.Length);

    if (keep) {
        if (m_keeping.capacity() < KeptBlockSize)
            m_keeping.reserve(KeptBlockSize);
        slot.Kept = qint64(m_keptBlocks.size()) * KeptBlockSize + m_keeping.size();
        m_keeping.append(bytes);
    }
}

void ListingTextCache::WriteKeptBlock()
{
    if (m_keeping.isEmpty())
        return;
    m_file->Seek(m_end);
    m_file->WriteBytes(m_keeping);
    m_keptBlocks.push_back({m_end, m_keeping.size()});
    m_end += m_keeping.size();
    m_keeping.truncate(0);
}
