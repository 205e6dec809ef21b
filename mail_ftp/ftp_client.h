#pragma once

#include "mail_ftp/ftp_status_log.h"
#include "platform/ftp_x.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QEventLoop;

// How FTP links are protected unless a client is told otherwise: the settings
// file's [FTP] Security, "plain", "explicit" or "implicit" in any letter case.
// A file without the key, or with a text not among these, gives explicit TLS.
namespace FtpSettings {
FtpX::Security SecurityFromText(const QString& text);
QString SecurityText(FtpX::Security security);
FtpX::Security DefaultSecurity();
// False when the settings file could not be written.
bool SetDefaultSecurity(FtpX::Security security);
// [FTP] OperationTimeLimit of the settings file: the seconds that one
// operation (a listing, an upload, ...) may take however its bytes move;
// DefaultOperationTimeLimitSeconds when not set or not above 0.
inline constexpr int DefaultOperationTimeLimitSeconds = 3600;
int OperationTimeLimitSeconds();
} // namespace FtpSettings

// The program's FTP client: logs on to the user's web host, changes folders,
// lists, uploads and deletes, reporting every step in a status box and the
// main window's status line. Each call waits for its operation while the event
// loop runs, so a Cancel pressed meanwhile reaches Abort; failures come as
// AppError with the numbers below, their text written to the status box first.
class CFtpClient : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 ftpErrNoDirectory = static_cast<qint32>(0x800403E8u);
    static constexpr qint32 ftpErrUploadDenied = static_cast<qint32>(0x800403E9u);
    static constexpr qint32 ftpErrDeleteDenied = static_cast<qint32>(0x800403EAu);
    static constexpr qint32 ftpErrChangeDir = static_cast<qint32>(0x800403EBu);
    static constexpr qint32 ftpErrLogon = static_cast<qint32>(0x800403ECu);
    static constexpr qint32 ftpErrUnreachable = static_cast<qint32>(0x800403EDu);
    static constexpr qint32 ftpErrHostPort = static_cast<qint32>(0x800403EEu);
    // The password of anonymous log-ons.
    static QString AnonymousPassword() { return QStringLiteral("guest@example.com"); }
    // Seconds that the log-on may take.
    static constexpr int ConnectSeconds = 45;

    explicit CFtpClient(QObject* parent = nullptr);
    ~CFtpClient() override;

    bool isLinkedDirectory(const QString& sLinkName);

    QString LogonName() const { return m_sLogonName; }
    void SetLogonName(const QString& value) { m_sLogonName = value; }
    QString LogonPassword() const { return m_sLogonPassword; }
    void SetLogonPassword(const QString& value) { m_sLogonPassword = value; }
    QString HOST() const { return m_sHost; }
    void SetHOST(const QString& value) { m_sHost = value; }
    quint16 Port() const { return m_nPort; }
    void SetPort(quint16 value) { m_nPort = value; }
    // 1 passive, 0 active data connections; other values leave the library's choice.
    qint32 ConnectionType() const { return m_lConnectionType; }
    void SetConnectionType(qint32 value) { m_lConnectionType = value; }
    QString Directory() const { return m_sDirectory; }
    void SetDirectory(const QString& sNewValue);
    QString ProxyServer() const { return m_sProxyServer; }
    void SetProxyServer(const QString& value) { m_sProxyServer = value; }
    quint16 ProxyPort() const { return m_nProxyPort; }
    void SetProxyPort(quint16 value) { m_nProxyPort = value; }
    // The box is not owned; nullptr removes it.
    void ResultsTextbox(FtpStatusBox* txtResults) { m_txtResults = txtResults; }

    void VerifyFolder(const QString& sUploadDirectory);
    // asFileList: local paths ("\" or "/" separators); entries found on the
    // server are emptied unless bOverwriteExistingFile.
    void UploadFiles(QStringList& asFileList, const QString& sUploadDirectory, bool bOverwriteExistingFile);
    QStringList Directories();
    QStringList DirListing();
    void DeleteFiles(const QStringList& sFiles);
    void DeleteDirectories(const QStringList& sDirectories);

    void Abort();

    qint16 ProxyType() const { return m_nProxyType; }
    void SetProxyType(qint16 value) { m_nProxyType = value; }
    QString ProxyUserName() const { return m_sProxyUserName; }
    void SetProxyUserName(const QString& value) { m_sProxyUserName = value; }
    QString ProxyPassword() const { return m_sProxyPassword; }
    void SetProxyPassword(const QString& value) { m_sProxyPassword = value; }

    void Connect();

    // How the link is protected (FtpSettings::DefaultSecurity() unless set); the CA file that
    // the server's certificate is checked against besides the system's store.
    FtpX::Security Security() const { return m_security; }
    void SetSecurity(FtpX::Security value) { m_security = value; }
    QString CaFile() const { return m_sCaFile; }
    void SetCaFile(const QString& value) { m_sCaFile = value; }

    // True while a library object (a session) exists.
    bool HasSession() const { return m_oFtp != nullptr; }

signals:
    void AbortFinished();
    void UploadStatus(qint32 nFilesUploaded, qint32 nFilesNotUploaded);

private:
    void resetLastAction();
    bool Stands() const;
    bool Await(qint32 method, bool putFile, bool timed);
    // What every action does before it starts its method: false when there is no session to start it on.
    bool BeginAction();
    // Waits for `method` and takes its outcome (the code and text of the library's reply), clearing it for the
    // next action; false when the client was released or aborted on the way, or a timed wait ran out.
    bool AwaitOutcome(qint32 method, qint32& code, QString& text, bool putFile = false, bool timed = false);
    // The end of a plain action: an error line for any code but 0 and `tolerated`; true for those two.
    bool JudgeOutcome(qint32 code, const QString& text, qint32 tolerated = 0);
    // Awaits `method` and judges its outcome as above.
    bool FinishAction(qint32 method, qint32 tolerated = 0);
    // The end of Delete and DeleteDir: a refusal by the server raises `refusal` (with the name for %1).
    bool FinishRemoval(qint32 method, const QString& refusal, const QString& name, const QString& source);
    bool actionConnect();
    bool actionGetCurrentDir();
    bool actionChangeDir(const QString& folder);
    bool actionPutFile(const QString& localPath, const QString& remoteName);
    bool actionDisconnect();
    bool actionGetDirList();
    bool actionGetNameList(const QString& mask);
    bool actionAllocate(qint64 size);
    bool actionDelete(const QString& name);
    bool actionDeleteDir(const QString& name);
    bool writeStatus(const QString& text);
    void WriteErrorLine(qint32 code, const QString& text);
    void ShowLibraryError(qint32 code, const QString& text);
    void ReleaseFtp();
    void EndOperation(bool& busyMark);
    QStringList Listing(bool withFiles);
    void DeleteEntries(const QStringList& names, bool folders);

    void OnDebug(const QString& message);
    void OnProgress(qint64 bytes);
    void OnDone(qint32 lastMethod, qint32 errorCode, const QString& errorString);

    QString m_sLogonName = QStringLiteral("Anonymous");
    QString m_sLogonPassword = AnonymousPassword();
    QString m_sHost;
    quint16 m_nPort = 21;
    qint32 m_lConnectionType = 0;
    QString m_sDirectory;
    QString m_sProxyServer;
    quint16 m_nProxyPort = 0;
    qint16 m_nProxyType = 0;
    QString m_sProxyUserName;
    QString m_sProxyPassword;
    FtpX::Security m_security = FtpX::Security::Explicit;
    QString m_sCaFile;

    QPointer<FtpX> m_oFtp;
    FtpStatusBox* m_txtResults = nullptr;
    QEventLoop* m_wait = nullptr;

    qint32 m_lLastMethod = 0;
    qint32 m_nErrorCode = 0;
    QString m_sErrorString;
    bool m_bAbort = false;
    bool m_bBusyConnect = false;
    bool m_bBusyUpload = false;
    bool m_bBusyList = false;
    bool m_bBusyDelete = false;
    qint32 m_nTotalFiles = 0;
    qint32 m_nFilesUploaded = 0;

    QString m_sErrNoDirectory;
    QString m_sErrUploadDenied;
    QString m_sErrLogon;
    QString m_sErrHostPort;
    QString m_sErrUnreachable;
    QString m_sErrDeleteDir;
    QString m_sErrDeleteFile;
};
