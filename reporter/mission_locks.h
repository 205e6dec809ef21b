#pragma once

#include <QString>

#include <memory>

class CFile;

// The two locks of a Reporter mission window: the mission lock, held while the
// window has the mission open ("~" + the mission file's name + ".NUS" beside
// it), and the results-folder lock, held while a run uses the folder
// ("~reportermission.DLK" in it). Each is an empty file held open through
// CFile's exclusive mode, whose flock refuses every other opener, in this
// instance and in others, until the holder closes it; a lock left by a program
// that ended is free again at once, since its file is no longer held.
//
// A release removes the lock file so that none is left beside a person's
// missions. It does so only while still holding the lock and only when the
// path still names the very file it locked (same device and inode); a locker
// that opened the file just before it went away finds its name gone and tries
// again (CFile's open does that check), so a removal never takes a lock from
// anybody. Taking a lock never deletes anything first.
class MissionLocks {
public:
    // missionIndex: the slot whose file name an empty mission-file argument
    // means; resultsLockName: the lock file's name in a results folder (the
    // Submitter's missions use "~submittermission.DLK").
    explicit MissionLocks(qint16 missionIndex = -1,
                          const QString& resultsLockName = QStringLiteral("~reportermission.DLK"));
    ~MissionLocks();
    MissionLocks(const MissionLocks&) = delete;
    MissionLocks& operator=(const MissionLocks&) = delete;

    void SetMissionIndex(qint16 missionIndex) { m_missionIndex = missionIndex; }

    // The lock file of a mission file, and of a results folder (empty when the
    // folder text is empty).
    static QString MissionLockPath(const QString& missionFile);
    static QString ResultsLockPath(const QString& resultsDirText,
                                   const QString& lockName = QStringLiteral("~reportermission.DLK"));

    // True when the mission lock is held afterwards. An empty sMissionFile
    // means the slot's file name. Held already for the same path: true at
    // once. A lock taken for a new path (Save As) lets go of the old one and
    // removes its file; a lock that cannot be taken leaves the old one held.
    bool GetMissionLock(const QString& sMissionFile = {});
    void ReleaseMissionLock();
    // The same for the results folder named by the window's box as typed.
    bool LockResultsDirectory(const QString& resultsDirText);
    void UnlockResultsDirectory();

    bool HoldsMissionLock() const;
    bool HoldsResultsLock() const;
    QString MissionLockFile() const { return m_mission.path; }
    QString ResultsLockFile() const { return m_results.path; }

private:
    struct Held {
        std::unique_ptr<CFile> file;
        QString path;
    };
    static bool Take(Held& held, const QString& path);
    static void Release(Held& held);

    qint16 m_missionIndex;
    QString m_resultsLockName;
    Held m_mission;
    Held m_results;
};
