// The message text writer: line layout of Base64, the SMTP data filter, the
// Date line's zone, and the encoded forms of headers and file names.
#include "mail_ftp/mime_writer.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(MimeWriterTest, Base64LinesAreSeventySixCharactersEndedByAnEmptyLine)
{
    struct Case {
        int bytes;
        QList<int> lineLengths;  // then one empty line
    };
    const Case cases[] = {
        {57, {76, 0}},     // exactly one line: followed by two empty lines
        {60, {76, 4}},     // a full line, four characters, one empty line
        {1, {4}},
        {114, {76, 76, 0}},
        {1032 * 3 + 2, {}}, // crosses blocks: checked by decoding only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        QByteArray data(c.bytes, '\0');
        for (int i = 0; i < c.bytes; ++i)
            data[i] = static_cast<char>(i * 7 + 3);
        // Fed in uneven pieces, as a file is read.
        MimeWriter::Base64Lines lines;
        QByteArray out;
        for (int at = 0; at < c.bytes; at += 5)
            out += lines.Feed(data.mid(at, 5));
        out += lines.Finish();
        ASSERT_TRUE(out.endsWith("\r\n\r\n"));
        QList<QByteArray> split = out.chopped(4).split('\n');
        QByteArray joined;
        QList<int> lengths;
        for (QByteArray line : split) {
            if (line.endsWith('\r'))
                line.chop(1);
            lengths << static_cast<int>(line.size());
            EXPECT_LE(line.size(), 76);
            joined += line;
        }
        EXPECT_EQ(QByteArray::fromBase64(joined), data);
        if (!c.lineLengths.isEmpty()) {
            EXPECT_EQ(lengths, c.lineLengths);
        }
    }
}

TEST(MimeWriterTest, DataFilterEndsEveryLineWithCrLfAndDoublesLeadingPeriods)
{
    struct Case {
        QList<QByteArray> pieces;
        QByteArray expected;
    };
    const Case cases[] = {
        {{"a\nb\rc\r\nd"}, "a\r\nb\r\nc\r\nd"},
        {{".\r\n", ".x\r\n", "y.\r\n"}, "..\r\n..x\r\ny.\r\n"},
        {{"a\r", "\n.", "b"}, "a\r\n..b"},            // CR LF split across pieces
        {{"a\r", ".b"}, "a\r\n..b"},                  // a lone CR at a piece's end
        {{"x\n.\r\n.\n"}, "x\r\n..\r\n..\r\n"},
        {{"end\r"}, "end\r\n"},                       // finished by Finish
    };
    for (const Case& c : cases) {
        MimeWriter::DataFilter filter;
        QByteArray out;
        for (const QByteArray& piece : c.pieces)
            out += filter.Feed(piece);
        out += filter.Finish();
        EXPECT_EQ(out, c.expected);
    }
}

TEST(MimeWriterTest, DateLineCarriesTheOffsetOfLocalTime)
{
    struct Case {
        int offsetSeconds;
        const char* expected;
    };
    const Case cases[] = {
        {-5 * 3600, "Tue, 03 Mar 2026 09:05:07 -0500"},
        {5 * 3600 + 1800, "Tue, 03 Mar 2026 09:05:07 +0530"},
        {0, "Tue, 03 Mar 2026 09:05:07 +0000"},
        {3600, "Tue, 03 Mar 2026 09:05:07 +0100"},
    };
    for (const Case& c : cases) {
        const QDateTime when(QDate(2026, 3, 3), QTime(9, 5, 7), QTimeZone(c.offsetSeconds));
        EXPECT_EQ(MimeWriter::DateText(when), QByteArray(c.expected));
    }
}

TEST(MimeWriterTest, HeadersKeepTheirOrderAndEncodeWhatIsNotAscii)
{
    MimeWriter::Message message;
    message.sender = {QStringLiteral("me@example.com"), QString()};
    message.to = {{QStringLiteral("a@example.com"), QStringLiteral("Ann \"A\" B")},
                  {QStringLiteral("b@example.com"), QString()},
                  {QStringLiteral("c@example.com"), QStringLiteral("Zoë")}};
    message.subject = QStringLiteral("Tab\there\r\nX-Evil: 1");
    message.mailer = QStringLiteral("Kestrelquill v4.0");
    const QByteArray headers =
        MimeWriter::Headers(message, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone(0)));
    EXPECT_EQ(headers,
              "From: <me@example.com>\r\n"
              "To: \"Ann \\\"A\\\" B\" <a@example.com>, \r\n"
              "\t<b@example.com>, \r\n"
              "\t=?utf-8?B?Wm/Dqw==?= <c@example.com>\r\n"
              "Date: Thu, 01 Jan 2026 00:00:00 +0000\r\n"
              "Subject: Tab here  X-Evil: 1\r\n"
              "X-Mailer: Kestrelquill v4.0\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=\"utf-8\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n");

    // A long ASCII subject folds before blanks, each line within 78 where its
    // words allow and never past 998; unfolded it is the text again. A word
    // too long for any line makes it encoded words.
    struct FoldCase {
        QString text;
        bool encoded;
        qsizetype longestLine; // with its CR
    };
    QString words;
    for (int i = 0; i < 150; ++i)
        words += QStringLiteral("keyword%1  ").arg(i);
    const QList<FoldCase> folds{
        {words.trimmed(), false, 79},
        {QString(900, u'a') + QStringLiteral(" ") + QString(900, u'b') + QStringLiteral(" end   "), false, 999},
        {QStringLiteral("short ") + QString(1200, u'z'), true, 83},
    };
    for (const FoldCase& fold : folds) {
        message.subject = fold.text;
        const QByteArray all = MimeWriter::Headers(message, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone(0)));
        const qsizetype start = all.indexOf("Subject: ");
        const QByteArray header = all.mid(start, all.indexOf("\r\nX-Mailer:") - start);
        const QList<QByteArray> lines = header.split('\n');
        EXPECT_GT(lines.size(), 1);
        for (const QByteArray& line : lines) {
            EXPECT_LE(line.size(), fold.longestLine) << line.left(40).toStdString();
            EXPECT_FALSE(line.trimmed().isEmpty());
        }
        if (fold.encoded) {
            EXPECT_TRUE(header.startsWith("Subject: =?utf-8?B?"));
        } else {
            QByteArray unfolded = header.mid(9);
            unfolded.replace("\r\n", "");
            EXPECT_EQ(unfolded, fold.text.toLatin1());
        }
    }

    // A long non-ASCII subject folds into encoded words of at most 75 characters.
    const QByteArray subject = MimeWriter::HeaderText(QString(40, QChar(0x00E9)));
    for (const QByteArray& word : subject.split('\n'))
        EXPECT_LE(word.trimmed().size(), 75);
    EXPECT_EQ(MimeWriter::AttachmentName(QStringLiteral("C:\\Results\\report.zip")), QStringLiteral("report.zip"));
    EXPECT_EQ(MimeWriter::AttachmentName(QStringLiteral("/tmp/out/Bericht März.zip")), QStringLiteral("Bericht März.zip"));
    EXPECT_TRUE(MimeWriter::AttachmentPartHeader(QStringLiteral("B"), QStringLiteral("/x/Bericht März.zip"))
                    .contains("filename*=utf-8''Bericht%20M%C3%A4rz.zip"));
    EXPECT_EQ(MimeWriter::Boundary(QTime(1, 0, 0, 126)), QStringLiteral("=_UniqueBoundary_360013_BoudaryEnd=_"));
}

TEST(MimeWriterTest, QuotedPrintableLinesNeverBeginWithAPeriodNorRunPastSeventySix)
{
    const QString body = QStringLiteral(".start\n") + QString(74, QLatin1Char('x')) + QStringLiteral(".tail\r\nÄ = ü \n");
    const QByteArray qp = MimeWriter::QuotedPrintable(body);
    for (const QByteArray& line : qp.split('\n')) {
        EXPECT_FALSE(line.startsWith('.')) << line.toStdString();
        EXPECT_LE(line.trimmed().size(), 76);
    }
    EXPECT_TRUE(qp.startsWith("=2Estart\r\n"));
    EXPECT_TRUE(qp.contains("=C3=84 =3D =C3=BC=20\r\n"));
}

} // namespace
