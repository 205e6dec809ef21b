#include "reports/reports_data_file.h"

#include "core/data_store_file.h"
#include "core/file.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "reports/data_file_chain_record.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/compat.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QtEndian>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("CReportsDataFile");

// The smallest stored sizes, which bound the counts read from a file.
constexpr qint64 MinFieldEntry = 2 + 2;
// Bytes read ahead for the records.
constexpr qint64 ReadAhead = 256 * 1024;
// Records gathered before one write when many rows are appended.
constexpr size_t WriteBatchBytes = 1024 * 1024;

enum Field {
    RunDateField,
    StatusCodeField,
    EngineField,
    KeywordField,
    UrlField,
    PositionField,
    PositionExcludingSponsoredField,
    PageField,
    MatchesScannedField,
    DetailLinkField,
    IsSponsoredListingField,
    IsFromUserDomainField,
    PagesFoundField,
};

const QString& FieldName(int field)
{
    static const QString names[CReportsDataFile::FieldCount] = {
        QStringLiteral("RunDate"),
        QStringLiteral("StatusCode"),
        QStringLiteral("Engine"),
        QStringLiteral("Keyword"),
        QStringLiteral("URL"),
        QStringLiteral("Position"),
        QStringLiteral("PositionExcludingSponsored"),
        QStringLiteral("Page"),
        QStringLiteral("MatchesScanned"),
        QStringLiteral("DetailLink"),
        QStringLiteral("IsSponsoredListing"),
        QStringLiteral("IsFromUserDomain"),
        QStringLiteral("PagesFound"),
    };
    return names[field];
}

// The field of a stored name (compared exactly), or -1.
int FieldOf(const QString& name)
{
    static const QHash<QString, int> fields = [] {
        QHash<QString, int> map;
        for (int i = 0; i < CReportsDataFile::FieldCount; ++i)
            map.insert(FieldName(i), i);
        return map;
    }();
    return fields.value(name, -1);
}

// The stored bytes of a field's name (without the count).
const QByteArray& StoredName(int field)
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        for (int i = 0; i < CReportsDataFile::FieldCount; ++i)
            list.append(DataStoreFile::EncodeName(FieldName(i)));
        return list;
    }();
    return names.at(field);
}

// The 16-bit number at the start of a stored text (the platform's Val), a
// half rounded to even; the overflow error beyond 16 bits.
qint16 NumberOf(const char* bytes, qsizetype length)
{
    // Plain decimals, as written, are read at once.
    qsizetype i = 0;
    const bool negative = length > 0 && bytes[0] == '-';
    if (negative)
        i = 1;
    if (length > i && length - i <= 5) {
        qint32 value = 0;
        qsizetype j = i;
        for (; j < length && bytes[j] >= '0' && bytes[j] <= '9'; ++j)
            value = value * 10 + (bytes[j] - '0');
        if (j == length && value <= 32767)
            return static_cast<qint16>(negative ? -value : value);
    }
    return Compat::CInt(Compat::Val(DataStoreFile::DecodeText(QByteArray::fromRawData(bytes, length))));
}

bool FlagOf(const char* bytes, qsizetype length)
{
    if (length == 2 && bytes[0] == '-' && bytes[1] == '1')
        return true;
    if (length == 1 && bytes[0] == '0')
        return false;
    return Compat::Val(DataStoreFile::DecodeText(QByteArray::fromRawData(bytes, length))) != 0;
}

// The field of a stored name, compared exactly; -1 for any other name.
int FieldOfBytes(const char* bytes, qsizetype length, int expected)
{
    // Fields mostly stand in the order they are written.
    if (expected >= 0 && expected < CReportsDataFile::FieldCount) {
        const QByteArray& name = StoredName(expected);
        if (name.size() == length && std::memcmp(name.constData(), bytes, length) == 0)
            return expected;
    }
    for (int i = 0; i < CReportsDataFile::FieldCount; ++i) {
        const QByteArray& counted = StoredName(i);
        if (counted.size() == length && std::memcmp(counted.constData(), bytes, length) == 0)
            return i;
    }
    // A name the store wrote in its UTF-8 form.
    if (QByteArray::fromRawData(bytes, length).startsWith(DataStoreFile::Utf8Prefix()))
        return FieldOf(DataStoreFile::DecodeText(QByteArray(bytes, length)));
    return -1;
}

// The encoder writes into a std::string, which appends small pieces cheaply.
using Sink = std::string;

void AppendLe16(Sink& out, quint16 value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char(value >> 8));
}

void AppendLe32(Sink& out, qint32 value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

void AppendCounted(Sink& out, const char* bytes, qsizetype length)
{
    if (length > DataStoreFile::MaxStoredLength)
        throw AppError(AppError::FileError,
                       QStringLiteral("A text of %1 bytes is too long to be stored in a results data file.").arg(length),
                       kModule);
    AppendLe16(out, static_cast<quint16>(length));
    out.append(bytes, static_cast<size_t>(length));
}

bool StartsWithUtf8Prefix(const QString& text)
{
    const QByteArray& prefix = DataStoreFile::Utf8Prefix();
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (text.at(i).unicode() != static_cast<uchar>(prefix.at(i)))
            return false;
    }
    return true;
}

// A text value as the record store writes it: ASCII as it is, anything else
// through the store's own encoding.
void AppendText(Sink& out, const QString& text)
{
    const qsizetype length = text.size();
    bool ascii = length <= DataStoreFile::MaxStoredLength;
    for (qsizetype i = 0; ascii && i < length; ++i) {
        const ushort unit = text.at(i).unicode();
        // A stored text never holds a zero byte (the reader takes one for
        // damage): a NUL character is left out.
        if (unit == 0) {
            AppendText(out, QString(text).remove(QChar(0)));
            return;
        }
        ascii = unit < 0x80;
    }
    if (!ascii && text.contains(QChar(0))) {
        AppendText(out, QString(text).remove(QChar(0)));
        return;
    }
    if (!ascii || (length > 0 && text.at(0) == QLatin1Char('%') && StartsWithUtf8Prefix(text))) {
        const QByteArray bytes = DataStoreFile::EncodeValue(text);
        AppendCounted(out, bytes.constData(), bytes.size());
        return;
    }
    AppendLe16(out, static_cast<quint16>(length));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(length));
    char* target = out.data() + at;
    const QChar* source = text.constData();
    for (qsizetype i = 0; i < length; ++i)
        target[i] = static_cast<char>(source[i].unicode());
}

void AppendNumber(Sink& out, qint32 value)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    AppendCounted(out, digits, result.ptr - digits);
}

void AppendFlag(Sink& out, bool value)
{
    if (value)
        AppendCounted(out, "-1", 2);
    else
        AppendCounted(out, "0", 1);
}

// The counted names of the fields, as the record store encodes names.
const std::string& CountedName(int field)
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 0; i < CReportsDataFile::FieldCount; ++i) {
            const QByteArray name = StoredName(i);
            Sink counted;
            AppendCounted(counted, name.constData(), name.size());
            list.push_back(counted);
        }
        return list;
    }();
    return names[static_cast<size_t>(field)];
}

// The bytes of one record, in the record layout of the record store
// (core/data_store_file.h): name, field count, list header, name/value pairs.
void EncodeRecord(Sink& out, const CReportsResult& row, qint32 sequence, const QString& dateText)
{
    char name[12] = {'r'};
    const auto end = std::to_chars(name + 1, name + sizeof name, sequence);
    AppendCounted(out, name, end.ptr - name);
    AppendLe32(out, CReportsDataFile::FieldCount);
    AppendLe16(out, 1);
    AppendLe32(out, CReportsDataFile::FieldCount);
    AppendLe32(out, 1);
    out += CountedName(RunDateField);
    AppendText(out, dateText);
    out += CountedName(StatusCodeField);
    AppendText(out, row.StatusCode());
    out += CountedName(EngineField);
    AppendText(out, row.Engine());
    out += CountedName(KeywordField);
    AppendText(out, row.Keyword());
    out += CountedName(UrlField);
    AppendText(out, row.Url());
    out += CountedName(PositionField);
    AppendNumber(out, row.Position(0));
    out += CountedName(PositionExcludingSponsoredField);
    AppendNumber(out, row.Position(1));
    out += CountedName(PageField);
    AppendNumber(out, row.Page());
    out += CountedName(MatchesScannedField);
    AppendNumber(out, row.MatchesScanned());
    out += CountedName(DetailLinkField);
    AppendText(out, row.DetailLink());
    out += CountedName(IsSponsoredListingField);
    AppendFlag(out, row.IsSponsoredListing());
    out += CountedName(IsFromUserDomainField);
    AppendFlag(out, row.IsFromUserDomain());
    out += CountedName(PagesFoundField);
    AppendFlag(out, row.PagesFound());
}

QByteArray CountBytes(qint32 count)
{
    uchar buffer[4];
    qToLittleEndian(count, buffer);
    return QByteArray(reinterpret_cast<const char*>(buffer), 4);
}

// Date texts of other forms than CommonProcs reads, which files written on
// machines with other date settings may hold.
double OtherDateForm(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    QLocale locale;
    const QStringList formats = {
        locale.dateTimeFormat(QLocale::ShortFormat),
        locale.dateTimeFormat(QLocale::LongFormat),
        QStringLiteral("d.M.yyyy H:mm:ss"),
        QStringLiteral("d.M.yyyy H:mm"),
        QStringLiteral("d.M.yyyy"),
        QStringLiteral("d/M/yyyy H:mm:ss"),
        QStringLiteral("d/M/yyyy h:mm:ss AP"),
        QStringLiteral("d/M/yyyy"),
        QStringLiteral("d-M-yyyy H:mm:ss"),
    };
    for (const QString& format : formats) {
        QDateTime value = locale.toDateTime(t, format);
        if (!value.isValid())
            value = QLocale::c().toDateTime(t, format);
        if (value.isValid() && value.date().year() > 1899) {
            *ok = true;
            return OleDate::FromDateAndTime(value.date(), value.time());
        }
    }
    *ok = false;
    return 0;
}

// A record's name as a results data file may hold one: a short word of ASCII
// letters, digits and underscores ("r" and the sequence number, as written).
bool IsRecordName(const char* bytes, qsizetype length)
{
    constexpr qsizetype LongestName = 64;
    if (length == 0 || length > LongestName)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

} // namespace

CReportsDataFile::CReportsDataFile() = default;

CReportsDataFile::~CReportsDataFile()
{
    CloseDataFile();
}

QByteArray CReportsDataFile::HeaderBytes(qint32 count)
{
    return DataStoreFile::Magic() + CountBytes(count);
}

QByteArray CReportsDataFile::RecordBytes(const CReportsResult& row, qint32 sequence)
{
    Sink out;
    EncodeRecord(out, row, sequence, CommonProcs::DateToText(row.RunDate(), true));
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QString CReportsDataFile::DateText(double date)
{
    if (date != m_lastDate) {
        m_lastDateText = CommonProcs::DateToText(date, true);
        m_lastDate = date;
    }
    return m_lastDateText;
}

bool CReportsDataFile::TextDate(const QString& text, double* date)
{
    bool ok = false;
    double value = CommonProcs::TextToDate(text, &ok);
    if (!ok)
        value = OtherDateForm(text, &ok);
    if (!ok)
        return false;
    *date = value;
    return true;
}

void CReportsDataFile::DropBuffer()
{
    m_buffer.clear();
    m_bufferStart = 0;
}

bool CReportsDataFile::OpenDataFile(const QString& sfilename)
{
    TraceScope trace(kModule, QStringLiteral("Function OpenDataFile"), {{QStringLiteral("sfilename"), sfilename}});
    // The file open until now is closed first, under its own path and count.
    CloseDataFile();
    m_path = sfilename;
    m_ResultCount = 0;
    m_readPosition = 0;
    m_countedEnd = -1;
    m_readIndex = 0;
    m_readPastDamage = false;
    m_damaged = false;
    try {
        // What a rewrite of this file killed part-way left beside it goes first.
        FileSaver::RemoveLeftovers(sfilename);
        m_file = std::make_unique<CFile>();
        if (!m_file->OpenFile(sfilename, CFile::ModeBinaryReadWrite, false, true)) {
            m_file.reset();
            return false;
        }
        m_fileLength = m_file->Length();
        if (m_fileLength == 0) {
            m_file->WriteBytes(HeaderBytes(0));
            m_file->Flush();
            m_fileLength = HeaderLength;
            m_countedEnd = HeaderLength;
            m_open = true;
            return true;
        }
        m_file->Seek(0);
        const QByteArray header = m_file->ReadBytes(HeaderLength);
        if (!header.startsWith(DataStoreFile::Magic())) {
            m_file.reset();
            return false;
        }
        if (header.size() < HeaderLength) {
            // Only the creation of the file was cut short: it holds no record.
            m_file->Seek(DataStoreFile::MagicLength);
            m_file->WriteBytes(CountBytes(0));
            m_file->Flush();
            m_fileLength = HeaderLength;
        } else {
            const qint32 count =
                qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(header.constData()) + 8);
            if (count < 0) {
                trace.Error(AppError(AppError::FileError,
                                     QStringLiteral("The data file %1 is damaged (record count %2).")
                                         .arg(sfilename)
                                         .arg(count),
                                     kModule));
                m_file.reset();
                return false;
            }
            m_ResultCount = count;
        }
        m_open = true;
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        m_file.reset();
        m_open = false;
        return false;
    }
}

bool CReportsDataFile::CreateReplacement(const QString& path)
{
    TraceScope trace(kModule, QStringLiteral("Function CreateReplacement"), {{QStringLiteral("sfilename"), path}});
    CloseDataFile();
    m_path = path;
    m_ResultCount = 0;
    m_readPosition = 0;
    m_readIndex = 0;
    m_readPastDamage = false;
    m_damaged = false;
    auto file = std::make_unique<FileSaver::Writer>(CommonProcs::PlatformPath(path));
    if (!file->Open()) {
        trace.Error(AppError(AppError::FileError, QStringLiteral("Cannot create %1: %2").arg(path, file->Error()), kModule));
        return false;
    }
    if (!file->Write(HeaderBytes(0))) {
        trace.Error(AppError(AppError::FileError, QStringLiteral("Error writing %1: %2").arg(path, file->Error()), kModule));
        return false;
    }
    m_replacement = std::move(file);
    m_countedEnd = HeaderLength;
    m_writeEnd = HeaderLength;
    m_open = true;
    return true;
}

bool CReportsDataFile::CommitReplacement()
{
    TraceScope trace(kModule, QStringLiteral("Function CommitReplacement"), {{QStringLiteral("sfilename"), m_path}});
    if (!m_open || !m_replacement)
        return false;
    std::unique_ptr<FileSaver::Writer> file = std::move(m_replacement);
    m_open = false;
    if (!file->WriteAt(DataStoreFile::MagicLength, CountBytes(m_ResultCount)) || !file->Commit()) {
        trace.Error(AppError(AppError::FileError, QStringLiteral("Error writing %1: %2").arg(m_path, file->Error()), kModule));
        return false;
    }
    // The new file is whole as written: the next append need not walk it,
    // once the file at the path is seen to be the one written.
    const int fd = ::open(QFile::encodeName(CommonProcs::PlatformPath(m_path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char header[HeaderLength];
        if (::pread(fd, header, sizeof header, 0) == HeaderLength
            && QByteArray(header, sizeof header) == HeaderBytes(m_ResultCount) && ::lseek(fd, 0, SEEK_END) == m_writeEnd)
            DataFileChainRecord::Remember(m_path, fd, m_ResultCount, m_writeEnd);
        ::close(fd);
    }
    return true;
}

void CReportsDataFile::CloseDataFile()
{
    m_replacement.reset(); // never committed: the old file stays
    if (m_file) {
        // A chain found whole (by an append, or by reading every counted
        // record) with nothing behind it is remembered for the next opener.
        if (m_open && !m_damaged && m_ResultCount > 0 && m_countedEnd > HeaderLength && m_fileLength == m_countedEnd) {
            const int fd = m_file->Handle();
            if (DataFileChainRecord::KnownEnd(m_path, fd, m_ResultCount) != m_countedEnd)
                DataFileChainRecord::Remember(m_path, fd, m_ResultCount, m_countedEnd);
        }
        m_file->CloseFile();
        m_file.reset();
    }
    m_open = false;
    DropBuffer();
}

bool CReportsDataFile::WriteNextResult(const CReportsResult* row)
{
    TraceScope trace(kModule, QStringLiteral("Function WriteNextResult"));
    if (!m_open || row == nullptr)
        return false;
    try {
        const qint32 sequence = m_ResultCount + 1;
        m_encoded.clear();
        EncodeRecord(m_encoded, *row, sequence, DateText(row->RunDate()));
        BeginAppend();
        WriteRecords();
        WriteCount(sequence);
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        DropUncounted();
        return false;
    }
}

qint64 CReportsDataFile::FindCountedEnd()
{
    if (m_ResultCount <= 0)
        return HeaderLength;
    // A file exactly as it was when its chain was last found whole.
    const qint64 known = DataFileChainRecord::KnownEnd(m_path, m_file->Handle(), m_ResultCount);
    if (known >= HeaderLength && known <= m_fileLength)
        return known;
    // The chain of counted records is walked from the first, so damage
    // anywhere in it is found before anything is added behind it. Passing a
    // record reads only its lengths, in large blocks.
    constexpr qint64 Block = 4 * 1024 * 1024;
    QByteArray block;
    qint64 blockStart = HeaderLength;
    qint64 at = HeaderLength;
    for (qint32 i = 0; i < m_ResultCount;) {
        const qint64 offset = at - blockStart;
        const qint64 length =
            RecordLength(reinterpret_cast<const uchar*>(block.constData()) + offset, block.size() - offset, m_fileLength - at);
        if (length < 0)
            return -1;
        if (length > 0) {
            at += length;
            ++i;
            continue;
        }
        // The record runs past the bytes in hand: read on from its start.
        const qint64 wanted = qMin(m_fileLength - at, qMax(Block, 2 * (block.size() - offset)));
        m_file->Seek(at);
        block = m_file->ReadBytes(wanted);
        blockStart = at;
        if (block.size() < wanted)
            return -1;
    }
    return at;
}

qint64 CReportsDataFile::RecordLength(const uchar* p, qint64 inHand, qint64 inFile)
{
    qint64 pos = 0;
    // 1: the n bytes at pos are in hand; 0: they are in the file only; -1: the file ends first.
    const auto have = [&](qint64 n) { return pos + n <= inHand ? 1 : pos + n <= inFile ? 0 : -1; };
    const auto int16 = [&]() { return qFromLittleEndian<quint16>(p + pos); };
    const auto int32 = [&]() { return qFromLittleEndian<qint32>(p + pos); };
    // A counted text: its count, then that many bytes.
    const auto text = [&]() -> int {
        if (const int h = have(2); h <= 0)
            return h;
        const qint64 length = int16();
        pos += 2;
        if (const int h = have(length); h <= 0)
            return h;
        pos += length;
        return 1;
    };
    if (const int t = text(); t <= 0)
        return t;
    if (!IsRecordName(reinterpret_cast<const char*>(p) + 2, pos - 2))
        return -1;
    if (const int h = have(4 + 2); h <= 0)
        return h;
    const qint32 fieldCount = int32();
    pos += 4;
    const quint16 dimensions = int16();
    pos += 2;
    // Every record holds a one-dimensional list of its fields.
    if (dimensions != 1)
        return -1;
    if (const int h = have(8); h <= 0)
        return h;
    const qint32 count = int32();
    pos += 8;
    if (count <= 0 || count > (inFile - pos) / MinFieldEntry || fieldCount <= 0 || fieldCount > 32767)
        return -1;
    // The field texts, in a tight loop: the count of each and its bytes, none
    // of which is a zero byte.
    for (qint64 k = 2 * static_cast<qint64>(count); k > 0; --k) {
        if (pos + 2 > inHand)
            return pos + 2 <= inFile ? 0 : -1;
        const quint16 length = qFromLittleEndian<quint16>(p + pos);
        pos += 2;
        if (pos + length <= inHand && length > 0 && std::memchr(p + pos, 0, length) != nullptr)
            return -1;
        pos += length;
    }
    return pos <= inHand ? pos : pos <= inFile ? 0 : -1;
}

namespace {

// What follows a record's name: the field count and a one-dimensional list of
// FieldCount fields from 1.
const QByteArray& RecordHeadTail()
{
    static const QByteArray tail = [] {
        Sink bytes;
        AppendLe32(bytes, CReportsDataFile::FieldCount);
        AppendLe16(bytes, 1);
        AppendLe32(bytes, CReportsDataFile::FieldCount);
        AppendLe32(bytes, 1);
        return QByteArray::fromStdString(bytes);
    }();
    return tail;
}

// True when a stored text holds a zero byte, which no text the writer stores
// does: the bytes of a damaged stretch (zeroed, or a record head that a
// damaged length runs over).
bool HoldsZeroByte(const char* bytes, qsizetype length)
{
    return length > 0 && std::memchr(bytes, 0, static_cast<size_t>(length)) != nullptr;
}

// A field name the file may hold besides its own: a word as a record's name
// is one. Bytes read from the wrong place are seldom one.
bool IsPlainName(const char* bytes, qsizetype length)
{
    return IsRecordName(bytes, length);
}

} // namespace

qint64 CReportsDataFile::NextRecordHead(qint64 from)
{
    // A head is the record head's tail behind a counted name of "r" and digits.
    const QByteArray& pattern = RecordHeadTail();
    constexpr qint64 LongestName = 11; // "r" and ten digits
    constexpr qint64 Chunk = 256 * 1024;
    for (qint64 chunkStart = from; chunkStart < m_fileLength; chunkStart += Chunk) {
        // Each block reaches back to the names of the heads whose fixed part starts in the chunk.
        const qint64 blockStart = qMax(from, chunkStart - (2 + LongestName));
        const qint64 blockEnd = qMin(m_fileLength, chunkStart + Chunk + pattern.size() - 1);
        m_file->Seek(blockStart);
        const QByteArray block = m_file->ReadBytes(blockEnd - blockStart);
        for (qsizetype at = qMax<qint64>(0, chunkStart - blockStart);
             (at = block.indexOf(pattern, at)) >= 0 && blockStart + at < chunkStart + Chunk; ++at) {
            for (qint64 length = 2; length <= LongestName; ++length) {
                const qsizetype head = at - length - 2;
                if (head < 0)
                    break;
                const uchar* p = reinterpret_cast<const uchar*>(block.constData()) + head;
                if (qFromLittleEndian<quint16>(p) != length || p[2] != 'r')
                    continue;
                bool digits = true;
                for (qint64 i = 1; i < length && digits; ++i)
                    digits = p[2 + i] >= '0' && p[2 + i] <= '9';
                if (digits)
                    return blockStart + head;
            }
        }
    }
    return m_fileLength;
}

void CReportsDataFile::PrepareAppend()
{
    if (m_countedEnd < 0) {
        const qint64 end = FindCountedEnd();
        DropBuffer();
        if (end < 0) {
            m_damaged = true;
            throw AppError(AppError::FileError,
                           QStringLiteral("The data file %1 does not hold the %2 records that its header counts; "
                                          "nothing is added to it.")
                               .arg(m_path)
                               .arg(m_ResultCount),
                           kModule);
        }
        m_countedEnd = end;
    }
    if (m_fileLength > m_countedEnd) {
        // What a failed append left behind the counted records goes.
        DropBuffer();
        m_file->Truncate(m_countedEnd);
        m_fileLength = m_countedEnd;
    }
}

void CReportsDataFile::BeginAppend()
{
    if (!m_replacement)
        PrepareAppend();
    m_writeEnd = m_countedEnd;
}

void CReportsDataFile::WriteRecords()
{
    const qint64 size = static_cast<qint64>(m_encoded.size());
    if (size == 0)
        return;
    if (m_replacement) {
        if ((m_replacement->Size() != m_writeEnd && !m_replacement->Resize(m_writeEnd))
            || !m_replacement->Write(QByteArrayView(m_encoded.data(), size)))
            throw AppError(AppError::FileError,
                           QStringLiteral("Error writing %1: %2").arg(m_path, m_replacement->Error()), kModule);
        m_writeEnd += size;
        m_encoded.clear();
        return;
    }
    DropBuffer();
    WriteAt(m_writeEnd, m_encoded.data(), size);
    m_writeEnd += size;
    m_encoded.clear();
}

void CReportsDataFile::WriteAt(qint64 offset, const char* data, qint64 size)
{
    // Written to the descriptor itself: a write that fails on a full disk
    // leaves nothing waiting in a buffer to reach the file later, and what
    // reached it is known, so that DropUncounted can cut it away.
    const int fd = m_file->Handle();
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            m_fileLength = qMax(m_fileLength, offset + done);
            FileSaver::NoteFailedSave();
            throw AppError(AppError::FileError,
                           QStringLiteral("Error writing %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error))),
                           kModule);
        }
        done += n;
    }
    m_fileLength = qMax(m_fileLength, offset + size);
    // What the file object read ahead may hold bytes written over: a seek back drops it.
    m_file->Seek(0);
}

void CReportsDataFile::WriteCount(qint32 count)
{
    // A replacement gets its count when it is committed.
    if (!m_replacement) {
        const QByteArray bytes = CountBytes(count);
        WriteAt(DataStoreFile::MagicLength, bytes.constData(), bytes.size());
    }
    m_ResultCount = count;
    m_countedEnd = m_writeEnd;
}

void CReportsDataFile::DropUncounted()
{
    m_encoded.clear();
    if (m_countedEnd < 0)
        return;
    m_writeEnd = m_countedEnd;
    if (m_replacement) {
        m_replacement->Resize(m_countedEnd); // one that cannot be mended has failed and is never committed
        return;
    }
    if (!m_file || m_fileLength <= m_countedEnd)
        return;
    DropBuffer();
    try {
        m_file->Truncate(m_countedEnd);
        m_fileLength = m_countedEnd;
    } catch (const AppError&) {
        // The next append cuts them away.
        try {
            m_fileLength = m_file->Length();
        } catch (const AppError&) {
        }
    }
}

bool CReportsDataFile::WriteResultsData(const CReportsResults& rows)
{
    TraceScope trace(kModule, QStringLiteral("Function WriteResultsData"));
    if (!m_open)
        return false;
    if (rows.Count() == 0)
        return true;
    // The records go out in batches; the count follows once, after the last.
    m_encoded.clear();
    qint32 encoded = m_ResultCount;
    try {
        BeginAppend();
        for (const auto& row : rows) {
            if (!row) {
                DropUncounted();
                return false;
            }
            EncodeRecord(m_encoded, *row, encoded + 1, DateText(row->RunDate()));
            ++encoded;
            if (m_encoded.size() >= WriteBatchBytes)
                WriteRecords();
        }
        WriteRecords();
        WriteCount(encoded);
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        DropUncounted();
        return false;
    }
}

bool CReportsDataFile::ReadResultsData(CReportsResults& rows)
{
    TraceScope trace(kModule, QStringLiteral("Function ReadResultsData"));
    if (!m_open || m_replacement)
        return false;
    if (m_ResultCount <= 0)
        return true;
    m_readPosition = 0;
    rows.Reserve(static_cast<qint32>(qMin<qint64>(m_ResultCount, m_fileLength / 64)));
    for (qint32 i = 0; i < m_ResultCount; ++i) {
        std::shared_ptr<CReportsResult> row = rows.Add();
        if (!GetNextResult(*row))
            return false;
    }
    return true;
}

bool CReportsDataFile::GetNextResult(std::shared_ptr<CReportsResult>& row)
{
    if (row)
        return GetNextResult(*row);
    auto fresh = std::make_shared<CReportsResult>();
    if (!GetNextResult(*fresh))
        return false;
    row = std::move(fresh);
    return true;
}

bool CReportsDataFile::GetNextResult(CReportsResult& row)
{
    TraceScope trace(kModule, QStringLiteral("Function GetNextResult"));
    if (!m_open || m_replacement)
        return false;
    if (m_readPosition == 0) {
        m_readPosition = HeaderLength;
        m_readIndex = 0;
        m_readPastDamage = false;
    }
    if (m_readPosition >= m_fileLength)
        return false;
    try {
        return ReadRecord(row);
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

void CReportsDataFile::ReadFrom(qint64 position)
{
    m_readPosition = qMax(position, HeaderLength);
    // Reading no longer runs in sequence from the first record, so it cannot
    // tell where the counted records end.
    m_readPastDamage = true;
}

bool CReportsDataFile::Fill(qint64 n)
{
    const qint64 bufferEnd = m_bufferStart + m_buffer.size();
    if (m_readPosition >= m_bufferStart && m_readPosition + n <= bufferEnd)
        return true;
    if (m_readPosition + n > m_fileLength)
        return false;
    const qint64 length = qMin(qMax(n, ReadAhead), m_fileLength - m_readPosition);
    m_file->Seek(m_readPosition);
    m_buffer = m_file->ReadBytes(length);
    m_bufferStart = m_readPosition;
    return m_buffer.size() >= n;
}

bool CReportsDataFile::ReadRecord(CReportsResult& row)
{
    const qint64 recordStart = m_readPosition;
    auto damaged = [&](const QString& what) {
        // Reading goes on at the next record head behind the damage (the end
        // of the file when there is none), so the records after it are read.
        m_readPosition = NextRecordHead(recordStart + 1);
        // Records read behind damage no longer tell where the counted ones end.
        m_readPastDamage = true;
        throw AppError(AppError::FileError,
                       QStringLiteral("The data file %1 is damaged at byte %2: %3.")
                           .arg(m_path)
                           .arg(recordStart)
                           .arg(what),
                       kModule);
    };
    auto at = [&]() { return m_buffer.constData() + (m_readPosition - m_bufferStart); };
    auto int16 = [&](const char* what) -> quint16 {
        if (!Fill(2))
            damaged(QString::fromLatin1(what));
        const quint16 value = qFromLittleEndian<quint16>(at());
        m_readPosition += 2;
        return value;
    };
    auto int32 = [&](const char* what) -> qint32 {
        if (!Fill(4))
            damaged(QString::fromLatin1(what));
        const qint32 value = qFromLittleEndian<qint32>(at());
        m_readPosition += 4;
        return value;
    };
    // The bytes of a counted text, valid until the next read.
    auto bytes = [&](const char* what, qsizetype* length) -> const char* {
        *length = int16(what);
        if (!Fill(*length))
            damaged(QString::fromLatin1(what));
        const char* data = at();
        m_readPosition += *length;
        return data;
    };

    qsizetype length = 0;
    // The name is never read back, but one that is no record's name (empty,
    // zero bytes, a stretch of anything) is damage.
    const char* recordName = bytes("the record name is cut short", &length);
    if (!IsRecordName(recordName, length))
        damaged(QStringLiteral("the record name is not a name"));
    const qint32 fieldCount = int32("the field count is cut short");
    const quint16 dimensions = int16("the field list is cut short");
    if (dimensions != 1)
        damaged(QStringLiteral("the field list has %1 dimensions").arg(dimensions));
    const qint32 count = int32("the field list is cut short");
    const qint32 lowerBound = int32("the field list is cut short");
    if (count <= 0 || count > (m_fileLength - m_readPosition) / MinFieldEntry)
        damaged(QStringLiteral("the field list counts %1 fields").arg(count));
    if (fieldCount <= 0 || fieldCount > 32767)
        damaged(QStringLiteral("the record counts %1 fields").arg(fieldCount));

    // The values are gathered first and go into the row once the whole record is read.
    struct Pending {
        quint32 set = 0;
        double runDate = 0;
        QString texts[FieldCount];
        qint16 numbers[FieldCount] = {};
        bool flags[FieldCount] = {};
    } pending;
    QString badDate; // a run date that is not a date makes the record unreadable, once it is passed
    for (qint32 k = 0; k < count; ++k) {
        qsizetype nameLength = 0;
        const char* name = bytes("a field name is cut short", &nameLength);
        const qint64 index = static_cast<qint64>(lowerBound) + k;
        const int known = FieldOfBytes(name, nameLength, static_cast<int>(index - 1));
        // A name that is no name at all is the sign of a damaged length before
        // it: the record ends here, and reading resumes at the next whole one.
        if (known < 0 && !IsPlainName(name, nameLength))
            damaged(QStringLiteral("a field name is not a name"));
        const int field = index >= 1 && index <= fieldCount ? known : -1;
        qsizetype valueLength = 0;
        const char* value = bytes("a field value is cut short", &valueLength);
        if (HoldsZeroByte(value, valueLength))
            damaged(QStringLiteral("a field value holds a zero byte"));
        switch (field) {
        case RunDateField: {
            if (valueLength == 0)
                break;
            const QByteArray raw = QByteArray::fromRawData(value, valueLength);
            if (raw != m_lastReadBytes) {
                const QString text = DataStoreFile::DecodeText(raw);
                double date = 0;
                if (!TextDate(text, &date)) {
                    badDate = text;
                    break;
                }
                m_lastReadBytes = QByteArray(value, valueLength);
                m_lastReadDate = date;
            }
            pending.runDate = m_lastReadDate;
            pending.set |= 1u << field;
            break;
        }
        case StatusCodeField:
        case EngineField:
        case KeywordField:
        case UrlField:
        case DetailLinkField: {
            ReadText& last = m_lastReadTexts[field];
            if (!last.Known || last.Bytes.size() != valueLength
                || (valueLength > 0 && std::memcmp(last.Bytes.constData(), value, static_cast<size_t>(valueLength)) != 0)) {
                last.Text = DataStoreFile::DecodeText(QByteArray::fromRawData(value, valueLength));
                // The bytes are copied into the memory the last ones had.
                last.Bytes.resize(valueLength);
                if (valueLength > 0)
                    std::memcpy(last.Bytes.data(), value, static_cast<size_t>(valueLength));
                last.Known = true;
            }
            pending.texts[field] = last.Text;
            pending.set |= 1u << field;
            break;
        }
        case PositionField:
        case PositionExcludingSponsoredField:
        case PageField:
        case MatchesScannedField:
            pending.numbers[field] = NumberOf(value, valueLength);
            pending.set |= 1u << field;
            break;
        case IsSponsoredListingField:
        case IsFromUserDomainField:
        case PagesFoundField:
            pending.flags[field] = FlagOf(value, valueLength);
            pending.set |= 1u << field;
            break;
        default:
            break;
        }
    }

    ++m_readIndex;
    if (m_readIndex == m_ResultCount && m_countedEnd < 0 && !m_readPastDamage)
        m_countedEnd = m_readPosition;
    if (!badDate.isNull())
        throw AppError(Compat::TypeMismatchError,
                       QStringLiteral("The run date \"%1\" of the data file %2 is not a date.").arg(badDate, m_path),
                       kModule);

    auto has = [&](int field) { return (pending.set & (1u << field)) != 0; };
    if (has(RunDateField))
        row.SetRunDate(pending.runDate);
    if (has(StatusCodeField))
        row.SetStatusCode(pending.texts[StatusCodeField]);
    // The rows of a search follow one another: they share its texts.
    row.SetSearchTexts(m_lastSearch.Reused(has(EngineField) ? pending.texts[EngineField] : row.Engine(),
                                           has(KeywordField) ? pending.texts[KeywordField] : row.Keyword(),
                                           has(DetailLinkField) ? pending.texts[DetailLinkField] : row.DetailLink()));
    if (has(UrlField))
        row.SetUrl(pending.texts[UrlField]);
    if (has(PositionField))
        row.SetPosition(0, pending.numbers[PositionField]);
    if (has(PositionExcludingSponsoredField))
        row.SetPosition(1, pending.numbers[PositionExcludingSponsoredField]);
    if (has(PageField))
        row.SetPage(pending.numbers[PageField]);
    if (has(MatchesScannedField))
        row.SetMatchesScanned(pending.numbers[MatchesScannedField]);
    if (has(IsSponsoredListingField))
        row.SetIsSponsoredListing(pending.flags[IsSponsoredListingField]);
    if (has(IsFromUserDomainField))
        row.SetIsFromUserDomain(pending.flags[IsFromUserDomainField]);
    if (has(PagesFoundField))
        row.SetPagesFound(pending.flags[PagesFoundField]);
    return true;
}
