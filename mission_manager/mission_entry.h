#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// What the Mission Manager knows of one mission file of the current folder: the
// values the list shows, under the keys "1" to "10" of the cache file.
struct MissionEntry {
    QString FileName;     // "1" the name without its folder
    QString Domain;       // "2" domain or address
    QDateTime FileTime;   // "3" last-write time
    QDateTime LastRun;    // "4" the last run; invalid when the file records none
    QString MissionName;  // "5" Reporter
    QString SearchEngine; // "6" Page Builder, Rode Zarazi
    QString Keywords;     // "7" Rode Zarazi
    QString TypeName;     // "8"
    qint32 FilterIndex = 0; // "9" 1 to 6
    QString Schedule;     // "10" schedulable kinds: the event's description or "Not Yet Scheduled"

    // The stored text of a key: "3" as "yyyy-MM-dd HH:mm:ss.zzz", "4" as
    // "yyyy-MM-dd HH:mm:ss" (empty without a run), "9" as its digits.
    QString Value(const QString& key) const;
    // The entry of stored texts; false when a key is missing or "3", "4" or
    // "9" cannot be read.
    static bool FromValues(const QHash<QString, QString>& values, MissionEntry& entry);
    // The keys in the order they are stored.
    static const QStringList& Keys();

    bool operator==(const MissionEntry& other) const = default;
};

using MissionEntries = QList<MissionEntry>;

// The six kinds of mission file the manager lists.
struct MissionKind {
    qint32 TypeCode;    // 1, 2, 3, 5, 8, 9
    qint32 FilterIndex; // 1 to 6
    const char* Extension; // without the dot: "mis", "gmis", ...
    const char* TypeName;
    bool Schedulable;
};

namespace MissionKinds {
// In the order of a scan: Reporter, Page Builder, Rode Zarazi, Submitter, tag tool, link tool.
const QList<MissionKind>& All();
// The kind of a type code or of a filter index; nullptr for any other.
const MissionKind* ByTypeCode(qint32 typeCode);
const MissionKind* ByFilterIndex(qint32 filterIndex);
// The kind of a file name by its extension (letter case ignored); nullptr for others.
const MissionKind* ByFileName(const QString& fileName);
inline constexpr const char* NotYetScheduled = "Not Yet Scheduled";
} // namespace MissionKinds
