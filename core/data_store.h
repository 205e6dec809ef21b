#pragma once

#include "core/data_store_record.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QFileInfo;
class TraceScope;

// The keyed record store: named records, each a list of named text fields,
// held whole in memory and written to one binary data file.
//
// Records are kept in ascending name order, and the fields of each record
// likewise, under the store's comparison: in text mode (the default) each
// UTF-16 unit is taken to upper case on its own (QChar::toUpper) and the units
// are compared, whatever the user's locale; in binary mode the units are
// compared as they are. Names that compare equal name one record (or field),
// which keeps the spelling it was first added with.
//
// Positions count from 1; a cursor or look-up of -1 stands on nothing. The
// record cursor and the field cursor move only as each member says; only
// Clear resets them.
//
// In multi-user mode (Load(true)) several instances of the program share the
// data file: each load and save holds the lock file of FileLock (readers
// share, a writer alone), every change marks the record and field it touches
// as changed here, deletions are remembered, and Save first merges what
// another instance saved since this store last read or wrote the file. Under
// the write lock, Save then gives what was changed here the stamp of this save,
// later than the store stamp of the file it replaces, so that no other
// instance takes it for something it has already read.
//
// Members that add or rename take the name by reference when the caller gives
// a variable: the name is trimmed of surrounding spaces in place.
class CDataStore {
public:
    CDataStore();
    ~CDataStore();
    CDataStore(const CDataStore&) = delete;
    CDataStore& operator=(const CDataStore&) = delete;

    // Empties the records and the memory of deletions and resets both cursors:
    // the store starts anew, and may replace a data file that its last load
    // could not read. The file name, the comparison, the mode and the time
    // stamps stay.
    void Clear();

    QString FileName() const { return m_sFileName; }
    void SetFileName(const QString& fileName) { m_sFileName = fileName; }
    // True selects binary comparison. Set it before records are added or loaded.
    bool CaseSensitive() const { return m_nCompareMode == 0; }
    void SetCaseSensitive(bool caseSensitive) { m_nCompareMode = caseSensitive ? 0 : 1; }

    // Reads the data file into the store (without emptying it first). True when
    // the records of a data file of this format were read; a missing file,
    // another kind of file or one whose records are damaged gives False and
    // leaves the records as they were. A multi-user file whose time stamps are
    // cut off or damaged loads its records as a file without stamps. Sets the
    // mode from OpenForMultiUser.
    bool Load(bool OpenForMultiUser = false);
    // Writes the store to the data file, replacing the file as a whole. In
    // multi-user mode the write lock is taken first (a single attempt with
    // bOnlyTryToLockOnceThenFail) and what another instance saved meanwhile is
    // merged in. bAllowFailWithoutError: a failure to write reports nothing.
    // After a Load that found a data file (not empty) and could not read it,
    // Save refuses and leaves the file as it is, until Clear starts the store
    // anew or a later Load succeeds.
    bool Save(bool bOnlyTryToLockOnceThenFail = false, bool bAllowFailWithoutError = false);
    // True while the last Load left a data file unread that Save will not replace.
    bool LoadFailed() const { return m_bUnreadFile; }
    // What kept the last Load from reading the file, in words for a person
    // ("" when it read the file, or found none).
    QString LoadProblem() const { return m_sLoadProblem; }
    // Multi-user mode: takes in what other instances saved since this store
    // last read or wrote the file (under the read lock), without writing.
    // False when the store is not in multi-user mode or the lock was refused.
    bool Refresh();
    // Save that applies change under the write lock, after the merge and
    // before the write: a value computed from what the file holds now (a
    // count to raise) loses nothing that another instance saved meanwhile.
    bool SaveChanging(const std::function<void(CDataStore&)>& change, bool bAllowFailWithoutError = false);

    // ---- records ----
    void FirstRecord();
    void LastRecord();
    void NextRecord();
    void PreviousRecord();
    bool BadRecord() const { return m_nRecord == -1; }
    QString RecordName();
    void FindRecord(const QString& sName);
    // The number of records (our own addition for callers and tests).
    qint32 RecordCount() const { return static_cast<qint32>(m_Records.size()); }

    // ---- fields of the current record ----
    qint32 FieldCount();
    void FindField(const QString& sFieldName);
    void FirstField();
    void LastField();
    void NextField();
    void PreviousField();
    QString FieldName() const;
    QString FieldValue() const;
    void SetFieldValue(const QString& sValue);
    bool BadField() const { return m_nField == -1 || m_nRecord == -1; }

    // ---- values by name ----
    QString GetValue(const QString& sRecordName, const QString& sFieldName,
                     const QString& sDefault = {});
    bool SetValue(const QString& sRecordName, const QString& sFieldName, const QString& sValue);
    QString GetRecordValue(const QString& sFieldName, const QString& sDefault = {});
    bool SetRecordValue(QString& sFieldName, const QString& sValue);
    bool SetRecordValue(const QString& sFieldName, const QString& sValue);

    // ---- adding, renaming, deleting ----
    bool AddRecord(QString& sName);
    bool AddRecord(const QString& sName);
    bool RenameRecord(const QString& sName, QString& sNewName);
    bool RenameRecord(const QString& sName, const QString& sNewName);
    bool DeleteRecord(const QString& sName);
    bool AddField(QString& sName);
    bool AddField(const QString& sName);
    bool RenameField(const QString& sName, QString& sNewName);
    bool RenameField(const QString& sName, const QString& sNewName);
    bool DeleteField(const QString& sName);
    bool DeleteAllFields();

    // ---- read-only views of the multi-user state (for diagnostics and tests) ----
    bool MultiUser() const { return m_bMultiUser; }
    // The store time stamp of the data file as this store last loaded or saved it.
    double LoadStamp() const { return m_dStoreTime; }
    // The time stamps of record nRecord (1-based); empty times for a bad index.
    // A change not yet saved shows PendingStamp.
    RecordTimes RecordTimesAt(qint32 nRecord) const;

    // The comparison of names: <0, 0, >0. Text mode takes every UTF-16 unit to
    // upper case on its own before comparing.
    static int CompareNames(const QString& a, const QString& b, bool caseSensitive);

private:
    int Compare(const QString& a, const QString& b) const;
    bool HasRecord(qint32 nRecord) const;
    StoreEntry& Entry(qint32 nRecord) { return *m_Records[static_cast<size_t>(nRecord - 1)]; }
    const StoreEntry& Entry(qint32 nRecord) const
    {
        return *m_Records[static_cast<size_t>(nRecord - 1)];
    }

    bool AddRecordImpl(QString& sName);
    bool AddFieldImpl(QString& sName);
    bool RenameRecordImpl(const QString& sName, QString& sNewName);
    bool RenameFieldImpl(const QString& sName, QString& sNewName);
    bool SetRecordValueImpl(QString& sFieldName, const QString& sValue);
    bool DeleteRecordImpl(const QString& sName);
    bool DeleteFieldImpl(const QString& sName);
    // Sets field nField of record nRecord and stamps it.
    void StoreValue(qint32 nRecord, qint32 nField, const QString& sValue);

    // ---- look-ups ----
    qint32 LookupRecord(const QString& sRecordName) const;
    qint32 LookupField(qint32 nRecord, const QString& sFieldName) const;
    qint32 LookupDeletedRecord(const QString& sRecordName) const;
    qint32 LookupDeletedField(qint32 nRecord, const QString& sFieldName) const;
    qint32 ReverseLookupMergeRecord(const QString& sRecordName, qint32 nStartPos) const;
    qint32 ReverseLookupMergeField(qint32 nRecordNbr, const QString& sFieldName,
                                   qint32 nStartPos) const;
    // The 0-based place where a new name goes: after every name that does not sort after it.
    size_t InsertionPlace(const QString& sName) const;

    bool LoadImpl(bool OpenForMultiUser, TraceScope& trace);

    // ---- multi-user state ----
    // The stamp of a save, taken with the write lock held.
    double SaveStamp() const;
    // Gives every change not yet saved the stamp.
    void SettleStamps(double stamp);
    qint32 RememberDeletedRecord(const QString& sName);
    void RememberDeletedField(const QString& sRecordName, const QString& sFieldName);
    bool IsRecordDeleted(const QString& RecordName) const;
    bool IsFieldDeleted(const QString& RecordName, const QString& FieldName) const;
    void MergeData(bool bAllowFailWithoutError);
    // Adds field nDiskField of the disk record to record nRecord, with its disk
    // value and stamp.
    void TakeDiskField(qint32 nRecord, const StoreEntry& disk, qint32 nDiskField);
    bool LoadForMerge();
    bool IsDiskFileChanged(bool bAllowFailWithoutError);
    // Gives every record and field the stamp.
    static void StampAll(StoreEntryList& records, double stamp);
    static double LastModified(const QFileInfo& info);
    // The whole data file and its modified time; AppError when it cannot be opened.
    QByteArray ReadDataFile(double& modified) const;
    // The field count of the record under the cursor, for the field cursor's
    // moves: nullopt (the field cursor cleared) without a record, and nullopt
    // (traced as out of range) when the record cursor is beyond the end.
    std::optional<qint32> FieldCountForCursor(TraceScope& trace);
    // The field under the cursors; nullptr when either stands on none.
    const StoreField* FieldAtCursor() const;

    bool SaveImpl(bool bOnlyTryToLockOnceThenFail, bool bAllowFailWithoutError, qint64 startMs,
                  TraceScope& trace);

    QString m_sFileName;
    StoreEntryList m_Records;  // with the time stamps of each record (multi-user mode)
    double m_dStoreTime = 0.0;
    qint64 m_nFileLength = 0;
    qint32 m_nRecord = -1;
    qint32 m_nField = -1;
    qint32 m_nCompareMode = 1;
    bool m_bMultiUser = false;
    QList<DeletedRecord> m_Deleted;
    StoreEntryList m_DiskRecords;
    double m_dDiskStoreTime = 0.0;
    qint64 m_nDiskFileLength = 0;
    // The last Load found a data file that it could not read.
    bool m_bUnreadFile = false;
    QString m_sLoadProblem;
    // The change of SaveChanging while it saves.
    const std::function<void(CDataStore&)>* m_pSaveChange = nullptr;
};
