// The record operations of the report driver: cutting records, the tag
// filter, percent escapes, the user-domain and competitor tests, the change
// texts, and the failure text of a page in an unexpected format.
#include "services/global_stores.h"
#include "platform/app_identity.h"
#include "services/cached_engine_value.h"
#include "engines/engine_config.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "reports/reports.h"
#include "reports/tag_stripping.h"
#include "tests/support/report_run_test.h"

#include <gtest/gtest.h>

namespace {

// Base of the record tests. SetUp gives each test a mission, an engine list, a started report
// driver and a search for "blue widgets"; a test then adds the engine's record settings with
// Define and reads pages through Records.
class RecordsTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        // The tested engine is the second picked one, so its entries in the mission's per-engine
        // lists are read at index 1 further down.
        Mission().PickedEngines = {QStringLiteral("Alpha Search"), QStringLiteral("Test Engine")};
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"),
                                         QStringLiteral("Alpha Search,Beta Find,Gamma Soap,Test Engine"));
        ASSERT_TRUE(m_reports->Init(&m_form));
        // The name shown to people has a blank; the settings keys and the recorded errors use
        // "TestEngine" without it. Both spellings appear in the expected texts.
        m_search.SetEngineName(QStringLiteral("Test Engine"));
        m_search.SetKeyword(QStringLiteral("blue widgets"));
        m_search.SetNumMatches(30);
    }

    // Sets one key of the engine definition, so "RecordBegin" becomes TestEngineRecordBegin, and
    // rebuilds what was read from the old definition. Keys from earlier calls stay set, so a test
    // can build a definition step by step and change one switch at the end.
    void Define(const QString& setting, const QString& value)
    {
        GlobalModule::EngineConfig().Set(QStringLiteral("TestEngine") + setting, value);
        // The cache is emptied before the configuration is initialized again; in the other order
        // the new object could still be filled with the old value.
        URLModule::ClearCachedEngineValues();
        m_config = CEngineConfig();
        m_config.Initialize(QStringLiteral("TestEngine"));
        // A report run reads the record markers once: a changed definition needs a new run.
        m_reports = std::make_unique<CReports>();
        // A failed ASSERT in a helper leaves the helper and not the test, which then goes on with
        // a driver that did not start.
        ASSERT_TRUE(m_reports->Init(&m_form));
    }

    // Every record of the content, or the failure text as the last entry ("FAIL:" + text).
    QStringList Records(const QString& content)
    {
        // Walks the content the way a report run does: one call for each record, with the position
        // handed from call to call. A failure ends the list, and the records cut before it stay in
        // front of it.
        QStringList records;
        const QString upper = content.toUpper();
        // Positions start at 1 because 0 means that there is no further record. A position equal
        // to the content's length also ends the walk. Empty content still gets one call, since 1
        // differs from both 0 and the length 0.
        qint32 next = 1;
        while (next != 0 && next != content.size()) {
            // The call receives the old position in start and leaves the new one in next, so the
            // value is copied out first.
            qint32 start = next;
            QString record;
            if (!m_reports->GetNextRecord(content, upper, start, next, record, m_search, QStringLiteral("Detail-x.htm"),
                                         QStringLiteral("KEYWORDS"), QStringLiteral("/r/kw-search-0101-M7.htm"),
                                         m_config)) {
                // A refusal has two meanings: with text in the record it is a failure to show,
                // with an empty record it is a quiet end of the list and adds nothing.
                if (!record.isEmpty())
                    records << QStringLiteral("FAIL:") + record;
                break;
            }
            records << record;
        }
        return records;
    }

    // Held by pointer so that Define can replace the driver in the middle of a test. Mission and
    // form are kept, so errors recorded by an earlier driver still count afterwards.
    std::unique_ptr<CReports> m_reports = std::make_unique<CReports>();
    EngineClass m_search;
    // Stays default-constructed until the first Define; a test may use it in that state, as the
    // blank record in CleaningARecord does.
    CEngineConfig m_config;
};

TEST(TagStrippingTest, KeepsOnlyTheListedTags)
{
    // The tags are the names to keep, in any letter case; a kept tag is copied with its attributes
    // unchanged.
    struct Case {
        const char* text;
        QStringList tags;
        const char* expected;
    };
    // A "<" that opens no tag stays as text, as in "a < b". In the last case the ">" lies inside
    // an open quote, so the tag has no end and the text is returned as it came. An empty entry in
    // the list keeps nothing: the <br> after the link goes, and at the end of the text it leaves
    // no blank.
    const Case cases[] = {
        {"<b>x</b> and <i>y</i>", {QStringLiteral("B")}, "<b>x</b> and y"},
        {"a < b and <b>c</b>", {QStringLiteral("B")}, "a < b and <b>c</b>"},
        // The quoted ">" belongs to the attribute; the whole tag goes.
        {"<a href=\"x>y\">link</a>", {QStringLiteral("B")}, "link"},
        // BR is not B: the name must end after the entry. A block's tag
        // between two words leaves a blank, an inline one nothing.
        {"one<br>two<BR/>three", {QStringLiteral("B")}, "one two three"},
        {"x.com/a.html</cite><p>Blueforge explains</p>", {}, "x.com/a.html Blueforge explains"},
        {"<p>wid<i>get</i>s</p>\r\n<div>next</div>", {}, "widgets\r\nnext"},
        {"<A HREF=\"u\">t</A><br>", {QStringLiteral("A"), QString()}, "<A HREF=\"u\">t</A>"},
        {"no tags", {}, "no tags"},
        {"ends with <", {}, "ends with <"},
        {"<unclosed \"quote>", {}, "<unclosed \"quote>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reports1::StripTagsExcept(QString::fromUtf8(c.text), c.tags), QString::fromUtf8(c.expected)) << c.text;
}

TEST(PercentEscapesTest, DecodesHexadecimalPairs)
{
    struct Case {
        QString text;
        QString expected;
    };
    // A lone digit at the end of the text counts as a value, so "a%2" gives the character 2, but
    // "%2G" stays. Decoding is a single pass: "%2541" becomes "%41" and not "A". In the last case
    // C3 is not followed by a UTF-8 continuation byte, so C3 and 28 become two characters.
    const Case cases[] = {
        {QStringLiteral("%41"), QStringLiteral("A")},
        {QStringLiteral("a%2"), QStringLiteral("a") + QChar(2)},
        {QStringLiteral("%zz and %"), QStringLiteral("%zz and %")},
        {QStringLiteral("%2541"), QStringLiteral("%41")},
        {QStringLiteral("caf%E9"), QStringLiteral("caf\u00e9")},
        {QStringLiteral("%2G"), QStringLiteral("%2G")},
        // A run of escapes that spells UTF-8 is read as UTF-8; a broken run byte by byte.
        {QStringLiteral("Kleinger%C3%A4te %E2%82%AC%41"), QStringLiteral("Kleinger\u00e4te \u20acA")},
        {QStringLiteral("%C3%28%2541"), QStringLiteral("\u00c3(%41")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReports::DecodePercentEscapes(c.text), c.expected) << c.text.toStdString();
}

TEST_F(RecordsTest, UserDomainUrlsMatchWholeLabelsAndPaths)
{
    struct Case {
        const char* box;
        const char* url;
        bool expected;
    };
    // The box holds entries separated by commas, and one match is enough. A match must start at a
    // label, so "xample.com" fails while the sub-domain "shop.example.com" passes. The host must
    // also end there, which rules out "example.com.au", and a domain name inside a path does not
    // count. An empty entry matches nothing.
    const Case cases[] = {
        {"example.com/shop", "http://www.Example.COM/shop?x=1", true},
        {"xample.com/shop", "http://www.Example.COM/shop?x=1", false},
        {"news.other.test, example.com", "https://example.com/a", true},
        {"example.com", "example.com.au/page", false},
        {"example.com", "evil.net/page.example.com", false},
        {"example.com", "shop.example.com/x", true},
        {"example.com/shop", "example.com/blog", false},
        {"example.com", "http://", false},
        {"example.com", "?q=1", false},
        {" , example.com", "other.test/", false},
        {"", "anything.test", false},
    };
    for (const Case& c : cases) {
        // The domain text has to be in the form before Init, so each case starts a driver of its
        // own.
        CReports reports;
        m_form.DomainText = QString::fromUtf8(c.box);
        ASSERT_TRUE(reports.Init(&m_form));
        EXPECT_EQ(reports.IsUserDomainUrl(QString::fromUtf8(c.url)), c.expected) << c.box << " / " << c.url;
    }
}

TEST_F(RecordsTest, CompetitorUrlsMatchTheHostOrItsSubDomains)
{
    m_form.CompetitorText = QStringLiteral("rival.test, http://www.other.test/");
    struct Case {
        const char* url;
        bool expected;
    };
    const Case cases[] = {
        {"https://news.rival.test/page", true},
        {"https://archrival.test/", false},
        {"www.other.test/x?y=1", true},
        {"rival.test.evil.net/", false},
        {"example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_reports->IsCompetitorUrl(QString::fromUtf8(c.url)), c.expected) << c.url;
    m_form.CompetitorText = QStringLiteral(", rival.test");
    EXPECT_FALSE(m_reports->IsCompetitorUrl(QStringLiteral("rival.test")));
}

TEST_F(RecordsTest, BeginLinesInOrderOfPositionOrOfTheList)
{
    // One setting can hold several begin markers, one to a line. In the content they appear in the
    // opposite order, which is what separates the two modes.
    Define(QStringLiteral("RecordBegin"), QStringLiteral("<li>\r\n<div class=\"r\">"));
    Define(QStringLiteral("RecordEnd"), QStringLiteral("</x>"));
    const QString content = QStringLiteral("<div class=\"r\">one</x><li>two</x>");
    EXPECT_EQ(Records(content), (QStringList{QStringLiteral("<div class=\"r\">one</x>"), QStringLiteral("<li>two</x>")}));

    Define(QStringLiteral("ReturnFirstMatchInSequence"), QStringLiteral("1"));
    // The list's first marker, <li>, is searched for first and found behind the <div> record.
    // Cutting goes on from there, so the <div> record is passed over.
    EXPECT_EQ(Records(content), QStringList{QStringLiteral("<li>two</x>")});
}

TEST_F(RecordsTest, WithoutEndLinesARecordRunsToTheNextBegin)
{
    Define(QStringLiteral("RecordBegin"), QStringLiteral("<p>"));
    // The last record runs to the content's length, without its last character.
    EXPECT_EQ(Records(QStringLiteral("<p>a<p>b<p>cd")),
              (QStringList{QStringLiteral("<p>a"), QStringLiteral("<p>b"), QStringLiteral("<p>c")}));
}

TEST_F(RecordsTest, MissingMarkersGiveTheFailureTextOnlyForTheFirstRecord)
{
    // With both markers defined, a missing begin and a missing end can be told apart by their
    // message and by their recorded code.
    Define(QStringLiteral("RecordBegin"), QStringLiteral("<li>"));
    Define(QStringLiteral("RecordEnd"), QStringLiteral("</li>"));

    // No begin at all: the failure text, the engine reported, the search recorded as failed.
    QStringList records = Records(QStringLiteral("nothing here"));
    // ASSERT, because the lines below read entry 0.
    ASSERT_EQ(records.size(), 1);
    // The anchor is URLERROR, the engine key and the keyword put together. The mission's detail
    // entry below links to the same name after "#", so the two must change together.
    EXPECT_TRUE(records.at(0).startsWith(QStringLiteral("FAIL:<A NAME=\"URLERRORTestEngineblue widgets\"><B>")));
    EXPECT_TRUE(records.at(0).endsWith(
        QStringLiteral("[<B>ERROR MESSAGE:</B> 'Record begin string was not found in search results.]'<BR><BR></B>")));
    ASSERT_EQ(ConfigErrors().size(), 1);
    EXPECT_EQ(ConfigErrors().at(0).engine, QStringLiteral("TestEngine"));
    EXPECT_EQ(ConfigErrors().at(0).code, QStringLiteral("RB_NF_KW"));
    EXPECT_EQ(ConfigErrors().at(0).details, QStringLiteral("KW=blue widgets, NumMatches=30"));
    EXPECT_EQ(Mission().PickedEnginesDetailError.value(1),
              QStringLiteral("Detail-x.htm#URLERRORTestEngineblue widgets|"));

    // A begin after the first record that finds none ends the list quietly.
    EXPECT_EQ(Records(QStringLiteral("<li>a</li> tail")), QStringList{QStringLiteral("<li>a</li>")});
    // Still the one error of the first page: running out of records after a good one is not
    // reported.
    EXPECT_EQ(ConfigErrors().size(), 1);

    // A begin without its end.
    records = Records(QStringLiteral("<li>a</li><li>b"));
    // The complete first record is kept, and the failure text takes the place of the second.
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records.at(1).endsWith(
        QStringLiteral("[<B>ERROR MESSAGE:</B> 'Record end string was not found in search results.']<BR>")));
    EXPECT_EQ(ConfigErrors().last().code, QStringLiteral("RE_NF_KW"));
    // The same keyword is recorded once per engine.
    EXPECT_EQ(Mission().PickedEnginesDetailError.value(1).count(QLatin1Char('|')), 1);

    // An engine whose URL searches may come back blank ends quietly.
    Define(QStringLiteral("URLReturnsBlankResults"), QStringLiteral("1"));
    // With this switch neither missing marker gives a "FAIL:" entry; the record without an end is
    // dropped and the one before it stays.
    EXPECT_EQ(Records(QStringLiteral("nothing here")), QStringList());
    EXPECT_EQ(Records(QStringLiteral("<li>a</li><li>b")), QStringList{QStringLiteral("<li>a</li>")});
}

TEST_F(RecordsTest, FailureTextKeepsOutsideTextInert)
{
    EngineClass hostile;
    hostile.SetEngineName(QStringLiteral("<script>alert(1)</script>"));
    hostile.SetKeyword(QStringLiteral("k\"><img src=x onerror=alert(1)>"));
    // The file name carries markup of its own. Cut down to its last part, it would begin with
    // "javascript:" and work as a script link if it were written into an HREF unchanged.
    const QString text = m_reports->FormatErrorMessage(hostile, QStringLiteral("/r/javascript:alert(1).htm"),
                                                       QStringLiteral("KEYWORDS"));
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<img")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(text.contains(QStringLiteral("HREF=\"javascript:")));
    EXPECT_TRUE(text.contains(QStringLiteral("<!--ACTUAL PAGE (ERROR) -->")));

    // Set after Init, yet it takes effect in the next call. It removes the anchor and the part
    // about the actual page, while the numbered advice stays.
    m_form.Settings.SuppressMention = true;
    const QString plain = m_reports->FormatErrorMessage(m_search, QStringLiteral("/r/f.htm"), QStringLiteral("URL"));
    EXPECT_FALSE(plain.contains(QStringLiteral("<A NAME=")));
    EXPECT_FALSE(plain.contains(QStringLiteral("ACTUAL PAGE")));
    EXPECT_TRUE(plain.contains(QStringLiteral("2) Test Engine may have changed the format of its result pages")));
}

// The failure text names the engine, its record keys and the file to correct
// them in, and claims no report that was never sent.
TEST_F(RecordsTest, FailureTextNamesTheKeysAndTheFileToCorrect)
{
    const QString text = m_reports->FormatErrorMessage(m_search, QStringLiteral("/r/f.htm"), QStringLiteral("KEYWORDS"));
    // The text must name the file that the engine configuration was read from; without a file name
    // there, the application's standard engine file is expected.
    const QString file = GlobalModule::EngineConfig().FileName().isEmpty()
                             ? AppIdentity::Instance().EngineConfigFile()
                             : GlobalModule::EngineConfig().FileName();
    EXPECT_TRUE(text.contains(QStringLiteral("2) Test Engine may have changed the format of its result pages, so that "
                                             "the record markers of its engine definition (the keys "
                                             "TestEngineRecordBegin and TestEngineRecordEnd in ") +
                              file + QStringLiteral(") no longer fit them.")))
        << text.toStdString();
    for (const char* claim : {"Serpcompass", "e-mail", "recorded on", "notified"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(claim), Qt::CaseInsensitive)) << claim;
}

TEST_F(RecordsTest, CleaningARecord)
{
    // A record of nothing but blanks and line breaks cleans to an empty string.
    EXPECT_EQ(m_reports->CleanRecord(m_search, QStringLiteral("  \r\n  \r\n "), false, m_config), QString());

    // "{@}" separates the begin and the end of a block that is cut with everything between them,
    // and "{@Replace}" separates a text from its replacement. So <span>junk</span> disappears and
    // "Sponsored: " becomes "Ad: ". The tags and the outer blanks go too, which leaves "Ad:
    // Widgets".
    Define(QStringLiteral("RecordStripBlock"), QStringLiteral("<span{@}</span>"));
    Define(QStringLiteral("RecordStripString"), QStringLiteral("Sponsored: {@Replace}Ad: "));
    Define(QStringLiteral("LinkCGIDecode"), QStringLiteral("1"));
    const QString cleaned = m_reports->CleanRecord(
        m_search, QStringLiteral("  <li><a href=\"http://x.test/a%20b\">Sponsored: Widgets</a><span>junk</span></li> "),
        false, m_config);
    // Without kept tags every tag goes.
    EXPECT_EQ(cleaned, QStringLiteral("Ad: Widgets"));

    // With tags kept, the effect of LinkCGIDecode becomes visible: %41 turns into "A" although it
    // stands outside a link, and stays as it is once the switch is 0.
    Define(QStringLiteral("DontStripHTMLTags"), QStringLiteral("1"));
    EXPECT_EQ(m_reports->CleanRecord(m_search, QStringLiteral("<b>a%41</b>"), false, m_config),
              QStringLiteral("<b>aA</b>"));
    Define(QStringLiteral("LinkCGIDecode"), QStringLiteral("0"));
    EXPECT_EQ(m_reports->CleanRecord(m_search, QStringLiteral("<b>a%41</b>"), false, m_config),
              QStringLiteral("<b>a%41</b>"));
}

TEST_F(RecordsTest, SoapRecordsBecomeALinkTitleAndSnippet)
{
    // The request envelope marks the search as a Soap search; the record is then rebuilt from the
    // marked fields and not cleaned as HTML.
    m_search.SetSoapRequestEnvelope(QStringLiteral("<soap/>"));
    Define(QStringLiteral("SoapTitleBegin"), QStringLiteral("<title>"));
    Define(QStringLiteral("SoapTitleEnd"), QStringLiteral("</title>"));
    Define(QStringLiteral("SoapSnippetBegin"), QStringLiteral("<snippet>"));
    Define(QStringLiteral("SoapSnippetEnd"), QStringLiteral("</snippet>"));
    Define(QStringLiteral("SoapUrlBegin"), QStringLiteral("<URL>"));
    Define(QStringLiteral("SoapUrlEnd"), QStringLiteral("</URL>"));
    // Without this the tags of the rebuilt link would be stripped again.
    Define(QStringLiteral("DontStripHTMLTags"), QStringLiteral("1"));
    Define(QStringLiteral("LinkCGIDecode"), QStringLiteral("0"));
    const QString record = QStringLiteral("<item><URL>http://x.test/</URL><title>X &eacute; Y</title><snippet>S</snippet></item>");
    EXPECT_EQ(m_reports->CleanRecord(m_search, record, false, m_config),
              QStringLiteral("<a href=\"http://x.test/\">X \u00e9 Y</a><br>S<br><!--UrlStart-->http://x.test/"));
    // Cleaning a Soap record also writes to the engine configuration: the marker it puts before
    // the URL is stored as the engine's StripURLBegin key.
    EXPECT_EQ(GlobalModule::EngineConfig().Get(QStringLiteral("TestEngineStripURLBegin")).toString(),
              QStringLiteral("<!--UrlStart-->"));
    // Without title and snippet the URL itself becomes the link text, and the marker moves inside
    // the link.
    EXPECT_EQ(m_reports->CleanRecord(m_search, QStringLiteral("<item><URL>http://y.test/</URL></item>"), false, m_config),
              QStringLiteral("<a href=\"http://y.test/\"><!--UrlStart-->http://y.test/</a>"));
}

TEST(ChangeTextTest, TableOfChanges)
{
    struct Case {
        qint16 position;
        qint32 previousIndex;
        bool notInFirst;
        const char* last;
        const char* expected;
    };
    const QString notIn30 = QStringLiteral("Not&nbsp;in&nbsp;first&nbsp;30.");
    // The change is the last position minus the present one: 8 to 5 gives +3. A side outside the
    // first 30 counts as 31 and adds a "+", since the true distance may be larger: 31 - 10 gives
    // "21+", 20 - 31 gives "-11+". Position -1, a position beyond 30 and a previous index of -1
    // give "NA".
    const Case cases[] = {
        {5, 1, false, "8", "+3"},
        {9, 1, false, "5", "-4"},
        {7, 1, false, "7", "0"},
        {10, 1, true, "", "21+"},
        {0, 1, false, "20", "-11+"},
        {0, 1, false, "45", "-31+"},
        {0, 1, false, "0", "NA"},
        {-1, 1, false, "8", "NA"},
        {12, 1, false, "NA", "19+"},
        {12, -1, false, "NA", "NA"},
        {31, 1, false, "NA", "NA"},
        {0, 1, false, "NA", "NA"},
        {4, 1, false, "could not be measured", "27+"},
    };
    for (const Case& c : cases) {
        const QString last = c.notInFirst ? notIn30 : QString::fromUtf8(c.last);
        EXPECT_EQ(CReports::GetChangeText(c.position, 30, c.previousIndex, c.notInFirst, last),
                  QString::fromUtf8(c.expected))
            << c.position << " " << c.last;
    }
    // A last value of "-2" with no present position gives the full sentence in place of a number.
    EXPECT_EQ(CReports::GetChangeText(0, 30, 1, false, QStringLiteral("-2")), notIn30);
}

} // namespace
