#include "updates/update_download.h"

#include "updates/update_signature.h"
#include "updates/updates.h"

#include "net/connection/dial_up_not_found.h"

#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

const QString Module = QStringLiteral("UpdateDownload");
// A signature file is 64 bytes, or their Base64 text.
constexpr qint64 SignatureLimit = 4096;

} // namespace

bool UpdateDownload::Fetch(const QString& url, qint32 timeoutSeconds, qint64 limit, const QString& description,
                           QByteArray& bytes, QString& reason, qint32 gaugeMaximum)
{
    TraceScope trace(Module, QStringLiteral("Function Fetch"), {{QStringLiteral("url"), url}});
    bytes.clear();
    reason.clear();
    const QString folder = CUpdates::DownloadFolder();
    if (folder.isEmpty()) {
        reason = QStringLiteral("The download folder cannot be created.");
        return false;
    }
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
                                     QString& reason, QByteArray* signatureBytes)
{
    const QByteArray key = UpdateSignature::PublicKey();
    if (key.isEmpty()) {
        reason = QStringLiteral("No update key is set: %1 is not used.").arg(signatureUrl.chopped(4));
        return false;
    }
    QByteArray raw;
    if (!Fetch(signatureUrl, timeoutSeconds, SignatureLimit, {}, raw, reason)) {
        reason = QStringLiteral("No signature: %1").arg(reason);
        return false;
    }
    const QByteArray signature = UpdateSignature::SignatureFromBytes(raw);
    if (!UpdateSignature::Verify(bytes, signature, key)) {
        reason = QStringLiteral("The signature %1 does not verify.").arg(signatureUrl);
        return false;
    }
    if (signatureBytes != nullptr)
        *signatureBytes = raw;
    return true;
}
