#include "platform/ftp_x.h"

#include "platform/clock.h"

#include "platform/curl_global.h"
#include "platform/curl_library.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

QString Joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The absolute folder that a change of folder from `current` to `target` leads to.
QString Resolved(const QString& current, const QString& target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target : Joined(current.isEmpty() ? QStringLiteral("/") : current, target);
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace

class FtpX::Private {
public:
    static constexpr int PumpMs = 4;

    explicit Private(FtpX* owner)
        : q(owner)
    {
        CurlGlobalInit();
        // libcurl's FTP opens its data connections by itself; a short pump
        // while a transfer runs drives every socket of the session alike.
        timer = new QTimer(q);
        timer->setInterval(PumpMs);
        QObject::connect(timer, &QTimer::timeout, q, [this] { Perform(); });
    }

    ~Private() { Drop(); }

    // The session: one easy handle on one multi handle, whose connection cache
    // keeps the control connection between operations.
    bool Open();
    void Drop();
    QString BaseUrl() const;
    QString FolderUrl(const QString& folder) const;
    void Prepare(const QString& url);
    void Run(qint32 method);
    void FinishLater(qint32 method, qint32 code, const QString& text);
    void Perform();
    void Finished(CURLcode result);
    void FlushEvents();
    qint32 ErrorCodeOf(CURLcode result) const;
    bool RefuseName(qint32 method, const QString& name);

    static size_t WriteCallback(char* data, size_t size, size_t count, void* userp);
    static size_t ReadCallback(char* data, size_t size, size_t count, void* userp);
    static int ProgressCallback(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow);
    static int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* userp);

    FtpX* q;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    QTimer* timer = nullptr;
    curl_slist* quote = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    qint32 running = 0;  // the method of the transfer on the way, 0 when none
    qint64 startedMs = 0; // when it started, on Clock::Instance()
    bool connected = false;
    bool closing = false;
    QString currentDir;
    QString pendingDir;
    QByteArray received;
    QStringList entries;
    std::unique_ptr<QFile> upload;

    // Events gathered inside libcurl's callbacks, emitted once libcurl has returned.
    QStringList debugLines;
    QByteArray debugPartial[2];
    qint64 progress = -1;
    bool progressPending = false;
};

bool FtpX::Private::Open()
{
    if (multi != nullptr)
        return true;
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (multi == nullptr || easy == nullptr) {
        Drop();
        return false;
    }
    return true;
}

void FtpX::Private::Drop()
{
    closing = true;
    timer->stop();
    if (multi != nullptr && easy != nullptr && running != 0)
        curl_multi_remove_handle(multi, easy);
    running = 0;
    if (easy != nullptr)
        curl_easy_cleanup(easy);
    easy = nullptr;
    // Closes the cached control connection (QUIT).
    if (multi != nullptr)
        curl_multi_cleanup(multi);
    multi = nullptr;
    curl_slist_free_all(quote);
    quote = nullptr;
    upload.reset();
    connected = false;
    closing = false;
}

QString FtpX::Private::BaseUrl() const
{
    const QString scheme = q->SecurityMode == Security::Implicit ? QStringLiteral("ftps") : QStringLiteral("ftp");
    QString host = q->Host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(q->Port) + QLatin1Char('/');
}

// An absolute folder as a URL whose single CWD goes straight to it ("%2F" is the root).
QString FtpX::Private::FolderUrl(const QString& folder) const
{
    const QString rest = folder.mid(1);
    QString url = BaseUrl() + QStringLiteral("%2F") + QString::fromLatin1(QUrl::toPercentEncoding(rest, "/"));
    if (!rest.isEmpty())
        url += QLatin1Char('/');
    return url;
}

void FtpX::Private::Prepare(const QString& url)
{
    curl_easy_reset(easy);
    curl_slist_free_all(quote);
    quote = nullptr;
    received.clear();
    errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_USERNAME, q->UserName.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, q->Password.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Private::WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Private::ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Private::DebugCallback);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    if (q->Passive)
        curl_easy_setopt(easy, CURLOPT_FTPPORT, nullptr);
    else
        curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    if (q->StallSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(q->StallSeconds));
    }
    if (q->SecurityMode == Security::Explicit)
        curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!q->CaFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, q->CaFile.toLocal8Bit().constData());

    // Proxy: the one given, never one from the environment.
    if (q->ProxyType != ProxyNone && !q->ProxyServer.trimmed().isEmpty()) {
        long type = CURLPROXY_HTTP;
        if (q->ProxyType == ProxySocks4)
            type = CURLPROXY_SOCKS4;
        else if (q->ProxyType == ProxySocks5)
            type = CURLPROXY_SOCKS5_HOSTNAME;
        curl_easy_setopt(easy, CURLOPT_PROXY, q->ProxyServer.trimmed().toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, type);
        if (q->ProxyPort > 0)
            curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(q->ProxyPort));
        if (type == CURLPROXY_HTTP)
            curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        if (!q->ProxyUserName.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, q->ProxyUserName.toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, q->ProxyPassword.toUtf8().constData());
        }
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
}

void FtpX::Private::Run(qint32 method)
{
    running = method;
    startedMs = Clock::Instance().MonotonicMs();
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        timer->start();
    } else {
        running = 0;
        FinishLater(method, ErrorCurlBase + CURLE_FAILED_INIT, QStringLiteral("The transfer could not start."));
    }
}

void FtpX::Private::FinishLater(qint32 method, qint32 code, const QString& text)
{
    const QPointer<FtpX> self(q);
    QTimer::singleShot(0, q, [self, method, code, text] {
        if (self != nullptr && !self->signalsBlocked())
            emit self->Done(method, code, text);
    });
}

bool FtpX::Private::RefuseName(qint32 method, const QString& name)
{
    if (FtpX::SafeName(name))
        return false;
    FinishLater(method, NameRefused, QStringLiteral("The name holds a line break or NUL and is not sent."));
    return true;
}

qint32 FtpX::Private::ErrorCodeOf(CURLcode result) const
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return ErrorHostNotFound;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErrorProxyUnreachable;
    case CURLE_COULDNT_CONNECT:
        return ErrorConnectionRefused;
    default:
        break;
    }
    long reply = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
    // A refusal of the server carries its reply; a transfer cut short does not.
    if (reply >= 400 && reply < 600 && result != CURLE_OPERATION_TIMEDOUT && result != CURLE_SEND_ERROR
        && result != CURLE_RECV_ERROR)
        return ErrorReplyBase + qint32(reply);
    return ErrorCurlBase + qint32(result);
}

void FtpX::Private::Finished(CURLcode result)
{
    const qint32 method = running;
    timer->stop();
    curl_multi_remove_handle(multi, easy);
    running = 0;
    upload.reset();
    qint32 code = result == CURLE_OK ? 0 : ErrorCodeOf(result);
    // A name list of an empty folder is no failure.
    if (method == MethodGetNameList && result == CURLE_REMOTE_FILE_NOT_FOUND)
        code = 0;
    QString text;
    if (code != 0) {
        text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(result));
    }

    bool announceConnected = false;
    if (code == 0) {
        switch (method) {
        case MethodConnect: {
            char* entry = nullptr;
            curl_easy_getinfo(easy, CURLINFO_FTP_ENTRY_PATH, &entry);
            const QString path = entry != nullptr ? QString::fromUtf8(entry) : QString();
            currentDir = path.startsWith(QLatin1Char('/')) ? path : QStringLiteral("/");
            connected = true;
            announceConnected = true;
            break;
        }
        case MethodChangeDir:
            currentDir = pendingDir;
            break;
        case MethodGetDirList:
        case MethodGetNameList: {
            entries.clear();
            const QString text8 = QString::fromUtf8(received);
            for (QString line : text8.split(QLatin1Char('\n'))) {
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (!line.isEmpty())
                    entries.append(line);
            }
            break;
        }
        default:
            break;
        }
    }
    received.clear();

    const QPointer<FtpX> self(q);
    FlushEvents();
    if (self == nullptr || q->signalsBlocked())
        return;
    if (announceConnected)
        emit q->Connected();
    if (self == nullptr || q->signalsBlocked())
        return;
    emit q->Done(method, code, text);
}

void FtpX::Private::FlushEvents()
{
    const QPointer<FtpX> self(q);
    const QStringList lines = std::exchange(debugLines, {});
    for (const QString& line : lines) {
        if (self == nullptr || q->signalsBlocked())
            return;
        emit q->Debug(line);
    }
    if (progressPending && self != nullptr && !q->signalsBlocked()) {
        progressPending = false;
        emit q->Progress(progress);
    }
}

void FtpX::Private::Perform()
{
    if (multi == nullptr || closing || running == 0)
        return;
    // However slowly the bytes come, no operation outlasts its time limit.
    if (q->TimeLimitSeconds > 0 && Clock::Instance().MonotonicMs() - startedMs >= qint64(q->TimeLimitSeconds) * 1000) {
        const QByteArray text = QStringLiteral("The operation did not end within %1 seconds and was stopped.")
                                    .arg(q->TimeLimitSeconds)
                                    .toUtf8();
        qstrncpy(errorBuffer, text.constData(), sizeof(errorBuffer));
        Finished(CURLE_OPERATION_TIMEDOUT);
        return;
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    CURLcode result = CURLE_OK;
    bool done = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            result = message->data.result;
            done = true;
        }
    }
    if (done && running != 0)
        Finished(result);
    else
        FlushEvents();
}

size_t FtpX::Private::WriteCallback(char* data, size_t size, size_t count, void* userp)
{
    try {
        auto* self = static_cast<Private*>(userp);
        // Listings only; a listing beyond 64 MB is no listing.
        if (self->received.size() + qsizetype(size * count) > 64 * 1024 * 1024)
            return 0;
        self->received.append(data, qsizetype(size * count));
        return size * count;
    } catch (...) {
        return 0;
    }
}

size_t FtpX::Private::ReadCallback(char* data, size_t size, size_t count, void* userp)
{
    auto* self = static_cast<Private*>(userp);
    if (self->upload == nullptr)
        return 0;
    const qint64 read = self->upload->read(data, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

int FtpX::Private::ProgressCallback(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto* self = static_cast<Private*>(userp);
    if (self->running == MethodPutFile && ulnow > 0 && ulnow != self->progress) {
        self->progress = ulnow;
        self->progressPending = true;
    }
    return 0;
}

int FtpX::Private::DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* userp)
{
    try {
        auto* self = static_cast<Private*>(userp);
        int slot = -1;
        if (type == CURLINFO_HEADER_OUT)
            slot = 0;
        else if (type == CURLINFO_HEADER_IN)
            slot = 1;
        else if (type != CURLINFO_TEXT)
            return 0;
        QByteArray chunk(data, qsizetype(size));
        if (slot >= 0) {
            // Commands and replies arrive in pieces: whole lines only.
            chunk.prepend(self->debugPartial[slot]);
            const qsizetype end = chunk.lastIndexOf('\n');
            self->debugPartial[slot] = chunk.mid(end + 1);
            chunk.truncate(end + 1);
        }
        for (QByteArray line : chunk.split('\n')) {
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            QString text = QString::fromUtf8(line);
            if (slot == 0)
                text = FtpX::MaskedCommand(text);
            self->debugLines.append(text);
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

// ---------------------------------------------------------------------------

FtpX::FtpX(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Private>(this))
{
}

FtpX::~FtpX()
{
    blockSignals(true);
    d->Drop();
}

QString FtpX::CurrentDirectory() const
{
    return d->currentDir;
}

int FtpX::EntryCount() const
{
    return int(d->entries.size());
}

QString FtpX::Entry(int index) const
{
    return d->entries.value(index);
}

bool FtpX::Busy() const
{
    return d->running != 0;
}

QString FtpX::MaskedCommand(const QString& line)
{
    // The commands that carry a password, and the headers of a proxy's
    // tunnel that carry credentials (the scheme word stays readable).
    for (const QLatin1String command : {QLatin1String("PASS "), QLatin1String("ACCT ")}) {
        if (line.startsWith(command, Qt::CaseInsensitive))
            return line.left(command.size()) + QString(line.size() - command.size(), QLatin1Char('*'));
    }
    for (const QLatin1String header : {QLatin1String("Proxy-Authorization:"), QLatin1String("Authorization:")}) {
        if (!line.startsWith(header, Qt::CaseInsensitive))
            continue;
        qsizetype start = header.size();
        while (start < line.size() && line.at(start) == QLatin1Char(' '))
            ++start;
        const qsizetype blank = line.indexOf(QLatin1Char(' '), start);
        if (blank >= 0)
            start = blank + 1;
        return line.left(start) + QString(line.size() - start, QLatin1Char('*'));
    }
    return line;
}

bool FtpX::SafeName(const QString& name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    }
    return true;
}

void FtpX::Connect()
{
    if (d->running != 0) {
        d->FinishLater(MethodConnect, ErrorCurlBase + CURLE_AGAIN, QStringLiteral("Another operation is running."));
        return;
    }
    d->Drop();
    if (!SafeName(Host) || !SafeName(UserName) || !SafeName(Password)) {
        d->FinishLater(MethodConnect, NameRefused, QStringLiteral("The log-on holds a line break or NUL and is not sent."));
        return;
    }
    if (!d->Open()) {
        const QString problem = CurlLibrary::Problem();
        d->FinishLater(MethodConnect, ErrorCurlBase + CURLE_FAILED_INIT,
                       problem.isEmpty() ? QStringLiteral("libcurl could not start.") : problem + QLatin1Char('.'));
        return;
    }
    d->currentDir.clear();
    d->entries.clear();
    // The bare server address: log-on without a change of folder.
    d->Prepare(d->BaseUrl());
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    d->Run(MethodConnect);
}

#define FTPX_NEED_SESSION(method)                                                                                     \
    if (d->running != 0) {                                                                                            \
        d->FinishLater(method, ErrorCurlBase + CURLE_AGAIN, QStringLiteral("Another operation is running."));        \
        return;                                                                                                       \
    }                                                                                                                 \
    if (!d->connected || d->easy == nullptr) {                                                                        \
        d->FinishLater(method, ErrorCurlBase + CURLE_COULDNT_CONNECT, QStringLiteral("Not connected."));             \
        return;                                                                                                       \
    }

void FtpX::Allocate(qint64 size)
{
    // Servers of today need no storage allocated ahead.
    AllocateSize = size;
    FTPX_NEED_SESSION(MethodAllocate)
    d->FinishLater(MethodAllocate, 0, QString());
}

void FtpX::ChangeDir(const QString& folder)
{
    FTPX_NEED_SESSION(MethodChangeDir)
    if (d->RefuseName(MethodChangeDir, folder))
        return;
    d->pendingDir = Resolved(d->currentDir, QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    d->Prepare(d->FolderUrl(d->pendingDir));
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    d->Run(MethodChangeDir);
}

void FtpX::GetCurrentDir()
{
    FTPX_NEED_SESSION(MethodGetCurrentDir)
    d->FinishLater(MethodGetCurrentDir, 0, QString());
}

void FtpX::GetDirList()
{
    FTPX_NEED_SESSION(MethodGetDirList)
    d->Prepare(d->FolderUrl(d->currentDir));
    d->Run(MethodGetDirList);
}

void FtpX::GetNameList(const QString& mask)
{
    FTPX_NEED_SESSION(MethodGetNameList)
    if (d->RefuseName(MethodGetNameList, mask))
        return;
    QString url = d->FolderUrl(d->currentDir);
    if (!mask.isEmpty()) {
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        url += QString::fromLatin1(QUrl::toPercentEncoding(mask));
    }
    d->Prepare(url);
    curl_easy_setopt(d->easy, CURLOPT_DIRLISTONLY, 1L);
    d->Run(MethodGetNameList);
}

void FtpX::PutFile(const QString& localPath, const QString& remoteName)
{
    FTPX_NEED_SESSION(MethodPutFile)
    if (d->RefuseName(MethodPutFile, remoteName))
        return;
    if (remoteName.isEmpty() || remoteName.contains(QLatin1Char('/'))) {
        d->FinishLater(MethodPutFile, NameRefused, QStringLiteral("The remote name is not a file name."));
        return;
    }
    auto file = std::make_unique<QFile>(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        d->FinishLater(MethodPutFile, ErrorCurlBase + CURLE_READ_ERROR,
                       QStringLiteral("Cannot read %1: %2").arg(localPath, file->errorString()));
        return;
    }
    const qint64 size = file->size();
    d->upload = std::move(file);
    d->progress = -1;
    QString url = d->FolderUrl(d->currentDir);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
    d->Prepare(url);
    curl_easy_setopt(d->easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->easy, CURLOPT_READFUNCTION, &Private::ReadCallback);
    curl_easy_setopt(d->easy, CURLOPT_READDATA, d.get());
    curl_easy_setopt(d->easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    d->Run(MethodPutFile);
}

void FtpX::Delete(const QString& name)
{
    FTPX_NEED_SESSION(MethodDelete)
    if (d->RefuseName(MethodDelete, name))
        return;
    d->Prepare(d->BaseUrl());
    d->quote = curl_slist_append(nullptr, ("DELE " + Joined(d->currentDir, name)).toUtf8().constData());
    curl_easy_setopt(d->easy, CURLOPT_QUOTE, d->quote);
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    d->Run(MethodDelete);
}

void FtpX::DeleteDir(const QString& name)
{
    FTPX_NEED_SESSION(MethodDeleteDir)
    if (d->RefuseName(MethodDeleteDir, name))
        return;
    d->Prepare(d->BaseUrl());
    d->quote = curl_slist_append(nullptr, ("RMD " + Joined(d->currentDir, name)).toUtf8().constData());
    curl_easy_setopt(d->easy, CURLOPT_QUOTE, d->quote);
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    d->Run(MethodDeleteDir);
}

#undef FTPX_NEED_SESSION

void FtpX::Disconnect()
{
    if (d->running != 0) {
        d->FinishLater(MethodDisconnect, ErrorCurlBase + CURLE_AGAIN, QStringLiteral("Another operation is running."));
        return;
    }
    const bool was = d->connected;
    d->Drop();
    const QPointer<FtpX> self(this);
    QTimer::singleShot(0, this, [self, was] {
        if (self == nullptr || self->signalsBlocked())
            return;
        if (was)
            emit self->Disconnected();
        if (self != nullptr && !self->signalsBlocked())
            emit self->Done(MethodDisconnect, 0, QString());
    });
}

void FtpX::Close()
{
    blockSignals(true);
    d->Drop();
}

#include "moc_ftp_x.cpp"
