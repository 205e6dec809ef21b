#include "submitter/submitter_import_list.h"

#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "shell/iabort_form.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class ImportListTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        SetAbortFormFactory(nullptr);
        TempHomeTest::TearDown();
    }

    QStringList Told() const
    {
        QStringList told;
        for (const auto& question : m_prompt->Questions())
            told << question.title + QStringLiteral(": ") + question.text;
        return told;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(ImportListTest, AListFileIsReadLineByLineAndSplitAtCommasWhenThePersonSaysSo)
{
    const QString commas = QStringLiteral("Commas: The file you selected contains commas. We are not sure whether "
                                          "those commas are intended as part of a single URL or to separate multiple "
                                          "URLs.\r\n\r\nDo you want me to divide the file's contents into separate "
                                          "URLs for each comma?");
    const struct {
        const char* name;
        QByteArray file;
        PromptAnswer answer; // to the commas question, None: not asked
        QString list;        // the box afterwards
        QString told;        // the closing message
    } cases[] = {
        {"blank lines skipped, CR LF", "a.htm\r\n\r\n  b.htm \r\n\r\n", PromptAnswer::None, "a.htm\r\nb.htm",
         "URLs Imported: 2 URLs have been imported."},
        {"LF and CR line ends", "a.htm\nb.htm\rc.htm", PromptAnswer::None, "a.htm\r\nb.htm\r\nc.htm",
         "URLs Imported: 3 URLs have been imported."},
        {"commas from line 3, Yes", "l1.htm\r\nl2.htm\r\nx.htm,,y.htm\r\nm.htm,n.htm\r\n", PromptAnswer::Yes,
         "l1.htm\r\nl2.htm\r\nx.htm\r\ny.htm\r\nm.htm\r\nn.htm", "URLs Imported: 6 URLs have been imported."},
        {"commas from line 3, No", "l1.htm\r\nl2.htm\r\nx.htm,y.htm\r\nm.htm,n.htm\r\n", PromptAnswer::No,
         "l1.htm\r\nl2.htm\r\nx.htm,y.htm\r\nm.htm,n.htm", "URLs Imported: 4 URLs have been imported."},
        {"one URL", "only.htm\r\n", PromptAnswer::None, "only.htm", "URLs Imported: One URL has been imported."},
        {"a space", "a.htm\r\nb c.htm\r\n", PromptAnswer::None, "before",
         "Bad File Format: {PATH} does not appear to contain a list of URLs."},
        {"nothing", "\r\n \r\n", PromptAnswer::None, "before", "No URLs Found: No URLs found in '{PATH}'."},
    };
    for (const auto& c : cases) {
        m_prompt->Clear();
        const QString path = WriteFile(QStringLiteral("list.txt"), c.file);
        QStringList expected;
        if (c.answer != PromptAnswer::None) {
            m_prompt->QueueAnswer(c.answer);
            expected << commas;
        }
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        expected << QString(c.told).replace(QStringLiteral("{PATH}"), path);
        QString list = QStringLiteral("before");
        EXPECT_EQ(SubmitterImportList::LoadListFile(path, list), c.list != QStringLiteral("before")) << c.name;
        EXPECT_EQ(list, c.list) << c.name;
        EXPECT_EQ(Told(), expected) << c.name;
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0) << c.name;
    }

    // A UTF-8 file (BOM or none) keeps "café"; a legacy file does too; javascript:,
    // mailto: and other sites' addresses are left out and counted.
    const struct {
        QByteArray file;
        QString list;
        QString told;
    } sites[] = {
        {"caf\xC3\xA9.htm\r\njavascript:alert(1)\r\nhttps://www.site.test/b\xC3\xA9.htm\r\n", "café.htm\r\nhttps://www.site.test/bé.htm",
         "URLs Imported: 2 URLs have been imported. One line was left out: only http and https addresses of the site "
         "are taken."},
        {"\xEF\xBB\xBF" "caf\xC3\xA9.htm\r\nmailto:a@b.test\r\nhttp://other.test/x.htm\r\nfile:///etc/passwd\r\n//evil.test/\r\n",
         "café.htm", "URLs Imported: One URL has been imported. 4 lines were left out: only http and https addresses "
         "of the site are taken."},
        {"caf\xE9.htm\r\n", "café.htm", "URLs Imported: One URL has been imported."},
    };
    for (const auto& c : sites) {
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        QString list;
        EXPECT_TRUE(SubmitterImportList::LoadListFile(WriteFile(QStringLiteral("list.txt"), c.file), list,
                                                      QStringLiteral("site.test")));
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(Told(), QStringList{c.told});
    }

    // Saved and loaded again, the list comes back.
    const QString saved = PathIn(QStringLiteral("saved.txt"));
    ASSERT_TRUE(SubmitterImportList::SaveListFile(saved, QStringLiteral("a.htm\r\nκαφέ.htm")));
    EXPECT_EQ(ReadFile(saved), QStringLiteral("a.htm\r\nκαφέ.htm\r\n").toUtf8());
    m_prompt->Clear();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    QString again;
    ASSERT_TRUE(SubmitterImportList::LoadListFile(saved, again));
    EXPECT_EQ(again, QStringLiteral("a.htm\r\nκαφέ.htm"));
}

TEST_F(ImportListTest, TheDepthIsANumberFrom1To99)
{
    const struct {
        const char* text;
        qint32 depth;
    } cases[] = {{"1", 1}, {"99", 99}, {" 3", 3}, {"0", 0}, {"100", 0}, {"-1", 0}, {"x", 0}, {"", 0}};
    for (const auto& c : cases) {
        m_prompt->Clear();
        if (c.depth == 0)
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(SubmitterImportList::SpiderDepth(QString::fromLatin1(c.text)), c.depth) << c.text;
        EXPECT_EQ(m_prompt->QuestionCount(), c.depth == 0 ? 1 : 0) << c.text;
    }
    EXPECT_EQ(Told().value(0), QStringLiteral("Invalid Field: You must enter a depth between 1 and 99 before the URLs "
                                              "can be imported."));
}

TEST_F(ImportListTest, ImportingFromTheWebSiteTellsWhatWasFoundAndNotesFailedPages)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    server.Route(QStringLiteral("/"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<a href=a.htm>a</a><a href=gone.htm>gone</a><a href=/x/../b.htm>b</a>"
                                               "<a href=\"http://localhost/elsewhere.htm\">away</a>",
                                               200, "text/html");
    });
    for (const char* page : {"/a.htm", "/b.htm"})
        server.Route(QString::fromLatin1(page), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text("<p>", 200, "text/html");
        });
    const QString host = QStringLiteral("127.0.0.1:") + QString::number(server.Port());

    m_prompt->QueueAnswer(PromptAnswer::Ok);
    QString domain = host;
    QString list = QStringLiteral("before");
    ASSERT_TRUE(SubmitterImportList::ImportFromWebSite(domain, 2, false, {}, list));
    EXPECT_EQ(domain, host + QStringLiteral("/"));
    // The page that answered 404 is not listed.
    EXPECT_EQ(list, host + "/\r\n" + host + "/a.htm\r\n" + host + "/b.htm");
    EXPECT_EQ(Told(), QStringList{QStringLiteral("Import Complete: 3 URLs have been found on the web site. Note: There "
                                                 "were errors downloading one or more links. Please review the list "
                                                 "of URLs and make any necessary changes.")});

    // The filter lines keep links out; a single find is told in the singular.
    m_prompt->Clear();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(SubmitterImportList::ImportFromWebSite(domain, 1, true, QStringLiteral("a.htm\r\ngone\r\nb.htm"), list));
    EXPECT_EQ(list, host + "/");
    EXPECT_EQ(Told(), QStringList{QStringLiteral("Import Complete: One URL has been found on the web site.")});

    // A cancelled crawl changes nothing and tells nothing.
    struct CancelledBox : IAbortForm {
        bool Cancelled() const override { return true; }
        void SetCancelled(bool) override {}
        qint32 RunForm(const QString&, const QString&, IAbortWorker& worker) override { return worker.Run(); }
    };
    SetAbortFormFactory([] { return std::make_unique<CancelledBox>(); });
    m_prompt->Clear();
    EXPECT_FALSE(SubmitterImportList::ImportFromWebSite(domain, 1, false, {}, list));
    EXPECT_EQ(list, host + "/");
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST(ImportListResultTest, TheListComesBackNulSeparatedAndALongDomainIsShortenedFromTheLeft)
{
    EXPECT_EQ(SubmitterImportList::ResultOfList(QStringLiteral("a\r\nb\r\n")), QStringLiteral("a") + QChar(0) + "b" + QChar(0));
    // A blank line no longer ends the list.
    EXPECT_EQ(SubmitterImportList::ResultOfList(QStringLiteral("a\n\n b \n")), QStringLiteral("a") + QChar(0) + "b" + QChar(0));
    EXPECT_EQ(SubmitterImportList::ResultOfList(QStringLiteral("\r\n  \r\n")), QString());

    const QString domain = QStringLiteral("host.example/first/two/three/page.htm");
    const struct {
        qsizetype room;
        const char* shown;
    } cases[] = {{100, "host.example/first/two/three/page.htm"},
                 {36, "host.example/.../two/three/page.htm"},
                 {33, "host.example/.../three/page.htm"},
                 {30, "host.example/.../page.htm"},
                 {5, "host.example/.../page.htm"}};
    for (const auto& c : cases)
        EXPECT_EQ(SubmitterImportList::ShortenedDomain(domain, [&](const QString& text) { return text.size() <= c.room; }),
                  QString::fromLatin1(c.shown))
            << c.room;
    EXPECT_EQ(SubmitterImportList::ShortenedDomain(QStringLiteral("host-without-folders"), [](const QString&) { return false; }),
              QStringLiteral("host-without-folders"));
}

} // namespace
