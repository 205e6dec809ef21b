#include "services/global_stores.h"
#include "core/run_state.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/screen_helper.h"
#include "net/connection/client_ip_address.h"
#include "net/download/page_title_meta.h"
#include "services/url_checks.h"
#include "shell/help_service.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using namespace GlobalModule;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Scripted prompt, a fresh configuration, no unattended run.
class UrlChecksTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetConfigStores();
        SetUnattendedRun(false);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Every box was planned for, and every planned box came.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        SetUnattendedRun(false);
        ResetConfigStores();
        TempHomeTest::TearDown();
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST(AddHttpPrefix, SchemeAddedOnlyWhenMissing)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("http://")},
        {QStringLiteral("Http://www.example.com"), QStringLiteral("Http://www.example.com")},
        {QStringLiteral("HTTPS://example.com/a"), QStringLiteral("HTTPS://example.com/a")},
        {QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com")},
        // Only the two web schemes count as present.
        {QStringLiteral("ftp://example.com"), QStringLiteral("http://ftp://example.com")},
        {QStringLiteral("http:/example.com"), QStringLiteral("http://http:/example.com")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(AddHttpPrefix(input), expected) << input.toStdString();
}

TEST_F(UrlChecksTest, QualifiedUrlsWithTheBuiltInList)
{
    const QStringList builtIn = modSerpcompass::DefaultURLDomainExtensions().split(QLatin1Char(','));
    EXPECT_EQ(builtIn.size(), 258);
    EXPECT_EQ(builtIn.first(), QStringLiteral("com"));
    EXPECT_EQ(builtIn.last(), QStringLiteral("arpa"));

    const std::pair<const char*, bool> cases[] = {
        {"example.com", true},
        {"http://example.com", true},
        {"HTTPS://Example.ORG/path/page.html", true},
        {"shop.example.lu", true},
        {"shop.example.lv", true},
        {"shop.example.ly", true},
        {"http://www.example.com/dir.with.dots/file.abcdefgh", true},
        {"user@example.net", true},
        // The host ends at a query or fragment as well as at "/".
        {"http://example.com?q=a.b", true},
        {"example.com#top", true},
        {"localhost", false},
        {"http://localhost/page.html", false},
        {"example.abcdefgh", false},
        {"example.com:8080", false},
        {"http://example.com:8080/", false},
        {"example.com.", false},
        {"", false},
        {"https://", false},
        // Another scheme is not passed over: the host is then "ftp:".
        {"ftp://example.com", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(modSerpcompass::IsQualifiedURL(QString::fromLatin1(url)), expected) << url;
}

TEST_F(UrlChecksTest, QualifiedUrlsWithTheConfiguredList)
{
    EngineConfig().Set(QStringLiteral("URLDomainExtensions"), QStringLiteral("COM,test,,de"));
    EXPECT_TRUE(modSerpcompass::IsQualifiedURL(QStringLiteral("example.com")));
    EXPECT_TRUE(modSerpcompass::IsQualifiedURL(QStringLiteral("http://www.example.TEST/")));
    // The list ends at its first empty item.
    EXPECT_FALSE(modSerpcompass::IsQualifiedURL(QStringLiteral("example.de")));
    EXPECT_FALSE(modSerpcompass::IsQualifiedURL(QStringLiteral("example.org")));

    // An empty value is no list: the built-in one applies.
    EngineConfig().Set(QStringLiteral("URLDomainExtensions"), QString());
    EXPECT_TRUE(modSerpcompass::IsQualifiedURL(QStringLiteral("example.org")));
}

TEST_F(UrlChecksTest, ValidateUrlCountsTheDomainsParts)
{
    const std::pair<const char*, bool> cases[] = {
        {"www.example.com", true},
        {"example.com", true},
        {"www.example.com/dir/", true},
        {"http://www.example.com", true},
        {"example", false},
        {"example.", false},
        {".com", false},
        {".", false},
        {"", false},
    };
    for (const auto& [url, expected] : cases) {
        m_prompt->Clear();
        const QString text = QString::fromLatin1(url);
        if (!expected)
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(ValidateURL(text), expected) << url;
        ASSERT_EQ(m_prompt->QuestionCount(), expected ? 0 : 1) << url;
        if (!expected) {
            const auto& question = m_prompt->Questions().first();
            EXPECT_EQ(question.title, QStringLiteral("Invalid Domain"));
            EXPECT_EQ(question.icon, PromptIcon::Exclamation);
            EXPECT_EQ(question.text,
                      QStringLiteral("'%1' is an invalid domain. Domains must consist of at least two parts but "
                                     "generally three separated by periods (i.e., www.example.com). Please correct "
                                     "the domain name before continuing.  You should include a subdirectory if its "
                                     "needed to uniquely identify your web site.")
                          .arg(text));
        }
    }
}

TEST_F(UrlChecksTest, ValidateUrlShowsNothingDuringAnUnattendedRun)
{
    SetUnattendedRun(true);
    EXPECT_FALSE(ValidateURL(QStringLiteral("example")));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    // A text that holds a placeholder of its own is shown as it stands.
    SetUnattendedRun(false);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(ValidateURL(QStringLiteral("%1%2")));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().first().text.startsWith(QStringLiteral("'%1%2' is an invalid domain.")));
}

TEST(PageTitle, TextBetweenTheTitleTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<html><head><title>Plain</title></head>", "Plain"},
        {"<HTML><TITLE>Upper</TITLE></HTML>", "Upper"},
        {"<title lang=\"en\">With attributes</title>", "With attributes"},
        // No character of what follows the closing tag comes along.
        {"<title>Tight</title><meta name=x>", "Tight"},
        {"<title>Tight</title>\r\n<meta name=x>", "Tight"},
        // Over several lines: line feeds become blanks, carriage returns go.
        {"<title>\r\nMy\r\nPage\r\n</title>", " My Page "},
        {"<title>One\ntwo</title>", "One two"},
        {"<title>a > b</title>", "a > b"},
        {"<title></title>", ""},
        {"<html><body>no title</body></html>", ""},
        {"", ""},
        // Without a closing tag the title runs to the end of the page.
        {"<title>Open end", "Open end"},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(PageTitle(QString::fromLatin1(page)), QString::fromLatin1(expected)) << page;
}

TEST(PageMetaContent, FirstTagOfTheWantedForm)
{
    struct Case {
        const char* page;
        bool found;
        const char* content;
    };
    const Case cases[] = {
        {"<meta name=\"description\" content=\"A shop\">", true, "A shop"},
        {"<META NAME=DESCRIPTION CONTENT=Bare>", true, "Bare"},
        {"<meta http-equiv=\"Description\" content='Single'>", true, "Single"},
        {"<meta content=\"Content first\" name=\"description\">", true, "Content first"},
        {"<meta name=\"description\" content=\"Bob's shop\">", true, "Bob's shop"},
        {"<meta name=\"description\"\r\n      content=\"Over\r\nlines\">", true, "Over lines"},
        {"<meta name=\"description\" content=\"\">", true, ""},
        {"<meta name=\"description\">", true, ""},
        {"<meta name=\"description\" content=\"/\">", true, ""},
        // NAME= is tried before HTTP-EQUIV=, whatever comes first in the page.
        {"<meta http-equiv=description content=second><meta name=\"description\" content=first>", true, "first"},
        // The first tag of a form wins; other META tags are passed over.
        {"<meta charset=utf-8><meta name=description content=one><meta name=description content=two>", true,
         "one"},
        // Only these exact forms are recognised.
        {"<meta name='description' content='quoted'>", false, ""},
        {"<meta name = \"description\" content=\"spaced\">", false, ""},
        {"<meta name=\"keywords\" content=\"other\">", false, ""},
        {"<p name=\"description\" content=\"not a meta\">", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        QString content = QStringLiteral("untouched");
        EXPECT_EQ(PageMetaContent(QString::fromLatin1(c.page), QStringLiteral("DESCRIPTION"), content), c.found)
            << c.page;
        EXPECT_EQ(content, c.found ? QString::fromLatin1(c.content) : QStringLiteral("untouched")) << c.page;
    }
}

TEST(KeywordLines, OneKeywordALine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"alpha beta gamma", "alpha\r\nbeta\r\ngamma"},
        {"alpha, beta,  gamma", "alpha\r\nbeta\r\ngamma"},
        {"alpha;beta;gamma", "alpha\r\nbeta\r\ngamma"},
        {"red shoes, blue hats", "red shoes\r\nblue hats"},
        // With "&" (an entity) a ";" stays, and blanks separate.
        {"fish &amp; chips;peas", "fish\r\n&amp;\r\nchips;peas"},
        {"one\ttwo", "onetwo"},
        {"single", "single"},
        {"", ""},
        // Every blank after a comma goes, blanks elsewhere stay.
        {"a,   b , ,  c,", "a\r\nb \r\n\r\nc\r\n"},
        {" ,  x", " \r\nx"},
    };
    for (const auto& [keywords, expected] : cases)
        EXPECT_EQ(KeywordLines(QString::fromLatin1(keywords)), QString::fromLatin1(expected)) << keywords;
    // A page's long run of blanks costs one pass over it.
    EXPECT_EQ(KeywordLines(QStringLiteral("a,") + QString(200000, QLatin1Char(' ')) + QStringLiteral("b, c")),
              QStringLiteral("a\r\nb\r\nc"));
}

// ---- the page reader on local files ----

TEST_F(UrlChecksTest, LocalPagesAreReadFromTheirFiles)
{
    const QString path = WriteFile(
        QStringLiteral("page.htm"),
        "<html><head><title>Local\npage</title>\n"
        "<meta name=\"description\" content=\"Read from disk\">\n"
        "<meta name=\"keywords\" content=\"alpha beta gamma\"></head></html>");
    for (const QString& reference : {path, QUrl::fromLocalFile(path).toString()}) {
        QString title;
        QString description;
        QString keywords;
        EXPECT_TRUE(GetMetaAndTitleFromPage(reference, title, description, keywords, true, true, true))
            << reference.toStdString();
        EXPECT_EQ(title, QStringLiteral("Local page"));
        EXPECT_EQ(description, QStringLiteral("Read from disk"));
        EXPECT_EQ(keywords, QStringLiteral("alpha\r\nbeta\r\ngamma"));
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // Parts not wanted, and keywords the page lacks, leave the caller's texts alone.
    const QString bare = WriteFile(QStringLiteral("bare.htm"), "<title>Bare</title>");
    QString title = QStringLiteral("t");
    QString description = QStringLiteral("d");
    QString keywords = QStringLiteral("k");
    EXPECT_TRUE(GetMetaAndTitleFromPage(bare, title, description, keywords, false, true, true));
    EXPECT_EQ(title, QStringLiteral("t"));
    EXPECT_EQ(description, QStringLiteral("d"));
    EXPECT_EQ(keywords, QStringLiteral("k"));

    // A page that declares its charset is decoded by it.
    const QString greek = WriteFile(
        QStringLiteral("greek.htm"),
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-7\">"
        "<title>\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1 \xea\xfc\xf3\xec\xe5</title>");
    EXPECT_TRUE(GetMetaAndTitleFromPage(greek, title, description, keywords, true, false, false));
    EXPECT_EQ(title, LocalHttpServer::GreekText());
    EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);
}

TEST_F(UrlChecksTest, MissingOrEmptyLocalFilesAreRefused)
{
    const QString empty = WriteFile(QStringLiteral("empty.htm"), QByteArray());
    QDir().mkpath(PathIn(QStringLiteral("folder.htm")));
    const char* missing = "The local/network file you selected apparently does not exist.";
    const std::pair<QString, const char*> cases[] = {
        {PathIn(QStringLiteral("missing.htm")), missing},
        {PathIn(QStringLiteral("folder.htm")), missing},
        {QStringLiteral("\\\\server\\share\\page.htm"), missing},
        {QStringLiteral("C:\\missing\\page.htm"), missing},
        {empty, "Unable to read the file you selected, or the file is empty."},
    };
    for (const auto& [reference, text] : cases) {
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        QString title = QStringLiteral("t");
        QString description;
        QString keywords;
        EXPECT_FALSE(GetMetaAndTitleFromPage(reference, title, description, keywords, true, true, true))
            << reference.toStdString();
        EXPECT_EQ(title, QStringLiteral("t"));
        ASSERT_EQ(m_prompt->QuestionCount(), 1) << reference.toStdString();
        EXPECT_TRUE(m_prompt->Questions().first().text.startsWith(QString::fromLatin1(text)));
        EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Invalid File"));
        EXPECT_TRUE(m_prompt->Questions().first().text.endsWith(QStringLiteral(" Please select a valid file.")));
    }
}

// ---- the page reader on the web ----

class PageReaderTest : public UrlChecksTest {
protected:
    void SetUp() override
    {
        UrlChecksTest::SetUp();
        // Temporary files go to a folder of the test's own, so that what is left there shows.
        m_oldTmp = qgetenv("TMPDIR");
        m_tmp = PathIn(QStringLiteral("tmp"));
        QDir().mkpath(m_tmp);
        qputenv("TMPDIR", m_tmp.toLocal8Bit());
        ASSERT_TRUE(m_server.Start());
        // The connection check before a download connects to the local server.
        CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                            QStringLiteral("127.0.0.1:%1").arg(m_server.Port()));
        AddRoutes();
    }
    void TearDown() override
    {
        m_server.Stop();
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
        UrlChecksTest::TearDown();
    }

    static LocalHttpServer::Response Html(const QByteArray& body, const QByteArray& contentType = "text/html")
    {
        return LocalHttpServer::Response::Text(body, 200, contentType);
    }

    void AddRoutes()
    {
        using Response = LocalHttpServer::Response;
        m_server.Route(QStringLiteral("/page/full"), [this](const LocalHttpServer::Request&) {
            m_pointerDuringFetch = ScreenHelper::Instance().MousePointer();
            return Html("<html><head><title>Full page</title>"
                        "<meta name=\"description\" content=\"All three parts\">"
                        "<meta name=\"keywords\" content=\"alpha beta gamma\"></head></html>");
        });
        m_server.Route(QStringLiteral("/hop/start"), [](const LocalHttpServer::Request&) {
            return Response::Redirect("next/page");
        });
        m_server.Route(QStringLiteral("/hop/next/page"), [](const LocalHttpServer::Request&) {
            return Html("<title>After a relative hop</title>");
        });
        m_server.Route(QStringLiteral("/hop/absolute"), [this](const LocalHttpServer::Request&) {
            return Response::Redirect(m_server.Url(QStringLiteral("/page/full")).toUtf8(), 301);
        });
        m_server.Route(QStringLiteral("/hop/temporary"), [](const LocalHttpServer::Request&) {
            return Response::Redirect("/page/full", 307);
        });
        m_server.Route(QStringLiteral("/hop/nowhere"), [](const LocalHttpServer::Request&) {
            return Response::Text("", 302);
        });
        m_server.Route(QStringLiteral("/hop/javascript"), [](const LocalHttpServer::Request&) {
            return Response::Redirect("javascript:alert(1)");
        });
        m_server.Route(QStringLiteral("/empty"), [](const LocalHttpServer::Request&) { return Html(""); });
        m_server.Route(QStringLiteral("/missing"), [](const LocalHttpServer::Request&) {
            return Response::Text("<title>Not here</title>", 404, "text/html");
        });
        // Windows-1251 bytes of CyrillicText() and ISO-8859-7 bytes of GreekText().
        const QByteArray cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";
        const QByteArray greek = "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1 \xea\xfc\xf3\xec\xe5";
        m_server.Route(QStringLiteral("/title/header-charset"), [cyrillic](const LocalHttpServer::Request&) {
            return Html("<title>" + cyrillic + "</title>", "text/html; charset=windows-1251");
        });
        m_server.Route(QStringLiteral("/title/meta-charset"), [greek](const LocalHttpServer::Request&) {
            return Html("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-7\">"
                        "<title>" + greek + "</title>");
        });
        // The header's charset wins over the page's own.
        m_server.Route(QStringLiteral("/title/both-charsets"), [cyrillic](const LocalHttpServer::Request&) {
            return Html("<meta charset=\"iso-8859-7\"><title>" + cyrillic + "</title>",
                        "text/html; charset=windows-1251");
        });
        m_server.Route(QStringLiteral("/title/gzip-charset"), [cyrillic](const LocalHttpServer::Request&) {
            return Html(LocalHttpServer::Gzip("<title>" + cyrillic + "</title>"), "text/html; charset=windows-1251");
        });
    }

    struct Read {
        bool ok = false;
        QString title;
        QString description;
        QString keywords;
    };
    Read ReadPage(const QString& url)
    {
        Read read;
        read.ok = GetMetaAndTitleFromPage(url, read.title, read.description, read.keywords, true, true, true);
        return read;
    }
    Read ReadPath(const QString& path) { return ReadPage(m_server.Url(path)); }

    QStringList LeftInTmp() const { return QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    LocalHttpServer m_server;
    QString m_tmp;
    QByteArray m_oldTmp;
    int m_pointerDuringFetch = -1;
};

TEST_F(PageReaderTest, ReadsTitleDescriptionAndKeywords)
{
    const Read read = ReadPath(QStringLiteral("/page/full"));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.title, QStringLiteral("Full page"));
    EXPECT_EQ(read.description, QStringLiteral("All three parts"));
    EXPECT_EQ(read.keywords, QStringLiteral("alpha\r\nbeta\r\ngamma"));
    EXPECT_EQ(m_pointerDuringFetch, ScreenHelper::Hourglass);
    EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    // Fetched without a Referer.
    ASSERT_EQ(m_server.Requests().size(), 1);
    EXPECT_TRUE(m_server.Requests().first().Header("Referer").isEmpty());
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(QLatin1Char(' ')).toStdString();
}

TEST_F(PageReaderTest, FollowsRedirectsToWebAddresses)
{
    struct Case {
        const char* path;
        const char* title;
        const char* landing;
    };
    const Case cases[] = {
        {"/hop/start", "After a relative hop", "/hop/next/page"},
        {"/hop/absolute", "Full page", "/page/full"},
        {"/hop/temporary", "Full page", "/page/full"},
        {"/redirect/root", "", "/landing"},
        // Ten redirects one after another are followed.
        {"/redirect/chain?n=9", "", "/landing"},
    };
    for (const Case& c : cases) {
        m_server.ClearRequests();
        const Read read = ReadPath(QString::fromLatin1(c.path));
        EXPECT_TRUE(read.ok) << c.path;
        EXPECT_EQ(read.title, QString::fromLatin1(c.title)) << c.path;
        EXPECT_EQ(m_server.RequestCount(QString::fromLatin1(c.landing)), 1) << c.path;
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(PageReaderTest, RedirectsThatLeadNowhereAreRefused)
{
    struct Case {
        const char* path;
        const char* counted; // a path whose requests are counted
        int requests;
    };
    const Case cases[] = {
        {"/redirect/loop", "/redirect/loop", MaxPageRedirects + 1},
        {"/redirect/chain?n=10", "/landing", 0},
        {"/redirect/ftp", "/redirect/ftp", 1},
        {"/hop/javascript", "/hop/javascript", 1},
        {"/hop/nowhere", "/hop/nowhere", 1},
    };
    for (const Case& c : cases) {
        m_server.ClearRequests();
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        const QString url = m_server.Url(QString::fromLatin1(c.path));
        const Read read = ReadPage(url);
        EXPECT_FALSE(read.ok) << c.path;
        EXPECT_EQ(m_server.RequestCount(QString::fromLatin1(c.counted)), c.requests) << c.path;
        ASSERT_EQ(m_prompt->QuestionCount(), 1) << c.path;
        EXPECT_EQ(m_prompt->Questions().first().text, QStringLiteral("We were unable to download %1.").arg(url));
        EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Unable To Download"));
    }
    EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);
}

TEST_F(PageReaderTest, CompressedBodiesAndCharsets)
{
    const std::pair<const char*, QString> cases[] = {
        {"/gzip", QStringLiteral("Compressed page")},
        // gzip and zlib data sent without a Content-Encoding are unpacked all the same.
        {"/gzip-plain", QStringLiteral("Compressed page")},
        {"/deflate-plain", QStringLiteral("Compressed page")},
        {"/title/header-charset", LocalHttpServer::CyrillicText()},
        {"/title/meta-charset", LocalHttpServer::GreekText()},
        {"/title/both-charsets", LocalHttpServer::CyrillicText()},
        {"/title/gzip-charset", LocalHttpServer::CyrillicText()},
        // Every status but a redirect goes on with its body.
        {"/missing", QStringLiteral("Not here")},
    };
    for (const auto& [path, title] : cases) {
        const Read read = ReadPath(QString::fromLatin1(path));
        EXPECT_TRUE(read.ok) << path;
        EXPECT_EQ(read.title, title) << path;
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(QLatin1Char(' ')).toStdString();
    // Nothing was left in the user data folder either.
    EXPECT_EQ(QDir(Home()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

TEST_F(PageReaderTest, NothingDownloadedIsReported)
{
    const QString emptyUrl = m_server.Url(QStringLiteral("/empty"));
    const QString closedUrl = m_server.Url(QStringLiteral("/close"));
    for (const QString& url : {emptyUrl, closedUrl}) {
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        QString title = QStringLiteral("t");
        QString description;
        QString keywords;
        EXPECT_FALSE(GetMetaAndTitleFromPage(url, title, description, keywords, true, true, true));
        EXPECT_EQ(title, QStringLiteral("t"));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().first().text, QStringLiteral("We were unable to download %1.").arg(url));
        EXPECT_EQ(m_prompt->Questions().first().buttons, PromptButtons::Ok);
    }

    // gzip data that does not unpack: the unpacker says so, and nothing was downloaded.
    m_server.Route(QStringLiteral("/gzip-broken"), [](const LocalHttpServer::Request&) {
        QByteArray packed = LocalHttpServer::Gzip(LocalHttpServer::CompressedText());
        packed.replace(12, 40, QByteArray(40, 'x'));
        return LocalHttpServer::Response::Text(packed, 200, "application/octet-stream");
    });
    m_prompt->Clear();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(ReadPath(QStringLiteral("/gzip-broken")).ok);
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("GUnzip Error"));
    EXPECT_EQ(m_prompt->Questions().at(1).title, QStringLiteral("Unable To Download"));
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(QLatin1Char(' ')).toStdString();
}

TEST_F(PageReaderTest, NoConnectionThroughAClosedProxy)
{
    // A proxy that takes no connections: the Internet cannot be reached.
    const quint16 closedPort = m_server.Port();
    m_server.Stop();
    CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("HTTPPort"), QString::number(closedPort));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyType"), QStringLiteral("HTTP"));
    // The person asks for help from the box, then presses OK.
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    m_prompt->QueueHelp();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    const Read read = ReadPage(QStringLiteral("http://www.example.com/"));
    HelpService::Instance().SetOpener({});
    EXPECT_FALSE(read.ok);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("No Connection"));
    EXPECT_EQ(m_prompt->Questions().first().text,
              QStringLiteral("A connection to the Internet could not be established. Please try again after a "
                             "TCP/IP connection has been established."));
    EXPECT_EQ(m_prompt->Questions().first().help.topic, 94);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("/help/topic-94.htm"))) << shown.first().toStdString();
}

// ---- the public IP address ----

TEST_F(PageReaderTest, ClientIpAddressFromTheConfiguredService)
{
    m_server.Route(QStringLiteral("/ip"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(" 203.0.113.7 \r\n");
    });
    m_server.Route(QStringLiteral("/ip/moved"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Redirect("/ip");
    });
    m_server.Route(QStringLiteral("/ip/error"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("Service unavailable", 503);
    });
    const std::pair<QString, QString> cases[] = {
        {m_server.Url(QStringLiteral("/ip")), QStringLiteral("203.0.113.7")},
        {m_server.Url(QStringLiteral("/ip/moved")), QStringLiteral("203.0.113.7")},
        // An error page of the service is no address.
        {m_server.Url(QStringLiteral("/ip/error")), QString()},
        {m_server.Url(QStringLiteral("/empty")), QString()},
        {m_server.Url(QStringLiteral("/close")), QString()},
        {QString(), QString()},
    };
    for (const auto& [url, expected] : cases) {
        EngineConfig().Set(QStringLiteral("IPURL"), url);
        EXPECT_EQ(GetClientIPAddress(5), expected) << url.toStdString();
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(QLatin1Char(' ')).toStdString();
}

} // namespace
