#include "reporter/mission_locks.h"

#include "core/file.h"
#include "core/file_lock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

// How often a lock whose file went away between the open and the lock is
// tried again: each try follows a holder that released; a busy lock fails at once.
constexpr int TakeAttempts = 5;

// The path in one spelling: the folder's canonical path when it exists.
QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

} // namespace

MissionLocks::MissionLocks(qint16 missionIndex, const QString& resultsLockName)
    : m_missionIndex(missionIndex), m_resultsLockName(resultsLockName)
{
}

MissionLocks::~MissionLocks()
{
    ReleaseMissionLock();
    UnlockResultsDirectory();
}

QString MissionLocks::MissionLockPath(const QString& missionFile)
{
    const QFileInfo info(missionFile);
    return Canonical(QDir(info.path()).filePath(QLatin1Char('~') + info.fileName() + QStringLiteral(".NUS")));
}

QString MissionLocks::ResultsLockPath(const QString& resultsDirText, const QString& lockName)
{
    if (resultsDirText.trimmed().isEmpty())
        return {};
    return Canonical(CommonProcs::PlatformPath(resultsDirText) + QLatin1Char('/') + lockName);
}

bool MissionLocks::HoldsMissionLock() const
{
    return m_mission.file != nullptr;
}

bool MissionLocks::HoldsResultsLock() const
{
    return m_results.file != nullptr;
}

bool MissionLocks::Take(Held& held, const QString& path)
{
    if (path.isEmpty())
        return false;
    if (held.file && held.path == path)
        return true;
    for (int attempt = 0; attempt < TakeAttempts; ++attempt) {
        auto file = std::make_unique<CFile>();
        if (file->OpenFile(path, CFile::ModeBinaryReadWrite, false, false)) {
            Release(held);
            held.file = std::move(file);
            held.path = path;
            return true;
        }
        // Busy (held by another opener): no file went away, so nothing to follow.
        if (!QFileInfo::exists(path))
            continue;
        return false;
    }
    return false;
}

void MissionLocks::Release(Held& held)
{
    if (!held.file)
        return;
    // Removed while still held, and only when the name is still ours.
    if (FileLock::PathNamesFile(held.path, held.file->Handle()))
        QFile::remove(held.path);
    held.file->CloseFile();
    held.file.reset();
    held.path.clear();
}

bool MissionLocks::GetMissionLock(const QString& sMissionFile)
{
    TraceScope trace(QStringLiteral("MissionForm"), QStringLiteral("Function GetMissionLock"),
                     {{"sMissionFile", sMissionFile}});
    QString missionFile = sMissionFile;
    if (missionFile.isEmpty()) {
        MissionModule::SyncMissionSlots();
        if (m_missionIndex >= 0 && m_missionIndex < GlobalModule::MissionSlots().size())
            missionFile = GlobalModule::MissionSlots().at(m_missionIndex).FileName;
    }
    if (missionFile.isEmpty())
        return false;
    return Take(m_mission, MissionLockPath(missionFile));
}

void MissionLocks::ReleaseMissionLock()
{
    Release(m_mission);
}

bool MissionLocks::LockResultsDirectory(const QString& resultsDirText)
{
    TraceScope trace(QStringLiteral("MissionForm"), QStringLiteral("Function LockResultsDirectory"),
                     {{"ResultsDirText", resultsDirText}});
    return Take(m_results, ResultsLockPath(resultsDirText, m_resultsLockName));
}

void MissionLocks::UnlockResultsDirectory()
{
    Release(m_results);
}
