#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// The FTP library of the program: one FTP or FTPS session driven by libcurl's
// multi interface on the Qt event loop (no threads). Every operation is
// started by a call that returns at once and ends with exactly one Done
// signal, emitted from the event loop (never from inside the call), carrying
// the operation's completion code, 0 or an error code, and an error text.
//
// Error codes: 20000 + the server's reply when the server refused (20530 log-on
// refused, 20550 no such file or no permission, 20553 name not allowed ...);
// 10049 the proxy could not be resolved, 10061 the connection was refused,
// 11001 the host could not be resolved; every other libcurl failure is
// 15000 + its CURLcode.
//
// A name or folder that holds CR, LF or NUL never reaches the server: the
// operation ends at once with NameRefused. The Debug lines show what is sent
// and received, with the argument of PASS replaced by asterisks.
class FtpX : public QObject {
    Q_OBJECT
public:
    // Completion codes of the operations.
    enum Method : qint32 {
        MethodAllocate = 2,
        MethodChangeDir = 4,
        MethodConnect = 5,
        MethodDelete = 7,
        MethodDeleteDir = 8,
        MethodDisconnect = 9,
        MethodGetCurrentDir = 10,
        MethodGetDirList = 11,
        MethodGetNameList = 13,
        MethodPutFile = 15,
    };
    // How the control connection is protected. Explicit: AUTH TLS after the
    // greeting, required; Implicit: TLS from the first byte (port 990 usually).
    enum class Security { Plain, Explicit, Implicit };
    // ProxyType: 0 direct, 1 HTTP (CONNECT tunnel), 2 SOCKS4, 3 SOCKS5.
    enum ProxyKind : qint16 { ProxyNone = 0, ProxyHttp = 1, ProxySocks4 = 2, ProxySocks5 = 3 };

    static constexpr qint32 ErrorProxyUnreachable = 10049;
    static constexpr qint32 ErrorConnectionRefused = 10061;
    static constexpr qint32 ErrorHostNotFound = 11001;
    static constexpr qint32 ErrorCurlBase = 15000;
    static constexpr qint32 ErrorReplyBase = 20000;
    // 15000 + CURLE_URL_MALFORMAT.
    static constexpr qint32 NameRefused = 15003;

    explicit FtpX(QObject* parent = nullptr);
    ~FtpX() override;

    // Settings, read at Connect.
    QString Host;
    qint32 Port = 21;
    QString UserName;
    QString Password;
    bool Passive = true;
    Security SecurityMode = Security::Explicit;
    // Certificates are checked against the system's store, or this file of CA
    // certificates when it is set.
    QString CaFile;
    qint16 ProxyType = ProxyNone;
    QString ProxyServer;
    qint32 ProxyPort = 0;
    QString ProxyUserName;
    QString ProxyPassword;
    // Seconds without a byte moving after which an operation fails (0: never).
    // The wait for the log-on is bounded by the caller.
    int StallSeconds = 120;
    // Seconds after which an operation fails however its bytes move (0:
    // never), on Clock::Instance(): a server that trickles a listing or takes
    // an upload a byte at a time cannot hold the session for ever.
    int TimeLimitSeconds = 0;
    // The size that the next Allocate announces.
    qint64 AllocateSize = 0;

    // The folder that the session stands in, as an absolute path ("/" at the
    // log-on folder of servers that show none).
    QString CurrentDirectory() const;
    // The lines of the last completed long listing or name list.
    int EntryCount() const;
    QString Entry(int index) const;
    bool Busy() const;

    // Operations; each ends with one Done(method, code, text).
    void Connect();
    void Allocate(qint64 size);
    void ChangeDir(const QString& folder);
    void GetCurrentDir();
    void GetDirList();
    void GetNameList(const QString& mask);
    void PutFile(const QString& localPath, const QString& remoteName);
    void Delete(const QString& name);
    void DeleteDir(const QString& name);
    void Disconnect();

    // Ends whatever runs and drops the connection at once, without any more
    // signals (the holder is letting the object go).
    void Close();

    // The Debug line of a command, with every credential hidden: the argument
    // of PASS and ACCT, the value of an Authorization or Proxy-Authorization
    // header (its scheme word shown).
    static QString MaskedCommand(const QString& line);
    // True when the text may go into a command (no CR, LF or NUL).
    static bool SafeName(const QString& name);

signals:
    void Connected();
    void Disconnected();
    void Debug(const QString& message);
    void Progress(qint64 bytesTransferred);
    void StateChanged(int newState, int oldState);
    void DirItem(const QString& item);
    void Done(qint32 lastMethod, qint32 errorCode, const QString& errorString);

private:
    class Private;
    std::unique_ptr<Private> d;
};
