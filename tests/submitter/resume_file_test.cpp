/*
 * Fixes the binary layout of the resume file and how it behaves when written whole, appended to,
 * cut short or damaged. Encode and Decode work on bytes, and Write and Read do the same through a
 * file. Begin, Append and AppendMark extend a file during a run and share a Tail, which has to
 * come from Begin before anything can be appended. Decoding is all or nothing: a file that fails
 * leaves the caller's content as it was.
 */
#include "submitter/resume_file.h"

#include "tests/support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The first record has no answer and the second has one, so both forms pass through the tests that
// use these.
QList<ResumeRecord> ResumeTestRecords()
{
    return {{"http://site.test/a.htm", "Alpha", "SR11_1.htm", 45000.5},
            {"http://site.test/b.htm", "Beta", "SR11_2.htm", 45000.75, "200: the URL was received."}};
}

class ResumeFileTest : public TempHomeTest {};

} // namespace

TEST_F(ResumeFileTest, TheFileIsNamedBesideTheMissionAndReadsBackWhatWasWritten)
{
    // The extension is replaced, not added to. A name with the shorter extension ".sm" gives no
    // path at all.
    EXPECT_EQ(ResumeFile::PathFor("/m/site.smis"), "/m/site._smi");
    EXPECT_EQ(ResumeFile::PathFor("a.sm"), QString());

    const QString path = PathIn("site._smi");
    ASSERT_TRUE(ResumeFile::Write(path, "/results", ResumeTestRecords()));
    // The layout, byte for byte, of a file of one short record.
    const QByteArray one = ResumeFile::Encode("/r", {{"u", "E", "f", 1.0, "ok"}});
    // Numbers are little-endian: a four-byte folder length, a four-byte record count, and a
    // two-byte length before each text. The date 1.0 is an eight-byte double. The sizes passed to
    // QByteArray are needed because the bytes contain zeros, which would otherwise end the string
    // early.
    const QByteArray golden = QByteArrayLiteral("SubmitterState003") + QByteArray("\x02\x00\x00\x00", 4) + "/r" +
                              QByteArray("\x01\x00\x00\x00", 4) + QByteArray("\x01\x00", 2) + "u" +
                              QByteArray("\x01\x00", 2) + "E" + QByteArray("\x01\x00", 2) + "f" +
                              QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8) + QByteArray("\x02\x00", 2) + "ok";
    EXPECT_EQ(one, golden);

    ResumeFile::Content content;
    ASSERT_TRUE(ResumeFile::Read(path, content));
    EXPECT_EQ(content.ResultsDir, "/results");
    ASSERT_EQ(content.Records.size(), 2);
    EXPECT_EQ(content.Records[1].Url, "http://site.test/b.htm");
    EXPECT_EQ(content.Records[1].EngineName, "Beta");
    EXPECT_EQ(content.Records[1].ResultsFile, "SR11_2.htm");
    EXPECT_DOUBLE_EQ(content.Records[1].DateSubmitted, 45000.75);
    EXPECT_EQ(content.Records[1].Answer, "200: the URL was received.");
}

// Addresses and folders of any script come back exactly, with the answer's
// words; a file of the earlier kind (Windows-1252, no words) still reads.
TEST_F(ResumeFileTest, TextsOfAnyScriptComeBackExactlyAndAnOlderFileStillReads)
{
    const QString folder = QString::fromUtf8("/home/d\xc3\xa9mo/\xce\x91\xcf\x80\xce\xbf\xcf\x84\xce\xb5\xce\xbb\xce\xad\xcf\x83\xce\xbc\xce\xb1\xcf\x84\xce\xb1");
    const ResumeRecord record{QString::fromUtf8("https://site.test/p092-\xc3\xa9\xe6\xbc\xa2.htm"),
                              QString::fromUtf8("\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1"), "SR17_92.htm", 45000.5,
                              QString::fromUtf8("200: \xe5\x8f\x97\xe7\x90\x86")};
    const QString path = PathIn("site._smi");
    ASSERT_TRUE(ResumeFile::Write(path, folder, {record}));
    ResumeFile::Content content;
    ASSERT_TRUE(ResumeFile::Read(path, content));
    EXPECT_EQ(content.ResultsDir, folder);
    ASSERT_EQ(content.Records.size(), 1);
    EXPECT_EQ(content.Records[0].Url, record.Url);
    EXPECT_EQ(content.Records[0].EngineName, record.EngineName);
    EXPECT_EQ(content.Records[0].Answer, record.Answer);

    // A text past the longest a record holds is cut before a whole character.
    const QString longPage = "https://site.test/" + QString(20000, QChar(0x6F22));
    // The address starts with 18 one-byte characters and goes on with characters of three bytes in
    // UTF-8. Of the 32767 bytes allowed, 32749 remain, which hold 10916 whole characters and leave
    // one byte over. A cut at the byte limit would split the next character.
    ASSERT_TRUE(ResumeFile::Decode(ResumeFile::Encode("/r", {{longPage, "E", "f", 1.0}}), content));
    EXPECT_EQ(content.Records[0].Url, longPage.left(18 + (32767 - 18) / 3));

    // Written by an earlier version: "caf\xe9" in Windows-1252.
    const QByteArray old = QByteArrayLiteral("SubmitterState002") + QByteArray("\x04\x00\x00\x00", 4) + "/r\xe9s" +
                           QByteArray("\x01\x00\x00\x00", 4) + QByteArray("\x0d\x00", 2) + "http://c/caf\xe9" +
                           QByteArray("\x01\x00", 2) + "E" + QByteArray("\x01\x00", 2) + "f" +
                           QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8);
    // In the older kind the lengths count Windows-1252 bytes, so the address of 13 characters has
    // length 0x0d, and a record ends with its date.
    ASSERT_TRUE(ResumeFile::Decode(old, content));
    EXPECT_EQ(content.ResultsDir, QString::fromUtf8("/r\xc3\xa9s"));
    ASSERT_EQ(content.Records.size(), 1);
    EXPECT_EQ(content.Records[0].Url, QString::fromUtf8("http://c/caf\xc3\xa9"));
    EXPECT_EQ(content.Records[0].ResultsFile, "f");
    EXPECT_TRUE(content.Records[0].Answer.isEmpty());
    // The missing byte belongs to the last date, so the only record is incomplete and the whole
    // file is refused.
    EXPECT_FALSE(ResumeFile::Decode(old.left(old.size() - 1), content)) << "a cut old file";
}

TEST_F(ResumeFileTest, ADamagedFileGivesNoEarlierResultsAtAll)
{
    const QByteArray good = ResumeFile::Encode("/results", ResumeTestRecords());
    QByteArray hugeCount = good;
    // Offsets add up from the layout: 17 bytes of header, 4 of folder length and 8 for "/results"
    // put the record count at 29. The value written is the largest signed 32-bit number, so a
    // reader must compare it with the bytes left before reserving room.
    hugeCount.replace(17 + 4 + 8, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray hugeFolder = good;
    hugeFolder.replace(17, 4, QByteArray("\x00\x00\x00\x40", 4));
    QByteArray negativeFolder = good;
    // Read as signed, these bytes are -1, which a check against the upper bound alone would let
    // through.
    negativeFolder.replace(17, 4, QByteArray("\xff\xff\xff\xff", 4));
    QByteArray longText = good;
    // The first record's address length follows the count, at offset 33. It now claims 32767
    // bytes, far more than the file holds.
    longText.replace(17 + 4 + 8 + 4, 2, QByteArray("\xff\x7f", 2));
    QByteArray zeroCount = good.left(17 + 4 + 8) + QByteArray(4, '\0');
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut in the last date", good.left(good.size() - 3)},
        {"count beyond the bytes", hugeCount},
        {"folder beyond the bytes", hugeFolder},
        {"negative folder length", negativeFolder},
        {"text beyond the bytes", longText},
        {"no record", zeroCount},
        {"another header", QByteArray("SubmitterState001") + good.mid(17)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        ResumeFile::Content content;
        // The marker value shows that Decode fills the caller's object only after everything has
        // been read, even when the damage sits in the last date.
        content.ResultsDir = "untouched";
        EXPECT_FALSE(ResumeFile::Decode(c.bytes, content)) << c.what;
        EXPECT_EQ(content.ResultsDir, "untouched") << c.what;
        EXPECT_TRUE(content.Records.isEmpty()) << c.what;
    }
}

TEST_F(ResumeFileTest, AppendedSuccessesReadAsAWholeWriteAndMarksTellWhatTheHistoryHolds)
{
    const QString path = PathIn("site._smi");
    const QList<ResumeRecord> records = ResumeTestRecords();
    const ResumeRecord third{"http://site.test/c.htm", "Gamma", "SR11_3.htm", 45001.0};
    ResumeFile::Tail tail;
    // A fresh Tail belongs to no file, so Append refuses it and the caller has to call Begin
    // first.
    EXPECT_FALSE(ResumeFile::Append(path, tail, third)) << "no file begun";

    // The first record was saved with the history before this run appended.
    ASSERT_TRUE(ResumeFile::Begin(path, "/results", {records[0]}, tail));
    ASSERT_TRUE(ResumeFile::Append(path, tail, records[1]));
    ASSERT_TRUE(ResumeFile::AppendMark(path, tail));
    ASSERT_TRUE(ResumeFile::Append(path, tail, third));
    ResumeFile::Content content;
    ASSERT_TRUE(ResumeFile::Read(path, content));
    ASSERT_EQ(content.Records.size(), 3);
    // The mark covers the records before it: the one given to Begin and the first one appended.
    // The third came after the mark, so 2 of 3 are recorded.
    EXPECT_EQ(content.Recorded, 2);
    EXPECT_EQ(content.Records[2].EngineName, "Gamma");
    // Encoding the result again gives the same bytes as a plain write of the three records, so
    // marks and appending leave no trace in what is read.
    EXPECT_EQ(ResumeFile::Encode(content.ResultsDir, content.Records),
              ResumeFile::Encode("/results", {records[0], records[1], third}));

    // Cut after a record but before its count: the file reads as before it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QByteArray before = whole.left(static_cast<qsizetype>(tail.Bytes));
    QByteArray cut = before;
    QByteArray extra;
    {
        const QByteArray withFourth = ResumeFile::Encode("x", {{"http://site.test/d.htm", "D", "f", 2.0}});
        // Strips the header, the folder length, the one-byte folder "x" and the count, which
        // leaves the bytes of the bare record.
        extra = withFourth.mid(17 + 4 + 1 + 4);
    }
    cut.append(extra);
    // The fourth record is present but not yet counted, so it is ignored and the three before it
    // survive.
    ASSERT_TRUE(ResumeFile::Decode(cut, content));
    EXPECT_EQ(content.Records.size(), 3);

    // A file that changed under the run is left alone and the run writes it whole.
    ASSERT_TRUE(ResumeFile::Write(path, "/results", {records[0]}));
    EXPECT_FALSE(ResumeFile::Append(path, tail, third));
    // A failed Append sets the tail to -1, which marks it as no longer usable for this file.
    EXPECT_EQ(tail.Bytes, -1);
    ASSERT_TRUE(ResumeFile::Read(path, content));
    EXPECT_EQ(content.Records.size(), 1);
    EXPECT_EQ(content.Recorded, 1) << "a file without marks is all in the history";

    // Only marks: no results.
    ASSERT_TRUE(ResumeFile::Begin(path, "/results", {}, tail));
    // A begun file without records is refused like a record count of zero, so a run without
    // successes offers nothing to resume.
    EXPECT_FALSE(ResumeFile::Read(path, content));
}
