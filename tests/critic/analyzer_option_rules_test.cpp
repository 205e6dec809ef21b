// The analysis window's option and enabling rules.
#include "critic/analyzer_option_rules.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <memory>

using AnalyzerOptionRules::Control;
using AnalyzerOptionRules::OptionOutcome;
using AnalyzerOptionRules::State;

namespace {

// Puts a scripted prompt in place of the real one, so a rule that asks a question gets its answer
// from a queue and the test can count and read the questions.
class AnalyzerOptionRulesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the prompt backend goes first, then the temporary home.
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(AnalyzerOptionRulesTest, EachControlIsEnabledOnlyWhenItsRuleAllows)
{
    // A real file is needed because the View Results rule looks at the disk: this path enables the
    // control, while "/nowhere.htm" does not.
    const QString results = WriteFile("report.htm", "x");
    struct Case {
        const char* name;
        Control control;
        std::function<void(State&)> setUp;
        bool enabled;
        qint16 value; // the value the rule leaves
    };
    // A refusing rule may also reset the control's value: with one comparison page the hide box
    // falls from 1 to 0, with two it keeps its 1. A grayed top-N box, value 2, counts as on for
    // its dependants. The address row shows that a web address is recognised in capitals and after
    // other text.
    const Case cases[] = {
        {"hide comparison statistics with one page", Control::chkHideComparisonStatistics,
         [](State& s) { s.comparisonPageCount = 1; s[Control::chkHideComparisonStatistics].value = 1; }, false, 0},
        {"hide comparison statistics with two pages", Control::chkHideComparisonStatistics,
         [](State& s) { s.comparisonPageCount = 2; s[Control::chkHideComparisonStatistics].value = 1; }, true, 1},
        {"a catalog engine clears the comparison boxes", Control::chkCompareToEngineStats,
         [](State& s) { s.catalogEngine = true; s[Control::chkCompareToEngineStats].value = 1; }, false, 0},
        {"a catalog engine: the count box keeps its value", Control::txtTopXXCount,
         [](State& s) { s.catalogEngine = true; }, false, 0},
        {"top-N dependants follow the top-N box", Control::chkScanTopXX,
         [](State& s) { s[Control::chkCompareToTopXX].value = 0; }, false, 0},
        {"top-N dependants with a grayed box", Control::chkScanTopXX,
         [](State& s) { s[Control::chkCompareToTopXX].value = 2; }, true, 0},
        {"Delete needs a selected page", Control::cmdDeleteComparisonPage,
         [](State& s) { s[Control::chkCompareToList].value = 1; }, false, 0},
        {"Delete with a selected page", Control::cmdDeleteComparisonPage,
         [](State& s) { s[Control::chkCompareToList].value = 1; s.comparisonPageSelected = true; }, true, 0},
        {"View Page with an address in the editor", Control::cmdViewEditPage,
         [](State& s) { s.txtPageName = "x HTTPS://a.test/"; }, false, 0},
        {"View Page with a local file", Control::optViewPage0, [](State& s) { s.txtPageName = "/tmp/a.htm"; }, true, 0},
        {"Edit Now while the comparison page is shown", Control::cmdEditNow,
         [](State& s) { s.editorPath = "/usr/bin/ed"; s.optViewPage1Selected = true; }, false, 0},
        {"Edit Now without an editor", Control::cmdEditNow, [](State&) {}, false, 0},
        {"View Results without a report", Control::cmdViewresults, [](State& s) { s.resultsPath = "/nowhere.htm"; },
         false, 0},
        {"View Results with a report", Control::mnuMissionViewResults, [&](State& s) { s.resultsPath = results; },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        // Each row changes only the fields its rule depends on; the rest stay at the defaults of
        // State.
        c.setUp(s);
        // Passing true is a request which the control's rule can turn down, so the result is
        // compared with the table.
        AnalyzerOptionRules::SetEnabled(s, c.control, true);
        EXPECT_EQ(s[c.control].enabled, c.enabled);
        EXPECT_EQ(s[c.control].value, c.value);
        // Disabling, by contrast, is granted in every row, whatever the rule said before.
        AnalyzerOptionRules::SetEnabled(s, c.control, false);
        EXPECT_FALSE(s[c.control].enabled);
    }
}

TEST_F(AnalyzerOptionRulesTest, OptionBoxesBringTheirDependantsAlong)
{
    State s;
    // Ticking the box on a fresh state fills in a count of 5 and ticks two dependants; for the
    // hide box only the enabling is checked.
    AnalyzerOptionRules::SetOptionValue(s, Control::chkCompareToTopXX, 1);
    EXPECT_EQ(s.txtTopXXCount, "5");
    EXPECT_EQ(s[Control::chkExcludeChanged].value, 1);
    EXPECT_EQ(s[Control::chkScanTopXX].value, 1);
    EXPECT_TRUE(s[Control::chkHideTopXXStatistics].enabled);
    AnalyzerOptionRules::SetOptionValue(s, Control::chkCompareToTopXX, 0);
    // Unticking has to clear the values as well as the enabled flags, or a dependant would stay
    // switched on with no way to reach it.
    for (Control d : {Control::chkExcludeChanged, Control::chkScanTopXX, Control::chkHideTopXXStatistics}) {
        EXPECT_EQ(s[d].value, 0);
        EXPECT_FALSE(s[d].enabled);
    }
    // A count that was already chosen survives: ticking the box again leaves 10 and does not bring
    // back 5.
    s.txtTopXXCount = "10";
    AnalyzerOptionRules::SetOptionValue(s, Control::chkCompareToTopXX, 1);
    EXPECT_EQ(s.txtTopXXCount, "10");

    // The one-page rule wins over the list box: ticking the list enables the list and its Add
    // button, yet the hide box stays disabled and loses its 1.
    s.comparisonPageCount = 1;
    s[Control::chkHideComparisonStatistics].value = 1;
    AnalyzerOptionRules::SetOptionValue(s, Control::chkCompareToList, 1);
    EXPECT_TRUE(s[Control::lstComparisonPages].enabled);
    EXPECT_TRUE(s[Control::cmdAddComparisonPage].enabled);
    EXPECT_FALSE(s[Control::chkHideComparisonStatistics].enabled);
    EXPECT_EQ(s[Control::chkHideComparisonStatistics].value, 0);
    AnalyzerOptionRules::SetOptionValue(s, Control::chkCompareToList, 0);
    EXPECT_FALSE(s[Control::lstComparisonPages].enabled);
}

TEST_F(AnalyzerOptionRulesTest, IgnoringNoiseWordsOfAnEngineWithoutAListAsksOnlyOnItsOwnTab)
{
    struct Case {
        const char* name;
        int tab;
        bool visible, unattended, custom;
        QString engineWords;
        // Because 0 marks a row without a question, the PromptAnswer values used in the table must
        // not be 0 themselves.
        int answerQueued; // 0 none, else the PromptAnswer
        qint16 value;
        OptionOutcome outcome;
    };
    // The question comes only when neither the user nor the engine has a word list, and the window
    // is visible, attended and on tab 5. With no list and no chance to ask, the option silently
    // drops back to 0; with either list it goes on without a question.
    const Case cases[] = {
        {"OK on tab 5", 5, true, false, false, "", int(PromptAnswer::Ok), 1, OptionOutcome::OpenNoiseWordEditor},
        {"Cancel on tab 5", 5, true, false, false, "", int(PromptAnswer::Cancel), 0, OptionOutcome::Done},
        {"another tab", 4, true, false, false, "", 0, 0, OptionOutcome::Done},
        {"hidden", 5, false, false, false, "", 0, 0, OptionOutcome::Done},
        {"unattended", 5, true, true, false, "", 0, 0, OptionOutcome::Done},
        {"the user's own list", 4, true, false, true, "", 0, 1, OptionOutcome::Done},
        {"an engine with a list", 4, true, false, false, "the,a", 0, 1, OptionOutcome::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the script for each row keeps the question counts below per row.
        m_prompt->Clear();
        if (c.answerQueued)
            m_prompt->QueueAnswer(static_cast<PromptAnswer>(c.answerQueued));
        State s;
        s.currentTab = c.tab;
        s.visible = c.visible;
        s.unattended = c.unattended;
        s.customNoiseWords = c.custom;
        s.engineNoiseWords = c.engineWords;
        EXPECT_EQ(AnalyzerOptionRules::SetOptionValue(s, Control::chkIgnoreNoiseWords, 1), c.outcome);
        EXPECT_EQ(s[Control::chkIgnoreNoiseWords].value, c.value);
        // The edit button follows the value that was finally stored, not the 1 that was requested,
        // so it stays disabled after Cancel.
        EXPECT_EQ(s[Control::cmdEditNoiseWordList].enabled, c.value == 1);
        EXPECT_EQ(m_prompt->QuestionCount(), c.answerQueued ? 1 : 0);
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    }
}

TEST_F(AnalyzerOptionRulesTest, TheCaseQuestionComesOnlyForEnginesThatIgnoreCaseUntilSilenced)
{
    // Three ways to get 0 without a question: the engine's value is yes, with spaces and case
    // ignored; there is no engine name; or the last argument is true.
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("Demo", " yes ", false), 0);
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("", "", false), 0);
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("Demo", "", true), 0);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    m_prompt->QueueCustom(2, 0);
    // The number of the pressed button is handed back as it is, here 2.
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("Demo", "No", false), 2);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().first().text.startsWith("Demo is NOT case sensitive."));
    m_prompt->QueueCustom(0, 1); // closed, "do not prompt again" ticked
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("Demo", "", false), 0);
    // No answer is queued for this call. The tick given one line earlier silences it, even though
    // that box was closed without a button, so the count stops at 2 instead of reaching 3.
    EXPECT_EQ(AnalyzerOptionRules::CheckCaseSensitivity("Demo", "", false), 0);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
}

// Partial matching against the engine's own way: which cases ask, which
// question, and what each answer leaves in the basket.
TEST_F(AnalyzerOptionRulesTest, PartialMatchingFollowsTheEngineOrTheAnswer)
{
    struct Case {
        const char* name;
        const char* engine;
        bool exact;
        bool catalog;
        const char* enable; // the engine's EnablePartialMatching
        bool partialBefore;
        int button;         // -1: no question expected
        bool partialAfter;
        bool enabledAfter;  // the basket's switch starts disabled
        const char* asked;  // the start of the question
    };
    // Yes means following the engine, so button 1 turns matching on for a supporting engine and
    // off for another; 2 and 0 leave it as it was. The enabled switch follows the engine's value
    // and not the answer: after No with "YES" matching is off but enabled, and after No with an
    // empty value it stays on but disabled. Without an engine, with a quoted phrase or with a
    // catalog engine, matching goes off unasked.
    const Case cases[] = {
        {"no engine", "", false, false, "YES", false, -1, false, false, ""},
        {"a quoted phrase switches it off", "Demo", true, false, "YES", true, -1, false, false, ""},
        {"a catalog engine has none", "Demo", false, true, "YES", true, -1, false, false, ""},
        {"agreeing engine", "Demo", false, false, " yes ", true, -1, true, true, ""},
        {"agreeing engine that matches whole words", "Demo", false, false, "", false, -1, false, false, ""},
        {"Yes turns it on", "Demo", false, false, "Yes", false, 1, true, true, "We believe Demo supports partial"},
        {"No keeps it off", "Demo", false, false, "YES", false, 2, false, true, "We believe Demo supports partial"},
        {"Yes turns it off", "Demo", false, false, "NO", true, 1, false, false,
         "We believe Demo does not support partial"},
        {"a missing value counts as whole words", "Demo", false, false, "", true, 2, true, false,
         "We believe Demo does not support partial"},
        {"a closed box changes nothing", "Demo", false, false, "", true, 0, true, false,
         "We believe Demo does not support partial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->Clear();
        // Button 0 is a real answer, a closed box, so the marker for no question has to be
        // negative.
        if (c.button >= 0)
            m_prompt->QueueCustom(c.button);
        AnalyzerOptionRules::PartialMatching basket;
        basket.partialMatch = c.partialBefore;
        // Starting from disabled means that an enabled switch afterwards can only have been set by
        // CheckForPartial.
        basket.partialMatchEnabled = false;
        AnalyzerOptionRules::CheckForPartial(QString::fromUtf8(c.engine), c.exact, c.catalog, QString::fromUtf8(c.enable),
                                             basket);
        EXPECT_EQ(basket.partialMatch, c.partialAfter);
        EXPECT_EQ(basket.partialMatchEnabled, c.enabledAfter);
        // This has to stop the test on a mismatch, because first() below requires a non-empty
        // list.
        ASSERT_EQ(m_prompt->QuestionCount(), c.button >= 0 ? 1 : 0);
        if (c.button >= 0) {
            const ScriptedPrompt::Question& q = m_prompt->Questions().first();
            EXPECT_TRUE(q.text.startsWith(QString::fromUtf8(c.asked))) << q.text.toStdString();
            EXPECT_TRUE(q.text.contains("\r\nWould you like"));
            EXPECT_EQ(q.title, "Partial Matching");
            EXPECT_EQ(q.buttonTexts, QStringList({"&Yes", "&No"}));
        }
    }
}
