#include "mail_ftp/upload_queues.h"

#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct RecordingList : CUploadQueues::PageList {
    void Clear() override { items.clear(); }
    void AddItem(const QString& item) override { items.append(item); }
    QStringList items;
};

class UploadQueuesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_folder = PathIn(QStringLiteral("queues"));
        QDir().mkpath(m_folder);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    QString File() const { return m_folder + QStringLiteral("/UploadQueue.dat"); }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    QString m_folder;
};

TEST_F(UploadQueuesTest, NewQueuesOverAMissingFileHoldNothingAndWriteNothing)
{
    {
        CUploadQueues queues(m_folder);
        EXPECT_EQ(queues.FileName(), File());
        EXPECT_EQ(queues.GetPageCount(QStringLiteral("example.com")), 0);
        EXPECT_FALSE(queues.PageExists(QStringLiteral("example.com"), QStringLiteral("a.htm")));
        queues.RemovePage(QStringLiteral("a.htm"), QStringLiteral("example.com"));
        queues.RemoveAllPages(QStringLiteral("example.com"));
        EXPECT_FALSE(queues.Changed());
    }
    EXPECT_FALSE(QFile::exists(File()));
}

TEST_F(UploadQueuesTest, PagesAreAddedOncePerDomainWhateverTheirCase)
{
    CUploadQueues queues(m_folder);
    queues.AddPage(QStringLiteral("b.htm"), QStringLiteral("  example.com "));
    queues.AddPage(QStringLiteral("a.htm"), QStringLiteral("example.com"));
    queues.Save();
    ASSERT_FALSE(queues.Changed());

    // Already queued, in any case: nothing changes.
    queues.AddPage(QStringLiteral("A.HTM"), QStringLiteral("EXAMPLE.COM"));
    EXPECT_FALSE(queues.Changed());
    // An empty domain adds nothing anywhere; an empty page adds the domain alone.
    queues.AddPage(QStringLiteral("c.htm"), QStringLiteral("  "));
    EXPECT_FALSE(queues.Changed());
    EXPECT_EQ(queues.GetPageCount(QStringLiteral("example.com")), 2);
    queues.AddPage(QString(), QStringLiteral("other.org"));
    EXPECT_TRUE(queues.Changed());
    EXPECT_EQ(queues.GetPageCount(QStringLiteral("other.org")), 0);

    EXPECT_TRUE(queues.PageExists(QStringLiteral("example.com"), QStringLiteral("a.htm")));
    EXPECT_FALSE(queues.PageExists(QStringLiteral("example.com"), QStringLiteral("c.htm")));
    EXPECT_FALSE(queues.PageExists(QStringLiteral("none.net"), QStringLiteral("a.htm")));

    RecordingList list;
    list.items = {QStringLiteral("kept")};
    queues.FillPageList(QStringLiteral("example.com"), list, false);
    EXPECT_EQ(list.items, QStringList({QStringLiteral("kept"), QStringLiteral("a.htm"), QStringLiteral("b.htm")}));
    queues.FillPageList(QStringLiteral("none.net"), list, true);
    EXPECT_TRUE(list.items.isEmpty());
}

TEST_F(UploadQueuesTest, RemovingKeepsTheDomainAndReachesTheFileOnlyWhenSaved)
{
    {
        CUploadQueues queues(m_folder);
        queues.AddPage(QStringLiteral("a.htm"), QStringLiteral("example.com"));
        queues.AddPage(QStringLiteral("b.htm"), QStringLiteral("example.com"));
    }  // going away saves
    {
        CUploadQueues queues(m_folder);
        EXPECT_EQ(queues.GetPageCount(QStringLiteral("example.com")), 2);
        queues.RemovePage(QStringLiteral("missing.htm"), QStringLiteral("example.com"));
        EXPECT_FALSE(queues.Changed());
        queues.RemovePage(QStringLiteral("A.htm"), QStringLiteral("example.com"));
        EXPECT_TRUE(queues.Changed());
        queues.Save();
        // A second save without a change writes nothing: the file stays away.
        QFile::remove(File());
        queues.Save();
        EXPECT_FALSE(QFile::exists(File()));
        queues.RemoveAllPages(QStringLiteral("example.com"));
        EXPECT_TRUE(queues.Changed());
    }
    CUploadQueues queues(m_folder);
    EXPECT_EQ(queues.GetPageCount(QStringLiteral("example.com")), 0);
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load(true));
    store.FindRecord(QStringLiteral("example.com"));
    EXPECT_FALSE(store.BadRecord());
}

TEST_F(UploadQueuesTest, AFailedSaveKeepsTheChangesForTheNextSave)
{
    CUploadQueues queues(m_folder);
    queues.AddPage(QStringLiteral("a.htm"), QStringLiteral("example.com"));
    // A folder in the file's place: the store cannot write (this runs as root,
    // so no permission bit would stop it).
    ASSERT_TRUE(QDir().mkpath(File()));
    for (int i = 0; i < 8; ++i)
        m_prompt->QueueAnswer(PromptAnswer::Abort);
    queues.Save();
    EXPECT_TRUE(queues.Changed());
    ASSERT_TRUE(QDir(File()).removeRecursively());

    queues.Save();
    EXPECT_FALSE(queues.Changed());
    CUploadQueues reread(m_folder);
    EXPECT_TRUE(reread.PageExists(QStringLiteral("example.com"), QStringLiteral("a.htm")));
}

TEST_F(UploadQueuesTest, TwoInstancesKeepEachOthersPages)
{
    CUploadQueues first(m_folder);
    CUploadQueues second(m_folder);
    first.AddPage(QStringLiteral("a.htm"), QStringLiteral("example.com"));
    second.AddPage(QStringLiteral("b.htm"), QStringLiteral("example.com"));
    first.Save();
    second.Save();
    CUploadQueues reread(m_folder);
    EXPECT_EQ(reread.GetPageCount(QStringLiteral("example.com")), 2);
}

} // namespace
