#include "core/data_store_file.h"

#include "platform/string_cipher.h"
#include "platform/text_codec.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The start of text stored as UTF-8 (DataStoreFile::Utf8Prefix), for the checks of every string.
constexpr char PrefixText[] = "%EF%BB%BF";
constexpr qsizetype PrefixLength = sizeof(PrefixText) - 1;

// Smallest stored sizes, which bound every count read from a file by the bytes left.
constexpr qint64 MinRecordEntry = 2 + 4 + 2;  // empty name, field count, empty list
constexpr qint64 MinFieldEntry = 2 + 2;       // empty name, empty value
constexpr qint64 MinTimeEntry = 8 + 2;        // time, empty list
constexpr qint64 FieldTimeSize = 8;

// True when every unit (UTF-16 unit or byte) is below 0x80; eight bytes at a
// time, the last eight overlapping those before where the units do not fill
// whole words.
template <typename Unit>
bool AllBelow0x80(const Unit* p, qsizetype n)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    constexpr quint64 HighBits = sizeof(Unit) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    constexpr qsizetype PerWord = sizeof(quint64) / sizeof(Unit);
    quint64 word;
    if (n >= PerWord) {
        for (qsizetype i = 0; i + PerWord <= n; i += PerWord) {
            std::memcpy(&word, p + i, sizeof word);
            if (word & HighBits)
                return false;
        }
        std::memcpy(&word, p + n - PerWord, sizeof word);
        return (word & HighBits) == 0;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<std::make_unsigned_t<Unit>>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

bool IsAscii(QStringView text)
{
    return AllBelow0x80(text.utf16(), text.size());
}

bool IsAscii(QByteArrayView bytes)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time, the last sixteen overlapping those before.
    const qsizetype n = bytes.size();
    if (n >= 16) {
        const char* p = bytes.data();
        for (qsizetype i = 0; i + 16 <= n; i += 16) {
            if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0)
                return false;
        }
        return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16))) == 0;
    }
#endif
    return AllBelow0x80(bytes.data(), bytes.size());
}

// The Windows-1252 bytes of the text, when every character of it survives the
// conversion.
bool ToWindows1252(const QString& text, QByteArray* bytes)
{
    if (IsAscii(text)) {
        *bytes = text.toLatin1();
        return true;
    }
    *bytes = TextCodec::Encode(text, TextCodec::DefaultCodePage);
    return TextCodec::Decode(*bytes, TextCodec::DefaultCodePage) == text;
}

QByteArray Coded(const QString& text)
{
    return DataStoreFile::Utf8Prefix() + text.toUtf8();
}

// True when the two runs of bytes are the same; short ones, such as names,
// eight bytes at a time.
bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    // Words of a given size at a place in both.
    const auto same = [&a, &b](qsizetype at, auto x, auto y) {
        std::memcpy(&x, a.data() + at, sizeof x);
        std::memcpy(&y, b.data() + at, sizeof y);
        return x == y;
    };
    if (n >= 8) {
        for (qsizetype i = 0; i + 8 <= n; i += 8) {
            if (!same(i, quint64(), quint64()))
                return false;
        }
        return same(n - 8, quint64(), quint64());
    }
    if (n >= 4)
        return same(0, quint32(), quint32()) && same(n - 4, quint32(), quint32());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Copies n bytes. The short runs that names and values mostly are go by a
// few word moves, overlapping where n falls between two sizes, instead of a
// call.
inline void CopyBytes(char* out, const char* in, qsizetype n)
{
    // A word of a given size from one place to the same place in the output.
    const auto move = [out, in](qsizetype at, auto word) {
        std::memcpy(&word, in + at, sizeof word);
        std::memcpy(out + at, &word, sizeof word);
    };
    if (n > 32) {
        std::memcpy(out, in, static_cast<size_t>(n));
    } else if (n >= 16) {
        // Read before written: the words overlap where n is below 32.
        quint64 a, b, c, d;
        std::memcpy(&a, in, 8);
        std::memcpy(&b, in + 8, 8);
        std::memcpy(&c, in + n - 16, 8);
        std::memcpy(&d, in + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + 8, &b, 8);
        std::memcpy(out + n - 16, &c, 8);
        std::memcpy(out + n - 8, &d, 8);
    } else if (n >= 8) {
        move(0, quint64());
        move(n - 8, quint64());
    } else if (n >= 4) {
        move(0, quint32());
        move(n - 4, quint32());
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = in[i];
    }
}

// The text of a field name read from a file. Records mostly share a few
// field names, so the text of each (up to a bound) is kept for the life of
// the program and every record's name views it: a copy then costs no count
// of owners, on load and when the records go. Other names are plain strings.
QString SharedName(QByteArrayView bytes, QString text)
{
    static constexpr qsizetype LongestShared = 128;
    static constexpr qsizetype MostUnitsShared = qsizetype(1) << 18;
    static QMutex lock;
    // Never destroyed: the names it hands out share its texts for the whole
    // program, and a leak checker run at exit still finds them held.
    static auto& shared = *new QHash<QByteArray, QString>;
    static qsizetype units = 0;
    if (text.isEmpty() || text.size() > LongestShared)
        return text;
    const QMutexLocker locker(&lock);
    const auto found = shared.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (found != shared.constEnd())
        return *found;
    if (units + text.size() > MostUnitsShared)
        return text;
    auto* kept = new QChar[static_cast<size_t>(text.size())];
    std::copy(text.cbegin(), text.cend(), kept);
    units += text.size();
    const QString name = QString::fromRawData(kept, text.size());
    shared.insert(bytes.toByteArray(), name);
    return name;
}

// The texts of the record names of a file, written one after another into a
// few large strings: each name is a string of its own that shares one of
// them (and keeps it alive by its count of owners, as any copy of a string
// does), so a large file costs no allocation per name. Each name is followed
// by a 0 unit, as the text of every string is.
class NamePool {
public:
    // The list the names go to holds each block as well (StoreEntryList::KeepText).
    explicit NamePool(StoreEntryList& records) : m_records(records) {}
    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;
    // Before any name it gave can go: those names then count among the owners of their block.
    ~NamePool() { Settle(); }

    // The text of plain ASCII bytes (not empty).
    QString Text(QByteArrayView bytes)
    {
        const qsizetype units = bytes.size() + 1;
        if (m_free < units) {
            Settle();
            m_size = qMax(units, m_size == 0 ? FirstUnits : qMin(2 * m_size, MostUnits));
            m_block = QString(m_size, Qt::Uninitialized);
            m_at = m_block.data();
            m_records.KeepText(m_block);
            m_free = m_size;
        }
        char16_t* const start = reinterpret_cast<char16_t*>(m_at);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            start[i] = static_cast<uchar>(bytes[i]);
        start[bytes.size()] = 0;
        m_at += units;
        m_free -= units;
        ++m_unsettled;
        return QString(QString::DataPointer(m_block.data_ptr().d_ptr(), start, bytes.size()));
    }

private:
    // Adds the names given since the last time to the owners of their block
    // at once rather than one by one, as each count is a locked instruction.
    // Until then the pool's own hold keeps the block, and no name given may be
    // let go of: Read keeps every record until the pool is gone.
    void Settle()
    {
        if (m_unsettled > 0)
            m_block.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(m_unsettled);
        m_unsettled = 0;
    }

    // Blocks start small and double, so that a short file sets aside little.
    static constexpr qsizetype FirstUnits = 256;
    static constexpr qsizetype MostUnits = qsizetype(1) << 16;

    StoreEntryList& m_records;
    QString m_block;
    QChar* m_at = nullptr;
    qsizetype m_free = 0;
    qsizetype m_size = 0;
    int m_unsettled = 0;
};

// Sequential reading that never passes the end of the bytes.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(bytes.size())
    {
    }

    qint64 Left() const { return m_size - m_pos; }
    qint64 Position() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }

    bool Bytes(qint64 n, QByteArray* out)
    {
        if (n < 0 || n > Left())
            return false;
        *out = QByteArray(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }
    // Back to a place already passed.
    void Seek(qint64 position) { m_pos = position; }
    // The bytes from a place already passed up to here.
    QByteArrayView Since(qint64 position) const
    {
        return QByteArrayView(reinterpret_cast<const char*>(m_data + position), m_pos - position);
    }
    bool Skip(qint64 n)
    {
        if (n < 0 || n > Left())
            return false;
        m_pos += n;
        return true;
    }
    bool Int16(quint16* out)
    {
        if (Left() < 2)
            return false;
        *out = qFromLittleEndian<quint16>(m_data + m_pos);
        m_pos += 2;
        return true;
    }
    bool Int32(qint32* out)
    {
        if (Left() < 4)
            return false;
        *out = qFromLittleEndian<qint32>(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool Double(double* out)
    {
        if (Left() < 8)
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(m_data + m_pos);
        std::memcpy(out, &bits, sizeof bits);
        m_pos += 8;
        return true;
    }
    // A time stamp: a date-time that is no number (infinite or NaN) reads as 0,
    // the oldest stamp there is.
    bool Stamp(double* out)
    {
        if (!Double(out))
            return false;
        if (!std::isfinite(*out))
            *out = 0.0;
        return true;
    }
    // The bytes of a stored string, in place.
    bool StoredBytes(QByteArrayView* out)
    {
        quint16 length = 0;
        if (!Int16(&length) || length > Left())
            return false;
        *out = QByteArrayView(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return true;
    }
    // Plain ASCII that does not start with the UTF-8 prefix: text that is its
    // own bytes.
    static bool IsPlain(QByteArrayView bytes)
    {
        return IsAscii(bytes) && !(bytes.size() >= PrefixLength && bytes.front() == '%' &&
                                   bytes.startsWith(QByteArrayView(PrefixText, PrefixLength)));
    }
    static QString DecodeStored(QByteArrayView bytes)
    {
        if (IsPlain(bytes))
            return QString::fromLatin1(bytes);
        return DataStoreFile::DecodeText(QByteArray::fromRawData(bytes.data(), bytes.size()));
    }
    // A list header: the element count and the index of the first element.
    // False for a header that is cut off or not of the two forms written.
    bool ListHeader(qint32* count, qint32* lowerBound)
    {
        quint16 dims = 0;
        if (!Int16(&dims))
            return false;
        if (dims == 0) {
            *count = 0;
            *lowerBound = 1;
            return true;
        }
        if (dims != 1)
            return false;
        return Int32(count) && *count >= 0 && Int32(lowerBound);
    }

private:
    const uchar* m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

// What the fields of a record are made of.
enum class PlainFields {
    Plain,    // plain ASCII names and values, each stored as the store writes it
    Other,    // some name or value is stored otherwise
    Damaged,  // the fields run past the end of the bytes
};

bool StartsWithPrefix(QByteArrayView bytes)
{
    return bytes.size() >= PrefixLength && bytes.front() == '%' &&
           bytes.startsWith(QByteArrayView(PrefixText, PrefixLength));
}

// What bytes hold of the few kinds of byte the reader looks for.
struct ByteKinds {
    bool high = false;     // a byte of 0x80 or above
    bool percent = false;  // '%', with which the UTF-8 prefix starts
    bool colon = false;    // ':', with which the marker of an enciphered value ends
};

// One pass over the bytes for all three kinds, sixteen bytes at a time, the
// last sixteen overlapping those before.
ByteKinds KindsOf(QByteArrayView bytes)
{
    const char* const p = bytes.data();
    const qsizetype n = bytes.size();
    ByteKinds kinds;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i percent = _mm_set1_epi8('%');
        const __m128i colon = _mm_set1_epi8(':');
        __m128i high = _mm_setzero_si128();
        __m128i percents = _mm_setzero_si128();
        __m128i colons = _mm_setzero_si128();
        const auto take = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            high = _mm_or_si128(high, v);
            percents = _mm_or_si128(percents, _mm_cmpeq_epi8(v, percent));
            colons = _mm_or_si128(colons, _mm_cmpeq_epi8(v, colon));
        };
        for (qsizetype i = 0; i + 16 <= n; i += 16)
            take(i);
        take(n - 16);
        kinds.high = _mm_movemask_epi8(high) != 0;
        kinds.percent = _mm_movemask_epi8(percents) != 0;
        kinds.colon = _mm_movemask_epi8(colons) != 0;
        return kinds;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        kinds.high = kinds.high || static_cast<uchar>(p[i]) >= 0x80;
        kinds.percent = kinds.percent || p[i] == '%';
        kinds.colon = kinds.colon || p[i] == ':';
    }
    return kinds;
}

// Passes over the count fields at the reader's place, to their end unless
// they are damaged. *colon: whether the record's bytes, from recordStart to
// the end of its fields, hold a colon.
PlainFields ReadPlainFields(Reader& in, qint32 count, qint64 recordStart, bool* colon)
{
    const qint64 start = in.Position();
    for (qint32 k = 0; k < count; ++k) {
        QByteArrayView name;
        QByteArrayView value;
        if (!in.StoredBytes(&name) || !in.StoredBytes(&value))
            return PlainFields::Damaged;
    }
    // The whole record is looked at in one pass. Counts below 128 are ASCII
    // bytes themselves, so plain records mostly pass at once: without a byte
    // of 0x80 or above, every text is ASCII, and without a '%', none starts
    // with the UTF-8 prefix. Otherwise (a longer count is no sign of other
    // text) each name and value is looked at on its own.
    const ByteKinds kinds = KindsOf(in.Since(recordStart));
    *colon = kinds.colon;
    if (!kinds.high && !kinds.percent)
        return PlainFields::Plain;
    const qint64 end = in.Position();
    in.Seek(start);
    PlainFields kind = PlainFields::Plain;
    for (qint32 k = 0; k < count && kind == PlainFields::Plain; ++k) {
        QByteArrayView name;
        QByteArrayView value;
        in.StoredBytes(&name);
        in.StoredBytes(&value);
        if (StartsWithPrefix(name) || StartsWithPrefix(value))
            kind = PlainFields::Other;
        else if (kinds.high && (name.size() > DataStoreFile::MaxStoredLength ||
                                value.size() > DataStoreFile::MaxStoredLength || !IsAscii(name) || !IsAscii(value)))
            kind = PlainFields::Other;
    }
    in.Seek(end);
    return kind;
}

// The text of the name of field slot of a record whose fields are made from
// its bytes. Records mostly share the names of the one made before.
QString MadeFieldName(qint32 slot, QByteArrayView bytes)
{
    struct MadeName {
        QByteArray bytes;
        QString text;
    };
    thread_local std::vector<MadeName> made;
    const auto at = static_cast<size_t>(slot);
    if (at < made.size() && SameBytes(made[at].bytes, bytes))
        return made[at].text;
    QString text = SharedName(bytes, QString::fromLatin1(bytes));
    if (at < 256) {
        if (at >= made.size())
            made.resize(at + 1);
        made[at] = {bytes.toByteArray(), text};
    }
    return text;
}

// Where the marker of an enciphered value ("RWC2:" or "RWC1:") ends in the
// bytes from..to of a file (from at least its length less one): bit 0 for one
// that lies wholly within them, bit 1 for one that begins before them. Every
// marker ends in its colon, which most records never hold: only the places
// before a colon are looked at.
quint8 MarkersEndingIn(const char* data, qint64 from, qint64 to)
{
    constexpr qint64 Last = 4;
    static_assert(StringCipher::Marker[Last] == ':' && StringCipher::LegacyMarker[Last] == ':' &&
                  StringCipher::Marker[Last + 1] == 0 && StringCipher::LegacyMarker[Last + 1] == 0);
    quint8 markers = 0;
    const char* at = data + from;
    const char* const end = data + to;
    while (at < end) {
        const auto* colon = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(end - at)));
        if (colon == nullptr)
            break;
        const char* start = colon - Last;
        if (std::memcmp(start, StringCipher::Marker, Last) == 0 || std::memcmp(start, StringCipher::LegacyMarker, Last) == 0)
            markers |= start >= data + from ? 1 : 2;
        at = colon + 1;
    }
    return markers;
}

// Writes the bytes of a file by pointer into one buffer of a fixed size,
// which goes to the sink each time it is full: the buffer stays in the
// processor's caches, however large the file.
class Writer {
public:
    static constexpr qsizetype ChunkSize = qsizetype(512) * 1024;

    explicit Writer(const DataStoreFile::Sink& sink, const DataStoreFile::RunSink* runs)
        : m_sink(sink), m_runs(runs), m_buffer(ChunkSize, Qt::Uninitialized), m_at(m_buffer.data()), m_end(m_at + ChunkSize)
    {
    }

    // Passes on what is left; false when the sink refused any of it.
    bool Finish()
    {
        Flush(0);
        return m_sinkOk;
    }

    // A name written as it was for the record before: names mostly repeat
    // from record to record, in the same places.
    bool SameName(size_t slot, const QString& name)
    {
        if (slot >= m_names.size() || m_names[slot].data != name.constData() ||
            m_names[slot].size != name.size())
            return false;
        const QByteArray& stored = m_names[slot].stored;
        CopyBytes(Room(stored.size()), stored.constData(), stored.size());
        return true;
    }
    // A field name, remembered for the records that follow.
    bool Name(size_t slot, const QString& name)
    {
        if (SameName(slot, name))
            return true;
        const qsizetype before = Written();
        char* start = m_at;
        if (!AsciiString(name) && !String(DataStoreFile::EncodeName(name)))
            return false;
        if (slot < 256 && Written() - before == m_at - start) {
            if (slot >= m_names.size())
                m_names.resize(slot + 1);
            m_names[slot] = {name.constData(), name.size(), QByteArray(start, m_at - start)};
        }
        return true;
    }

    void Raw(QByteArrayView bytes)
    {
        CopyBytes(Room(bytes.size()), bytes.data(), bytes.size());
    }
    // Bytes that stay as they are until the sink has taken them: a long run
    // goes to the sink as it is, after what the buffer holds.
    // holdsMarker: whether the marker of an enciphered value lies within them.
    void Run(QByteArrayView bytes, bool holdsMarker)
    {
        if (bytes.size() < ChunkSize / 4) {
            Raw(bytes);
            return;
        }
        Flush(0);
        if (m_sinkOk)
            m_sinkOk = m_runs != nullptr ? (*m_runs)(bytes, holdsMarker) : m_sink(bytes);
        m_flushed += bytes.size();
    }
    // A name or value stored as it is: plain ASCII that does not start with
    // the UTF-8 prefix is its own Windows-1252 bytes. False (with nothing
    // written) for other text, which goes through the encoders.
    bool AsciiString(QStringView text)
    {
        const qsizetype n = text.size();
        if (n > DataStoreFile::MaxStoredLength ||
            (n >= PrefixLength && text.front() == u'%' &&
             text.startsWith(QLatin1StringView(PrefixText, PrefixLength))))
            return false;
        char* out = Room(2 + n);
        qToLittleEndian(static_cast<quint16>(n), out);
        const char16_t* in = text.utf16();
        char16_t seen = 0;
        qsizetype i = 0;
#if defined(__SSE2__)
        // Eight units at a time; the units seen are gathered whole, so any
        // that does not fit a byte is still told by seen below.
        __m128i seenAll = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            seenAll = _mm_or_si128(seenAll, units);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 + i), _mm_packus_epi16(units, units));
        }
        seenAll = _mm_or_si128(seenAll, _mm_srli_si128(seenAll, 8));
        seenAll = _mm_or_si128(seenAll, _mm_srli_si128(seenAll, 4));
        seenAll = _mm_or_si128(seenAll, _mm_srli_si128(seenAll, 2));
        seen = static_cast<char16_t>(_mm_cvtsi128_si32(seenAll));
#endif
        for (; i < n; ++i) {
            seen |= in[i];
            out[2 + i] = static_cast<char>(in[i]);
        }
        if (seen < 0x80)
            return true;
        m_at = out;
        return false;
    }
    // A value: the bytes it was read as, when it is still those, else its text.
    bool Value(const StoreText& value)
    {
        const QByteArrayView stored = value.StoredAscii();
        if (stored.data() == nullptr)
            return AsciiString(*value.Text()) || String(DataStoreFile::EncodeValue(*value.Text()));
        if (stored.size() > DataStoreFile::MaxStoredLength)
            return false;
        char* out = Room(2 + stored.size());
        qToLittleEndian(static_cast<quint16>(stored.size()), out);
        CopyBytes(out + 2, stored.data(), stored.size());
        return true;
    }
    void Int16(quint16 value) { qToLittleEndian(value, Room(2)); }
    void Int32(qint32 value) { qToLittleEndian(value, Room(4)); }
    void Double(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, Room(8));
    }
    bool String(const QByteArray& bytes)
    {
        if (bytes.size() > DataStoreFile::MaxStoredLength)
            return false;
        Int16(static_cast<quint16>(bytes.size()));
        Raw(bytes);
        return true;
    }
    void ListHeader(qint32 count)
    {
        if (count <= 0) {
            Int16(0);
            return;
        }
        char* out = Room(10);
        qToLittleEndian(quint16(1), out);
        qToLittleEndian(count, out + 2);
        qToLittleEndian(qint32(1), out + 6);
    }

private:
    qsizetype Written() const { return m_flushed + (m_at - m_buffer.constData()); }
    // n bytes of room at the end, taken.
    char* Room(qsizetype n)
    {
        if (m_end - m_at < n)
            Flush(n);
        char* at = m_at;
        m_at += n;
        return at;
    }
    // Passes the buffer on and makes room for n bytes.
    void Flush(qsizetype n)
    {
        const qsizetype used = m_at - m_buffer.data();
        if (used > 0 && m_sinkOk)
            m_sinkOk = m_sink(QByteArrayView(m_buffer.constData(), used));
        m_flushed += used;
        if (n > m_buffer.size())
            m_buffer.resize(n);
        m_at = m_buffer.data();
        m_end = m_at + m_buffer.size();
    }

    struct WrittenName {
        const QChar* data;
        qsizetype size;
        QByteArray stored;
    };

    const DataStoreFile::Sink& m_sink;
    const DataStoreFile::RunSink* m_runs;
    bool m_sinkOk = true;
    qsizetype m_flushed = 0;
    QByteArray m_buffer;
    char* m_at;
    char* m_end;
    std::vector<WrittenName> m_names;
};

QString Shortened(const QString& text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

} // namespace

void StoreRecord::MakeFields() const
{
    // The reader found every field here whole and plain.
    StoreField* const first = m_readFieldCount > 0 ? m_blocks->Room(static_cast<size_t>(m_readFieldCount)) : nullptr;
    const char* at = m_bytes + m_fieldsAt;
    const auto length = [&at]() {
        const auto n = static_cast<qsizetype>(qFromLittleEndian<quint16>(at));
        at += 2;
        return n;
    };
    for (qint32 k = 0; k < m_readFieldCount; ++k) {
        const qsizetype nameLength = length();
        const QByteArrayView name(at, nameLength);
        at += nameLength;
        const qsizetype valueLength = length();
        m_blocks->Add(MadeFieldName(k, name), at, valueLength);
        at += valueLength;
    }
    if (m_readFieldCount > 0)
        m_fields = QList<StoreField>(QArrayDataPointer<StoreField>(nullptr, first, m_readFieldCount));
    m_unmade = false;
}

const QByteArray& DataStoreFile::Magic()
{
    static const QByteArray magic("BMDS0000");
    return magic;
}

const QByteArray& DataStoreFile::TimeMarker()
{
    static const QByteArray marker("SCO2FILETIMESTAMP");
    return marker;
}

const QByteArray& DataStoreFile::Utf8Prefix()
{
    static const QByteArray prefix("%EF%BB%BF");
    return prefix;
}

bool DataStoreFile::HasWideChars(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x100)
            return true;
    }
    return false;
}

QByteArray DataStoreFile::EncodeValue(const QString& value)
{
    if (HasWideChars(value) || value.startsWith(QLatin1String(Utf8Prefix())))
        return Coded(value);
    QByteArray bytes;
    if (ToWindows1252(value, &bytes))
        return bytes;
    return Coded(value);
}

QByteArray DataStoreFile::EncodeName(const QString& name)
{
    QByteArray bytes;
    if (!name.startsWith(QLatin1String(Utf8Prefix())) && ToWindows1252(name, &bytes))
        return bytes;
    return Coded(name);
}

QString DataStoreFile::DecodeText(const QByteArray& bytes)
{
    if (IsAscii(bytes) && !bytes.startsWith(Utf8Prefix()))
        return QString::fromLatin1(bytes);
    if (bytes.startsWith(Utf8Prefix())) {
        // Keeps a leading byte-order mark of the value itself; text that is not
        // UTF-8 after all is read as Windows-1252, prefix and all.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(Utf8Prefix().size()));
        if (!decoder.hasError())
            return text;
    }
    return TextCodec::Decode(bytes, TextCodec::DefaultCodePage);
}

DataStoreFile::ReadResult DataStoreFile::Read(const QByteArray& bytes, bool readTimes,
                                              Content* content)
{
    if (bytes.size() < MagicLength || !bytes.startsWith(Magic()))
        return ReadResult::NotAStore;
    // Values that are plain ASCII are kept as views of these bytes, which the
    // records keep; bytes the caller does not own are copied first.
    QByteArray kept = bytes;
    if (!kept.data_ptr().isMutable())
        kept = QByteArray(bytes.constData(), bytes.size());
    Reader in(kept);
    QByteArray magic;
    in.Bytes(MagicLength, &magic);

    qint32 recordCount = 0;
    if (!in.Int32(&recordCount) || recordCount < 0 || recordCount > in.Left() / MinRecordEntry)
        return ReadResult::Damaged;

    StoreEntryList records;
    records.reserve(static_cast<size_t>(recordCount));
    records.KeepBytes(kept);
    StoreEntryList::FieldBlocks& fieldBlocks = records.Fields();
    // The file index of each record's first kept field; the kept fields follow
    // it without gaps, and each shares its time's index.
    std::vector<qint32> firstIndexes(static_cast<size_t>(recordCount), 1);
    // The field names of the record before, by position: records mostly share
    // them, and a name read again shares the text read before.
    struct SeenName {
        QByteArrayView bytes;
        QString text;
    };
    std::vector<SeenName> seenNames;
    // The last name read that was not the same as the record before's.
    QString unseenName;
    NamePool names(records);
    for (qint32 i = 0; i < recordCount; ++i) {
        StoreEntry* const entry = &records.EmplaceBack();
        const qint64 recordStart = in.Position();
        qint32 fieldCount = 0;
        qint32 count = 0;
        qint32 lowerBound = 0;
        QByteArrayView recordName;
        if (!in.StoredBytes(&recordName))
            return ReadResult::Damaged;
        // Whether writing the record gives back the bytes read (see StoreRecord).
        bool asWritten = recordName.size() <= MaxStoredLength;
        if (!recordName.isEmpty() && Reader::IsPlain(recordName)) {
            entry->Record.Name = names.Text(recordName);
        } else {
            entry->Record.Name = Reader::DecodeStored(recordName);
            asWritten = asWritten && recordName.isEmpty();
        }
        if (!in.Int32(&fieldCount) || fieldCount < 0)
            return ReadResult::Damaged;
        const qint64 headerStart = in.Position();
        if (!in.ListHeader(&count, &lowerBound) || count > in.Left() / MinFieldEntry)
            return ReadResult::Damaged;
        // The header is written short for an empty list, else from index 1.
        asWritten = asWritten && count == fieldCount &&
                    (count == 0 ? in.Position() - headerStart == 2 : lowerBound == 1);
        // The list may hold more than the record's fields, never fewer: a field
        // the record counts but its list lacks was lost to damage.
        if (fieldCount > 0 && (lowerBound > 1 || static_cast<qint64>(lowerBound) + count - 1 < fieldCount))
            return ReadResult::Damaged;
        firstIndexes[static_cast<size_t>(i)] = qMax(1, lowerBound);
        const qint64 fieldsStart = in.Position();
        if (asWritten) {
            // The record is kept as its bytes when every name and value in
            // them is plain: its fields are made when first asked for.
            bool colon = false;
            switch (ReadPlainFields(in, count, recordStart, &colon)) {
            case PlainFields::Damaged:
                return ReadResult::Damaged;
            case PlainFields::Plain:
                entry->Record.SetRead(kept.constData() + recordStart, static_cast<qint32>(in.Position() - recordStart),
                                      static_cast<qint32>(fieldsStart - recordStart), count, &fieldBlocks,
                                      colon ? MarkersEndingIn(kept.constData(), recordStart, in.Position()) : 0);
                continue;
            case PlainFields::Other:
                in.Seek(fieldsStart);
                break;
            }
        }
        // The kept fields of a record of usual size go side by side in the
        // list's blocks, and the record's list views them; a record that
        // claims more gets a list of its own, which grows only as its fields
        // are read.
        constexpr qint32 MostFieldsInBlocks = 256;
        const qint32 mostKept = qMax(0, qMin(count, fieldCount));
        const bool inBlocks = mostKept <= MostFieldsInBlocks;
        StoreField* const firstField =
            inBlocks && mostKept > 0 ? fieldBlocks.Room(static_cast<size_t>(mostKept)) : nullptr;
        QList<StoreField>& fields = entry->Record.EditFields();
        if (!inBlocks)
            fields.reserve(MostFieldsInBlocks);
        qsizetype fieldsKept = 0;
        for (qint32 k = 0; k < count; ++k) {
            QByteArrayView nameBytes;
            QByteArrayView valueBytes;
            if (!in.StoredBytes(&nameBytes) || !in.StoredBytes(&valueBytes))
                return ReadResult::Damaged;
            const qint64 index = static_cast<qint64>(lowerBound) + k;
            if (index < 1)
                continue;
            if (index > fieldCount || fieldsKept == mostKept) {
                // An entry beyond the record's count is an unused slot; one
                // that holds a name or a value is a field the count, damaged,
                // no longer counts.
                if (!nameBytes.isEmpty() || !valueBytes.isEmpty())
                    return ReadResult::Damaged;
                continue;
            }
            ++fieldsKept;
            const size_t slot = static_cast<size_t>(k);
            const QString* name = nullptr;
            if (slot < seenNames.size() && SameBytes(seenNames[slot].bytes, nameBytes)) {
                name = &seenNames[slot].text;
            } else {
                unseenName = SharedName(nameBytes, Reader::DecodeStored(nameBytes));
                name = &unseenName;
                if (slot < 256) {
                    if (slot >= seenNames.size())
                        seenNames.resize(slot + 1);
                    seenNames[slot] = {nameBytes, unseenName};
                }
            }
            const bool plain = Reader::IsPlain(valueBytes);
            if (inBlocks && plain)
                fieldBlocks.Add(*name, valueBytes.data(), valueBytes.size());
            else if (inBlocks)
                fieldBlocks.Add(*name, Reader::DecodeStored(valueBytes));
            else if (plain)
                fields.emplaceBack(StoreField{*name, StoreText::AsciiBytes(valueBytes.data(), valueBytes.size())});
            else
                fields.emplaceBack(StoreField{*name, Reader::DecodeStored(valueBytes)});
        }
        if (inBlocks && fieldsKept > 0)
            fields = QList<StoreField>(QArrayDataPointer<StoreField>(nullptr, firstField, fieldsKept));
    }

    // The time section: the time entries, the marker and the store stamp, which
    // end the file. Anything else after the records (a section cut short or
    // damaged, or records a damaged count left unread) makes the file damaged
    // in either mode; without readTimes the section is checked, not kept.
    double storeTime = 0.0;
    const auto readTimeSection = [&](bool keep) -> bool {
        if (recordCount > in.Left() / MinTimeEntry)
            return false;
        for (qint32 i = 0; i < recordCount; ++i) {
            StoreEntry& entry = *records[static_cast<size_t>(i)];
            qint32 count = 0;
            qint32 lowerBound = 0;
            double time = 0.0;
            if (!in.Stamp(&time) || !in.ListHeader(&count, &lowerBound) || count > in.Left() / FieldTimeSize)
                return false;
            if (!keep) {
                if (!in.Skip(static_cast<qint64>(count) * FieldTimeSize))
                    return false;
                continue;
            }
            entry.Times.Time = time;
            const qint32 fields = entry.Record.FieldCount();
            const qint64 first = firstIndexes[static_cast<size_t>(i)];
            if (count == fields && lowerBound == first) {
                // A time for each field, in their order: read into place.
                entry.Times.FieldTimes.resize(count);
                double* const times = entry.Times.FieldTimes.data();
                for (qint32 k = 0; k < count; ++k) {
                    if (!in.Stamp(&times[k]))
                        return false;
                }
                continue;
            }
            QList<double> listed(count);
            for (qint32 k = 0; k < count; ++k) {
                if (!in.Stamp(&listed[k]))
                    return false;
            }
            entry.Times.FieldTimes.reserve(fields);
            for (qint32 j = 0; j < fields; ++j) {
                const qint64 k = first + j - lowerBound;
                entry.Times.FieldTimes.append(k >= 0 && k < count ? listed[k] : entry.Times.Time);
            }
        }
        QByteArray marker;
        return in.Bytes(TimeMarkerLength, &marker) && marker == TimeMarker() && in.Stamp(&storeTime) && in.AtEnd();
    };
    bool timesPresent = false;
    if (!in.AtEnd()) {
        if (!readTimeSection(readTimes))
            return ReadResult::Damaged;
        timesPresent = readTimes;
        if (!readTimes)
            storeTime = 0.0;
    }

    if (content != nullptr) {
        content->Records = std::move(records);
        content->TimesPresent = timesPresent;
        content->StoreTime = storeTime;
    }
    return ReadResult::Read;
}

bool DataStoreFile::Write(const StoreEntryList& records, bool writeTimes, double storeTime,
                          QByteArray* bytes, QString* failure)
{
    QByteArray out;
    const Sink append = [&out](QByteArrayView chunk) {
        out.append(chunk);
        return true;
    };
    if (!Write(records, writeTimes, storeTime, append, failure))
        return false;
    *bytes = std::move(out);
    return true;
}

bool DataStoreFile::Write(const StoreEntryList& records, bool writeTimes, double storeTime, const Sink& sink,
                          QString* failure, bool* sinkOk, const RunSink* runs)
{
    Writer w(sink, runs);
    w.Raw(Magic());
    w.Int32(static_cast<qint32>(records.size()));
    // Records still as they were read go as their bytes, those that follow
    // one another in the file as one run.
    const char* runStart = nullptr;
    const char* runEnd = nullptr;
    // A marker lies within the run: wholly within one of its records, or
    // begun in the record before one that is not the first.
    bool runMarker = false;
    const auto endRun = [&]() {
        if (runStart != nullptr)
            w.Run(QByteArrayView(runStart, runEnd - runStart), runMarker);
        runStart = runEnd = nullptr;
    };
    // The records after the next few are asked for ahead: the walk over a
    // large store otherwise waits on memory at every record.
    constexpr size_t EntriesAhead = 16;
    const size_t recordCount = records.size();
    for (size_t i = 0; i < recordCount; ++i) {
        if (i + EntriesAhead < recordCount)
            __builtin_prefetch(records[i + EntriesAhead]);
        const StoreEntry* const entry = records[i];
        const StoreRecord& record = entry->Record;
        const QByteArrayView stored = record.StoredBytes();
        if (!stored.isNull()) {
            const quint8 markers = record.StoredMarkers();
            if (stored.data() != runEnd) {
                endRun();
                runStart = stored.data();
                runMarker = (markers & 1) != 0;
            } else {
                runMarker = runMarker || markers != 0;
            }
            runEnd = stored.data() + stored.size();
            continue;
        }
        endRun();
        if (!w.AsciiString(record.Name) && !w.String(EncodeName(record.Name))) {
            if (failure != nullptr)
                *failure = QStringLiteral("The record name \"%1\" is too long to be stored.")
                               .arg(Shortened(record.Name));
            return false;
        }
        w.Int32(record.FieldCount());
        w.ListHeader(record.FieldCount());
        size_t slot = 0;
        for (const StoreField& field : record.Fields()) {
            if (!w.Name(slot++, field.Name) || !w.Value(field.Value)) {
                if (failure != nullptr)
                    *failure = QStringLiteral("The field \"%1\" of record \"%2\" is too long to be stored.")
                                   .arg(Shortened(field.Name), Shortened(record.Name));
                return false;
            }
        }
    }
    endRun();
    if (writeTimes) {
        for (const StoreEntry* entry : records) {
            const RecordTimes& times = entry->Times;
            const qint32 fieldCount = entry->Record.FieldCount();
            const auto stamp = [storeTime](double time) { return IsPending(time) ? storeTime : time; };
            w.Double(stamp(times.Time));
            w.ListHeader(fieldCount);
            for (qint32 j = 0; j < fieldCount; ++j)
                w.Double(stamp(j < times.FieldTimes.size() ? times.FieldTimes[j] : times.Time));
        }
        w.Raw(TimeMarker());
        w.Double(storeTime);
    }
    const bool passed = w.Finish();
    if (sinkOk != nullptr)
        *sinkOk = passed;
    return true;
}
