#include "submitter/resume_file.h"

#include "platform/file_saver.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace ResumeFile {

namespace {

const QByteArray Header = QByteArrayLiteral("SubmitterState003");
// The earlier kind: texts in Windows-1252, records without the answer's words.
const QByteArray OldHeader = QByteArrayLiteral("SubmitterState002");
constexpr qsizetype HeaderSize = 17;
constexpr qint32 MaxTextBytes = 32767;

void PutInt32(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutShortText(QByteArray& out, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxTextBytes) {
        // Cut before a character's continuation bytes, never inside one.
        qsizetype end = MaxTextBytes;
        while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    char count[2];
    qToLittleEndian(static_cast<qint16>(bytes.size()), count);
    out.append(count, 2);
    out.append(bytes);
}

// Reads forward through the bytes; every read fails once it would pass the end.
class Reader {
public:
    Reader(const QByteArray& bytes, bool utf8) : m_bytes(bytes), m_utf8(utf8) {}
    qsizetype Left() const { return m_bytes.size() - m_at; }
    bool Take(qsizetype count, QByteArray& out)
    {
        if (count < 0 || count > Left())
            return false;
        out = m_bytes.mid(m_at, count);
        m_at += count;
        return true;
    }
    bool Int32(qint32& value)
    {
        QByteArray raw;
        if (!Take(4, raw))
            return false;
        value = qFromLittleEndian<qint32>(raw.constData());
        return true;
    }
    bool ShortText(QString& text)
    {
        QByteArray raw;
        if (!Take(2, raw))
            return false;
        const qint16 count = qFromLittleEndian<qint16>(raw.constData());
        if (!Take(count, raw))
            return false;
        text = Text(raw);
        return true;
    }
    QString Text(const QByteArray& raw) const { return m_utf8 ? QString::fromUtf8(raw) : TextCodec::Decode(raw); }
    bool Double(double& value)
    {
        QByteArray raw;
        if (!Take(8, raw))
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(raw.constData());
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

private:
    const QByteArray& m_bytes;
    bool m_utf8;
    qsizetype m_at = 0;
};

// The smallest record: its empty texts and the date.
constexpr qint32 LeastRecordBytes = 2 + 2 + 2 + 8 + 2;
constexpr qint32 LeastOldRecordBytes = 2 + 2 + 2 + 8;

void PutRecord(QByteArray& out, const ResumeRecord& record)
{
    PutShortText(out, record.Url);
    PutShortText(out, record.EngineName);
    PutShortText(out, record.ResultsFile);
    quint64 bits = 0;
    std::memcpy(&bits, &record.DateSubmitted, sizeof bits);
    char date[8];
    qToLittleEndian(bits, date);
    out.append(date, 8);
    PutShortText(out, record.Answer);
}

bool IsMark(const ResumeRecord& record)
{
    return record.Url.isEmpty() && record.EngineName.isEmpty() && record.ResultsFile.isEmpty() &&
           record.DateSubmitted == 0.0 && record.Answer.isEmpty();
}

void NoteFailure(const QString& path, const QString& why)
{
    TraceLog::Instance().Note(QStringLiteral("The resume file could not be written: ") + path + QStringLiteral(" (") +
                              why + QStringLiteral(")"));
}

QByteArray EncodeEntries(const QString& resultsDir, const QList<ResumeRecord>& records, bool mark, qint32* countAt)
{
    QByteArray out = Header;
    const QByteArray folder = resultsDir.toUtf8();
    PutInt32(out, static_cast<qint32>(folder.size()));
    out.append(folder);
    if (countAt)
        *countAt = static_cast<qint32>(out.size());
    PutInt32(out, static_cast<qint32>(records.size() + (mark ? 1 : 0)));
    for (const ResumeRecord& record : records)
        PutRecord(out, record);
    if (mark)
        PutRecord(out, {});
    return out;
}

} // namespace

QString PathFor(const QString& missionFile)
{
    if (missionFile.size() <= 4)
        return {};
    return missionFile.left(missionFile.size() - 4) + QStringLiteral("_smi");
}

QByteArray Encode(const QString& resultsDir, const QList<ResumeRecord>& records)
{
    return EncodeEntries(resultsDir, records, false, nullptr);
}

bool Decode(const QByteArray& bytes, Content& content)
{
    const QByteArray header = bytes.left(HeaderSize);
    const bool current = header == Header;
    if (!current && header != OldHeader)
        return false;
    Reader reader(bytes, current);
    QByteArray skipped;
    reader.Take(HeaderSize, skipped);
    const qint32 leastRecord = current ? LeastRecordBytes : LeastOldRecordBytes;
    qint32 folderLength = 0;
    QByteArray folder;
    if (!reader.Int32(folderLength) || !reader.Take(folderLength, folder))
        return false;
    qint32 count = 0;
    if (!reader.Int32(count) || count < 1 || count > reader.Left() / leastRecord)
        return false;
    Content read;
    read.ResultsDir = reader.Text(folder);
    read.Records.reserve(count);
    qint32 lastMark = -1;
    for (qint32 i = 0; i < count; ++i) {
        ResumeRecord record;
        if (!reader.ShortText(record.Url) || !reader.ShortText(record.EngineName) ||
            !reader.ShortText(record.ResultsFile) || !reader.Double(record.DateSubmitted) ||
            (current && !reader.ShortText(record.Answer)))
            return false;
        if (IsMark(record))
            lastMark = static_cast<qint32>(read.Records.size());
        else
            read.Records.append(record);
    }
    if (read.Records.isEmpty())
        return false;
    read.Recorded = lastMark < 0 ? static_cast<qint32>(read.Records.size()) : lastMark;
    read.CutShort = lastMark >= 0;
    content = std::move(read);
    return true;
}

bool Write(const QString& path, const QString& resultsDir, const QList<ResumeRecord>& records)
{
    QString why;
    if (FileSaver::Save(path, Encode(resultsDir, records), &why))
        return true;
    NoteFailure(path, why);
    return false;
}

bool Begin(const QString& path, const QString& resultsDir, const QList<ResumeRecord>& records, Tail& tail)
{
    tail = {};
    qint32 countAt = 0;
    const QByteArray bytes = EncodeEntries(resultsDir, records, true, &countAt);
    QString why;
    if (!FileSaver::Save(path, bytes, &why)) {
        NoteFailure(path, why);
        return false;
    }
    tail.Bytes = bytes.size();
    tail.Entries = static_cast<qint32>(records.size()) + 1;
    tail.CountAt = countAt;
    return true;
}

bool Append(const QString& path, Tail& tail, const ResumeRecord& record)
{
    if (tail.Bytes < 0)
        return false;
    QByteArray bytes;
    PutRecord(bytes, record);
    QFile file(path);
    // The record goes first and the count after it: a run cut in between
    // leaves a file that reads as it was before.
    bool ok = file.open(QIODevice::ReadWrite) && file.size() >= tail.Bytes && file.seek(tail.CountAt);
    if (ok) {
        char count[4];
        ok = file.read(count, 4) == 4 && qFromLittleEndian<qint32>(count) == tail.Entries;
    }
    ok = ok && file.resize(tail.Bytes) && file.seek(tail.Bytes) && file.write(bytes) == bytes.size() && file.flush();
    if (ok) {
        char count[4];
        qToLittleEndian(tail.Entries + 1, count);
        ok = file.seek(tail.CountAt) && file.write(count, 4) == 4 && file.flush();
    }
    if (!ok) {
        NoteFailure(path, file.errorString());
        tail = {};
        return false;
    }
    tail.Bytes += bytes.size();
    ++tail.Entries;
    return true;
}

bool AppendMark(const QString& path, Tail& tail)
{
    return Append(path, tail, {});
}

bool Read(const QString& path, Content& content)
{
    // What a save of this file killed part-way left beside it goes first.
    FileSaver::RemoveLeftovers(path);
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    if (Decode(file.readAll(), content))
        return true;
    TraceLog::Instance().Note(QStringLiteral("The resume file is damaged; no earlier results are taken: ") + path);
    return false;
}

} // namespace ResumeFile
