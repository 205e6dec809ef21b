#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The update checker of one update run. GetVerFile fetches the update server's
// version file (one section per component file); CheckUpdate brings one
// component up to date from its section: limits, questions, download with
// retries, LZ expansion, integrity and signature checks, installation beside
// the installed file and the reload of the store that reads it.
//
// Nothing counts unless it is signed: the version file and every file that is
// installed or started must carry an Ed25519 signature at its address + ".sig"
// that verifies with one of the maker's keys built into the program
// (UpdateTrustRoot) over the bytes that are installed (after expansion). A
// build without a key asks the update server for nothing.
//
// The signed version file names what it offers: a line "SERIAL=n" before its
// first section numbers the list, and each section gives its file's LENGTH
// (bytes) and SHA256 (hex) beside its VERSION. A file is installed only when
// its bytes match its entry, so no other signed file (an older one, another
// file's) can take its place, and a list whose serial is below the last one
// accepted (kept in the user configuration as "UpdateListSerial") is refused.
// A list without a serial (the earlier form, whose files were bound by their
// signatures alone) is refused whatever serial was accepted, so a lost or
// damaged user configuration opens no way back to it. Programs of earlier
// versions ignore the new lines, so one file serves both. Only 2xx answers count, every
// transfer is bounded in size and time, and a failed, refused or stopped
// update leaves files and stores as they were. The update server is the
// setting "Check Update"/"UpdateServer"; without it (and without
// "Settings"/"UpdateVerURL" for the version file) nothing is requested.
//
// Version numbers are fixed-point numbers with four fractional digits, held
// as a count of ten-thousandths.
class CUpdates {
public:
    struct VersionSection {
        QString Name;
        QString Text;
    };

    // The version file's bytes (Windows-1252) cut into its sections: a line
    // "$Name" opens one, the lines after it are its text (each ended by CR
    // LF); before the first, a line "SERIAL=n" gives the list's number.
    struct VersionList {
        QList<VersionSection> sections;
        QString serialText;
    };
    static VersionList SplitVersionFile(const QByteArray& bytes);

    // Fetches and splits the version file. True when at least one section was read.
    bool GetVerFile(const QString& sFileName);

    // Checks one component (Mode 0 interactive, 1 unattended, 2 query only; any other
    // value as 1). CurrVersion in ten-thousandths.
    bool CheckUpdate(const QString& sFileName, qint64 CurrVersion, qint32 Mode, const QString& sUserName,
                     bool bBackup);

    qint64 UpdateVersion() const { return m_VERSION; }
    QString UpdateData() const { return m_DATA; }
    bool UserCanceled() const { return m_UserCanceled; }
    bool Terminating() const { return m_Terminating; }
    bool UpdateError() const { return m_UpdateError; }
    // The version of the section the last CheckUpdate found, in the user's number
    // format without trailing zeros; "0" before.
    QString LatestVersion() const;
    qint64 LatestVersionValue() const { return m_LatestVersion; }
    qint32 ExpireDays() const { return m_EXPIREDAYS; }
    qint32 DaysBetweenBulletins() const { return m_DAYSBETWEENBULLETINS; }

    // What the version file holds (tests, the update run).
    const QList<VersionSection>& Sections() const { return m_sections; }
    // Why the last GetVerFile or CheckUpdate failed ("" when it did not).
    QString FailureReason() const { return m_failure; }
    // What the last GetVerFile or CheckUpdate refused and why, in words for the
    // user ("" when nothing was refused).
    QString Refusal() const { return m_refusal; }
    // The serial of the version file read last (0 before one was read).
    qint64 Serial() const { return m_serial; }
    // The serial of the last version file accepted (0: none yet).
    static qint64 AcceptedSerial();
    // The length and SHA-256 (raw bytes) that the section parsed last gives its file (-1 and empty: none).
    qint64 EntryLength() const { return m_LENGTH; }
    QByteArray EntrySha256() const { return m_SHA256; }

    // The parts of the record the run and the tests read.
    QString FileUrl() const { return m_FILEURL; }
    bool BrowseFileUrl() const { return m_BROWSEFILEURL; }
    bool Compressed() const { return m_COMPRESSED; }
    bool FileLengthCheck() const { return m_FILELENGTHCHECK; }
    qint32 MinFileSize() const { return m_MINFILESIZE; }
    qint32 Timeout() const { return m_TIMEOUT; }
    qint32 RetryCount() const { return m_RETRYCOUNT; }
    QString UpdatePrompt() const { return m_UPDATEPROMPT; }
    QString ExitPrompt() const { return m_EXITPROMPT; }
    QString Msg() const { return m_MSG; }
    bool BrowseMsg() const { return m_BROWSEMSG; }
    bool Execute() const { return m_EXECUTE; }
    QStringList InstallExeUrls() const { return m_INSTALLEXEURL; }
    qint32 ExeFileSize() const { return m_EXEFILESIZE; }
    qint64 PriorToVersion() const { return m_PRIORTOVERSION; }
    QString PriorToDate() const { return m_PRIORTODATE; }

    // Fills the record from one section's text (CheckUpdate does this itself).
    void ParseVerText(const QString& sText);

    // ---- helpers shared by the update machinery ----

    // The update server's base address ("" when none is set).
    static QString ServerBase();
    // The version file's address: "UpdateVerURL" when set, else the server's
    // "/updates/" + the name in lower case; "" when neither is set.
    static QString VersionFileUrl(const QString& sFileName);
    // A text's leading decimal number in ten-thousandths ("." or "," as the point);
    // 0 when it begins with none or its size is beyond VersionLimit (*inRange false).
    static qint64 VersionFromText(const QString& text, bool* inRange = nullptr);
    // The largest version (whole part) a version file may name.
    static constexpr double VersionLimit = 1e12;
    // The fixed-point number as text: "." replaced by the user's separator, no
    // trailing zeros.
    static QString VersionText(qint64 version);
    // The running program's version: Major x 10000 + Minor + Revision / 10000.
    static qint64 RunningProgramVersion();
    // The owner-only folder of the downloads ("updates" in the user data folder).
    static QString DownloadFolder();
    // Removes the temporary files of downloads that a killed program left in the
    // download folder (those no live download holds locked). The number removed.
    static int RemoveStaleDownloads();
    // The largest version file and component (expanded or not) accepted.
    static constexpr qint64 VersionFileLimit = 1024 * 1024;
    static constexpr qint64 ComponentLimit = 64LL * 1024 * 1024;

    // Selector words this installation answers to besides "ALL" (none by default).
    static void SetAudienceWords(const QStringList& words);
    // How the program ends after an update (the main window's TerminateProgram).
    // When it comes back the check ends with Terminating set. Unset: the end is not asked for.
    using TerminateHook = std::function<bool(bool offerHangUp)>;
    static void SetTerminateProgram(TerminateHook hook);
    // How pages and messages are shown in the browser (newWindow for Yes to the
    // exit question). Unset: nothing is shown.
    using BrowseHook = std::function<bool(const QString& url, bool newWindow)>;
    static void SetBrowse(BrowseHook hook);
    // True while a deep search is under way (no update then).
    static void SetDeepSearchActive(std::function<bool()> active);

private:
    bool CheckUpdateImpl(const QString& sFileName, qint64 CurrVersion, qint32 Mode, const QString& sUserName,
                         bool bBackup);
    bool SetupProgramStep(const QString& sFileName, qint32 Mode, bool& finish);
    bool ComponentStep(const QString& sFileName, qint32 Mode, const QString& sUserName, bool bBackup,
                       bool exitYes);
    void ExpandSpecials(QString& text) const;
    void Fail(const QString& reason);
    void Refuse(const QString& reason);
    // True when the bytes are those the section names (length and SHA-256).
    bool MatchesEntry(const QByteArray& bytes) const;

    QList<VersionSection> m_sections;
    QString m_failure;
    QString m_refusal;
    // Why the section parsed last cannot be used ("" when it can).
    QString m_malformed;
    qint64 m_serial = 0;
    qint64 m_currVersion = 0;
    QString m_componentName;
    qint64 m_LENGTH = -1;
    QByteArray m_SHA256;

    qint64 m_VERSION = 0;
    QString m_FILEURL;
    bool m_BROWSEFILEURL = false;
    bool m_FILELENGTHCHECK = false;
    bool m_COMPRESSED = false;
    qint32 m_MINFILESIZE = 0;
    qint32 m_TIMEOUT = 0;
    qint32 m_RETRYCOUNT = 0;
    QString m_ERRORMSG;
    QString m_UPDATEPROMPT;
    QString m_EXITPROMPT;
    QString m_EXEUPDATEPROMPT;
    QStringList m_INSTALLEXEURL;
    qint32 m_EXEFILESIZE = 0;
    bool m_EXECUTE = false;
    QString m_MSG;
    bool m_BROWSEMSG = false;
    QString m_DATA;
    qint64 m_PRIORTOVERSION = 0;
    QString m_PRIORTODATE;
    qint64 m_LatestVersion = 0;
    qint32 m_EXPIREDAYS = 0;
    qint32 m_DAYSBETWEENBULLETINS = 0;
    bool m_UserCanceled = false;
    bool m_UpdateError = false;
    bool m_Terminating = false;
};
