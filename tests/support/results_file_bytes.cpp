/*
 * Builds the expected bytes of a results file from small pieces: little-endian integers, counted
 * texts, then records behind a header. File calls Header once and Record for each entry, and
 * everything is returned by value with no shared state. An empty list gives just the 12 header
 * bytes.
 */
#include "tests/support/results_file_bytes.h"

namespace ResultsFileBytes {

QByteArray Le16(quint16 value)
{
    QByteArray bytes;
    // Low byte first: 0x1234 becomes 34 12.
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
    return bytes;
}

QByteArray Le32(qint32 value)
{
    // Shifting the unsigned copy keeps negative values well defined: -1 gives ff ff ff ff.
    const quint32 v = static_cast<quint32>(value);
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xff));
    return bytes;
}

QByteArray Counted(const QByteArray& bytes)
{
    // The count is in bytes and 16 bits wide, so a text may have at most 65535 bytes.
    return Le16(static_cast<quint16>(bytes.size())) + bytes;
}

QByteArray Header(qint32 count)
{
    return QByteArray("BMDS0000") + Le32(count);
}

QByteArray Record(int sequence, const Values& v)
{
    // Record 1 therefore starts 02 00 'r' '1'.
    QByteArray bytes = Counted("r" + QByteArray::number(sequence));
    bytes += Le32(13) + Le16(1) + Le32(13) + Le32(1);
    // The order here is the order in the file, and the names are written as spelled, so "URL"
    // stays in capitals although the member is Url.
    const QList<QPair<QByteArray, QByteArray>> fields = {
        {"RunDate", v.RunDate},
        {"StatusCode", v.StatusCode},
        {"Engine", v.Engine},
        {"Keyword", v.Keyword},
        {"URL", v.Url},
        {"Position", v.Position},
        {"PositionExcludingSponsored", v.PositionExcludingSponsored},
        {"Page", v.Page},
        {"MatchesScanned", v.MatchesScanned},
        {"DetailLink", v.DetailLink},
        {"IsSponsoredListing", v.IsSponsoredListing},
        {"IsFromUserDomain", v.IsFromUserDomain},
        {"PagesFound", v.PagesFound},
    };
    for (const auto& field : fields)
        bytes += Counted(field.first) + Counted(field.second);
    return bytes;
}

QByteArray File(const QList<Values>& records)
{
    QByteArray bytes = Header(static_cast<qint32>(records.size()));
    for (int i = 0; i < records.size(); ++i)
        bytes += Record(i + 1, records.at(i));
    return bytes;
}

} // namespace ResultsFileBytes
