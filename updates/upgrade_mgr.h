#pragma once

#include "core/file_list.h"

#include <QString>
#include <memory>
#include <optional>

class ConfigStore;

// Carries a user over from the earlier major version: at the first start its
// settings, connection and e-mail settings and report header and footer
// (Upgrade), then its missions, results and data files (UpgradeDataFiles) and
// its scheduled events (UpgradeScheduler); File > Migrate Mission Files runs
// the mission migration on its own.
//
// The earlier installation was made for Windows and lives in a Wine prefix
// (WinePaths): its folder is found through the registry values (RegistryAccess)
// or the INI files of the Windows folder, and every path it wrote is mapped
// through the prefix. Its store files are in the earlier binary layout
// (OldConfigStoreFile) and are converted on the way; a file that neither our
// store nor that layout reads is never put in place of one of ours.
//
// "The application folder" of the earlier version is our user data folder.
// One manager serves one start-up migration or one menu command.
class CUpgradeMgr {
public:
    CUpgradeMgr();
    ~CUpgradeMgr();
    CUpgradeMgr(const CUpgradeMgr&) = delete;
    CUpgradeMgr& operator=(const CUpgradeMgr&) = delete;

    // True when "Application"/"Upgraded" is exactly "4.0".
    bool Upgraded() const;
    // The start-up migration of the settings; bUserDidUpgrade becomes true only
    // when the person agreed and the settings steps ran.
    void Upgrade(bool& bUserDidUpgrade);
    // The migration of missions, results and data files through the migration
    // dialog (bShownFromMenu: File > Migrate Mission Files).
    void UpgradeDataFiles(bool bShownFromMenu);
    // The earlier scheduler's events, their missions mapped to where
    // UpgradeDataFiles put them.
    void UpgradeScheduler();

    // The missions UpgradeDataFiles found, with their old and new places.
    const CFileList& MissionList() const { return m_MissionList; }

    // The session's start-up entry of our scheduler (XDG autostart).
    static QString CurrentSchedulerLink();

    static QString MissionMasks() { return QStringLiteral("*.mis;*.smis;*.gmis;*.cmis;*.snm;*.tgf"); }
    // The name of the named event an installer waits on for the end of an
    // upgrade start ("/SC3UpgradeEvent." and the user's numeric id).
    static QString UpgradeEventName();
    static void SetUpgradeEventName(const QString& name);

    // Copies a store file of the earlier version onto target: a store our
    // ConfigStore reads whole is copied as it is, one in the earlier layout is
    // converted. False, with target untouched, when neither reads it.
    static bool CopyConfigStoreFile(const QString& source, const QString& target);
    // Copies a record-store file onto target only when CDataStore reads it.
    static bool CopyDataStoreFile(const QString& source, const QString& target);

    // The earlier version's placeholders of a report header or footer in the
    // comment tags of our templates; placeholders it did not know stay.
    static QString UpgradeTemplateMacros(const QString& text);
    // Puts the converted header and footer between the section markers of one
    // template file and gives its alternate rows and accent the colours of
    // section "Reporter"; the file is written back whatever changed.
    static void UpgradeSingleTemplate(const QString& sFile, const QString& header, const QString& footer);

private:
    // ---- the earlier installation ----
    QString PreviousAppPath();
    QString PreviousExePath();
    QString WindowsDirectory();
    void SetUpgraded(bool upgraded);
    void SetDefaultTemplateTheme();
    // A path the earlier installation wrote, on this machine.
    QString MapOldPath(const QString& path);
    // The first of the names that exists in the folder (letter case ignored); "" when none.
    static QString FirstExisting(const QString& folder, const QStringList& names);

    // ---- settings files ----
    void UpgradeSettingsFiles();
    // Maps every Windows path of the copied settings file through the Wine prefix;
    // a value whose place does not exist here, or that names a Windows program,
    // is removed so that its default holds, and listed in m_notCarriedOver.
    void MapSettingsPaths(const QString& settings);
    // Tells the user which values could not be carried over (nothing when none).
    void TellNotCarriedOver();
    void EncryptLogonCredentials();

    // ---- connection and e-mail settings ----
    void UpgradeConnectionSettings();
    void CopyConnectionSetting(const QString& sEntry, bool bInSCUserCfg);
    void UpgradeSMTPSettings();
    ConfigStore& UserConfig();
    ConfigStore& ProductConfig();
    void ReleaseStores();

    // ---- report templates ----
    void UpgradeReportTemplates();

    // ---- scheduler ----
    void RemoveOldSchedulerLinks();
    QString MapThroughMissions(const QString& text);

    // ---- missions and data files ----
    void MigrateReporterMission(const std::shared_ptr<CFileItem>& item, const QString& reporterResults, bool move);
    void MigrateSubmitterMission(const std::shared_ptr<CFileItem>& item, const QString& submitterResults, bool move);
    void MigrateAnalysisMission(const std::shared_ptr<CFileItem>& item, bool move);
    void MigrateBuilderMission(const std::shared_ptr<CFileItem>& item, const QString& destination);
    void RewriteAnalysisReferences(const std::shared_ptr<CFileItem>& item);
    // Copies the results folder into its new place; with move the old one goes,
    // only the files copied from it.
    void CopyResultsFolder(const QString& oldFolder, const QString& newFolder, const QString& description,
                           bool truncate, bool move);
    QString MakeUniqueFolderName(const QString& oldFolder, const QString& newBase);
    QString MakeUniqueFileName(const QString& folder, const QString& fileName);
    void RemoveOldFolder(const QString& folder, const QStringList& copiedFiles);
    void SignalUpgradeEvent();
    // A new place of a copied file ("" when the list has none for it).
    QString NewPlaceOf(const QString& oldPath) const;

    QString m_windowsDirectory;
    QString m_previousAppPath;        // on this machine
    QString m_previousAppPathWritten; // as the registry or INI file wrote it
    QString m_previousExePath;
    CFileList m_MissionList;
    CFileList m_CopiedFiles;
    QString m_previousTemplateDigest;
    bool m_previousTemplateDigestDone = false;
    std::unique_ptr<ConfigStore> m_userConfig;
    std::unique_ptr<ConfigStore> m_productConfig;
    QStringList m_notCarriedOver; // "[Section] Key = value" of each value left behind
};
