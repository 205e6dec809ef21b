#pragma once

#include <QString>

// Unpacks gzip files (RFC 1952, several members one after the other), the
// stand-in of the gzip component the downloader uses. Answers a result code.
class GUnzip {
public:
    enum Code {
        Ok = 0,
        ReadError = 1,
        WriteError = 2,
        NotGzip = 3,      // the file does not start with the gzip signature
        Corrupt = 4,      // gzip data that does not inflate, or a bad check sum
        Truncated = 5,    // the gzip data ends early
        CutAtLimit = 6,   // the unpacked data reached the size limit: what is kept is incomplete
        TooShort = 13,    // fewer bytes than the smallest gzip file
    };

    // Unpacks source into target (which may be the same path: the unpacked file then
    // replaces the packed one, atomically). The target is only written on Ok and
    // CutAtLimit. When allowTruncated is true, gzip data that ends early gives what could
    // be unpacked. Unpacking stops at sizeLimit bytes (0: TransferLimits::SizeLimit()),
    // which keeps that many and answers CutAtLimit.
    static int GunzipFile(const QString& source, const QString& target, bool allowTruncated = false,
                          qint64 sizeLimit = 0);

    // Unpacks gzip bytes in memory; the code and the limit as above.
    static int GunzipBytes(const QByteArray& packed, QByteArray& unpacked, bool allowTruncated = false,
                           qint64 sizeLimit = 0);

    // True when the bytes start with the gzip signature.
    static bool LooksLikeGzip(const QByteArray& head);

    // The text of a result code.
    static QString CodeText(int code);
};
