#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// MD5 message digests (RFC 1321), handed back as 32 upper-case hexadecimal
// digits. An instance may be kept and reused: each one-shot member starts a
// fresh digest. Incrementally: MD5Init, any number of MD5Update, MD5Final,
// GetValues.
class CHashMD5 {
public:
    CHashMD5();

    // The digest of all bytes of the array.
    QString DigestArrToHexStr(const QByteArray& InputBuffer);
    // The digest of the string's UTF-16LE code units, two bytes per unit, low
    // byte first ("abc" is hashed as 61 00 62 00 63 00).
    QString DigestStrToHexStr(const QString& SourceString);
    // The digest of the file's bytes; an empty text when the file does not
    // exist or cannot be opened or read. A missing file is never created.
    QString DigestFileToHexStr(const QString& InFile);

    // Starts a new digest.
    void MD5Init();
    // Feeds the first InputLen bytes of InputBuffer. AppError 9 when InputLen
    // is negative or exceeds the array.
    void MD5Update(qint32 InputLen, const QByteArray& InputBuffer);
    // Appends the padding and the message length; completes the digest.
    void MD5Final();
    // The state words A, B, C, D, each as its four bytes lowest first, each
    // byte as two upper-case hex digits; after MD5Final, the digest.
    QString GetValues() const;

private:
    void Update(const uchar* data, qint64 length);
    void Transform(const uchar* block);

    std::array<quint32, 4> m_state{};
    quint64 m_byteCount = 0;
    std::array<uchar, 64> m_buffer{};
};
