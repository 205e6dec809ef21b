// The phrase test of the keyword basket and the file-presence test of the
// Page Builder.
#include "critic/mod_analyzer.h"
#include "platform/app_identity.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(PhraseCheckTest, HasMultipleWordsTrimsItsArgument)
{
    const QList<std::tuple<QString, bool, QString>> cases = {
        {QStringLiteral("  blue widgets  "), true, QStringLiteral("blue widgets")},
        {QStringLiteral("   "), false, QString()},
        {QStringLiteral(" widgets "), false, QStringLiteral("widgets")},
        {QStringLiteral("\"blue widgets\""), true, QStringLiteral("\"blue widgets\"")},
        {QStringLiteral("blue\twidgets"), false, QStringLiteral("blue\twidgets")}, // only a blank parts words
    };
    for (const auto& [given, multiple, trimmed] : cases) {
        QString text = given;
        EXPECT_EQ(ModAnalyzer::HasMultipleWords(text), multiple) << given.toStdString();
        EXPECT_EQ(text, trimmed) << given.toStdString();
    }
}

class FilePresenceTest : public ScriptedDialogsTest {};

TEST_F(FilePresenceTest, FolderAndNameMeetWithOneSeparator)
{
    WriteFile(QStringLiteral("builder/templates/page.htm"), "<html></html>");
    const QString folder = PathIn(QStringLiteral("builder/templates"));
    const QList<std::tuple<QString, QString, bool>> cases = {
        {folder, QStringLiteral("page.htm"), true},
        {folder + u'/', QStringLiteral("/page.htm"), true},
        {folder + u'/', QStringLiteral("\\page.htm"), true},
        {folder, QStringLiteral("  page.htm  "), true},
        {folder, QStringLiteral("PAGE.HTM"), true}, // a file of the program, found whatever its case
        {folder, QStringLiteral("other.htm"), false},
        {folder + QStringLiteral("/missing"), QStringLiteral("page.htm"), false},
        {folder, QString(), false}, // the folder itself is no file
    };
    for (const auto& [path, name, exists] : cases)
        EXPECT_EQ(ModAnalyzer::CheckForExistance(path, name, false), exists) << path.toStdString() << name.toStdString();
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(FilePresenceTest, MissingFileIsReportedWhenAsked)
{
    Prompts().QueueAnswer(PromptAnswer::Ok);
    const QString folder = PathIn(QStringLiteral("builder"));
    EXPECT_FALSE(ModAnalyzer::CheckForExistance(folder + u'/', QStringLiteral("\\style.css"), true));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& question = Prompts().Questions().at(0);
    EXPECT_EQ(question.title, QStringLiteral("File Not Found"));
    EXPECT_EQ(question.icon, PromptIcon::Exclamation);
    EXPECT_EQ(question.buttons, PromptButtons::Ok);
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("File ") + folder + QStringLiteral("/style.css  was not found.\r\n")))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("Download ") + AppIdentity::Instance().DisplayName() +
                                       QStringLiteral(" from ")));
    EXPECT_TRUE(question.text.endsWith(QStringLiteral(" and reinstall to restore this file.")));
}

} // namespace
