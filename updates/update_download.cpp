#include "updates/update_download.h"

#include "updates/update_signature.h"
#include "updates/update_trust_root.h"
#include "updates/updates.h"

#include "net/connection/dial_up_not_found.h"

#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString Module = QStringLiteral("UpdateDownload");
// A signature file is 64 bytes, or their Base64 text.
constexpr qint64 SignatureLimit = 4096;

} // namespace

bool UpdateDownload::Fetch(const QString& url, qint32 timeoutSeconds, qint64 limit, const QString& description,
                           QByteArray& bytes, QString& reason, qint32 gaugeMaximum, bool* tooLarge)
{
    if (tooLarge != nullptr)
        *tooLarge = false;
    TraceScope trace(Module, QStringLiteral("Function Fetch"), {{QStringLiteral("url"), url}});
    bytes.clear();
    reason.clear();
    const QString folder = CUpdates::DownloadFolder();
    if (folder.isEmpty()) {
        reason = QStringLiteral("The download folder cannot be created.");
        return false;
    }
    const FolderInUse inUse;
    QTemporaryFile temporary(folder + QStringLiteral("/download.XXXXXX"));
    if (!temporary.open()) {
        reason = QStringLiteral("No temporary file can be made in %1.").arg(folder);
        return false;
    }
    const QString path = temporary.fileName();
    temporary.close();

    QString header;
    bool received = false;
    qint32 status = 0;
    bool overLimit = false;
    {
        DialUpNotFound downloader;
        // The time-out is for silence: a large file on a slow line arrives as long as it keeps arriving.
        downloader.TimeoutIsForSilence = true;
        // One byte more than the limit tells a file of exactly the limit from a larger one.
        const qint64 sizeLimit = std::min<qint64>(limit + 1, std::numeric_limits<qint32>::max());
        received = downloader.DownloadFile(url, path, timeoutSeconds, description, false, gaugeMaximum, false, header,
                                           {}, false, qint32(sizeLimit));
        status = downloader.LastResponse().statusCode;
        overLimit = downloader.m_bAbortForSize;
        if (!received && reason.isEmpty() && !downloader.LastResponse().failureText.isEmpty())
            reason = downloader.LastResponse().failureText;
    }
    if (received) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(limit + 1);
        if (overLimit || bytes.size() > limit) {
            reason = QStringLiteral("%1 is larger than %2 bytes.").arg(url).arg(limit);
            received = false;
            if (tooLarge != nullptr)
                *tooLarge = true;
        } else if (status < 200 || status > 299) {
            reason = QStringLiteral("%1 answered %2.").arg(url).arg(status);
            received = false;
        }
    } else if (reason.isEmpty()) {
        reason = QStringLiteral("%1 could not be downloaded.").arg(url);
    }
    QFile::remove(path);
    if (!received)
        bytes.clear();
    return received;
}

bool UpdateDownload::VerifySignature(const QString& signatureUrl, const QByteArray& bytes, qint32 timeoutSeconds,
                                     QString& reason, QByteArray* signatureBytes, SignatureProblem* problem)
{
    const auto failed = [problem](SignatureProblem kind) {
        if (problem != nullptr)
            *problem = kind;
        return false;
    };
    failed(SignatureProblem::None);
    if (!UpdateTrustRoot::HasKey()) {
        reason = UpdateTrustRoot::NoKeyText();
        return failed(SignatureProblem::NoKey);
    }
    QByteArray raw;
    if (!Fetch(signatureUrl, timeoutSeconds, SignatureLimit, {}, raw, reason)) {
        reason = QStringLiteral("No signature: %1").arg(reason);
        return failed(SignatureProblem::Missing);
    }
    const QByteArray signature = UpdateSignature::SignatureFromBytes(raw);
    if (!UpdateSignature::VerifyTrusted(bytes, signature)) {
        reason = QStringLiteral("The signature %1 does not verify.").arg(signatureUrl);
        return failed(SignatureProblem::Bad);
    }
    if (signatureBytes != nullptr)
        *signatureBytes = raw;
    return true;
}

QString UpdateDownload::ProblemText(SignatureProblem problem)
{
    switch (problem) {
    case SignatureProblem::NoKey:
        return QStringLiteral("no key for checking updates is built into this program");
    case SignatureProblem::Missing:
        return QStringLiteral("it is not signed");
    case SignatureProblem::Bad:
        return QStringLiteral("its signature does not verify");
    case SignatureProblem::None:
        break;
    }
    return {};
}

const QStringList& UpdateDownload::TemporaryStems()
{
    static const QStringList stems = {QStringLiteral("download"), QStringLiteral("packed"), QStringLiteral("expanded")};
    return stems;
}

namespace {

QByteArray LockFile(const QString& folder)
{
    return QFile::encodeName(folder + QStringLiteral("/.downloads.lock"));
}

} // namespace

UpdateDownload::FolderInUse::FolderInUse()
{
    const QString folder = CUpdates::DownloadFolder();
    if (folder.isEmpty())
        return;
    m_fd = ::open(LockFile(folder).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

UpdateDownload::FolderInUse::~FolderInUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int UpdateDownload::RemoveStale()
{
    const QString folder = CUpdates::DownloadFolder();
    if (folder.isEmpty())
        return 0;
    const int fd = ::open(LockFile(folder).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    int removed = 0;
    // Another program downloading now keeps its files.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString name = entry.fileName();
            const bool temporary = std::any_of(TemporaryStems().cbegin(), TemporaryStems().cend(),
                                               [&name](const QString& stem) {
                                                   return name.startsWith(stem + QLatin1Char('.'));
                                               });
            if (temporary && (entry.isSymLink() || entry.isFile()) && QFile::remove(entry.filePath()))
                ++removed;
        }
    }
    ::close(fd);
    return removed;
}
