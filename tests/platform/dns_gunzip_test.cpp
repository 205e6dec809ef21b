/*
 * Checks host look-ups that answer through the event loop, and the unpacking of gzip data in
 * memory and in files. The look-up test pumps events until its recorder has been called, then
 * tries the blocking form and an abort. The gzip tests pack known text, damage or cut it, and
 * compare both the result code and what is left in the output, since a failure empties the buffer
 * while a cut at the size limit keeps the bytes so far.
 */
#include "platform/dns_client.h"
#include "platform/gunzip.h"
#include "platform/transfer_limits.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Ids and hosts pile up, so a second answer would show; addresses and error are those of the
// latest answer only.
class Recorder : public IDnsNotify {
public:
    void LookupFinished(int id, const QString& host, const QStringList& addresses, const QString& error) override
    {
        ids << id;
        hosts << host;
        lastAddresses = addresses;
        lastError = error;
    }
    QList<int> ids;
    QStringList hosts;
    QStringList lastAddresses;
    QString lastError;
};

TEST(DnsClientTest, LooksUpAsynchronously)
{
    DnsClient dns;
    Recorder recorder;
    const int literal = dns.Lookup(QStringLiteral("127.0.0.1"), &recorder);
    EXPECT_TRUE(recorder.ids.isEmpty()); // never answered inside Lookup
    // The answer arrives through the event loop, so without this pumping the recorder would stay
    // empty.
    while (recorder.ids.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(recorder.ids, QList<int>({literal}));
    EXPECT_EQ(recorder.lastAddresses, QStringList(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(recorder.lastError.isEmpty());

    const QStringList local = dns.LookupBlocking(QStringLiteral("localhost"));
    // Either loopback address will do, as systems differ in which one localhost gives.
    EXPECT_TRUE(local.contains(QStringLiteral("127.0.0.1")) || local.contains(QStringLiteral("::1")));

    QString error;
    // The top-level name "invalid" is reserved and never resolves.
    EXPECT_TRUE(dns.LookupBlocking(QStringLiteral("no-such-host.invalid"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // An aborted look-up raises no event.
    Recorder silent;
    const int aborted = dns.Lookup(QStringLiteral("localhost"), &silent);
    dns.Abort(aborted);
    // The abort counts at once, with no events handled in between.
    EXPECT_EQ(dns.PendingCount(), 0);
    dns.LookupBlocking(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(silent.ids.isEmpty());
}

class GUnzipTest : public TempHomeTest {};

TEST_F(GUnzipTest, UnpacksGzipAndTellsWhatIsNotGzip)
{
    const QByteArray text = LocalHttpServer::CompressedText();
    const QByteArray packed = LocalHttpServer::Gzip(text);
    QByteArray out;
    EXPECT_EQ(GUnzip::GunzipBytes(packed, out), GUnzip::Ok);
    EXPECT_EQ(out, text);

    // Two members one after the other.
    EXPECT_EQ(GUnzip::GunzipBytes(packed + LocalHttpServer::Gzip("tail"), out), GUnzip::Ok);
    EXPECT_EQ(out, text + "tail");

    struct Case {
        QByteArray bytes;
        int code;
    };
    QByteArray damaged = packed;
    // Past gzip's fixed 10-byte header; XOR with a non-zero value changes the byte whatever it
    // was.
    damaged[20] = char(damaged[20] ^ 0x55);
    QByteArray badCrc = packed;
    // A gzip member ends with four CRC bytes and four length bytes, so size - 6 is the third CRC
    // byte. Data and length stay intact and only the checksum can tell.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 1);
    const Case cases[] = {
        {QByteArray(), GUnzip::TooShort},
        {"x", GUnzip::TooShort},
        {"<html>not packed</html>", GUnzip::NotGzip},
        {LocalHttpServer::Deflate(text, false), GUnzip::NotGzip},
        {packed.left(packed.size() / 2), GUnzip::Truncated},
        {packed.left(12), GUnzip::Truncated},
        {damaged, GUnzip::Corrupt},
        {badCrc, GUnzip::Corrupt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GUnzip::GunzipBytes(c.bytes, out), c.code) << c.bytes.size();
        // Before the first case the buffer still holds the text and "tail", so a failure must
        // clear old content as well as partial output.
        EXPECT_TRUE(out.isEmpty());
    }
    // What a size limit cut off still unpacks as far as it goes.
    EXPECT_EQ(GUnzip::GunzipBytes(packed.left(packed.size() / 2), out, true), GUnzip::Ok);
    EXPECT_TRUE(text.startsWith(out));
    EXPECT_FALSE(out.isEmpty());

    // In place: the packed file is replaced; on failure it stays as it was.
    const QString file = WriteFile(QStringLiteral("page.gz"), packed);
    EXPECT_EQ(GUnzip::GunzipFile(file, file), GUnzip::Ok);
    EXPECT_EQ(ReadFile(file), text);
    // The file now holds plain text, so a second run finds no gzip header.
    EXPECT_EQ(GUnzip::GunzipFile(file, file), GUnzip::NotGzip);
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(GUnzip::GunzipFile(PathIn(QStringLiteral("missing.gz")), file), GUnzip::ReadError);
}

TEST_F(GUnzipTest, AGzipBombStopsAtTheSizeLimit)
{
    const QByteArray bomb = LocalHttpServer::GzipBomb();
    // Under 102400 bytes packed but over 16777216 unpacked, more than 163 times as much: only a
    // limit on the output can stop it.
    ASSERT_LT(bomb.size(), 100 * 1024);
    QByteArray out;
    // No limit given: the program's (16 MiB by default).
    EXPECT_EQ(GUnzip::GunzipBytes(bomb, out), GUnzip::CutAtLimit);
    EXPECT_EQ(out.size(), TransferLimits::DefaultSizeLimit);
    EXPECT_EQ(GUnzip::GunzipBytes(bomb, out, false, 1000), GUnzip::CutAtLimit);
    EXPECT_EQ(out, QByteArray(1000, '\0'));
    // A body exactly as long as the limit is whole.
    const QByteArray text = LocalHttpServer::CompressedText();
    EXPECT_EQ(GUnzip::GunzipBytes(LocalHttpServer::Gzip(text), out, false, text.size()), GUnzip::Ok);
    EXPECT_EQ(out, text);
    // One byte less than the text needs: the result turns from Ok to CutAtLimit and just the last
    // byte is missing.
    EXPECT_EQ(GUnzip::GunzipBytes(LocalHttpServer::Gzip(text), out, false, text.size() - 1), GUnzip::CutAtLimit);
    EXPECT_EQ(out, text.left(text.size() - 1));

    // In place, the cut file is kept and says what it is.
    const QString file = WriteFile(QStringLiteral("bomb.gz"), bomb);
    EXPECT_EQ(GUnzip::GunzipFile(file, file, false, 5000), GUnzip::CutAtLimit);
    EXPECT_EQ(ReadFile(file), QByteArray(5000, '\0'));
}

} // namespace
