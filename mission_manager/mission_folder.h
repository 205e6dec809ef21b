#pragma once

#include "mission_manager/mission_entry.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The mission entries of the current mission folder: read from the folder's
// cache file when the folder becomes current, brought in line with the folder
// by a listing (only new and changed files are read), written back to the cache
// when a listing appended entries.
//
// A listing yields to the event loop every 250 ms (by the program's Clock). A
// listing asked for meanwhile runs once after it, never inside it; a folder
// change meanwhile takes effect at once and the listing starts over on the new
// folder, so the entries never mix two folders.
class MissionFolder : public QObject {
    Q_OBJECT
public:
    // Reads a file's values into the entry; false when the file cannot be read.
    using Reader = std::function<bool(const MissionKind& kind, const QString& path, MissionEntry& entry)>;
    // The schedule descriptions by mission path (paths compared exactly).
    using Descriptions = std::function<QHash<QString, QString>()>;

    static constexpr const char* CacheFileName = "sc_mission3.cache";
    static constexpr qint64 YieldEveryMs = 250;

    explicit MissionFolder(QObject* parent = nullptr);

    // The readers of MissionFileReaders unless replaced.
    void SetReader(Reader reader) { m_reader = std::move(reader); }
    // Without descriptions every schedulable mission is "Not Yet Scheduled".
    void SetDescriptions(Descriptions descriptions) { m_descriptions = std::move(descriptions); }

    QString Folder() const { return m_folder; }
    // Makes the folder current: entries not yet saved go to the previous
    // folder's cache, then the entries become those of the new folder's cache
    // (unchanged when it has none; the listing brings them in line).
    void SetFolder(const QString& folder);

    // Lists the current folder and updates the entries.
    void Populate();
    bool Listing() const { return m_listing; }

    const MissionEntries& Entries() const { return m_entries; }
    // True while the entries hold some that the folder's cache file lacks.
    bool CacheDirty() const { return m_cacheDirty; }
    // Writes the entries to the folder's cache when they changed; the flag
    // clears once the file is written. True when nothing was left to write.
    bool SaveCache();

    // The full path of a file of the current folder.
    QString PathOf(const QString& fileName) const;
    // Keeps the entries in line with a command's change on disk.
    void RemoveEntry(const QString& fileName);
    void RenameEntry(const QString& fileName, const QString& newName);

    // Progress of the last listing: mission files found and files read.
    int FoundCount() const { return m_found; }
    int LoadedCount() const { return m_loaded; }

    // The cache file of a folder read into entries (records in the store's
    // order; a record that is not a whole entry is dropped), and written.
    static MissionEntries ReadCacheFile(const QString& folder);
    static bool WriteCacheFile(const QString& folder, const MissionEntries& entries);

signals:
    // A listing has been applied to the entries.
    void Listed();
    void Progress(int found, int loaded);

private:
    bool ListOnce();
    void MaybeYield();

    Reader m_reader;
    Descriptions m_descriptions;
    QString m_folder;
    MissionEntries m_entries;
    bool m_cacheDirty = false;
    bool m_listing = false;
    bool m_listAgain = false;
    qint64 m_lastYieldMs = -1;
    int m_found = 0;
    int m_loaded = 0;
};
