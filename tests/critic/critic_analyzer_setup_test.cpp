// The start of an analysis run: the request turned into the search phrase,
// its words, the matching options and the statistics store; the page loader,
// the main-page validity test and the analyzer's engine look-ups.
#include "core/data_store.h"
#include "core/html_char_encoding.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/last_modified_marker.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/global_stores.h"
#include "tests/support/fake_analyzer_form.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The global stores and the analysis flags belong to the whole process, so the fixture clears them
// on both sides of every test. Engine definitions, records or flags set by one test would
// otherwise steer the next one.
class AnalyzerSetUpTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so both resets run while it is in
        // place.
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        AnalysisFlags::Reset();
    }
    void TearDown() override
    {
        AnalysisFlags::Reset();
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }
    // The analysis configuration as the program ships it.
    static void LoadShippedAnalysisConfig()
    {
        // An ASSERT macro returns from the function it stands in, which must therefore be void;
        // the path comes from the program's own data folder and not from the test's files.
        ASSERT_TRUE(GlobalModule::CriticKBConfig().Load(
            AppIdentity::Instance().ProgramDataFile(QStringLiteral("pckb_40.cfg"))));
    }
    // Records of one field each.
    static void FillSetUpStore(CDataStore& store, const QStringList& records)
    {
        // SetRecordValue names no record, so the loop relies on AddRecord leaving the store on the
        // record just added.
        for (const QString& record : records) {
            store.AddRecord(record);
            store.SetRecordValue(QStringLiteral("Weight"), QStringLiteral("7"));
        }
    }
};

// Reads the words back through their index, which SearchWord takes as text. The bar makes empty
// words visible: RED, an empty word and CAR give "RED||CAR".
QString JoinedSetUpWords(const CCriticAnalyzer& analyzer)
{
    QStringList words;
    for (int i = 0; i < analyzer.SearchWordCount(); ++i)
        words << analyzer.SearchWord(QString::number(i));
    return words.join(u'|');
}

TEST_F(AnalyzerSetUpTest, PhraseBecomesWordsMatchingOptionsAndStatisticsStore)
{
    // The enumerators are indexes into the stores array at the end of the test, so the two must
    // keep the same order.
    enum Store { Exact, Plain, Single };
    struct Case {
        QString keywords;
        qint32 caseSensitive;
        bool exact;
        QString phrase;      // as matched
        QString words;       // joined by "|"
        QString modelWords;  // the page model's search words
        bool partial;        // asked for with 1; exact phrases turn it off
        Store store;
    };
    // 59 times "w " and then "last" make 60 words. Only 51 are expected back, 50 times "W|" and
    // one "W", so "last" is missing from the words while the phrase itself keeps its full length.
    const QString sixtyWords = QStringLiteral("w ").repeated(59) + QStringLiteral("last");
    // Without case sensitivity the phrase and its words are in capitals, while the page model
    // receives the keywords in the case typed. An opening quote is dropped along with a blank
    // after it; a lone closing quote stays a part of the last word.
    const QList<Case> cases = {
        {QStringLiteral("blue widgets"), 0, false, QStringLiteral("BLUE WIDGETS"), QStringLiteral("BLUE|WIDGETS"),
         QStringLiteral("blue widgets"), true, Plain},
        {QStringLiteral("\"blue widgets\""), 0, true, QStringLiteral("BLUE WIDGETS"), QStringLiteral("BLUE|WIDGETS"),
         QStringLiteral("blue widgets"), false, Exact},
        // An opening quote alone makes the phrase exact; a closing one alone does not.
        {QStringLiteral("\" blue widgets"), 0, true, QStringLiteral("BLUE WIDGETS"), QStringLiteral("BLUE|WIDGETS"),
         QStringLiteral("blue widgets"), false, Exact},
        {QStringLiteral("blue widgets\""), 0, false, QStringLiteral("BLUE WIDGETS\""),
         QStringLiteral("BLUE|WIDGETS\""), QStringLiteral("blue widgets\""), true, Plain},
        // Every blank ends a word: doubled and trailing blanks give empty words.
        {QStringLiteral("red  car"), 0, false, QStringLiteral("RED  CAR"), QStringLiteral("RED||CAR"),
         QStringLiteral("red  car"), true, Plain},
        {QStringLiteral("red car "), 0, false, QStringLiteral("RED CAR "), QStringLiteral("RED|CAR|"),
         QStringLiteral("red car "), true, Plain},
        // One word, quoted or not, uses the single-word store.
        {QStringLiteral("\"cars\""), 0, true, QStringLiteral("CARS"), QStringLiteral("CARS"), QStringLiteral("cars"),
         false, Single},
        {QStringLiteral("cars"), 0, false, QStringLiteral("CARS"), QStringLiteral("CARS"), QStringLiteral("cars"), true,
         Single},
        {QStringLiteral("Blue Widgets"), 1, false, QStringLiteral("Blue Widgets"), QStringLiteral("Blue|Widgets"),
         QStringLiteral("Blue Widgets"), true, Plain},
        // Words past the 51st take no part.
        {sixtyWords, 0, false, sixtyWords.toUpper(), QStringLiteral("W|").repeated(50) + QStringLiteral("W"),
         sixtyWords, true, Plain},
    };
    for (const Case& c : cases) {
        // The request is declared before the analyzer, which works on it through a pointer, so it
        // outlives the analyzer in each pass.
        CAnalyzerInfo info;
        info.Page_SearchKeywords = c.keywords;
        info.Page_CaseSensitive = c.caseSensitive;
        // Partial matching is asked for in every case, so that a 0 afterwards can only come from
        // the set-up of an exact phrase.
        info.Page_PartialMatch = 1;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        analyzer.SetUpRun();
        SCOPED_TRACE(c.keywords.toStdString());
        EXPECT_EQ(analyzer.IsExactPhrase(), c.exact);
        EXPECT_EQ(analyzer.SearchPhrase(), c.phrase);
        EXPECT_EQ(JoinedSetUpWords(analyzer), c.words);
        // Bars separate the words, so there is one word more than there are bars: "RED||CAR" has
        // two bars and three words.
        EXPECT_EQ(analyzer.SearchWordCount(), c.words.count(u'|') + 1);
        EXPECT_EQ(analyzer.Documents().SearchWords(), c.modelWords);
        // The set-up writes its decision back into the caller's request; code that reads the
        // request after SetUpRun sees the changed value.
        EXPECT_EQ(info.Page_PartialMatch, c.partial ? 1 : 0);
        CDataStore* stores[] = {&GlobalModule::EngineKB(), &GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()};
        // Pointers are compared: the analyzer has to work on the shared global store itself. A
        // quoted phrase of several words takes the first store, an unquoted one the second, a
        // single word the third, even when quoted.
        EXPECT_EQ(analyzer.Statistics(), stores[c.store]);
    }
}

// The empty word of a doubled blank divides the matches but matches nothing,
// also with partial matching, where every place would otherwise be a part of a word.
TEST_F(AnalyzerSetUpTest, EmptyWordOfThePhraseMatchesNothing)
{
    // Both settings have to give the same figures, since the empty word may not turn into a
    // partial match when those are allowed.
    for (const qint32 partial : {0, 1}) {
        CAnalyzerInfo info;
        info.Page_SearchKeywords = QStringLiteral("red  car");
        info.Page_PartialMatch = partial;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        analyzer.SetUpRun();
        // The words are held as RED, empty and CAR while the text below is in lower case, so the
        // model has to compare without regard to case for the two words to be found.
        analyzer.Documents().SetIsCaseSensitive(false);
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        analyzer.ParseString(doc, QStringLiteral("a red car"), CriticArea::Title, false);
        // The last detail of the title area is the one the ParseString call above has added.
        const CCriticDocumentAreaDetail* run = doc.Areas().Item(CriticArea::Title)->Details().LastItem();
        // Three words are looked for and two are found, so the count is 2/3. Were the empty word
        // left out of the division, it would be 2/2 = 1.
        EXPECT_FLOAT_EQ(run->FullMatchCount, 2.0f / 3.0f) << partial;
        // An empty text is contained at every place of any other, so a plain search for it would
        // raise this count above 0 when partial matching is on.
        EXPECT_FLOAT_EQ(run->PartialMatchCount, 0.0f) << partial;
    }
}

TEST_F(AnalyzerSetUpTest, ExactPhraseUnticksPartialMatchOfTheVisibleWindowOnly)
{
    // The writes are counted apart from the resulting tick, because a box that was written with
    // its old value looks the same as one that was left alone.
    struct Case {
        const char* keywords;
        bool visible;
        bool basketPartial; // afterwards
        int writes;
    };
    // The quoted phrase clears the tick with one write when the window is visible. With a hidden
    // window, or without quotes, the tick stays and nothing is written.
    const Case cases[] = {
        {"\"blue widgets\"", true, false, 1},
        {"\"blue widgets\"", false, true, 0},
        {"blue widgets", true, true, 0},
    };
    for (const Case& c : cases) {
        // The analyzer is never handed this form; it has to find it as the running form, so the
        // form must exist before SetUpRun is called.
        FakeAnalyzerForm form(c.visible);
        CAnalyzerInfo info;
        info.Page_SearchKeywords = QString::fromUtf8(c.keywords);
        info.Page_PartialMatch = 1;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        analyzer.SetUpRun();
        EXPECT_EQ(form.Keywords.Partial, c.basketPartial) << c.keywords << c.visible;
        EXPECT_EQ(form.Keywords.PartialWrites, c.writes) << c.keywords << c.visible;
    }
    // Each form lived for one pass of the loop, and none may stay registered once it is gone, or a
    // later run would reach a destroyed object.
    EXPECT_EQ(IAnalyzerForm::RunningForm(), nullptr);
}

TEST_F(AnalyzerSetUpTest, SetUpResetsTheRunFlagsAndFillsTheOriginalLocation)
{
    AnalysisFlags& flags = AnalysisFlags::Instance();
    struct Case {
        qint32 request;
        bool deepSearch;
        QString url, file, location, expectedLocation;
    };
    // The original location is filled only when it is empty: the address comes first, then the
    // file path. A location already given, such as "As shown", is kept, and with neither address
    // nor file it stays empty.
    const QList<Case> cases = {
        {1, false, QStringLiteral("http://a.test/"), QStringLiteral("/tmp/a.htm"), {}, QStringLiteral("http://a.test/")},
        {3, true, {}, QStringLiteral("/tmp/a.htm"), {}, QStringLiteral("/tmp/a.htm")},
        {1, false, QStringLiteral("http://a.test/"), {}, QStringLiteral("As shown"), QStringLiteral("As shown")},
        {1, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Every flag that the set-up has to clear starts as true, so a flag it forgot would still
        // be true below.
        flags.g_bMainPageDownloadFailed = flags.g_bConnectionChecked = flags.g_bCancelAnalysis = true;
        flags.g_bAnalyzingComparisonPages = flags.g_bAnalysisSkipped = true;
        // The silent flag starts as the opposite of what is expected, so both values have to be
        // written by the set-up: request 3 turns it from false to true, request 1 from true to
        // false.
        flags.g_bSilentAnalysis = c.request != 3;
        // This flag is an input of the set-up, so it has to be set before SetUpRun.
        flags.g_bDeepSearchRunning = c.deepSearch;
        CAnalyzerInfo info;
        info.AnalyzeRequest = c.request;
        info.Page_SearchKeywords = QStringLiteral("cars");
        info.Page_URLIn = c.url;
        info.Page_FilePath_Name = c.file;
        info.Page_OriginalLocation = c.location;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        analyzer.SetUpRun();
        EXPECT_FALSE(flags.g_bMainPageDownloadFailed);
        // A deep search makes sure of the connection once for all its pages.
        EXPECT_EQ(flags.g_bConnectionChecked, c.deepSearch);
        // Only the cases with request 3 are to end up silent, whatever the flag held before.
        EXPECT_EQ(flags.g_bSilentAnalysis, c.request == 3);
        EXPECT_FALSE(flags.g_bCancelAnalysis);
        EXPECT_FALSE(flags.g_bAnalyzingComparisonPages);
        EXPECT_FALSE(flags.g_bAnalysisSkipped);
        EXPECT_EQ(info.Page_OriginalLocation, c.expectedLocation);
    }
}

TEST_F(AnalyzerSetUpTest, PageLoaderDecodesEntitiesAndTakesTheLastModifiedMarkerOut)
{
    // The page mixes the forms that the loader treats differently: an entity for "<" with a blank
    // after it, the same one without a blank, a letter written as an entity, and an ampersand
    // entity.
    const QString path =
        WriteFile(QStringLiteral("page.htm"),
                  "<html><body>a &LT; b &lt;i&gt; &eacute;t&eacute; &lt;&amp;</body></html>"
                  "<!-- Last-Modified: Tue, 15 Nov 1994 08:12:31 GMT -->");
    CCriticAnalyzer analyzer;
    QString text;
    // Length and date start at -1, a value the loader does not return here, so an output left
    // unwritten shows up.
    qint32 length = -1;
    double modified = -1;
    ASSERT_TRUE(analyzer.LoadPageText(path, text, length, modified));
    analyzer.SetPageText(text);
    // The length counts the characters of the finished text, after decoding and without the
    // marker, not the bytes of the file.
    EXPECT_EQ(length, text.size());
    // "&LT; " with its blank becomes a single blank, whatever its case, so "a &LT; b" ends as "a",
    // two blanks and "b". "&lt;i&gt;" is decoded into a tag, while "&amp;" stays as it is written.
    const QString expected = QStringLiteral("<html><body>a  b <i> \u00e9t\u00e9 <&amp;</body></html>");
    EXPECT_EQ(analyzer.PageText(), expected);
    EXPECT_EQ(analyzer.PageLength(), expected.size());
    // The time is taken as it stands in the marker, 08:12:31, with no shift from GMT to local
    // time.
    EXPECT_EQ(modified, OleDate::FromDateAndTime(QDate(1994, 11, 15), QTime(8, 12, 31)));

    // A missing file also returns true, but it empties the text and sets length and date to 0. The
    // old text is planted to show that nothing of an earlier page survives, so a caller learns of
    // the missing page from the empty result and not from the return value.
    text = QStringLiteral("left");
    EXPECT_TRUE(analyzer.LoadPageText(PathIn(QStringLiteral("missing.htm")), text, length, modified));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(length, 0);
    EXPECT_EQ(modified, 0);
}

TEST_F(AnalyzerSetUpTest, PageLoaderTakesOutTheFirstMarkerOfThePageItLeaves)
{
    // The marker is looked for in the page as the blanks and entities leave
    // it, as if it were looked for after them: one written with entities
    // counts, one that an entity breaks does not.
    const char* const pages[] = {
        "a<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b",
        "a&lt;!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b",
        "a<&#33;-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b",
        "a<!--&#32;Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b",
        "a&lt; <!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b",
        "<!-- Last-Modified:&amp;Fri, 09 Jan 2026 23:59:58 GMT --> <!-- Last-Modified: Sat, 10 Jan 2026 01:02:03 GMT -->",
        "&eacute;<!DOCTYPE html>&lt;!-- Last-Modified: Sat, 10 Jan 2026 01:02:03 GMT --><!-- Last-Modified: Fri, 09 Jan "
        "2026 23:59:58 GMT -->",
        "<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT",
        "!<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->&amp;",
    };
    // One analyzer loads all the pages in turn, so nothing of one page may carry over into the
    // next.
    CCriticAnalyzer analyzer;
    for (const char* const page : pages) {
        SCOPED_TRACE(page);
        QString expected = QString::fromUtf8(page);
        // The expected result is built in three separate steps: blanks after the entity, then the
        // other entities, then the marker. The order matters: in "a&lt; <!--" the entity goes away
        // with its blank, whereas decoding first would leave an additional "<" in the text.
        expected.replace(QStringLiteral("&lt; "), QStringLiteral(" "), Qt::CaseInsensitive);
        modHTMLCharEncoding::DecodeEntitiesInPlace(expected);
        // This takes the marker out of the expected text and returns its date, so text and date
        // are both compared with what the loader gives.
        const double expectedDate = ModAnalyzer::TakeLastModifiedMarker(expected);
        QString text;
        qint32 length = -1;
        double modified = -1;
        // The same file is written anew for each page; a failed load ends the test, as the values
        // compared below would mean nothing.
        ASSERT_TRUE(analyzer.LoadPageText(WriteFile(QStringLiteral("marked.htm"), page), text, length, modified));
        EXPECT_EQ(text, expected);
        EXPECT_EQ(modified, expectedDate);
    }
    // The cases tell the two dates apart where their order matters.
    QString text;
    qint32 length = -1;
    double modified = -1;
    // This page has two complete markers: the first, written with an entity, says 10 January
    // 01:02:03, the second, in plain text, 9 January 23:59:58. A search before decoding would find
    // the second one, so 10 January proves the order.
    analyzer.LoadPageText(WriteFile(QStringLiteral("marked.htm"), pages[6]), text, length, modified);
    EXPECT_EQ(modified, OleDate::FromDateAndTime(QDate(2026, 1, 10), QTime(1, 2, 3)));
}

TEST_F(AnalyzerSetUpTest, PageLoaderReadsThePageInTheCharsetItsDownloadMarked)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The marked page is read in the charset it names, although its bytes are no valid UTF-8. Of
    // the two pages without a mark, the one in valid UTF-8 is read as such, and the one with the
    // single byte E9 for the accented letter gives the same text.
    const QList<Case> cases{
        // The download's mark of the announced charset leads the head.
        {"<html><head><meta charset=\"windows-1251\"><title>\xcf\xf0\xe8\xe2\xe5\xf2</title></head></html>",
         QStringLiteral("<title>\u041f\u0440\u0438\u0432\u0435\u0442</title>")},
        {"<p>Caf\xc3\xa9 cr\xc3\xa8me</p>", QStringLiteral("<p>Caf\u00e9 cr\u00e8me</p>")},
        {"<p>Caf\xe9 cr\xe8me</p>", QStringLiteral("<p>Caf\u00e9 cr\u00e8me</p>")},
    };
    CCriticAnalyzer analyzer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString path = WriteFile(QStringLiteral("charset.htm"), c.bytes);
        QString text;
        qint32 length = -1;
        double modified = -1;
        ASSERT_TRUE(analyzer.LoadPageText(path, text, length, modified));
        // Only a part of the page is compared, because the marked page also has its head around
        // the title.
        EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
    }
}

TEST_F(AnalyzerSetUpTest, LastModifiedMarkerIsReadBackAndRemoved)
{
    // An OLE date counts days, with the time of day as the fraction, so this value is midnight and
    // the next one lies just before the following midnight. The difference shows whether the time
    // of a marker was read.
    const double day = OleDate::FromDateAndTime(QDate(2026, 1, 9));
    const double moment = OleDate::FromDateAndTime(QDate(2026, 1, 9), QTime(23, 59, 58));
    struct Case {
        QString text;
        double date;
        QString without;
    };
    // A closed marker is removed even when no date can be read from it. A bad time such as "23:59"
    // costs only the time and leaves the day; a missing weekday or an unknown month gives 0.
    // Without the closing "-->" there is no marker, so the text stays whole.
    const QList<Case> cases = {
        {QStringLiteral("a<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT -->b"), moment, QStringLiteral("ab")},
        {QStringLiteral("<!-- Last-Modified: Fri, 09 jan 2026 23:59 GMT -->"), day, QString()}, // time unreadable
        {QStringLiteral("<!-- Last-Modified: 09 Jan 2026 23:59:58 GMT -->"), 0, QString()},    // five items
        {QStringLiteral("<!-- Last-Modified: Fri, 09 Foo 2026 23:59:58 GMT -->"), 0, QString()},
        {QStringLiteral("x<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT"), 0,
         QStringLiteral("x<!-- Last-Modified: Fri, 09 Jan 2026 23:59:58 GMT")},
        {QStringLiteral("no marker"), 0, QStringLiteral("no marker")},
    };
    for (const Case& c : cases) {
        // The look-up leaves the text alone, so the same case text can be used for the removal and
        // for the combined call.
        EXPECT_EQ(ModAnalyzer::LookupLastModifiedDate(c.text), c.date) << c.text.toStdString();
        QString text = c.text;
        ModAnalyzer::RemoveLastModifiedMarker(text);
        EXPECT_EQ(text, c.without) << c.text.toStdString();
        // The combined call has to agree with the two separate ones on the date and on the text
        // left, so it works on a copy of its own.
        QString taken = c.text;
        EXPECT_EQ(ModAnalyzer::TakeLastModifiedMarker(taken), c.date) << c.text.toStdString();
        EXPECT_EQ(taken, c.without) << c.text.toStdString();
    }
    // A marker that has been added must be readable by the look-up, with its time down to the
    // second.
    QString written = QStringLiteral("page");
    ModAnalyzer::AddLastModifiedMarker(written, QStringLiteral("Fri, 09 Jan 2026 23:59:58 GMT"));
    EXPECT_EQ(ModAnalyzer::LookupLastModifiedDate(written), moment);
}

TEST_F(AnalyzerSetUpTest, MainPageValidity)
{
    // The not-found texts come from this configuration; without it the cases that depend on them
    // would have nothing to match.
    LoadShippedAnalysisConfig();
    // 600 characters are enough to push a text past position 499, the last one at which a
    // not-found text counts, and far more than the shortest valid page needs.
    const QString filler = QStringLiteral("x").repeated(600);
    struct Case {
        QString page;
        bool deepSearch;
        QString keywords;
        bool valid;
    };
    // The length is measured without the blanks around the page: the first case has 22 characters
    // but only 16 between its blanks. 19 characters are too few and 20 are enough. For the
    // positions, 498 filler characters put the text at 499, which counts, and 499 put it at 500,
    // which does not.
    const QList<Case> cases = {
        {QStringLiteral("   nineteen chars..   "), false, QStringLiteral("cars"), false},
        {QStringLiteral("twenty characters.."), false, QStringLiteral("cars"), false},
        {QStringLiteral("twenty characters..."), false, QStringLiteral("cars"), true},
        // The fixed page of a not-found answer and the servers' own ones.
        {QStringLiteral("<html><head></head><body>404 Not Found</body></html>"), false, QStringLiteral("cars"), false},
        {QStringLiteral("<title>Error</title>the page cannot be found, sorry"), false, QStringLiteral("cars"), false},
        // A not-found text counts at positions 1 to 499 only.
        {filler.left(498) + QStringLiteral("Page not found"), false, QStringLiteral("cars"), false},
        {filler.left(499) + QStringLiteral("Page not found"), false, QStringLiteral("cars"), true},
        // Only a deep search wants the exact phrase on the page.
        {filler + QStringLiteral(" red car "), true, QStringLiteral("\"Blue Car\""), false},
        {filler + QStringLiteral(" BLUE car "), true, QStringLiteral("\"Blue Car\""), true},
        {filler + QStringLiteral(" red car "), false, QStringLiteral("\"Blue Car\""), true},
        {filler + QStringLiteral(" red car "), true, QStringLiteral("Blue Car"), true},
    };
    for (const Case& c : cases) {
        // Every case sets the flag anew, so the deep search of one case does not carry over to the
        // next.
        AnalysisFlags::Instance().g_bDeepSearchRunning = c.deepSearch;
        CAnalyzerInfo info;
        info.Page_SearchKeywords = c.keywords;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        // The set-up has to come before the test of the page, because it turns the keywords into
        // the phrase and decides whether that phrase is exact.
        analyzer.SetUpRun();
        analyzer.SetPageText(c.page);
        EXPECT_EQ(analyzer.IsValidPage(), c.valid) << c.page.left(60).toStdString();
    }
}

TEST_F(AnalyzerSetUpTest, NotFoundEntriesAreThoseEndedByABar)
{
    // "Gone away" starts at position 13, right after the two tags, well inside the range in which
    // a not-found text counts.
    const QString page = QStringLiteral("<html><body>Gone away: this page moved</body></html>");
    // An entry is what stands before a bar, with the blanks around it dropped and its case
    // ignored. "Nothing|Gone away|x" therefore has two entries and the second one matches; the "x"
    // takes no part.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("Gone away|"), true},
        {QStringLiteral("  gone AWAY  |"), true},
        {QStringLiteral("Gone away"), false},           // text after the last bar is no entry
        {QStringLiteral("|Nothing here|"), false},      // an empty entry matches nothing
        {QStringLiteral("Nothing|Gone away|x"), true},
        {QString(), false},
    };
    for (const auto& [messages, found] : cases) {
        // The answer follows the setting as it stands at the time of the call, so a changed list
        // works at once and needs no new analyzer.
        GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"), messages);
        EXPECT_EQ(CCriticAnalyzer::HasNotFoundText(page), found) << messages.toStdString();
    }
}

// The shipped not-found texts take none of the saved result pages of real
// engines for a missing page.
TEST_F(AnalyzerSetUpTest, ShippedNotFoundTextsMatchNoRealResultPage)
{
    LoadShippedAnalysisConfig();
    // A configuration without not-found texts would match no page and let this test pass for
    // nothing, so a setting known to be above zero first shows that the shipped file was really
    // read.
    EXPECT_GT(GlobalModule::CriticKBConfig().Get(QStringLiteral("DownloadSizeLimit"), 0).toLongLong(), 0);
    // The saved pages lie in one folder for each engine, and new ones are picked up without a
    // change here.
    const QDir pages(FixturePath(QStringLiteral("serp/pages")));
    int seen = 0;
    for (const QString& engine : pages.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& name : QDir(pages.filePath(engine)).entryList({QStringLiteral("*.html")})) {
            CCriticAnalyzer analyzer;
            QString text;
            qint32 length = 0;
            double modified = 0;
            // The page goes through the loader, so the not-found texts are compared with decoded
            // text, as in the tests of the loader above, and not with the raw file.
            analyzer.LoadPageText(pages.filePath(engine + u'/' + name), text, length, modified);
            EXPECT_FALSE(CCriticAnalyzer::HasNotFoundText(text)) << engine.toStdString() << name.toStdString();
            ++seen;
        }
    }
    // With the folders missing or empty the loops would do nothing and report no failure, so a
    // least number of pages is asked for.
    EXPECT_GE(seen, 9);
}

TEST_F(AnalyzerSetUpTest, LookUpsOfWordsDetailAndEngine)
{
    // Settings of an engine are stored under the key made from its name, followed by the name of
    // the setting. A text that merely starts with a number, like "2 engines", is enough to
    // suppress the deep search, while "0" is not.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("DontDoDeepSearch"),
                                     QStringLiteral("2 engines"));
    // The region is written in lower case on purpose: it has to be recognised whatever its case.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Region"),
                                     QStringLiteral("japan"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("DontDoDeepSearch"),
                                     QStringLiteral("0"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("Region"),
                                     QStringLiteral("Global"));
    struct Case {
        const char* engine;
        qint32 summarize;
        bool suppressed, asian, detail;
    };
    // Only a summarize value of 1 turns the detail off; 0 and 2 both leave it on. An engine
    // without settings is neither suppressed nor Asian.
    const Case cases[] = {
        {"Alpha", 1, true, true, false},
        {"Beta", 0, false, false, true},
        {"Gamma", 2, false, false, true}, // no definition: the defaults
    };
    for (const Case& c : cases) {
        CAnalyzerInfo info;
        info.Page_SearchEngine = QString::fromUtf8(c.engine);
        info.Page_SearchKeywords = QStringLiteral("blue widgets");
        info.Page_Summarize = c.summarize;
        CCriticAnalyzer analyzer;
        analyzer.SetInfo(&info);
        analyzer.SetUpRun();
        EXPECT_EQ(analyzer.IsDeepSearchSuppressed(), c.suppressed) << c.engine;
        EXPECT_EQ(analyzer.IsAsianEngine(), c.asian) << c.engine;
        EXPECT_EQ(analyzer.PrintDetail(), c.detail) << c.engine;
        // Each answer is worked out once for the analyzer's life.
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(info.Page_SearchEngine) + QStringLiteral("Region"),
                                         c.asian ? QStringLiteral("Global") : QStringLiteral("China"));
        EXPECT_EQ(analyzer.IsAsianEngine(), c.asian) << c.engine;
    }

    CAnalyzerInfo info;
    info.Page_SearchKeywords = QStringLiteral("blue widgets");
    CCriticAnalyzer analyzer;
    analyzer.SetInfo(&info);
    analyzer.SetUpRun();
    // Indexes count from 0, so "1" is the second word, in capitals because case is not regarded.
    EXPECT_EQ(analyzer.SearchWord(QStringLiteral("1")), QStringLiteral("WIDGETS"));
    // There are 51 places, 0 to 50. One inside the range without a word gives an empty text, while
    // an index beyond it, below it or not a number throws.
    EXPECT_EQ(analyzer.SearchWord(QStringLiteral("50")), QString());
    for (const QString& index : {QStringLiteral("51"), QStringLiteral("-1"), QStringLiteral("one")})
        EXPECT_THROW(analyzer.SearchWord(index), AppError) << index.toStdString();
    // The value is bit 30 alone, and the name begins with a blank that belongs to it.
    EXPECT_EQ(CCriticAnalyzer::AreaTypeName(1073741824), QStringLiteral(" PROM TOTALS"));
}

// The engine statistics stores are not shipped: a run with empty or missing
// stores writes its report all the same, its statistics cursor on no record.
TEST_F(AnalyzerSetUpTest, ReportStoresCopeWithEmptyAndMissingStores)
{
    // The name points to a file that does not exist, so Load has to fail and leave a store without
    // records behind.
    GlobalModule::EngineKBPt().SetFileName(PathIn(QStringLiteral("sekb_40pt.dat")));
    EXPECT_FALSE(GlobalModule::EngineKBPt().Load());
    CAnalyzerInfo info;
    // The blanks around the name are kept in the request; the record "Alpha" further down is still
    // to be found with it.
    info.Page_SearchEngine = QStringLiteral(" Alpha ");
    info.Page_SearchKeywords = QStringLiteral("blue widgets");
    CCriticAnalyzer analyzer;
    analyzer.SetInfo(&info);
    analyzer.SetUpRun();
    // A missing store may not stop the report. The cursors then stand on no record, so code that
    // follows has to ask BadRecord before it reads values.
    EXPECT_NO_THROW(analyzer.PrepareReportStores());
    EXPECT_EQ(analyzer.Statistics(), &GlobalModule::EngineKBPt());
    EXPECT_TRUE(analyzer.Statistics()->BadRecord());
    EXPECT_TRUE(GlobalModule::CriticKB().BadRecord());

    // With stores that hold records the cursors stand on the engine's record
    // and on the first rule.
    FillSetUpStore(GlobalModule::EngineKB(), {QStringLiteral("Beta"), QStringLiteral("Alpha")});
    // Rule1 is added after Rule2 and is still expected as the first rule, so the first record is
    // the first by name and not the first added.
    FillSetUpStore(GlobalModule::CriticKB(), {QStringLiteral("Rule2"), QStringLiteral("Rule1")});
    // The cursor is moved to the end, so that only PrepareReportStores can have brought it back to
    // the first rule.
    GlobalModule::CriticKB().LastRecord();
    info.Page_SearchKeywords = QStringLiteral("\"blue widgets\"");
    // The quotes change the store to the one for exact phrases, and that choice is made by the
    // set-up, so a new analyzer is set up for it.
    CCriticAnalyzer exact;
    exact.SetInfo(&info);
    exact.SetUpRun();
    exact.PrepareReportStores();
    ASSERT_EQ(exact.Statistics(), &GlobalModule::EngineKB());
    EXPECT_EQ(exact.Statistics()->RecordName(), QStringLiteral("Alpha"));
    EXPECT_EQ(GlobalModule::CriticKB().RecordName(), QStringLiteral("Rule1"));
    // The engine's name is read from the request at each call, so the same analyzer follows the
    // change without another set-up. For an unknown engine the cursor must leave Alpha, or the
    // report would show figures of the wrong engine.
    info.Page_SearchEngine = QStringLiteral("Gamma");
    exact.PrepareReportStores();
    EXPECT_TRUE(exact.Statistics()->BadRecord());
}

} // namespace
