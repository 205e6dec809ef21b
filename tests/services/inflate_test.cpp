#include "services/inflate.h"

#include "platform/transfer_limits.h"

#include <gtest/gtest.h>
#include <zlib.h>

using GlobalModule::InflateBytes;

namespace {

// Deflates the bytes, raw (no header) or zlib-wrapped.
QByteArray Deflate(const QByteArray& plain, bool raw)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, plain.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(InflateBytes, RawAndWrappedBodies)
{
    const QByteArray page("<html><title>Caf\xc3\xa9</title></html>");
    QByteArray raw = Deflate(page, true);
    const qsizetype rawSize = raw.size();
    QByteArray result;
    EXPECT_TRUE(InflateBytes(raw, result, true));
    EXPECT_EQ(result, page);
    EXPECT_EQ(raw.size(), rawSize + 1); // the caller's array gains the zero byte

    QByteArray wrapped = Deflate(page, false);
    const QByteArray wrappedCopy = wrapped;
    EXPECT_TRUE(InflateBytes(wrapped, result, false));
    EXPECT_EQ(result, page);
    EXPECT_EQ(wrapped, wrappedCopy);

    // A raw body given as wrapped fails and comes back unchanged.
    QByteArray rawAgain = Deflate(page, true);
    const QByteArray rawCopy = rawAgain;
    EXPECT_FALSE(InflateBytes(rawAgain, result, false));
    EXPECT_EQ(result, rawCopy);
}

TEST(InflateBytes, LargeOutputFromASmallBody)
{
    // Far more output than the work buffer holds: many rounds.
    const QByteArray page = QByteArray("0123456789abcdef").repeated(100000);
    QByteArray raw = Deflate(page, true);
    ASSERT_LT(raw.size(), 20000);
    QByteArray result;
    EXPECT_TRUE(InflateBytes(raw, result, true));
    EXPECT_EQ(result, page);
}

TEST(InflateBytes, OutputStopsAtTheSizeLimitAndSaysSo)
{
    // A deflate bomb: 64 MiB of zeros from about 64 KiB.
    const QByteArray zeros(64 * 1024 * 1024, '\0');
    QByteArray raw = Deflate(zeros, true);
    ASSERT_LT(raw.size(), 100 * 1024);
    QByteArray result;
    bool cut = false;
    EXPECT_TRUE(InflateBytes(raw, result, true, 0, &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(result.size(), TransferLimits::DefaultSizeLimit);

    QByteArray wrapped = Deflate(QByteArray("0123456789").repeated(1000), false);
    EXPECT_TRUE(InflateBytes(wrapped, result, false, 25, &cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(result, QByteArray("0123456789012345678901234"));
    // Within the limit: whole, not cut.
    QByteArray small = Deflate(QByteArray("0123456789"), false);
    EXPECT_TRUE(InflateBytes(small, result, false, 10, &cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(result, QByteArray("0123456789"));
}

TEST(InflateBytes, CutBodiesAndEmptyStreams)
{
    const QByteArray page = QByteArray("some text that compresses well ").repeated(50);
    QByteArray cut = Deflate(page, true);
    cut.chop(cut.size() / 2);
    const QByteArray cutCopy = cut;
    QByteArray result;
    EXPECT_FALSE(InflateBytes(cut, result, true));
    EXPECT_EQ(result, cutCopy + QByteArray(1, '\0'));

    QByteArray cutWrapped = Deflate(page, false);
    cutWrapped.chop(4); // the check value is missing
    const QByteArray cutWrappedCopy = cutWrapped;
    EXPECT_FALSE(InflateBytes(cutWrapped, result, false));
    EXPECT_EQ(result, cutWrappedCopy);

    QByteArray empty = Deflate(QByteArray(), true);
    EXPECT_TRUE(InflateBytes(empty, result, true));
    EXPECT_EQ(result, QByteArray(1, '\0'));

    QByteArray nothing;
    EXPECT_FALSE(InflateBytes(nothing, result, false));
    EXPECT_TRUE(result.isEmpty());

    QByteArray garbage("not deflate data at all");
    EXPECT_FALSE(InflateBytes(garbage, result, false));
    EXPECT_EQ(result, QByteArray("not deflate data at all"));
}
