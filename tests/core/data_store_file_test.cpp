// The record store's data file: its bytes, load and save, and damaged files.
#include "core/data_store.h"
#include "core/data_store_file.h"
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/string_cipher.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The one-record store of the format's description: record Rec, field Fld = Val.
const QByteArray& SingleUserGolden()
{
    static const QByteArray bytes = Hex("42 4D 44 53 30 30 30 30"  // BMDS0000
                                        "01 00 00 00"              // one record
                                        "03 00 52 65 63"           // Rec
                                        "01 00 00 00"              // one field
                                        "01 00 01 00 00 00 01 00 00 00"
                                        "03 00 46 6C 64"           // Fld
                                        "03 00 56 61 6C");         // Val
    return bytes;
}

// The same store saved in multi-user mode, stamped 6 September 2005 14:30:00,
// the store stamp one second later.
const QByteArray& MultiUserGolden()
{
    static const QByteArray bytes =
        SingleUserGolden() + Hex("55 55 55 55 33 D9 E2 40"  // record time
                                 "01 00 01 00 00 00 01 00 00 00"
                                 "55 55 55 55 33 D9 E2 40"  // field time
                                 "53 43 4F 32 46 49 4C 45 54 49 4D 45 53 54 41 4D 50"
                                 "1E 9B 6D 55 33 D9 E2 40");  // store time
    return bytes;
}

const QDateTime GoldenTime(QDate(2005, 9, 6), QTime(14, 30));

bool SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray Int16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}

QByteArray Int32(qint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((quint32(v) >> (8 * i)) & 0xFF);
    return out;
}

QByteArray Str(const QByteArray& bytes)
{
    return Int16(quint16(bytes.size())) + bytes;
}

class DataStoreFileTest : public TempHomeTest {
protected:
    QString Path() const { return PathIn(QStringLiteral("store.dat")); }
};

} // namespace

TEST_F(DataStoreFileTest, WritesTheDescribedBytesExactly)
{
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), Hex("42 4D 44 53 30 30 30 30 00 00 00 00"));

    store.AddRecord(QStringLiteral("Rec"));
    store.SetRecordValue(QStringLiteral("Fld"), QStringLiteral("Val"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), SingleUserGolden());
    EXPECT_EQ(ReadFile(Path()).size(), 41);

    store.SetRecordValue(QStringLiteral("Fld"), QString(QChar(0x03A9)));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()).mid(36), Hex("0B 00 25 45 46 25 42 42 25 42 46 CE A9"));
}

TEST_F(DataStoreFileTest, WritesTheMultiUserExampleFromTheSingleUserOne)
{
    // A single-user file loaded for several users stamps everything with the
    // file's time; with the clock standing at that time, the edit stamp is one
    // second later and becomes the store stamp.
    WriteFile(QStringLiteral("store.dat"), SingleUserGolden());
    ASSERT_TRUE(SetModified(Path(), GoldenTime));
    Clock::SetInstance(std::make_shared<ManualClock>(GoldenTime));

    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    EXPECT_EQ(store.LoadStamp(), OleDate::FromDateTime(GoldenTime));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), MultiUserGolden());
    EXPECT_EQ(ReadFile(Path()).size(), 92);

    CDataStore empty;
    empty.SetFileName(PathIn(QStringLiteral("empty.dat")));
    ASSERT_FALSE(empty.Load(true));  // no file yet
    ASSERT_TRUE(empty.Save());
    const QByteArray bytes = ReadFile(empty.FileName());
    ASSERT_EQ(bytes.size(), 37);
    EXPECT_EQ(bytes.mid(12, 17), QByteArray("SCO2FILETIMESTAMP"));
}

TEST_F(DataStoreFileTest, ReadsTheMultiUserExampleBack)
{
    WriteFile(QStringLiteral("store.dat"), MultiUserGolden());
    CDataStore multi;
    multi.SetFileName(Path());
    ASSERT_TRUE(multi.Load(true));
    EXPECT_EQ(multi.GetValue(QStringLiteral("rec"), QStringLiteral("FLD")), "Val");
    EXPECT_EQ(multi.LoadStamp(), OleDate::FromDateAndTime(QDate(2005, 9, 6), QTime(14, 30, 1)));
    EXPECT_EQ(multi.RecordTimesAt(1).Time, OleDate::FromDateTime(GoldenTime));
    EXPECT_EQ(multi.RecordTimesAt(1).FieldTimes, QList<double>({OleDate::FromDateTime(GoldenTime)}));

    // Read for one user, the stamps are ignored and the next save drops them.
    CDataStore single;
    single.SetFileName(Path());
    ASSERT_TRUE(single.Load(false));
    EXPECT_EQ(single.GetValue(QStringLiteral("Rec"), QStringLiteral("Fld")), "Val");
    ASSERT_TRUE(single.Save());
    EXPECT_EQ(ReadFile(Path()), SingleUserGolden());
}

TEST_F(DataStoreFileTest, CodesWideValuesAndNamesWindows1252CannotHold)
{
    struct Case {
        const char* what;
        QString name;
        QString value;
        QByteArray storedValue;  // empty: not checked
    };
    const QString omega(QChar(0x03A9));
    const QList<Case> cases = {
        {"ascii", "Plain", "hello world", "hello world"},
        {"accented stays one byte", "Café", "é", Hex("E9")},
        {"accented and Greek coded whole", "Mixed", QStringLiteral("é") + omega,
         QByteArray("%EF%BB%BF") + Hex("C3 A9 CE A9")},
        {"euro sign is wide", "Euro €", "5 €", QByteArray("%EF%BB%BF5 ") + Hex("E2 82 AC")},
        {"greek", QStringLiteral("Ωμέγα"), QStringLiteral("Καλημέρα κόσμε"), {}},
        {"chinese", QStringLiteral("关键词"), QStringLiteral("搜索引擎排名"), {}},
        {"outside the basic plane", "Emoji", QStringLiteral("rank \U0001F680"), {}},
        {"value that starts with the prefix", "%EF%BB%BFname", "%EF%BB%BFplain",
         QByteArray("%EF%BB%BF%EF%BB%BFplain")},
        {"empty value", "Empty", "", QByteArray()},
        {"CR LF inside", "Lines", "line 1\r\nline 2\ttab", "line 1\r\nline 2\ttab"},
        // Byte 0x80 is the euro sign in Windows-1252, so U+0080 cannot be written as it.
        {"a C1 control whose byte is another letter", "C1", QStringLiteral("a\u0080b"),
         QByteArray("%EF%BB%BFa") + Hex("C2 80") + "b"},
        {"a C1 control kept as its own byte", "C1b", QStringLiteral("a\u0081b"), Hex("61 81 62")},
        {"byte-order mark at the start", "Bom", QStringLiteral("\uFEFFx"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataStore store;
        store.SetFileName(Path());
        store.AddRecord(c.name);
        store.SetRecordValue(c.name, c.value);
        ASSERT_TRUE(store.Save());
        if (!c.storedValue.isNull() || QByteArray(c.what) == "empty value") {
            const QByteArray bytes = ReadFile(Path());
            EXPECT_TRUE(bytes.endsWith(Str(c.storedValue))) << bytes.toHex(' ').toStdString();
        }
        for (bool multi : {false, true}) {
            CDataStore back;
            back.SetFileName(Path());
            ASSERT_TRUE(back.Load(multi));
            back.FirstRecord();
            EXPECT_EQ(back.RecordName(), c.name);
            back.FirstField();
            EXPECT_EQ(back.FieldName(), c.name);
            EXPECT_EQ(back.FieldValue(), c.value);
            EXPECT_EQ(back.FieldValue().isEmpty(), c.value.isEmpty());
        }
    }
    // A plain Windows-1252 name keeps its one byte per character.
    CDataStore store;
    store.SetFileName(Path());
    store.AddRecord(QStringLiteral("Euro €"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()).mid(12, 8), Str(Hex("45 75 72 6F 20 80")));
}

TEST_F(DataStoreFileTest, LongNamesAndValuesKeepEveryUnitWhereverALetterOutsideAsciiFalls)
{
    // Texts of 8 to 24 units, written several units at a time: a unit outside
    // ASCII (é fits one Windows-1252 byte, Ł does not fit a byte at all) at
    // the first, eighth, ninth or last place sends the whole text through the
    // encoders, and a plain text is stored as its own bytes.
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwx");
    for (const int length : {8, 9, 15, 16, 17, 24}) {
        for (const int at : {-1, 0, 7, 8, length - 1}) {
            for (const QChar wide : {QChar(0xE9), QChar(0x141)}) {
                if (at >= length)
                    continue;
                QString text = plain.left(length);
                if (at >= 0)
                    text[at] = wide;
                SCOPED_TRACE(text.toStdString());
                CDataStore store;
                store.SetFileName(Path());
                store.AddRecord(text);
                store.SetRecordValue(text, text);
                ASSERT_TRUE(store.Save());
                const QByteArray bytes = ReadFile(Path());
                const QByteArray stored = at < 0 ? text.toLatin1()
                                          : wide.unicode() < 0x100
                                              ? TextCodec::Encode(text, TextCodec::DefaultCodePage)
                                              : QByteArray("%EF%BB%BF") + text.toUtf8();
                EXPECT_EQ(bytes.mid(12, 2 + stored.size()), Str(stored));
                EXPECT_TRUE(bytes.endsWith(Str(stored)));
                CDataStore back;
                back.SetFileName(Path());
                ASSERT_TRUE(back.Load());
                back.FirstRecord();
                EXPECT_EQ(back.RecordName(), text);
                back.FirstField();
                EXPECT_EQ(back.FieldName(), text);
                EXPECT_EQ(back.FieldValue(), text);
            }
        }
    }
}

TEST_F(DataStoreFileTest, ReadsValuesWrittenByEarlierVersions)
{
    // An earlier writer left a value starting with the prefix uncoded, and one
    // whose bytes after the prefix are not UTF-8 at all.
    const QByteArray bytes = QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(2) +
                             Int16(1) + Int32(2) + Int32(1) + Str("a") +
                             Str("%EF%BB%BFplain") + Str("b") + Str(QByteArray("%EF%BB%BF") + Hex("E9 74 E9"));
    WriteFile(QStringLiteral("store.dat"), bytes);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue(QStringLiteral("R"), QStringLiteral("a")), "plain");
    EXPECT_EQ(store.GetValue(QStringLiteral("R"), QStringLiteral("b")), QStringLiteral("%EF%BB%BFété"));
}

TEST_F(DataStoreFileTest, TakesOnlyIndexesOneToFieldCountFromTheLists)
{
    // Record A: field count 0 but a list of two unused (empty) slots. Record
    // B: two fields; its time list starts at index 0 with one element more.
    const auto time = [](double d) {
        QByteArray out(8, '\0');
        std::memcpy(out.data(), &d, 8);
        return out;
    };
    const QByteArray bytes =
        QByteArray("BMDS0000") + Int32(2) +
        Str("A") + Int32(0) + Int16(1) + Int32(2) + Int32(1) + Str("") + Str("") + Str("") + Str("") +
        Str("B") + Int32(2) + Int16(1) + Int32(2) + Int32(1) + Str("f") + Str("3") + Str("g") + Str("4") +
        time(100.0) + Int16(1) + Int32(2) + Int32(1) + time(101.0) + time(102.0) +
        time(200.0) + Int16(1) + Int32(3) + Int32(0) + time(999.0) + time(201.0) + time(202.0) +
        QByteArray("SCO2FILETIMESTAMP") + time(300.0);
    WriteFile(QStringLiteral("store.dat"), bytes);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    store.FindRecord(QStringLiteral("A"));
    EXPECT_EQ(store.FieldCount(), 0);
    EXPECT_TRUE(store.RecordTimesAt(1).FieldTimes.isEmpty());
    EXPECT_EQ(store.GetValue(QStringLiteral("B"), QStringLiteral("g")), "4");
    EXPECT_EQ(store.RecordTimesAt(2).Time, 200.0);
    EXPECT_EQ(store.RecordTimesAt(2).FieldTimes, QList<double>({201.0, 202.0}));
    EXPECT_EQ(store.LoadStamp(), 300.0);

    // Slots beyond the count that hold a name and a value are fields that a
    // damaged count left out: the file does not load.
    QByteArray named = bytes;
    named.replace(Str("A") + Int32(0) + Int16(1) + Int32(2) + Int32(1) + Str("") + Str("") + Str("") + Str(""),
                  Str("A") + Int32(0) + Int16(1) + Int32(2) + Int32(1) + Str("x") + Str("1") + Str("y") + Str("2"));
    WriteFile(QStringLiteral("store.dat"), named);
    CDataStore damaged;
    damaged.SetFileName(Path());
    EXPECT_FALSE(damaged.Load(true));
}

TEST_F(DataStoreFileTest, LoadsNamesOutOfOrderAsTheyStand)
{
    const QByteArray bytes = QByteArray("BMDS0000") + Int32(3) +
                             Str("c") + Int32(0) + Int16(0) + Str("a") + Int32(0) + Int16(0) +
                             Str("b") + Int32(0) + Int16(0);
    WriteFile(QStringLiteral("store.dat"), bytes);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    QStringList names;
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord())
        names << store.RecordName();
    EXPECT_EQ(names, QStringList({"c", "a", "b"}));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), bytes);
}

TEST_F(DataStoreFileTest, SingleUserFileLoadedForSeveralUsersTakesTheFileTime)
{
    WriteFile(QStringLiteral("store.dat"), SingleUserGolden());
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    ASSERT_TRUE(SetModified(Path(), when));
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    const double stamp = OleDate::FromDateTime(when);
    EXPECT_EQ(store.LoadStamp(), stamp);
    EXPECT_EQ(store.RecordTimesAt(1).Time, stamp);
    EXPECT_EQ(store.RecordTimesAt(1).FieldTimes, QList<double>({stamp}));
}

TEST_F(DataStoreFileTest, MissingAndForeignFilesLoadAsFalseAndKeepTheStore)
{
    CDataStore store;
    store.AddRecord(QStringLiteral("Kept"));
    store.SetFileName(PathIn(QStringLiteral("missing.dat")));
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Load(true));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("missing.dat"))));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("BMDS"), QByteArray("BMDS0001") + Int32(0),
                                    QByteArray("<html>not a store</html>")}) {
        WriteFile(QStringLiteral("foreign.dat"), bytes);
        store.SetFileName(PathIn(QStringLiteral("foreign.dat")));
        EXPECT_FALSE(store.Load());
        EXPECT_FALSE(store.Load(true));
    }
    EXPECT_EQ(store.RecordCount(), 1);
    EXPECT_EQ(store.GetValue(QStringLiteral("Kept"), QStringLiteral("x"), QStringLiteral("d")), "d");
}

TEST_F(DataStoreFileTest, DamagedFilesLoadAsFalseAndLeaveNothingHalfLoaded)
{
    CDataStore store;
    store.SetFileName(PathIn(QStringLiteral("good.dat")));
    store.AddRecord(QStringLiteral("Kept"));
    store.SetRecordValue(QStringLiteral("f"), QStringLiteral("v"));
    ASSERT_TRUE(store.Save());

    const auto expectRefused = [&](const QByteArray& bytes, bool multi, const std::string& what) {
        SCOPED_TRACE(what);
        WriteFile(QStringLiteral("damaged.dat"), bytes);
        store.SetFileName(PathIn(QStringLiteral("damaged.dat")));
        EXPECT_FALSE(store.Load(multi));
        ASSERT_EQ(store.RecordCount(), 1);
        EXPECT_EQ(store.GetValue(QStringLiteral("Kept"), QStringLiteral("f")), "v");
    };

    // Cut at every byte of the records: inside the magic, the count, the name,
    // the field count, the list header and the field entries. (Cuts in the time
    // section that follows load; see the test below.)
    const QByteArray multi = MultiUserGolden();
    for (int length = 0; length < SingleUserGolden().size(); ++length) {
        expectRefused(multi.left(length), true, "multi-user cut at " + std::to_string(length));
        expectRefused(multi.left(length), false, "single-user cut at " + std::to_string(length));
    }

    const QByteArray head = QByteArray("BMDS0000");
    const QByteArray rec = Str("R") + Int32(1);
    const QList<std::pair<std::string, QByteArray>> damaged = {
        {"huge record count", head + Int32(0x7FFFFFFF) + rec + Int16(0)},
        {"negative record count", head + Int32(-1)},
        {"huge name length", head + Int32(1) + Int16(0xFFFF) + "abc"},
        {"negative field count", head + Int32(1) + Str("R") + Int32(-5) + Int16(0)},
        {"huge field list", head + Int32(1) + rec + Int16(1) + Int32(0x7FFFFFFF) + Int32(1) + Str("f") + Str("v")},
        {"negative field list", head + Int32(1) + rec + Int16(1) + Int32(-1) + Int32(1)},
        {"two-dimensional list", head + Int32(1) + rec + Int16(2) + Int32(1) + Int32(1) + Str("f") + Str("v")},
        {"value longer than the file", head + Int32(1) + rec + Int16(1) + Int32(1) + Int32(1) + Str("f") + Int16(500) + "v"},
    };
    for (const auto& [what, bytes] : damaged)
        expectRefused(bytes, false, what);
}

TEST_F(DataStoreFileTest, BytesAfterTheRecordsThatAreNoWholeTimeSectionMakeTheFileDamagedInEitherMode)
{
    const auto expectRefused = [&](const QByteArray& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        for (const bool multi : {false, true}) {
            WriteFile(QStringLiteral("store.dat"), bytes);
            CDataStore store;
            store.SetFileName(Path());
            EXPECT_FALSE(store.Load(multi));
            EXPECT_EQ(store.RecordCount(), 0);
            // The save guard keeps the file as it is.
            store.AddRecord(QStringLiteral("New"));
            EXPECT_FALSE(store.Save(false, true));
            EXPECT_EQ(ReadFile(Path()), bytes);
        }
    };

    // Cut at every byte of the time entry, the marker and the store stamp.
    const QByteArray multi = MultiUserGolden();
    for (int length = SingleUserGolden().size() + 1; length < multi.size(); ++length)
        expectRefused(multi.left(length), "cut at " + std::to_string(length));

    const QByteArray oneRecord = QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(1) + Int16(1) +
                                 Int32(1) + Int32(1) + Str("f") + Str("v");
    const QByteArray stamp(8, '\0');
    const QByteArray infinite = Hex("00 00 00 00 00 00 F0 7F");
    const QList<std::pair<std::string, QByteArray>> damaged = {
        {"huge time list", oneRecord + stamp + Int16(1) + Int32(0x7FFFFFFF) + Int32(1) + stamp},
        {"time entries cut short", oneRecord + stamp + Int16(1) + Int32(1) + Int32(1)},
        {"no marker after the times", oneRecord + stamp + Int16(0) + QByteArray(25, 'x')},
        {"two-dimensional time list", oneRecord + stamp + Int16(2) + Int32(1) + Int32(1) + stamp +
                                          "SCO2FILETIMESTAMP" + stamp},
        {"bytes after the store stamp", multi + "x"},
        {"a record count one short", QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(0) + Int16(0) +
                                         Str("S") + Int32(0) + Int16(0)},
        {"a field list one short of the field count",
         QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(2) + Int16(1) + Int32(1) + Int32(1) + Str("f") + Str("v")},
        {"a field list that starts after the first field",
         QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(1) + Int16(1) + Int32(1) + Int32(2) + Str("f") + Str("v")},
    };
    for (const auto& [what, bytes] : damaged)
        expectRefused(bytes, what);

    // A whole time section read without times is checked and left; a stamp
    // that is no number reads as the oldest there is, never as a change waiting
    // to be saved.
    const QByteArray noNumber = oneRecord + infinite + Int16(1) + Int32(1) + Int32(1) + infinite + "SCO2FILETIMESTAMP" + stamp;
    WriteFile(QStringLiteral("store.dat"), noNumber);
    CDataStore single;
    single.SetFileName(Path());
    ASSERT_TRUE(single.Load(false));
    EXPECT_EQ(single.GetValue(QStringLiteral("R"), QStringLiteral("f")), "v");
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load(true));
    EXPECT_EQ(store.RecordTimesAt(1).Time, 0.0);
    EXPECT_EQ(store.RecordTimesAt(1).FieldTimes, QList<double>({0.0}));
}

TEST_F(DataStoreFileTest, AStoreThatCouldNotReadItsFileNeverSavesOverItUntilStartedAnew)
{
    // A multi-user store of 100 records.
    QByteArray hundred;
    {
        CDataStore store;
        store.SetFileName(Path());
        store.Load(true);
        for (int i = 0; i < 100; ++i) {
            store.AddRecord(QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')));
            store.SetRecordValue(QStringLiteral("f"), QString::number(i));
        }
        ASSERT_TRUE(store.Save());
        hundred = ReadFile(Path());
    }
    const qsizetype recordsEnd = hundred.indexOf(Str("r099") + Int32(1));
    ASSERT_GT(recordsEnd, 0);

    // Files that are there and cannot be read: no save replaces them, in
    // either mode and whatever the caller allows, until Clear starts anew.
    ASSERT_TRUE(QDir(PathIn(QString())).mkpath(QStringLiteral("folder.dat")));
    const QList<std::pair<std::string, QByteArray>> unreadable = {
        {"records cut short", hundred.left(recordsEnd + 10)},
        {"time section cut short", hundred.left(hundred.size() - 30)},
        {"another magic", QByteArray("BMDS0001") + hundred.mid(8)},
        {"not a store", QByteArray("<html>not a store</html>")},
        {"only part of the magic", QByteArray("BMDS0")},
    };
    for (const bool multiUser : {false, true}) {
        for (const auto& [what, bytes] : unreadable) {
            SCOPED_TRACE(what + (multiUser ? " (multi-user)" : " (single-user)"));
            WriteFile(QStringLiteral("store.dat"), bytes);
            CDataStore store;
            store.SetFileName(Path());
            EXPECT_FALSE(store.Load(multiUser));
            EXPECT_TRUE(store.LoadFailed());
            store.AddRecord(QStringLiteral("new"));
            TraceLog::Instance().ClearRecent();
            EXPECT_FALSE(store.Save(false, true));
            EXPECT_FALSE(store.Save());
            EXPECT_TRUE(TraceLog::Instance().RecentLines().join('\n').contains("not saved over"));
            EXPECT_EQ(ReadFile(Path()), bytes);

            store.Clear();  // the caller starts a new store
            EXPECT_FALSE(store.LoadFailed());
            store.AddRecord(QStringLiteral("fresh"));
            ASSERT_TRUE(store.Save());
            CDataStore back;
            back.SetFileName(Path());
            ASSERT_TRUE(back.Load(multiUser));
            EXPECT_EQ(back.RecordCount(), 1);
        }
        CDataStore folder;
        folder.SetFileName(PathIn(QStringLiteral("folder.dat")));
        EXPECT_FALSE(folder.Load(multiUser));
        EXPECT_TRUE(folder.LoadFailed());
    }

    // Nothing to lose: a missing or empty file, and a later load that succeeds.
    for (const bool empty : {false, true}) {
        QFile::remove(Path());
        if (empty)
            WriteFile(QStringLiteral("store.dat"), QByteArray());
        CDataStore store;
        store.SetFileName(Path());
        EXPECT_FALSE(store.Load(true));
        EXPECT_FALSE(store.LoadFailed());
        store.AddRecord(QStringLiteral("a"));
        EXPECT_TRUE(store.Save());
    }
    CDataStore store;
    store.SetFileName(PathIn(QStringLiteral("folder.dat")));
    EXPECT_FALSE(store.Load());
    store.SetFileName(Path());
    EXPECT_TRUE(store.Load());
    EXPECT_FALSE(store.LoadFailed());
    EXPECT_TRUE(store.Save());
}

TEST_F(DataStoreFileTest, FieldNamesComeBackAsEachRecordSpellsThem)
{
    // Records whose fields share names at the same places, and records that
    // spell them otherwise there: in other letter case, in Windows-1252, coded
    // as UTF-8, or a place further on.
    const QList<QStringList> records = {
        {"Alpha", "Beta", "Gamma"},
        {"Alpha", "Beta", "Gamma"},
        {"ALPHA", "beta", "Gamma"},
        {"Alpha", QStringLiteral("B\u00e9ta"), QStringLiteral("\u0393amma")},
        {"Beta", "Gamma"},
        {"Alpha", "Beta", "Delta", "Gamma"},
        {},
        {"Alpha", "Beta", "Gamma"},
    };
    CDataStore store;
    store.SetFileName(Path());
    for (int i = 0; i < records.size(); ++i) {
        store.AddRecord(QStringLiteral("record %1").arg(i));
        for (const QString& name : records.at(i))
            store.SetRecordValue(name, name + QStringLiteral(" of %1").arg(i));
    }
    ASSERT_TRUE(store.Save());
    for (bool multi : {false, true}) {
        CDataStore back;
        back.SetFileName(Path());
        ASSERT_TRUE(back.Load(multi));
        for (int i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            back.FindRecord(QStringLiteral("record %1").arg(i));
            ASSERT_FALSE(back.BadRecord());
            QStringList names;
            for (back.FirstField(); !back.BadField(); back.NextField()) {
                names << back.FieldName();
                EXPECT_EQ(back.FieldValue(), back.FieldName() + QStringLiteral(" of %1").arg(i));
            }
            EXPECT_EQ(names, records.at(i));
        }
    }
}

TEST_F(DataStoreFileTest, SaveRefusesValuesTooLongToStoreAndKeepsTheOldFile)
{
    CDataStore store;
    store.SetFileName(Path());
    store.AddRecord(QStringLiteral("R"));
    store.SetRecordValue(QStringLiteral("f"), QString(DataStoreFile::MaxStoredLength, QLatin1Char('x')));
    ASSERT_TRUE(store.Save());
    const QByteArray saved = ReadFile(Path());
    CDataStore back;
    back.SetFileName(Path());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.GetValue(QStringLiteral("R"), QStringLiteral("f")).size(), DataStoreFile::MaxStoredLength);

    // 21,845 CJK characters are 65,535 UTF-8 bytes plus the prefix.
    store.SetRecordValue(QStringLiteral("g"), QString(21845, QChar(0x4E2D)));
    TraceLog::Instance().ClearRecent();
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(Path()), saved);
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join('\n').contains("too long"));
    EXPECT_EQ(store.GetValue(QStringLiteral("R"), QStringLiteral("g")).size(), 21845);

    store.SetRecordValue(QStringLiteral("g"), QString());
    store.AddRecord(QString(DataStoreFile::MaxStoredLength + 1, QLatin1Char('n')));
    EXPECT_FALSE(store.Save(false, true));
    EXPECT_EQ(ReadFile(Path()), saved);
}

TEST_F(DataStoreFileTest, SaveReplacesTheFileWholeAndFailsCleanlyWhereItCannotWrite)
{
    WriteFile(QStringLiteral("store.dat"), QByteArray(5000, 'z'));
    CDataStore store;
    store.SetFileName(Path());
    store.AddRecord(QStringLiteral("a"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), QByteArray("BMDS0000") + Int32(1) + Str("a") + Int32(0) + Int16(0));

    CDataStore nowhere;
    nowhere.SetFileName(PathIn(QStringLiteral("no/such/folder/store.dat")));
    nowhere.AddRecord(QStringLiteral("a"));
    TraceLog::Instance().ClearRecent();
    EXPECT_FALSE(nowhere.Save(false, true));
    EXPECT_FALSE(nowhere.Save());
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join('\n').contains("Error opening"));
    EXPECT_FALSE(nowhere.Load(true));  // no lock file can be made there, and no data file exists
    EXPECT_EQ(nowhere.RecordCount(), 1);

    CDataStore unnamed;
    unnamed.AddRecord(QStringLiteral("a"));
    EXPECT_FALSE(unnamed.Load(true));
    EXPECT_FALSE(unnamed.Save(false, true));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("~.lck")));
}

TEST_F(DataStoreFileTest, LoadedValuesSaveBackByteForByteAndChangeOnlyWhereSet)
{
    const QString omega(QChar(0x03A9));
    const QList<std::pair<QString, QString>> values = {
        {"ascii", "hello world"},
        {"controls", QStringLiteral("a\u0001\u007F\tb")},
        {"empty", ""},
        {"percent", "%"},
        {"prefix", "%EF%BB%BFplain"},
        {"windows1252", QStringLiteral("Café")},
        {"wide", QStringLiteral("Καλημέρα ") + omega},
    };
    {
        CDataStore store;
        store.SetFileName(Path());
        store.AddRecord(QStringLiteral("R"));
        for (const auto& [name, value] : values)
            store.SetRecordValue(name, value);
        ASSERT_TRUE(store.Save());
    }
    const QByteArray saved = ReadFile(Path());

    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()), saved);
    for (const auto& [name, value] : values)
        EXPECT_EQ(store.GetValue(QStringLiteral("R"), name), value) << name.toStdString();

    // Values set after the load are saved as set, a renamed field takes its
    // value along, and the rest stays as read.
    store.SetValue(QStringLiteral("R"), QStringLiteral("ascii"), omega);
    store.SetValue(QStringLiteral("R"), QStringLiteral("wide"), QStringLiteral("plain now"));
    store.FindRecord(QStringLiteral("R"));
    ASSERT_TRUE(store.RenameField(QStringLiteral("controls"), QStringLiteral("moved")));
    ASSERT_TRUE(store.Save());
    CDataStore back;
    back.SetFileName(Path());
    ASSERT_TRUE(back.Load());
    QStringList read;
    for (back.FindRecord(QStringLiteral("R")), back.FirstField(); !back.BadField(); back.NextField())
        read << back.FieldName() + QLatin1Char('=') + back.FieldValue();
    EXPECT_EQ(read, QStringList({"ascii=" + omega, "empty=", "moved=" + values[1].second, "percent=%",
                                 "prefix=%EF%BB%BFplain", "wide=plain now",
                                 QStringLiteral("windows1252=Café")}));

    // Bytes the caller does not own are read into records of their own.
    QByteArray buffer = saved;
    DataStoreFile::Content content;
    ASSERT_EQ(DataStoreFile::Read(QByteArray::fromRawData(buffer.constData(), buffer.size()), false, &content),
              DataStoreFile::ReadResult::Read);
    buffer.fill('x');
    ASSERT_EQ(content.Records.size(), 1u);
    EXPECT_EQ(content.Records[0]->Record.Fields()[0].Value, QStringLiteral("hello world"));
}

TEST_F(DataStoreFileTest, APlainValueReadAtTheLongestCountIsStillRefusedOnSave)
{
    const QByteArray bytes = QByteArray("BMDS0000") + Int32(1) + Str("R") + Int32(1) + Int16(1) + Int32(1) +
                             Int32(1) + Str("f") + Str(QByteArray(65535, 'v'));
    WriteFile(QStringLiteral("store.dat"), bytes);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue(QStringLiteral("R"), QStringLiteral("f")).size(), 65535);
    EXPECT_FALSE(store.Save(false, true));
    EXPECT_EQ(ReadFile(Path()), bytes);
}

TEST_F(DataStoreFileTest, ALargeStoreIsWrittenWholeAcrossItsParts)
{
    // About 2 MB, with a name Windows-1252 cannot hold every 1,000 records.
    QByteArray expected = QByteArray("BMDS0000") + Int32(12000);
    CDataStore store;
    store.SetFileName(Path());
    for (int i = 0; i < 12000; ++i) {
        const QString name = QStringLiteral("record %1").arg(i, 5, 10, QLatin1Char('0'));
        const QString wide = i % 1000 == 7 ? QStringLiteral("Ω") : QStringLiteral("w");
        store.AddRecord(name);
        expected += Str(name.toLatin1()) + Int32(3) + Int16(1) + Int32(3) + Int32(1);
        for (const QString& field : {QStringLiteral("alpha"), QStringLiteral("beta"), wide}) {
            const QString value = field + QStringLiteral(" of ") + name + QString(i % 37, QLatin1Char('.'));
            store.SetRecordValue(field, value);
            expected += Str(field == QStringLiteral("Ω") ? QByteArray("%EF%BB%BF") + field.toUtf8() : field.toLatin1());
            expected += Str(field == QStringLiteral("Ω") ? QByteArray("%EF%BB%BF") + value.toUtf8() : value.toLatin1());
        }
    }
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(ReadFile(Path()) == expected);

    CDataStore back;
    back.SetFileName(Path());
    ASSERT_TRUE(back.Load());
    ASSERT_TRUE(back.Save());
    EXPECT_TRUE(ReadFile(Path()) == expected);
    EXPECT_EQ(back.GetValue(QStringLiteral("record 11007"), QStringLiteral("Ω")),
              QStringLiteral("Ω of record 11007") + QString(11007 % 37, QLatin1Char('.')));
}

// A store that holds a stored password is its owner's alone, saved anew or
// loaded and saved again over a file others could read, wherever the value
// falls in a file written in many parts; a store without one is saved as any
// new file is made.
TEST_F(DataStoreFileTest, AStoreHoldingAnEncipheredValueIsItsOwnersAloneWhereverTheValueFalls)
{
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777u;
    };
    const QString plainFile = WriteFile(QStringLiteral("plain.txt"), "x");
    const mode_t newFileMode = mode(plainFile);
    ASSERT_NE(newFileMode & 077, 0u) << "a umask that leaves others nothing tells nothing here";
    const QString secret = StringCipher::Encipher(QStringLiteral("hunter2"), StringCipher::StoredPasswordKey());
    ASSERT_TRUE(secret.startsWith(QLatin1StringView(StringCipher::Marker)));
    const QString legacy = QLatin1StringView(StringCipher::LegacyMarker) + QStringLiteral("AAAA");

    // About 1 MB of records, the value in record `where` of 40.
    const auto save = [&](int where, const QString& value) {
        QFile::remove(Path());
        CDataStore store;
        store.SetFileName(Path());
        for (int r = 0; r < 40; ++r) {
            store.AddRecord(QStringLiteral("record %1").arg(r, 2, 10, QLatin1Char('0')));
            store.SetRecordValue(QStringLiteral("padding"), QString(25000 + r, u'p'));
            if (r == where)
                store.SetRecordValue(QStringLiteral("Password"), value);
        }
        return store.Save();
    };
    ASSERT_TRUE(save(-1, QString()));
    EXPECT_EQ(mode(Path()), newFileMode);
    for (const int where : {0, 21, 39}) {
        for (const QString& value : {secret, legacy}) {
            SCOPED_TRACE(QStringLiteral("record %1: %2").arg(where).arg(value.left(5)).toStdString());
            ASSERT_TRUE(save(where, value));
            EXPECT_EQ(mode(Path()), newFileMode & 0700);
            // Read back, its records go as the bytes read, over a file others may read.
            ASSERT_TRUE(QFile::setPermissions(Path(), QFile::permissions(plainFile)));
            CDataStore back;
            back.SetFileName(Path());
            ASSERT_TRUE(back.Load());
            ASSERT_TRUE(back.Save());
            EXPECT_EQ(mode(Path()), newFileMode & 0700);
            EXPECT_EQ(back.GetValue(QStringLiteral("record %1").arg(where, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Password")),
                      value);
        }
    }
}

TEST_F(DataStoreFileTest, RecordsReadFromAFileKeepTheirFieldsThroughEveryChange)
{
    // Enough records to fill several of the blocks the fields are read into,
    // one with more fields than a block takes for a record, and wide values.
    const auto valueOf = [](int record, int field) {
        return QStringLiteral("v%1.%2").arg(record).arg(field) + (field == 1 ? QStringLiteral("Ω") : QString());
    };
    const auto fieldsOf = [](int record) { return record == 7 ? 300 : 3; };
    const auto writeFile = [&]() {
        CDataStore store;
        store.SetFileName(Path());
        for (int r = 0; r < 200; ++r) {
            store.AddRecord(QStringLiteral("r%1").arg(r, 3, 10, QLatin1Char('0')));
            for (int f = 0; f < fieldsOf(r); ++f)
                store.SetRecordValue(QStringLiteral("f%1").arg(f, 3, 10, QLatin1Char('0')), valueOf(r, f));
        }
        return store.Save();
    };
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        ASSERT_TRUE(writeFile());
        CDataStore store;
        store.SetFileName(Path());
        ASSERT_TRUE(store.Load(multi));
        // Renamed (its fields go along), deleted, a field set, one deleted, one added.
        ASSERT_TRUE(store.RenameRecord(QStringLiteral("r001"), QStringLiteral("renamed")));
        ASSERT_TRUE(store.DeleteRecord(QStringLiteral("r002")));
        ASSERT_TRUE(store.SetValue(QStringLiteral("r003"), QStringLiteral("f001"), QStringLiteral("set")));
        store.FindRecord(QStringLiteral("r004"));
        ASSERT_TRUE(store.DeleteField(QStringLiteral("f000")));
        store.FindRecord(QStringLiteral("r005"));
        ASSERT_TRUE(store.SetRecordValue(QStringLiteral("f999"), QStringLiteral("added")));
        ASSERT_TRUE(store.Save());

        CDataStore back;
        back.SetFileName(Path());
        ASSERT_TRUE(back.Load(multi));
        EXPECT_EQ(back.RecordCount(), 199);
        const QList<std::tuple<QString, QString, QString>> expected = {
            {"renamed", "f002", valueOf(1, 2)},   {"r002", "f000", "none"},
            {"r003", "f001", "set"},              {"r003", "f002", valueOf(3, 2)},
            {"r004", "f000", "none"},             {"r004", "f001", valueOf(4, 1)},
            {"r005", "f999", "added"},            {"r005", "f001", valueOf(5, 1)},
            {"r007", "f299", valueOf(7, 299)},    {"r199", "f001", valueOf(199, 1)},
        };
        for (const auto& [record, field, value] : expected)
            EXPECT_EQ(back.GetValue(record, field, QStringLiteral("none")), value)
                << record.toStdString() << " " << field.toStdString();
        back.FindRecord(QStringLiteral("r007"));
        EXPECT_EQ(back.FieldCount(), 300);

        // Saved back as it was read (byte for byte where no stamp changes);
        // and the records read start again from the file.
        const QByteArray saved = ReadFile(Path());
        ASSERT_TRUE(back.Save());
        if (!multi) {
            EXPECT_TRUE(ReadFile(Path()) == saved);
        }
        back.Clear();
        ASSERT_TRUE(back.Load(multi));
        EXPECT_EQ(back.GetValue(QStringLiteral("renamed"), QStringLiteral("f001")), valueOf(1, 1));
    }
}

TEST_F(DataStoreFileTest, PlainRecordsSavedAgainTakeEveryChangeMadeSinceTheLoad)
{
    // Plain ASCII records are written back as the bytes they were read from
    // until they change, and their fields are made from those bytes when
    // first read. Each change, made to the loaded store and to one built
    // afresh with the same records, must give the same file and the same
    // records, whatever was read before it; in multi-user mode with another
    // instance's save merged in as well.
    const auto fill = [](CDataStore& store) {
        for (int r = 0; r < 5; ++r) {
            store.AddRecord(QStringLiteral("r%1").arg(r));
            for (int f = 0; f < 3; ++f)
                store.SetRecordValue(QStringLiteral("f%1").arg(f), QStringLiteral("v%1.%2").arg(r).arg(f));
        }
        store.AddRecord(QStringLiteral("empty"));
        // Among the plain records: one stored otherwise (Windows-1252 and
        // UTF-8) with a count of 128 or more, and one with more fields than a count byte holds.
        store.AddRecord(QStringLiteral("r5"));
        store.SetRecordValue(QStringLiteral("f0"), QStringLiteral("Café"));
        store.SetRecordValue(QStringLiteral("f2"), QStringLiteral("Ω"));
        store.SetRecordValue(QStringLiteral("f1"), QString(200, QLatin1Char('x')));
        store.AddRecord(QStringLiteral("r6"));
        for (int f = 0; f < 300; ++f)
            store.SetRecordValue(QStringLiteral("g%1").arg(f, 3, 10, QLatin1Char('0')), QStringLiteral("w%1").arg(f));
        store.AddRecord(QStringLiteral("r7"));
        store.SetRecordValue(QStringLiteral("f0"), QString(130, QLatin1Char('y')));
    };
    // Every record and field as the store shows them.
    const auto shown = [](CDataStore& store) {
        QStringList lines;
        for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
            QString line = store.RecordName() + QLatin1Char(':');
            for (store.FirstField(); !store.BadField(); store.NextField())
                line += QLatin1Char(' ') + store.FieldName() + QLatin1Char('=') + store.FieldValue();
            lines << line;
        }
        return lines;
    };
    using Change = std::function<void(CDataStore&)>;
    const QList<std::pair<const char*, Change>> reads = {
        {"nothing read", [](CDataStore&) {}},
        {"one value read", [](CDataStore& s) { EXPECT_EQ(s.GetValue("r1", "f1"), QStringLiteral("v1.1")); }},
        {"every field walked", [&shown](CDataStore& s) { EXPECT_EQ(shown(s).size(), 9); }},
    };
    const QList<std::pair<const char*, Change>> changes = {
        {"none", [](CDataStore&) {}},
        {"value set", [](CDataStore& s) { s.SetValue("r1", "f1", "new"); }},
        {"value set as it was", [](CDataStore& s) { s.SetValue("r1", "f1", "v1.1"); }},
        {"value set wide", [](CDataStore& s) { s.SetValue("r2", "f0", QStringLiteral("Ω")); }},
        {"value set at the cursor", [](CDataStore& s) { s.FindRecord("r3"); s.LastField(); s.SetFieldValue("c"); }},
        {"value set in a record stored otherwise", [](CDataStore& s) { s.SetValue("r5", "f1", "short"); }},
        {"value set in a long record", [](CDataStore& s) { s.SetValue("r6", "g299", "last"); }},
        {"record renamed", [](CDataStore& s) { s.RenameRecord("r1", "r1 renamed"); }},
        {"record renamed to a name of the same length", [](CDataStore& s) { s.RenameRecord("r1", "rx"); }},
        {"long record renamed", [](CDataStore& s) { s.RenameRecord("r6", "r6 renamed"); }},
        {"record deleted", [](CDataStore& s) { s.DeleteRecord("r2"); }},
        {"record added between", [](CDataStore& s) { s.AddRecord("r2a"); s.SetRecordValue("f0", "a"); }},
        {"field deleted", [](CDataStore& s) { s.FindRecord("r3"); s.DeleteField("f0"); }},
        {"field added", [](CDataStore& s) { s.FindRecord("r3"); s.SetRecordValue("f9", "added"); }},
        {"field added to an empty record", [](CDataStore& s) { s.FindRecord("empty"); s.SetRecordValue("f0", "x"); }},
        {"field renamed", [](CDataStore& s) { s.FindRecord("r4"); s.RenameField("f2", "g"); }},
        {"all fields deleted", [](CDataStore& s) { s.FindRecord("r0"); s.DeleteAllFields(); }},
        {"cleared and filled again", [&fill](CDataStore& s) { s.Clear(); fill(s); s.SetValue("r0", "f0", "z"); }},
    };
    // What another instance saves between the load and the save (multi-user):
    // records this store does not change, so that the merge takes them.
    const Change other = [](CDataStore& s) {
        s.SetValue("r7", "f0", "other");
        s.DeleteRecord("r6");
    };
    const auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    Clock::SetInstance(clock);
    // The file of the records as filled, in either mode.
    QByteArray original[2];
    for (const bool multi : {false, true}) {
        QFile::remove(Path());
        CDataStore store;
        store.SetFileName(Path());
        store.Load(multi);
        fill(store);
        ASSERT_TRUE(store.Save());
        original[multi] = ReadFile(Path());
    }
    const QString freshPath = PathIn(QStringLiteral("fresh.dat"));
    for (const auto& [what, change] : changes) {
        CDataStore fresh;
        fill(fresh);
        change(fresh);
        fresh.SetFileName(freshPath);
        ASSERT_TRUE(fresh.Save());
        const QByteArray freshBytes = ReadFile(freshPath);
        const QStringList freshShown = shown(fresh);
        CDataStore freshMerged;
        fill(freshMerged);
        other(freshMerged);
        change(freshMerged);
        const QStringList mergedShown = shown(freshMerged);
        for (const bool multi : {false, true}) {
            if (multi && std::string(what).find("long record") != std::string::npos)
                continue;  // the other instance deletes it
            for (const auto& [read, before] : reads) {
                SCOPED_TRACE(std::string(multi ? "multi-user, " : "") + read + ", " + what);
                WriteFile(QStringLiteral("store.dat"), original[multi]);
                CDataStore loaded;
                loaded.SetFileName(Path());
                ASSERT_TRUE(loaded.Load(multi));
                before(loaded);
                if (multi) {
                    CDataStore instance;
                    instance.SetFileName(Path());
                    ASSERT_TRUE(instance.Load(true));
                    other(instance);
                    clock->Advance(1000);
                    ASSERT_TRUE(instance.Save());
                    clock->Advance(1000);
                }
                change(loaded);
                ASSERT_TRUE(loaded.Save());
                const QStringList expected = multi ? mergedShown : freshShown;
                EXPECT_EQ(shown(loaded), expected);
                if (!multi) {
                    EXPECT_TRUE(ReadFile(Path()) == freshBytes);
                }
                // Saved again by the same store, with what it holds now.
                ASSERT_TRUE(loaded.Save());
                if (!multi) {
                    EXPECT_TRUE(ReadFile(Path()) == freshBytes);
                }
                // And once more from the file just saved.
                CDataStore again;
                again.SetFileName(Path());
                ASSERT_TRUE(again.Load(multi));
                EXPECT_EQ(shown(again), expected);
                if (!multi) {
                    ASSERT_TRUE(again.Save());
                    EXPECT_TRUE(ReadFile(Path()) == freshBytes);
                }
            }
        }
    }
}

TEST_F(DataStoreFileTest, PlainRecordsReadInAnotherSpellingAreSavedAsTheStoreWritesThem)
{
    // An empty list with the long header, a plain name behind the UTF-8
    // prefix, and a list from index 0 holding one element more.
    const QByteArray read = QByteArray("BMDS0000") + Int32(3) +
                            Str("a") + Int32(0) + Int16(1) + Int32(0) + Int32(1) +
                            Str("%EF%BB%BFb") + Int32(1) + Int16(1) + Int32(1) + Int32(1) + Str("f") + Str("1") +
                            Str("c") + Int32(1) + Int16(1) + Int32(2) + Int32(0) + Str("x") + Str("0") + Str("f") +
                            Str("2");
    const QByteArray written = QByteArray("BMDS0000") + Int32(3) +
                               Str("a") + Int32(0) + Int16(0) +
                               Str("b") + Int32(1) + Int16(1) + Int32(1) + Int32(1) + Str("f") + Str("1") +
                               Str("c") + Int32(1) + Int16(1) + Int32(1) + Int32(1) + Str("f") + Str("2");
    WriteFile(QStringLiteral("store.dat"), read);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(Path()).toHex(' '), written.toHex(' '));
}

TEST_F(DataStoreFileTest, RecordNamesReadFromAFileAreTextsOfTheirOwnToTheirCallers)
{
    {
        CDataStore store;
        store.SetFileName(Path());
        for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")})
            store.AddRecord(name);
        ASSERT_TRUE(store.Save());
    }
    QStringList names;
    {
        CDataStore store;
        store.SetFileName(Path());
        ASSERT_TRUE(store.Load());
        for (store.FirstRecord(); !store.BadRecord(); store.NextRecord())
            names << store.RecordName();
        // Changing a name taken out changes neither the store nor the names beside it.
        QString changed = names[0];
        changed += QStringLiteral(" and more");
        names[1].append(QLatin1Char('!'));
        store.FirstRecord();
        EXPECT_EQ(store.RecordName(), QStringLiteral("alpha"));
        store.NextRecord();
        EXPECT_EQ(store.RecordName(), QStringLiteral("beta"));
        EXPECT_EQ(changed, QStringLiteral("alpha and more"));
    }
    // The names outlive the store, each ending where its text ends.
    EXPECT_EQ(names, QStringList({"alpha", "beta!", "gamma"}));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(names[2].utf16())), u"gamma");
}

TEST_F(DataStoreFileTest, NamesAndValuesOfEveryShortLengthComeBackExactly)
{
    // Field names of 1 to 40 bytes, each record's differing from the same
    // place in the record before only in its first or last byte, and values
    // of 0 to 39 bytes, plain or with a byte that only Windows-1252 reads
    // (0x80, the euro sign) first or last. Names and values are read whole
    // however their length falls against the words the reading and writing
    // take at once.
    const QByteArray letters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";
    const auto name = [&](int record, int length) {
        QByteArray text = letters.left(length);
        if (record == 1)
            text[length - 1] = '#';
        if (record == 2)
            text[0] = '#';
        return text;
    };
    const auto value = [&](int record, int length) {
        QByteArray text = letters.mid(4, length);
        if (record == 0 && length > 0)
            text[length - 1] = '\x80';
        if (record == 1 && length > 0)
            text[0] = '\x80';
        return text;
    };
    constexpr int Records = 4;
    constexpr int Fields = 40;
    QByteArray bytes = QByteArray("BMDS0000") + Int32(Records);
    for (int r = 0; r < Records; ++r) {
        bytes += Str("r" + QByteArray::number(r)) + Int32(Fields) + Int16(1) + Int32(Fields) + Int32(1);
        for (int f = 0; f < Fields; ++f)
            bytes += Str(name(r, f + 1)) + Str(value(r, f));
    }
    WriteFile(QStringLiteral("store.dat"), bytes);

    // What the store holds after each load; a value with the euro sign is
    // saved back in UTF-8, the rest as read.
    const auto holdsEveryField = [&](CDataStore& store) {
        for (int r = 0; r < Records; ++r) {
            store.FindRecord(QStringLiteral("r%1").arg(r));
            ASSERT_FALSE(store.BadRecord());
            store.FirstField();
            for (int f = 0; f < Fields; ++f, store.NextField()) {
                SCOPED_TRACE(QStringLiteral("record %1, field %2").arg(r).arg(f).toStdString());
                ASSERT_FALSE(store.BadField());
                EXPECT_EQ(store.FieldName(), QString::fromLatin1(name(r, f + 1)));
                QString expected = QString::fromLatin1(value(r, f));
                expected.replace(QChar(0x80), QChar(0x20AC));
                EXPECT_EQ(store.FieldValue(), expected);
            }
            EXPECT_TRUE(store.BadField());
        }
    };
    QByteArray saved;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CDataStore store;
        store.SetFileName(Path());
        ASSERT_TRUE(store.Load());
        holdsEveryField(store);
        ASSERT_TRUE(store.Save());
        if (round == 0)
            saved = ReadFile(Path());
    }
    EXPECT_EQ(ReadFile(Path()), saved);
    // The plain records are saved as they were read.
    const qsizetype plainStart = bytes.indexOf(Str("r2") + Int32(Fields));
    ASSERT_GT(plainStart, 0);
    EXPECT_TRUE(saved.endsWith(bytes.mid(plainStart)));
}

TEST_F(DataStoreFileTest, AFlippedByteAnywhereNeverLoadsPartOfTheFileSilently)
{
    // Small files of both kinds: three records of one, two and three fields.
    QByteArray good[2];
    for (const bool multi : {false, true}) {
        CDataStore store;
        store.SetFileName(Path());
        QFile::remove(Path());
        store.Load(multi);
        for (int r = 1; r <= 3; ++r) {
            store.AddRecord(QStringLiteral("rec%1").arg(r));
            for (int f = 1; f <= r; ++f)
                store.SetRecordValue(QStringLiteral("f%1").arg(f), QStringLiteral("value %1.%2").arg(r).arg(f));
        }
        ASSERT_TRUE(store.Save());
        good[multi] = ReadFile(Path());
    }
    const auto fieldsOf = [](CDataStore& store) {
        int fields = 0;
        for (store.FirstRecord(); !store.BadRecord(); store.NextRecord())
            fields += store.FieldCount();
        return fields;
    };
    for (const bool multi : {false, true}) {
        const QByteArray& bytes = good[multi];
        for (qsizetype offset = 0; offset < bytes.size(); ++offset) {
            // Every single bit (a count of 3 read as 2 among them) and the whole byte.
            for (const char mask : {char(0x01), char(0x02), char(0x04), char(0x08), char(0x10), char(0x20), char(0x40),
                                    char(0x80), char(0xFF)}) {
                SCOPED_TRACE((multi ? "multi-user, offset " : "single-user, offset ") + std::to_string(offset) +
                             ", mask " + std::to_string(uchar(mask)));
                QByteArray flipped = bytes;
                flipped[offset] = char(flipped[offset] ^ mask);
                WriteFile(QStringLiteral("store.dat"), flipped);
                CDataStore store;
                store.SetFileName(Path());
                if (store.Load(multi)) {
                    // A changed name, value or time, never a part of the content.
                    EXPECT_EQ(store.RecordCount(), 3);
                    EXPECT_EQ(fieldsOf(store), 6);
                } else {
                    EXPECT_FALSE(store.Save(false, true));
                    EXPECT_EQ(ReadFile(Path()), flipped);
                }
            }
        }
    }
}

TEST_F(DataStoreFileTest, FieldNamesOutsideAsciiStayOneSharedTextThroughASave)
{
    const QByteArray name = QByteArray("%EF%BB%BF") + QStringLiteral("Größe→").toUtf8();
    QByteArray bytes = QByteArray("BMDS0000") + Int32(2);
    for (const char* record : {"a", "b"})
        bytes += Str(record) + Int32(1) + Int16(1) + Int32(1) + Int32(1) + Str(name) + Str("v");
    WriteFile(QStringLiteral("store.dat"), bytes);
    CDataStore store;
    store.SetFileName(Path());
    ASSERT_TRUE(store.Load());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(Path()), bytes);
        // Both records still name their field with the one text the load made:
        // a save copies no name.
        store.FindRecord(QStringLiteral("a"));
        store.FirstField();
        const QString first = store.FieldName();
        store.FindRecord(QStringLiteral("b"));
        store.FirstField();
        const QString second = store.FieldName();
        EXPECT_EQ(first, QStringLiteral("Größe→"));
        EXPECT_EQ(first.constData(), second.constData());
    }
}

TEST_F(DataStoreFileTest, AMultiUserLoadRemovesWhatAStoppedSaveLeftBesideTheFile)
{
    CDataStore store;
    store.SetFileName(Path());
    store.AddRecord(QStringLiteral("R"));
    ASSERT_TRUE(store.Save());
    // A temporary file and a lock file of a save that was killed, and files
    // that only look alike.
    const QString leftover = WriteFile(QStringLiteral("store.dat.Ab3dE9"), "half a store");
    const QString lockFile = WriteFile(QStringLiteral("~store.dat.lck"), {});
    const QStringList others = {WriteFile(QStringLiteral("store.dat.backup7"), "x"),
                                WriteFile(QStringLiteral("store.dat.ab-d_9"), "x"),
                                WriteFile(QStringLiteral("other.dat.Ab3dE9"), "x")};
    ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("store.dat.Zz9Zz9")));

    CDataStore again;
    again.SetFileName(Path());
    ASSERT_TRUE(again.Load(true));
    EXPECT_EQ(again.RecordCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("store.dat.Zz9Zz9"))).isDir());
}

// Every save that keeps nothing is counted as a failed save, whatever stopped
// it, so a program never ends as a success after one.
TEST_F(DataStoreFileTest, EverySaveThatKeepsNothingIsCountedAsAFailedSave)
{
    struct Case {
        const char* name;
        std::function<QString()> path; // the store's file, made ready
    };
    const Case cases[] = {
        {"a folder that does not exist", [this] { return PathIn(QStringLiteral("missing/store.dat")); }},
        {"a folder where the file cannot be made",
         [this] {
             QDir().mkpath(PathIn(QStringLiteral("locked")));
             QFile::setPermissions(PathIn(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return PathIn(QStringLiteral("locked/store.dat"));
         }},
        {"a file that could not be read when loaded",
         [this] { return WriteFile(QStringLiteral("damaged.dat"), "BMDS0000\x05"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.path();
        CDataStore store;
        store.SetFileName(path);
        store.Load();
        store.AddRecord(QStringLiteral("r"));
        store.SetRecordValue(QStringLiteral("f"), QStringLiteral("v"));
        const qint64 before = FileSaver::FailedSaves();
        if (::geteuid() == 0 && QString::fromLatin1(c.name).contains(QLatin1String("cannot be made")))
            continue; // root writes into any folder
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(FileSaver::FailedSaves(), before + 1);
    }
    QFile::setPermissions(PathIn(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
