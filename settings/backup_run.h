#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the backup window hands a run: the destination as typed, the ticked
// elements, the mission folders with their ticks, and the two zip options.
struct BackupChoices {
    QString destination;
    bool userFiles = false;     // element 0
    bool missionFiles = false;  // element 1
    bool historyFiles = false;  // element 2
    bool scheduler = false;     // element 3
    QList<std::pair<QString, bool>> folders;
    bool zipMissions = true;
    bool zipHistory = true;
};

// One press of "Backup Now": copies (or zips) the user files, the mission
// files of the ticked folders with their history files, and the scheduler's
// list with the mission lists its events name into the destination, copies
// the restore note and records the day of the backup.
//
// Every copy and archive is written under a temporary name, owner-only, into a
// staging folder inside the destination; once every step has succeeded, each
// file is renamed over its old one, so a failed run leaves the last backup as
// it was and no part of the new one. Nothing is
// written through a symbolic link: a destination, a folder or a target that is
// a link is refused.
class BackupRun {
public:
    explicit BackupRun(BackupChoices choices);

    // Runs the backup and shows its messages; true when it succeeded.
    bool Run();

    // The routines of a run (each true on success; a false fails the run).
    bool BackupFile(const QString& sFile, const QString& sDestPath, bool bSilent);
    bool BackupFileCollection(const QStringList& colFiles, const QString& sDestPath, bool bZipFiles,
                              const QString& sZipName);
    bool BackupMissions(const QString& sMissionFolder, const QString& sDestPath, bool bZipMissions,
                        bool bBackupHistoryFiles, bool bZipHistoryFiles);
    bool BackupMissionHistoryFiles(const QString& sMission, const QString& sDestPath, bool bZipFiles);
    bool BackupSchedulerMissionLists(const QString& sDestPath);

    // A file of the user's and where it goes in the backup (relative to its top).
    struct UserFile {
        QString path;
        QString relative;
    };
    // Every file the user made or changed at the top of the settings and user
    // data folders and under Templates (the user's own report themes): the
    // files the program ships are passed over while they hold what it ships,
    // and so are locks, save temporaries and logs. Symbolic links are not
    // followed; they are added to *links.
    static QList<UserFile> UserFiles(QStringList* links = nullptr);
    // Copies them into the destination; false, with the file and the cause
    // kept for the run's message, when one fails.
    bool BackupUserFiles(const QString& sDestPath);
    // What the backup box says of the stored passwords: the key that opens them
    // is in no backup, so they are entered again after a restore on another
    // installation.
    static QString PasswordsNote();
    // The name a mission folder is backed up under, before numbering ("C:\" gives "C").
    static QString FolderBackupName(const QString& missionFolder);

    // Writes an archive of the files (each under its bare name) to archivePath through a
    // temporary file; false, with the old archive kept, when any file cannot be read or
    // the archive cannot be written.
    static bool WriteZip(const QStringList& files, const QString& archivePath, QString* why = nullptr);
    // Copies a file the same way; false with the old target kept on any failure.
    static bool CopyWhole(const QString& source, const QString& target, QString* why = nullptr);

private:
    // Makes the folder (one level) unless it exists; false when it cannot, or when it
    // (or the destination) is a symbolic link.
    bool EnsureFolder(const QString& folder);

    // The files without the links among them, which are kept to be named.
    QStringList WithoutLinks(const QStringList& files);
    // Writes Recover.txt: the shipped note, then each user file of the backup
    // with the place it goes back to, and the links that were passed over.
    bool WriteRecover(const QString& sDestPath);

    // The run writes everything into a staging folder inside the destination
    // and moves it into place only once every step has succeeded: a failed run
    // leaves the destination as it was. These map a path in the staging
    // folder to its place in the destination, and the texts naming them.
    QString InDestination(const QString& path) const;
    QString Named(QString text) const;
    bool MakeStaging(const QString& dest);
    bool MoveIntoPlace();

    BackupChoices m_choices;
    QString m_dest;    // the destination folder, as a path of this platform
    QString m_staging; // the staging folder inside it, while the run writes
    int m_stagingLock = -1; // held on the staging folder: a live run's is never taken for a killed one's
    QStringList m_usedNames;
    QStringList m_skippedLinks;
    QList<std::pair<QString, QString>> m_restore; // relative path in the backup, original path
    QString m_failure; // the file and the cause of the failure that ended the run
};
