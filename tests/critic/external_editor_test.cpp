// The user's web-page editor started on a page: the page is its one argument
// whatever the name holds, and a missing editor or a failed start is told.
#include "critic/compare_pages_verification.h"
#include "critic/external_editor.h"
#include "services/web_page_files.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ExternalEditorTest : public ScriptedDialogsTest {
protected:
    void TearDown() override
    {
        GlobalModule::RestoreWebPageEditorFallbacks();
        ScriptedDialogsTest::TearDown();
    }
    // A stub editor that writes the count of its arguments and each argument
    // on a line of its own beside itself.
    QString MakeStubEditor()
    {
        const QString path = PathIn(QStringLiteral("stub editor"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.args.tmp\"\n"
                   "mv \"$0.args.tmp\" \"$0.args\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static bool StartDetached(const QString& program, const QStringList& arguments)
    {
        return QProcess::startDetached(program, arguments);
    }
};

} // namespace

TEST_F(ExternalEditorTest, APageNameWithBlanksQuotesAndShellCharactersIsOneArgument)
{
    const QString editor = MakeStubEditor();
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(editor));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("my pages"))));
    const QString page = PathIn(QStringLiteral("my pages/a \"b\"; $(touch pwned) `id` & c.htm"));

    EXPECT_EQ(ExternalEditor::EditPage(QStringLiteral("  ") + page + QStringLiteral(" "), &StartDetached),
              ExternalEditor::Outcome::Started);

    const QString args = editor + QStringLiteral(".args");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(args); }, 20000)) << "the stub editor never ran";
    EXPECT_EQ(QString::fromUtf8(ReadFile(args)).split(u'\n', Qt::SkipEmptyParts), (QStringList{"1", page}));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    // A relative name reaches the editor absolute, so it never reads as an option.
    EXPECT_EQ(ExternalEditor::Arguments(QStringLiteral("-rf.htm")), QStringList{QDir::current().absoluteFilePath("-rf.htm")});
}

TEST_F(ExternalEditorTest, NoPageNoEditorAndAFailedStartAreTold)
{
    const auto refuse = [](const QString&, const QStringList&) { return false; };
    int starts = 0;
    const auto count = [&](const QString&, const QStringList&) { return ++starts > 0; };

    // No page: nothing, not even the editor looked for.
    EXPECT_EQ(ExternalEditor::EditPage(QStringLiteral("  "), count), ExternalEditor::Outcome::NoPage);

    // No editor set and none on the desktop, or a setting that names no file.
    GlobalModule::SetWebPageEditorFallbacks({});
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(QString()));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(ExternalEditor::EditPage(PathIn(QStringLiteral("p.htm")), count), ExternalEditor::Outcome::BadEditorPath);
    EXPECT_EQ(starts, 0);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("The Editor Path you have supplied is invalid!"));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Bad Editor Path"));

    // An editor that cannot be started: the message names it.
    const QString editor = MakeStubEditor();
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(editor));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(ExternalEditor::EditPage(PathIn(QStringLiteral("p.htm")), refuse), ExternalEditor::Outcome::StartFailed);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(1).text, QStringLiteral("Error Attempting to Load your Editor: \r\n") + editor);
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("Program Load Error"));
}

// The top-pages dialog's columns: the address gets what rank and
// recommendation leave, rounded, and never less than 1600 twips.
TEST(ComparePagesColumnsTest, TheAddressGetsWhatTheOtherColumnsLeave)
{
    const struct {
        double list, widest, url, recommendation;
    } cases[] = {{9000, 0, 5700, 2800}, {9000, 3500.4, 5000, 3500.4}, {3000, 2600, 1600, 2600}, {0, 0, 1600, 2800}};
    for (const auto& c : cases) {
        const auto columns = ComparePagesVerification::ColumnWidths(c.list, c.widest);
        EXPECT_EQ(columns.Rank, 500);
        EXPECT_EQ(columns.Url, c.url) << c.list << " " << c.widest;
        EXPECT_EQ(columns.Recommendation, c.recommendation);
    }
}
