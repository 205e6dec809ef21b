/*
 * Unpacks gzip data held in memory or in a file with zlib, under a cap on the output size. The
 * file route reads the whole source, hands the bytes to the in-memory route and opens the target
 * only after that has returned, so both share the same checks and result codes. The in-memory
 * route tests length and signature, then inflates in 64 KB rounds, member after member. No state
 * is kept between calls.
 */
#include "platform/gunzip.h"

#include "platform/file_saver.h"
#include "platform/transfer_limits.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace {

// The smallest gzip file: a 10-byte header, an empty deflate block and the 8-byte trailer.
constexpr int MinimumGzipSize = 18;

} // namespace

bool GUnzip::LooksLikeGzip(const QByteArray& head)
{
    return head.size() >= 2 && quint8(head.at(0)) == 0x1f && quint8(head.at(1)) == 0x8b;
}

int GUnzip::GunzipBytes(const QByteArray& packed, QByteArray& unpacked, bool allowTruncated, qint64 sizeLimit)
{
    const qint64 limit = TransferLimits::SizeLimitOr(sizeLimit);
    unpacked.clear();
    if (packed.size() < 2)
        return TooShort;
    if (!LooksLikeGzip(packed))
        return NotGzip;
    // Ten bytes that begin with the signature give Truncated here, or go on to inflate when
    // allowTruncated is set.
    if (packed.size() < MinimumGzipSize && !allowTruncated)
        return Truncated;

    z_stream stream{};
    // 16 + MAX_WBITS: gzip wrapper only, with its CRC-32 and length checked.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Corrupt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    char buffer[64 * 1024];
    int code = Ok;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof buffer - stream.avail_out);
        // Output of exactly the limit is still Ok. With a limit of 100000, a first round of 65536
        // bytes and a second of 50000, 34464 bytes of the second are kept.
        if (unpacked.size() + produced > limit) {
            unpacked.append(buffer, qsizetype(limit - unpacked.size()));
            code = CutAtLimit;
            break;
        }
        unpacked.append(buffer, qsizetype(produced));
        if (rc == Z_STREAM_END) {
            // Another member may follow; trailing zero bytes are tolerated.
            const qsizetype used = packed.size() - qsizetype(stream.avail_in);
            const QByteArray rest = packed.mid(used);
            if (LooksLikeGzip(rest)) {
                // The reset leaves next_in and avail_in alone, so the next round reads on at the
                // following member and appends to the same result.
                inflateReset(&stream);
                continue;
            }
            break;
        }
        if (rc == Z_OK)
            continue;
        // The output buffer is emptied each round, so no progress with no input left means the
        // data ended inside a member.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            code = allowTruncated ? Ok : Truncated;
            break;
        }
        code = Corrupt;
        break;
    }
    inflateEnd(&stream);
    // A permitted early end has the code Ok by now, so its partial output survives.
    if (code != Ok && code != CutAtLimit)
        unpacked.clear();
    return code;
}

int GUnzip::GunzipFile(const QString& source, const QString& target, bool allowTruncated, qint64 sizeLimit)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return ReadError;
    const QByteArray packed = in.readAll();
    in.close();
    QByteArray unpacked;
    const int code = GunzipBytes(packed, unpacked, allowTruncated, sizeLimit);
    if (code != Ok && code != CutAtLimit)
        return code;
    QSaveFile out(target);
    // A failed open or short write skips the commit, and QSaveFile then leaves an existing target
    // as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(unpacked) != unpacked.size() || !FileSaver::Commit(out))
        return WriteError;
    return code;
}

QString GUnzip::CodeText(int code)
{
    switch (code) {
    case Ok: return QStringLiteral("OK");
    case ReadError: return QStringLiteral("The file could not be read.");
    case WriteError: return QStringLiteral("The unpacked file could not be written.");
    case NotGzip: return QStringLiteral("The file is not gzip data.");
    case Corrupt: return QStringLiteral("The gzip data is damaged.");
    case Truncated: return QStringLiteral("The gzip data ends early.");
    case CutAtLimit: return QStringLiteral("The unpacked data reached the size limit and was cut there.");
    case TooShort: return QStringLiteral("The file is too short to be gzip data.");
    default: break;
    }
    return QStringLiteral("Unknown gzip error %1.").arg(code);
}
