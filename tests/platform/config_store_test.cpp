/*
 * Exercises ConfigStore's text file format, its enciphered form, its change stamps and its care
 * for damaged files, mostly by filling one store, saving it and loading the file into another,
 * with the raw bytes checked in between. Load decides what a store may do next: after a whole or
 * partly read file a commit writes back to it, while after a file that yields nothing the store
 * owns no path. Damage found by a load is also noted per file, so that whichever store saves there
 * next first copies the old bytes to a dated keep-aside name. The tests of that copying pin the
 * clock or ask it for the day, because the expected name depends on it. The last test adds the
 * marks of MissionFileDamage, which tell a cut that Load itself accepts.
 */
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <functional>

namespace {

class ConfigStoreTest : public TempHomeTest {};

// Wrong phrases are made from this one by adding a blank at the end or by changing letter case, so
// it needs capital letters to stay useful.
const QString Phrase = QStringLiteral("Oriel Bram Tesk Wynne Corla");

// The type held by the value counts as much as its content: a qint16 has to come back as a qint16,
// not as an int of the same number.
struct StoredCase {
    QString name;
    QVariant value;
};

// Names must differ by more than letter case, since the store would fold two such names into one
// and the count check in ExpectSame would fail. The texts hold characters that mean something in
// the file itself, such as "=", a backslash, line breaks and a leading "s:", so each has to be
// escaped or parsed by position.
QList<StoredCase> Cases()
{
    // Half of a surrogate pair, which plain UTF-8 cannot carry. It is used in a name and in a
    // value to show that text that is not valid UTF-16 still comes back unchanged.
    const QString lone(QChar(0xD800));
    return {
        {QStringLiteral("Plain"), QStringLiteral("just text")},
        {QStringLiteral("Equals=In=Name"), QStringLiteral("a=b=c")},
        {QStringLiteral("Back\\slash\\"), QStringLiteral("C:\\Results\\\\n not a line break\\")},
        {QStringLiteral("Line\r\nBreak"), QStringLiteral("first\r\nsecond\nthird\rfourth\r\n")},
        {QStringLiteral("Ключ 鍵 😀"), QStringLiteral("Значение 値 κείμενο 😀")},
        {QStringLiteral(" blanks kept "), QStringLiteral("  both ends  ")},
        {QStringLiteral("Colon:Name"), QStringLiteral("s:looks like a tag")},
        {QString(), QStringLiteral("empty name")},
        {QStringLiteral("EmptyText"), QString()},
        {QStringLiteral("Lone") + lone, QStringLiteral("half ") + lone + QStringLiteral(" pair")},
        {QStringLiteral("Int16"), QVariant::fromValue<qint16>(-32768)},
        {QStringLiteral("Int32"), QVariant::fromValue<qint32>(2147483647)},
        {QStringLiteral("Int64"), QVariant::fromValue<qint64>(-9007199254740993LL)},
        {QStringLiteral("BoolTrue"), true},
        {QStringLiteral("BoolFalse"), false},
        {QStringLiteral("Double"), 0.1},
        {QStringLiteral("Huge"), -1.7976931348623157e308},
        {QStringLiteral("Stamp"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58))},
        {QStringLiteral("StampMs"), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 7))},
        {QStringLiteral("NoStamp"), QDateTime()},
        {QStringLiteral("Day"), QDate(2001, 2, 3)},
        {QStringLiteral("Bytes"), QByteArray("\0\x01\xff=\n", 5)},
    };
}

// An ASSERT that fails in here leaves only this helper, and the calling test goes on. Stopping on
// a wrong count avoids a long run of follow-on failures.
void ExpectSame(const ConfigStore& store, const QList<StoredCase>& cases)
{
    ASSERT_EQ(store.Count(), cases.size());
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(store.Exists(c.name));
        // The default differs from every stored value, so a value lost in loading cannot pass as
        // found.
        const QVariant got = store.Get(c.name, QStringLiteral("absent"));
        // Checked apart from the value because QVariant converts numbers when comparing: a qint16
        // 5 equals an int 5, and a changed type would go unseen.
        EXPECT_EQ(got.typeId(), c.value.typeId());
        EXPECT_EQ(got, c.value);
    }
}

TEST_F(ConfigStoreTest, RoundTripsNamesValuesAndTypes)
{
    ConfigStore store;
    for (const StoredCase& c : Cases())
        store.Set(c.name, c.value);
    const QString path = PathIn(QStringLiteral("round.cfg"));
    bool ok = false;
    ASSERT_TRUE(store.Save(path, {}, &ok));
    EXPECT_TRUE(ok);

    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(bytes.startsWith("RankwrightConfigStore 1\n"));
    // One line per name: breaks inside names and values are escaped.
    EXPECT_EQ(bytes.count('\n'), Cases().size() + 1);
    // The carriage returns inside names and values are escaped, and the store ends its own lines
    // with a line feed alone.
    EXPECT_FALSE(bytes.contains('\r'));

    ConfigStore loaded;
    // Filled beforehand to show that a clean load empties the text rather than leaving what the
    // caller had in it.
    QString error = QStringLiteral("untouched");
    ASSERT_TRUE(loaded.Load(path, {}, &ok, &error));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(loaded.FileName(), path);
    ExpectSame(loaded, Cases());

    // Writing the loaded store again gives the same bytes: the order is stable.
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(ConfigStoreTest, NamesIgnoreLetterCaseAndKeepTheirSpelling)
{
    ConfigStore store;
    store.Set(QStringLiteral("SubmitURL"), QStringLiteral("one"));
    store.Set(QStringLiteral("submitURL"), QStringLiteral("two"));
    store.Set(QStringLiteral("straße"), 1);
    EXPECT_EQ(store.Get(QStringLiteral("SUBMITurl")), QVariant(QStringLiteral("two")));
    // The second Set changed the value but kept the first spelling. The order ignores case too:
    // "st" comes before "su", whereas plain code unit order would put the capital "S" first.
    EXPECT_EQ(store.Names(), (QStringList{QStringLiteral("straße"), QStringLiteral("SubmitURL")}));
    // One code unit for one: "ß" does not become "SS".
    EXPECT_TRUE(store.Exists(QStringLiteral("STRAßE")));
    EXPECT_FALSE(store.Exists(QStringLiteral("STRASSE")));
    store.Delete(QStringLiteral("SUBMITURL"));
    EXPECT_FALSE(store.Exists(QStringLiteral("SubmitURL")));
    EXPECT_EQ(store.Count(), 1);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(ConfigStoreTest, AbsentNameGivesExactlyTheDefault)
{
    ConfigStore store;
    store.Set(QStringLiteral("Present"), QVariant::fromValue<qint16>(5));
    // The defaults include values that are easy to mix up, such as true, the text "0", an empty
    // string and an invalid QVariant. None may be turned into another on the way back.
    const QList<QVariant> defaults = {QVariant::fromValue<qint16>(7), QVariant::fromValue<qint32>(-1), true,
                                      QStringLiteral("0"), QString(), QVariant()};
    for (const QVariant& def : defaults) {
        const QVariant got = store.Get(QStringLiteral("Absent"), def);
        EXPECT_EQ(got.typeId(), def.typeId());
        EXPECT_EQ(got, def);
        EXPECT_EQ(store.GetConfig(QStringLiteral("Absent"), def), def);
    }
    // A stored value keeps its own type whatever the default.
    EXPECT_EQ(store.Get(QStringLiteral("present"), QStringLiteral("x")).typeId(), QMetaType::Short);
}

TEST_F(ConfigStoreTest, MissingFileLeavesStoreEmptyAndFirstSaveCreatesIt)
{
    const QString path = PathIn(QStringLiteral("new.cfg"));
    ConfigStore store;
    store.Set(QStringLiteral("Stale"), 1);
    bool ok = true;
    QString error;
    // A load replaces the store's content even when it fails, so values set earlier must not
    // survive and later be written into the new file.
    EXPECT_FALSE(store.Load(path, {}, &ok, &error));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Get(QStringLiteral("Stale"), 9), QVariant(9));
    // The path is kept although nothing was read. That is what lets the commit below create the
    // file, and it differs from a damaged file, after which FileName is empty.
    EXPECT_EQ(store.FileName(), path);

    // The third argument asks for a commit: the value is set and the store is then written to its
    // own file.
    EXPECT_TRUE(store.Set(QStringLiteral("Made"), QStringLiteral("yes"), true));
    ConfigStore again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.Get(QStringLiteral("Made")), QVariant(QStringLiteral("yes")));
}

// The day the tests below keep damaged files aside on.
const QDate Today(2026, 12, 17);

// Has to run before a save that keeps a file aside, because the day in the keep-aside name comes
// from the clock and Aside expects it to be Today.
void SetToday()
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(Today, QTime(9, 30))));
}

// The number tells apart copies made on one day. It is 1 unless that name is already taken by
// other bytes, when the store goes on to 2 and so forth.
QString Aside(const QString& path, int n = 1)
{
    return ConfigStore::KeepAsideName(path, Today, n);
}

TEST_F(ConfigStoreTest, AFileThatYieldsNothingIsKeptAsideBeforeAnythingIsWrittenThere)
{
    SetToday();
    ConfigStore sealed;
    sealed.Set(QStringLiteral("NextMissionID"), 41);
    const QString sealedPath = PathIn(QStringLiteral("sealed.cfg"));
    ASSERT_TRUE(sealed.Save(sealedPath, Phrase));
    QByteArray sealedBytes = ReadFile(sealedPath);
    QByteArray brokenCipher = sealedBytes;
    // Flips one bit near the end and leaves the header and the length alone, so the load has to
    // notice it from the enciphered content.
    brokenCipher[brokenCipher.size() - 3] = char(brokenCipher[brokenCipher.size() - 3] ^ 0x01);

    struct Row {
        const char* what;
        QByteArray bytes;
        QString phrase;
    };
    // The plain rows get a pass phrase too, which must not change how they fail. In the row that
    // is not UTF-8 the letter C is written as \x43, since a hex escape takes in every hex digit
    // after it and "\xffC" would be read as one number.
    const Row rows[] = {
        {"empty file", QByteArray(), Phrase},
        {"another format", "[Section]\nKey=Value\n", Phrase},
        {"later version", "RankwrightConfigStore 2\nA=s:x\n", Phrase},
        {"header not UTF-8", "Rankwright\xff\x43onfigStore 1\nA=s:x\n", Phrase},
        {"enciphered header cut", "RankwrightConfigStore 1 enciphered argon2id13 2\n", Phrase},
        {"wrong pass phrase", sealedBytes, Phrase + u' '},
        {"no pass phrase", sealedBytes, QString()},
        {"broken cipher text", brokenCipher, Phrase},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = WriteFile(QStringLiteral("damaged.cfg"), row.bytes);
        // Every row uses the same file name. A copy left by the row before would hold the first
        // keep-aside name and push this row's copy to number 2.
        QFile::remove(Aside(path));
        ConfigStore store;
        store.Set(QStringLiteral("Stale"), 1);
        bool ok = true;
        QString error;
        EXPECT_FALSE(store.Load(path, row.phrase, &ok, &error));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(store.Count(), 0);
        // An empty name is what makes the commit and the plain Save below refuse, so the unread
        // file cannot be replaced by an almost empty store by accident.
        EXPECT_TRUE(store.FileName().isEmpty());
        EXPECT_EQ(store.DamagedFile(), path);
        EXPECT_EQ(store.DamageText(), error);
        // False here because not a single value was read. It is true only where some lines loaded
        // and others were skipped.
        EXPECT_FALSE(store.PartlyLoaded());

        // Writing back and a commit refuse: the store knows no file of its own.
        EXPECT_FALSE(store.Set(QStringLiteral("NormalShutdown"), true, true));
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(ReadFile(path), row.bytes);
        EXPECT_FALSE(QFile::exists(Aside(path)));

        // A save naming the file writes only after the damaged file is kept aside.
        ASSERT_TRUE(store.Save(path));
        EXPECT_EQ(store.KeptAsideFile(), Aside(path));
        EXPECT_EQ(ReadFile(Aside(path)), row.bytes);
        ConfigStore written;
        ASSERT_TRUE(written.Load(path));
        // The refused commit still set its value in memory, so this save writes it. "Stale" is
        // gone because the failed load had emptied the store.
        EXPECT_EQ(written.Names(), QStringList{QStringLiteral("NormalShutdown")});
        // Once the old bytes are kept and the new file is written, the store no longer holds the
        // path as damaged.
        EXPECT_TRUE(store.DamagedFile().isEmpty());
        // Holds for the two rows with a wrong or no pass phrase, where the file itself was whole.
        // The row with the flipped bit differs in one byte and is left out, as no phrase opens it.
        if (row.bytes == sealedBytes) {
            // The copy is the enciphered file as it was: the right phrase still opens it.
            ConfigStore kept;
            ASSERT_TRUE(kept.Load(Aside(path), Phrase));
            EXPECT_EQ(kept.Get(QStringLiteral("NextMissionID")), QVariant(41));
        }
    }
}

TEST_F(ConfigStoreTest, ALineThatCannotBeReadIsSkippedAndTheRestLoads)
{
    SetToday();
    struct Row {
        const char* what;
        QByteArray line;
    };
    // Each line breaks one rule of the format. 32768 is one more than a 16-bit number holds,
    // \xc3\x28 is a two-byte lead followed by a plain "(", and \xe2\x82 is a three-byte character
    // without its last byte.
    const Row rows[] = {
        {"line without =", "junk"},
        {"value without tag", "A=x"},
        {"unknown tag", "A=q:x"},
        {"bad escape", "A=s:x\\t"},
        {"escape at end", "A=s:x\\"},
        {"bad escape in name", "A\\q=s:x"},
        {"16-bit overflow", "A=i16:32768"},
        {"not a number", "A=i32:12a"},
        {"not a Boolean", "A=b:yes"},
        {"bad date", "A=t:2024-13-01 00:00:00"},
        {"bad Base64", "A=x:%%%"},
        {"invalid UTF-8", "A=s:\xc3\x28"},
        {"cut in a character", "A=s:\xe2\x82"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray bytes = "RankwrightConfigStore 1\r\nBefore=s:caf\xc3\xa9\r\n" + row.line
                                 + "\r\nNextMissionID=i32:41\r\nAfter=b:true";
        const QString path = WriteFile(QStringLiteral("scconfig40.cfg"), bytes);
        QFile::remove(Aside(path));
        ConfigStore store;
        bool ok = false;
        QString error;
        ASSERT_TRUE(store.Load(path, {}, &ok, &error));
        EXPECT_TRUE(ok);
        EXPECT_EQ(error, QStringLiteral("Line 3 could not be read and was skipped."));
        EXPECT_EQ(store.Names(), (QStringList{QStringLiteral("After"), QStringLiteral("Before"),
                                              QStringLiteral("NextMissionID")}));
        EXPECT_EQ(store.Get(QStringLiteral("Before")), QVariant(QStringLiteral("café")));
        EXPECT_EQ(store.Get(QStringLiteral("NextMissionID")), QVariant(41));
        // Unlike a file that yields nothing, a partly read one stays the store's own file, so
        // commits to it go through.
        EXPECT_EQ(store.FileName(), path);
        EXPECT_EQ(store.DamagedFile(), path);
        EXPECT_TRUE(store.PartlyLoaded());

        // The first write keeps the file as it was found; later writes just write.
        ASSERT_TRUE(store.Set(QStringLiteral("NextMissionID"), 42, true));
        EXPECT_EQ(ReadFile(Aside(path)), bytes);
        ASSERT_TRUE(store.Set(QStringLiteral("NextMissionID"), 43, true));
        // The first commit left a whole file and cleared the damage. A second copy would mean that
        // every later write goes on keeping files aside.
        EXPECT_FALSE(QFile::exists(Aside(path, 2)));
        ConfigStore again;
        ASSERT_TRUE(again.Load(path, {}, &ok, &error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(again.DamagedFile().isEmpty());
        EXPECT_EQ(again.Get(QStringLiteral("NextMissionID")), QVariant(43));
        // Before, NextMissionID and After. The skipped line is not carried over into the new file
        // and lives on only in the copy.
        EXPECT_EQ(again.Count(), 3);
    }

    // Many damaged lines make a short report.
    QByteArray many = "RankwrightConfigStore 1\n";
    for (int i = 0; i < 50; ++i)
        many += "bad\nGood" + QByteArray::number(i) + "=i32:1\n";
    ConfigStore store;
    QString error;
    ASSERT_TRUE(store.Load(WriteFile(QStringLiteral("many.cfg"), many), {}, nullptr, &error));
    EXPECT_EQ(store.Count(), 50);
    EXPECT_EQ(error, QStringLiteral("Lines 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 and 40 more could not be read and were skipped."));
}

// A file is often loaded into one store and saved from another (a mission
// read into its record, then written from a fresh store): the damage found by
// the first still keeps the file aside before the second writes over it, once.
TEST_F(ConfigStoreTest, ADamagedFileFoundByOneStoreIsKeptAsideBeforeAnotherStoreWritesOverIt)
{
    SetToday();
    const QByteArray bytes = "RankwrightConfigStore 1\nKept=s:yes\nA=q:unknown tag\n";
    const QString path = WriteFile(QStringLiteral("widgets.mis"), bytes);
    {
        ConfigStore reader;
        ASSERT_TRUE(reader.Load(path));
        ASSERT_TRUE(reader.PartlyLoaded());
    }
    // The reader is already destroyed here, so the note belongs to the path and not to any store.
    // The writer below never loads the file and still learns of the damage.
    EXPECT_TRUE(ConfigStore::IsNotedDamaged(path));
    ConfigStore writer;
    writer.Set(QStringLiteral("Kept"), QStringLiteral("yes"));
    ASSERT_TRUE(writer.Save(path));
    EXPECT_EQ(writer.KeptAsideFile(), Aside(path));
    EXPECT_EQ(ReadFile(Aside(path)), bytes);
    // The note goes once the damaged bytes are kept. Were it to stay, the next save would put the
    // whole file aside as if it were damaged.
    EXPECT_FALSE(ConfigStore::IsNotedDamaged(path));
    // Kept once: the next save of the now whole file keeps nothing more.
    const QByteArray whole = ReadFile(path);
    ConfigStore again;
    again.Set(QStringLiteral("Kept"), QStringLiteral("no"));
    ASSERT_TRUE(again.Save(path));
    EXPECT_TRUE(again.KeptAsideFile().isEmpty());
    EXPECT_EQ(ReadFile(Aside(path)), bytes);
    EXPECT_FALSE(QFileInfo::exists(Aside(path, 2)));
    EXPECT_NE(ReadFile(path), whole);
}

TEST_F(ConfigStoreTest, ADamagedFileIsNeverWrittenOverWhateverPathSaveIsGiven)
{
    SetToday();
    const QByteArray bytes = "RankwrightConfigStore 1\nKept=s:yes\nA=q:unknown tag\n";
    const QString path = WriteFile(QStringLiteral("scuser40.cfg"), bytes);
    const QString other = PathIn(QStringLiteral("elsewhere.cfg"));

    // Each row sets how the save names the damaged file, what already lies at the first keep-aside
    // name, and where the copy is then expected.
    struct Row {
        const char* what;
        QString savePath; // empty: write back
        QByteArray asideBefore; // bytes already at the first keep-aside name
        QString expectAside;
    };
    // A name taken by other bytes is never written over, so the copy moves on to number 2. If the
    // same bytes already lie there, that copy serves and no second one is made.
    const Row rows[] = {
        {"written back", QString(), {}, Aside(path)},
        {"the same path", path, {}, Aside(path)},
        {"the same file spelled otherwise", PathIn(QStringLiteral("sub/../scuser40.cfg")), {}, Aside(path)},
        {"the name taken by other bytes", path, "an earlier damaged file", Aside(path, 2)},
        {"the same bytes kept earlier today", path, bytes, Aside(path)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The row with "sub/.." needs this folder, since a path that leads through a folder that
        // does not exist may not resolve at all.
        QDir().mkpath(PathIn(QStringLiteral("sub")));
        // The save of the row before replaced the file with a whole one, so it is damaged anew for
        // each row.
        WriteFile(QStringLiteral("scuser40.cfg"), bytes);
        QFile::remove(Aside(path));
        QFile::remove(Aside(path, 2));
        // A null array means that nothing lies at the keep-aside name before the save.
        if (!row.asideBefore.isNull())
            WriteFile(QFileInfo(Aside(path)).fileName(), row.asideBefore);

        ConfigStore store;
        ASSERT_TRUE(store.Load(path));
        store.Set(QStringLiteral("NormalShutdown"), true);
        // Another file first: the damaged one is left alone.
        ASSERT_TRUE(store.Save(other));
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_TRUE(store.KeptAsideFile().isEmpty());

        // In the first row the path is empty and the store writes back to the file it loaded. The
        // save to the other file just before must not have made that one the store's own.
        ASSERT_TRUE(store.Save(row.savePath));
        EXPECT_EQ(store.KeptAsideFile(), row.expectAside);
        EXPECT_EQ(ReadFile(row.expectAside), bytes);
        if (!row.asideBefore.isNull()) {
            EXPECT_EQ(ReadFile(Aside(path)), row.asideBefore);
        }
        ConfigStore written;
        ASSERT_TRUE(written.Load(path));
        EXPECT_EQ(written.Names(), (QStringList{QStringLiteral("Kept"), QStringLiteral("NormalShutdown")}));
    }

    // No name left to keep it under: the save refuses and the file stays.
    WriteFile(QStringLiteral("scuser40.cfg"), bytes);
    // A folder at a name keeps a file from being written there. Copies from the rows above are
    // removed first, since a folder cannot be made where a file is. The refusal below also shows
    // that the store tries no number above 100.
    for (int n = 1; n <= 100; ++n) {
        QFile::remove(Aside(path, n));
        QDir().mkpath(Aside(path, n));
    }
    ConfigStore store;
    ASSERT_TRUE(store.Load(path));
    bool ok = true;
    EXPECT_FALSE(store.Save(path, {}, &ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(store.Set(QStringLiteral("NormalShutdown"), true, true));
    EXPECT_EQ(ReadFile(path), bytes);
    // The damage stays on record after a refused save, so a later try still has to keep the file
    // aside first.
    EXPECT_EQ(store.DamagedFile(), path);
}

TEST_F(ConfigStoreTest, ReadsHandWrittenForms)
{
    // BOM, CR LF, "," decimals, the US date form, blank lines, last duplicate wins.
    const QString path = WriteFile(QStringLiteral("hand.cfg"),
                                   "\xef\xbb\xbfRankwrightConfigStore 1\r\n"
                                   "Ratio=f:1,5\r\n"
                                   "\r\n"
                                   "When=t:2/3/2001 4:05:06 PM\r\n"
                                   "Flag=b:TRUE\r\n"
                                   "Dup=s:first\r\n"
                                   "DUP=s:second");
    ConfigStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.Get(QStringLiteral("Ratio")), QVariant(1.5));
    // The month comes first: 2/3/2001 is 3 February, not 2 March, and 4:05:06 PM is 16:05:06.
    EXPECT_EQ(store.Get(QStringLiteral("When")), QVariant(QDateTime(QDate(2001, 2, 3), QTime(16, 5, 6))));
    EXPECT_EQ(store.Get(QStringLiteral("Flag")), QVariant(true));
    EXPECT_EQ(store.Get(QStringLiteral("dup")), QVariant(QStringLiteral("second")));
    // Ratio, When, Flag and Dup. "DUP" replaces "Dup" because names ignore case, and the blank
    // line counts as nothing, not as damage.
    EXPECT_EQ(store.Count(), 4);
}

TEST_F(ConfigStoreTest, NumbersAreWrittenWithAPointInAnyLocale)
{
    // A QLocale made without arguments takes the current default, which is put back further down.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ConfigStore store;
    store.Set(QStringLiteral("Ratio"), 1234.5);
    store.Set(QStringLiteral("Count"), 1234567);
    const QString path = PathIn(QStringLiteral("numbers.cfg"));
    // The result is held rather than asserted at once: a failing ASSERT leaves the test, and the
    // German default would then stay on for the tests that follow.
    const bool saved = store.Save(path);
    QLocale::setDefault(previous);
    ASSERT_TRUE(saved);
    const QByteArray bytes = ReadFile(path);
    // With German rules these would be 1.234,5 and 1.234.567, which would make the file depend on
    // the machine that wrote it.
    EXPECT_TRUE(bytes.contains("Ratio=f:1234.5\n"));
    EXPECT_TRUE(bytes.contains("Count=i32:1234567\n"));
}

TEST_F(ConfigStoreTest, EncipheredFileHidesEverythingAndNeedsItsPassPhrase)
{
    TraceLog::Settings tracing;
    // Tracing is turned up so that the check at the end means something: with arguments logged, a
    // pass phrase given to Load or Save would show up if it were not left out.
    tracing.writeToDisk = 2; // every entry with its arguments
    TraceLog::Instance().Configure(tracing);
    ConfigStore store;
    for (const StoredCase& c : Cases())
        store.Set(c.name, c.value);
    store.Set(QStringLiteral("SecretName"), QStringLiteral("SecretValue"));
    const QString path = PathIn(QStringLiteral("KeywordLists.dat"));
    ASSERT_TRUE(store.Save(path, Phrase));

    const QByteArray bytes = ReadFile(path);
    EXPECT_TRUE(bytes.startsWith("RankwrightConfigStore 1 enciphered argon2id13 "));
    // Names, type tags and values have to be hidden alike. "i32:" stands for the line syntax,
    // which would show if only the texts were enciphered.
    for (const QByteArray& needle :
         {QByteArray("SecretName"), QByteArray("SecretValue"), QByteArray("just text"), QByteArray("Plain"),
          QStringLiteral("Значение").toUtf8(), QByteArray("Int16"), QByteArray("i32:"), Phrase.toUtf8()})
        EXPECT_FALSE(bytes.contains(needle)) << needle.constData();

    // No phrase, the phrase in small letters and the phrase with one blank more: it must match
    // exactly, neither trimmed nor folded.
    for (const QString& wrong : {QString(), QStringLiteral("oriel bram tesk wynne corla"), Phrase + u' '}) {
        ConfigStore refused;
        refused.Set(QStringLiteral("Stale"), 1);
        bool ok = true;
        EXPECT_FALSE(refused.Load(path, wrong, &ok));
        EXPECT_FALSE(ok);
        EXPECT_EQ(refused.Count(), 0);
        // The refused store has no file of its own, so it cannot write its empty content over the
        // enciphered file.
        EXPECT_FALSE(refused.Save());
    }

    QByteArray tampered = bytes;
    tampered[tampered.size() - 3] = char(tampered[tampered.size() - 3] ^ 0x01);
    const QString tamperedPath = WriteFile(QStringLiteral("tampered.dat"), tampered);
    ConfigStore damaged;
    EXPECT_FALSE(damaged.Load(tamperedPath, Phrase));
    EXPECT_EQ(damaged.Count(), 0);

    ConfigStore loaded;
    ASSERT_TRUE(loaded.Load(path, Phrase));
    EXPECT_EQ(loaded.Get(QStringLiteral("secretname")), QVariant(QStringLiteral("SecretValue")));
    // This name was added on top of the cases, and ExpectSame compares the counts, so it has to go
    // first. The spelling differs from the lookup above, which does not matter to the store.
    loaded.Delete(QStringLiteral("SecretName"));
    ExpectSame(loaded, Cases());

    // A commit writes back enciphered with the pass phrase of the load.
    ASSERT_TRUE(loaded.Set(QStringLiteral("Added"), QStringLiteral("later"), true));
    EXPECT_FALSE(ReadFile(path).contains("later"));
    ConfigStore reread;
    ASSERT_TRUE(reread.Load(path, Phrase));
    EXPECT_EQ(reread.Get(QStringLiteral("Added")), QVariant(QStringLiteral("later")));

    const QByteArray log = ReadFile(TraceLog::Instance().LogFilePath());
    // Shows that the load was logged at all. Without it the next check would also pass on an empty
    // log.
    EXPECT_TRUE(log.contains("ConfigStore.Function Load"));
    EXPECT_FALSE(log.contains(Phrase.toUtf8()));
}

// The file decides its own form: a pass phrase given to Load does not make the next commit
// encipher a file that was plain.
TEST_F(ConfigStoreTest, PlainFileStaysPlainWhenLoadedWithAPassPhrase)
{
    ConfigStore store;
    store.Set(QStringLiteral("Version"), QStringLiteral("4.0"));
    const QString path = PathIn(QStringLiteral("scconfig40.cfg"));
    ASSERT_TRUE(store.Save(path));

    ConfigStore withPhrase;
    ASSERT_TRUE(withPhrase.Load(path, Phrase));
    ASSERT_TRUE(withPhrase.Set(QStringLiteral("Filler"), 1, true));
    // Still readable by those who load it as the plain file it is.
    ConfigStore plain;
    ASSERT_TRUE(plain.Load(path));
    EXPECT_EQ(plain.Get(QStringLiteral("Filler")), QVariant(1));
}

TEST_F(ConfigStoreTest, CommitFlagWritesAndPlainSetDoesNot)
{
    const QString path = PathIn(QStringLiteral("scuser40.cfg"));
    ConfigStore store;
    store.Set(QStringLiteral("Kept"), 1);
    ASSERT_TRUE(store.Save(path));
    // Save alone does not tie a store to a path; the load does, and the commit below needs it.
    ASSERT_TRUE(store.Load(path));

    EXPECT_TRUE(store.Set(QStringLiteral("InMemory"), 2));
    EXPECT_FALSE(ReadFile(path).contains("InMemory"));
    EXPECT_TRUE(store.Set(QStringLiteral("Committed"), 3, true));
    const QByteArray bytes = ReadFile(path);
    // A commit writes the whole store, so the value set earlier without the flag reaches the file
    // along with the committed one.
    EXPECT_TRUE(bytes.contains("InMemory=i32:2\n"));
    EXPECT_TRUE(bytes.contains("Committed=i32:3\n"));

    ConfigStore fresh;
    // This store never loaded a file and has nowhere to write. The false result speaks of the
    // write only: the value is set in memory all the same.
    EXPECT_FALSE(fresh.Set(QStringLiteral("Nowhere"), 1, true));
    EXPECT_TRUE(fresh.Exists(QStringLiteral("Nowhere")));
}

TEST_F(ConfigStoreTest, SaveReportsAFileThatCannotBeWritten)
{
    ConfigStore store;
    store.Set(QStringLiteral("A"), 1);
    // Save does not make folders that are absent from the path. The empty path asks for a write
    // back, which fails here because the store has not loaded a file.
    for (const QString& path : {PathIn(QStringLiteral("no/such/folder/x.cfg")), Home(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        bool ok = true;
        EXPECT_FALSE(store.Save(path, {}, &ok));
        EXPECT_FALSE(ok);
    }
}

// What a reader keeps under a store's stamp must never outlive the values it
// came from: every change, however it is made, gives a stamp never seen
// before, and reading, saving or copying changes nothing.
TEST_F(ConfigStoreTest, EveryChangeOfTheValuesGivesANewStampAndNothingElseDoes)
{
    const QString path = PathIn(QStringLiteral("stamped.cfg"));
    {
        ConfigStore saved;
        saved.Set(QStringLiteral("FromFile"), QStringLiteral("1"));
        ASSERT_TRUE(saved.Save(path));
    }
    ConfigStore store;
    ConfigStore copy;
    struct Step {
        const char* what;
        // Returns nothing because ASSERT_TRUE needs a void function. When one fails inside a step,
        // it ends that step and not the test.
        std::function<void()> act;
        bool changes;
    };
    // The steps run in order on the same two stores and build on each other. The copy is taken
    // while Alpha holds "b" and before it is deleted, which the checks after the loop rely on.
    // Failing to load counts as a change because it empties the store.
    const QList<Step> steps = {
        {"set a new name", [&] { store.Set(QStringLiteral("Alpha"), QStringLiteral("a")); }, true},
        {"read", [&] { (void)store.Get(QStringLiteral("alpha")); (void)store.Exists(QStringLiteral("Beta")); (void)store.Names(); }, false},
        {"set a name again in other case", [&] { store.Set(QStringLiteral("ALPHA"), QStringLiteral("b")); }, true},
        {"save", [&] { ASSERT_TRUE(store.Save(PathIn(QStringLiteral("other.cfg")))); }, false},
        {"copy", [&] { copy = store; }, false},
        {"delete", [&] { store.Delete(QStringLiteral("Alpha")); }, true},
        {"load", [&] { ASSERT_TRUE(store.Load(path)); }, true},
        {"load a missing file", [&] { store.Load(PathIn(QStringLiteral("missing.cfg"))); }, true},
        {"set", [&] { store.Set(QStringLiteral("Gamma"), 3); }, true},
        {"clear", [&] { store.Clear(); }, true},
        {"take an empty store", [&] { store = ConfigStore(); }, true},
    };
    // Starts with the stamp of the still empty store. Later steps empty it again, and even then an
    // old stamp must not return, or a reader would take what it kept for current.
    QList<quint64> seen = {store.Stamp()};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const quint64 before = store.Stamp();
        step.act();
        if (step.changes) {
            EXPECT_FALSE(seen.contains(store.Stamp()));
            seen.append(store.Stamp());
        } else {
            EXPECT_EQ(store.Stamp(), before);
        }
    }
    // The copy kept the values it was given and their stamp; changing it
    // gives it a stamp of its own.
    EXPECT_EQ(copy.Get(QStringLiteral("Alpha")), QVariant(QStringLiteral("b")));
    // Equal values may share a stamp, so a copy carries that of its source. The two part as soon
    // as either changes.
    EXPECT_TRUE(seen.contains(copy.Stamp()));
    copy.Set(QStringLiteral("Alpha"), QStringLiteral("c"));
    EXPECT_FALSE(seen.contains(copy.Stamp()));
}

TEST_F(ConfigStoreTest, LoadsAStoreOfManyNames)
{
    ConfigStore store;
    for (int i = 0; i < 30000; ++i)
        store.Set(QStringLiteral("engine%1Pattern").arg(i), QStringLiteral("<a href=\"%1\">\r\n").arg(i));
    // Each value holds quotes and a line break, so escaping and reading back are exercised 30000
    // times over. The last name is then looked up in other letter case.
    const QString path = PathIn(QStringLiteral("engines40.cfg"));
    ASSERT_TRUE(store.Save(path));
    ConfigStore loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.Count(), 30000);
    EXPECT_EQ(loaded.Get(QStringLiteral("ENGINE29999PATTERN")), QVariant(QStringLiteral("<a href=\"29999\">\r\n")));
}

} // namespace

// A mission file carries a mark at both ends, so a cut exactly at a line end
// (which leaves lines that all read) is told; a file written without the marks,
// as older writers did, reads whole as it always did, and the marks are values
// a reader of any version loads as values it does not ask for.
TEST_F(ConfigStoreTest, AMissionFileCutAtALineEndIsToldByItsMissingEndMarkAndAnUnmarkedOneReadsWhole)
{
    ConfigStore written;
    written.Set(QStringLiteral("DomainName"), QStringLiteral("example.com"));
    written.Set(QStringLiteral("Keywords"), QStringLiteral("red shoes"));
    written.Set(QStringLiteral("Zone"), 3);
    // Adds two values whose names sort around all the others, "!" before the letters and "~" after
    // them. The marks therefore land on the first and last value lines through the store's own
    // order, and they must be set before the save.
    MissionFileDamage::MarkEnds(written);
    const QString marked = PathIn(QStringLiteral("marked.mis"));
    ASSERT_TRUE(written.Save(marked));
    const QByteArray whole = ReadFile(marked);
    const QList<QByteArray> lines = whole.split('\n');
    ASSERT_EQ(lines.size(), 7); // the format line, five values, and nothing after the last line end
    EXPECT_TRUE(lines.at(1).startsWith("!")) << whole.toStdString();
    EXPECT_TRUE(lines.at(5).startsWith("~")) << whole.toStdString();

    const struct {
        const char* name;
        QByteArray bytes;
        QString damage; // a part of what Check says; empty: whole
    } cases[] = {
        {"whole", whole, QString()},
        {"written without the marks", "RankwrightConfigStore 1\nDomainName=s:example.com\nZone=i32:3\n", QString()},
        {"cut before the last line", whole.left(whole.lastIndexOf('\n', whole.size() - 2) + 1), QStringLiteral("line 5,")},
        {"cut before the two last lines", whole.left(whole.indexOf("Zone=")), QStringLiteral("line 4,")},
        {"cut after the format line", whole.left(whole.indexOf('\n') + 1), QStringLiteral("line 1,")},
        {"cut part-way through a line", whole.chopped(1), QStringLiteral("part-way through line 6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathIn(QStringLiteral("Site.mis"));
        QFile::remove(path);
        WriteFile(QStringLiteral("Site.mis"), c.bytes);
        ConfigStore store;
        ASSERT_TRUE(store.Load(path));
        // Every line that is left can be read, so Load finds nothing wrong. Only the check that
        // follows can tell these files from whole ones.
        EXPECT_FALSE(store.PartlyLoaded());
        const QString damage = MissionFileDamage::Check(store, path);
        if (c.damage.isEmpty()) {
            EXPECT_EQ(damage, QString());
            EXPECT_FALSE(ConfigStore::IsNotedDamaged(path));
        } else {
            EXPECT_TRUE(damage.contains(c.damage)) << damage.toStdString();
            // Check does more than report: it notes the path as damaged, and that note is what
            // makes the save below keep the bytes aside.
            EXPECT_TRUE(ConfigStore::IsNotedDamaged(path));
        }
        if (c.bytes.contains("DomainName")) {
            EXPECT_EQ(store.Get(QStringLiteral("DomainName")).toString(), QStringLiteral("example.com"));
        }
        // No save over it unkept: the first save keeps the damaged bytes aside.
        ASSERT_TRUE(store.Save(path));
        if (!c.damage.isEmpty()) {
            // The day is asked of the clock because this test does not pin it to Today.
            EXPECT_EQ(ReadFile(ConfigStore::KeepAsideName(path, Clock::Instance().Now().date())), c.bytes);
        }
        // Frees the first keep-aside name for the next row, whose copy would otherwise get a
        // higher number.
        QFile::remove(ConfigStore::KeepAsideName(path, Clock::Instance().Now().date()));
    }
}
