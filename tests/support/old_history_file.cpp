/*
 * Lays out test records as a little-endian 32-bit count followed by records of one fixed length.
 * Each record starts out as zero bytes, and the helpers write texts and numbers at their offsets
 * in it.
 */
#include "tests/support/old_history_file.h"

#include <QtEndian>

#include <cstring>

namespace {

void Put(QByteArray& record, int offset, int width, const QByteArray& text)
{
    // Longer text is cut to width and shorter text filled up, so "200" in 7 bytes gets four
    // blanks; there is no ending zero.
    QByteArray padded = text.left(width);
    padded.append(QByteArray(width - padded.size(), ' '));
    std::memcpy(record.data() + offset, padded.constData(), width);
}

void Put16(QByteArray& record, int offset, qint16 value)
{
    qToLittleEndian(value, reinterpret_cast<uchar*>(record.data() + offset));
}

} // namespace

QByteArray OldHistoryFileBytes(const QList<OldHistoryRecord>& records, bool wide, qint32 count)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(count < 0 ? static_cast<qint32>(records.size()) : count,
                            reinterpret_cast<uchar*>(bytes.data()));
    for (const OldHistoryRecord& r : records) {
        QByteArray record(wide ? 821 : 336, '\0');
        quint64 bits = 0;
        // The double's bits are copied into an integer, so that its byte order can be fixed too.
        std::memcpy(&bits, &r.RunDate, sizeof bits);
        qToLittleEndian(bits, reinterpret_cast<uchar*>(record.data()));
        Put(record, 8, 7, r.StatusCode);
        if (wide) {
            // Each field starts where the last one ends: 15 + 150 = 165, and finally 571 + 250 =
            // 821.
            Put(record, 15, 150, r.Engine);
            Put(record, 165, 200, r.Keyword);
            Put(record, 365, 200, r.Url);
            Put16(record, 565, r.Position);
            Put16(record, 567, r.Page);
            Put16(record, 569, r.MatchesScanned);
            Put(record, 571, 250, r.DetailLink);
        } else {
            Put(record, 15, 25, r.Engine);
            Put(record, 40, 80, r.Keyword);
            Put(record, 120, 100, r.Url);
            Put16(record, 220, r.Position);
            Put16(record, 222, r.Page);
            Put16(record, 224, r.MatchesScanned);
            Put(record, 226, 110, r.DetailLink);
        }
        bytes.append(record);
    }
    return bytes;
}
