#include "core/data_store.h"

#include "core/common_module.h"
#include "core/data_store_file.h"
#include "core/data_store_private.h"
#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <cstring>

using namespace DataStorePrivate;

namespace {

// Set by a save that only tried the lock once and found it held: no failure
// of a save, but an answer the caller asked for.
bool g_lockBusyOnTry = false;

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

// Something at the path that is not an empty file: what a store that could not
// read it must not replace.
bool HoldsData(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && (info.isDir() || info.size() > 0);
}

} // namespace

// ---------------------------------------------------------------- reading the file

QByteArray CDataStore::ReadDataFile(double& modified) const
{
    QFile file(m_sFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenFailure(m_sFileName, file.errorString());
    // Read into a buffer of the file's own size: the records keep these bytes,
    // and reading by growing steps would set aside up to twice as much, fresh
    // memory every page of which costs a fault. A file that grows meanwhile
    // is read to its end all the same.
    QByteArray bytes;
    const qint64 size = file.size();
    if (size > 0 && size < std::numeric_limits<qsizetype>::max() / 2) {
        bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(bytes.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(static_cast<qsizetype>(got));
        if (got == size)
            bytes += file.readAll();
    } else {
        bytes = file.readAll();
    }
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
    m_sLoadProblem.clear();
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
        // What a killed save left beside the file goes. Under the shared lock
        // no save of this mode is under way (savers hold it alone), so the
        // leftovers need not be old; without it, they must be.
        const int leftovers = lock && lock->IsHeld() ? FileLock::RemoveSaveLeftovers(m_sFileName)
                                                     : FileSaver::RemoveLeftovers(m_sFileName);
        if (leftovers > 0)
            TraceLog::Instance().Note(
                QStringLiteral("CDataStore.Load: temporary files a stopped save left beside %1 were removed.").arg(m_sFileName));
        if (!IsDataFile(m_sFileName))
            return false;
        double modified = 0.0;
        const QByteArray bytes = ReadDataFile(modified);

        DataStoreFile::Content content;
        const auto read = DataStoreFile::Read(bytes, m_bMultiUser, &content);
        if (read == DataStoreFile::ReadResult::Damaged) {
            TraceLog::Instance().Note(
                QStringLiteral("CDataStore.Load: the data file %1 is damaged (its records end "
                               "early, hold counts beyond its length, or are followed by bytes that "
                               "are no time section) and was not loaded.")
                    .arg(m_sFileName));
        }
        if (read == DataStoreFile::ReadResult::Damaged)
            m_sLoadProblem = QStringLiteral("The file is damaged: its records end early or hold counts beyond its length.");
        else if (read == DataStoreFile::ReadResult::NotAStore)
            m_sLoadProblem = bytes.isEmpty() ? QStringLiteral("The file is empty.")
                                             : QStringLiteral("The file is not a data file of this program.");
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
        const auto* own = dynamic_cast<const AppError*>(&error);
        m_sLoadProblem = own != nullptr ? own->Description() : QString::fromUtf8(error.what());
        return false;
    }
}

bool CDataStore::Save(bool bOnlyTryToLockOnceThenFail, bool bAllowFailWithoutError)
{
    TraceScope trace(Module, QStringLiteral("Function Save"),
                     {{QStringLiteral("bOnlyTryToLockOnceThenFail"), bOnlyTryToLockOnceThenFail},
                      {QStringLiteral("bAllowFailWithoutError"), bAllowFailWithoutError}});
    const qint64 startMs = Clock::Instance().MonotonicMs();
    // Every save that keeps nothing is counted once, whatever stopped it (the
    // file could not be opened or written, it was refused, or the lock was
    // held), unless the caller only tried the lock once and it was held.
    const qint64 failedBefore = FileSaver::FailedSaves();
    g_lockBusyOnTry = false;
    bool saved = false;
    try {
        saved = SaveImpl(bOnlyTryToLockOnceThenFail, bAllowFailWithoutError, startMs, trace);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    if (!saved && !g_lockBusyOnTry && FileSaver::FailedSaves() == failedBefore)
        FileSaver::NoteFailedSave();
    return saved;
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
            if (bOnlyTryToLockOnceThenFail) {
                g_lockBusyOnTry = true;
                return false;
            }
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
    if (m_pSaveChange != nullptr)
        (*m_pSaveChange)(*this);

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
    QString failure;
    const auto tooLong = [&]() {
        return fail(AppError(AppError::FileError, failure + QStringLiteral("\r\n") + m_sFileName, Module));
    };

    // The new content is written beside the data file, a part at a time as it
    // is made, and takes the file's place once complete, so a failed save
    // leaves the previous file as it was.
    FileSaver::Writer out(m_sFileName);
    if (!out.Open()) {
        // A name or value too long to store is the first thing to report.
        const DataStoreFile::Sink nowhere = [](QByteArrayView) { return false; };
        if (!DataStoreFile::Write(m_Records, m_bMultiUser, stamp, nowhere, &failure))
            return tooLong();
        return fail(OpenFailure(m_sFileName, out.Error()));
    }
    // The new content is mostly about as long as the file it replaces: its
    // room is set aside at once (what is not used goes back on commit).
    out.Reserve(QFileInfo(m_sFileName).size());
    // A store that holds an enciphered value is its owner's alone.
    out.MakeOwnerOnlyWhenEnciphered();
    const DataStoreFile::Sink toFile = [&out](QByteArrayView part) { return out.Write(part); };
    // Runs of records written as they were read come with what the reader
    // found of enciphered values in them.
    const DataStoreFile::RunSink runsToFile = [&out](QByteArrayView run, bool holdsMarker) {
        return out.WriteKnown(run, holdsMarker);
    };
    bool allWritten = false;
    if (!DataStoreFile::Write(m_Records, m_bMultiUser, stamp, toFile, &failure, &allWritten, &runsToFile)) {
        out.Discard();
        return tooLong();
    }
    const qint64 written = out.Size();
    if (!allWritten || !out.Commit())
        return fail(OpenFailure(m_sFileName, out.Error()));

    if (m_bMultiUser) {
        // The store now holds what the file holds: the next merge counts from here.
        SettleStamps(stamp);
        m_dStoreTime = stamp;
        m_nFileLength = written;
        m_Deleted.clear();
        m_DiskRecords.clear();
        m_dDiskStoreTime = 0.0;
        m_nDiskFileLength = 0;
    }
    return true;
}

bool CDataStore::SaveChanging(const std::function<void(CDataStore&)>& change, bool bAllowFailWithoutError)
{
    m_pSaveChange = &change;
    const bool saved = Save(false, bAllowFailWithoutError);
    m_pSaveChange = nullptr;
    return saved;
}

bool CDataStore::Refresh()
{
    TraceScope trace(Module, QStringLiteral("Function Refresh"));
    if (!m_bMultiUser || m_sFileName.isEmpty())
        return false;
    try {
        FileLock lock(m_sFileName);
        const auto outcome = lock.Lock(FileLock::Mode::Shared, Clock::Instance().MonotonicMs());
        if (outcome == FileLock::Outcome::Busy)
            return false;
        m_dDiskStoreTime = 0.0;
        MergeData(true);
        m_DiskRecords.clear();
        // The store now holds what the file holds: the next merge counts from here.
        if (m_dDiskStoreTime != 0.0) {
            m_dStoreTime = m_dDiskStoreTime;
            m_nFileLength = m_nDiskFileLength;
        }
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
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
