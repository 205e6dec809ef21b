#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

class CFile;

// Where one listing text lies: as Length bytes of UTF-8 from the 0-based byte
// Start of a cache file (Length 0: no text), or, while the cache keeps its
// texts in memory, as the cache's text number Start (1-based; 0: no text). A
// text kept together with the others a report reads on their own also has a
// copy at Kept among them (-1: none; see ListingTextCache::Store).
struct ListingTextSlot {
    qint64 Start = 0;
    qint64 Length = 0;
    qint64 Kept = -1;
};

// The optional cache file of a match collection, which keeps the listing
// texts of its matches out of memory. Until Open is called nothing is cached
// and the texts stay in their slots. The file is deleted when the cache ends.
class ListingTextCache {
public:
    ListingTextCache();
    ~ListingTextCache();
    ListingTextCache(const ListingTextCache&) = delete;
    ListingTextCache& operator=(const ListingTextCache&) = delete;

    // The collection the cache is of (set by the collection; nullptr once it ended).
    void* Owner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    // A listing that moves from one cache to another: a text held in memory
    // goes with it; a slot of a cache file means nothing in memory.
    static void Rehome(ListingTextSlot& slot, const std::shared_ptr<ListingTextCache>& from,
                       const std::shared_ptr<ListingTextCache>& to);

    // Names the cache file and opens it: any file of that name is deleted, the
    // file is opened for binary reading and writing (locked), and texts are
    // UTF-8 from then on. The cache counts as open even when the file could not
    // be opened; every later Store and Read then raises the file error.
    void Open(const QString& path);
    bool IsCached() const { return m_cached; }
    // The cache file (nullptr while not cached).
    CFile* File() const { return m_file.get(); }
    const QString& Path() const { return m_path; }

    // The text of the slot.
    QString Read(const ListingTextSlot& slot) const;
    // Cached: the slot's text as the UTF-8 bytes the cache holds (Read is
    // their QString::fromUtf8), valid until the next Read, ReadUtf8 or Store.
    // False while not cached (the text is then in the slot).
    bool ReadUtf8(const ListingTextSlot& slot, QByteArrayView& bytes) const;
    // Stores the text into the slot. Cached: a text that ends at the end of the
    // file and at the file's current position is overwritten in place (so a
    // caller may append to the text it just stored); any other text is written
    // anew at the end of the file.
    //
    // keepTogether marks one of the few texts a report reads on their own,
    // scattered among all the others (the user's listings in the Summary): a
    // copy of it (up to KeptBlockSize bytes) also goes into a block of such
    // copies, held in memory until full and then written to the end of the
    // file, so that reading them alone reads a block at a time.
    void Store(ListingTextSlot& slot, const QString& text, bool keepTogether = false);

    // The size of a block of kept copies; a longer text is not copied.
    static constexpr qint64 KeptBlockSize = 64 * 1024;

private:
    void* m_owner = nullptr;
    QString m_path;
    std::unique_ptr<CFile> m_file;
    // The texts while there is no cache file, in the order stored: a text
    // stored again is added anew (a copy of a listing keeps the old one).
    std::vector<QString> m_texts;
    bool m_cached = false;
    qint64 m_end = 0;
    // The bytes last read from the file, from byte m_windowStart: texts are
    // read back in the order they were stored, so most are found here without
    // a seek and a read of their own. Any Store empties it.
    mutable QByteArray m_window;
    mutable qint64 m_windowStart = 0;

    void ReadView(const ListingTextSlot& slot, QByteArrayView& bytes) const;
    bool ReadKept(const ListingTextSlot& slot, QByteArrayView& bytes) const;
    void WriteKeptBlock();

    // A kept copy's place (ListingTextSlot::Kept) is the block's number times
    // KeptBlockSize plus its offset in the block. Blocks written to the file:
    struct KeptBlock {
        qint64 start;
        qint64 size;
    };
    std::vector<KeptBlock> m_keptBlocks;
    // The block being filled (number m_keptBlocks.size()).
    QByteArray m_keeping;
    // The written block last read, whole.
    mutable QByteArray m_keptWindow;
    mutable qint64 m_keptWindowBlock = -1;
};
