/*
 * Checks the list that gathers files by folder and mask, optionally copying them, and the list of
 * link descriptions kept beside it. The fixture puts a recorder in place of the status line and a
 * scripted prompt in place of real questions, so tests can read the texts shown and count the
 * questions asked. Gathering tests build a small tree under the test's home, run
 * AddFilesFromDirectory, then compare the list, the copied files and the last status text. Both
 * lists count items from 1 and find them by text regardless of case.
 */
#include "core/file_links.h"
#include "core/file_list.h"

#include "core/hash_md5.h"
#include "platform/app_error.h"
#include "core/status_line.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Keeps the texts in the order they were set and ignores the other arguments, so a test can ask
// for the last one or check that there was none.
struct StatusRecorder : GlobalModule::StatusLineWriter {
    QStringList texts;
    void SetStatus(const QString& text, double, double, bool, bool) override { texts << text; }
};

class FileListTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the test's home exists for as
        // long as the recorder and the prompt are installed.
        TempHomeTest::SetUp();
        m_status = std::make_shared<StatusRecorder>();
        GlobalModule::SetStatusLineWriter(m_status);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Both are installed globally; left in place, they would go on catching the texts and
        // questions of later tests.
        GlobalModule::SetStatusLineWriter(nullptr);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    static QStringList Names(const QList<CFileList::ItemPtr>& items)
    {
        QStringList names;
        for (const auto& item : items)
            names << item->Name();
        return names;
    }
    std::shared_ptr<StatusRecorder> m_status;
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(FileListTest, AddFilesOnceUnderTheirFullPath)
{
    CFileList list;
    const auto first = list.Add(QStringLiteral("Site.mis"), QStringLiteral("/m"), QStringLiteral("mis"));
    // Folder and name together identify a file, whatever their case. The second call returns the
    // first item and drops its own type and destination, which is why the type stays "mis" and the
    // new path empty.
    const auto again = list.Add(QStringLiteral("SITE.MIS"), QStringLiteral("/M"), QStringLiteral("other"),
                                QStringLiteral("/new"), QStringLiteral("n.mis"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(first->FileType(), QStringLiteral("mis"));
    EXPECT_TRUE(first->NewPath().isEmpty());
    EXPECT_EQ(first->FullPathName(), QStringLiteral("/m/Site.mis"));
    EXPECT_EQ(list.Item(QStringLiteral("/M/site.MIS")), first);
    EXPECT_EQ(list.Item(1), first);
    // A look-up that misses gives null, but a removal that misses throws. Index 0 is out of range,
    // as items count from 1.
    EXPECT_EQ(list.Item(2), nullptr);
    EXPECT_EQ(list.Item(QStringLiteral("/m/none")), nullptr);
    EXPECT_THROW(list.Remove(QStringLiteral("/m/none")), AppError);
    EXPECT_THROW(list.Remove(0), AppError);
    list.Remove(QStringLiteral("/m/site.mis"));
    EXPECT_EQ(list.Count(), 0);
    // Once removed, the path can be filed again.
    EXPECT_NE(list.Add(QStringLiteral("Site.mis"), QStringLiteral("/m"), QStringLiteral("mis")), first);
}

TEST_F(FileListTest, FileListFilters)
{
    CFileList list;
    const char* const types[] = {"cmis", "mis", "cmis", "smis", "CMIS", "mis"};
    for (int i = 0; i < 6; ++i) {
        // The first three files go to /a and the rest to /b, so either folder holds a mix of
        // types.
        list.Add(QStringLiteral("f%1.%2").arg(i).arg(QLatin1String(types[i])),
                 i < 3 ? QStringLiteral("/a") : QStringLiteral("/b"), QLatin1String(types[i]));
    }
    EXPECT_EQ(Names(list.FileList(QString(), QStringLiteral("cmis"))),
              (QStringList{QStringLiteral("f0.cmis"), QStringLiteral("f2.cmis"), QStringLiteral("f4.CMIS")}));
    EXPECT_EQ(Names(list.FileList(QStringLiteral("/B"))),
              (QStringList{QStringLiteral("f3.smis"), QStringLiteral("f4.CMIS"), QStringLiteral("f5.mis")}));
    // With both filters given, a file needs to match just one: the three files in /a plus f3.smis
    // from /b make 4. Requiring both would give none, as /a holds no smis.
    EXPECT_EQ(list.FileList(QStringLiteral("/a"), QStringLiteral("smis")).size(), 4);
    EXPECT_EQ(list.FileList().size(), 6);
    EXPECT_EQ(list.FileList().first(), list.Item(1));
}

TEST_F(FileListTest, MasksInOrderAndTheirDefaults)
{
    for (const char* name : {"b.smis", "a.mis", "c.smis", "d.mis", "notes.txt"})
        WriteFile(QStringLiteral("missions/") + QLatin1String(name), "x");
    const QString folder = PathIn(QStringLiteral("missions"));

    CFileList list;
    // An empty folder name ends the call before any status text is set.
    list.AddFilesFromDirectory(QString(), true, QStringLiteral("*.*"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(m_status->texts.isEmpty());
    // Masks left out outside a run: nothing.
    list.AddFilesFromDirectory(folder, false);
    EXPECT_EQ(list.Count(), 0);

    list.AddFilesFromDirectory(folder + QLatin1Char('/'), false, QStringLiteral("*.mis;*.smis"), {},
                               QStringLiteral("missions"));
    const QStringList names = Names(list.FileList());
    ASSERT_EQ(names.size(), 4);
    // Files follow the order of the masks, not one sort over everything: b.smis comes after d.mis.
    // The order within one mask is left open here.
    EXPECT_TRUE(names.at(0).endsWith(QStringLiteral(".mis")) && names.at(1).endsWith(QStringLiteral(".mis")));
    EXPECT_TRUE(names.at(2).endsWith(QStringLiteral(".smis")) && names.at(3).endsWith(QStringLiteral(".smis")));
    // The slash at the end of the folder passed in is not part of the stored path.
    EXPECT_EQ(list.Item(1)->Path(), folder);
    EXPECT_EQ(list.Item(1)->FileType(), QStringLiteral("mis"));
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("4 files copied missions"));

    // Empty masks with no run going on: every file. The count starts afresh;
    // a file that two masks match is filed once but counted twice.
    CFileList all;
    all.AddFilesFromDirectory(folder, false, QString());
    EXPECT_EQ(all.Count(), 5);
    CFileList twice;
    // "a.*" finds a.mis, and "*.mis" finds a.mis again and d.mis: three matches are counted, two
    // files are listed.
    twice.AddFilesFromDirectory(folder, false, QStringLiteral("a.*;*.mis"));
    EXPECT_EQ(twice.Count(), 2);
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("3 files copied "));
}

TEST_F(FileListTest, TreeIsMirroredIntoTheDestination)
{
    WriteFile(QStringLiteral("results/top.htm"), "top");
    WriteFile(QStringLiteral("results/one/page1.htm"), "one");
    WriteFile(QStringLiteral("results/one/two/page2.htm"), "two");
    WriteFile(QStringLiteral("results/one/two/three/page3.htm"), "three");
    WriteFile(QStringLiteral("results/one/two/three/skip.dat"), "no");
    // A link back up the tree is not walked.
    QFile::link(PathIn(QStringLiteral("results")), PathIn(QStringLiteral("results/one/loop")));

    CFileList list;
    list.AddFilesFromDirectory(PathIn(QStringLiteral("results")), true, QStringLiteral("*.htm"),
                               PathIn(QStringLiteral("copy")), QStringLiteral("results"));
    // One file from each of the four folders. Following the link would meet the same files again
    // under longer paths and raise this count.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("copy/top.htm"))), QByteArray("top"));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("copy/one/page1.htm"))), QByteArray("one"));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("copy/one/two/page2.htm"))), QByteArray("two"));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("copy/one/two/three/page3.htm"))), QByteArray("three"));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("copy/one/two/three/skip.dat"))));
    // Files of a folder come before its sub-folders, depth first.
    EXPECT_EQ(Names(list.FileList()), (QStringList{QStringLiteral("top.htm"), QStringLiteral("page1.htm"),
                                                   QStringLiteral("page2.htm"), QStringLiteral("page3.htm")}));
    // The count covers the whole tree, as the deepest folder alone has one match. The last text
    // lacks the word passed in, which did end the text of the gather without sub-folders.
    EXPECT_EQ(m_status->texts.last(), QStringLiteral("4 files copied "));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // The lock files the copies leave behind never join a later gather of the copy.
    CFileList again;
    // This mask would take in any file, so the count stays at 4 only because the lock files are
    // left out.
    again.AddFilesFromDirectory(PathIn(QStringLiteral("copy")), true, QStringLiteral("*"));
    EXPECT_EQ(again.Count(), 4);
}

TEST_F(FileListTest, LongTargetPathsAreNamedByTheirDigest)
{
    // A long file name makes the target path 260 characters or more; the
    // digest name brings it back under the limit.
    QString destination = PathIn(QStringLiteral("dest"));
    // Each round adds 21 characters and stops at 200 or more, so a path that starts shorter ends
    // at 220 at most. That leaves 39 to 59 characters for the long name below, well within what a
    // file system takes.
    while (destination.size() < 200)
        destination += QLatin1Char('/') + QString(20, QLatin1Char('d'));
    // Sized to cancel out the length of the folder: with the slash and ".htm" the target is always
    // 259 + 1 + 4 = 264 characters.
    const QString longName = QString(259 - destination.size(), QLatin1Char('n')) + QStringLiteral(".htm");
    const QString shortName = QStringLiteral("short.htm");
    WriteFile(QStringLiteral("src/") + longName, "long");
    WriteFile(QStringLiteral("src/") + shortName, "short");
    const QString targetPath = destination + QLatin1Char('/') + longName;
    ASSERT_EQ(targetPath.size(), 264);

    CFileList list;
    list.AddFilesFromDirectory(PathIn(QStringLiteral("src")), false, QStringLiteral("*.htm"), destination, {},
                               true);
    // The digest is taken over the whole target path, not the name alone, and the extension is
    // kept: 32 hex digits and 4 characters make 36. With a folder of up to 220 characters the path
    // then has at most 257.
    const QString digestName = CHashMD5().DigestStrToHexStr(targetPath) + QStringLiteral(".htm");
    EXPECT_EQ(digestName.size(), 36);
    EXPECT_EQ(ReadFile(destination + QLatin1Char('/') + digestName), QByteArray("long"));
    EXPECT_EQ(ReadFile(destination + QLatin1Char('/') + shortName), QByteArray("short"));
    // Listed under its own name all the same.
    EXPECT_TRUE(list.Item(PathIn(QStringLiteral("src/")) + longName) != nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(FileListTest, FileLinks)
{
    CFileLinks links;
    const auto img = links.Add(QStringLiteral("<IMG"), QStringLiteral("SRC"), -1, QStringLiteral(">"),
                               QStringLiteral("\""), QStringLiteral("\""), QStringLiteral("img"));
    // Added without a key, so it can be reached by its position but not by name.
    const auto keyless = links.Add(QStringLiteral("<SCRIPT"), QStringLiteral("SRC"), -1, QStringLiteral(">"), {}, {});
    EXPECT_FALSE(img->GoodPosition());
    EXPECT_EQ(img->NextPosition(), -1);
    EXPECT_EQ(img->TagSurroundLeft(), QStringLiteral("\""));
    EXPECT_EQ(links.Count(), 2);
    EXPECT_EQ(links.Item(QStringLiteral("IMG")), img);
    EXPECT_EQ(links.Item(2), keyless);
    // A key that differs only in case is already taken. The call throws and leaves the list as it
    // was.
    EXPECT_THROW(links.Add(QStringLiteral("<img"), QStringLiteral("x"), 0, {}, {}, {}, QStringLiteral("Img")),
                 AppError);
    EXPECT_EQ(links.Count(), 2);
    // Unlike the file list, which answers null, a missing link throws, by key and by position
    // alike.
    EXPECT_THROW(links.Item(QStringLiteral("missing")), AppError);
    EXPECT_THROW(links.Item(3), AppError);
    EXPECT_THROW(links.Remove(QStringLiteral("")), AppError);
    img->SetNextPosition(0);
    img->SetGoodPosition(true);
    // The list hands out the item itself, not a copy, so the change made through "img" shows here.
    EXPECT_EQ(links.NewEnum().first()->NextPosition(), 0);
    links.Remove(QStringLiteral("img"));
    EXPECT_EQ(links.Count(), 1);
    // Removing the first link closes the gap: the one without a key moves from position 2 to 1, so
    // positions must not be kept across a removal.
    EXPECT_EQ(links.Item(1), keyless);
}
