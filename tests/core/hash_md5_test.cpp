#include "core/hash_md5.h"

#include "platform/app_error.h"
#include "tests/support/temp_home.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

class CHashMD5Test : public TempHomeTest {};

QString Reference(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// The test suite of RFC 1321, appendix A.5.
TEST_F(CHashMD5Test, Rfc1321Vectors)
{
    struct Case {
        const char* message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    CHashMD5 reused;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message);
        const QByteArray bytes(tc.message);
        EXPECT_EQ(reused.DigestArrToHexStr(bytes), QString::fromLatin1(tc.digest));
        EXPECT_EQ(CHashMD5().DigestArrToHexStr(bytes), QString::fromLatin1(tc.digest));
        const QString path = WriteFile(QStringLiteral("m.bin"), bytes);
        EXPECT_EQ(reused.DigestFileToHexStr(path), QString::fromLatin1(tc.digest));
    }
}

TEST_F(CHashMD5Test, StringsAreHashedAsUtf16LittleEndian)
{
    CHashMD5 md5;
    const QString texts[] = {QString(), QStringLiteral("abc"), QStringLiteral("é"),
                             QStringLiteral("日本語"), QStringLiteral("😀 x")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QByteArray utf16le;
        for (const QChar c : text) {
            utf16le.append(char(c.unicode() & 0xFF));
            utf16le.append(char(c.unicode() >> 8));
        }
        EXPECT_EQ(utf16le.size(), text.size() * 2);
        EXPECT_EQ(md5.DigestStrToHexStr(text), Reference(utf16le));
    }
    EXPECT_EQ(md5.DigestStrToHexStr(QStringLiteral("abc")), Reference(QByteArray("a\0b\0c\0", 6)));
}

TEST_F(CHashMD5Test, IncrementalSplitsAndBlockBoundaries)
{
    CHashMD5 md5;
    for (const int length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4096, 70000}) {
        SCOPED_TRACE(length);
        QByteArray bytes(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        const QString expected = Reference(bytes);
        EXPECT_EQ(md5.DigestArrToHexStr(bytes), expected);

        // Any split of the same bytes gives the same text.
        md5.MD5Init();
        int pos = 0;
        while (pos < length) {
            const int take = qMin(length - pos, int(QRandomGenerator::global()->bounded(1, 100)));
            QByteArray piece = bytes.mid(pos, take) + QByteArray("junk after the fed length");
            md5.MD5Update(take, piece);
            pos += take;
        }
        md5.MD5Final();
        EXPECT_EQ(md5.GetValues(), expected);

        const QString path = WriteFile(QStringLiteral("f.bin"), bytes);
        EXPECT_EQ(md5.DigestFileToHexStr(path), expected);
    }
}

TEST_F(CHashMD5Test, StateTextAndFailures)
{
    CHashMD5 md5;
    md5.MD5Init();
    // The initial state words, each written lowest byte first.
    EXPECT_EQ(md5.GetValues(), QStringLiteral("0123456789ABCDEFFEDCBA9876543210"));

    EXPECT_THROW(md5.MD5Update(5, QByteArray("abc")), AppError);
    EXPECT_THROW(md5.MD5Update(-1, QByteArray("abc")), AppError);

    const QString missing = PathIn(QStringLiteral("missing.bin"));
    EXPECT_EQ(md5.DigestFileToHexStr(missing), QString());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(md5.DigestFileToHexStr(Home()), QString()); // a folder
    EXPECT_EQ(md5.DigestFileToHexStr(QString()), QString());

    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(hex.match(md5.DigestStrToHexStr(QStringLiteral("x"))).hasMatch());
}

} // namespace
