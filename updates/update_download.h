#pragma once

#include <QByteArray>
#include <QString>

// One bounded download of the update machinery: the address is fetched into
// a fresh temporary file of the owner-only download folder and read back; only
// a 2xx answer counts, the transfer stops at the limit (and then fails) and
// the time-out bounds the whole transfer. The temporary file is gone when the
// call returns.
class UpdateDownload {
public:
    // True with the body in `bytes`; false with the reason in `reason`.
    static bool Fetch(const QString& url, qint32 timeoutSeconds, qint64 limit, const QString& description,
                      QByteArray& bytes, QString& reason, qint32 gaugeMaximum = 0);
    // Fetches the signature at signatureUrl (the address + ".sig") and verifies it
    // over `bytes` with the key of the settings. True when it verifies.
    static bool VerifySignature(const QString& signatureUrl, const QByteArray& bytes, qint32 timeoutSeconds,
                                QString& reason, QByteArray* signatureBytes = nullptr);
};
