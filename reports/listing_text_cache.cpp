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
    const qint64 offset = slot.Start - m_windowStart;
    if (offset < 0 || offset + slot.Length > m_window.size()) {
        m_file->Seek(slot.Start);
        m_window = m_file->ReadBytes(std::max<qint64>(slot.Length, WindowSize));
        m_windowStart = slot.Start;
        // The file stands where reading this text alone would have left it.
        m_file->Seek(std::min<qint64>(slot.Start + slot.Length, slot.Start + m_window.size()));
        if (slot.Length > m_window.size())
            return QString::fromUtf8(m_window);
        return QString::fromUtf8(m_window.constData(), slot.Length);
    }
    return QString::fromUtf8(m_window.constData() + offset, slot.Length);
}

void ListingTextCache::Store(ListingTextSlot& slot, const QString& text)
{
    if (!m_cached) {
        slot.Text = text;
        return;
    }
    m_window.clear();
    m_windowStart = 0;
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
