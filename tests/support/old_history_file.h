#pragma once

#include <QByteArray>
#include <QList>

// One record of a data file of the program's earlier fixed-record format.
// Texts are Windows-1252 bytes; they are padded with blanks to their width.
struct OldHistoryRecord {
    double RunDate = 0;
    QByteArray StatusCode;
    QByteArray Engine;
    QByteArray Keyword;
    QByteArray Url;
    qint16 Position = 0;
    qint16 Page = 0;
    qint16 MatchesScanned = 0;
    QByteArray DetailLink;
};

// The bytes of an old data file: the record count (count, or the number of
// records when count is negative) and the records in the narrow (336-byte) or
// wide (821-byte) layout.
QByteArray OldHistoryFileBytes(const QList<OldHistoryRecord>& records, bool wide, qint32 count = -1);
