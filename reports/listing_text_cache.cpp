#include "reports/listing_text_cache.h"

#include "core/file.h"
#include "platform/text_codec.h"
#include "core/common_module.h"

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
    // Only this cache writes the file, so its end is kept here rather than
    // asked of the file system for every listing.
    m_end = m_file->IsOpen() ? m_file->Length() : 0;
}

QString ListingTextCache::Read(const ListingTextSlot& slot) const
{
    if (!m_cached)
        return slot.Text;
    if (slot.Length == 0)
        return {};
    m_file->Seek(slot.Start);
    return QString::fromUtf8(m_file->ReadBytes(slot.Length));
}

void ListingTextCache::Store(ListingTextSlot& slot, const QString& text)
{
    if (!m_cached) {
        slot.Text = text;
        return;
    }
    const qint64 textEnd = slot.Start + slot.Length;
    if (m_file->Position() == textEnd && textEnd == m_end)
        m_file->Seek(slot.Start);
    else
        m_file->Seek(m_end);
    const QByteArray bytes = text.toUtf8();
    slot.Start = m_file->Position();
    m_file->WriteBytes(bytes);
    slot.Length = bytes.size();
    m_end = qMax(m_end, slot.Start + slot.Length);
}
