// Room set aside for a file being saved: the file holds exactly the bytes
// written, however much or little was set aside, and room beyond them goes
// back to the file system when the save is committed.
#include "platform/file_saver.h"
#include "tests/support/temp_home.h"

#include <sys/stat.h>

namespace {

class FileSaverReserveTest : public TempHomeTest {};

// The bytes of disk the file takes.
qint64 AllocatedBytes(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_blocks) * 512;
}

} // namespace

TEST_F(FileSaverReserveTest, AFileSavedWithRoomSetAsideHoldsExactlyItsBytesAndNoMoreRoom)
{
    constexpr qint64 MiB = 1024 * 1024;
    struct Case {
        const char* what;
        qint64 reserved;
        qint64 written;
    };
    const Case cases[] = {
        {"nothing set aside", 0, 3 * MiB},
        {"much more set aside than written", 8 * MiB, MiB + 123},
        {"exactly what is written", 2 * MiB, 2 * MiB},
        {"less set aside than written", MiB, 3 * MiB + 7},
        {"room set aside, nothing written", 4 * MiB, 0},
    };
    const QString path = PathIn(QStringLiteral("saved.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes(c.written, Qt::Uninitialized);
        for (qint64 i = 0; i < c.written; ++i)
            bytes[i] = static_cast<char>('a' + i % 23);
        FileSaver::Writer out(path);
        ASSERT_TRUE(out.Open());
        if (c.reserved > 0) {
            // A file system without the call writes as usual; the file is the same.
            out.Reserve(c.reserved);
        }
        // Written in parts, as the record store does.
        for (qint64 at = 0; at < c.written; at += 300000)
            ASSERT_TRUE(out.Write(QByteArrayView(bytes.constData() + at, qMin<qint64>(300000, c.written - at))));
        ASSERT_TRUE(out.Commit());
        EXPECT_TRUE(ReadFile(path) == bytes);
        // The bytes' own blocks and at most a few more for the file system's bookkeeping.
        EXPECT_LE(AllocatedBytes(path), c.written + 64 * 1024);
    }
}
