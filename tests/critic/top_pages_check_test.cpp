// Start's check of the top-pages list behind a top-N comparison.
#include "critic/top_pages_check.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs TopPagesCheck::ValidateTopXXPages against a list file of chosen length and a scripted
// answer, then compares the returned code, the page count left in the fields, the tab to show and
// the callbacks that fired. SetUp makes the scripted prompt the backend of Prompt and TearDown
// takes it out again, so the answers queued on m_prompt are what the check receives when it asks a
// question.
class TopPagesCheckTest : public TempHomeTest {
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
        TempHomeTest::TearDown();
    }
    QString ListOf(int pages)
    {
        // The header is not counted as a page: ListOf(3) leads to a count of "3", and ListOf(0)
        // writes a file that exists but lists nothing.
        QByteArray bytes = "header line\r\n";
        for (int i = 1; i <= pages; ++i)
            bytes += "http://site" + QByteArray::number(i) + ".test/|x|0||Title\r\n";
        return WriteFile("SearchResults/blue shoes.dta", bytes);
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

} // namespace

TEST_F(TopPagesCheckTest, TheListDecidesWhetherToRunUseSkipOrAdjust)
{
    struct Case {
        const char* name;
        int listPages; // -1: no list
        QString count;
        bool returning;
        int button; // 0: no question
        qint16 result;
        QString countAfter;
        int tab;
        QString questionTitle;
        int missionsStarted, runStateLeft;
    };
    // Button numbers belong to the question asked, not to a fixed action. Button 3 aborts when
    // there is no list (result 3), but with 3 pages for a count of 10 it runs with those 3, giving
    // result 4 and count "3". With returning set, a missing list no longer offers the mission.
    const Case cases[] = {
        {"enough pages", 10, "10", false, 0, 4, "10", 0, "", 0, 0},
        {"no list: run the mission", -1, "5", false, 1, 1, "5", 0, "Reporter Mission Required", 1, 0},
        {"no list: skip", -1, "5", false, 2, 2, "0", 8, "Reporter Mission Required", 0, 0},
        {"no list: abort", -1, "5", false, 3, 3, "5", 4, "Reporter Mission Required", 0, 0},
        {"too few: run with them", 3, "10", false, 3, 4, "3", 0, "Reporter Mission Required", 0, 0},
        {"too few: run the mission", 3, "10", false, 1, 1, "10", 0, "Reporter Mission Required", 1, 1},
        {"too few: adjust", 3, "10", false, 4, 3, "10", 4, "Reporter Mission Required", 0, 1},
        {"a collecting run found nothing", -1, "5", true, 1, 2, "0", 4, "No matching pages found", 0, 1},
        {"an empty list: adjust", 0, "5", false, 2, 3, "5", 4, "No matching pages found", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Questions add up in the shared prompt, so each row needs an empty one for its count of 0
        // or 1.
        m_prompt->Clear();
        const QString list = c.listPages >= 0 ? ListOf(c.listPages) : PathIn("SearchResults/none.dta");
        if (c.button)
            m_prompt->QueueCustom(c.button);
        TopPagesCheck::Fields f{"www.mine.test", "Demo Engine", "blue shoes", c.count, c.returning};
        int started = 0, left = 0;
        AnalyzerStartChecks::StartStop where;
        EXPECT_EQ(TopPagesCheck::ValidateTopXXPages(list, f, {[&] { ++started; }, [&] { ++left; }}, where), c.result);
        EXPECT_EQ(f.TopXXCount, c.countAfter);
        EXPECT_EQ(where.Tab, c.tab);
        EXPECT_EQ(started, c.missionsStarted);
        EXPECT_EQ(left, c.runStateLeft);
        EXPECT_EQ(m_prompt->QuestionCount(), c.button ? 1 : 0);
        if (c.button) {
            EXPECT_EQ(m_prompt->Questions().first().title, c.questionTitle);
        }
        // A list without pages does not outlive the check, whichever way the question is answered
        // here.
        if (c.listPages == 0) {
            EXPECT_FALSE(QFile::exists(list));
        }
    }
}

TEST_F(TopPagesCheckTest, MissingFieldsComeFirstAndClearTheCount)
{
    // The list holds enough pages, so the blank keyword alone stops the check.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    TopPagesCheck::Fields f{"www.mine.test", "Demo Engine", " ", "10", false};
    AnalyzerStartChecks::StartStop where;
    EXPECT_EQ(TopPagesCheck::ValidateTopXXPages(ListOf(10), f, {}, where), 0);
    EXPECT_EQ(f.TopXXCount, "0");
    EXPECT_EQ(where.Tab, 2);
    EXPECT_EQ(where.Focus, "KeywordBasket1");
    EXPECT_EQ(m_prompt->Questions().first().title, "Keyword or Keyword Phrase Required");
}
