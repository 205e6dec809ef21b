/*
 * Expands LZ ("SZDD") data through memory buffers and through files, and checks both the results
 * and what failures leave behind. SzddCompress makes the input for most round trips, while a
 * fixture file made by another tool keeps compressor and expander from merely agreeing with each
 * other. Expand answers the number of bytes written or a negative error code. LZUnCompress works
 * on paths: it expands into a temporary file next to the target, and the target keeps its old
 * contents when the call fails.
 */
#include "core/un_compress.h"

#include "core/file.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace {

// A small LZ ("SZDD") compressor for the tests: greedy matches against the
// same 4096-byte window the expander keeps (filled with blanks, writing from
// 4096 - 16), overlapping copies included.
QByteArray SzddCompress(const QByteArray& data, bool useMatches = true)
{
    constexpr int mask = 4095;
    // The header is 14 bytes: eight of signature, the method "A", one more character, and the
    // expanded length with its lowest byte first. The damage tests below rely on these offsets.
    QByteArray out("SZDD\x88\xF0\x27\x33", 8);
    out.append('A');
    out.append('t');
    const quint32 length = quint32(data.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((length >> (8 * i)) & 0xFF));

    std::array<char, 4096> window;
    window.fill(' ');
    int pos = 4096 - 16;
    qsizetype i = 0;
    while (i < data.size()) {
        // The control byte goes before the up to eight items it describes, but its bits are known
        // only after them, so its place is kept here and filled in at the end of the round.
        const qsizetype controlAt = out.size();
        out.append('\0');
        quint8 control = 0;
        for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
            int bestLength = 0;
            int bestFrom = 0;
            // A match stores its length less 3 in four bits, so the longest is 15 + 3 = 18. Near
            // the end of the data the limit is what remains, and below 3 no match is sought.
            const int limit = int(qMin<qsizetype>(18, data.size() - i));
            for (int from = 0; useMatches && from < 4096 && limit >= 3; ++from) {
                int k = 0;
                for (; k < limit; ++k) {
                    // The distance of the source cell past the write position. When it is less
                    // than k, the copy itself has already overwritten that cell, so the byte comes
                    // from the data and not from the old window. With pos 4080 and from 4079, k =
                    // 0 reads the window and k = 1 has offset 0 and reads data[i]; one earlier "a"
                    // can thus feed a whole run.
                    const int offset = ((from + k) - pos) & mask;
                    const char source = offset < k ? data[i + offset] : window[(from + k) & mask];
                    if (source != data[i + k])
                        break;
                }
                if (k > bestLength) {
                    bestLength = k;
                    bestFrom = from;
                }
            }
            int taken = 1;
            if (bestLength >= 3) {
                // The 12-bit window position is split: its low eight bits fill the first byte, its
                // high four the upper half of the second. Position 4080 (0xFF0) with length 18
                // gives 0xF0, 0xFF.
                out.append(char(bestFrom & 0xFF));
                out.append(char(((bestFrom >> 4) & 0xF0) | (bestLength - 3)));
                taken = bestLength;
            } else {
                // A set bit marks a literal byte, a clear bit a two-byte match.
                control |= quint8(1u << bit);
                out.append(data[i]);
            }
            // The window takes in each item, literal or match, exactly as the expander will; if
            // the two windows drifted apart, later positions would point at other bytes.
            for (int k = 0; k < taken; ++k) {
                window[pos] = data[i + k];
                pos = (pos + 1) & mask;
            }
            i += taken;
        }
        out[controlAt] = char(control);
    }
    return out;
}

// Bytes written before a failure stay in "expanded", which lets the callers check how much a
// refused input produced.
qint64 ExpandBytes(const QByteArray& compressed, QByteArray* expanded)
{
    QBuffer in;
    in.setData(compressed);
    in.open(QIODevice::ReadOnly);
    QBuffer out(expanded);
    out.open(QIODevice::WriteOnly);
    return UnCompress::Expand(in, out);
}

QByteArray Pseudorandom(int size, quint32 seed)
{
    // The fixed seed gives the same text on each run. The few repeated words leave plenty of
    // matches, and the last word may run past the size, hence the cut.
    QRandomGenerator random(seed);
    static const char words[][8] = {"rank ", "engine ", "page ", "report ", "\r\n", "the ", "a"};
    QByteArray text;
    while (text.size() < size)
        text += words[random.bounded(7)];
    text.truncate(size);
    return text;
}

class UnCompressTest : public TempHomeTest {};

} // namespace

TEST_F(UnCompressTest, ExpandsAFileMadeByTheWindowsCompressTool)
{
    const QString target = PathIn(QStringLiteral("data/sekb_40.dat"));
    QDir().mkpath(PathIn(QStringLiteral("data")));
    UnCompress lz;
    lz.SetCompressedFile(FixturePath(QStringLiteral("lz/sample.tx_")));
    lz.SetExtractToFile(target);
    ASSERT_TRUE(lz.LZUnCompress());
    const QByteArray expected = ReadFile(FixturePath(QStringLiteral("lz/sample.txt")));
    ASSERT_EQ(expected.size(), 3830);
    EXPECT_EQ(ReadFile(target), expected);
    EXPECT_EQ(lz.ExtractLength(), 3830);
    EXPECT_EQ(lz.ErrorNo(), 0);
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("data/sekb_40.tf1"))));
    EXPECT_TRUE(QFileInfo::exists(FixturePath(QStringLiteral("lz/sample.tx_"))));
}

TEST_F(UnCompressTest, RoundTrips)
{
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.append(char(b));
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"blanks the window starts with", QByteArray(40, ' ') + "after the blanks" + QByteArray(20, ' ')},
        {"overlapping run", QByteArray(5000, 'a')},
        {"every byte value", allBytes + allBytes + allBytes},
        {"text longer than the window", Pseudorandom(20000, 7)},
    };
    // Without matches the compressor emits literals alone, so the same data also takes the
    // expander's other path. Size is checked only for long data with matches, because the header
    // and control bytes outweigh the gain on short texts.
    for (const auto& c : cases) {
        for (bool matches : {true, false}) {
            QByteArray expanded;
            const QByteArray compressed = SzddCompress(c.data, matches);
            EXPECT_EQ(ExpandBytes(compressed, &expanded), c.data.size()) << c.name;
            EXPECT_EQ(expanded, c.data) << c.name;
            if (matches && c.data.size() > 1000) {
                EXPECT_LT(compressed.size(), c.data.size() / 2) << c.name;
            }
        }
    }
}

TEST_F(UnCompressTest, DamagedDataIsRefused)
{
    const QByteArray good = ReadFile(FixturePath(QStringLiteral("lz/sample.tx_")));
    // The random damage further down picks offsets from 14 on, so there must be a body behind the
    // header.
    ASSERT_GT(good.size(), 14);
    // Cut anywhere: the header, a control byte, a literal, half a match.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        QByteArray expanded;
        EXPECT_LT(ExpandBytes(good.left(cut), &expanded), 0) << "cut at " << cut;
        EXPECT_LE(expanded.size(), 3830);
    }

    // Rewrites the declared length at offsets 10 to 13 and leaves the body as it was. The true
    // 3830 is 0x0EF6, so 3831 changes only the first of these bytes, to 0xF7.
    auto withLength = [&good](quint32 length) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[10 + i] = char((length >> (8 * i)) & 0xFF);
        return bytes;
    };
    QByteArray wrongMagic = good;
    wrongMagic[4] = 'x';
    QByteArray wrongMethod = good;
    wrongMethod[8] = 'B';
    // A bad signature or method is reported before any length is considered. A length greater than
    // the data can fill ends as a read error, and the last two values also must not turn into a
    // negative or wrapped size.
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 result;
    } cases[] = {
        {"wrong signature", wrongMagic, UnCompress::LzErrorUnknownAlg},
        {"plain text", QByteArray("just some text, not compressed"), UnCompress::LzErrorUnknownAlg},
        {"unknown method", wrongMethod, UnCompress::LzErrorUnknownAlg},
        {"longer than the data", withLength(3831), UnCompress::LzErrorRead},
        {"huge length", withLength(0xFFFFFFF0u), UnCompress::LzErrorRead},
        {"length past 31 bits", withLength(0x80000000u), UnCompress::LzErrorRead},
    };
    for (const auto& c : cases) {
        QByteArray expanded;
        EXPECT_EQ(ExpandBytes(c.bytes, &expanded), c.result) << c.name;
        EXPECT_LE(expanded.size(), 3830) << c.name;
    }

    // A copy that would run past the declared length is refused, not cut.
    const QByteArray run = SzddCompress(QByteArray(100, 'z'));
    QByteArray shortened = run;
    // The run is one literal, five copies of 18 and one of 9, which takes the output from 91 to
    // 100. Declaring 98 puts the end inside that last copy.
    shortened[10] = char(98);
    QByteArray expanded;
    EXPECT_EQ(ExpandBytes(shortened, &expanded), UnCompress::LzErrorRead);

    // Random damage to the body never reads or writes out of bounds: the
    // result is either refused or exactly the declared length.
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int flips = 0; flips < 3; ++flips)
            bytes[14 + random.bounded(int(bytes.size()) - 14)] = char(random.bounded(256));
        QByteArray out;
        const qint64 result = ExpandBytes(bytes, &out);
        // The header is left intact, so damage that still decodes must give the declared 3830
        // bytes, though their values may differ.
        if (result >= 0) {
            EXPECT_EQ(result, 3830);
        }
        EXPECT_LE(out.size(), 3830);
    }
}

TEST_F(UnCompressTest, ADamagedFileLeavesTheTargetAlone)
{
    QByteArray damaged = ReadFile(FixturePath(QStringLiteral("lz/sample.tx_")));
    damaged.chop(20);
    const QString source = WriteFile(QStringLiteral("kb.lzc"), damaged);
    const QString target = WriteFile(QStringLiteral("kb.dat"), "the old data");
    UnCompress lz;
    lz.SetCompressedFile(source);
    lz.SetExtractToFile(target);
    // A marker value: the failed call must leave the length as it was. KillSource is on as well,
    // yet the source may go only after a success.
    lz.SetExtractLength(77);
    lz.SetKillSource(true);
    EXPECT_FALSE(lz.LZUnCompress());
    EXPECT_EQ(lz.ErrorNo(), UnCompress::LzErrorRead);
    EXPECT_EQ(lz.ExtractLength(), 77);
    EXPECT_EQ(ReadFile(target), QByteArray("the old data"));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("kb.tf1"))));
    EXPECT_TRUE(QFileInfo::exists(source));

    // A missing source fails as one that cannot be read.
    lz.SetCompressedFile(PathIn(QStringLiteral("absent.lzc")));
    EXPECT_FALSE(lz.LZUnCompress());
    EXPECT_EQ(lz.ErrorNo(), UnCompress::LzErrorBadInHandle);

    // A later success does not reset the error number; KillSource removes the source.
    const QString good = WriteFile(QStringLiteral("good.lzc"), SzddCompress("fresh data"));
    // The target and the KillSource setting carry over from the first call. Since the old error
    // number survives a success, only the return value tells how this call went.
    lz.SetCompressedFile(good);
    ASSERT_TRUE(lz.LZUnCompress());
    EXPECT_EQ(ReadFile(target), QByteArray("fresh data"));
    EXPECT_EQ(lz.ExtractLength(), 10);
    EXPECT_EQ(lz.ErrorNo(), UnCompress::LzErrorBadInHandle);
    EXPECT_FALSE(QFileInfo::exists(good));
}

TEST_F(UnCompressTest, TemporaryFileNames)
{
    const QString source = WriteFile(QStringLiteral("src.lzc"), SzddCompress("payload"));
    // A target without extension, in a folder whose name holds a dot.
    QDir().mkpath(PathIn(QStringLiteral("site.old")));
    // The extension has to be sought in the file name alone. Cutting at the last dot of the whole
    // path would put the temporary file at "site.old.tf1", outside the folder.
    const QString target = PathIn(QStringLiteral("site.old/index"));
    // The first temporary name is in use: the expansion takes the second.
    const QString busy = WriteFile(QStringLiteral("site.old/index.tf1"), "busy");
    CFile holder;
    // The open handle is what makes the first name count as in use; the stale second file is held
    // by nobody.
    ASSERT_TRUE(holder.OpenFile(busy, CFile::ModeBinaryReadWrite, false, false));
    // A stale second one is deleted and reused.
    WriteFile(QStringLiteral("site.old/index.tf2"), "stale");

    UnCompress lz;
    lz.SetCompressedFile(source);
    lz.SetExtractToFile(target);
    ASSERT_TRUE(lz.LZUnCompress());
    EXPECT_EQ(ReadFile(target), QByteArray("payload"));
    EXPECT_EQ(ReadFile(busy), QByteArray("busy"));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("site.old/index.tf2"))));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("site.old.tf1"))));
}

TEST_F(UnCompressTest, ATargetInUseIsNotReplaced)
{
    const QString source = WriteFile(QStringLiteral("src.lzc"), SzddCompress("new contents"));
    const QString target = WriteFile(QStringLiteral("in_use.dat"), "old");
    CFile holder;
    ASSERT_TRUE(holder.OpenFile(target, CFile::ModeBinaryReadWrite, false, false));
    UnCompress lz;
    lz.SetCompressedFile(source);
    lz.SetExtractToFile(target);
    EXPECT_FALSE(lz.LZUnCompress());
    // The call fails with error number 0, so a caller cannot learn of a target in use from
    // ErrorNo.
    EXPECT_EQ(lz.ErrorNo(), 0);
    EXPECT_EQ(lz.ExtractLength(), 0);
    EXPECT_EQ(ReadFile(target), QByteArray("old"));
}
