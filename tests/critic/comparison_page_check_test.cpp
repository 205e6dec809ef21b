// The comparison-page dialog's check of what the user typed.
#include "critic/comparison_page_check.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

// Checks how a typed comparison page becomes an address or a local path, and that a box appears
// only when the entry is unusable. The temporary home supplies a real file, because a local path
// is accepted only when its file exists.
class ComparisonPageCheckTest : public TempHomeTest {};

TEST_F(ComparisonPageCheckTest, URLsAreCompletedAndFilesMustExist)
{
    const QString file = WriteFile(QStringLiteral("page one.htm"), "<html></html>");
    const QPair<QString, QString> cases[] = {
        {"www.other.test", "http://www.other.test"},
        {"page.htm", "http://page.htm"},
        {"http//www.other.test", "http://www.other.test"},
        {"//www.other.test/a.htm", ""}, // a leading "/" names a local file
        {"www.myhttphost.test", "http://host.test"},
        {"http://www.other.test/folder", "http://www.other.test/folder/"},
        {"http://www.other.test/folder/", "http://www.other.test/folder/"},
        {"http://www.other.test/v1.2", "http://www.other.test/v1.2"},
        {"https://intranet", "https://intranet/"},
        {"http://intranet", "http://intranet"},
        {"HTTP://WWW.OTHER.TEST/A.HTM", "HTTP://WWW.OTHER.TEST/A.HTM"},
        {"  http://www.other.test/a.htm  ", "http://www.other.test/a.htm"},
        {file, file},
        {"file://" + file, file},
        {Home() + "/missing.htm", ""},
        {"C:\\pages\\a.htm", ""},
        {"x:y", ""},
        {"   ", ""},
    };
    // An empty result is a refusal. An address whose last part has no dot is taken for a folder
    // and gains a slash, while v1.2 has a dot and stays as typed.
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(ComparisonPageCheck::TidyPage(typed), shown) << typed.toStdString();
}

TEST_F(ComparisonPageCheckTest, AnUnusablePageIsNamedAsSuchAndGivesNothing)
{
    auto prompt = std::make_shared<ScriptedPrompt>();
    Prompt::SetBackend(prompt);
    prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(ComparisonPageCheck::ValidatePage(" "), "");
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_EQ(prompt->Questions().first().title, "Invalid Page Name");
    EXPECT_TRUE(prompt->Questions().first().text.contains("\r\n- OR -\r\n"));
    // A page that can be completed brings no box: no answer is queued for it and the count stays
    // at 1.
    EXPECT_EQ(ComparisonPageCheck::ValidatePage("www.other.test/a"), "http://www.other.test/a/");
    EXPECT_EQ(prompt->QuestionCount(), 1);
    Prompt::SetBackend(nullptr);
}
