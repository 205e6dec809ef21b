#pragma once

#include <QByteArray>
#include <QList>

// Results data file bytes written out by hand from the file's layout, for
// golden comparisons that do not go through the writer under test.
namespace ResultsFileBytes {

QByteArray Le16(quint16 value);
QByteArray Le32(qint32 value);
// A counted text: 16-bit byte count, then the bytes.
QByteArray Counted(const QByteArray& bytes);
// "BMDS0000" and the record count.
QByteArray Header(qint32 count);

// The values of one record, in the order of the file's 13 fields.
struct Values {
    QByteArray RunDate;
    QByteArray StatusCode;
    QByteArray Engine;
    QByteArray Keyword;
    QByteArray Url;
    QByteArray Position;
    QByteArray PositionExcludingSponsored;
    QByteArray Page;
    QByteArray MatchesScanned;
    QByteArray DetailLink;
    QByteArray IsSponsoredListing;
    QByteArray IsFromUserDomain;
    QByteArray PagesFound;
};
// Record "r" + sequence: name, field count 13, list header (1, 13, 1), fields.
QByteArray Record(int sequence, const Values& values);
// A whole file of the records, numbered from 1.
QByteArray File(const QList<Values>& records);

} // namespace ResultsFileBytes
