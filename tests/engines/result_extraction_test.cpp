// Result extraction over saved result pages: the fixture engines' pages and
// small pages that show the edge cases.
#include "services/global_stores.h"
#include "core/run_state.h"
#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/result_extraction.h"
#include "engines/script_arrays.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/temp_home.h"
#include "services/config_error_report.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "tests/support/config_error_reports.h"

#include <gtest/gtest.h>
#include <sys/file.h>

using namespace MissionModule;

namespace {

QByteArray FixturePage(const QString& name)
{
    QFile file(EngineFixturePath(QStringLiteral("pages/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A results file as the download engine writes it: each page behind the
// unparsed-page marker.
QByteArray ResultsFile(const QList<QByteArray>& pages)
{
    QByteArray bytes;
    for (const QByteArray& page : pages) {
        bytes += UnparsedPageStartMarker.toLatin1();
        bytes += page;
    }
    return bytes;
}

int PageMarkers(const QString& result)
{
    return static_cast<int>(result.count(PageStartMarker));
}

struct Report {
    QString engine;
    QString code;
    QString detail;
};

class ExtractionTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
        ASSERT_TRUE(m_errorReports.Install());
    }
    void TearDown() override
    {
        m_errorReports.Uninstall();
        GlobalModule::ResetConfigStores();
        URLModule::ClearCachedEngineValues();
        GlobalModule::MutableSwitches().gbDesignMode = false;
        TempHomeTest::TearDown();
    }

    // Sets keys of the small test engine "Test".
    void Define(std::initializer_list<std::pair<const char*, QString>> values)
    {
        for (const auto& [name, value] : values)
            GlobalModule::EngineConfig().Set(QStringLiteral("Test") + QString::fromLatin1(name), value);
        URLModule::ClearCachedEngineValues();
    }

    QString Extract(EngineClass& search, const QString& file)
    {
        CEngineConfig config;
        config.Initialize(search.PackName());
        return ExtractContentFromFile(search, file, config);
    }

    static EngineClass Search(const QString& engine, const QString& keyword, qint16 numMatches = 30)
    {
        EngineClass search;
        search.SetEngineName(engine);
        search.SetKeyword(keyword);
        search.SetNumMatches(numMatches);
        return search;
    }

    // The error reports as the report peer received them.
    QList<Report> Reports() const
    {
        QList<Report> reports;
        for (const ConfigErrorReports::Report& report : m_errorReports.Reports())
            reports.append({report.engine, report.code, report.detail});
        return reports;
    }
    ConfigErrorReports m_errorReports;
};

} // namespace

TEST_F(ExtractionTest, AlphaPagesGiveTheirListingBlocksInUtf8)
{
    const QString file = WriteFile(QStringLiteral("Results/kw-search-01-01-M1.htm"),
                                   ResultsFile({FixturePage(QStringLiteral("alpha/blue_widgets_1.html")),
                                                FixturePage(QStringLiteral("alpha/blue_widgets_2.html"))}));
    EngineClass search = Search(QStringLiteral("Alpha Search"), QStringLiteral("blue widgets"));
    const QString result = Extract(search, file);

    EXPECT_EQ(search.CodePage(), 65001);
    EXPECT_EQ(PageMarkers(result), 2);
    ASSERT_TRUE(result.startsWith(PageStartMarker + QStringLiteral("\r\n<ol start=\"1\">")));
    // Each block ends just before the end marker of its page.
    const QStringList blocks = result.split(PageStartMarker, Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks.at(0).endsWith(QStringLiteral("</ol>\r\n"))) << blocks.at(0).right(20).toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("<!--/results-->")));
    EXPECT_EQ(blocks.at(0).count(QStringLiteral("<li class=\"r")), 10);
    EXPECT_TRUE(blocks.at(1).startsWith(QStringLiteral("\r\n<ol start=\"11\">")));
    EXPECT_TRUE(result.contains(QStringLiteral("Example Widgets \u2013 blue and more")));
    EXPECT_TRUE(Reports().isEmpty());
}

TEST_F(ExtractionTest, NoMatchesOnALaterPageDropsEverythingUnlessOnlyTheFirstPageIsTested)
{
    const QByteArray bytes = ResultsFile({FixturePage(QStringLiteral("alpha/blue_widgets_1.html")),
                                          FixturePage(QStringLiteral("alpha/no_matches.html"))});
    const QString file = WriteFile(QStringLiteral("r.htm"), bytes);
    EngineClass search = Search(QStringLiteral("Alpha Search"), QStringLiteral("blue widgets"));
    EXPECT_EQ(Extract(search, file), NoRecordsFound);

    GlobalModule::EngineConfig().Set(QStringLiteral("AlphaSearchStopNotFoundAtFirstPage"), QStringLiteral("1"));
    const QString result = Extract(search, file);
    // The second page is then taken whole after a report of its missing begin marker.
    EXPECT_EQ(PageMarkers(result), 2);
    ASSERT_EQ(Reports().size(), 2);
    EXPECT_EQ(Reports().at(0).engine, QStringLiteral("AlphaSearch"));
    EXPECT_EQ(Reports().at(0).code, QStringLiteral("OB_NF_KW"));
    EXPECT_EQ(Reports().at(0).detail, QStringLiteral("KW=blue widgets, NumMatches=30"));
    EXPECT_EQ(Reports().at(1).code, QStringLiteral("OE_NF_KW"));
}

TEST_F(ExtractionTest, StatusPagesOfTheFixtureEngines)
{
    struct Case {
        QString engine;
        QStringList pages;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Alpha Search"), {QStringLiteral("alpha/servers_busy.html")}, ServersBusyResult},
        {QStringLiteral("Alpha Search"), {QStringLiteral("alpha/no_matches.html")}, NoRecordsFound},
        {QStringLiteral("Beta Find"), {QStringLiteral("beta/no_results.html")}, NoRecordsFound},
        {QStringLiteral("Gamma Soap"), {QStringLiteral("gamma/busy.xml")}, ServersBusyResult},
        {QStringLiteral("Gamma Soap"), {QStringLiteral("gamma/no_matches.xml")}, NoRecordsFound},
    };
    for (const Case& c : cases) {
        QList<QByteArray> pages;
        for (const QString& page : c.pages)
            pages << FixturePage(page);
        const QString file = WriteFile(QStringLiteral("status.htm"), ResultsFile(pages));
        EngineClass search = Search(c.engine, QStringLiteral("k"));
        EXPECT_EQ(Extract(search, file), c.expected) << c.engine.toStdString() << " " << c.pages.first().toStdString();
    }
}

TEST_F(ExtractionTest, BetaScriptArraysBecomeATableOfListings)
{
    const QByteArray bytes = ResultsFile({FixturePage(QStringLiteral("beta/blue_widgets_1.html")),
                                          FixturePage(QStringLiteral("beta/blue_widgets_2.html"))});
    const QString file = WriteFile(QStringLiteral("beta.htm"), bytes);

    struct Case {
        qint16 numMatches;
        int rows;
    };
    // The wanted count is NumMatches, at least 10; a page that would pass it is not read.
    for (const Case c : {Case{30, 20}, Case{20, 20}, Case{15, 10}, Case{5, 10}}) {
        EngineClass search = Search(QStringLiteral("Beta Find"), QStringLiteral("blue widgets"), c.numMatches);
        const QString result = Extract(search, file);
        EXPECT_EQ(search.CodePage(), 1252);
        EXPECT_EQ(PageMarkers(result), 1) << c.numMatches;
        EXPECT_EQ(result.count(QStringLiteral("<TR><TD><B><A HREF=")), c.rows) << c.numMatches;
    }

    EngineClass search = Search(QStringLiteral("Beta Find"), QStringLiteral("blue widgets"), 30);
    const QString result = Extract(search, file);
    EXPECT_TRUE(result.contains(QStringLiteral(
        "<TR><TD><B><A HREF=\"http://www.bluewidgetclub.test/\">Blue Widget Club</A></B></TD></TR>\r\n"
        "<TR><TD><FONT SIZE='-1'>Collectors since 1999</FONT></TD></TR>\r\n"
        "<TR><TD><A HREF=\"http://www.bluewidgetclub.test/\">http://www.bluewidgetclub.test/</A><BR><BR></TD></TR>")));
    // Windows-1252 text of the page.
    EXPECT_TRUE(result.contains(QStringLiteral("Widgets at the caf\u00e9")));
    // The second page's rows follow the first page's.
    EXPECT_TRUE(result.contains(QStringLiteral("<A HREF=\"http://forum.widgets.test/t/1234\">Which blue widget?</A>")));
}

TEST_F(ExtractionTest, ScriptArrayEdgeCases)
{
    Define({{"JavaArray", QStringLiteral("count\r\nT(\r\nU(\r\nX(\r\nD(")}, {"NextPageString", QStringLiteral("NEXT")}});
    CEngineConfig config;
    config.Initialize(QStringLiteral("Test"));
    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"), 10);

    // Separators of every kind split alike; the last item keeps what follows it
    // up to the end of the block.
    QString page = QStringLiteral("count = 3; T(\"a\",\"b\" ,\"c\") U(\"u1\", \"u2\" , \"u3\") D(\"d1\" , \"\" , \"d3\")");
    QString table = ParseJavaArrays(page, search, config);
    EXPECT_TRUE(table.startsWith(QStringLiteral("<HTML><BODY><TABLE BORDER=0 WIDTH=70%>\r\n")));
    EXPECT_EQ(QStringLiteral("<HTML><BODY><TABLE BORDER=0 WIDTH=70%>").size(), UnparsedPageStartMarker.size());
    EXPECT_TRUE(table.contains(QStringLiteral("<A HREF=\"u1\">a</A>")));
    EXPECT_TRUE(table.contains(QStringLiteral("<A HREF=\"u2\">b</A>")));
    EXPECT_TRUE(table.contains(QStringLiteral("<A HREF=\"u3\")\">c\")</A>"))) << table.toStdString();
    // An empty item stays in its place (the row's description is empty).
    EXPECT_TRUE(table.contains(QStringLiteral("<TR><TD><B><A HREF=\"u2\">b</A></B></TD></TR>\r\n"
                                              "<TR><TD><FONT SIZE='-1'></FONT></TD></TR>\r\n")))
        << table.toStdString();
    EXPECT_TRUE(table.endsWith(QStringLiteral("</TABLE></BODY></HTML>\r\n")));

    // No count variable, or a count of 0: the no-results form.
    for (const QString& empty : {QStringLiteral("nothing"), QStringLiteral("count=0;")}) {
        table = ParseJavaArrays(empty, search, config);
        EXPECT_EQ(table, QStringLiteral("<HTML><BODY><TABLE BORDER=0 WIDTH=70%>\r\n<!--  No Results returned  --> ;\r\n"
                                        "</TABLE></BODY></HTML>\r\n"));
    }

    // An extra item lands in the row after the page's last one and is not shown.
    page = QStringLiteral("count=1; T(\"a\",\"extra\") U(\"u\",\"v\")");
    table = ParseJavaArrays(page, search, config);
    EXPECT_EQ(table.count(QStringLiteral("<TR><TD><B>")), 1);
    EXPECT_FALSE(table.contains(QStringLiteral("extra")));

    // A later page without a count ends the walk and keeps the rows read.
    page = QStringLiteral("count=1; T(\"a\") U(\"u\") NEXT") + QString(60, QLatin1Char('.')) + QStringLiteral("no more");
    table = ParseJavaArrays(page, search, config);
    EXPECT_EQ(table.count(QStringLiteral("<TR><TD><B>")), 1);

    // Mended: a first page that alone holds more than the wanted count is read.
    page = QStringLiteral("count=12; T(\"a\",\"b\") U(\"u\",\"v\")");
    table = ParseJavaArrays(page, search, config);
    EXPECT_EQ(table.count(QStringLiteral("<TR><TD><B>")), 12);

    // A count with no ";" and a ninth array are errors: the result is empty.
    EXPECT_EQ(ParseJavaArrays(QStringLiteral("count=3 T(\"a\")"), search, config), QString());
    EXPECT_EQ(ParseJavaArrays(QStringLiteral("count=70000; T(\"a\")"), search, config), QString());

    QString separators = QStringLiteral("\"a\",\"b\" ,\"c\", \"d\" , \"\"");
    EXPECT_EQ(SetJavaArrayDelimiters(separators), QStringLiteral("\"a\" , \"b\" , \"c\" , \"d\" , \" \""));
    EXPECT_EQ(separators, QStringLiteral("\"a\" , \"b\" , \"c\" , \"d\" , \" \""));
}

TEST_F(ExtractionTest, GammaSoapPagesAreKeptAsXmlFilesBesideALinkPage)
{
    // The folder name holds ".htm": only the file name's final ".htm" is replaced.
    const QString file = WriteFile(QStringLiteral("old.htm.d/kw-search-03-01-M1.HTM"),
                                   ResultsFile({FixturePage(QStringLiteral("gamma/blue_widgets_1.xml")),
                                                FixturePage(QStringLiteral("gamma/blue_widgets_2.xml"))}));
    EngineClass search = Search(QStringLiteral("Gamma Soap"), QStringLiteral("<b>blue</b> & widgets"));
    search.SetSoapRequestEnvelope(QStringLiteral("<Envelope/>"));
    const QString result = Extract(search, file);
    EXPECT_EQ(PageMarkers(result), 2);
    EXPECT_EQ(result.count(QStringLiteral("<item>")), 13);

    const QString page1 = PathIn(QStringLiteral("old.htm.d/kw-search-03-01-M1-1.xml"));
    const QString page2 = PathIn(QStringLiteral("old.htm.d/kw-search-03-01-M1-2.xml"));
    ASSERT_TRUE(QFile::exists(page1));
    ASSERT_TRUE(QFile::exists(page2));
    EXPECT_TRUE(ReadFile(page1).contains("<URL>http://blue-widgets.test/</URL>"));
    EXPECT_TRUE(ReadFile(page1).endsWith("</SOAP-ENV:Envelope>\r\n\r\n"));

    const QString linkPage = QString::fromLatin1(ReadFile(file));
    EXPECT_TRUE(linkPage.startsWith(
        QStringLiteral("<html><body><font face=\"Verdana, Arial, Helvetica, Sans-Serif\">\r\nSearch Engine:<br>\r\n")));
    EXPECT_TRUE(linkPage.contains(QStringLiteral("&nbsp;&nbsp; <b>Gamma Soap</b><br><br>\r\n")));
    EXPECT_TRUE(linkPage.contains(QStringLiteral("&nbsp;&nbsp; <b>&lt;b&gt;blue&lt;/b&gt; &amp; widgets</b><br><br>")));
    EXPECT_TRUE(linkPage.contains(
        QStringLiteral("&nbsp;&nbsp; <a href=\"kw-search-03-01-M1-2.xml\">Page 2</a><br>\r\n</font></body></html>\r\n")));
    EXPECT_FALSE(linkPage.contains(QStringLiteral("<b>blue</b>")));
    EXPECT_EQ(SoapPageFileName(QStringLiteral("a.htm/b.htm"), 3), QStringLiteral("a.htm/b-3.xml"));
    EXPECT_EQ(SoapPageFileName(QStringLiteral("a.htm/b.html"), 3), QStringLiteral("a.htm/b.html-3.xml"));
}

TEST_F(ExtractionTest, EdgeCasesOfSmallPages)
{
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"OutputBeginMultiple", QStringLiteral("<table>\r\n<OL>")},
            {"OutputEndString", QStringLiteral("</ol>")},
            {"OutputPrefixString", QStringLiteral("[")},
            {"OutputSuffixString", QStringLiteral("]")},
            {"ServersBusy", QStringLiteral("busy")},
            {"SpecialErrorText2", QStringLiteral("captcha")},
            {"ResetRecordCountIfFound", QStringLiteral("start over")}});
    const QString m = PageStartMarker;
    struct Case {
        QStringList pages;
        QString expected;
        bool utf8 = false;        // the pages' bytes are UTF-8, else Windows-1252
        qint32 engineCodePage = -1; // the code page the engine's definition names
    };
    const Case cases[] = {
        // Begin list of two alternatives, the page holds the second in other letter case.
        {{QStringLiteral("<body><ol>one</OL>")}, QStringLiteral("[") + m + QStringLiteral("one]")},
        // A page whose begin marker is its last text yields an empty block.
        {{QStringLiteral("x<ol>")}, QStringLiteral("[") + m + QStringLiteral("]")},
        // SpecialErrorText1 is empty, so SpecialErrorText2 is never tested.
        {{QStringLiteral("<ol>captcha</ol>")}, QStringLiteral("[") + m + QStringLiteral("captcha]")},
        // Servers busy looks at the whole text, before any page.
        {{QStringLiteral("<ol>a</ol>"), QStringLiteral("BUSY")}, ServersBusyResult},
        // A reset page yields no block, not even a page marker.
        {{QStringLiteral("<ol>a</ol>"), QStringLiteral("<ol>Start Over</ol>"), QStringLiteral("<ol>c</ol>")},
         QStringLiteral("[") + m + QStringLiteral("a") + m + QStringLiteral("c]")},
        // An empty page after a report: its marker and an empty block.
        {{QStringLiteral("<ol>a</ol>"), QString()}, QStringLiteral("[") + m + QStringLiteral("a") + m + QStringLiteral("]")},
        // Pages that name no character set are UTF-8 when their bytes are UTF-8 throughout, else
        // Windows-1252; a code page of the engine, or a declared one, goes first.
        {{QStringLiteral("<ol>caf\u00e9 \u2013 \u20ac</ol>")}, QStringLiteral("[") + m + QStringLiteral("caf\u00e9 \u2013 \u20ac]"),
         true},
        {{QStringLiteral("<ol>caf\u00e9</ol>"), QStringLiteral("<ol>na\u00efve</ol>")},
         QStringLiteral("[") + m + QStringLiteral("caf\u00e9") + m + QStringLiteral("na\u00efve]")},
        {{QStringLiteral("<ol>caf\u00e9</ol>")}, QStringLiteral("[") + m + QStringLiteral("caf\u00c3\u00a9]"), true, 1252},
        {{QStringLiteral("<meta charset=\"windows-1252\"><ol>caf\u00e9</ol>")},
         QStringLiteral("[") + m + QStringLiteral("caf\u00c3\u00a9]"), true},
    };
    for (const Case& c : cases) {
        QList<QByteArray> pages;
        for (const QString& page : c.pages)
            pages << (c.utf8 ? page.toUtf8() : TextCodec::Encode(page, TextCodec::Windows1252));
        const QString file = WriteFile(QStringLiteral("small.htm"), ResultsFile(pages));
        EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
        search.SetCodePage(c.engineCodePage);
        EXPECT_EQ(Extract(search, file), c.expected) << c.pages.join(QStringLiteral("|")).toStdString();
    }

    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
    Define({{"SpecialErrorText1", QStringLiteral("captcha")}});
    const QString file = WriteFile(QStringLiteral("special.htm"), ResultsFile({"<ol>captcha busy</ol>"}));
    EXPECT_EQ(Extract(search, file), SpecialErrorPrefix + QStringLiteral("1")); // no prefix, no suffix

    // Missing file, empty file, and a file too short to hold a page.
    EXPECT_EQ(Extract(search, PathIn(QStringLiteral("missing.htm"))), NoRecordsFound);
    EXPECT_EQ(Extract(search, WriteFile(QStringLiteral("empty.htm"), QByteArray())), NoRecordsFound);
    EXPECT_EQ(Extract(search, WriteFile(QStringLiteral("short.htm"), UnparsedPageStartMarker.toLatin1())), QString());

    // A URL search reports its missing markers with the URL.
    m_errorReports.Clear();
    search.SetUrl(QStringLiteral("http://mine.test/"));
    search.SetURLUniqueString(QStringLiteral("mine"));
    Extract(search, WriteFile(QStringLiteral("url.htm"), ResultsFile({"no list here"})));
    ASSERT_EQ(Reports().size(), 2);
    EXPECT_EQ(Reports().at(0).code, QStringLiteral("OB_NF_URL"));
    EXPECT_EQ(Reports().at(0).detail, QStringLiteral("URL=http://mine.test/, UTxt=mine, NumMatches=30"));
}

// Pages of plain ASCII are searched through a copy made from their bytes and
// their first block is joined where it lies: the blocks are those of any other
// page. A page marker in other letter case is no page marker, markers may
// stand at a page's edges in any case, and a prefix may not fit before the
// first block.
TEST_F(ExtractionTest, PlainAsciiPagesGiveTheBlocksOfAnyOtherPage)
{
    const QString prefix = QStringLiteral("<div class=\"results\">");
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"OutputBeginMultiple", QStringLiteral("<table id=r>\r\n<OL>")},
            {"OutputEndString", QStringLiteral("</ol>")},
            {"OutputPrefixString", prefix},
            {"OutputSuffixString", QStringLiteral("</div>")}});
    const QString m = PageStartMarker;
    const QByteArray head = QByteArray("<html><head><title>t</title></head><body>\r\n").repeated(3);
    struct Case {
        const char* what;
        QList<QByteArray> pages;
        QString blocks;
    };
    const Case cases[] = {
        {"markers at the page's edges", {"<ol>a</ol>"}, m + QStringLiteral("a")},
        {"a head before the list", {head + "<Ol>a</oL>tail"}, m + QStringLiteral("a")},
        {"a page marker in lower case inside a page",
         {head + "<ol>a <!-- bm_unparsed_page_start_marker --> b</ol>", "<ol>c</ol>"},
         m + QStringLiteral("a <!-- bm_unparsed_page_start_marker --> b") + m + QStringLiteral("c")},
        {"letters outside ASCII before the marker",
         {QStringLiteral("<p>caf\u00e9</p><ol>\u00e9a</ol>").toUtf8(), head + "<ol>b</ol>"},
         m + QStringLiteral("\u00e9a") + m + QStringLiteral("b")},
        {"the first alternative found on a later page only",
         {head + "<ol>a</ol>", "<TABLE ID=R>b</ol>"}, m + QStringLiteral("a") + m + QStringLiteral("b")},
    };
    for (const Case& c : cases) {
        const QString file = WriteFile(QStringLiteral("ascii.htm"), ResultsFile(c.pages));
        EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
        search.SetCodePage(TextCodec::Utf8);
        EXPECT_EQ(Extract(search, file), prefix + c.blocks + QStringLiteral("</div>")) << c.what;
    }
}

// A large page of plain ASCII reads the same in every code page that takes
// the bytes one for one, and differently in one that does not: whatever its
// head declares, its blocks are those of the page read in the set it ends up
// read in.
TEST_F(ExtractionTest, ALargePlainAsciiPageIsReadInTheSetItDeclares)
{
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"OutputBeginString", QStringLiteral("<ol>")},
            {"OutputEndString", QStringLiteral("</ol>")}});
    const QByteArray filler = QByteArray("<p>filler text</p>\r\n").repeated(1200); // about 24 KB
    const QByteArray list = "<ol>a\\b~c</ol>";
    const QString block = PageStartMarker + QStringLiteral("a\\b~c");
    const QByteArray utf16Page = "<meta charset=\"utf-16\">" + filler + list;
    // Read in UTF-16 the page holds no marker of the engine and is taken whole.
    const QString utf16Whole = PageStartMarker + TextCodec::Decode(ResultsFile({utf16Page}), 1200).mid(38);
    struct Case {
        const char* what;
        qint32 engineCodePage;
        QByteArray page;
        qint32 readIn;
        QString expected;
    };
    const Case cases[] = {
        {"declared in the head", TextCodec::Utf8, "<meta charset=\"windows-1251\">" + filler + list, 1251, block},
        {"declared after the head", 0, filler + "<meta charset=\"iso-8859-2\">" + list, 28592, block},
        {"nothing declared", 0, filler + list, TextCodec::Utf8, block},
        {"a set that reads the bytes otherwise", 1252, utf16Page, 1200, utf16Whole},
        {"an engine set of several bytes a letter", 932, filler + list, 932, block},
    };
    for (const Case& c : cases) {
        EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
        search.SetCodePage(c.engineCodePage);
        const QString file = WriteFile(QStringLiteral("ascii-large.htm"), ResultsFile({c.page}));
        EXPECT_EQ(Extract(search, file), c.expected) << c.what;
        EXPECT_EQ(search.CodePage(), c.readIn) << c.what;
    }
}

// The results file is opened for update and locked against writers: a folder
// or a file another holder has locked gives no records, and the same file is
// read once the lock is let go.
TEST_F(ExtractionTest, AResultsFileThatCannotBeTakenGivesNoRecords)
{
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"OutputBeginMultiple", QStringLiteral("<ol>")},
            {"OutputEndString", QStringLiteral("</ol>")},
            {"ServersBusy", QStringLiteral("busy")},
            {"ResetRecordCountIfFound", QStringLiteral("start over")}});
    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("folder.htm"))));
    EXPECT_EQ(Extract(search, PathIn(QStringLiteral("folder.htm"))), NoRecordsFound);

    const QString file = WriteFile(QStringLiteral("locked.htm"), ResultsFile({"<ol>a</ol>"}));
    QFile holder(file);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Extract(search, file), NoRecordsFound);
    holder.close();
    EXPECT_EQ(Extract(search, file), PageStartMarker + QStringLiteral("a"));
}

TEST_F(ExtractionTest, SponsoredListingsUseTheSponsoredMarkersFirst)
{
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"SponsoredListing", QStringLiteral("class=ad")},
            {"SponsoredOutputBegin", QStringLiteral("<div id=ads>")},
            {"SponsoredOutputEnd", QStringLiteral("</div>")},
            {"OutputBeginString", QStringLiteral("<ol>")},
            {"OutputEndString", QStringLiteral("</ol>")}});
    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
    EXPECT_EQ(Extract(search, WriteFile(QStringLiteral("a.htm"), ResultsFile({"<div id=ads>ad</div><ol>x</ol>"}))),
              PageStartMarker + QStringLiteral("ad"));
    // The regular markers are the further alternatives.
    EXPECT_EQ(Extract(search, WriteFile(QStringLiteral("b.htm"), ResultsFile({"<ol>x</ol>"}))),
              PageStartMarker + QStringLiteral("x"));
}

TEST_F(ExtractionTest, DesignModeWritesTheDebugCopiesIntoTheUserDataFolder)
{
    GlobalModule::MutableSwitches().gbDesignMode = true;
    Define({{"NoMatchesFound", QStringLiteral("no hits")}, {"OutputBeginString", QStringLiteral("<ol>")},
            {"OutputEndString", QStringLiteral("</ol>")}});
    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
    Extract(search, WriteFile(QStringLiteral("d.htm"), ResultsFile({"<ol>x</ol>"})));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("debug/newcontent.htm"))), (PageStartMarker + QStringLiteral("x")).toLatin1());
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("debug/newcontent-Test.htm"))));
    EXPECT_TRUE(ReadFile(PathIn(QStringLiteral("debug/oldcontent-Test.htm"))).endsWith("<ol>x</ol>"));
}

// Large pages: the character set a page declares counts wherever its tag lies,
// and the page is read in it throughout.
TEST_F(ExtractionTest, ADeclaredCharacterSetCountsWhereverItsTagLies)
{
    Define({{"NoMatchesFound", QStringLiteral("no hits")},
            {"OutputBeginString", QStringLiteral("<ol>")},
            {"OutputEndString", QStringLiteral("</ol>")},
            {"OutputPrefixString", QStringLiteral("[")},
            {"OutputSuffixString", QStringLiteral("]")}});
    const QString word = QStringLiteral("\u0441\u043b\u043e\u0432\u043e"); // Cyrillic, in Windows-1251 and KOI8-R
    const QByteArray filler = QByteArray("<p>filler text</p>\r\n").repeated(1200); // about 24 KB
    const QByteArray list = "<ol>" + TextCodec::Encode(word, 1251) + "</ol>";
    const QByteArray koiList = "<ol>" + TextCodec::Encode(word, 20866) + "</ol>";
    const QByteArray meta1251 = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">";
    struct Case {
        const char* what;
        QByteArray page;
        QString expected;
    };
    const QString m = PageStartMarker;
    const Case cases[] = {
        {"declared in the head", "<html><head>" + meta1251 + "</head><body>" + filler + list,
         QStringLiteral("[") + m + word + QStringLiteral("]")},
        {"declared after 24 KB", "<html><body>" + filler + meta1251 + list,
         QStringLiteral("[") + m + word + QStringLiteral("]")},
        {"a tag that closes only after 24 KB",
         "<html><meta charset=\"koi8-r\" " + QByteArray(filler).replace('>', ' ') + ">" + koiList,
         QStringLiteral("[") + m + word + QStringLiteral("]")},
        {"a head tag that declares nothing, a later one that does",
         "<html><meta name=\"x\" content=\"charset=koi8-r\"><metadata charset=\"utf-8\">" + filler + meta1251 + list,
         QStringLiteral("[") + m + word + QStringLiteral("]")},
    };
    for (const Case& c : cases) {
        EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
        const QString file = WriteFile(QStringLiteral("large.htm"), ResultsFile({c.page}));
        EXPECT_EQ(Extract(search, file), c.expected) << c.what;
    }
    // Pages behind one another: each block goes in, in order, between the prefix and the suffix.
    EngineClass search = Search(QStringLiteral("Test"), QStringLiteral("k"));
    const QString file = WriteFile(QStringLiteral("pages.htm"),
                                   ResultsFile({"<meta charset=\"windows-1251\">" + filler + list, filler + "<ol>b</ol>"}));
    EXPECT_EQ(Extract(search, file), QStringLiteral("[") + m + word + m + QStringLiteral("b]"));
    EXPECT_EQ(search.CodePage(), 1251);
}
