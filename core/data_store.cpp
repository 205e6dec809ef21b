#include "core/data_store.h"
#include "platform/common_procs.h"

#include "core/case_fold.h"
#include "core/data_store_file.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "core/common_module.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString Module = QStringLiteral("CDataStore");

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

// The description of a data file in use by another instance (texts 4700 and 4701).
QString InUseText(qint32 id, const QString& defaultText, const QString& path)
{
    QString text = CommonModule::GetLocalizedString(id, defaultText);
    text.replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName());
    return text + QStringLiteral("\r\n") + path;
}

AppError OpenFailure(const QString& path, const QString& reason)
{
    QString text = CommonModule::GetLocalizedString(5901, QStringLiteral("Error opening %1."));
    text.replace(QStringLiteral("%1"), path);
    return AppError(AppError::FileError, text + QStringLiteral("\r\n\r\n") + reason, Module);
}

// The field time of a field, or the record's time when the list of field
// times does not reach it.
double FieldTime(const StoreEntry& entry, qint32 nField)
{
    const qsizetype i = nField - 1;
    return i >= 0 && i < entry.Times.FieldTimes.size() ? entry.Times.FieldTimes[i] : entry.Times.Time;
}

// Gives the record one field time for each field.
void SyncTimes(StoreEntry& entry)
{
    const qsizetype fields = entry.Record.Fields.size();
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

// Something at the path that is not an empty file: what a store that could not
// read it must not replace.
bool HoldsData(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && (info.isDir() || info.size() > 0);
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
    return &record.Fields[m_nField - 1];
}

QString CDataStore::FieldName() const
{
    const StoreField* field = FieldAtCursor();
    return field ? field->Name : QString();
}

QString CDataStore::FieldValue() const
{
    const StoreField* field = FieldAtCursor();
    return field ? field->Value : QString();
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
    entry.Record.Fields[nField - 1].Value = sValue;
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
    return Entry(nRecord).Record.Fields[nField - 1].Value;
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
    return Entry(m_nRecord).Record.Fields[nField - 1].Value;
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
        target.Record.Fields = source.Record.Fields;
        if (m_bMultiUser) {
            // The renamed record and all its fields count as changed here, so a
            // merge keeps them whatever a record of the new name holds on disk.
            target.Times.Time = PendingStamp;
            target.Times.FieldTimes = QList<double>(target.Record.Fields.size(), PendingStamp);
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
    QList<StoreField>& fields = entry.Record.Fields;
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
        entry.Record.Fields[nNew - 1].Value = entry.Record.Fields[nOld - 1].Value;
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
    entry.Record.Fields.removeAt(nField - 1);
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
        if (entry.Record.Fields.isEmpty())
            return false;
        if (m_bMultiUser)
            RememberDeletedRecord(entry.Record.Name);
        entry.Record.Fields.clear();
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
    const QList<StoreField>& fields = Entry(nRecord).Record.Fields;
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
    const QList<StoreField>& fields = m_DiskRecords[static_cast<size_t>(nRecordNbr - 1)]->Record.Fields;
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
        entry->Times.FieldTimes = QList<double>(entry->Record.Fields.size(), stamp);
    }
}

QByteArray CDataStore::ReadDataFile(double& modified) const
{
    QFile file(m_sFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenFailure(m_sFileName, file.errorString());
    const QByteArray bytes = file.readAll();
    modified = LastModified(QFileInfo(file));
    file.close();
    return bytes;
}

double CDataStore::LastModified(const QFileInfo& info)
{
    return OleDate::FromDateTime(info.lastModified());
}

// ---------------------------------------------------------------- load and save

bool CDataStore::Load(bool OpenForMultiUser)
{
    TraceScope trace(Module, QStringLiteral("Function Load"),
                     {{QStringLiteral("OpenForMultiUser"), OpenForMultiUser}});
    const bool loaded = LoadImpl(OpenForMultiUser, trace);
    // A data file that is there and holds something, but was not read, is
    // never replaced by what this store holds without it (see Save).
    m_bUnreadFile = !loaded && HoldsData(m_sFileName);
    return loaded;
}

bool CDataStore::LoadImpl(bool OpenForMultiUser, TraceScope& trace)
{
    const qint64 startMs = Clock::Instance().MonotonicMs();
    m_bMultiUser = OpenForMultiUser;
    if (m_sFileName.isEmpty())
        return false;  // no file, and no folder for a lock file
    try {
        std::optional<FileLock> lock;
        if (m_bMultiUser) {
            lock.emplace(m_sFileName);
            // A lock file that cannot be made (no folder, or a read-only one)
            // means no writer can replace the data file either: read without it.
            if (lock->Lock(FileLock::Mode::Shared, startMs) == FileLock::Outcome::Busy)
                throw AppError(AppError::FileError,
                               InUseText(4700,
                                         QStringLiteral("Could not read data file because it was "
                                                        "in use by another instance of %1."),
                                         m_sFileName),
                               Module);
        }
        if (!IsDataFile(m_sFileName))
            return false;
        double modified = 0.0;
        const QByteArray bytes = ReadDataFile(modified);

        DataStoreFile::Content content;
        const auto read = DataStoreFile::Read(bytes, m_bMultiUser, &content);
        if (read == DataStoreFile::ReadResult::Damaged) {
            TraceLog::Instance().Note(
                QStringLiteral("CDataStore.Load: the data file %1 is damaged (its records end "
                               "early or hold counts beyond its length) and was not loaded.")
                    .arg(m_sFileName));
        }
        if (read != DataStoreFile::ReadResult::Read)
            return false;
        m_Records = std::move(content.Records);
        if (m_bMultiUser) {
            m_nFileLength = bytes.size();
            if (content.TimesPresent) {
                m_dStoreTime = content.StoreTime;
            } else {
                m_dStoreTime = modified;
                StampAll(m_Records, modified);
            }
        }
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::Save(bool bOnlyTryToLockOnceThenFail, bool bAllowFailWithoutError)
{
    TraceScope trace(Module, QStringLiteral("Function Save"),
                     {{QStringLiteral("bOnlyTryToLockOnceThenFail"), bOnlyTryToLockOnceThenFail},
                      {QStringLiteral("bAllowFailWithoutError"), bAllowFailWithoutError}});
    const qint64 startMs = Clock::Instance().MonotonicMs();
    try {
        return SaveImpl(bOnlyTryToLockOnceThenFail, bAllowFailWithoutError, startMs, trace);
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool CDataStore::SaveImpl(bool bOnlyTryToLockOnceThenFail, bool bAllowFailWithoutError,
                          qint64 startMs, TraceScope& trace)
{
    if (m_sFileName.isEmpty()) {
        if (!bAllowFailWithoutError)
            trace.Error(OpenFailure(m_sFileName, QStringLiteral("No file name was given.")));
        return false;
    }
    if (m_bUnreadFile) {
        // The last load found a data file that it could not read: this store
        // holds none of its records, and writing would put them out of reach.
        // Only a store started anew (Clear) replaces it.
        const AppError refused(AppError::FileError,
                               QStringLiteral("The data file could not be read when it was "
                                              "loaded, so it is not saved over.\r\n") +
                                   m_sFileName,
                               Module);
        if (bAllowFailWithoutError)
            TraceLog::Instance().Note(QStringLiteral("CDataStore.Save: ") + refused.Description());
        else
            trace.Error(refused);
        return false;
    }
    std::optional<FileLock> lock;
    if (m_bMultiUser) {
        lock.emplace(m_sFileName);
        const auto outcome =
            lock->Lock(FileLock::Mode::Exclusive, startMs, bOnlyTryToLockOnceThenFail);
        if (outcome == FileLock::Outcome::Busy) {
            if (bOnlyTryToLockOnceThenFail)
                return false;
            throw AppError(AppError::FileError,
                           InUseText(4701,
                                     QStringLiteral("Could not save data file because it was in "
                                                    "use by another instance of %1."),
                                     m_sFileName),
                           Module);
        }
        // Unavailable: the folder cannot take a lock file, and the write below
        // fails there in the same way and says so.
        m_dDiskStoreTime = 0.0;
        MergeData(bAllowFailWithoutError);
    }

    // A failure to write is reported unless the caller allows it to pass quietly.
    auto fail = [&](const AppError& error) {
        if (bAllowFailWithoutError)
            TraceLog::Instance().Note(QStringLiteral("CDataStore.Save: ") + error.Description());
        else
            trace.Error(error);
        return false;
    };

    // The stamp of this save, taken under the write lock: every change not yet
    // saved is written with it, and it is the store stamp of the file.
    const double stamp = m_bMultiUser ? SaveStamp() : 0.0;
    QByteArray bytes;
    QString failure;
    if (!DataStoreFile::Write(m_Records, m_bMultiUser, stamp, &bytes, &failure))
        return fail(AppError(AppError::FileError, failure + QStringLiteral("\r\n") + m_sFileName,
                             Module));

    // The new content is written beside the data file and takes its place
    // once complete, so a failed save leaves the previous file as it was.
    QSaveFile out(m_sFileName);
    if (!out.open(QIODevice::WriteOnly))
        return fail(OpenFailure(m_sFileName, out.errorString()));
    if (out.write(bytes) != bytes.size() || !out.commit())
        return fail(OpenFailure(m_sFileName, out.errorString()));

    if (m_bMultiUser) {
        // The store now holds what the file holds: the next merge counts from here.
        SettleStamps(stamp);
        m_dStoreTime = stamp;
        m_nFileLength = bytes.size();
        m_Deleted.clear();
        m_DiskRecords.clear();
        m_dDiskStoreTime = 0.0;
        m_nDiskFileLength = 0;
    }
    return true;
}

bool CDataStore::IsDiskFileChanged(bool bAllowFailWithoutError)
{
    if (!IsDataFile(m_sFileName))
        return false;
    QFile file(m_sFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!bAllowFailWithoutError)
            throw OpenFailure(m_sFileName, file.errorString());
        return false;
    }
    const qint64 length = file.size();
    m_nDiskFileLength = length;
    if (file.read(DataStoreFile::MagicLength) != DataStoreFile::Magic())
        return false;
    bool stamped = false;
    if (length > DataStoreFile::TrailerLength && file.seek(length - DataStoreFile::TrailerLength)) {
        const QByteArray tail = file.read(DataStoreFile::TrailerLength);
        if (tail.size() == DataStoreFile::TrailerLength &&
            tail.startsWith(DataStoreFile::TimeMarker())) {
            const quint64 bits = qFromLittleEndian<quint64>(
                reinterpret_cast<const uchar*>(tail.constData()) + DataStoreFile::TimeMarkerLength);
            std::memcpy(&m_dDiskStoreTime, &bits, sizeof bits);
            if (!std::isfinite(m_dDiskStoreTime))
                m_dDiskStoreTime = 0.0;  // as the file's reader takes it
            stamped = true;
        }
    }
    if (!stamped)
        m_dDiskStoreTime = LastModified(QFileInfo(file));
    return m_dDiskStoreTime != m_dStoreTime || m_nDiskFileLength != m_nFileLength;
}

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
    QString name = disk.Record.Fields[nDiskField - 1].Name;
    if (!AddField(name))
        return;
    StoreEntry& local = Entry(nRecord);
    local.Record.Fields[m_nField - 1].Value = disk.Record.Fields[nDiskField - 1].Value;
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
                Entry(r).Times = disk.Times;
            } else {
                // Changed on both sides: field by field.
                for (qint32 a = 1; a <= disk.Record.FieldCount(); ++a) {
                    if (!(FieldTime(disk, a) > loaded))
                        continue;
                    const StoreField& diskField = disk.Record.Fields[a - 1];
                    const qint32 f = LookupField(r, diskField.Name);
                    if (f == -1) {
                        if (!IsFieldDeleted(disk.Record.Name, diskField.Name))
                            TakeDiskField(r, disk, a);
                    } else if (!IsPending(FieldTime(Entry(r), f))) {
                        StoreEntry& local = Entry(r);
                        SyncTimes(local);
                        local.Record.Fields[f - 1].Value = diskField.Value;
                        local.Times.FieldTimes[f - 1] = FieldTime(disk, a);
                    }
                }
                // Fields unchanged here that the other instance deleted.
                qint32 start = 0;
                for (qint32 f = Entry(r).Record.FieldCount(); f >= 1; --f) {
                    if (IsPending(FieldTime(Entry(r), f)))
                        continue;
                    const QString name = Entry(r).Record.Fields[f - 1].Name;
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
