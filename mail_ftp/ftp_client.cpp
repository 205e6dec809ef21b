/*
 * Runs FTP sessions as calls that hold their caller while a nested event loop keeps delivering
 * socket and user events. A public operation connects when there is no session, starts library
 * methods through the action functions and waits in Await until OnDone has stored the outcome or
 * the session is gone. m_oFtp and m_bAbort together decide whether work may go on, and the busy
 * marks tell Abort whether a running operation is left to unwind. Error codes end as lines in the
 * status box or as AppError. The settings functions at the top supply the link protection and the
 * time limit.
 */
#include "mail_ftp/ftp_client.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "mail_ftp/ftp_listing.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace FtpSettings {

namespace {
const QString kSection = QStringLiteral("FTP");
const QString kKey = QStringLiteral("Security");
} // namespace

// The fallback is the encrypted explicit mode, so a misspelt setting such as "plian" does not turn
// protection off; the exact word "plain" is needed for that. Blanks around the word and its letter
// case do not matter.
FtpX::Security SecurityFromText(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("plain"))
        return FtpX::Security::Plain;
    if (t == QLatin1String("implicit"))
        return FtpX::Security::Implicit;
    return FtpX::Security::Explicit;
}

QString SecurityText(FtpX::Security security)
{
    switch (security) {
    case FtpX::Security::Plain:
        return QStringLiteral("plain");
    case FtpX::Security::Implicit:
        return QStringLiteral("implicit");
    case FtpX::Security::Explicit:
        // Explicit shares the return after the switch, which also catches a value outside the
        // enumeration. The three words must stay those that SecurityFromText accepts, or a saved
        // choice would be read back as explicit.
        break;
    }
    return QStringLiteral("explicit");
}

FtpX::Security DefaultSecurity()
{
    return SecurityFromText(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), kSection, kKey));
}

bool SetDefaultSecurity(FtpX::Security security)
{
    return CommonProcs::WriteSetting(CommonProcs::SettingsFile(), kSection, kKey, SecurityText(security));
}

int OperationTimeLimitSeconds()
{
    bool ok = false;
    const int seconds =
        CommonProcs::ReadSetting(CommonProcs::SettingsFile(), kSection, QStringLiteral("OperationTimeLimit")).trimmed().toInt(&ok);
    // The whole trimmed text must be a number above 0: "90" gives 90, while "0", "-5", "1h" and an
    // empty text give 3600.
    return ok && seconds > 0 ? seconds : DefaultOperationTimeLimitSeconds;
}

} // namespace FtpSettings

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

// The test relies on the seven ftpErr numbers being consecutive, from 0x800403E8 to 0x800403EE; as
// signed values they are negative but keep that order. A number added outside this range would be
// treated as a foreign error by VerifyFolder and UploadFiles.
bool IsClassError(qint32 number)
{
    return number >= CFtpClient::ftpErrNoDirectory && number <= CFtpClient::ftpErrHostPort;
}

// The range takes in the codes that the actions compare with, such as 10061 and 20550. Callers
// show these to the user, whereas other foreign errors go to the status box or the trace log.
bool IsLibraryError(qint32 number)
{
    return number >= 10000 && number <= 21000;
}

// The text after the last "\" (or "/"): the name a local file has on the server.
QString ShortName(const QString& path)
{
    // The later of the two separators counts, so "C:\site/img\a.gif" gives "a.gif". When neither
    // occurs both searches return -1 and the path is already the name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// A number in the user's format, without thousands separators or trailing zeros.
QString Number(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    // Zeros are cut only when there is a decimal point, and cutting stops at it, so "1.50" becomes
    // "1.5" and "100.00" becomes "100." and then "100", not "1".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// A wait that the socket, Abort or the tick ends.
constexpr int TickMs = 100;

} // namespace

// The default protection and the error texts are fetched once, here. A later SetDefaultSecurity
// therefore reaches clients constructed after it, not this one, which needs SetSecurity.
CFtpClient::CFtpClient(QObject* parent)
    : QObject(parent), m_security(FtpSettings::DefaultSecurity())
{
    m_sErrNoDirectory = Text(7109, QStringLiteral("The directory does not exist or you do not have permission to access it."));
    m_sErrUploadDenied = Text(7110, QStringLiteral("You do not have permission to upload files to the specified directory."));
    m_sErrLogon = Text(7111, QStringLiteral("Not able to log into the FTP server.  Make sure you have specified the correct "
                                            "host, user name, and password.  Contact your hosting service if you still "
                                            "have problems."));
    m_sErrHostPort = Text(7112, QStringLiteral("The FTP host name and/or port is incorrect or the server was not "
                                               "available.  Check to make sure you have specified the correct host name "
                                               "and port.  Contact your hosting service if you still have problems."));
    m_sErrUnreachable = Text(7113, QStringLiteral("The FTP host cannot be reached.  Make sure you have specified the "
                                                  "correct host name and Proxy server settings.  Ask your network "
                                                  "administrator for the proxy name/address or view Options and Proxy "
                                                  "Settings in your browser to find the correct settings."));
    // The %1 in this text and in the next one stays in place until FinishRemoval puts in the name
    // of the entry that was refused.
    m_sErrDeleteDir = Text(7114, QStringLiteral("Unable to delete the %1 directory.  The directory may not be empty, or "
                                                "you may not have permission to delete the directory."));
    m_sErrDeleteFile = Text(7115, QStringLiteral("Unable to delete the %1 file.  It appears that you do not have the "
                                                 "appropriate permissions to delete this file."));
}

CFtpClient::~CFtpClient()
{
    if (m_wait != nullptr)
        m_wait->quit();
    ReleaseFtp();
}

// ---------------------------------------------------------------------------
// The library object and its events

void CFtpClient::ReleaseFtp()
{
    if (m_oFtp == nullptr)
        return;
    FtpX* ftp = m_oFtp;
    // The member is emptied before Close, so that code running in answer to the closing already
    // finds Stands() false and starts nothing on the dying session.
    m_oFtp = nullptr;
    ftp->Close();
    ftp->disconnect(this);
    // A wait of ours may have the object's handler on the stack.
    ftp->deleteLater();
    // Wakes Await at once, which then sees that the session is gone; otherwise it would notice
    // only at its next tick.
    if (m_wait != nullptr)
        m_wait->quit();
}

void CFtpClient::OnDebug(const QString& message)
{
    // The library's text may hold line ends, which would break up the status box; they go before
    // the comparison, so "Send" with a line end is dropped too. What remains passes through
    // MaskedCommand before it is shown.
    QString text = message;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text = text.trimmed();
    if (text == QLatin1String("Send"))
        return;
    writeStatus(FtpX::MaskedCommand(text));
}

void CFtpClient::OnProgress(qint64 bytes)
{
    if (m_txtResults == nullptr || m_bAbort)
        return;
    const QString progress = Text(7125, QStringLiteral("%1 bytes transferred")).replace(QLatin1String("%1"), QString::number(bytes));
    FtpStatusLog::Progress(*m_txtResults, progress, Text(7124, QStringLiteral("bytes transferred")));
}

// Only stores the outcome and wakes the innermost wait. Await compares the method number itself,
// so the end of some other method does not pass for the awaited one, except in the upload case
// that it allows for.
void CFtpClient::OnDone(qint32 lastMethod, qint32 errorCode, const QString& errorString)
{
    m_lLastMethod = lastMethod;
    m_nErrorCode = errorCode;
    m_sErrorString = errorString;
    if (m_wait != nullptr)
        m_wait->quit();
}

void CFtpClient::resetLastAction()
{
    m_lLastMethod = 0;
    m_nErrorCode = 0;
    m_sErrorString.clear();
}

// The test for going on, repeated after anything that ran the event loop: Abort or a release may
// have happened meanwhile, and m_oFtp must not be used before asking again.
bool CFtpClient::Stands() const
{
    return m_oFtp != nullptr && !m_bAbort;
}

// Returns true when the outcome is in m_nErrorCode and m_sErrorString, even if that outcome is an
// error; false means that the session went, an abort came or the time ran out, and the stored
// outcome has been cleared.
bool CFtpClient::Await(qint32 method, bool putFile, bool timed)
{
    const qint64 start = Clock::Instance().MonotonicMs();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(TickMs);
    // The tick ends the inner loop every 100 ms, so the conditions below are looked at again even
    // when no signal arrives. Without it a silent server would keep a timed wait from ever
    // reaching its limit.
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    // Waits can nest, because an event handled in here may start another operation. The outer loop
    // is remembered and put back on leaving, so that OnDone and ReleaseFtp wake the innermost wait
    // and m_wait never points to the finished local loop.
    QEventLoop* outer = m_wait;
    m_wait = &loop;
    bool result = true;
    for (;;) {
        // Checked ahead of the outcome, so an abort wins over a result that arrived at the same
        // moment.
        if (!Stands()) {
            resetLastAction();
            result = false;
            break;
        }
        // Tested before the first wait, so a method that finished inside its starting call does
        // not block. For an upload any error code ends the wait, also one reported under another
        // method number.
        if (m_lLastMethod == method || (putFile && m_nErrorCode != 0))
            break;
        if (timed) {
            // Time is rounded to whole seconds before the comparison with 45, so the wait runs out
            // just after 44.5 seconds: 44,400 ms counts as 44 and goes on, 44,600 ms counts as 45
            // and stops.
            const double seconds = std::nearbyint(double(Clock::Instance().MonotonicMs() - start) / 1000.0);
            if (seconds >= ConnectSeconds) {
                resetLastAction();
                result = false;
                break;
            }
        }
        NestedWait::Exec(loop, "CFtpClient::Await");
    }
    m_wait = outer;
    return result;
}

// ---------------------------------------------------------------------------
// Status box

bool CFtpClient::writeStatus(const QString& text)
{
    if (m_bAbort)
        return true;
    if (m_txtResults == nullptr)
        return false;
    FtpStatusLog::Write(*m_txtResults, text);
    return true;
}

void CFtpClient::WriteErrorLine(qint32 code, const QString& text)
{
    writeStatus(Text(7107, QStringLiteral("Error %1:")).replace(QLatin1String("%1"), QString::number(code))
                + QLatin1Char(' ') + text);
}

// Without a status box the error appears in a message box instead, unless an abort is under way.
// With a box no such test is needed here, since writeStatus drops the line itself.
void CFtpClient::ShowLibraryError(qint32 code, const QString& text)
{
    if (m_txtResults != nullptr) {
        WriteErrorLine(code, text);
        return;
    }
    if (m_bAbort)
        return;
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                    Text(7108, QStringLiteral("Error: %1")).replace(QLatin1String("%1"), QString::number(code)));
}

// ---------------------------------------------------------------------------
// Awaited operations

bool CFtpClient::BeginAction()
{
    // The old outcome must go before a method is started. If the same method ran twice, its number
    // left from the first run would end the second wait at once, with the first run's result.
    resetLastAction();
    return Stands();
}

bool CFtpClient::AwaitOutcome(qint32 method, qint32& code, QString& text, bool putFile, bool timed)
{
    if (!Await(method, putFile, timed))
        return false;
    // Copied out before the reset, so the caller judges its own copy and later events cannot
    // change the code it is looking at.
    code = m_nErrorCode;
    text = m_sErrorString;
    resetLastAction();
    return true;
}

bool CFtpClient::JudgeOutcome(qint32 code, const QString& text, qint32 tolerated)
{
    // A tolerated value of 0 means that no error is excused. With 20550 passed in, as for a name
    // list, that code counts as success and writes no line.
    if (code == 0 || (tolerated != 0 && code == tolerated))
        return true;
    WriteErrorLine(code, text);
    return false;
}

bool CFtpClient::FinishAction(qint32 method, qint32 tolerated)
{
    qint32 code = 0;
    QString text;
    return AwaitOutcome(method, code, text) && JudgeOutcome(code, text, tolerated);
}

bool CFtpClient::FinishRemoval(qint32 method, const QString& refusal, const QString& name, const QString& source)
{
    qint32 code = 0;
    QString text;
    if (!AwaitOutcome(method, code, text))
        return false;
    // 20550 and 20553 carry the server's replies 550 and 553. They raise an exception, which ends
    // the caller's loop over the names, while other codes only write a line and let the next name
    // be tried.
    if (code == 20550 || code == 20553)
        throw AppError(ftpErrDeleteDenied, QString(refusal).replace(QLatin1String("%1"), name), source);
    return JudgeOutcome(code, text);
}

bool CFtpClient::actionConnect()
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Function actionConnect"));
    if (!Stands()) {
        resetLastAction();
        return false;
    }
    if (m_txtResults != nullptr && !m_bAbort)
        FtpStatusLog::InsertAtCaret(*m_txtResults, Text(7121, QStringLiteral("Connecting.")) + QStringLiteral(".."));
    resetLastAction();
    m_oFtp->Connect();
    qint32 code = 0;
    QString text;
    // The one wait with a limit of its own. The other actions wait here without one and leave it
    // to the library, which gets TimeLimitSeconds in Connect.
    if (!AwaitOutcome(FtpX::MethodConnect, code, text, false, true))
        return false;
    if (code == 0)
        return true;
    const QString source = QStringLiteral("CFtpClient.actionConnect");
    // Codes listed here become one of three errors with advice for the user, which Connect passes
    // on to its caller. Any other code writes its own line and returns false, and Connect then
    // gives up the session without an exception.
    switch (code) {
    case 10025:
    case 10061:
    case 10063:
    case 11001:
    case 11002:
    case 11004:
        throw AppError(ftpErrHostPort, m_sErrHostPort, source);
    case 10049:
        throw AppError(ftpErrUnreachable, m_sErrUnreachable, source);
    case 20530:
    case 20606:
    case 20607:
        throw AppError(ftpErrLogon, m_sErrLogon, source);
    default:
        WriteErrorLine(code, text);
        return false;
    }
}

bool CFtpClient::actionGetCurrentDir()
{
    if (!BeginAction())
        return false;
    m_oFtp->GetCurrentDir();
    return FinishAction(FtpX::MethodGetCurrentDir);
}

bool CFtpClient::actionChangeDir(const QString& folder)
{
    if (!BeginAction())
        return false;
    m_oFtp->ChangeDir(folder);
    qint32 code = 0;
    QString text;
    if (!AwaitOutcome(FtpX::MethodChangeDir, code, text))
        return false;
    // A refused folder has an error number of its own because isLinkedDirectory relies on it to
    // tell a file from a folder; other codes return false after an error line.
    if (code == 20550)
        throw AppError(ftpErrNoDirectory, m_sErrNoDirectory, QStringLiteral("CFtpClient.actionChangeDir"));
    return JudgeOutcome(code, text);
}

bool CFtpClient::actionDisconnect()
{
    if (!BeginAction())
        return false;
    writeStatus(Text(7123, QStringLiteral("Disconnecting.")) + QStringLiteral(".."));
    m_oFtp->Disconnect();
    return FinishAction(FtpX::MethodDisconnect);
}

bool CFtpClient::actionGetDirList()
{
    if (!BeginAction())
        return false;
    m_oFtp->GetDirList();
    return FinishAction(FtpX::MethodGetDirList);
}

// An empty folder answers a name list with 550: no names, not a failure.
bool CFtpClient::actionGetNameList(const QString& mask)
{
    if (!BeginAction())
        return false;
    m_oFtp->GetNameList(mask);
    return FinishAction(FtpX::MethodGetNameList, 20550);
}

bool CFtpClient::actionAllocate(qint64 size)
{
    if (!BeginAction())
        return false;
    m_oFtp->AllocateSize = size;
    m_oFtp->Allocate(size);
    return FinishAction(FtpX::MethodAllocate);
}

bool CFtpClient::actionDelete(const QString& name)
{
    if (!BeginAction())
        return false;
    m_oFtp->Delete(name);
    return FinishRemoval(FtpX::MethodDelete, m_sErrDeleteFile, name, QStringLiteral("CFtpClient.actionDelete"));
}

bool CFtpClient::actionDeleteDir(const QString& name)
{
    if (!BeginAction())
        return false;
    m_oFtp->DeleteDir(name);
    return FinishRemoval(FtpX::MethodDeleteDir, m_sErrDeleteDir, name, QStringLiteral("CFtpClient.actionDeleteDir"));
}

bool CFtpClient::actionPutFile(const QString& localPath, const QString& remoteName)
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Function actionPutFile"),
                     {{"localPath", localPath}, {"remoteName", remoteName}});
    if (!Stands())
        return false;
    const qint64 size = QFileInfo(localPath).size();
    // The result is ignored on purpose of the flow below: a server that rejects the allocation
    // gets an error line in the box and the upload still goes ahead. Only a lost session or an
    // abort stops it.
    actionAllocate(size);
    if (!Stands())
        return false;
    // Started after the allocation, so the reported speed covers the transfer alone.
    const qint64 started = Clock::Instance().MonotonicMs();
    resetLastAction();
    m_oFtp->PutFile(localPath, remoteName);
    qint32 code = 0;
    QString text;
    if (!AwaitOutcome(FtpX::MethodPutFile, code, text, true, false))
        return false;
    if (code == 0) {
        // Milliseconds become seconds with two decimals: 1234 ms gives 123.4, rounded to 123,
        // hence 1.23. Less than 5 ms gives 0, which takes the branch without a rate and so avoids
        // dividing by zero.
        const double seconds = std::round(std::abs(double(Clock::Instance().MonotonicMs() - started)) / 10.0) / 100.0;
        ++m_nFilesUploaded;
        if (seconds > 0) {
            // Bytes become kilobits per second, with 1000 bits to the kilobit: 250,000 bytes in
            // 1.23 seconds are 2,000,000 bits, giving 1626.02.
            const double kbps = std::round(double(size) * 8 / seconds / 1000 * 100) / 100;
            writeStatus(CommonProcs::FillPlaceholders(
                Text(7126, QStringLiteral("Sent %1 bytes in %2 seconds, (%3 kbps)")),
                {QStringLiteral("%1"), QString::number(size), QStringLiteral("%2"), Number(seconds),
                 QStringLiteral("%3"), Number(kbps)}));
        } else {
            writeStatus(CommonProcs::FillPlaceholders(Text(7127, QStringLiteral("Sent %1 bytes in %2 seconds")),
                                                      {QStringLiteral("%1"), QString::number(size),
                                                       QStringLiteral("%2"), Number(seconds)}));
        }
        return true;
    }
    if (code == 20550 || code == 20553)
        throw AppError(ftpErrUploadDenied, m_sErrUploadDenied, QStringLiteral("CFtpClient.actionPutFile"));
    // The line has to be written before the mark is set, as writeStatus is silent once m_bAbort is
    // true. The mark then stops UploadFiles before its next file, and EndOperation reports the end
    // through AbortFinished.
    WriteErrorLine(code, text);
    m_bAbort = true;
    return false;
}

// ---------------------------------------------------------------------------
// Connection

void CFtpClient::Connect()
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Sub Connect"),
                     {{"HOST", m_sHost}, {"Port", QString::number(m_nPort)}, {"LogonName", m_sLogonName}});
    // Set before anything that may wait, so an Abort during the log-on marks the operation and
    // lets it unwind here.
    m_bBusyConnect = true;
    GlobalModule::SetStatus(Text(7117, QStringLiteral("Connecting to FTP server.")) + QStringLiteral(".."));
    try {
        // A session still open is dropped first; calling Connect again always starts on a new
        // library object.
        ReleaseFtp();
        auto* ftp = new FtpX(this);
        m_oFtp = ftp;
        // The handlers are attached before the log-on starts, since OnDone is what ends its wait.
        connect(ftp, &FtpX::Connected, this, [this] {
            writeStatus(Text(7119, QStringLiteral("Connected to %1"))
                            .replace(QLatin1String("%1"), m_sHost + QLatin1Char(':') + QString::number(m_nPort)));
        });
        connect(ftp, &FtpX::Disconnected, this, [this] {
            writeStatus(Text(7120, QStringLiteral("Disconnected from %1"))
                            .replace(QLatin1String("%1"), m_sHost + QLatin1Char(':') + QString::number(m_nPort)));
        });
        connect(ftp, &FtpX::Debug, this, &CFtpClient::OnDebug);
        connect(ftp, &FtpX::Progress, this, &CFtpClient::OnProgress);
        connect(ftp, &FtpX::Done, this, &CFtpClient::OnDone);
        ftp->Host = m_sHost;
        ftp->Port = m_nPort;
        ftp->SecurityMode = m_security;
        ftp->CaFile = m_sCaFile;
        // Anonymous log-on needs both values empty. A name without a password, or the reverse, is
        // sent as it stands.
        if (m_sLogonName.isEmpty() && m_sLogonPassword.isEmpty()) {
            ftp->UserName = QStringLiteral("Anonymous");
            ftp->Password = AnonymousPassword();
        } else {
            ftp->UserName = m_sLogonName;
            ftp->Password = m_sLogonPassword;
        }
        if (m_lConnectionType == 1)
            ftp->Passive = true;
        else if (m_lConnectionType == 0)
            ftp->Passive = false;
        ftp->ProxyType = m_nProxyType;
        ftp->ProxyServer = m_sProxyServer;
        ftp->ProxyPort = m_nProxyPort;
        ftp->ProxyUserName = m_sProxyUserName;
        ftp->ProxyPassword = m_sProxyPassword;
        // Read at each connect, so a changed setting holds from the next session on.
        ftp->TimeLimitSeconds = FtpSettings::OperationTimeLimitSeconds();

        if (actionConnect()) {
            // The session may have gone while the log-on was waiting, so it is tested again before
            // the server is asked for its start folder, which becomes m_sDirectory.
            if (Stands()) {
                if (!actionGetCurrentDir())
                    throw AppError(ftpErrChangeDir, m_sErrNoDirectory, QStringLiteral("CFtpClient.Connect"));
                if (Stands())
                    m_sDirectory = m_oFtp->CurrentDirectory();
            }
        } else {
            writeStatus(Text(7118, QStringLiteral("Unable to connect to the FTP server.")));
            ReleaseFtp();
        }
    } catch (const AppError& error) {
        if (!m_bAbort) {
            if (error.Number() == ftpErrChangeDir || error.Number() == ftpErrLogon || error.Number() == ftpErrUnreachable
                || error.Number() == ftpErrHostPort) {
                // The busy mark is cleared here because the throw skips the common end below.
                writeStatus(error.Description());
                m_bBusyConnect = false;
                throw;
            }
            if (IsLibraryError(error.Number()))
                ShowLibraryError(error.Number(), error.Description());
            else if (!writeStatus(Text(7118, QStringLiteral("Unable to connect to the FTP server."))))
                trace.Error(error);
            ReleaseFtp();
        }
    }
    // Clearing the mark here also keeps an enclosing UploadFiles from emitting AbortFinished a
    // second time. That caller still stops, because Abort has removed the session and Stands() is
    // therefore false.
    if (m_bAbort)
        emit AbortFinished();
    m_bAbort = false;
    m_bBusyConnect = false;
    GlobalModule::ClearStatus();
}

void CFtpClient::Abort()
{
    try {
        // Written first, because the box takes no more lines once m_bAbort is set.
        writeStatus(Text(7116, QStringLiteral("Abort requested")));
        // A busy operation is still on the call stack below this call. It is only marked and
        // woken, and emits AbortFinished itself once it has unwound; emitting here too would
        // report the end twice.
        if (m_bBusyConnect || m_bBusyUpload || m_bBusyList || m_bBusyDelete) {
            m_bAbort = true;
            ReleaseFtp();
            return;
        }
        // With no operation marked as busy there is nobody to unwind, so the end is reported right
        // away, together with the counts of the last upload if it had files.
        ReleaseFtp();
        emit AbortFinished();
        if (m_nTotalFiles > 0)
            emit UploadStatus(m_nFilesUploaded, m_nTotalFiles - m_nFilesUploaded);
    } catch (...) {
        // Abort never fails its caller.
    }
}

void CFtpClient::EndOperation(bool& busyMark)
{
    // The signal goes out while the abort and busy marks are still set, so a handler that starts a
    // new action at this point finds Stands() false.
    if (m_bAbort)
        emit AbortFinished();
    m_bAbort = false;
    busyMark = false;
}

// ---------------------------------------------------------------------------
// Folders

void CFtpClient::SetDirectory(const QString& sNewValue)
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Property Let Directory"), {{"sNewValue", sNewValue}});
    // An empty path or a missing session is a quiet no-op, not an error; UploadFiles with an empty
    // folder thus stays in the current one.
    if (!Stands() || sNewValue.isEmpty()) {
        GlobalModule::ClearStatus();
        return;
    }
    QString value = sNewValue;
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Paths are made absolute and lose their last slash: "site\www\" becomes "/site/www". A lone
    // "/" is emptied by the cut and put back after it, and "." and ".." go to the server as they
    // are.
    if (value != QLatin1String(".") && value != QLatin1String("..")) {
        if (!value.startsWith(QLatin1Char('/')))
            value.prepend(QLatin1Char('/'));
        if (value.endsWith(QLatin1Char('/')))
            value.chop(1);
        if (value.isEmpty())
            value = QStringLiteral("/");
    }
    GlobalModule::SetStatus(Text(7100, QStringLiteral("Changing to directory %1.")).replace(QLatin1String("%1"), value)
                            + QStringLiteral(".."));
    const QString cantChange = Text(7101, QStringLiteral("Can't change to the requested directory."));
    try {
        if (actionChangeDir(value)) {
            // The folder is asked for again, so m_sDirectory holds the server's own spelling, also
            // after "..", where the text sent would be of no use.
            if (Stands() && actionGetCurrentDir() && Stands())
                m_sDirectory = m_oFtp->CurrentDirectory();
        } else if (!m_bAbort) {
            throw AppError(ftpErrChangeDir, cantChange, QStringLiteral("CFtpClient.Directory"));
        }
    } catch (const AppError& error) {
        // A failure caused by an abort is no error for the caller; the operation around it reports
        // the abort.
        if (m_bAbort) {
            GlobalModule::ClearStatus();
            return;
        }
        if (error.Number() == ftpErrNoDirectory) {
            writeStatus(m_sErrNoDirectory);
            throw AppError(ftpErrNoDirectory, m_sErrNoDirectory, QStringLiteral("CFtpClient.Directory"));
        }
        // The error thrown in the try block above arrives here too. It is left out of this line
        // because its text is the one written next.
        if (error.Number() != ftpErrChangeDir && !error.Description().isEmpty() && !writeStatus(error.Description()))
            trace.Error(error);
        writeStatus(cantChange);
        throw AppError(ftpErrChangeDir, cantChange, QStringLiteral("CFtpClient.Directory"));
    }
    GlobalModule::ClearStatus();
}

// Finds out by trying to enter the link and then going back. Only ftpErrNoDirectory means no;
// another error while entering leaves the answer at yes. In "/www" the link "img" is tried as
// "/www/img".
bool CFtpClient::isLinkedDirectory(const QString& sLinkName)
{
    const QString remembered = m_sDirectory;
    QString test = remembered;
    if (!test.endsWith(QLatin1Char('/')))
        test += QLatin1Char('/');
    test += sLinkName;
    bool result = true;
    try {
        SetDirectory(test);
    } catch (const AppError& error) {
        if (error.Number() == ftpErrNoDirectory)
            result = false;
    }
    // Must follow every probe, since the next link name is joined to m_sDirectory. A failure to
    // return is not caught here and reaches the caller.
    SetDirectory(remembered);
    return result;
}

void CFtpClient::VerifyFolder(const QString& sUploadDirectory)
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Sub VerifyFolder"),
                     {{"sUploadDirectory", sUploadDirectory}});
    try {
        if (m_oFtp == nullptr)
            Connect();
        if (!Stands())
            return;
        SetDirectory(sUploadDirectory);
    } catch (const AppError& error) {
        if (IsClassError(error.Number())) {
            // The throw leaves no later step to close the operation, so a pending abort is
            // reported and the marks are reset before it.
            if (m_bAbort)
                emit AbortFinished();
            m_bAbort = false;
            m_bBusyUpload = false;
            writeStatus(error.Description());
            throw;
        }
        if (IsLibraryError(error.Number()))
            ShowLibraryError(error.Number(), error.Description());
        else
            trace.Error(error);
    }
}

// ---------------------------------------------------------------------------
// Upload

void CFtpClient::UploadFiles(QStringList& asFileList, const QString& sUploadDirectory, bool bOverwriteExistingFile)
{
    TraceScope trace(QStringLiteral("CFtpClient"), QStringLiteral("Sub UploadFiles"),
                     {{"sUploadDirectory", sUploadDirectory}, {"files", QString::number(asFileList.size())}});
    m_bBusyUpload = true;
    m_nTotalFiles = qint32(asFileList.size());
    m_nFilesUploaded = 0;
    try {
        // The work sits in a lambda so that its early returns leave only the lambda; resetting the
        // marks, clearing the status line and emitting UploadStatus still follow.
        [&] {
            if (m_oFtp == nullptr)
                Connect();
            if (!Stands())
                return;
            if (sUploadDirectory != m_sDirectory)
                SetDirectory(sUploadDirectory);
            QStringList skipped;
            if (!bOverwriteExistingFile) {
                // Has to come after the change of folder, as it lists the current one. If the list
                // fails nothing is uploaded, because files to be spared could not be recognised.
                if (!actionGetNameList(QString())) {
                    writeStatus(Text(7102, QStringLiteral("Unable to get listing of files in current directory.")));
                    return;
                }
                if (!Stands())
                    return;
                QStringList serverNames;
                for (int i = 0; i < m_oFtp->EntryCount(); ++i) {
                    QString name = m_oFtp->Entry(i);
                    name.remove(QLatin1Char('\r'));
                    name.remove(QLatin1Char('\n'));
                    // Names are compared in upper case, so a local "Index.HTM" is held back when
                    // the server has "index.htm", even on a server that tells the two apart.
                    serverNames.append(name.toUpper());
                }
                for (QString& entry : asFileList) {
                    const QString shortName = ShortName(entry).toUpper();
                    if (!entry.isEmpty() && serverNames.contains(shortName)) {
                        skipped.append(shortName);
                        // Emptied, not removed: positions in the caller's list stay the same, and
                        // an empty entry shows which file was skipped.
                        entry.clear();
                    }
                }
            }
            const qint32 last = qint32(asFileList.size()) - 1;
            for (qint32 i = 0; i < asFileList.size(); ++i) {
                if (!Stands())
                    return;
                const QString entry = asFileList.at(i);
                if (entry.isEmpty())
                    continue;
                const QString remote = ShortName(entry);
                GlobalModule::SetStatus(Text(7103, QStringLiteral("Uploading %1")).replace(QLatin1String("%1"), remote),
                                        i, last);
                // The result is not needed: a refusal throws, and other failures leave Stands()
                // false, which the next round or the test after the loop finds.
                actionPutFile(entry, remote);
            }
            if (Stands()) {
                GlobalModule::SetStatus(Text(7104, QStringLiteral("Disconnecting from FTP server.")) + QStringLiteral(".."));
                actionDisconnect();
                ReleaseFtp();
            }
            if (!bOverwriteExistingFile && !skipped.isEmpty()) {
                writeStatus(Text(7105, QStringLiteral("The following files were found in the upload directory and "
                                                      "were not overwritten: ")));
                for (const QString& name : std::as_const(skipped))
                    writeStatus(QStringLiteral("   ") + name);
            }
        }();
    } catch (const AppError& error) {
        if (!m_bAbort) {
            if (IsClassError(error.Number())) {
                // On this path the exception takes the place of UploadStatus, so a caller must
                // handle both ways of ending.
                m_bBusyUpload = false;
                writeStatus(error.Description());
                throw;
            }
            if (IsLibraryError(error.Number())) {
                ShowLibraryError(error.Number(), error.Description());
            } else {
                trace.Error(error);
                m_bBusyUpload = false;
                return;
            }
        }
    }
    EndOperation(m_bBusyUpload);
    GlobalModule::ClearStatus();
    // Skipped and unreached files count as not uploaded: with five entries, of which two were
    // already on the server and three were sent, the signal carries 3 and 2.
    emit UploadStatus(m_nFilesUploaded, m_nTotalFiles - m_nFilesUploaded);
}

// ---------------------------------------------------------------------------
// Listings

QStringList CFtpClient::Listing(bool withFiles)
{
    TraceScope trace(QStringLiteral("CFtpClient"), withFiles ? QStringLiteral("Function DirListing")
                                                             : QStringLiteral("Function Directories"));
    QStringList result;
    try {
        if (m_oFtp == nullptr)
            Connect();
        m_bBusyList = true;
        // If Connect gave up quietly, this returns false and the list stays empty. An empty result
        // therefore does not tell an empty folder from a failure.
        if (actionGetDirList() && Stands()) {
            QStringList lines;
            // The lines are copied before Build runs, because its callback changes folders on the
            // same session and the session's entries must not be relied on meanwhile.
            for (int i = 0; i < m_oFtp->EntryCount(); ++i)
                lines.append(m_oFtp->Entry(i));
            result = FtpListing::Build(lines, withFiles, [this](const QString& name) { return isLinkedDirectory(name); });
        }
    } catch (const AppError& error) {
        if (!m_bAbort) {
            // Only errors of the log-on reach the caller. Others, including a failed return from a
            // probed link, are reported here and give an empty list, not a partial one.
            if (error.Number() == ftpErrLogon || error.Number() == ftpErrUnreachable || error.Number() == ftpErrHostPort) {
                m_bBusyList = false;
                writeStatus(error.Description());
                throw;
            }
            if (IsLibraryError(error.Number()))
                ShowLibraryError(error.Number(), error.Description());
            else if (!writeStatus(Text(7107, QStringLiteral("Error %1:")).replace(QLatin1String("%1"), QString::number(error.Number()))
                                  + QLatin1Char(' ') + error.Description()))
                trace.Error(error);
        }
        result.clear();
    }
    EndOperation(m_bBusyList);
    return result;
}

QStringList CFtpClient::Directories()
{
    return Listing(false);
}

QStringList CFtpClient::DirListing()
{
    return Listing(true);
}

// ---------------------------------------------------------------------------
// Deletions

void CFtpClient::DeleteEntries(const QStringList& names, bool folders)
{
    TraceScope trace(QStringLiteral("CFtpClient"), folders ? QStringLiteral("Sub DeleteDirectories")
                                                           : QStringLiteral("Sub DeleteFiles"),
                     {{"names", names.join(QLatin1Char(','))}});
    try {
        if (m_oFtp == nullptr)
            Connect();
        m_bBusyDelete = true;
        for (const QString& name : names) {
            // Tested for each name, since an abort during one deletion must stop the rest.
            if (!Stands())
                break;
            if (folders)
                actionDeleteDir(name);
            else
                actionDelete(name);
        }
    } catch (const AppError& error) {
        if (!m_bAbort) {
            if (error.Number() == ftpErrDeleteDenied) {
                m_bBusyDelete = false;
                writeStatus(error.Description());
                throw;
            }
            if (IsLibraryError(error.Number()))
                ShowLibraryError(error.Number(), error.Description());
            else
                trace.Error(error);
        }
    }
    EndOperation(m_bBusyDelete);
}

void CFtpClient::DeleteFiles(const QStringList& sFiles)
{
    DeleteEntries(sFiles, false);
}

void CFtpClient::DeleteDirectories(const QStringList& sDirectories)
{
    DeleteEntries(sDirectories, true);
}

#include "moc_ftp_client.cpp"
