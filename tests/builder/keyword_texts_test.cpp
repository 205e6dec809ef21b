/*
 * Pins down how keywords become page text: case forms, word stripping, engine limits, the meta
 * keywords tag, title, heading, link and URL. The plain tests call static helpers with worked
 * examples. The fixture tests go through GeneratorBuildTest, whose entries and knowledge base
 * stores are the shared state: a test changes a store value or an entry, calls the code, and reads
 * the result back from the entries. Answers to questions are queued before the call that asks
 * them.
 */
#include "tests/builder/generator_test_form.h"

#include "builder/engine_defaults.h"
#include "builder/keyword_texts.h"
#include "builder/page_colors.h"
#include "builder/page_html.h"

TEST(KeywordTextsTest, TheWorkedExamplesOfTheTextHelpers)
{
    // A capital is given after a blank, not after a hyphen or an apostrophe. The ends are trimmed,
    // but the double blank inside stays.
    EXPECT_EQ(KeywordTexts::ParseForCase(QStringLiteral("  red-hot o'neil  WIDGETS ")),
              QStringLiteral("Red-hot O'neil  Widgets"));
    EXPECT_EQ(KeywordTexts::RemoveExcessCharacters(QStringLiteral("a    b  c"), QLatin1Char(' ')), QStringLiteral("a b c"));
    struct Strip {
        const char* text;
        const char* word;
        // How many occurrences, counted from the left, survive. With 1, "red widgets" keeps its
        // word while the blue and green ones lose theirs.
        int keep;
        const char* expected;
    };
    // Matching ignores case and takes whole words, so "widgetsmith" stays. An empty word strips
    // nothing.
    for (const Strip& s : QList<Strip>{
             {"red widgets, blue widgets, green widgets", "widgets", 1, "red widgets, blue, green"},
             {"widgetsmith widgets", "widgets", 0, "widgetsmith"},
             {"widgets", "widgets", 0, ""},
             {"a WIDGETS;b widgets.c", "widgets", 0, "a b c"},
             {"x", "", 0, "x"},
         }) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(KeywordTexts::StripString(QString::fromUtf8(s.text), QString::fromUtf8(s.word), s.keep),
                  QString::fromUtf8(s.expected));
    }
    struct Round {
        const char* text;
        qint16 value;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A leading number is read from
    // mixed text, and text without one counts as 0.
    for (const Round& r : QList<Round>{{"0.5", 0}, {"0.51", 1}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"abc", 0}, {"7 words", 7}})
        EXPECT_EQ(KeywordTexts::RoundedValue(QString::fromUtf8(r.text)), r.value) << r.text;
}

TEST(KeywordTextsTest, ConvertTextToHtmlEscapesTextAndMakesParagraphs)
{
    struct Case {
        const char* text;
        // Body text keeps its tags and escapes the quotes between them; other text has its tags
        // escaped too.
        bool body;
        const char* expected;
    };
    // An ampersand is left alone when it starts a well-formed entity; "&9;" is none, so it is
    // escaped. In text of several lines, the blank line and the one-character lines give no
    // paragraph, which is why "a" and "b" come out empty and the final "x" is missing.
    for (const Case& c : QList<Case>{
             {"one line & more", false, "one line &amp; more"},
             {"a&b &amp; &#169; &#xA9; &copy; &9;", false, "a&amp;b &amp; &#169; &#xA9; &copy; &amp;9;"},
             {"<b>\"x\" 'y'</b>", false, "&lt;b&gt;&quot;x&quot; &#39;y&#39;&lt;/b&gt;"},
             {"<b>\"x\" 'y'</b> &", true, "<b>&quot;x&quot; 'y'</b> &amp;"},
             {"a\r\nb", false, ""},
             {"first\r\n\r\nsecond\r\nx", true, "<P>first</P>\r\n<P>second</P>\r\n"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PageHtml::ConvertTextToHtml(QString::fromUtf8(c.text), c.body), QString::fromUtf8(c.expected));
    }
}

TEST(KeywordTextsTest, ACustomColourCodeLosesItsMarksAndMustBeHexadecimal)
{
    ScriptedDialogs dialogs;
    struct Case {
        const char* typed;
        bool valid;
        const char* stored;
    };
    // The marks "#" and "&H" are dropped and the digits raised to capitals. Short codes are
    // accepted without padding, but nine digits are too many.
    for (const Case& c : QList<Case>{{"#ff8800", true, "FF8800"}, {"&H12ab", true, "12AB"}, {"abc", true, "ABC"},
                                     {"GG0000", false, "keep"}, {"123456789", false, "keep"}}) {
        SCOPED_TRACE(c.typed);
        // A refused code must leave the caller's value as it was, which this marker makes visible.
        QString stored = QStringLiteral("keep");
        // An answer is queued just for the refused codes, so a question about a valid one would
        // show up in the unexpected count at the end.
        if (!c.valid)
            dialogs.Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(PageColors::ValidateColorCode(QString::fromUtf8(c.typed), stored), c.valid);
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
    }
    // The lookup is case-sensitive: in small letters white is not found in the list and gets 16,
    // the entry of a custom colour.
    EXPECT_EQ(PageColors::EntryOfCode(QStringLiteral("ffffff")), 16);
    EXPECT_EQ(PageColors::EntryOfCode(QStringLiteral("FFFFFF")), 15);
    EXPECT_EQ(dialogs.Prompts().UnexpectedCount(), 0);
}

// Adds two shortcuts to the build fixture: a KeywordTexts working on the form's entries, and a
// setter for the "Test Engine" record of the phrase store. Results and remembered answers live in
// the entries, so a new KeywordTexts for each call still sees them.
class KeywordTextsEngineTest : public GeneratorBuildTest {
protected:
    KeywordTexts Texts() { return KeywordTexts(m_form.m_entries); }
    void SetEngineValue(const QString& field, const QString& value)
    {
        // SetRecordValue writes to the current record, and SetUp leaves the generic one current,
        // so the engine's record has to be found first.
        GlobalModule::EngineKBPt().FindRecord(QStringLiteral("Test Engine"));
        GlobalModule::EngineKBPt().SetRecordValue(field, value);
    }
};

TEST_F(KeywordTextsEngineTest, TheLimiterCutsAtWordsCharactersAndRepetitions)
{
    GeneratorEntries& e = m_form.m_entries;
    e.KBLookUpName = QStringLiteral("Test Engine");
    struct Case {
        const char* primary;
        const char* text;
        // A 0 for characters or words means no limit; 999 repetitions is more than any of these
        // texts reaches.
        qint16 chars;
        qint16 words;
        qint16 repeats;
        const char* expected;
    };
    // The character cut goes back to the last blank within the limit: the first 11 characters are
    // "hello world", yet "hello" is the result. Without a blank the word itself is cut, as in
    // "Super". The word limit alone leaves a trailing blank, which is gone when a character limit
    // is given too. A repetition limit of 0 still leaves one occurrence.
    for (const Case& c : QList<Case>{
             {"", "hello world foo", 11, 0, 999, "hello"},
             {"", "Red Widgets For Sale", 0, 2, 999, "Red Widgets "},
             {"", "Red Widgets For Sale", 100, 2, 999, "Red Widgets"},
             {"", "Supercalifragilistic", 5, 0, 999, "Super"},
             {"widgets", "widgets, blue widgets, widgets galore", 0, 0, 1, "widgets, blue, galore"},
             {"widgets", "blue widgets, red widgetsX", 0, 0, 1, "blue widgets, red widgetsX"},
             {"widgets", "widgets widgets", 0, 0, 0, "widgets"},
         }) {
        SCOPED_TRACE(c.text);
        e.KeywordsText = QString::fromUtf8(c.primary);
        // A fresh variable per row, so nothing a call does to its argument reaches the next row.
        qint16 repeats = c.repeats;
        EXPECT_EQ(Texts().ApplyEngineLimits(QString::fromUtf8(c.text), c.chars, c.words, repeats, false),
                  QString::fromUtf8(c.expected));
    }
    // Asked, the title's three answers.
    e.KeywordsText = QStringLiteral("x");
    // Button 1 shortens the title, 2 keeps it whole, and 3 gives back nothing.
    for (const auto& [button, expected] : QList<QPair<int, QString>>{{1, QStringLiteral("Red Widgets")},
                                                                     {2, QStringLiteral("Red Widgets For Sale")},
                                                                     {3, QString()}}) {
        Prompts().QueueCustom(button);
        qint16 none = 999;
        EXPECT_EQ(Texts().ApplyEngineLimits(QStringLiteral("Red Widgets For Sale"), 12, 0, none, true), expected);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Title Too Long"));
        EXPECT_TRUE(Prompts().Questions().last().text.startsWith(
            QStringLiteral("Your title is 20 characters long and 4 words long. It is believed that Test Engine only "
                           "supports up to 12 characters and 0 words.")));
    }
}

TEST_F(KeywordTextsEngineTest, TheMetaKeywordsFollowTheFrequencyAndAskOnceAboutRepeatedWords)
{
    GeneratorEntries& e = m_form.m_entries;
    // GetDefaults may replace the name it is given, so it gets a copy and the entry keeps its own.
    QString engine = e.SearchEngine;
    EngineDefaults::GetDefaults(e, engine, QString());
    struct Case {
        const char* keywords;
        const char* frequency;
        const char* content;
    };
    // The order is the keywords as typed, then in capitals, then in proper case. At frequency 2
    // the primary keyword appears twice, while the second still has its three forms. The list
    // stops after five keywords, so "six" and "seven" are absent. "cheap widgets" is left out
    // because "widgets" already occurs three times through "red widgets".
    for (const Case& c : QList<Case>{
             {"widgets\r\ngadgets", "2", "widgets, gadgets, WIDGETS, GADGETS, Gadgets"},
             {"widgets\r\ngadgets", "3", "widgets, gadgets, WIDGETS, GADGETS, Widgets, Gadgets"},
             {"red widgets\r\na\r\nb\r\nc\r\ncheap gadgets\r\nsix\r\nseven", "3",
              "red widgets, a, b, c, cheap gadgets, RED WIDGETS, A, B, C, CHEAP GADGETS, Red Widgets, A, B, C, Cheap Gadgets"},
             {"red widgets\r\na\r\nb\r\nc\r\ncheap widgets", "3",
              "red widgets, a, b, c, RED WIDGETS, A, B, C, Red Widgets, A, B, C"},
             {"", "3", ""},
         }) {
        SCOPED_TRACE(c.keywords);
        SetEngineValue(QStringLiteral("Meta Keywords Frequency"), QLatin1String(c.frequency));
        e.KeywordsText = QString::fromUtf8(c.keywords);
        e.MetaKeywordsModified = false;
        Texts().GenerateMetaKeywords();
        EXPECT_EQ(e.MetaKeywordTag,
                  QStringLiteral("<META NAME=\"keywords\" content=\"%1\">").arg(QString::fromUtf8(c.content)));
    }

    // A fresh window: the question names the repeated word; editing leaves the box.
    e.RemoveDuplicates = false;
    // "widgets" stands in four keywords, one more than the frequency of 3 that the last row above
    // left in the store.
    e.KeywordsText = QStringLiteral("red widgets\r\nblue widgets\r\ngreen widgets\r\nwidgets store");
    e.MetaKeywordTag = QStringLiteral("as it was");
    Prompts().QueueCustom(2);
    Texts().GenerateMetaKeywords();
    EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("the word 'widgets' repeated")));
    EXPECT_EQ(e.MetaKeywordTag, QStringLiteral("as it was"));
    EXPECT_TRUE(e.EditKeywordList);
    // The edit request stays set until someone clears it; the test does so before trying the other
    // answer.
    e.EditKeywordList = false;
    Prompts().QueueCustom(1);
    Texts().GenerateMetaKeywords();
    // Removing repeats brings the word down to the frequency, not to a single occurrence.
    EXPECT_EQ(e.MetaKeywordTag.count(QStringLiteral("widgets"), Qt::CaseInsensitive), 3);
    // From then on without asking.
    const int asked = Prompts().QuestionCount();
    Texts().GenerateMetaKeywords();
    EXPECT_EQ(Prompts().QuestionCount(), asked);
}

TEST_F(KeywordTextsEngineTest, KeywordFormsTitleHeadingLinkAndUrlComeFromThePrimaryKeyword)
{
    GeneratorEntries& e = m_form.m_entries;
    // The surplus blanks tell the two paths apart: the output forms merge them, while title, link
    // and heading keep the double blank.
    e.KeywordsText = QStringLiteral("  RED  hot  \r\nb");
    e.CompanyName = QStringLiteral("Acme,  Inc.");
    KeywordTexts texts = Texts();
    texts.SetupKeywordsForOutput();
    EXPECT_EQ(texts.KeywordText()[0], QStringLiteral("RED hot"));
    EXPECT_EQ(texts.KeywordUpper()[0], QStringLiteral("RED HOT"));
    EXPECT_EQ(texts.KeywordProper()[0], QStringLiteral("Red Hot"));
    // Slot 7 holds the company name, without its comma and with its blanks merged.
    EXPECT_EQ(texts.KeywordText()[7], QStringLiteral("Acme Inc."));
    EXPECT_EQ(texts.KeywordUpper()[7], QStringLiteral("ACME INC."));

    e.TitleModified = e.LinkTextModified = e.HeadingModified = false;
    e.GeneratorOptions[7] = 1;
    texts.SetUpTitle();
    texts.SetUpLinkText();
    texts.SetUpHeading();
    EXPECT_EQ(e.Title, QStringLiteral("Red  Hot"));
    EXPECT_EQ(e.LinkingText, QStringLiteral("Red  Hot"));
    EXPECT_EQ(e.Heading, QStringLiteral("Red  Hot"));
    e.TitleModified = true;
    // A new primary keyword must not replace a title that is marked as modified.
    e.KeywordsText = QStringLiteral("other");
    texts.SetUpTitle();
    EXPECT_EQ(e.Title, QStringLiteral("Red  Hot"));

    // Two leading slashes are dropped and no more, so a third one stays in the address. The
    // closing slash is added just where it is lacking, and an empty domain still gives a result.
    for (const auto& [domain, url] : QList<QPair<QString, QString>>{{QStringLiteral("//a.com"), QStringLiteral("http://a.com/")},
                                                                    {QStringLiteral("///a.com"), QStringLiteral("http:///a.com/")},
                                                                    {QStringLiteral("a.com/"), QStringLiteral("http://a.com/")},
                                                                    {QString(), QStringLiteral("http:///")}}) {
        e.DomainName = domain;
        texts.FillInURL();
        EXPECT_EQ(e.URL, url) << domain.toStdString();
    }
    // Unlike FillInURL, the check adds no closing slash; it trims, and puts a scheme in front
    // where none was typed, in any case.
    for (const auto& [typed, checked] : QList<QPair<QString, QString>>{
             {QStringLiteral("example.com/x"), QStringLiteral("http://example.com/x")},
             {QStringLiteral(" HTTPS://example.com/ "), QStringLiteral("HTTPS://example.com/")},
             {QStringLiteral("http://example.com"), QStringLiteral("http://example.com")}}) {
        QString url = typed;
        EXPECT_TRUE(BuildPageCommand::SetAndCheckURL(url));
        EXPECT_EQ(url, checked);
    }
}

TEST_F(KeywordTextsEngineTest, TheEngineDefaultsComeFromTheStoreTheKeywordChooses)
{
    GeneratorEntries& e = m_form.m_entries;
    // These values sit on either side of the rounding edge: 0.5 becomes 0 and 0.51 becomes 1.
    SetEngineValue(QStringLiteral("Comment Frequency"), QStringLiteral("0.5"));
    SetEngineValue(QStringLiteral("Alt Frequency"), QStringLiteral("0.51"));
    SetEngineValue(QStringLiteral("GenerateNoMetaDescription"), QStringLiteral("yes"));
    GlobalModule::EngineKBSg().FindRecord(QStringLiteral("Test Engine"));
    GlobalModule::EngineKBSg().SetRecordValue(QStringLiteral("Heading Frequency"), QStringLiteral("0.2"));
    QString engine = QStringLiteral("Test Engine");
    EngineDefaults::GetDefaults(e, engine, QString());
    EXPECT_TRUE(e.KBStoreIsPhrase);
    EXPECT_EQ(e.GeneratorOptions, (std::array<qint16, 10>{1, 0, 1, 0, 1, 1, 0, 1, 0, 0}));
    EXPECT_FALSE(e.MetaDescriptionDefault);
    // An engine the store lacks is read from the generic record of both stores.
    engine = QStringLiteral("Unknown Engine");
    EngineDefaults::GetDefaults(e, engine, QString());
    // The caller's variable is changed to the record really used.
    EXPECT_EQ(engine, QStringLiteral("Generic Search Engine"));
    EXPECT_EQ(e.GeneratorOptions[6], 1);
    // The markup of a notice.
    EXPECT_EQ(EngineDefaults::RemoveMarkup(QStringLiteral("a <b>word</b> b")), QStringLiteral("a word b"));
    // A less-than sign that no greater-than sign follows is text, not markup.
    EXPECT_EQ(EngineDefaults::RemoveMarkup(QStringLiteral("a < b")), QStringLiteral("a < b"));
}
