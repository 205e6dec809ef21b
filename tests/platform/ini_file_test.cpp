/*
 * Drives the setting calls of CommonProcs and the IniFile class against files in a temporary home,
 * and compares the bytes left on disk as well as the values read back. Two tables cover the
 * format: one pairs a file's content with an expected value, the other pairs a file before a write
 * with the same file after it. Later tests take what a table cannot show: an unchanged file,
 * refused names, a file replaced behind the reader, a section replaced as a whole, and writes
 * delayed by IniFile::WriteHold. The main hold test makes the same writes to two copies, one held
 * and one not, and takes the unheld copy as the expected result.
 */
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

class IniFileTest : public TempHomeTest {};

// The content is raw bytes, so a case can hold text that is not valid UTF-8. Section, key and
// expected value are decoded as UTF-8 before use, whatever the encoding of the file.
struct ReadCase {
    const char* name;
    QByteArray content;
    const char* section;
    const char* key;
    const char* expected; // the default is "<default>"
};

TEST_F(IniFileTest, ReadsLikeWindowsProfileFiles)
{
    // Dup and dup differ only in case, as do [Application] and [application], so this text shows
    // both how names are matched and which line wins. DUP gives "first", and Later is found under
    // Application although it stands in the second part.
    const QByteArray common = "; comment line\r\n"
                              "top=before any section\r\n"
                              "[Application]\r\n"
                              "  BrowserPath  =  /usr/bin/firefox  \r\n"
                              "Query=a=b,c;d\r\n"
                              "Empty=\r\n"
                              "Dup=first\r\n"
                              "dup=second\r\n"
                              ";Commented=yes\r\n"
                              "no equals sign here\r\n"
                              "[application]\r\n"
                              "Later=from the duplicate section\r\n"
                              "[Other]\r\n"
                              "Key=other\r\n";
    // The encoding cases expect a file that is not valid UTF-8 to be read as Windows-1252: byte E9
    // comes back as C3 A9 and byte 80 as the euro sign, E2 82 AC. When adding cases, mind that a
    // \x escape swallows every hex digit after it, so a letter from a to f must not follow one
    // directly.
    const ReadCase cases[] = {
        {"trimmed value", common, "Application", "BrowserPath", "/usr/bin/firefox"},
        {"section and key case", common, "APPLICATION", "browserpath", "/usr/bin/firefox"},
        {"= , ; kept whole", common, "Application", "Query", "a=b,c;d"},
        {"empty value is no default", common, "Application", "Empty", ""},
        {"first duplicate key wins", common, "Application", "DUP", "first"},
        {"commented key is missing", common, "Application", "Commented", "<default>"},
        {"line without = is no key", common, "Application", "no equals sign here", "<default>"},
        {"missing key", common, "Application", "Nope", "<default>"},
        {"missing section", common, "Nowhere", "Key", "<default>"},
        {"a repeated section is one section", common, "Application", "Later", "from the duplicate section"},
        {"key before any section", common, "", "top", "<default>"},
        {"other section", common, "Other", "Key", "other"},
        {"LF only", "[S]\nK=v\n", "S", "K", "v"},
        {"no final line end", "[S]\nK=last", "S", "K", "last"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[S]\nK=caf\xC3\xA9\n", "S", "K", "caf\xC3\xA9"},
        {"UTF-8 without BOM", "[S]\nK=\xE2\x82\xAC\n", "S", "K", "\xE2\x82\xAC"},
        {"Windows-1252 fallback", "[S]\nK=caf\xE9 \x80\n", "S", "K", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"blanks around section name", "[ S ]\nK=v\n", "S", "K", "v"},
        {"tab-indented key", "[S]\n\tK\t=\tv\t\n", "S", "K", "v"},
    };
    // The cases share one path, so each also relies on the reader noticing that the file has been
    // replaced since the case before.
    for (const ReadCase& c : cases) {
        const QString path = WriteFile(QStringLiteral("read.ini"), c.content);
        // No case stores the text "<default>", so a missing key can be told from a key that is
        // present but empty: Empty= must give an empty string.
        EXPECT_EQ(CommonProcs::ReadSetting(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                           QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaultAndCreatesNothing)
{
    // The folder is missing as well as the file, and a read must make neither.
    const QString path = PathIn(QStringLiteral("sub/missing.ini"));
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("sub"))));
}

// An empty before means that the file does not exist at the start, not that it exists with no
// bytes.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    // Compared byte for byte, so line ends, blank lines and encoding are part of the expectation.
    // UTF-16 text contains zero bytes, at which a plain literal would end, so those cases give
    // their length: 10 is the two-byte mark and four characters, and 18 adds the four characters
    // of the new line, K, =, the accented letter and the line end.
    QByteArray after;
};

TEST_F(IniFileTest, WritesKeepEveryOtherLine)
{
    // The encoding follows the file as long as it can. In the 1252 case the accented letter
    // arrives as C3 A8 and is stored as the single byte E8. Greek letters have no 1252 byte, so
    // there the whole file is converted: it gains the mark EF BB BF, and the E9 that was already
    // in it becomes C3 A9.
    const WriteCase cases[] = {
        {"new file", "", "S", "K", "v", "[S]\nK=v\n"},
        {"replace keeps comments and CR LF",
         "; top comment\r\n[S]\r\n; about K\r\nK=old\r\nJunk line\r\n\r\n[T]\r\nX=1\r\n", "s", "k", "new",
         "; top comment\r\n[S]\r\n; about K\r\nK=new\r\nJunk line\r\n\r\n[T]\r\nX=1\r\n"},
        {"new key goes after the section's last line", "[S]\nA=1\n\n[T]\nX=1\n", "S", "B", "2",
         "[S]\nA=1\nB=2\n\n[T]\nX=1\n"},
        {"new section appended", "[S]\nA=1\n", "New", "K", "v", "[S]\nA=1\n\n[New]\nK=v\n"},
        {"value with = , ;", "[S]\n", "S", "Q", "a=b,c;d", "[S]\nQ=a=b,c;d\n"},
        {"first duplicate replaced", "[S]\nK=1\nK=2\n", "S", "K", "x", "[S]\nK=x\nK=2\n"},
        {"key of a repeated section replaced where it stands", "[S]\nA=1\n[T]\nX=1\n[s]\nB=2\n", "S", "B", "x",
         "[S]\nA=1\n[T]\nX=1\n[s]\nB=x\n"},
        {"new key goes to the last part of a repeated section", "[S]\nA=1\n[T]\nX=1\n[S]\nB=2\n\n", "S", "C", "3",
         "[S]\nA=1\n[T]\nX=1\n[S]\nB=2\nC=3\n\n"},
        {"BOM kept", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", "2", "\xEF\xBB\xBF[S]\nK=2\n"},
        {"line break in value becomes blank", "", "S", "K", "a\r\nb", "[S]\nK=a b\n"},
        {"1252 file stays 1252", "[S]\nA=caf\xE9\n", "S", "B", "cr\xC3\xA8me", "[S]\nA=caf\xE9\nB=cr\xE8me\n"},
        {"1252 file that needs a character 1252 lacks becomes marked UTF-8", "[S]\nA=caf\xE9\n", "S", "B",
         "\xCE\xB1\xCE\xB2", "\xEF\xBB\xBF[S]\nA=caf\xC3\xA9\nB=\xCE\xB1\xCE\xB2\n"},
        {"legacy bytes that look like a byte-order mark stay", "[S]\nA=\xFF\xFE\n", "S", "B", "x",
         "[S]\nA=\xFF\xFE\nB=x\n"},
        {"UTF-16 file stays UTF-16", QByteArray("\xFF\xFE[\0S\0]\0\n\0", 10), "S", "K", "\xC3\xA9",
         QByteArray("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE9\0\n\0", 18)},
    };
    for (const WriteCase& c : cases) {
        const QString path = PathIn(QStringLiteral("write.ini"));
        // Without this, a case with an empty before would find the result of the previous case and
        // add to it.
        QFile::remove(path);
        if (!c.before.isEmpty())
            WriteFile(QStringLiteral("write.ini"), c.before);
        EXPECT_TRUE(CommonProcs::WriteSetting(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                              QString::fromUtf8(c.value)))
            << c.name;
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
        // Reading back shows that reader and writer agree on the encoding, which the byte
        // comparison alone does not. The replace matters just for the value "a\r\nb", which is
        // stored as "a b"; the other values contain no CR LF.
        EXPECT_EQ(CommonProcs::ReadSetting(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.value).replace(QStringLiteral("\r\n"), QStringLiteral(" ")))
            << c.name;
    }
}

// Writing the value a file holds already leaves the file untouched (the
// same file, byte for byte); any other value rewrites it as before.
TEST_F(IniFileTest, AnUnchangedValueLeavesTheFileAsItIs)
{
    // The lone byte E9 makes this a Windows-1252 file, so a rewrite that changed the encoding
    // would show in the bytes.
    const QByteArray before = "[S]\nA=caf\xE9\nK=1\nL=a b\n";
    const QString path = WriteFile(QStringLiteral("same.ini"), before);
    // A file replaced by a new one under the same name normally gets another inode number even if
    // its bytes are equal, so this notices a rewrite that comparing contents would miss. A failed
    // stat gives 0.
    const auto inode = [&path] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t id = inode();
    // The section is spelled in lower case on purpose: the comparison with the held value must
    // find [S] and K=1 without regard to case.
    EXPECT_TRUE(CommonProcs::WriteSetting(path, QStringLiteral("s"), QStringLiteral("K"), QStringLiteral("1")));
    // The line break turns into a blank before the value is compared, so "a\r\nb" equals the
    // stored "a b" and nothing is written.
    EXPECT_TRUE(CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("a\r\nb")));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(inode(), id);
    // A value that does differ must still reach the disk, changing the line of K and leaving the
    // 1252 byte above it alone.
    EXPECT_TRUE(CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2")));
    EXPECT_EQ(ReadFile(path), QByteArray("[S]\nA=caf\xE9\nK=2\nL=a b\n"));
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("2"));
}

TEST_F(IniFileTest, WriteMakesFolderAndRefusesBadNames)
{
    // Neither a nor a/b exists yet, so the write has to make both folders.
    const QString path = PathIn(QStringLiteral("a/b/settings.ini"));
    EXPECT_TRUE(CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo::exists(path));
    // The first = ends a key, so a line A=B=v would read back as key A with the value "B=v". Such
    // a name is refused instead of being stored as something else.
    EXPECT_FALSE(CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral("A=B"), QStringLiteral("v")));
    EXPECT_FALSE(CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral(""), QStringLiteral("v")));
    // A closing bracket inside the name would clash with the one that ends the section header.
    EXPECT_FALSE(CommonProcs::WriteSetting(path, QStringLiteral("S]x"), QStringLiteral("K"), QStringLiteral("v")));
    // The refused writes must leave exactly what the one accepted write made.
    EXPECT_EQ(ReadFile(path), QByteArray("[S]\nK=v\n"));
}

TEST_F(IniFileTest, ReadSeesWritesOfOthersAtOnce)
{
    // The read cache must never hand back a value another writer has replaced.
    const QString path = WriteFile(QStringLiteral("c.ini"), "[S]\nK=1\n");
    // Gives the cache a value to hold; without this read the next one would have nothing stale to
    // return.
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
    // Both texts are 8 bytes long, so a cache that compared size and whole seconds would still
    // answer 1 here.
    WriteFile(QStringLiteral("c.ini"), "[S]\nK=2\n"); // same size, same second
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("2"));
    // Now the change comes from the program's own writer, which the cache must notice just as
    // well.
    CommonProcs::WriteSetting(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("3"));
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("3"));
}

TEST_F(IniFileTest, ListsAndRemoves)
{
    // Section A comes in two parts with [B] between them, and x and X are the same key twice.
    const QString path = WriteFile(QStringLiteral("l.ini"),
                                   "[A]\nx=1\nX=2\ny=3\n; c\n[B]\nz=1\n[a]\nw=4\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // The name is listed once, in its first spelling: [a] adds no entry of its own.
    EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // X=2 repeats x and is left out, while w from the second part follows the keys of the first.
    EXPECT_EQ(ini.Keys(QStringLiteral("a")),
              QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w")}));
    // Every listed key of a repeated section reads, the later parts' too.
    for (const QString& key : ini.Keys(QStringLiteral("A")))
        EXPECT_TRUE(ini.Contains(QStringLiteral("A"), key)) << qPrintable(key);
    EXPECT_EQ(ini.Value(QStringLiteral("A"), QStringLiteral("w")), QStringLiteral("4"));
    // The first of the two lines wins, whichever spelling is asked for.
    EXPECT_EQ(ini.Value(QStringLiteral("a"), QStringLiteral("X")), QStringLiteral("1"));
    // Both x=1 and X=2 have to go. If just the first were removed, the second would take its place
    // and Contains would still find the key.
    EXPECT_TRUE(ini.RemoveKey(QStringLiteral("A"), QStringLiteral("X")));
    EXPECT_FALSE(ini.Contains(QStringLiteral("A"), QStringLiteral("x")));
    // Takes both parts of the section at once, which is why the second call finds nothing and
    // returns false.
    EXPECT_TRUE(ini.RemoveSection(QStringLiteral("a")));
    EXPECT_FALSE(ini.RemoveSection(QStringLiteral("a")));
    ASSERT_TRUE(ini.Save());
    // The comment line "; c" stood in the first part of A and went with it.
    EXPECT_EQ(ReadFile(path), QByteArray("[B]\nz=1\n"));
}

TEST_F(IniFileTest, ConnectionSettingsLiveInSectionConnecting)
{
    // Nothing has been written in this home yet, so the default comes back.
    EXPECT_EQ(CommonProcs::ReadConnectionSetting(QStringLiteral("HangUpPrompt"), QStringLiteral("1")),
              QStringLiteral("1"));
    EXPECT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("2")));
    // Reads through the general call with lower-case names, which ties the connection calls to the
    // section and to the settings file rather than to each other alone.
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("connecting"),
                                       QStringLiteral("connectionpreference")),
              QStringLiteral("2"));
    EXPECT_EQ(CommonProcs::SettingsFile(), PathIn(QStringLiteral("rankwright.ini")));
}

} // namespace

namespace {

TEST_F(IniFileTest, ASectionReplaceTakesEveryPartInPlaceInOneWriteAndRefusesBadNamesWhole)
{
    const QString path = PathIn(QStringLiteral("replace.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section to replace has two parts, with [After] between them, and Old3 stands in the
    // second.
    file.write("[Before]\r\nA=1\r\n\r\n[THServerShortcut]\r\nOld1=x\r\nOld2=y\r\n\r\n[After]\r\nB=2\r\n"
               "[thservershortcut]\r\nOld3=z\r\n");
    file.close();
    // Z comes before A to show that the order of the list is kept, not sorted.
    const QList<std::pair<QString, QString>> keys = {{QStringLiteral("Z"), QStringLiteral("last")},
                                                     {QStringLiteral("A"), QStringLiteral("a=b;c")}};
    ASSERT_TRUE(CommonProcs::WriteSection(path, QStringLiteral("THServerShortcut"), keys));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new keys stand where the first part was, with its blank line after them, and the second
    // part is gone with its header. The line ends stay CR LF.
    EXPECT_EQ(file.readAll(), QByteArray("[Before]\r\nA=1\r\n\r\n[THServerShortcut]\r\nZ=last\r\nA=a=b;c\r\n\r\n"
                                         "[After]\r\nB=2\r\n"));
    file.close();

    // A key that cannot be stored leaves the whole file as it was.
    const QByteArray before = ReadFile(path);
    // The good pair comes first, so a writer that stored the pairs one by one would leave ok=1
    // behind before it met the bad key.
    EXPECT_FALSE(CommonProcs::WriteSection(path, QStringLiteral("THServerShortcut"),
                                           {{QStringLiteral("ok"), QStringLiteral("1")},
                                            {QStringLiteral("bad=key"), QStringLiteral("2")}}));
    EXPECT_EQ(ReadFile(path), before);

    // A new section goes to the end; an empty list leaves its header alone.
    ASSERT_TRUE(CommonProcs::WriteSection(path, QStringLiteral("New"), {}));
    // The new header is set off by a blank line and uses the line ends of the file.
    EXPECT_TRUE(ReadFile(path).endsWith("B=2\r\n\r\n[New]\r\n"));
    EXPECT_EQ(CommonProcs::ReadSetting(path, QStringLiteral("THServerShortcut"), QStringLiteral("Old3"),
                                       QStringLiteral("gone")),
              QStringLiteral("gone"));
}

} // namespace

namespace {

// Gives 0 when the path cannot be examined, for example because the file does not exist.
ino_t IniHoldInode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
}

// The writes start-up makes, in every way settings are written: the one-call
// writers, a section, a file object loaded, changed and saved, a value set
// back to what the file holds, and a new file in a new folder.
void IniHoldWrites(const QString& existing, const QString& fresh)
{
    CommonProcs::WriteSetting(existing, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
    CommonProcs::WriteSetting(existing, QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("x"));
    CommonProcs::WriteSection(existing, QStringLiteral("List"), {{QStringLiteral("File1"), QStringLiteral("a")}});
    // Under a hold, Load has to start from the held content. If it read the disk, Save would bring
    // back K=1 and lose the sections written just above.
    IniFile file(existing);
    file.Load();
    file.SetValue(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("three"));
    file.Save();
    // K is 2 already, so this write changes nothing and must not disturb the others.
    CommonProcs::WriteSetting(existing, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
    CommonProcs::WriteSetting(fresh, QStringLiteral("F"), QStringLiteral("K"), QStringLiteral("v"));
}

// Settings written while a hold is held stay off the disk, are seen by every
// reader of this process, and reach the disk once, whole, as the last hold
// ends: the same bytes as the same writes made one by one.
TEST_F(IniFileTest, WritesMadeDuringAHoldAreSeenAtOnceAndSavedOnceAsItEnds)
{
    const QByteArray before = "[S]\r\nK=1\r\n[List]\r\nFile9=z\r\n";
    const QString one = WriteFile(QStringLiteral("one.ini"), before);
    const QString two = WriteFile(QStringLiteral("two.ini"), before);
    const QString freshOne = PathIn(QStringLiteral("new1/f.ini"));
    const QString freshTwo = PathIn(QStringLiteral("new2/f.ini"));
    // The reference run, made with no hold: its files are what the held run must match in the end.
    IniHoldWrites(two, freshTwo);

    const ino_t id = IniHoldInode(one);
    {
        // Two holds, one inside the other, to show that the writes wait for the last one to end.
        IniFile::WriteHold outer;
        IniFile::WriteHold inner;
        IniHoldWrites(one, freshOne);
        EXPECT_EQ(ReadFile(one), before);
        EXPECT_FALSE(QFileInfo::exists(freshOne));
        EXPECT_TRUE(IniFile::HasHeldWrite(one));
        EXPECT_EQ(CommonProcs::ReadSetting(one, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("2"));
        // The same file named another way is the held one too.
        const QString spelled = QFileInfo(one).absolutePath() + QStringLiteral("/./one.ini");
        EXPECT_TRUE(IniFile::HasHeldWrite(spelled));
        EXPECT_EQ(CommonProcs::ReadSetting(spelled, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("2"));
        EXPECT_EQ(CommonProcs::ReadSetting(freshOne, QStringLiteral("F"), QStringLiteral("K")), QStringLiteral("v"));
        // A second object that never saw the writes, so what it loads must come from the held
        // content.
        IniFile reader(one);
        ASSERT_TRUE(reader.Load());
        EXPECT_EQ(reader.Value(QStringLiteral("S"), QStringLiteral("L")), QStringLiteral("three"));
        EXPECT_EQ(reader.Keys(QStringLiteral("List")), QStringList{QStringLiteral("File1")});

        // The second Release must not count again: if it ended a hold once more, it would end the
        // outer one and save the files too early.
        EXPECT_TRUE(inner.Release());
        EXPECT_TRUE(inner.Release());
        EXPECT_EQ(ReadFile(one), before) << "an inner hold ended, the outer still holds";
        // The inode shows that the file was not even rewritten with its old bytes.
        EXPECT_EQ(IniHoldInode(one), id);
    } // the outer hold ends here
    EXPECT_FALSE(IniFile::HasHeldWrite(one));
    // Equality with the unheld copy covers content, order and line ends together.
    EXPECT_EQ(ReadFile(one), ReadFile(two));
    EXPECT_EQ(ReadFile(freshOne), ReadFile(freshTwo));
    EXPECT_EQ(CommonProcs::ReadSetting(one, QStringLiteral("New"), QStringLiteral("A")), QStringLiteral("x"));
}

// A held file that cannot be written when the hold ends is a failed save, though
// its writer was told it went well; the other files are written all the same.
TEST_F(IniFileTest, AHeldFileThatCannotBeWrittenCountsAsAFailedSave)
{
    // A plain file where a folder is needed makes the save fail for any user, whereas a folder
    // without write permission would not stop root.
    const QString blocker = WriteFile(QStringLiteral("plain"), "not a folder");
    const QString good = PathIn(QStringLiteral("good.ini"));
    // The count may already be above zero from earlier saves in this process, so the test looks at
    // the difference.
    const qint64 failedBefore = FileSaver::FailedSaves();
    IniFile::WriteHold hold;
    // Returns true because the disk is not touched until the hold ends.
    EXPECT_TRUE(CommonProcs::WriteSetting(blocker + QStringLiteral("/x.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                          QStringLiteral("v")));
    EXPECT_TRUE(CommonProcs::WriteSetting(good, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    // Released by hand because the destructor could not hand back the result.
    EXPECT_FALSE(hold.Release());
    EXPECT_EQ(FileSaver::FailedSaves(), failedBefore + 1);
    EXPECT_EQ(ReadFile(good), QByteArray("[S]\nK=v\n"));
    // The failed write is dropped, not kept for another try.
    EXPECT_FALSE(IniFile::HasHeldWrite(blocker + QStringLiteral("/x.ini")));
}

} // namespace
