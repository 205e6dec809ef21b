/*
 * Holds CReportsDataFile to an exact byte layout: a header of eight magic bytes and a
 * little-endian 32-bit record count, then the records one behind the other. Most tests follow one
 * path: build rows or raw bytes, open the file, append or read, close it, and compare the bytes on
 * disk with bytes built independently by Header, Record and File. SampleRow and SampleValues are
 * two hand-written forms of the same record and must be changed together. The later tests cover
 * damage, failed appends, replacements, and the remembered state that lets an append skip walking
 * the records.
 */
#include "core/data_store_file.h"
#include "core/data_store_record.h"
#include "core/file.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "reports/data_file_chain_record.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "tests/support/results_file_bytes.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace ResultsFileBytes;

namespace {

// The time defaults to midnight, so a call with three arguments gives a whole day. The result is
// the double that RunDate holds in memory, not the text the file stores.
double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return OleDate::FromDateAndTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A row and its stored values, written out by hand.
std::shared_ptr<CReportsResult> SampleRow()
{
    // Each call makes a new row, so a test can change its copy without touching the row another
    // call returned.
    auto row = std::make_shared<CReportsResult>();
    row->SetRunDate(Date(2024, 3, 15, 9, 15, 2));
    row->SetStatusCode("SUCCESS");
    row->SetEngine("Google");
    row->SetKeyword("blue widgets");
    row->SetUrl("http://www.example.com/");
    // Index 0 is stored as Position and index 1 as PositionExcludingSponsored. The values differ
    // (-1 and 12) so that swapping the two would show in the bytes.
    row->SetPosition(0, -1);
    row->SetPosition(1, 12);
    row->SetPage(2);
    row->SetMatchesScanned(30);
    row->SetDetailLink("#G1");
    // One flag is false and two are true, so both stored forms, "0" and "-1", occur in the
    // expected bytes.
    row->SetIsSponsoredListing(false);
    row->SetIsFromUserDomain(true);
    row->SetPagesFound(true);
    // Work values that are never stored.
    row->SetLastPosition(0, "7");
    row->SetLastUrl("http://old/");
    row->SetChange(1, "+1");
    row->SetTag(3);
    return row;
}

Values SampleValues()
{
    // The order is the order of the fields in the record, from RunDate to PagesFound. Numbers are
    // plain decimal text, and a true flag is written as "-1", a false one as "0".
    return Values{"2024-03-15 09:15:02", "SUCCESS", "Google", "blue widgets", "http://www.example.com/",
                  "-1", "12", "2", "30", "#G1", "0", "-1", "-1"};
}

} // namespace

class ReportsDataFileTest : public TempHomeTest {};

TEST_F(ReportsDataFileTest, NewFileIsTheTwelveByteHeader)
{
    const QString path = PathIn("History3-7.dat");
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    EXPECT_EQ(file.ResultCount(), 0);
    file.CloseDataFile();
    // The length 12 is given because the literal holds zero bytes; without it QByteArray would
    // stop at the first of them and compare eight bytes only.
    EXPECT_EQ(ReadFile(path), QByteArray("BMDS0000\x00\x00\x00\x00", 12));
}

TEST_F(ReportsDataFileTest, OneRowGoldenBytes)
{
    const QString path = PathIn("LastRun3-7.dat");
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    ASSERT_TRUE(file.WriteNextResult(SampleRow()));
    EXPECT_EQ(file.ResultCount(), 1);
    file.CloseDataFile();

    const QByteArray bytes = ReadFile(path);
    // Comparing the whole file also proves that none of the work values set in SampleRow was
    // written, since an extra field would change the bytes.
    EXPECT_EQ(bytes, Header(1) + Record(1, SampleValues()));
    // The first record starts at byte 12 with its name "r1", then 13 fields in a
    // one-dimensional list of 13 elements from index 1; RunDate comes first.
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("\x01\x00\x00\x00", 4));
    // The 30 bytes are the counted name (4), field count (4), number of dimensions (2), element
    // count (4), lower bound (4), the counted field name RunDate (9), the value's length (2) and
    // its first character. That length is 0x13 = 19, the size of "2024-03-15 09:15:02". The
    // literal is split before "2" because a hex escape would otherwise take in the digit.
    EXPECT_EQ(bytes.mid(12, 30), QByteArray("\x02\x00r1\x0d\x00\x00\x00\x01\x00\x0d\x00\x00\x00\x01\x00\x00\x00"
                                            "\x07\x00RunDate\x13\x00" "2",
                                            30));
    // A small field in full: a 16-bit length of 4, "Page", a 16-bit length of 1, and the text "2",
    // which makes 2 + 4 + 2 + 1 = 9 bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("\x04\x00Page\x01\x00" "2", 9)));

    // Read back: every stored field, and none of the work values.
    CReportsDataFile reader;
    ASSERT_TRUE(reader.OpenDataFile(path));
    std::shared_ptr<CReportsResult> row;
    ASSERT_TRUE(reader.GetNextResult(row));
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->RunDate(), Date(2024, 3, 15, 9, 15, 2));
    EXPECT_EQ(row->StatusCode(), "SUCCESS");
    EXPECT_EQ(row->Keyword(), "blue widgets");
    EXPECT_EQ(row->Url(), "http://www.example.com/");
    EXPECT_EQ(row->Position(0), -1);
    EXPECT_EQ(row->Position(1), 12);
    EXPECT_EQ(row->Page(), 2);
    EXPECT_EQ(row->MatchesScanned(), 30);
    EXPECT_EQ(row->DetailLink(), "#G1");
    EXPECT_FALSE(row->IsSponsoredListing());
    EXPECT_TRUE(row->IsFromUserDomain());
    EXPECT_TRUE(row->PagesFound());
    EXPECT_TRUE(row->LastPosition(0).isEmpty());
    EXPECT_TRUE(row->LastUrl().isEmpty());
    EXPECT_EQ(row->Tag(), 0);
    // The header counts one record, so a second read answers false instead of handing out the same
    // row again.
    EXPECT_FALSE(reader.GetNextResult(row));
}

TEST_F(ReportsDataFileTest, AppendingGoesOnFromTheHeaderCount)
{
    // Five equal records are enough here: in the file they differ by their names, which follow
    // their places from "r1" on.
    QList<Values> five(5, SampleValues());
    const QString path = WriteFile("History3-1.dat", File(five));
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    EXPECT_EQ(file.ResultCount(), 5);
    ASSERT_TRUE(file.WriteNextResult(SampleRow()));
    EXPECT_EQ(file.ResultCount(), 6);
    file.CloseDataFile();
    five.append(SampleValues());
    EXPECT_EQ(ReadFile(path), File(five)); // the new record is "r6" and the count 6

    // Writing many rows at once, and none.
    CReportsResults rows;
    for (int i = 0; i < 3; ++i)
        *rows.Add() = *SampleRow();
    ASSERT_TRUE(file.OpenDataFile(path));
    // An empty set is a success that adds nothing, so the count stays at 6 and the three rows
    // after it bring it to 9.
    ASSERT_TRUE(file.WriteResultsData(CReportsResults()));
    ASSERT_TRUE(file.WriteResultsData(rows));
    EXPECT_EQ(file.ResultCount(), 9);
    file.CloseDataFile();
    five.append(QList<Values>(3, SampleValues()));
    EXPECT_EQ(ReadFile(path), File(five));
}

TEST_F(ReportsDataFileTest, ReadingAndWritingRequireAnOpenFileAndARow)
{
    CReportsDataFile file;
    CReportsResult row;
    CReportsResults rows;
    // Before a file is open, both write calls and both read calls answer false; they do not open
    // anything themselves.
    EXPECT_FALSE(file.WriteNextResult(&row));
    EXPECT_FALSE(file.GetNextResult(row));
    EXPECT_FALSE(file.WriteResultsData(rows));
    EXPECT_FALSE(file.ReadResultsData(rows));
    ASSERT_TRUE(file.OpenDataFile(PathIn("a.dat")));
    // A null row is refused even though the file is now open, so the failure here comes from the
    // row alone.
    EXPECT_FALSE(file.WriteNextResult(nullptr));
    // A file that counts 0 reads as no rows.
    EXPECT_TRUE(file.ReadResultsData(rows));
    EXPECT_EQ(rows.Count(), 0);
    // ReadResultsData reports success on an empty file while GetNextResult reports false: the
    // first had nothing left undone, the second had no row to give.
    EXPECT_FALSE(file.GetNextResult(row));
}

TEST_F(ReportsDataFileTest, StoredNumbersAndFlagsAreReadAsTheFileHoldsThem)
{
    struct Case {
        QByteArray stored;
        qint16 number;
        bool flag;
    };
    // A half goes to the even neighbour, so "3.5" gives 4 but "2.5" gives 2. Leading blanks are
    // skipped and a number at the front counts, so "12abc" gives 12. Text without one, such as
    // "True" or an empty string, gives 0. A flag is true for any of these texts whose number is
    // not 0.
    const Case cases[] = {
        {"3.5", 4, true},  {"2.5", 2, true}, {"12abc", 12, true}, {"", 0, false}, {" 7", 7, true},
        {"-2", -2, true},  {"True", 0, false}, {"0", 0, false},  {"-1", -1, true},
    };
    QList<Values> records;
    for (const Case& c : cases) {
        Values v = SampleValues();
        // The same text goes into all four number fields and, below, into all three flag fields,
        // so each case checks seven fields with one record.
        v.Position = v.PositionExcludingSponsored = v.Page = v.MatchesScanned = c.stored;
        v.IsSponsoredListing = v.IsFromUserDomain = v.PagesFound = c.stored;
        records.append(v);
    }
    const QString path = WriteFile("numbers.dat", File(records));
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResults rows;
    ASSERT_TRUE(file.ReadResultsData(rows));
    ASSERT_EQ(rows.Count(), static_cast<qint32>(std::size(cases)));
    for (int i = 0; i < rows.Count(); ++i) {
        // Item counts from 1 while the array counts from 0, hence the shift by one.
        const auto row = rows.Item(i + 1);
        SCOPED_TRACE(cases[i].stored.constData());
        EXPECT_EQ(row->Position(0), cases[i].number);
        EXPECT_EQ(row->Position(1), cases[i].number);
        EXPECT_EQ(row->Page(), cases[i].number);
        EXPECT_EQ(row->MatchesScanned(), cases[i].number);
        EXPECT_EQ(row->IsSponsoredListing(), cases[i].flag);
        EXPECT_EQ(row->IsFromUserDomain(), cases[i].flag);
        EXPECT_EQ(row->PagesFound(), cases[i].flag);
    }
}

TEST_F(ReportsDataFileTest, UnknownAndMissingFieldsKeepTheReusedRowsValues)
{
    // Record 2 names its URL "url" and holds only four fields.
    QByteArray second = Counted("r2") + Le32(4) + Le16(1) + Le32(4) + Le32(1);
    // Field names are matched with their case: "url" is not "URL", so this value is dropped and
    // the row keeps the address from record 1.
    second += Counted("url") + Counted("http://lower/");
    second += Counted("Keyword") + Counted("second");
    second += Counted("RunDate") + Counted("");
    second += Counted("Page") + Counted("9");
    const QString path = WriteFile("fields.dat", Header(2) + Record(1, SampleValues()) + second);

    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    // One row object takes both records. Fields the second record lacks therefore still show the
    // values of the first, which a caller reusing a row has to expect.
    CReportsResult row;
    ASSERT_TRUE(file.GetNextResult(row));
    ASSERT_TRUE(file.GetNextResult(row));
    EXPECT_EQ(row.Keyword(), "second");
    EXPECT_EQ(row.Page(), 9);
    EXPECT_EQ(row.Url(), "http://www.example.com/");
    EXPECT_DOUBLE_EQ(row.RunDate(), Date(2024, 3, 15, 9, 15, 2)); // an empty date leaves it
    EXPECT_EQ(row.DetailLink(), "#G1");
    EXPECT_FALSE(file.GetNextResult(row));
}

TEST_F(ReportsDataFileTest, DatesOfTheUsFormAreRead)
{
    Values v = SampleValues();
    v.RunDate = "3/15/2024 9:15:02 PM";
    const QString path = WriteFile("us.dat", File({v}));
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResult row;
    ASSERT_TRUE(file.GetNextResult(row));
    // The PM hour is turned into 24-hour time: 9:15:02 PM becomes 21:15:02. Reading accepts this
    // form, though SampleRow's date is written as year-month-day.
    EXPECT_DOUBLE_EQ(row.RunDate(), Date(2024, 3, 15, 21, 15, 2));
}

TEST_F(ReportsDataFileTest, TextsBeyondWindows1252ReadBackAsWritten)
{
    auto row = SampleRow();
    row->SetKeyword(QStringLiteral("Stra\u00dfe"));
    row->SetUrl(QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.example/"));
    const QString path = PathIn("texts.dat");
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    ASSERT_TRUE(file.WriteNextResult(row));
    file.CloseDataFile();

    const QByteArray bytes = ReadFile(path);
    // The sharp s exists in Windows-1252 as the single byte 0xDF, so the keyword takes six bytes
    // and no prefix. The literal is split because "e" would otherwise be read as part of the hex
    // escape.
    EXPECT_TRUE(bytes.contains(Counted("Stra\xdf" "e")));
    // Cyrillic has no place in Windows-1252, so the text is stored as UTF-8 behind the nine
    // characters %EF%BB%BF. The 16-bit length in front covers the prefix as well as the UTF-8
    // bytes.
    EXPECT_TRUE(bytes.contains(Counted("%EF%BB%BF" + QStringLiteral("http://\u043c\u043e\u0441\u043a\u0432\u0430.example/").toUtf8())));
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResult back;
    ASSERT_TRUE(file.GetNextResult(back));
    EXPECT_EQ(back.Keyword(), row->Keyword());
    EXPECT_EQ(back.Url(), row->Url());
}

TEST_F(ReportsDataFileTest, EachRecordReadsItsOwnTextsWhereverTheyRepeatTheRecordBefore)
{
    // Texts as the record before stored them, of the same length but other
    // units, back to an earlier one, empty, and beyond Windows-1252.
    struct Texts {
        const char16_t* engine;
        const char16_t* keyword;
        const char16_t* url;
    };
    // Neighbours are chosen so that a reader or writer reusing the previous text on too weak a
    // test would fail: "blue widgets" and "blue widgetz" have the same length and differ in the
    // last character, and the two Cyrillic addresses differ in one letter.
    const Texts records[] = {
        {u"Alpha", u"blue widgets", u"http://a.example/"},  {u"Alpha", u"blue widgets", u"http://a.example/"},
        {u"Alpha", u"blue widgetz", u"http://b.example/"},  {u"Betas", u"blue widgets", u"http://a.example/"},
        {u"Alpha", u"", u"http://a.example/"},              {u"Alpha", u"Stra\u00dfe", u"http://\u043c.example/"},
        {u"Alpha", u"Stra\u00dfe", u"http://\u043c.example/"}, {u"Alpha", u"Strasse", u"http://\u043d.example/"},
    };
    const QString path = PathIn("repeats.dat");
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    for (const Texts& texts : records) {
        auto row = SampleRow();
        row->SetEngine(QString::fromUtf16(texts.engine));
        row->SetKeyword(QString::fromUtf16(texts.keyword));
        row->SetUrl(QString::fromUtf16(texts.url));
        ASSERT_TRUE(file.WriteNextResult(row));
    }
    file.CloseDataFile();
    ASSERT_TRUE(file.OpenDataFile(path));
    // The row is reused on purpose, so a text wrongly left over from the record before would be
    // seen. The empty keyword of the fifth record must replace the one before it.
    CReportsResult back;
    for (const Texts& texts : records) {
        ASSERT_TRUE(file.GetNextResult(back));
        EXPECT_EQ(back.Engine(), QString::fromUtf16(texts.engine));
        EXPECT_EQ(back.Keyword(), QString::fromUtf16(texts.keyword));
        EXPECT_EQ(back.Url(), QString::fromUtf16(texts.url));
        // StatusCode is the same in all records and must still be there after each read, whatever
        // changed around it.
        EXPECT_EQ(back.StatusCode(), QStringLiteral("SUCCESS"));
    }
    EXPECT_FALSE(file.GetNextResult(back));
}

TEST_F(ReportsDataFileTest, AnotherMagicIsRefused)
{
    const QByteArray good = File({SampleValues()});
    // Each of the eight magic bytes is altered in turn, so all of them have to be compared.
    // Flipping 0x20 turns "B" into "b", which also shows that case matters.
    for (int i = 0; i < 8; ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x20);
        const QString path = WriteFile("bad.dat", bad);
        CReportsDataFile file;
        EXPECT_FALSE(file.OpenDataFile(path)) << i;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.WriteNextResult(SampleRow()));
        // A refused file must keep its bytes: neither the open nor the write attempted afterwards
        // may put a fresh header over it.
        EXPECT_EQ(ReadFile(path), bad);
    }
}

TEST_F(ReportsDataFileTest, DamagedFilesAreReadUpToTheDamage)
{
    const QByteArray record = Record(1, SampleValues());
    const QByteArray twoRecords = record + Record(2, SampleValues());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
        int readable; // records GetNextResult reads before it answers False
    };
    // These records are damaged in one place each, in the part before the field texts or in the
    // first text length. They claim far more than follows, such as a text of 0xffff = 65535 bytes
    // with seven present, so a length has to be checked against the bytes left before it is used.
    QByteArray hugeList = Counted("r1") + Le32(13) + Le16(1) + Le32(0x7fffffff) + Le32(1);
    QByteArray hugeText = Counted("r1") + Le32(13) + Le16(1) + Le32(13) + Le32(1) + Le16(0xffff) + "RunDate";
    QByteArray twoDims = Counted("r1") + Le32(13) + Le16(2) + Le32(13) + Le32(1);
    QByteArray hugeFieldCount = Counted("r1") + Le32(0x7fffffff) + Le16(1) + Le32(13) + Le32(1);
    // Opening judges the header: a short magic or a negative count is refused there. A count that
    // promises too much still opens, and the lack shows when the records are read.
    const Case cases[] = {
        {"shorter than the magic", "BMDS", false, 0},
        {"empty but for the magic", "BMDS0000", true, 0},
        {"negative count", Header(-1) + record, false, 0},
        {"count past the records", Header(3) + twoRecords, true, 2},
        {"record cut short", Header(2) + twoRecords.left(twoRecords.size() - 5), true, 1},
        {"list count past the end", Header(1) + hugeList, true, 0},
        {"text length past the end", Header(1) + hugeText, true, 0},
        {"two-dimensional list", Header(1) + twoDims, true, 0},
        {"field count beyond 16 bits", Header(1) + hugeFieldCount, true, 0},
        {"huge count, no records", Header(0x7fffffff), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile("damaged.dat", c.bytes);
        CReportsDataFile file;
        ASSERT_EQ(file.OpenDataFile(path), c.opens);
        if (!c.opens)
            continue;
        CReportsResult row;
        int read = 0;
        // The count is tested first, so a file counting 0 is never asked for a record. With a
        // count of 3 and two records present, the third call answers false and the loop ends with
        // read at 2.
        for (qint32 i = 0; i < file.ResultCount() && file.GetNextResult(row); ++i)
            ++read;
        EXPECT_EQ(read, c.readable);
        EXPECT_TRUE(file.AtEnd());
        EXPECT_FALSE(file.GetNextResult(row));
        // ReadResultsData stops at the first record it cannot read.
        CReportsResults rows;
        // With a count of 0 there is no record to fail on, so ReadResultsData would succeed and
        // the checks below would not apply.
        if (file.ResultCount() > 0) {
            // The loop above has moved the reading position, so the file is opened again to start
            // from the first record.
            file.CloseDataFile();
            ASSERT_TRUE(file.OpenDataFile(path));
            EXPECT_FALSE(file.ReadResultsData(rows));
            // The row added for the record that failed stays in the list, hence the one extra: two
            // readable records of a claimed three leave three rows. The huge count leaves one row,
            // so rows are added as reading goes and not made ahead from the count.
            EXPECT_EQ(rows.Count(), c.readable + 1);
        }
    }
    // A file cut short while it was made counts no records and can be appended to.
    const QString path = WriteFile("magic.dat", "BMDS0000");
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    ASSERT_TRUE(file.WriteNextResult(SampleRow()));
    file.CloseDataFile();
    // The append also supplies the missing four count bytes, so the result equals a file that was
    // whole from the start.
    EXPECT_EQ(ReadFile(path), File({SampleValues()}));
}

TEST_F(ReportsDataFileTest, ReplacementTakesThePathOnlyWhenCommitted)
{
    const QByteArray old = File({SampleValues()});
    const QString path = WriteFile("History3-2.dat", old);
    CReportsResults rows;
    *rows.Add() = *SampleRow();
    *rows.Add() = *SampleRow();
    {
        // The inner block matters: the file object must be destroyed before the old bytes are
        // checked, since it is the release without a commit that is tested.
        CReportsDataFile file;
        ASSERT_TRUE(file.CreateReplacement(path));
        ASSERT_TRUE(file.WriteResultsData(rows));
        CReportsResult row;
        // A replacement can be written but not read; this answers false although two rows were
        // just written.
        EXPECT_FALSE(file.GetNextResult(row));
        // Released without a commit: nothing changes.
    }
    EXPECT_EQ(ReadFile(path), old);
    CReportsDataFile file;
    ASSERT_TRUE(file.CreateReplacement(path));
    ASSERT_TRUE(file.WriteResultsData(rows));
    ASSERT_TRUE(file.CommitReplacement());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFile(path), File({SampleValues(), SampleValues()}));
    // The listing shows that the released replacement and the committed one both left no working
    // file in the directory.
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files), QStringList{"History3-2.dat"});

    // A new file made this way has the permissions of any other data file.
    CReportsDataFile fresh;
    ASSERT_TRUE(fresh.CreateReplacement(PathIn("LastRun3-2.dat")));
    // A commit without any rows is valid and gives a file of the header alone, with a count of 0.
    ASSERT_TRUE(fresh.CommitReplacement());
    ASSERT_TRUE(file.OpenDataFile(PathIn("PreviousDay3-2.dat")));
    file.CloseDataFile();
    EXPECT_EQ(QFile(PathIn("LastRun3-2.dat")).permissions(), QFile(PathIn("PreviousDay3-2.dat")).permissions());
    EXPECT_EQ(ReadFile(PathIn("LastRun3-2.dat")), Header(0));
}

TEST_F(ReportsDataFileTest, AFileHeldByAnotherOpenerIsNotOpened)
{
    // The scripted prompt answers in place of a user, and the manual clock stands in for the real
    // one. Both are set through static calls and so apply beyond this test's own objects.
    auto prompt = std::make_shared<ScriptedPrompt>();
    Prompt::SetBackend(prompt);
    Clock::SetInstance(std::make_shared<ManualClock>());
    const QString path = PathIn("History3-3.dat");
    CReportsDataFile holder;
    // The holder stays open to the end of the test; closing it earlier would let the second open
    // succeed.
    ASSERT_TRUE(holder.OpenDataFile(path));
    // The answer is queued beforehand because OpenDataFile asks its question during the call and
    // does not return until it has one.
    prompt->QueueCustom(2); // Abort
    CReportsDataFile second;
    EXPECT_FALSE(second.OpenDataFile(path));
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_EQ(prompt->Questions().at(0).title, "File Open Error");
    Prompt::SetBackend(nullptr);
}

TEST_F(ReportsDataFileTest, RecordsAreThoseOfTheRecordStoreLayout)
{
    // Whatever the texts hold, a record is byte for byte what the record
    // store's own writer makes of a record of the same name and fields.
    const QString texts[] = {
        QStringLiteral("plain"), QStringLiteral("Stra\u00dfe"), QStringLiteral("\u043c\u043e\u0441\u043a\u0432\u0430"),
        QStringLiteral("%EF%BB%BFlooks coded"), QString(), QStringLiteral("\u20ac and \u00e9"),
    };
    for (const QString& text : texts) {
        auto row = SampleRow();
        // The text "%EF%BB%BFlooks coded" is plain text that happens to begin with the prefix used
        // for coded texts, and it must still come back unchanged.
        row->SetKeyword(text);
        row->SetEngine(text);
        // -32768 and 32767 are the ends of the 16-bit range, so the sign and the full number of
        // digits are covered.
        row->SetPosition(0, -32768);
        row->SetPage(32767);
        auto entry = std::make_unique<StoreEntry>();
        entry->Record.Name = QStringLiteral("r42");
        const QStringList names = {"RunDate", "StatusCode", "Engine", "Keyword", "URL", "Position",
                                   "PositionExcludingSponsored", "Page", "MatchesScanned", "DetailLink",
                                   "IsSponsoredListing", "IsFromUserDomain", "PagesFound"};
        const QStringList values = {"2024-03-15 09:15:02", "SUCCESS", text, text, "http://www.example.com/",
                                    "-32768", "12", "32767", "30", "#G1", "0", "-1", "-1"};
        // Names and values are paired by index, and their order is the order of the stored fields;
        // moving an entry in one list alone breaks the byte comparison.
        for (int i = 0; i < names.size(); ++i)
            entry->Record.EditFields().append(StoreField{names[i], values[i]});
        StoreEntryList records;
        records.push_back(std::move(entry));
        QByteArray store;
        ASSERT_TRUE(DataStoreFile::Write(records, false, 0, &store));
        // The store's output begins with the 12-byte header, which is skipped because RecordBytes
        // gives the record alone. The number 42 becomes the record name "r42".
        EXPECT_EQ(CReportsDataFile::RecordBytes(*row, 42), store.mid(12)) << text.toStdString();

        // And it reads back as written.
        const QString path = WriteFile("layout.dat", store);
        CReportsDataFile file;
        ASSERT_TRUE(file.OpenDataFile(path));
        CReportsResult back;
        // The record is the first in the file but is named "r42", so reading in sequence does not
        // depend on the name matching the place.
        ASSERT_TRUE(file.GetNextResult(back));
        EXPECT_EQ(back.Keyword(), text);
        EXPECT_EQ(back.Position(0), -32768);
        EXPECT_EQ(back.Page(), 32767);
    }
}

TEST_F(ReportsDataFileTest, AnAppendThatFailsLeavesTheFileAsItWas)
{
    // The records of one append are counted once, after the last of them: a
    // row that cannot be stored (a text beyond the 16-bit count) ends the
    // append with the count and the bytes of before, also when more than one
    // batch of records had gone out ahead of it. Appending then goes on.
    const QByteArray before = File({SampleValues()});
    // One row ahead tests a failure within the first batch; 6000 rows test it after earlier
    // batches have already reached the file and must be taken back.
    for (const int rowsAhead : {1, 6000}) {
        SCOPED_TRACE(rowsAhead);
        const QString path = WriteFile("long.dat", before);
        CReportsResults rows;
        for (int i = 0; i < rowsAhead; ++i)
            *rows.Add() = *SampleRow();
        *rows.Add() = *SampleRow();
        // Item counts from 1, so this is the row just added. Its 70000 characters exceed 65535,
        // the most a 16-bit length can hold.
        rows.Item(rowsAhead + 1)->SetDetailLink(QString(70000, QLatin1Char('x')));
        *rows.Add() = *SampleRow();
        CReportsDataFile file;
        ASSERT_TRUE(file.OpenDataFile(path));
        EXPECT_FALSE(file.WriteResultsData(rows));
        EXPECT_EQ(file.ResultCount(), 1);
        // The bytes are compared while the file is still open: the failed append has restored them
        // by the time it returns, not at closing.
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_FALSE(file.WriteNextResult(rows.Item(rowsAhead + 1)));
        // The same open object can go on appending after both failures, and the new record becomes
        // "r2" as if they had not happened.
        ASSERT_TRUE(file.WriteNextResult(SampleRow()));
        file.CloseDataFile();
        EXPECT_EQ(ReadFile(path), File({SampleValues(), SampleValues()}));
    }
    // So too on a replacement: the rows of the failed call are not in it.
    const QString path = PathIn("replaced.dat");
    CReportsResults rows;
    *rows.Add() = *SampleRow();
    *rows.Add() = *SampleRow();
    rows.Item(2)->SetDetailLink(QString(70000, QLatin1Char('x')));
    CReportsDataFile file;
    ASSERT_TRUE(file.CreateReplacement(path));
    ASSERT_TRUE(file.WriteNextResult(SampleRow()));
    // The first of the two rows could be stored, but the call counts as one unit, so neither is
    // kept. The row written by the earlier call stays, and the commit still succeeds.
    EXPECT_FALSE(file.WriteResultsData(rows));
    ASSERT_TRUE(file.CommitReplacement());
    EXPECT_EQ(ReadFile(path), File({SampleValues()}));
}

TEST_F(ReportsDataFileTest, AppendingCutsWhatAFailedAppendLeftBehindTheCount)
{
    // A kill or a full disk between the records and the count leaves records
    // the count does not hold. The next append starts right behind the counted
    // records, so its own records are the ones the count then holds.
    Values other = SampleValues();
    other.Keyword = "left behind";
    const QByteArray two = File({SampleValues(), SampleValues()});
    const QByteArray third = Record(3, other);
    // Records whose names do not follow their places are found from the first.
    QByteArray renamed = Header(2) + Record(7, SampleValues()) + Record(7, SampleValues());
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray counted; // the file up to the end of its counted records, count and all
    };
    // The leftovers are cut at different points: left(3) keeps a name's length and its first
    // letter. In the case with "r2" repeated, the leftover has the name of the last counted
    // record, so finding that name in the bytes does not prove where the counted records end.
    const Case cases[] = {
        {"whole records behind the count", two + third + Record(4, other), two},
        {"half a record behind the count", two + third.left(third.size() / 2), two},
        {"a record cut in its name", two + third.left(3), two},
        {"no counted record yet", Header(0) + Record(1, other).left(40), Header(0)},
        {"a later record of the same name behind the count", two + Record(2, other).left(50), two},
        {"records named otherwise", renamed + third.left(20), renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile("History3-9.dat", c.bytes);
        CReportsDataFile file;
        ASSERT_TRUE(file.OpenDataFile(path));
        const qint32 counted = file.ResultCount();
        CReportsResults rows;
        *rows.Add() = *SampleRow();
        *rows.Add() = *SampleRow();
        ASSERT_TRUE(file.WriteResultsData(rows));
        EXPECT_FALSE(file.IsDamaged());
        file.CloseDataFile();
        // New names go on from the count, not from the last name: behind two records both named
        // "r7" come "r3" and "r4". The count is then patched in bytes 8 to 11, from 2 to 4.
        QByteArray expected = c.counted + Record(counted + 1, SampleValues()) + Record(counted + 2, SampleValues());
        expected.replace(8, 4, Le32(counted + 2));
        EXPECT_EQ(ReadFile(path), expected);

        // Opening alone (to read) changes nothing.
        const QString again = WriteFile("History3-9.dat", c.bytes);
        ASSERT_TRUE(file.OpenDataFile(again));
        CReportsResults read;
        // Uncounted bytes are no error for a reader, which stops at the count. They are cut by an
        // append, not by opening or reading.
        EXPECT_TRUE(file.ReadResultsData(read));
        file.CloseDataFile();
        EXPECT_EQ(ReadFile(again), c.bytes);
    }
}

TEST_F(ReportsDataFileTest, AFileLackingRecordsItCountsIsNotAppendedTo)
{
    // Appending behind a record that is cut short (or missing) would leave
    // every later record unreadable: such a file is left as it is.
    const QByteArray two = File({SampleValues(), SampleValues()});
    // Seven bytes less ends the file inside the last field of the second record, while the header
    // still counts two.
    QByteArray cut = two.left(two.size() - 7);
    QByteArray missing = two;
    missing.replace(8, 4, Le32(3));
    for (const QByteArray& bytes : {cut, missing}) {
        const QString path = WriteFile("History3-8.dat", bytes);
        CReportsDataFile file;
        ASSERT_TRUE(file.OpenDataFile(path));
        // Opening does not walk the records, so the damage is not known yet; the first append
        // looks for it, fails, and sets the flag.
        EXPECT_FALSE(file.IsDamaged());
        EXPECT_FALSE(file.WriteNextResult(SampleRow()));
        EXPECT_TRUE(file.IsDamaged());
        CReportsResults rows;
        *rows.Add() = *SampleRow();
        // The refusal lasts: a later append on the same object, this time through the other write
        // call, fails as well.
        EXPECT_FALSE(file.WriteResultsData(rows));
        file.CloseDataFile();
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(ReportsDataFileTest, ARecordWithAnUnreadableDateIsPassedOver)
{
    Values bad = SampleValues();
    bad.RunDate = "not a date";
    Values third = SampleValues();
    third.Keyword = "third";
    const QString path = WriteFile("dates.dat", File({SampleValues(), bad, third}));
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResult row;
    EXPECT_TRUE(file.GetNextResult(row));
    EXPECT_FALSE(file.GetNextResult(row));
    // False from GetNextResult can mean a record that was passed over or the end of the file;
    // AtEnd tells them apart. A loop that stops at the first false would miss the third record
    // here.
    EXPECT_FALSE(file.AtEnd());
    ASSERT_TRUE(file.GetNextResult(row));
    EXPECT_EQ(row.Keyword(), "third");
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(ReportsDataFileTest, AFileChangedSinceItsChainWasLastFoundWholeIsWalkedAgain)
{
    // An append remembers that the file's chain is whole, so the next opener
    // need not walk it; a file changed meanwhile is walked whole again and its
    // damage found.
    const QString path = PathIn("History3-5.dat");
    const auto appendThree = [&](CReportsDataFile& file) {
        CReportsResults rows;
        for (int i = 0; i < 3; ++i)
            *rows.Add() = *SampleRow();
        return file.WriteResultsData(rows);
    };
    const auto damageMiddle = [](QByteArray bytes) {
        // Forty bytes are overwritten and the size stays the same. Six sample records of 291 bytes
        // and the header make 1758 bytes, so the change starts at 879 and covers the end of record
        // 3 and the start of record 4. A length read there is 0x7f7f = 32639, far past the end.
        bytes.replace(bytes.size() / 2, 40, QByteArray(40, '\x7f'));
        return bytes;
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"40 bytes overwritten in place, the modification time set back an hour",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             const QByteArray damaged = damageMiddle(file.readAll());
             file.seek(0);
             file.write(damaged);
             // The flush comes before the time is set, since buffered bytes written later would
             // give the file a new modification time and undo the setting.
             file.flush();
             file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
         }},
        {"a damaged copy of the same size renamed over it",
         [&] {
             const QString copy = WriteFile("History3-5.dat.copy", damageMiddle(ReadFile(path)));
             // The C call replaces an existing target on POSIX systems, whereas QFile::rename
             // refuses one. The path then leads to a different file of the same size.
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        QFile::remove(path);
        {
            // The block closes the file before the next opener, so what is known about the chain
            // has to come from disk and not from this object.
            CReportsDataFile file;
            ASSERT_TRUE(file.OpenDataFile(path));
            ASSERT_TRUE(appendThree(file));
        }
        // Unchanged: appended to, and found whole again by the walk as by the record.
        {
            CReportsDataFile file;
            ASSERT_TRUE(file.OpenDataFile(path));
            ASSERT_TRUE(appendThree(file));
            EXPECT_EQ(file.ResultCount(), 6);
        }
        CReportsDataFile walked;
        ASSERT_TRUE(walked.OpenDataFile(path));
        CReportsResults all;
        EXPECT_TRUE(walked.ReadResultsData(all));
        EXPECT_EQ(all.Count(), 6);
        walked.CloseDataFile();
        // The knowledge that the chain is whole is kept in a file of its own. Checking that it
        // exists makes sure the change below is tested against a remembered state.
        EXPECT_TRUE(QFileInfo::exists(DataFileChainRecord::RecordPathOf(path)));

        change.make();
        const QByteArray changed = ReadFile(path);
        CReportsDataFile file;
        // The header lies before the damaged bytes, so the open still succeeds and it is the
        // append that has to find the damage.
        ASSERT_TRUE(file.OpenDataFile(path));
        EXPECT_FALSE(appendThree(file));
        EXPECT_TRUE(file.IsDamaged());
        file.CloseDataFile();
        EXPECT_EQ(ReadFile(path), changed);
    }
}

TEST_F(ReportsDataFileTest, RecordsReadBehindDamageDoNotVouchForTheChain)
{
    // A damaged second record, and a whole one behind it that a failed append
    // left uncounted: reading every record reaches the count only by passing
    // the damage, which must not make the file look whole to the next append.
    Values other = SampleValues();
    other.Keyword = "behind the damage";
    QByteArray second = Record(2, SampleValues());
    // The offset 2 + 2 skips the name's length and "r2". The eight bytes after it are the field
    // count, the number of dimensions and half of the element count, so the record keeps its name
    // and size but cannot be read.
    second.replace(2 + 2, 8, QByteArray(8, '\xff'));
    const QByteArray bytes = Header(2) + Record(1, SampleValues()) + second + Record(3, other);
    const QString path = WriteFile("History3-6.dat", bytes);
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    CReportsResult row;
    int read = 0;
    // The loop runs until AtEnd and not until the first false, so it goes on behind the damaged
    // record.
    while (!file.AtEnd()) {
        if (file.GetNextResult(row))
            ++read;
    }
    // Records 1 and 3 were read, which equals the header's count of 2 by coincidence. Taking that
    // match as proof of a whole chain would let the append below go through.
    EXPECT_EQ(read, 2);
    EXPECT_FALSE(file.WriteNextResult(SampleRow()));
    EXPECT_TRUE(file.IsDamaged());
    file.CloseDataFile();
    EXPECT_EQ(ReadFile(path), bytes);
}
