/*
 * Runs zlib's inflate in rounds through one work buffer, collecting the output until the stream
 * ends, an error stops it or the size limit is passed.
 */
#include "services/inflate.h"

#include "platform/transfer_limits.h"

#include <zlib.h>

namespace GlobalModule {

bool InflateBytes(QByteArray& input, QByteArray& result, bool raw, qint64 sizeLimit, bool* cut)
{
    const qint64 limit = TransferLimits::SizeLimitOr(sizeLimit);
    if (cut != nullptr)
        *cut = false;
    // Must come before the size and data pointer are taken: append changes the caller's array and
    // may move its data.
    if (raw)
        input.append('\0');

    // The work buffer is as long as the input; a small one is raised to a
    // page, so that a tiny body that expands a lot needs few rounds.
    const qsizetype bufferSize = qMax<qsizetype>(input.size(), 4096);
    QByteArray buffer(bufferSize, Qt::Uninitialized);

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    if (inflateInit2(&stream, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) {
        result = input;
        return false;
    }

    QByteArray output;
    int answer = Z_OK;
    while (answer == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        answer = inflate(&stream, Z_NO_FLUSH);
        if (answer == Z_OK || answer == Z_STREAM_END) {
            const qint64 produced = buffer.size() - qint64(stream.avail_out);
            // Only output beyond the limit counts as cut. With limit 10000, 8192 bytes collected
            // and 4096 produced, 12288 exceeds it, so just 1808 more are kept.
            if (output.size() + produced > limit) {
                output.append(buffer.constData(), qsizetype(limit - output.size()));
                inflateEnd(&stream);
                if (cut != nullptr)
                    *cut = true;
                result = output;
                return true;
            }
            output.append(buffer.constData(), qsizetype(produced));
        }
    }
    const uLong total = stream.total_out;
    inflateEnd(&stream);

    // A stream cut short lands here too: with no input left, inflate makes no progress and answers
    // Z_BUF_ERROR, which ends the loop.
    if (answer != Z_STREAM_END) {
        result = input;
        return false;
    }
    result = total > 0 ? output : QByteArray(1, '\0');
    return true;
}

} // namespace GlobalModule
