#pragma once

#include "core/store_entry_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QByteArrayView>
#include <QVariant>

#include <cmath>
#include <limits>
#include <new>
#include <utility>

// The plain data of a record store (CDataStore): fields, records, their time
// stamps and the memory of deletions. Lists are 0-based here; the store's
// interface counts from 1.

// The text of a field's value. A value read from a data file as plain ASCII
// stays the file's bytes, held by the StoreEntryList the file was read into,
// until its text is asked for; it is saved as those same bytes. Copying a
// value gives text of its own, so a copy never depends on those bytes; a
// list of fields shared with a QList copy does, and must not outlive its
// StoreEntryList.
class StoreText {
public:
    StoreText() = default;
    StoreText(const QString& text) : m_text(text.isNull() ? nullptr : new QString(text)) {}
    StoreText(QString&& text) : m_text(text.isNull() ? nullptr : new QString(std::move(text))) {}
    StoreText(const StoreText& other) : StoreText(other.ToString()) {}
    StoreText(StoreText&& other) noexcept : m_text(other.m_text), m_size(other.m_size)
    {
        other.m_text = nullptr;
        other.m_size = OwnText;
    }
    ~StoreText() { Release(); }
    StoreText& operator=(const QString& text)
    {
        if (m_size == OwnText && m_text != nullptr && !text.isNull()) {
            *m_text = text;
            return *this;
        }
        return *this = StoreText(text);
    }
    StoreText& operator=(const StoreText& other)
    {
        if (this != &other)
            *this = other.ToString();
        return *this;
    }
    StoreText& operator=(StoreText&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_text = std::exchange(other.m_text, nullptr);
            m_size = std::exchange(other.m_size, OwnText);
        }
        return *this;
    }

    // A value that is the stored bytes, plain ASCII; the bytes must outlive it.
    static StoreText AsciiBytes(const char* data, qsizetype size)
    {
        StoreText text;
        text.m_bytes = data;
        text.m_size = size;
        return text;
    }
    // The stored bytes of a value read as plain ASCII; a null view for a value
    // that is text.
    QByteArrayView StoredAscii() const
    {
        return m_size == OwnText ? QByteArrayView() : QByteArrayView(m_bytes, m_size);
    }
    // The text itself when the value is not the stored bytes.
    const QString* Text() const
    {
        if (m_size != OwnText)
            return nullptr;
        return m_text != nullptr ? m_text : &NullText();
    }

    QString ToString() const
    {
        if (m_size != OwnText)
            return QString::fromLatin1(m_bytes, m_size);
        return m_text != nullptr ? *m_text : QString();
    }
    operator QString() const { return ToString(); }
    operator QVariant() const { return ToString(); }
    qsizetype size() const
    {
        if (m_size != OwnText)
            return m_size;
        return m_text != nullptr ? m_text->size() : 0;
    }
    bool isEmpty() const { return size() == 0; }

    friend bool operator==(const StoreText& a, const QString& b) { return a.ToString() == b; }
    friend bool operator!=(const StoreText& a, const QString& b) { return !(a == b); }

private:
    // m_size of a value that is text, held in m_text (none for a null text).
    static constexpr qsizetype OwnText = -1;

    static const QString& NullText()
    {
        static const QString null;
        return null;
    }
    void Release()
    {
        if (m_size == OwnText)
            delete m_text;
    }

    // Two words: the text, or the stored bytes and their count. Values read
    // are the great majority of a large store, and the smaller they are, the
    // less memory a load and a save go through.
    union {
        QString* m_text = nullptr;
        const char* m_bytes;
    };
    qsizetype m_size = OwnText;
};
Q_DECLARE_TYPEINFO(StoreText, Q_RELOCATABLE_TYPE);

// One named text field of a record.
struct StoreField {
    QString Name;
    StoreText Value;
};
Q_DECLARE_TYPEINFO(StoreField, Q_RELOCATABLE_TYPE);

// A name shared for the life of the program (see DataStoreFile) has no count
// of owners; any other makes its field one to end.
inline StoreField& StoreEntryList::FieldBlocks::Add(const QString& name, const char* bytes, std::ptrdiff_t size)
{
    Block& block = m_blocks.back();
    StoreField* field = new (block.start + block.used) StoreField{name, StoreText::AsciiBytes(bytes, size)};
    ++block.used;
    block.owning = block.owning || name.data_ptr().isMutable();
    return *field;
}

inline StoreField& StoreEntryList::FieldBlocks::Add(const QString& name, QString&& text)
{
    Block& block = m_blocks.back();
    block.owning = block.owning || name.data_ptr().isMutable() || !text.isNull();
    StoreField* field = new (block.start + block.used) StoreField{name, StoreText(std::move(text))};
    ++block.used;
    return *field;
}

// One named record: its fields in ascending name order under the store's
// comparison. The fields of a record read from a file are those its
// StoreEntryList holds, viewed until the list is changed (which copies them),
// so a copy of the list must not outlive the StoreEntryList either.
//
// A record read from a data file as plain ASCII in exactly the form the store
// writes (see DataStoreFile) keeps where its bytes lie in the file, which the
// StoreEntryList keeps: its fields are made from those bytes when they are
// first asked for, and a save writes the record as those bytes while its
// fields and name are still the ones read. Any access that may change the
// fields (EditFields) ends that, as does a copy: a copied record holds its own
// fields and no bytes.
class StoreRecord {
public:
    QString Name;

    StoreRecord() = default;
    StoreRecord(const StoreRecord& other) : Name(other.Name), m_fields(other.Fields()) {}
    StoreRecord& operator=(const StoreRecord& other)
    {
        if (this != &other) {
            Name = other.Name;
            m_fields = other.Fields();
            m_bytes = nullptr;
            m_unmade = false;
        }
        return *this;
    }

    // The fields, made from the bytes read on first use.
    const QList<StoreField>& Fields() const
    {
        if (m_unmade)
            MakeFields();
        return m_fields;
    }
    // The fields to change: the record no longer stands for the bytes read.
    QList<StoreField>& EditFields()
    {
        if (m_unmade)
            MakeFields();
        m_bytes = nullptr;
        return m_fields;
    }
    qint32 FieldCount() const
    {
        return m_unmade ? m_readFieldCount : static_cast<qint32>(m_fields.size());
    }

    // For the reader of a data file: the record's entry in the bytes (its name
    // first), plain ASCII in the store's own form, its fields starting
    // fieldsAt bytes in, to be made in the blocks of the list that keeps the
    // bytes.
    // Name must be set first: the text it holds then stands for the name read
    // (see StoredBytes).
    // markers: see StoredMarkers.
    void SetRead(const char* bytes, qint32 size, qint32 fieldsAt, qint32 fieldCount,
                 StoreEntryList::FieldBlocks* blocks, quint8 markers)
    {
        m_markers = markers;
        m_fields.clear();
        m_blocks = blocks;
        m_bytes = bytes;
        m_readName = Name.constData();
        m_size = size;
        m_fieldsAt = fieldsAt;
        m_readFieldCount = fieldCount;
        m_unmade = true;
    }
    // Where the marker of an enciphered value ends within the bytes the
    // record was read from: bit 0 for one that lies wholly within them, bit 1
    // for one that begins in the bytes before them in the file.
    quint8 StoredMarkers() const { return m_markers; }
    // The bytes the record was read from, when they still stand for it; a
    // null view otherwise.
    QByteArrayView StoredBytes() const
    {
        if (m_bytes == nullptr)
            return QByteArrayView();
        // A name that still holds the very text it was given when read is
        // that name: the reader's texts are never changed in place, as the
        // StoreEntryList that keeps the bytes holds them too (a change to a
        // name gives it text of its own). Its length follows from where the
        // fields start: after the count, the name, the field count and the
        // list header, short for an empty list. Neither the name's text nor
        // the bytes need be read for that.
        const qsizetype readLength = m_fieldsAt - 2 - 4 - (m_readFieldCount == 0 ? 2 : 10);
        if (Name.constData() == m_readName && Name.size() == readLength)
            return QByteArrayView(m_bytes, m_size);
        // The name is stored first: its count and its bytes, one byte a unit.
        const auto length = static_cast<qsizetype>(static_cast<uchar>(m_bytes[0]) | static_cast<uchar>(m_bytes[1]) << 8);
        if (Name.size() != length)
            return QByteArrayView();
        const QChar* units = Name.constData();
        for (qsizetype i = 0; i < length; ++i) {
            if (units[i].unicode() != static_cast<uchar>(m_bytes[2 + i]))
                return QByteArrayView();
        }
        return QByteArrayView(m_bytes, m_size);
    }

private:
    // Reads the fields from the bytes (data_store_file.cpp).
    void MakeFields() const;

    mutable QList<StoreField> m_fields;
    StoreEntryList::FieldBlocks* m_blocks = nullptr;
    const char* m_bytes = nullptr;
    // The text of the name when it was read.
    const QChar* m_readName = nullptr;
    qint32 m_size = 0;
    qint32 m_fieldsAt = 0;
    qint32 m_readFieldCount = 0;
    // The fields are still only in the bytes.
    mutable bool m_unmade = false;
    quint8 m_markers = 0;
};

// The stamp of a change made in memory and not yet saved. A save gives every
// such record and field the stamp of that save, taken while it holds the write
// lock; a file never holds it.
inline constexpr double PendingStamp = std::numeric_limits<double>::infinity();

inline bool IsPending(double stamp)
{
    return std::isinf(stamp) && stamp > 0;
}

// The time stamps of one record (kept in multi-user mode only): when the record
// was last changed, and when each of its fields was last set, in the order of
// the record's fields. Date-times are the system's days since 30 December 1899;
// a change not yet saved carries PendingStamp.
struct RecordTimes {
    double Time = 0.0;
    QList<double> FieldTimes;
};

// A record together with its time stamps; the store keeps one per record, so
// the stamps move with the record.
struct StoreEntry {
    StoreRecord Record;
    RecordTimes Times;
};

// A remembered deletion (multi-user mode): a whole record (RecordDeleted), or
// some of its fields, named in ascending order.
struct DeletedRecord {
    QString Name;
    bool RecordDeleted = false;
    QStringList FieldNames;

    qint32 FieldCount() const { return static_cast<qint32>(FieldNames.size()); }
};
