/*
 * Keeps the list of mission files of one folder in step with the disk while reading as few files
 * as it can. SetFolder saves pending entries and takes over the new folder's cached ones; Populate
 * then runs ListOnce, which scans the folder, keeps entries whose time and schedule still match,
 * reads the rest through m_reader and swaps the result into m_entries. Events are handled during a
 * listing, so SetFolder and Populate can be entered in the middle of one; m_listing, m_listAgain
 * and a comparison of m_folder with the folder being listed deal with that.
 */
#include "mission_manager/mission_folder.h"
#include "platform/nested_wait.h"

#include "core/data_store.h"
#include "core/data_store_file.h"
#include "mission_manager/mission_file_readers.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

struct FoundFile {
    QString Name;
    QDateTime Time;
};

// True when the store of the cache can hold every value of the entry.
bool FitsTheCache(const MissionEntry& entry)
{
    for (const QString& key : MissionEntry::Keys()) {
        const QString value = entry.Value(key);
        // Stored in at most three bytes a unit behind the UTF-8 mark.
        if (value.size() * 3 + DataStoreFile::Utf8Prefix().size() <= DataStoreFile::MaxStoredLength)
            continue;
        // The bound above takes the worst case, so a value over it may still fit; only such a
        // value is encoded to get its real length.
        if (DataStoreFile::EncodeValue(value).size() > DataStoreFile::MaxStoredLength)
            return false;
    }
    return true;
}

} // namespace

MissionFolder::MissionFolder(QObject* parent) : QObject(parent), m_reader(&MissionFileReaders::Read) {}

QString MissionFolder::PathOf(const QString& fileName) const
{
    return CommonProcs::JoinPath(m_folder, fileName);
}

void MissionFolder::SetFolder(const QString& folder)
{
    TraceScope trace(QStringLiteral("MissionFolder"), QStringLiteral("Sub SetFolder"),
                     {{QStringLiteral("sFolder"), folder}});
    // What is pending belongs to the folder it was listed from.
    SaveCache();
    m_folder = folder;
    m_cacheDirty = false;
    if (!folder.isEmpty() && QFileInfo::exists(CommonProcs::JoinPath(folder, QLatin1StringView(CacheFileName))))
        m_entries = ReadCacheFile(folder);
    // A listing under way is further down the call stack, inside a yield or a signal. If m_folder
    // now differs it gives up, and the flag makes Populate list the new folder.
    if (m_listing)
        m_listAgain = true;
}

bool MissionFolder::SaveCache()
{
    if (!m_cacheDirty || m_folder.isEmpty())
        return true;
    // After a failed write the flag stays set, so a later call tries again.
    if (!WriteCacheFile(m_folder, m_entries))
        return false;
    m_cacheDirty = false;
    return true;
}

// Leaves m_cacheDirty alone: a record the cache still holds for the removed file matches no file
// in the next listing and is dropped there.
void MissionFolder::RemoveEntry(const QString& fileName)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].FileName == fileName)
            m_entries.removeAt(i);
    }
}

// Time, type and filter stay as they were. If the new name belongs to another kind, the next
// listing finds no such file under the old kind, drops the entry and reads the file afresh.
void MissionFolder::RenameEntry(const QString& fileName, const QString& newName)
{
    for (MissionEntry& entry : m_entries) {
        if (entry.FileName == fileName) {
            entry.FileName = newName;
            m_cacheDirty = true;
        }
    }
}

// Handlers run here may call SetFolder or Populate, so a caller has to compare m_folder again
// before it applies its results.
void MissionFolder::MaybeYield()
{
    const qint64 now = Clock::Instance().MonotonicMs();
    // A negative m_lastYieldMs marks the start of a listing and yields at once. After a yield at
    // 1000 ms the next comes later than 1250 ms.
    if (m_lastYieldMs >= 0 && qAbs(now - m_lastYieldMs) <= YieldEveryMs)
        return;
    m_lastYieldMs = now;
    NestedWait::ProcessEvents("MissionFolder::MaybeYield");
}

void MissionFolder::Populate()
{
    // Entered again from a yield or a signal handler: the request is only noted, and the loop
    // below makes another pass after the running one.
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    m_listing = true;
    // The reader or a handler may throw; m_listing has to be cleared then, or later calls would
    // return at the test above.
    try {
        do {
            m_listAgain = false;
            if (ListOnce())
                emit Listed();
        } while (m_listAgain);
    } catch (...) {
        m_listing = false;
        throw;
    }
    m_listing = false;
}

// One listing of the current folder; false when the folder changed meanwhile
// (nothing is applied then).
bool MissionFolder::ListOnce()
{
    TraceScope trace(QStringLiteral("MissionFolder"), QStringLiteral("Sub PopulateMissionList"),
                     {{QStringLiteral("sFolder"), m_folder}});
    const QString folder = m_folder;
    m_found = m_loaded = 0;
    m_lastYieldMs = -1;
    const QList<MissionKind>& kinds = MissionKinds::All();
    QList<QList<FoundFile>> found(kinds.size());
    if (!folder.isEmpty()) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const MissionKind* kind = MissionKinds::ByFileName(info.fileName());
            // Only regular files are read: opening a named pipe (or a device)
            // of a mission's name would wait for ever.
            if (!kind || !info.isFile())
                continue;
            MaybeYield();
            // The kind points into the list of All, so its distance from the start of that list is
            // its index.
            found[kind - kinds.constData()].append({info.fileName(), info.lastModified()});
            ++m_found;
        }
    }
    emit Progress(m_found, m_loaded);
    if (m_folder != folder)
        return false;

    const QHash<QString, QString> descriptions = m_descriptions ? m_descriptions() : QHash<QString, QString>();
    const QString notYet = QLatin1StringView(MissionKinds::NotYetScheduled);
    auto scheduleOf = [&](const QString& name) {
        return descriptions.value(CommonProcs::JoinPath(folder, name), notYet);
    };

    // Worked on as a copy, so a listing given up half way leaves m_entries as it was.
    MissionEntries entries = m_entries;
    bool appended = false;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const MissionKind& kind = kinds[k];
        QHash<QString, qsizetype> position; // name -> place in the found list
        for (qsizetype i = 0; i < found[k].size(); ++i)
            position.insert(found[k][i].Name, i);
        QList<bool> current(found[k].size(), false);
        // Backwards, so that removeAt does not shift entries still to be visited. It also lets the
        // last of several matching entries win: with two for one file at 2 and 5, the one at 5 is
        // marked current and the one at 2 removed.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const MissionEntry& entry = entries[i];
            if (entry.FilterIndex != kind.FilterIndex)
                continue;
            const auto at = position.constFind(entry.FileName);
            // A changed schedule alone is enough to drop the entry and have the file read again.
            if (at == position.constEnd() || current[*at] || entry.FileTime != found[k][*at].Time
                || (kind.Schedulable && entry.Schedule != scheduleOf(entry.FileName))) {
                entries.removeAt(i);
                continue;
            }
            current[*at] = true;
        }
        for (qsizetype i = 0; i < found[k].size(); ++i) {
            if (current[i])
                continue;
            ++m_loaded;
            MaybeYield();
            if (m_folder != folder)
                return false;
            const FoundFile& file = found[k][i];
            MissionEntry entry;
            entry.FileName = file.Name;
            entry.FileTime = file.Time;
            entry.TypeName = QLatin1StringView(kind.TypeName);
            entry.FilterIndex = kind.FilterIndex;
            // A file that cannot be read is still listed, by name, time and type.
            if (!m_reader(kind, CommonProcs::JoinPath(folder, file.Name), entry)) {
                // The reader may have filled some values before it failed; starting from a fresh
                // entry drops them.
                MissionEntry bare;
                bare.FileName = entry.FileName;
                bare.FileTime = entry.FileTime;
                bare.TypeName = entry.TypeName;
                bare.FilterIndex = entry.FilterIndex;
                entry = std::move(bare);
            }
            if (kind.Schedulable)
                entry.Schedule = scheduleOf(file.Name);
            // One the cache cannot hold is no change of the cache.
            appended = appended || FitsTheCache(entry);
            entries.append(std::move(entry));
        }
        emit Progress(m_found, m_loaded);
    }
    if (m_folder != folder)
        return false;
    m_entries = std::move(entries);
    // Set here but not cleared, since a rename may still wait to be saved. Mere removals do not
    // count, as each listing drops the stale records again.
    if (appended)
        m_cacheDirty = true;
    return true;
}

MissionEntries MissionFolder::ReadCacheFile(const QString& folder)
{
    MissionEntries entries;
    CDataStore store;
    store.SetFileName(CommonProcs::JoinPath(folder, QLatin1StringView(CacheFileName)));
    store.Load(true);
    store.FirstRecord();
    while (!store.BadRecord()) {
        QHash<QString, QString> values;
        store.FirstField();
        while (!store.BadField()) {
            values.insert(store.FieldName(), store.FieldValue());
            store.NextField();
        }
        MissionEntry entry;
        if (MissionEntry::FromValues(values, entry))
            entries.append(std::move(entry));
        store.NextRecord();
    }
    return entries;
}

bool MissionFolder::WriteCacheFile(const QString& folder, const MissionEntries& entries)
{
    TraceScope trace(QStringLiteral("MissionFolder"), QStringLiteral("Function SaveMissionCache"),
                     {{QStringLiteral("sFolder"), folder}});
    CDataStore store;
    store.SetFileName(CommonProcs::JoinPath(folder, QLatin1StringView(CacheFileName)));
    qsizetype record = 0;
    for (const MissionEntry& entry : entries) {
        // A value the store cannot hold leaves that one mission out of the
        // cache (it is read from its file at each listing); said once a file.
        if (!FitsTheCache(entry)) {
            // Lives as long as the program, so a path is noted once and not at each save.
            static QSet<QString> told;
            const QString path = CommonProcs::JoinPath(folder, entry.FileName);
            if (!told.contains(path)) {
                told.insert(path);
                TraceLog::Instance().Note(
                    QStringLiteral("The mission %1 holds a value too long for the mission cache; it is read from its "
                                   "file at each listing.")
                        .arg(path));
            }
            continue;
        }
        // Counted only for entries that are written, so the record names run 1, 2, 3 without a gap
        // where a mission is left out.
        store.AddRecord(QString::number(++record));
        for (const QString& key : MissionEntry::Keys()) {
            store.AddField(key);
            store.SetFieldValue(entry.Value(key));
        }
    }
    return store.Save(true, true);
}

#include "moc_mission_folder.cpp"
