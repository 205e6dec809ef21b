// The judgement of each result page and the request for the next one.
#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/next_page.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace MissionModule2;

namespace {

QString FixtureText(const QString& name, bool utf8)
{
    QFile file(EngineFixturePath(QStringLiteral("pages/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

class NextPageTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
    }
    void TearDown() override
    {
        GlobalModule::ResetConfigStores();
        URLModule::ClearCachedEngineValues();
        TempHomeTest::TearDown();
    }

    // A search of the small engine "Test" whose pages end with "</html>".
    static EngineClass Search()
    {
        EngineClass search;
        search.SetEngineName(QStringLiteral("Test"));
        search.SetEndOfPageString(QStringLiteral("</HTML>"));
        search.SetSearchURL(QStringLiteral("http://t.test/s/find?q=x"));
        return search;
    }

    static NextPageArgs Args()
    {
        NextPageArgs args;
        args.baseAddress = QStringLiteral("http://t.test/s/find?q=x");
        return args;
    }

    // Judges the page from its text; a page of plain ASCII is judged from its
    // bytes as well, for a copy of the search, and must be judged alike.
    static bool Judge(EngineClass& search, const QString& page, NextPageArgs& args)
    {
        const QByteArray bytes = page.toLatin1();
        const bool ascii = QtPrivate::isAscii(QStringView(page));
        EngineClass byBytes = search;
        NextPageArgs bytesArgs = args;
        const bool bytesAnswer =
            ascii && CompleteFile_NextPageAscii(byBytes, QLatin1StringView(bytes.constData(), bytes.size()), bytesArgs);
        const bool answer = CompleteFile_NextPageText(search, page, args);
        if (ascii) {
            EXPECT_EQ(bytesAnswer, answer) << page.toStdString();
            ExpectSameArgs(bytesArgs, args, page);
            EXPECT_EQ(byBytes.TimesTriedToRun(), search.TimesTriedToRun());
        }
        return answer;
    }

    static void ExpectSameArgs(const NextPageArgs& a, const NextPageArgs& b, const QString& page)
    {
        SCOPED_TRACE(page.toStdString());
        EXPECT_EQ(a.nextPage, b.nextPage);
        EXPECT_EQ(a.includeRecords, b.includeRecords);
        EXPECT_EQ(a.resetList, b.resetList);
        EXPECT_EQ(a.parsePatternFlag, b.parsePatternFlag);
        EXPECT_EQ(a.includeFileIndex, b.includeFileIndex);
        EXPECT_EQ(a.downloadingIncludeFiles, b.downloadingIncludeFiles);
        EXPECT_EQ(a.nextRequest, b.nextRequest);
        EXPECT_EQ(a.pageExcluded, b.pageExcluded);
        EXPECT_EQ(a.excludedRecordCount, b.excludedRecordCount);
        EXPECT_EQ(a.retry, b.retry);
        EXPECT_EQ(a.referrerOnParse, b.referrerOnParse);
        EXPECT_EQ(a.failureMessage, b.failureMessage);
        EXPECT_EQ(a.pagingStopKey, b.pagingStopKey);
    }
};

} // namespace

TEST_F(NextPageTest, CookieAndEmptyPages)
{
    EngineClass search = Search();
    NextPageArgs args = Args();
    args.cookiePage = true;
    args.parsePatternFlag = true;
    args.nextRequest = QStringLiteral("old");
    EXPECT_TRUE(Judge(search, QString(), args));
    EXPECT_TRUE(args.nextPage);
    EXPECT_FALSE(args.parsePatternFlag);
    EXPECT_EQ(args.nextRequest, QString());
    EXPECT_EQ(args.resetList, QStringLiteral("yes"));

    args = Args();
    args.nextPage = true;
    EXPECT_FALSE(Judge(search, QString(), args));
    EXPECT_FALSE(args.nextPage);
}

TEST_F(NextPageTest, RetryFailAndServersBusyPages)
{
    EngineClass search = Search();
    search.SetFailString(QStringLiteral("blocked{@}Blocked by Test\r\n\r\ncaptcha"));
    search.SetServersBusy(QStringLiteral("too busy"));
    search.SetCriticExcludeRecord(QStringLiteral("<li class=ad"));
    const QString tail = QStringLiteral("</html>");

    // A retry line comes before the fail list.
    NextPageArgs args = Args();
    args.retryList = QStringLiteral("TRY AGAIN");
    args.nextPage = true;
    EXPECT_FALSE(Judge(search, QStringLiteral("Try again later, you are blocked") + tail, args));
    EXPECT_TRUE(args.retry);
    EXPECT_FALSE(args.nextPage);
    EXPECT_EQ(args.failureMessage, QString());

    // The fail list: its message, or "Unknown error" for a line without "{@}".
    args = Args();
    EXPECT_FALSE(Judge(search, QStringLiteral("You are BLOCKED") + tail, args));
    EXPECT_FALSE(args.retry);
    EXPECT_EQ(args.failureMessage, QStringLiteral("Blocked by Test"));
    args = Args();
    EXPECT_FALSE(Judge(search, QStringLiteral("solve the captcha") + tail, args));
    EXPECT_EQ(args.failureMessage, QStringLiteral("Unknown error"));
    EXPECT_EQ(search.TimesTriedToRun(), 0);

    // Servers busy is tested after the excluded records were counted
    // (overlapping occurrences count).
    args = Args();
    EXPECT_FALSE(Judge(search, QStringLiteral("<li class=ad<li class=ad> too busy") + tail, args));
    EXPECT_TRUE(args.retry);
    EXPECT_EQ(args.excludedRecordCount, 2);

    // A retry line whose macro value is missing from the page says nothing.
    GlobalModule::EngineConfig().Set(QStringLiteral("TestMacVarGoneBeginString"), QStringLiteral("<never>"));
    GlobalModule::EngineConfig().Set(QStringLiteral("TestMacVarGoneEndString"), QStringLiteral("</never>"));
    args = Args();
    args.retryList = QStringLiteral("{@MACVAR:GONE}");
    EXPECT_TRUE(Judge(search, QStringLiteral("fine") + tail, args));
    EXPECT_FALSE(args.retry);
}

TEST_F(NextPageTest, SoapPagesSkipPagingAndTheEndTest)
{
    EngineClass search = Search();
    search.SetSoapRequestEnvelope(QStringLiteral("<Envelope/>"));
    search.SetFailString(QStringLiteral("<faultcode>{@}Refused"));
    NextPageArgs args = Args();
    EXPECT_TRUE(Judge(search, QStringLiteral("<item/> no end marker"), args));
    EXPECT_TRUE(args.nextPage);

    args = Args();
    EXPECT_FALSE(Judge(search, QStringLiteral("<faultcode>x</faultcode>"), args));
    EXPECT_EQ(args.failureMessage, QStringLiteral("Refused"));
    EXPECT_EQ(search.TimesTriedToRun(), 100);
}

TEST_F(NextPageTest, NextPageMarkersAndLinksTable)
{
    struct Case {
        const char* markers;
        const char* steps;
        bool firstMatchWins;
        const char* page;
        bool nextPage;
        const char* request;
    };
    const Case cases[] = {
        // The look-back finds the link whose text is the marker.
        {"Next &gt;", "{LookBehindNext}", false,
         "<p>results</p><a href=\"../p2.htm\" class=n>Next &gt;</a></html>", true, "http://t.test/p2.htm"},
        // Single quotes around a relative address; the link ends at the blank.
        {"NEXT", "{LookBehindNext}", false, "<p>r</p><a href='p3.htm' x=y>Next</a></html>", true,
         "http://t.test/s/p3.htm"},
        // A marker at position 7 or lower never leads to a look-back link.
        {"<a href", "{LookBehindNext}", false, "<a href=p2.htm >x</a></html>", false, ""},
        // A line naming the anchor text, "&amp;" in the link.
        {"Next", "class=next", false, "<a class=next href=\"/s?q=x&amp;start=10\" >Next</a></html>", true,
         "http://t.test/s?q=x&start=10"},
        // {USETHISURL}, whatever the page; mended: only http and https.
        {"", "{USETHISURL}http://t.test/fixed?p=2", false, "anything</html>", false, "http://t.test/fixed?p=2"},
        {"", "{USETHISURL}javascript:alert(1)", false, "anything</html>", false, ""},
        {"Next", "class=next", false, "<a class=next href=\"file:///etc/passwd\" >Next</a></html>", false, ""},
        // No marker on the page: no link is looked for.
        {"Next", "{LookBehindNext}", false, "<p>last page</p></html>", false, ""},
        // A quoted address keeps its blanks, which are sent percent-encoded, as is every character an
        // address may not hold (in the page's code page); escapes already there stay as they are.
        {"More results", "{LookBehindNext}", false,
         "<div><a href=\"/?page=2&amp;q=test keyword\" class=\"btn\">More results</a></div></html>", true,
         "http://t.test/?page=2&q=test%20keyword"},
        {"Next", "class=next", false, "<a class=next href=\"/s?q=x%20y&amp;w=a|b^c\u00e9\">Next</a></html>", true,
         "http://t.test/s?q=x%20y&w=a%7Cb%5Ec%E9"},
        {"", "{USETHISURL}http://t.test/fixed?q=two words", false, "anything</html>", false,
         "http://t.test/fixed?q=two%20words"},
        // Letters beyond ASCII match in either case too.
        {"N\u00c4CHSTE", "{LookBehindNext}", false, "<p>treffer</p><a href=\"s2.htm\">n\u00e4chste</a></html>", true,
         "http://t.test/s/s2.htm"},
    };
    for (const Case& c : cases) {
        EngineClass search = Search();
        search.SetNextPage(QString::fromUtf8(c.markers));
        search.SetNextPageExtractCode(QString::fromUtf8(c.steps));
        NextPageArgs args = Args();
        args.firstMatchWins = c.firstMatchWins;
        EXPECT_TRUE(Judge(search, QString::fromUtf8(c.page), args)) << c.page;
        EXPECT_EQ(args.nextPage, c.nextPage) << c.page;
        EXPECT_EQ(args.nextRequest, QString::fromUtf8(c.request)) << c.page;
    }
}

TEST_F(NextPageTest, FirstMatchWinsChoosesByListOrder)
{
    EngineClass search = Search();
    search.SetNextPage(QStringLiteral("later\r\nearly"));
    search.SetNextPageExtractCode(QStringLiteral("{LookBehindNext}"));
    const QString page = QStringLiteral("<p>padding</p><a href=a.htm>early</a> <a href=b.htm >later</a></html>");
    NextPageArgs args = Args();
    EXPECT_TRUE(Judge(search, page, args));
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://t.test/s/a.htm"));
    args = Args();
    args.firstMatchWins = true;
    EXPECT_TRUE(Judge(search, page, args));
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://t.test/s/b.htm"));
}

TEST_F(NextPageTest, EndOfPageResetAndPageAnalysisMarks)
{
    EngineClass search = Search();
    search.SetCriticIncludeFromHereOn(QStringLiteral("<ol>"));
    search.SetCriticExcludeEntirePage(QStringLiteral("Sponsored only"));

    // A page without an end-of-page marker in its last 110 characters is incomplete.
    NextPageArgs args = Args();
    EXPECT_FALSE(Judge(search, QStringLiteral("</html>") + QString(120, QLatin1Char(' ')), args));
    EXPECT_FALSE(args.retry);
    // An empty line among the end markers makes every non-empty page complete.
    search.SetEndOfPageString(QStringLiteral("</HTML>\r\n"));
    EXPECT_TRUE(Judge(search, QStringLiteral("cut off"), args));

    search.SetEndOfPageString(QStringLiteral("</HTML>"));
    args = Args();
    args.resetList = QStringLiteral("new results\r\nResults 1 -");
    EXPECT_TRUE(Judge(search, QStringLiteral("RESULTS 1 - 10 <ol> Sponsored only</html>"), args));
    EXPECT_EQ(args.resetList, QStringLiteral("Results 1 -"));
    EXPECT_TRUE(args.includeRecords);
    EXPECT_TRUE(args.pageExcluded);

    args = Args();
    args.resetList = QStringLiteral("new results");
    EXPECT_TRUE(Judge(search, QStringLiteral("no list here</html>"), args));
    EXPECT_EQ(args.resetList, QString());
    EXPECT_FALSE(args.includeRecords);
    EXPECT_FALSE(args.pageExcluded);
}

TEST_F(NextPageTest, StopAfterFirstClearsTheFlagButKeepsTheRequest)
{
    EngineClass search = Search();
    search.SetNextPage(QStringLiteral("Next"));
    search.SetNextPageExtractCode(QStringLiteral("{LookBehindNext}"));
    const QString page = QStringLiteral("<a href=\"http://www.mysite.test/\">me</a> <a href=p2.htm >Next</a></html>");
    NextPageArgs args = Args();
    args.stopAfterFirst = true;
    args.domainName = QStringLiteral("mysite.test");
    EXPECT_TRUE(Judge(search, page, args));
    EXPECT_FALSE(args.nextPage);
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://t.test/s/p2.htm"));
}

TEST_F(NextPageTest, SearchFormPagesOfThePatternPhase)
{
    EngineClass search;
    search.SetEngineName(QStringLiteral("Beta Find"));
    search.SetEndOfPageString(QStringLiteral("</HTML>"));
    const QString mainPage = FixtureText(QStringLiteral("beta/main.html"), false);

    NextPageArgs args = Args();
    args.baseAddress = QStringLiteral("http://beta.test/");
    args.parsePatternFlag = true;
    args.parsePattern = QStringLiteral("searchform");
    EXPECT_TRUE(Judge(search, mainPage, args));
    EXPECT_FALSE(args.parsePatternFlag);
    EXPECT_TRUE(args.nextPage);
    EXPECT_EQ(args.resetList, QStringLiteral("yes"));
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://beta.test/find?q=^SearchTerm^&lang=en&n=10"));

    // A different main page when the form is missing.
    GlobalModule::EngineConfig().Set(QStringLiteral("BetaFindGetDifferentMainPage"),
                                     QStringLiteral("{@IFMISSING}searchform{@}http://beta.test/search.html"));
    args = Args();
    args.parsePatternFlag = true;
    args.parsePattern = QStringLiteral("searchform");
    EXPECT_TRUE(Judge(search, QStringLiteral("<html>moved</html>"), args));
    EXPECT_TRUE(args.parsePatternFlag);
    EXPECT_TRUE(args.referrerOnParse);
    EXPECT_EQ(args.resetList, QStringLiteral("please do"));
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://beta.test/search.html"));

    // A pattern built with the macro language: a missing value gives no request.
    GlobalModule::EngineConfig().Set(QStringLiteral("BetaFindMacVarSidBeginString"), QStringLiteral("sid="));
    GlobalModule::EngineConfig().Set(QStringLiteral("BetaFindMacVarSidEndString"), QStringLiteral("\""));
    args = Args();
    args.parsePatternFlag = true;
    args.parsePattern = QStringLiteral("{FILLPATTERNMACROS}http://beta.test/find?q=^SearchTerm^&sid={@MacVar:Sid}&a b");
    EXPECT_TRUE(Judge(search, QStringLiteral("<a href=\"/x?sid=42\">searchform</a></html>"), args));
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://beta.test/find?q=^SearchTerm^&sid=42&a+b"));
    args = Args();
    args.parsePatternFlag = true;
    args.parsePattern = QStringLiteral("{FILLPATTERNMACROS}http://beta.test/find?sid={@MacVar:Sid}");
    EXPECT_FALSE(Judge(search, QStringLiteral("<p>searchform, no session</p></html>"), args));
    EXPECT_TRUE(args.parsePatternFlag);
    EXPECT_FALSE(args.nextPage);
}

TEST_F(NextPageTest, FixtureEnginesPageByPage)
{
    // Alpha Search: the first page names an included frame, which holds the
    // next-page marker; Alpha pages by start-at, so no request is built here.
    EngineClass alpha;
    alpha.SetEngineName(QStringLiteral("Alpha Search"));
    alpha.SetEndOfPageString(QStringLiteral("</html>"));
    alpha.SetIncludeFiles(QStringLiteral("http://alpha.test{@MacVar:NavFrame}"));
    alpha.SetNextPage(QStringLiteral("Next page&gt;&gt;"));
    NextPageArgs args = Args();
    args.baseAddress = QStringLiteral("http://alpha.test/search?q=blue+widgets&hl=en&num=10");
    EXPECT_TRUE(Judge(alpha, FixtureText(QStringLiteral("alpha/blue_widgets_1.html"), true), args));
    EXPECT_TRUE(args.downloadingIncludeFiles);
    EXPECT_EQ(args.includeFileIndex, 1);
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://alpha.test/frames/nav1.html"));

    EXPECT_TRUE(Judge(alpha, FixtureText(QStringLiteral("alpha/nav1.html"), true), args));
    EXPECT_FALSE(args.downloadingIncludeFiles);
    EXPECT_EQ(args.includeFileIndex, 0);
    EXPECT_TRUE(args.nextPage);

    args.nextPage = false;
    EXPECT_TRUE(Judge(alpha, FixtureText(QStringLiteral("alpha/nav2.html"), true), args));
    EXPECT_FALSE(args.nextPage);

    // Beta Find: the link before "Next &gt;" is a "../" address.
    EngineClass beta;
    beta.SetEngineName(QStringLiteral("Beta Find"));
    beta.SetEndOfPageString(QStringLiteral("</HTML>"));
    beta.SetNextPage(QStringLiteral("Next &gt;"));
    beta.SetNextPageExtractCode(QStringLiteral("{LookBehindNext}"));
    args = Args();
    args.baseAddress = QStringLiteral("http://beta.test/find");
    EXPECT_TRUE(Judge(beta, FixtureText(QStringLiteral("beta/blue_widgets_1.html"), false), args));
    EXPECT_TRUE(args.nextPage);
    EXPECT_EQ(args.nextRequest, QStringLiteral("http://beta.test/find?q=blue+widgets&lang=en&n=10&start=11"));
    args = Args();
    args.baseAddress = QStringLiteral("http://beta.test/find");
    EXPECT_TRUE(Judge(beta, FixtureText(QStringLiteral("beta/blue_widgets_2.html"), false), args));
    EXPECT_FALSE(args.nextPage);

    // Beta's busy answer is a retry.
    beta.SetServersBusy(QStringLiteral("Too many requests"));
    args = Args();
    EXPECT_FALSE(Judge(beta, FixtureText(QStringLiteral("beta/busy.html"), false), args));
    EXPECT_TRUE(args.retry);
}

// The included files a page names are fetched before it is judged, one line
// of the list at a time; a list that names none, or none left, starts the
// count of lines again and the page is judged as it is.
TEST_F(NextPageTest, IncludedFilesAreTakenLineByLineAndTheirCountStartsAgain)
{
    const QString page = QStringLiteral("<p>results</p><a href=\"/s?p=2\">Next</a></html>");
    const struct {
        const char* situation;
        const char* includes;
        qint16 indexIn;
        bool fetchingIn;
        qint16 index;
        bool fetching;
        const char* request;
    } cases[] = {
        {"no list, a count left from another engine", "", 2, true, 0, false, ""},
        {"no list, nothing fetched before", "", 0, false, 0, false, ""},
        {"a list of one file, not fetched yet", "http://t.test/frame.html", 0, false, 1, true,
         "http://t.test/frame.html"},
        {"a list of one file, fetched", "http://t.test/frame.html", 1, true, 0, false, ""},
        {"a list of two files, the first fetched", "http://t.test/a.html\r\nhttp://t.test/b.html", 1, true, 2, true,
         "http://t.test/b.html"},
        {"a list whose only file may not be fetched", "file:///etc/passwd", 0, false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        EngineClass search = Search();
        search.SetNextPage(QStringLiteral("Next"));
        search.SetIncludeFiles(QString::fromLatin1(c.includes));
        NextPageArgs args = Args();
        args.includeFileIndex = c.indexIn;
        args.downloadingIncludeFiles = c.fetchingIn;
        EXPECT_TRUE(Judge(search, page, args));
        EXPECT_EQ(args.includeFileIndex, c.index);
        EXPECT_EQ(args.downloadingIncludeFiles, c.fetching);
        EXPECT_EQ(args.nextRequest, QString::fromLatin1(c.request));
        // The page itself is judged once no file is to be fetched: its marker
        // says there is a next page, and no steps name its address.
        EXPECT_TRUE(args.nextPage);
    }
}

// A judgement enters the trace with the engine's name when the trace writes
// every entry, and leaves no line when it writes only errors.
TEST_F(NextPageTest, TheTraceNamesTheEngineOnlyWhenItWritesEntries)
{
    for (const int writeToDisk : {2, 1}) {
        SCOPED_TRACE(writeToDisk);
        TraceLog::Settings settings;
        settings.writeToDisk = writeToDisk;
        TraceLog::Instance().Configure(settings);
        TraceLog::Instance().ClearRecent();
        EngineClass search = Search();
        search.SetNextPage(QStringLiteral("Next"));
        NextPageArgs args = Args();
        EXPECT_TRUE(CompleteFile_NextPageAscii(search, QLatin1StringView("<a href=x>Next</a></html>"), args));
        EXPECT_TRUE(args.nextPage);
        const QStringList lines = TraceLog::Instance().RecentLines();
        const QStringList entries =
            lines.filter(QStringLiteral("enter MissionModule2.Function CompleteFile_NextPage(sEngine"));
        const QStringList exits = lines.filter(QStringLiteral("exit MissionModule2.Function CompleteFile_NextPage"));
        if (writeToDisk == 2) {
            ASSERT_EQ(entries.size(), 1) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(entries.at(0).endsWith(QStringLiteral("CompleteFile_NextPage(sEngine=Test)")))
                << entries.at(0).toStdString();
            EXPECT_EQ(exits.size(), 1);
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        }
    }
    TraceLog::Instance().Configure(TraceLog::Settings());
}

TEST_F(NextPageTest, ThePageIsReadFromTheSearchsTemporaryFile)
{
    EngineClass search = Search();
    search.SetLocalFileName(PathIn(QStringLiteral("kw-search-01-01-M1.htm")));
    WriteFile(QStringLiteral("kw-search-01-01-M1.TMP"), "<p>page</p></html>");
    NextPageArgs args = Args();
    EXPECT_TRUE(CompleteFile_NextPage(search, args));
    search.SetLocalFileName(PathIn(QStringLiteral("missing.htm")));
    EXPECT_FALSE(CompleteFile_NextPage(search, args));
}

// One search judged again and again on the same page while its settings and
// its engine's definition change between the pages: each answer follows the
// settings as they stand at that page.
TEST_F(NextPageTest, EachPageIsJudgedByTheSettingsAsTheyStandThen)
{
    const auto define = [](const char* key, const char* value) {
        GlobalModule::EngineConfig().Set(QString::fromLatin1(key), QString::fromLatin1(value));
        URLModule::ClearCachedEngineValues();
    };
    define("TestRecordBegin", "<li>");
    define("TestNoMatchesFound", "");
    EngineClass search = Search();
    search.SetRecordsReturnedAtATime(2);
    const QString page = QStringLiteral("<ol><li>a</li><li>b</li></ol>") + QString(120, QLatin1Char(' '))
                         + QStringLiteral("<a href=\"/s?p=2\">Next</a> 2 of 9</html>");
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool usable;
        bool nextPage;
        const char* stopKey;
    };
    const Step steps[] = {
        {"the marker on the page", [&] { search.SetNextPage(QStringLiteral("Next")); }, true, true, ""},
        {"another marker", [&] { search.SetNextPage(QStringLiteral("More results")); }, true, false, "NextPageString"},
        {"two markers, one on the page", [&] { search.SetNextPage(QStringLiteral("More results\r\nNEXT")); }, true,
         true, ""},
        {"a marker no page holds", [&] { search.SetNextPage(QStringLiteral("Weiter")); }, true, false,
         "NextPageString"},
        {"a no-matches text on the page", [&] { define("TestNoMatchesFound", "2 OF 9"); }, true, false, ""},
        {"a no-matches text elsewhere", [&] { define("TestNoMatchesFound", "no results"); }, true, false,
         "NextPageString"},
        {"more listings a page", [&] { search.SetRecordsReturnedAtATime(3); }, true, false, ""},
        {"fewer listings a page", [&] { search.SetRecordsReturnedAtATime(2); }, true, false, "NextPageString"},
        {"record beginnings not on the page", [&] { define("TestRecordBegin", "<tr>"); }, true, false, ""},
        {"record beginnings on it again", [&] { define("TestRecordBegin", "<li>"); }, true, false, "NextPageString"},
        {"an engine its definition does not count", [&] { search.SetEngineName(QStringLiteral("Other")); }, true,
         false, ""},
        {"the engine again", [&] { search.SetEngineName(QStringLiteral("Test")); }, true, false, "NextPageString"},
        {"an end marker not at the end", [&] { search.SetEndOfPageString(QStringLiteral("</ol>")); }, false, false,
         "NextPageString"},
        {"two end markers, one at the end", [&] { search.SetEndOfPageString(QStringLiteral("</ol>\r\n</html>")); },
         true, false, "NextPageString"},
        {"the end marker in small letters", [&] { search.SetEndOfPageString(QStringLiteral("</html>")); }, true, false,
         "NextPageString"},
        {"the marker again", [&] { search.SetNextPage(QStringLiteral("next")); }, true, true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        NextPageArgs args = Args();
        EXPECT_EQ(Judge(search, page, args), step.usable);
        EXPECT_EQ(args.nextPage, step.nextPage);
        EXPECT_EQ(args.pagingStopKey, QString::fromLatin1(step.stopKey));
    }
}

// The user's own engine judges its last page by its own definition in
// Custom.cfg: a full page without the next-page marker ends the paging early,
// a page with the no-results text or fewer records is the last.
TEST_F(NextPageTest, TheCustomEngineJudgesItsLastPageByItsOwnMarkers)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    EngineClass search;
    search.SetEngineName(QStringLiteral("My Local Engine"));
    search.SetEndOfPageString(QStringLiteral("</HTML>"));
    search.SetSearchURL(QStringLiteral("http://custom.test/find?q=x"));
    search.SetNextPage(QStringLiteral("<!--NextPage-->"));
    search.SetRecordsReturnedAtATime(2);
    const QString record = QStringLiteral("<!--BeginRecord--><a href=\"http://a.test/\">A</a><!--EndRecord-->");
    const QString tail = QString(120, QLatin1Char(' ')) + QStringLiteral("</html>");
    const struct {
        const char* page;
        QString text;
        const char* stopKey;
    } cases[] = {
        {"a full page", record + record + tail, "NextPageString"},
        {"the no-results text", QStringLiteral("<!--NoResults-->") + record + record + tail, ""},
        {"fewer records than a page", record + tail, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        NextPageArgs args = Args();
        args.baseAddress = search.SearchURL();
        EXPECT_TRUE(Judge(search, c.text, args));
        EXPECT_FALSE(args.nextPage);
        EXPECT_EQ(args.pagingStopKey, QString::fromLatin1(c.stopKey));
    }
}

// A page without the next-page marker is a full page only when it holds a
// page of the listings the extraction keeps: records inside the listings'
// block, advertisements and other excluded records left out. The engine's
// last page of 8 listings and 2 advertisements in the same markup, with a
// record beginning in the page's side column, ends the paging quietly; 10
// listings besides the advertisements end it early.
TEST_F(NextPageTest, ALastPageOfFewerListingsBesideExcludedAdvertisementsIsTheLastPage)
{
    const auto define = [](const char* key, const char* value) {
        GlobalModule::EngineConfig().Set(QString::fromLatin1(key), QString::fromLatin1(value));
        URLModule::ClearCachedEngineValues();
    };
    define("TestRecordBegin", "<li class=\"r");
    define("TestRecordEnd", "</li>");
    define("TestOutputBeginString", "<!--results-->");
    define("TestOutputEndString", "<!--/results-->");
    define("TestExcludeRecordString", "class=\"r ad\"");
    define("TestNoMatchesFound", "No results");
    EngineClass search = Search();
    search.SetNextPage(QStringLiteral("Next page"));
    search.SetRecordsReturnedAtATime(10);
    const auto page = [](int listings, int ads, bool sideRecord) {
        QString text = QStringLiteral("<html><body>");
        if (sideRecord)
            text += QStringLiteral("<ul class=\"side\"><li class=\"related\">Related</li></ul>");
        text += QStringLiteral("<!--results--><ol>");
        for (int i = 0; i < ads; ++i)
            text += QStringLiteral("<li class=\"r ad\"><a href=\"http://ad%1.test/\">Ad</a></li>").arg(i);
        for (int i = 0; i < listings; ++i)
            text += QStringLiteral("<li class=\"r\"><a href=\"http://o%1.test/\">O</a></li>").arg(i);
        return text + QStringLiteral("</ol><!--/results--><li class=\"rest\">x</li>") + QString(120, QLatin1Char(' ')) +
               QStringLiteral("</body></html>");
    };
    const struct {
        const char* name;
        QString text;
        const char* stopKey;
    } cases[] = {
        {"8 listings and 2 advertisements", page(8, 2, true), ""},
        {"9 listings and 2 advertisements", page(9, 2, false), ""},
        {"10 listings and 2 advertisements", page(10, 2, false), "NextPageString"},
        {"10 listings", page(10, 0, true), "NextPageString"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextPageArgs args = Args();
        EXPECT_TRUE(Judge(search, c.text, args));
        EXPECT_FALSE(args.nextPage);
        EXPECT_EQ(args.pagingStopKey, QString::fromLatin1(c.stopKey));
    }
}
