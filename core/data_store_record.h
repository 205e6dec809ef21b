#pragma once

#include "core/store_entry_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

// The plain data of a record store (CDataStore): fields, records, their time
// stamps and the memory of deletions. Lists are 0-based here; the store's
// interface counts from 1.

// One named text field of a record.
struct StoreField {
    QString Name;
    QString Value;
};

// One named record: its fields in ascending name order under the store's comparison.
struct StoreRecord {
    QString Name;
    QList<StoreField> Fields;

    qint32 FieldCount() const { return static_cast<qint32>(Fields.size()); }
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
