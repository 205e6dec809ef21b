/*
 * Checks Base64 encoding in memory, and the same encoding sent to a device as lines of 76
 * characters. In-memory results are held against known vectors and Qt's own toBase64; sent data is
 * held against Wire, which builds the expected bytes independently of the encoder. Files end with
 * two line ends and strings with one, and the tests pass that ending to Wire. The later tests
 * cover missing files, devices that refuse data or are not open, and a real socket pair.
 */
#include "core/encoder.h"

#include "platform/trace_log.h"
#include "tests/support/failing_device.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class CEncoderTest : public TempHomeTest {};

// The bytes differ from run to run, so a test must compute its expected text from the same array.
// The array starts uninitialized, which is fine as the loop fills it whole.
QByteArray RandomBytes(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// What the wire should carry: lines of 76 Base64 characters each ended by
// CR LF, a shorter last line, then the ending.
QByteArray Wire(const QByteArray& data, const QByteArray& ending)
{
    const QByteArray text = data.toBase64();
    QByteArray wire;
    for (qsizetype pos = 0; pos < text.size(); pos += 76) {
        wire += text.mid(pos, 76);
        // A full line gets its line end even when it is the last. 57 bytes give 76 characters and
        // one CR LF; 58 give 80, so a full line, CR LF and 4 characters with no line end of their
        // own. Empty data leaves just the ending.
        if (text.size() - pos >= 76)
            wire += "\r\n";
    }
    return wire + ending;
}

// RFC 4648, section 10.
TEST_F(CEncoderTest, Rfc4648VectorsAndArbitraryBytes)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    CEncoder encoder;
    for (const auto& [in, out] : vectors) {
        SCOPED_TRACE(in);
        // Encode must replace what the array held; with the empty vector, leftover text would
        // show.
        QByteArray encoded("stale");
        encoder.Encode(QByteArray(in), encoded, 0);
        EXPECT_EQ(encoded, QByteArray(out));
        EXPECT_EQ(encoder.EncodeString(QString::fromLatin1(in), 0), QString::fromLatin1(out));
    }
    for (const qsizetype length : {1, 2, 3, 4, 255, 256, 1000, 4099}) {
        const QByteArray bytes = RandomBytes(length);
        QByteArray encoded;
        encoder.Encode(bytes, encoded);
        EXPECT_EQ(encoded, bytes.toBase64()) << length;
        // Three bytes make four characters, and a started group is padded to a full one: 4 bytes
        // give 4 * (6 / 3) = 8 characters.
        EXPECT_EQ(encoded.size(), 4 * ((length + 2) / 3));
    }
    // Takes in the zero byte and those above 127, which a mix-up with text or signed characters
    // would spoil.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QByteArray encoded;
    encoder.Encode(all, encoded);
    EXPECT_EQ(encoded, all.toBase64());
}

TEST_F(CEncoderTest, StringsAreEncodedInTheAnsiCodePage)
{
    CEncoder encoder;
    EXPECT_EQ(encoder.EncodeString(QStringLiteral("é")), QStringLiteral("6Q=="));   // E9
    EXPECT_EQ(encoder.EncodeString(QStringLiteral("€")), QStringLiteral("gA=="));   // 80 in Windows-1252
    EXPECT_EQ(encoder.EncodeString(QStringLiteral("日")), QStringLiteral("Pw=="));  // "?"
    EXPECT_EQ(encoder.EncodeString(QStringLiteral("user:pässword")),
              QString::fromLatin1(QByteArray("user:p\xE4ssword").toBase64()));
}

TEST_F(CEncoderTest, OtherSchemesDoNothing)
{
    CEncoder encoder;
    QByteArray encoded("kept");
    // An unknown scheme leaves the output argument as it was, so "kept" survives, while the string
    // form returns an empty string. On a socket nothing is written, not even the ending.
    encoder.Encode(QByteArray("abc"), encoded, 1);
    EXPECT_EQ(encoded, QByteArray("kept"));
    EXPECT_EQ(encoder.EncodeString(QStringLiteral("abc"), -1), QString());

    QBuffer socket;
    socket.open(QIODevice::WriteOnly);
    encoder.EncodeStringToSocket(QStringLiteral("abc"), &socket, 2);
    encoder.EncodeFileToSocket(WriteFile(QStringLiteral("a.bin"), "abc"), &socket, 2);
    EXPECT_TRUE(socket.data().isEmpty());
}

TEST_F(CEncoderTest, FilesStreamAsLinesOf76)
{
    CEncoder encoder;
    // Lengths on both sides of a whole line (57 bytes) and of larger multiples of it, where a
    // reader working in blocks could break a line or pad too early. 1032 is a multiple of 3 but
    // not of 57, so its text has no padding yet stops within a line.
    for (const qsizetype length : {0, 1, 2, 56, 57, 58, 113, 114, 1032, 3 * 1032, 57 * 1024, 57 * 1024 + 1,
                                   57 * 2048 + 2, 200000}) {
        SCOPED_TRACE(length);
        const QByteArray data = RandomBytes(length);
        const QString path = WriteFile(QStringLiteral("attach.bin"), data);
        QBuffer socket;
        socket.open(QIODevice::WriteOnly);
        encoder.EncodeFileToSocket(path, &socket);
        EXPECT_EQ(socket.data(), Wire(data, "\r\n\r\n"));
    }

    // 57 bytes: one full line, its line end, then the blank line ending.
    QBuffer socket;
    socket.open(QIODevice::WriteOnly);
    encoder.EncodeFileToSocket(WriteFile(QStringLiteral("57.bin"), QByteArray(57, 'x')), &socket);
    EXPECT_EQ(socket.data().size(), 76 + 2 + 4);
    EXPECT_TRUE(socket.data().endsWith("\r\n\r\n\r\n"));
}

TEST_F(CEncoderTest, StringsStreamAsLinesOf76)
{
    CEncoder encoder;
    for (const qsizetype length : {0, 1, 57, 58, 114, 500}) {
        SCOPED_TRACE(length);
        const QString text(length, QLatin1Char('k'));
        QBuffer socket;
        socket.open(QIODevice::WriteOnly);
        encoder.EncodeStringToSocket(text, &socket);
        // Strings end with a single CR LF, files with two. The text is plain ASCII, so its Latin-1
        // bytes match those of the ANSI code page.
        EXPECT_EQ(socket.data(), Wire(text.toLatin1(), "\r\n"));
    }
}

TEST_F(CEncoderTest, FailuresAreReportedAndStopTheSending)
{
    CEncoder encoder;
    TraceLog::Instance().ClearRecent();

    // A missing file sends nothing.
    QBuffer socket;
    socket.open(QIODevice::WriteOnly);
    encoder.EncodeFileToSocket(PathIn(QStringLiteral("missing.bin")), &socket);
    EXPECT_TRUE(socket.data().isEmpty());
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("missing.bin")));

    // A socket that refuses data midway gets nothing more, not even the ending.
    const QString path = WriteFile(QStringLiteral("big.bin"), RandomBytes(57 * 3000));
    // 171000 bytes become 228000 characters plus 6000 for line ends, far more than the device
    // takes, so the refusal falls in the middle of the file.
    FailingDevice refusing(100000);
    encoder.EncodeFileToSocket(path, &refusing);
    EXPECT_LE(refusing.Written().size(), 100000);
    EXPECT_FALSE(refusing.Written().endsWith("\r\n\r\n"));
    // What did arrive has to be an unbroken beginning of the right output: no piece may be skipped
    // and a later one sent.
    EXPECT_TRUE(Wire(TempHomeTest::ReadFile(path), "\r\n\r\n").startsWith(refusing.Written()));

    // A socket that is not open, or none at all.
    QBuffer closed;
    encoder.EncodeStringToSocket(QStringLiteral("secret-password"), &closed);
    encoder.EncodeStringToSocket(QStringLiteral("secret-password"), nullptr);
    EXPECT_TRUE(closed.data().isEmpty());
    // The text sent (a password in AUTH LOGIN) never reaches the log.
    EXPECT_FALSE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
}

TEST_F(CEncoderTest, StreamsOverLoopbackSocket)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(client.waitForConnected(10000));
    ASSERT_TRUE(server.waitForNewConnection(10000));
    // The server object owns this socket, so the test does not delete it.
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(peer);

    const QByteArray data = RandomBytes(100000);
    CEncoder encoder;
    encoder.EncodeFileToSocket(WriteFile(QStringLiteral("mail.bin"), data), &client);
    // Two sends in a row on one connection: the second must follow the first directly, with
    // nothing lost or mixed.
    encoder.EncodeStringToSocket(QStringLiteral("user"), &client);
    const QByteArray expected = Wire(data, "\r\n\r\n") + Wire("user", "\r\n");

    QByteArray received;
    while (received.size() < expected.size()) {
        // Both ends live in this thread and no event loop runs, so the client's buffer empties
        // only while something waits on it. The loop alternates short waits for writing and
        // reading, so that neither end blocks the other.
        if (client.bytesToWrite() > 0)
            client.waitForBytesWritten(100);
        if (peer->waitForReadyRead(100))
            received += peer->readAll();
        else if (client.bytesToWrite() == 0 && peer->bytesAvailable() == 0 && !peer->isOpen())
            break;
    }
    EXPECT_EQ(received, expected);
}

} // namespace
