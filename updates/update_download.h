#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One bounded download of the update machinery: the address is fetched into
// a fresh temporary file of the owner-only download folder and read back; only
// a 2xx answer counts, the transfer stops at the limit (and then fails) and
// the time-out bounds the silence of the transfer (no byte for that long); the
// whole transfer is bounded by DialUpNotFound::LongestTransferSeconds. The temporary file is gone when the
// call returns.
class UpdateDownload {
public:
    // True with the body in `bytes`; false with the reason in `reason` (and
    // *tooLarge true when the answer went past the limit).
    static bool Fetch(const QString& url, qint32 timeoutSeconds, qint64 limit, const QString& description,
                      QByteArray& bytes, QString& reason, qint32 gaugeMaximum = 0, bool* tooLarge = nullptr);
    // Why a signature did not verify.
    enum class SignatureProblem { None, NoKey, Missing, Bad };
    // Fetches the signature at signatureUrl (the address + ".sig") and verifies it
    // over `bytes` with the maker's keys. True when it verifies.
    static bool VerifySignature(const QString& signatureUrl, const QByteArray& bytes, qint32 timeoutSeconds,
                                QString& reason, QByteArray* signatureBytes = nullptr,
                                SignatureProblem* problem = nullptr);
    // The problem in words for the user ("the file's signature does not verify").
    static QString ProblemText(SignatureProblem problem);
    // The temporary files of downloads in the download folder begin with one of
    // these stems and a ".".
    static const QStringList& TemporaryStems();

    // Held while temporary files of a download may be in the download folder:
    // a shared flock lock on its lock file, so that RemoveStale never takes a
    // live download's files.
    class FolderInUse {
    public:
        FolderInUse();
        ~FolderInUse();
        FolderInUse(const FolderInUse&) = delete;
        FolderInUse& operator=(const FolderInUse&) = delete;

    private:
        int m_fd = -1;
    };
    // Removes the temporary files of downloads that no program is making any more
    // (none holds the folder in use). The number removed.
    static int RemoveStale();
};
