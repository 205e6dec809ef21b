// Tag and form scanning, request addresses, include lists and page reading.
#include "services/global_stores.h"
#include "engines/engine_class.h"
#include "engines/request_urls.h"
#include "engines/tag_primitives.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using namespace MissionModule;

TEST(TagScanning, ParseTagsWalksTheTagsOfAKind)
{
    QString text = QStringLiteral("<input name=a><INPUT name=b>");
    EXPECT_EQ(ParseTags(text, QStringLiteral("<INPUT"), QString(), false), QStringLiteral("name=a>"));
    EXPECT_EQ(ParseTags(text, QStringLiteral("<INPUT"), QString(), false), QStringLiteral("name=b>"));
    EXPECT_EQ(ParseTags(text, QStringLiteral("<INPUT"), QString(), false), QString());

    // A tag over two lines: the line break becomes a blank and the next call
    // yields the next tag.
    text = QStringLiteral("<INPUT TYPE=hidden\r\nNAME=x VALUE=1><input name=y>");
    EXPECT_EQ(ParseTags(text, QStringLiteral("<INPUT"), QString(), false),
              QStringLiteral("TYPE=hidden NAME=x VALUE=1>"));
    EXPECT_EQ(text, QStringLiteral("<input name=y>"));
    EXPECT_EQ(ParseTags(text, QStringLiteral("<INPUT"), QString(), false), QStringLiteral("name=y>"));

    // A required text: without keep looking the text stays as it was.
    const QString select = QStringLiteral("<option value=1>One<option selected value=2>Two<option value=3>");
    text = select;
    EXPECT_EQ(ParseTags(text, QStringLiteral("OPTION"), QStringLiteral("SELECTED"), false), QString());
    EXPECT_EQ(text, select);
    EXPECT_EQ(ParseTags(text, QStringLiteral("OPTION"), QStringLiteral("SELECTED"), true),
              QStringLiteral("selected value=2>"));
    EXPECT_EQ(text, QStringLiteral("Two<option value=3>"));
    // Keep looking over tags that never qualify: they are gone afterwards.
    EXPECT_EQ(ParseTags(text, QStringLiteral("OPTION"), QStringLiteral("SELECTED"), true), QString());
    EXPECT_EQ(text, QString());

    // No tag start: "" and the text unchanged; a tag without ">" runs to the end.
    text = QStringLiteral("plain");
    EXPECT_EQ(ParseTags(text, QStringLiteral("<META"), QString(), true), QString());
    EXPECT_EQ(text, QStringLiteral("plain"));
    text = QStringLiteral("<meta name=x ");
    EXPECT_EQ(ParseTags(text, QStringLiteral("<META"), QString(), true), QStringLiteral("name=x"));
    EXPECT_EQ(text, QString());
}

TEST(TagScanning, ParseAttributeTable)
{
    struct Case {
        const char* tag;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"type=text value=\"New York\" name=q>", "VALUE", "New York"},
        {"value='New York' name=q>", "VALUE", "New York"},
        {"value=bare name=q>", "VALUE", "bare"},
        {"name=q value=bare>", "VALUE", "bare"},
        {"value=\"\" name=q>", "VALUE", ""},
        {"value=\"''\">", "VALUE", "''"},
        {"VALUE=/>", "VALUE", ""},
        {"value=@ >", "VALUE", ""},
        {"name=q value=end", "VALUE", ""}, // no ">" and no blank after a bare value
        {"type=text value=myname name=q>", "NAME", "q"},
        {"  ACTION = \"/cgi/find\" METHOD=post>", "ACTION", "/cgi/find"},
        {"method=\"po\"st\" >", "METHOD", "po"},
        {"value=a\"b'c d>", "VALUE", "abc"}, // bare: both kinds of quotes removed
        {"type=checkbox checked>", "VALUE", ""},
    };
    for (const Case& c : cases) {
        QString tag = QString::fromUtf8(c.tag);
        EXPECT_EQ(ParseAttribute(tag, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.tag;
    }
    // The caller's tag text comes back trimmed.
    QString tag = QStringLiteral("  name=q>  ");
    ParseAttribute(tag, QStringLiteral("NAME"));
    EXPECT_EQ(tag, QStringLiteral("name=q>"));
    // A value far beyond position 32,767 is still read.
    tag = QString(40000, QLatin1Char('x')) + QStringLiteral(" name=deep>");
    EXPECT_EQ(ParseAttribute(tag, QStringLiteral("NAME")), QStringLiteral("deep"));
}

TEST(RequestAddresses, BuildRelativeURLTable)
{
    struct Case {
        const char* search;
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/cgi/find?q=1", "/a.cgi", "http://h/a.cgi"},
        {"http://h/cgi/find?q=1", "b.cgi", "http://h/cgi/b.cgi"},
        {"http://h/cgi/find?q=1", "HTTPS://other/x", "HTTPS://other/x"},
        // Mended: dot segments are resolved, and a "/" in the query is not a folder.
        {"http://h/a/b/find", "../up.cgi", "http://h/a/up.cgi"},
        {"http://h/a/b/find", "./here.cgi?x=1", "http://h/a/b/here.cgi?x=1"},
        {"http://h/cgi/find?u=/x/y", "b.cgi", "http://h/cgi/b.cgi"},
        {"http://h:8080/cgi/find", "/a", "http://h:8080/a"},
        {"https://h/cgi/find", "//cdn.test/p", "https://cdn.test/p"},
        {"http://h/cgi/find", "?start=10", "http://h/cgi/find?start=10"},
        {"http://h", "page.htm", "http://h/page.htm"},
        // A search address that is not absolute leaves the address as it is.
        {"find.cgi", "b.cgi", "b.cgi"},
    };
    for (const Case& c : cases) {
        EngineClass search;
        search.SetSearchURL(QString::fromUtf8(c.search));
        QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(BuildRelativeURL(search, address), QString::fromUtf8(c.expected)) << c.search << " " << c.address;
        EXPECT_EQ(address, QString::fromUtf8(c.expected));
    }
}

TEST(RequestAddresses, QueryHelpersAndFollowableSchemes)
{
    EXPECT_EQ(DecodeQueryEscapes(QStringLiteral("http://h/p?a=%40b%2Ac%2Dd")), QStringLiteral("a=@b*c-d"));
    EXPECT_EQ(DecodeQueryEscapes(QStringLiteral("nothing")), QStringLiteral("nothing"));
    EXPECT_EQ(DecodeQueryEscapes(QStringLiteral("http://h/p?a=1?b=%2a")), QStringLiteral("a=1?b=%2a"));
    EXPECT_EQ(UrlBeforeQuery(QStringLiteral("http://h/p?a=1?b")), QStringLiteral("http://h/p"));
    EXPECT_EQ(UrlBeforeQuery(QStringLiteral("http://h/p")), QStringLiteral("http://h/p"));

    struct Case {
        const char* address;
        bool followable;
    };
    const Case cases[] = {
        {"http://h/p", true},     {"HTTPS://h/p", true},       {"javascript:alert(1)", false},
        {"file:///etc/passwd", false}, {"ftp://h/x", false},   {"/relative", false},
        {"http:/nohost", false},  {"mailto:a@b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFollowableURL(QString::fromUtf8(c.address)), c.followable) << c.address;
}

TEST(IncludeLists, FindIncludeURLUsesEachLineOnceThenStartsAgain)
{
    const QString list = QStringLiteral("http://h/frame1.htm\r\nhttp://h/frame2.htm");
    qint16 used = 0;
    bool fetching = false;
    const QString page = QStringLiteral("<html></html>");
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), QString(), page),
              QStringLiteral("http://h/frame1.htm"));
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(fetching);
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), QString(), page),
              QStringLiteral("http://h/frame2.htm"));
    EXPECT_EQ(used, 2);
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), QString(), page), QString());
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(fetching);

    // No page text and no page file: nothing changes.
    used = 1;
    fetching = true;
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), QString(), QString()), QString());
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(fetching);

    // An empty list starts again whatever page there is, and reads none (the
    // page file named does not exist).
    for (const QString& pageText : {page, QString()}) {
        used = 2;
        fetching = true;
        EXPECT_EQ(FindIncludeURL(3, QString(), used, fetching, QStringLiteral("Eng"),
                                 QStringLiteral("/nonexistent/page.htm"), pageText),
                  QString());
        EXPECT_EQ(used, 0);
        EXPECT_FALSE(fetching);
    }
}

class IncludeListFileTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        ConfigStore& store = GlobalModule::EngineConfig();
        store.Set(QStringLiteral("EngMacVarFrameBeginString"), QStringLiteral("<frame src=\""));
        store.Set(QStringLiteral("EngMacVarFrameEndString"), QStringLiteral("\""));
        store.Set(QStringLiteral("EngMacVarNoneBeginString"), QStringLiteral("<never>"));
        store.Set(QStringLiteral("EngMacVarNoneEndString"), QStringLiteral("\""));
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
};

TEST_F(IncludeListFileTest, LinesWithMissingValuesOrForeignSchemesAreSkippedOnce)
{
    const QString file = WriteFile(QStringLiteral("page.TMP"),
                                   "<html><frame src=\"http://h/f.htm\"><frame2 src=\"javascript:x\"></html>");
    // Line 1 needs a value the page lacks; line 2 gives an address; line 3 has a
    // scheme that is never fetched.
    const QString list = QStringLiteral("http://h/{@MacVar:None}\r\n{@MacVar:Frame}\r\njavascript:go()");
    qint16 used = 0;
    bool fetching = false;
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), file, QString()),
              QStringLiteral("http://h/f.htm"));
    EXPECT_EQ(used, 2);
    // Mended: the next call goes on after line 2 rather than yielding it again.
    EXPECT_EQ(FindIncludeURL(3, list, used, fetching, QStringLiteral("Eng"), file, QString()), QString());
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(fetching);
}

class PageFileTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
};

TEST_F(PageFileTest, ReadWholeFileFollowsTheDeclaredCharacterSet)
{
    const QString utf8Text = QStringLiteral("<html><head><meta charset=\"utf-8\"></head>K\u00f6ln \u20ac</html>");
    const QString utf8Page = WriteFile(QStringLiteral("utf8.htm"), utf8Text.toUtf8());
    qint32 codePage = 1252;
    EXPECT_EQ(ReadWholeFile(utf8Page, codePage), utf8Text);
    EXPECT_EQ(codePage, 65001);

    const QString plainPage = WriteFile(QStringLiteral("plain.htm"), TextCodec::Encode(QStringLiteral("<p>K\u00f6ln</p>"), 1252));
    codePage = 1252;
    EXPECT_EQ(ReadWholeFile(plainPage, codePage), QStringLiteral("<p>K\u00f6ln</p>"));
    EXPECT_EQ(codePage, 1252);

    const QString empty = WriteFile(QStringLiteral("empty.htm"), QByteArray());
    EXPECT_EQ(ReadWholeFile(empty, codePage), QString());
}

TEST_F(PageFileTest, ParseRequestMethodReadsTheFormOrTheDefinition)
{
    EngineClass search;
    search.SetEngineName(QStringLiteral("Eng"));
    struct Case {
        const char* page;
        const char* selection;
        bool post;
        const char* action;
    };
    const Case cases[] = {
        {"<form action=/a method=post></form>", "", true, "/a"},
        {"<FORM ACTION='/a' METHOD=\"POST\"></FORM>", "", true, "/a"},
        {"<form action=/a method=Post></form>", "", true, "/a"},
        {"<form action=/a method=get></form>", "", false, "/a"},
        {"<form action=/a></form>", "", false, "/a"},
        // The selection text chooses the form whose inner text holds it.
        {"<form action=/s method=get><input name=q></form><form action=/l method=post><input name=PW></form>",
         "pw", true, "/l"},
        {"<p>no form</p>", "", false, "unchanged"},
    };
    for (const Case& c : cases) {
        const QString file = WriteFile(QStringLiteral("form.htm"), QByteArray(c.page));
        QString action = QStringLiteral("unchanged");
        EXPECT_EQ(ParseRequestMethod(file, search, QString::fromUtf8(c.selection), action, SearchKind), c.post)
            << c.page;
        EXPECT_EQ(action, QString::fromUtf8(c.action)) << c.page;
    }

    // The definition's setting wins over the form (engine store for searches,
    // submitter store for kind 2).
    const QString file = WriteFile(QStringLiteral("form.htm"), "<form action=/a method=get></form>");
    QString action;
    GlobalModule::EngineConfig().Set(QStringLiteral("EngRequestMethod"), QStringLiteral("POST"));
    EXPECT_TRUE(ParseRequestMethod(file, search, QString(), action, SearchKind));
    EXPECT_FALSE(ParseRequestMethod(file, search, QString(), action, SubmissionKind));
    GlobalModule::SubmitterConfig().Set(QStringLiteral("EngRequestMethod"), QStringLiteral("post"));
    EXPECT_TRUE(ParseRequestMethod(file, search, QString(), action, SubmissionKind));
}
