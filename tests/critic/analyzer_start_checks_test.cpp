// Start's checks of the analysis window's entries: where each failure sends
// the user and which corrections stay.
#include "critic/analyzer_start_checks.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using AnalyzerStartChecks::StartFields;
using AnalyzerStartChecks::StartStop;

namespace {

// Runs the five Start checks over a table of entries, with scripted answers in place of the
// user's. Each case starts from fields that pass, changes what it is about, queues the answers it
// counts on, and then compares the verdict, the stop and the corrected fields. The temporary home
// holds the local pages that the page check looks for.
class AnalyzerStartChecksTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // The backend is global and would outlive this test, so it is dropped before the home
        // goes.
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    // Start's checks in Start's order; false at the first that fails.
    static bool RunStartChecks(StartFields& f, StartStop& stop)
    {
        // The chain ends at the first failure, so stop describes that check and the later ones
        // never see the fields. Corrections made by the checks before it stay in f, because all
        // five work on the same object.
        return AnalyzerStartChecks::CheckPage(f, stop) && AnalyzerStartChecks::CheckEngine(f, stop)
               && AnalyzerStartChecks::CheckKeyword(f, stop) && AnalyzerStartChecks::CheckWordSize(f, stop)
               && AnalyzerStartChecks::CheckTopCount(f, stop);
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

// These values pass every check without a question, so a case that fails does so through its own
// change. The page lies on the domain, and 10 top pages and a word size of 2 keep within the
// limits of 100 and 10.
StartFields StartChecksGoodFields()
{
    StartFields f;
    f.Domain = QStringLiteral("www.mine.test");
    f.Page = QStringLiteral("http://www.mine.test/index.htm");
    f.Keyword = QStringLiteral("blue shoes");
    f.KeywordCount = 1;
    f.EngineName = QStringLiteral("Demo Engine");
    f.EnableQuotesMatching = QStringLiteral("Yes");
    f.NoiseWordSize = QStringLiteral("2");
    f.TopXXCount = QStringLiteral("10");
    return f;
}

} // namespace

TEST_F(AnalyzerStartChecksTest, EachFailedCheckNamesItsMessageTabAndFocusAndKeepsTheCorrections)
{
    // One byte apart around the size limit: 364320 bytes pass without a question, 364321 bring one
    // up. The blank in the first name also shows that a path with a space is found.
    const QString page = WriteFile(QStringLiteral("my page.htm"), QByteArray(364320, 'x'));
    const QString large = WriteFile(QStringLiteral("large.htm"), QByteArray(364321, 'x'));
    const QString longKeyword100 = QString(100, u'k');
    struct Case {
        const char* name;
        std::function<void(StartFields&)> change;
        std::function<void(ScriptedPrompt&)> answers;
        bool passes;
        StartStop stop;
        QString page;    // the page as Start leaves it (empty: unchanged)
        QString keyword; // the keyword as Start leaves it (empty: unchanged)
    };
    // Queues nothing, so a box that appears in such a case is counted as unexpected and fails it.
    const auto none = [](ScriptedPrompt&) {};
    const auto okBox = [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::Ok); };
    // Order matters for the small words caution: the Edit Settings case must run before the one
    // where it is not shown again, since both give the same fields and share one home. Limits are
    // tried from both sides, such as 100 and 101 characters or 100 and 101 top pages. Noise words
    // match in any case and go after a single question: "the  shoes of" loses "the" and "of" and
    // leaves "shoes".
    const Case cases[] = {
        {"all good", [](StartFields&) {}, none, true, {}, {}, {}},
        {"no domain", [](StartFields& f) { f.Domain = "  "; }, okBox, false,
         {8708, "Domain Required", 1, "ComboDomainName"}, {}, {}},
        {"no page", [](StartFields& f) { f.Page = " "; }, okBox, false,
         {8710, "File/URL Required", 1, "TextPage"}, {}, {}},
        {"host and path without scheme", [](StartFields& f) { f.Page = "www.mine.test/a.htm"; }, none, true, {},
         "http://www.mine.test/a.htm", {}},
        {"scheme without colon and leading slashes", [](StartFields& f) { f.Page = "http//www.mine.test/"; }, none,
         true, {}, "http://www.mine.test/", {}},
        {"a path on another host", [](StartFields& f) { f.Page = "\"http://other.test/a.htm\""; }, none, true, {},
         "http://other.test/a.htm", {}},
        {"a local file of exactly the limit", [&](StartFields& f) { f.Page = page; }, none, true, {}, page, {}},
        {"a file: URL becomes its path", [&](StartFields& f) { f.Page = "file://" + page; }, none, true, {}, page, {}},
        {"a path without the domain", [](StartFields& f) { f.Page = "C:\\site\\a.htm"; f.Domain = "mine.test"; },
         okBox, false, {8714, "File Not Found", 1, "TextPage"}, {}, {}},
        {"a missing local file", [&](StartFields& f) { f.Page = Home() + "/gone.htm"; }, okBox, false,
         {8714, "File Not Found", 1, "TextPage"}, {}, {}},
        {"a large file declined", [&](StartFields& f) { f.Page = large; },
         [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::No); }, false, {0, "", 1, "TextPage"}, {}, {}},
        {"a large file accepted", [&](StartFields& f) { f.Page = large; },
         [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::Yes); }, true, {}, large, {}},
        {"a large file after the top-pages mission",
         [&](StartFields& f) { f.Page = large; f.ReporterReturnAfterMission = true; }, none, true, {}, large, {}},
        {"no engine", [](StartFields& f) { f.EngineName.clear(); }, okBox, false,
         {8718, "Search Engine Selection Error", 3, "EngineList1"}, {}, {}},
        {"no keyword in an empty basket", [](StartFields& f) { f.Keyword = " "; f.KeywordCount = 0; }, okBox, false,
         {8705, "Keyword Required", 2, "KeywordBasket1"}, {}, {}},
        {"only noise words", [](StartFields& f) { f.Keyword = "the of"; f.NoiseWords = "of\r\nThe"; },
         [](ScriptedPrompt& p) { p.QueueCustom(1); p.QueueAnswer(PromptAnswer::Ok); }, false, {8705, "Keyword Required", 2, "KeywordBasket1"}, {},
         ""},
        {"noise words removed after one question",
         [](StartFields& f) { f.Keyword = "the  shoes of"; f.NoiseWords = "of\r\nthe"; },
         [](ScriptedPrompt& p) { p.QueueCustom(1); }, true, {}, {}, "shoes"},
        {"noise words kept when declined", [](StartFields& f) { f.Keyword = "the shoes"; f.NoiseWords = "the"; },
         [](ScriptedPrompt& p) { p.QueueCustom(2); }, false, {0, "", 2, "KeywordBasket1"}, {}, "the shoes"},
        {"101 characters", [&](StartFields& f) { f.Keyword = longKeyword100 + "k"; }, okBox, false,
         {8723, "Keyword Too Long", 2, "KeywordBasket1"}, {}, {}},
        {"100 characters, shorten it", [&](StartFields& f) { f.Keyword = longKeyword100; },
         [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::Yes); }, false,
         {8725, "Long Keyword", 2, "KeywordBasket1"}, {}, {}},
        {"60 characters pass quietly", [](StartFields& f) { f.Keyword = QString(60, u'k'); }, none, true, {}, {}, {}},
        {"punctuation declined", [](StartFields& f) { f.Keyword = "shoes,  boots"; },
         [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::No); }, false,
         {8727, "Bad search string", 2, "KeywordBasket1"}, {}, "shoes, boots"},
        {"quotes removed for an engine that ignores them",
         [](StartFields& f) { f.Keyword = "\"blue shoes\""; f.ExactMatch = true; f.EnableQuotesMatching = ""; },
         [](ScriptedPrompt& p) { p.QueueAnswer(PromptAnswer::Yes); }, true, {}, {}, "blue shoes"},
        {"a word size above 10", [](StartFields& f) { f.IgnoreSmallWords = true; f.NoiseWordSize = "11"; }, okBox,
         false, {0, "Invalid Word Size", 5, "txtNoiseWordSize"}, {}, {}},
        {"a word size that is no number", [](StartFields& f) { f.IgnoreSmallWords = true; f.NoiseWordSize = "x"; },
         okBox, false, {0, "Invalid Word Size", 5, "txtNoiseWordSize"}, {}, {}},
        {"small words with the engine's averages, Edit Settings",
         [](StartFields& f) { f.IgnoreSmallWords = true; f.CompareToEngineStats = true; },
         [](ScriptedPrompt& p) { p.QueueCustom(2, 1); }, false, {0, "Caution", 5, "chkIgnoreSmallWords"}, {}, {}},
        {"small words caution not shown again",
         [](StartFields& f) { f.IgnoreSmallWords = true; f.CompareToEngineStats = true; }, none, true, {}, {}, {}},
        {"100 top pages", [](StartFields& f) { f.TopXXCount = "100"; }, none, true, {}, {}, {}},
        {"101 top pages", [](StartFields& f) { f.TopXXCount = "101"; }, okBox, false,
         {8738, "Too many Top Pages", 4, "txtTopXXCount"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->Clear();
        StartFields f = StartChecksGoodFields();
        c.change(f);
        // Taken after the change and before the checks, so it holds the page as typed.
        const StartFields before = f;
        c.answers(*m_prompt);
        StartStop stop;
        EXPECT_EQ(RunStartChecks(f, stop), c.passes);
        // A passing case lists an empty stop, so the checks must leave it untouched even when they
        // asked something on the way.
        EXPECT_EQ(stop.TextId, c.stop.TextId);
        EXPECT_EQ(stop.Title, c.stop.Title);
        EXPECT_EQ(stop.Tab, c.stop.Tab);
        EXPECT_EQ(stop.Focus, c.stop.Focus);
        EXPECT_EQ(f.Page, c.page.isNull() ? before.Page : c.page);
        // Null means that the case says nothing about the keyword, which is then not compared. A
        // page the case does not mention must still equal the typed one.
        if (!c.keyword.isNull()) {
            EXPECT_EQ(f.Keyword, c.keyword);
        }
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        // The last question names the failure: with only noise words, the offer to remove them
        // comes first and Keyword Required second. Text id 0 is left out, as several of those
        // cases end on a declined question and have no title to compare.
        if (!c.passes && c.stop.TextId != 0) {
            ASSERT_GT(m_prompt->QuestionCount(), 0);
            EXPECT_EQ(m_prompt->Questions().last().title, c.stop.Title);
        }
        // An answer still queued means that a question the case counts on was never asked.
        EXPECT_EQ(m_prompt->PendingCount(), 0);
    }
}

// What follows the line break is dropped along with the tags, while an opening bracket that is
// never closed is ordinary text and leaves the notice as it was.
TEST(AnalyzerStartNoticeTest, ADisabledEnginesNoticeIsShownAsPlainText)
{
    EXPECT_EQ(AnalyzerStartChecks::PlainNotice("<b>Retired</b><br>Use another engine."), "Retired");
    EXPECT_EQ(AnalyzerStartChecks::PlainNotice("Closed <since 2020"), "Closed <since 2020");
    EXPECT_EQ(AnalyzerStartChecks::PlainNotice("Plain"), "Plain");
}
