#include "core/data_store.h"
#include "platform/common_procs.h"

#include "core/case_fold.h"
#include "core/data_store_private.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"

#include <QFileInfo>

#include <algorithm>

// The records, fields and look-ups of CDataStore; loading and saving are in
// data_store_load_save.cpp, the merge with the file on disk in data_store_merge.cpp,
// the bytes of the file in data_store_file.cpp.

using namespace DataStorePrivate;

namespace DataStorePrivate {

void SyncTimes(StoreEntry& entry)
{
    const qsizetype fields = entry.Record.FieldCount();
    if (entry.Times.FieldTimes.size() == fields)
        return;
    const qsizetype had = entry.Times.FieldTimes.size();
    entry.Times.FieldTimes.resize(fields);
    for (qsizetype i = had; i < fields; ++i)
        entry.Times.FieldTimes[i] = entry.Times.Time;
}

bool IsDataFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace DataStorePrivate

namespace {

// The error of a position beyond the end of its list.
AppError OutOfRange()
{
    return AppError(9, QStringLiteral("Subscript out of range"), Module);
}

// The platform's Trim: spaces (U+0020) only.
QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// A 1-based cursor over count items moved one on (-1 stands before the first
// and after the last): from -1 to the first, past the last to -1.
qint32 StepForward(qint32 cursor, qint32 count)
{
    if (count == 0)
        return -1;
    if (cursor == -1)
        return 1;
    return cursor + 1 > count ? -1 : cursor + 1;
}

// The same one back: from -1 to the last, before the first to -1.
qint32 StepBack(qint32 cursor, qint32 count)
{
    if (count == 0)
        return -1;
    if (cursor == -1)
        return count;
    return cursor - 1 < 1 ? -1 : cursor - 1;
}

} // namespace

CDataStore::CDataStore()
{
    Clear();
}

CDataStore::~CDataStore() = default;

void CDataStore::Clear()
{
    m_Records.clear();
    m_Deleted.clear();
    m_nRecord = -1;
    m_nField = -1;
    m_bUnreadFile = false;
    m_sLoadProblem.clear();
}

int CDataStore::CompareNames(const QString& a, const QString& b, bool caseSensitive)
{
    if (caseSensitive)
        return CaseFold::CompareBinary(a, b);
    // CaseFold::Compare, with the upper case of ASCII worked out in place and
    // equal units passed over: names are compared very often.
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ua = pa[i].unicode();
        char16_t ub = pb[i].unicode();
        if (ua == ub)
            continue;
        ua = ua < 0x80 ? (ua >= u'a' && ua <= u'z' ? char16_t(ua - 0x20) : ua) : pa[i].toUpper().unicode();
        ub = ub < 0x80 ? (ub >= u'a' && ub <= u'z' ? char16_t(ub - 0x20) : ub) : pb[i].toUpper().unicode();
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CDataStore::Compare(const QString& a, const QString& b) const
{
    return CompareNames(a, b, m_nCompareMode == 0);
}

bool CDataStore::HasRecord(qint32 nRecord) const
{
    return nRecord >= 1 && nRecord <= RecordCount();
}

RecordTimes CDataStore::RecordTimesAt(qint32 nRecord) const
{
    return HasRecord(nRecord) ? Entry(nRecord).Times : RecordTimes{};
}

// ---------------------------------------------------------------- records

void CDataStore::FirstRecord()
{
    m_nRecord = RecordCount() > 0 ? 1 : -1;
}

void CDataStore::LastRecord()
{
    m_nRecord = RecordCount() > 0 ? RecordCount() : -1;
}

void CDataStore::NextRecord()
{
    m_nRecord = StepForward(m_nRecord, RecordCount());
}

void CDataStore::PreviousRecord()
{
    m_nRecord = StepBack(m_nRecord, RecordCount());
}

QString CDataStore::RecordName()
{
    TraceScope trace(Module, QStringLiteral("Function RecordName"));
    if (m_nRecord == -1)
        return {};
    if (!HasRecord(m_nRecord)) {
        trace.Error(OutOfRange());
        return {};
    }
    return Entry(m_nRecord).Record.Name;
}

void CDataStore::FindRecord(const QString& sName)
{
    TraceScope trace(Module, QStringLiteral("Sub FindRecord"), {{QStringLiteral("sName"), sName}});
    m_nRecord = LookupRecord(sName);
}

// ---------------------------------------------------------------- fields

qint32 CDataStore::FieldCount()
{
    TraceScope trace(Module, QStringLiteral("Property [Get] FieldCount"));
    if (m_nRecord == -1)
        return 0;
    if (!HasRecord(m_nRecord)) {
        trace.Error(OutOfRange());
        return 0;
    }
    return Entry(m_nRecord).Record.FieldCount();
}

void CDataStore::FindField(const QString& sFieldName)
{
    TraceScope trace(Module, QStringLiteral("Sub FindField"),
                     {{QStringLiteral("sFieldName"), sFieldName}});
    if (m_nRecord != -1)
        m_nField = LookupField(m_nRecord, sFieldName);
}

std::optional<qint32> CDataStore::FieldCountForCursor(TraceScope& trace)
{
    if (m_nRecord == -1) {
        m_nField = -1;
        return std::nullopt;
    }
    if (!HasRecord(m_nRecord)) {
        trace.Error(OutOfRange());
        return std::nullopt;
    }
    return Entry(m_nRecord).Record.FieldCount();
}

void CDataStore::FirstField()
{
    TraceScope trace(Module, QStringLiteral("Sub FirstField"));
    if (const std::optional<qint32> count = FieldCountForCursor(trace))
        m_nField = *count > 0 ? 1 : -1;
}

void CDataStore::LastField()
{
    TraceScope trace(Module, QStringLiteral("Sub LastField"));
    if (const std::optional<qint32> count = FieldCountForCursor(trace))
        m_nField = *count > 0 ? *count : -1;
}

void CDataStore::NextField()
{
    // A record cursor beyond the end stands on no record here, so that a walk ends.
    const qint32 count = HasRecord(m_nRecord) ? Entry(m_nRecord).Record.FieldCount() : 0;
    m_nField = StepForward(m_nField, count);
}

void CDataStore::PreviousField()
{
    TraceScope trace(Module, QStringLiteral("Sub PreviousField"));
    if (const std::optional<qint32> count = FieldCountForCursor(trace))
        m_nField = StepBack(m_nField, *count);
}

const StoreField* CDataStore::FieldAtCursor() const
{
    if (BadField() || !HasRecord(m_nRecord))
        return nullptr;
    const StoreRecord& record = Entry(m_nRecord).Record;
    if (m_nField < 1 || m_nField > record.FieldCount())
        return nullptr;
    return &record.Fields()[m_nField - 1];
}

QString CDataStore::FieldName() const
{
    const StoreField* field = FieldAtCursor();
    return field ? field->Name : QString();
}

QString CDataStore::FieldValue() const
{
    const StoreField* field = FieldAtCursor();
    return field ? field->Value.ToString() : QString();
}

void CDataStore::SetFieldValue(const QString& sValue)
{
    TraceScope trace(Module, QStringLiteral("Property [Let] FieldValue"),
                     {{QStringLiteral("sValue"), sValue}});
    if (BadField())
        return;
    try {
        if (!HasRecord(m_nRecord) || m_nField < 1 || m_nField > Entry(m_nRecord).Record.FieldCount())
            throw OutOfRange();
        StoreValue(m_nRecord, m_nField, sValue);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void CDataStore::StoreValue(qint32 nRecord, qint32 nField, const QString& sValue)
{
    StoreEntry& entry = Entry(nRecord);
    entry.Record.EditFields()[nField - 1].Value = sValue;
    if (m_bMultiUser) {
        SyncTimes(entry);
        entry.Times.Time = PendingStamp;
        entry.Times.FieldTimes[nField - 1] = PendingStamp;
    }
}

// ---------------------------------------------------------------- values by name

QString CDataStore::GetValue(const QString& sRecordName, const QString& sFieldName,
                             const QString& sDefault)
{
    TraceScope trace(Module, QStringLiteral("Function GetValue"),
                     {{QStringLiteral("sRecordName"), sRecordName},
                      {QStringLiteral("sFieldName"), sFieldName},
                      {QStringLiteral("sDefault"), sDefault}});
    const qint32 nRecord = LookupRecord(sRecordName);
    const qint32 nField = LookupField(nRecord, sFieldName);
    if (nField == -1)
        return sDefault;
    return Entry(nRecord).Record.Fields()[nField - 1].Value;
}

bool CDataStore::SetValue(const QString& sRecordName, const QString& sFieldName,
                          const QString& sValue)
{
    TraceScope trace(Module, QStringLiteral("Function SetValue"),
                     {{QStringLiteral("sRecordName"), sRecordName},
                      {QStringLiteral("sFieldName"), sFieldName},
                      {QStringLiteral("sValue"), sValue}});
    try {
        const qint32 nRecord = LookupRecord(sRecordName);
        const qint32 nField = LookupField(nRecord, sFieldName);
        if (nField == -1)
            return false;
        StoreValue(nRecord, nField, sValue);
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

QString CDataStore::GetRecordValue(const QString& sFieldName, const QString& sDefault)
{
    TraceScope trace(Module, QStringLiteral("Function GetRecordValue"),
                     {{QStringLiteral("sFieldName"), sFieldName},
                      {QStringLiteral("sDefault"), sDefault}});
    const qint32 nField = LookupField(m_nRecord, sFieldName);
    if (nField == -1)
        return sDefault;
    return Entry(m_nRecord).Record.Fields()[nField - 1].Value;
}

bool CDataStore::SetRecordValue(QString& sFieldName, const QString& sValue)
{
    TraceScope trace(Module, QStringLiteral("Function SetRecordValue"),
                     {{QStringLiteral("sFieldName"), sFieldName},
                      {QStringLiteral("sValue"), sValue}});
    try {
        return SetRecordValueImpl(sFieldName, sValue);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::SetRecordValue(const QString& sFieldName, const QString& sValue)
{
    QString name = sFieldName;
    return SetRecordValue(name, sValue);
}

bool CDataStore::SetRecordValueImpl(QString& sFieldName, const QString& sValue)
{
    if (m_nRecord == -1)
        return false;
    qint32 nField = LookupField(m_nRecord, sFieldName);
    if (nField == -1) {
        if (!AddField(sFieldName))
            return false;
        nField = LookupField(m_nRecord, sFieldName);
        if (nField == -1)
            return false;
    }
    StoreValue(m_nRecord, nField, sValue);
    return true;
}

// ---------------------------------------------------------------- adding, renaming, deleting

bool CDataStore::AddRecord(QString& sName)
{
    TraceScope trace(Module, QStringLiteral("Function AddRecord"), {{QStringLiteral("sName"), sName}});
    try {
        return AddRecordImpl(sName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::AddRecord(const QString& sName)
{
    QString name = sName;
    return AddRecord(name);
}

bool CDataStore::AddRecordImpl(QString& sName)
{
    sName = TrimSpaces(sName);
    m_nRecord = LookupRecord(sName);
    if (m_nRecord != -1 || sName.isEmpty())
        return false;
    auto entry = std::make_unique<StoreEntry>();
    entry->Record.Name = sName;
    if (m_bMultiUser)
        entry->Times.Time = PendingStamp;
    const size_t place = InsertionPlace(sName);
    m_Records.insert(place, std::move(entry));
    m_nRecord = static_cast<qint32>(place) + 1;
    return true;
}

bool CDataStore::RenameRecord(const QString& sName, QString& sNewName)
{
    TraceScope trace(Module, QStringLiteral("Function RenameRecord"),
                     {{QStringLiteral("sName"), sName}, {QStringLiteral("sNewName"), sNewName}});
    try {
        return RenameRecordImpl(sName, sNewName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::RenameRecord(const QString& sName, const QString& sNewName)
{
    QString name = sNewName;
    return RenameRecord(sName, name);
}

bool CDataStore::RenameRecordImpl(const QString& sName, QString& sNewName)
{
    sNewName = TrimSpaces(sNewName);
    if (!AddRecord(sNewName))
        return false;
    const qint32 nNew = LookupRecord(sNewName);
    const qint32 nOld = LookupRecord(sName);
    if (nOld != -1 && nNew != -1) {
        StoreEntry& target = Entry(nNew);
        const StoreEntry& source = Entry(nOld);
        target.Record.EditFields() = source.Record.Fields();
        if (m_bMultiUser) {
            // The renamed record and all its fields count as changed here, so a
            // merge keeps them whatever a record of the new name holds on disk.
            target.Times.Time = PendingStamp;
            target.Times.FieldTimes = QList<double>(target.Record.FieldCount(), PendingStamp);
        }
    }
    DeleteRecord(sName);
    return true;
}

bool CDataStore::DeleteRecord(const QString& sName)
{
    TraceScope trace(Module, QStringLiteral("Function DeleteRecord"), {{QStringLiteral("sName"), sName}});
    try {
        return DeleteRecordImpl(sName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::DeleteRecordImpl(const QString& sName)
{
    const qint32 nRecord = LookupRecord(sName);
    if (nRecord == -1)
        return false;
    if (m_bMultiUser)
        RememberDeletedRecord(sName);
    m_Records.erase(static_cast<size_t>(nRecord - 1));
    return true;
}

bool CDataStore::AddField(QString& sName)
{
    TraceScope trace(Module, QStringLiteral("Function AddField"), {{QStringLiteral("sName"), sName}});
    try {
        return AddFieldImpl(sName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::AddField(const QString& sName)
{
    QString name = sName;
    return AddField(name);
}

bool CDataStore::AddFieldImpl(QString& sName)
{
    if (m_nRecord == -1)
        return false;
    if (!HasRecord(m_nRecord))
        throw OutOfRange();
    sName = TrimSpaces(sName);
    m_nField = LookupField(m_nRecord, sName);
    if (m_nField != -1 || sName.isEmpty())
        return false;
    StoreEntry& entry = Entry(m_nRecord);
    QList<StoreField>& fields = entry.Record.EditFields();
    const auto place = std::upper_bound(fields.cbegin(), fields.cend(), sName,
                                        [this](const QString& name, const StoreField& field) {
                                            return Compare(name, field.Name) < 0;
                                        }) -
                       fields.cbegin();
    if (m_bMultiUser)
        SyncTimes(entry);
    fields.insert(place, StoreField{sName, QString()});
    if (m_bMultiUser) {
        entry.Times.FieldTimes.insert(place, PendingStamp);
        entry.Times.Time = PendingStamp;
    }
    m_nField = static_cast<qint32>(place) + 1;
    return true;
}

bool CDataStore::RenameField(const QString& sName, QString& sNewName)
{
    TraceScope trace(Module, QStringLiteral("Function RenameField"),
                     {{QStringLiteral("sName"), sName}, {QStringLiteral("sNewName"), sNewName}});
    try {
        return RenameFieldImpl(sName, sNewName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::RenameField(const QString& sName, const QString& sNewName)
{
    QString name = sNewName;
    return RenameField(sName, name);
}

bool CDataStore::RenameFieldImpl(const QString& sName, QString& sNewName)
{
    if (m_nRecord == -1)
        return false;
    sNewName = TrimSpaces(sNewName);
    if (!AddField(sNewName))
        return false;
    const qint32 nNew = LookupField(m_nRecord, sNewName);
    const qint32 nOld = LookupField(m_nRecord, sName);
    if (nOld != -1 && nNew != -1) {
        StoreEntry& entry = Entry(m_nRecord);
        QList<StoreField>& fields = entry.Record.EditFields();
        fields[nNew - 1].Value = fields[nOld - 1].Value;
        if (m_bMultiUser) {
            SyncTimes(entry);
            entry.Times.FieldTimes[nNew - 1] = PendingStamp;
            entry.Times.Time = PendingStamp;
        }
    }
    DeleteField(sName);
    return true;
}

bool CDataStore::DeleteField(const QString& sName)
{
    TraceScope trace(Module, QStringLiteral("Function DeleteField"), {{QStringLiteral("sName"), sName}});
    try {
        return DeleteFieldImpl(sName);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::DeleteFieldImpl(const QString& sName)
{
    if (m_nRecord == -1)
        return false;
    const qint32 nField = LookupField(m_nRecord, sName);
    if (nField == -1)
        return false;
    StoreEntry& entry = Entry(m_nRecord);
    if (m_bMultiUser) {
        RememberDeletedField(entry.Record.Name, sName);
        SyncTimes(entry);
    }
    entry.Record.EditFields().removeAt(nField - 1);
    if (m_bMultiUser) {
        entry.Times.FieldTimes.removeAt(nField - 1);
        entry.Times.Time = PendingStamp;
    }
    return true;
}

bool CDataStore::DeleteAllFields()
{
    TraceScope trace(Module, QStringLiteral("Function DeleteAllFields"));
    try {
        if (m_nRecord == -1)
            return false;
        if (!HasRecord(m_nRecord))
            throw OutOfRange();
        StoreEntry& entry = Entry(m_nRecord);
        if (entry.Record.FieldCount() == 0)
            return false;
        if (m_bMultiUser)
            RememberDeletedRecord(entry.Record.Name);
        entry.Record.EditFields().clear();
        if (m_bMultiUser) {
            entry.Times.FieldTimes.clear();
            entry.Times.Time = PendingStamp;
        }
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

// ---------------------------------------------------------------- look-ups

namespace {

// The binary search of the store: the 1-based index of the name, or -1. Where
// a list holds a name twice it answers the occurrence it meets first.
template <typename NameAt, typename Cmp>
qint32 BinarySearch(qint32 count, const QString& name, NameAt nameAt, Cmp compare)
{
    qint32 low = 1;
    qint32 span = count;
    while (span > 0) {
        const qint32 half = span / 2;
        const qint32 middle = low + half;
        const int c = compare(name, nameAt(middle));
        if (c < 0) {
            span = half;
        } else if (c == 0) {
            return middle;
        } else {
            low = middle + 1;
            span = span - half - 1;
        }
    }
    return -1;
}

} // namespace

qint32 CDataStore::LookupRecord(const QString& sRecordName) const
{
    return BinarySearch(
        RecordCount(), sRecordName,
        [this](qint32 i) -> const QString& { return Entry(i).Record.Name; },
        [this](const QString& a, const QString& b) { return Compare(a, b); });
}

qint32 CDataStore::LookupField(qint32 nRecord, const QString& sFieldName) const
{
    if (!HasRecord(nRecord))
        return -1;
    const QList<StoreField>& fields = Entry(nRecord).Record.Fields();
    return BinarySearch(
        static_cast<qint32>(fields.size()), sFieldName,
        [&fields](qint32 i) -> const QString& { return fields[i - 1].Name; },
        [this](const QString& a, const QString& b) { return Compare(a, b); });
}

qint32 CDataStore::LookupDeletedRecord(const QString& sRecordName) const
{
    return BinarySearch(
        static_cast<qint32>(m_Deleted.size()), sRecordName,
        [this](qint32 i) -> const QString& { return m_Deleted[i - 1].Name; },
        [this](const QString& a, const QString& b) { return Compare(a, b); });
}

qint32 CDataStore::LookupDeletedField(qint32 nRecord, const QString& sFieldName) const
{
    if (nRecord < 1 || nRecord > m_Deleted.size())
        return -1;
    const QStringList& names = m_Deleted[nRecord - 1].FieldNames;
    return BinarySearch(
        static_cast<qint32>(names.size()), sFieldName,
        [&names](qint32 i) -> const QString& { return names[i - 1]; },
        [this](const QString& a, const QString& b) { return Compare(a, b); });
}

qint32 CDataStore::ReverseLookupMergeRecord(const QString& sRecordName, qint32 nStartPos) const
{
    const qint32 count = static_cast<qint32>(m_DiskRecords.size());
    const qint32 start = nStartPos <= 0 || nStartPos > count ? count : nStartPos;
    for (qint32 i = start; i >= 1; --i) {
        const QString& name = m_DiskRecords[static_cast<size_t>(i - 1)]->Record.Name;
        if (Compare(name, sRecordName) == 0)
            return i;
        if (!name.isEmpty() && Compare(sRecordName, name) > 0)
            return -1;
    }
    return -1;
}

qint32 CDataStore::ReverseLookupMergeField(qint32 nRecordNbr, const QString& sFieldName,
                                           qint32 nStartPos) const
{
    if (nRecordNbr < 1 || nRecordNbr > static_cast<qint32>(m_DiskRecords.size()))
        return -1;
    const QList<StoreField>& fields = m_DiskRecords[static_cast<size_t>(nRecordNbr - 1)]->Record.Fields();
    const qint32 count = static_cast<qint32>(fields.size());
    const qint32 start = nStartPos <= 0 || nStartPos > count ? count : nStartPos;
    for (qint32 i = start; i >= 1; --i) {
        const QString& name = fields[i - 1].Name;
        if (Compare(name, sFieldName) == 0)
            return i;
        if (!name.isEmpty() && Compare(sFieldName, name) > 0)
            return -1;
    }
    return -1;
}

size_t CDataStore::InsertionPlace(const QString& sName) const
{
    const auto place = std::upper_bound(m_Records.begin(), m_Records.end(), sName,
                                        [this](const QString& name, const StoreEntry* entry) {
                                            return Compare(name, entry->Record.Name) < 0;
                                        });
    return static_cast<size_t>(place - m_Records.begin());
}

// ---------------------------------------------------------------- time stamps and deletions

double CDataStore::SaveStamp() const
{
    // Later than the file as this store last read or wrote it, and than the
    // file on disk now, so that every other instance finds what this save
    // writes newer than what it has read.
    const double floor = std::max(m_dStoreTime, m_dDiskStoreTime);
    const double now = OleDate::FromDateTime(Clock::Instance().Now());
    return now > floor ? now : floor + 1.0 / 86400.0;
}

void CDataStore::SettleStamps(double stamp)
{
    for (StoreEntry* entry : m_Records) {
        if (IsPending(entry->Times.Time))
            entry->Times.Time = stamp;
        for (double& time : entry->Times.FieldTimes) {
            if (IsPending(time))
                time = stamp;
        }
    }
}

qint32 CDataStore::RememberDeletedRecord(const QString& sName)
{
    const qint32 found = LookupDeletedRecord(sName);
    if (found != -1) {
        m_Deleted[found - 1].RecordDeleted = true;
        return found;
    }
    const auto place = std::upper_bound(m_Deleted.cbegin(), m_Deleted.cend(), sName,
                                        [this](const QString& name, const DeletedRecord& entry) {
                                            return Compare(name, entry.Name) < 0;
                                        }) -
                       m_Deleted.cbegin();
    DeletedRecord entry;
    entry.Name = sName;
    entry.RecordDeleted = true;
    m_Deleted.insert(place, entry);
    return static_cast<qint32>(place) + 1;
}

void CDataStore::RememberDeletedField(const QString& sRecordName, const QString& sFieldName)
{
    qint32 nEntry = LookupDeletedRecord(sRecordName);
    if (nEntry == -1) {
        nEntry = RememberDeletedRecord(sRecordName);
        m_Deleted[nEntry - 1].RecordDeleted = false;
    }
    // An entry that already stands for the whole record stays so: the field is
    // covered by it, and the record's other former fields stay deleted too.
    if (LookupDeletedField(nEntry, sFieldName) != -1)
        return;
    QStringList& names = m_Deleted[nEntry - 1].FieldNames;
    const auto place = std::upper_bound(names.cbegin(), names.cend(), sFieldName,
                                        [this](const QString& name, const QString& listed) {
                                            return Compare(name, listed) < 0;
                                        }) -
                       names.cbegin();
    names.insert(place, sFieldName);
}

bool CDataStore::IsRecordDeleted(const QString& RecordName) const
{
    const qint32 nEntry = LookupDeletedRecord(RecordName);
    return nEntry != -1 && m_Deleted[nEntry - 1].RecordDeleted;
}

bool CDataStore::IsFieldDeleted(const QString& RecordName, const QString& FieldName) const
{
    const qint32 nEntry = LookupDeletedRecord(RecordName);
    if (nEntry == -1)
        return false;
    return m_Deleted[nEntry - 1].RecordDeleted || LookupDeletedField(nEntry, FieldName) != -1;
}

void CDataStore::StampAll(StoreEntryList& records, double stamp)
{
    for (StoreEntry* entry : records) {
        entry->Times.Time = stamp;
        entry->Times.FieldTimes = QList<double>(entry->Record.FieldCount(), stamp);
    }
}
