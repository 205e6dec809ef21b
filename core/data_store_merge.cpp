#include "core/data_store.h"

#include "core/data_store_file.h"
#include "core/data_store_private.h"
#include "platform/trace_log.h"

using namespace DataStorePrivate;

namespace {

// The field time of a field, or the record's time when the list of field
// times does not reach it.
double FieldTime(const StoreEntry& entry, qint32 nField)
{
    const qsizetype i = nField - 1;
    return i >= 0 && i < entry.Times.FieldTimes.size() ? entry.Times.FieldTimes[i] : entry.Times.Time;
}

} // namespace

// ---------------------------------------------------------------- merge

bool CDataStore::LoadForMerge()
{
    if (!IsDataFile(m_sFileName))
        return false;
    double modified = 0.0;
    const QByteArray bytes = ReadDataFile(modified);

    DataStoreFile::Content content;
    if (DataStoreFile::Read(bytes, true, &content) != DataStoreFile::ReadResult::Read)
        return false;
    m_DiskRecords = std::move(content.Records);
    m_nDiskFileLength = bytes.size();
    if (content.TimesPresent) {
        m_dDiskStoreTime = content.StoreTime;
    } else {
        m_dDiskStoreTime = modified;
        StampAll(m_DiskRecords, modified);
    }
    return true;
}

void CDataStore::TakeDiskField(qint32 nRecord, const StoreEntry& disk, qint32 nDiskField)
{
    m_nRecord = nRecord;
    QString name = disk.Record.Fields()[nDiskField - 1].Name;
    if (!AddField(name))
        return;
    StoreEntry& local = Entry(nRecord);
    local.Record.EditFields()[m_nField - 1].Value = disk.Record.Fields()[nDiskField - 1].Value;
    local.Times.FieldTimes[m_nField - 1] = FieldTime(disk, nDiskField);
}

void CDataStore::MergeData(bool bAllowFailWithoutError)
{
    TraceScope trace(Module, QStringLiteral("Sub MergeData"),
                     {{QStringLiteral("bAllowFailWithoutError"), bAllowFailWithoutError}});
    try {
        if (!IsDiskFileChanged(bAllowFailWithoutError))
            return;
        if (!LoadForMerge())
            return;
        // What the file held when this store last read or wrote it.
        const double loaded = m_dStoreTime;

        // Records that another instance wrote since then. What is taken from
        // the disk keeps the disk's stamps: it is no change made here.
        const qint32 diskCount = static_cast<qint32>(m_DiskRecords.size());
        for (qint32 i = 1; i <= diskCount; ++i) {
            const StoreEntry& disk = *m_DiskRecords[static_cast<size_t>(i - 1)];
            if (!(disk.Times.Time > loaded))
                continue;
            const qint32 r = LookupRecord(disk.Record.Name);
            if (r == -1) {
                if (IsRecordDeleted(disk.Record.Name))
                    continue;
                QString name = disk.Record.Name;
                if (!AddRecord(name))
                    continue;
                const qint32 added = m_nRecord;
                for (qint32 a = 1; a <= disk.Record.FieldCount(); ++a)
                    TakeDiskField(added, disk, a);
                Entry(added).Times.Time = disk.Times.Time;
            } else if (!IsPending(Entry(r).Times.Time)) {
                // Unchanged here: the disk record replaces it whole.
                Entry(r).Record = disk.Record;
                // Its own copy of the fields: the disk records' bytes go when the save ends.
                Entry(r).Record.EditFields().detach();
                Entry(r).Times = disk.Times;
            } else {
                // Changed on both sides: field by field.
                for (qint32 a = 1; a <= disk.Record.FieldCount(); ++a) {
                    if (!(FieldTime(disk, a) > loaded))
                        continue;
                    const StoreField& diskField = disk.Record.Fields()[a - 1];
                    const qint32 f = LookupField(r, diskField.Name);
                    if (f == -1) {
                        if (!IsFieldDeleted(disk.Record.Name, diskField.Name))
                            TakeDiskField(r, disk, a);
                    } else if (!IsPending(FieldTime(Entry(r), f))) {
                        StoreEntry& local = Entry(r);
                        SyncTimes(local);
                        local.Record.EditFields()[f - 1].Value = diskField.Value;
                        local.Times.FieldTimes[f - 1] = FieldTime(disk, a);
                    }
                }
                // Fields unchanged here that the other instance deleted.
                qint32 start = 0;
                for (qint32 f = Entry(r).Record.FieldCount(); f >= 1; --f) {
                    if (IsPending(FieldTime(Entry(r), f)))
                        continue;
                    const QString name = Entry(r).Record.Fields()[f - 1].Name;
                    const qint32 k = ReverseLookupMergeField(i, name, start);
                    if (k == -1) {
                        m_nRecord = r;
                        DeleteField(name);
                    } else {
                        start = k - 1;
                    }
                }
            }
        }

        // Records unchanged here that the other instance deleted.
        qint32 start = 0;
        for (qint32 r = RecordCount(); r >= 1; --r) {
            if (r > RecordCount() || IsPending(Entry(r).Times.Time))
                continue;
            const QString name = Entry(r).Record.Name;
            const qint32 k = ReverseLookupMergeRecord(name, start);
            if (k == -1)
                DeleteRecord(name);
            else
                start = k - 1;
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}
