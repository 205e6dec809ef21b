// Edit Web Page Now of the analysis window's editor tab, as the program opens
// the window: the user's editor gets the page file as one argument, whatever
// its name holds, and a start that fails disables the button.

#include "services/web_page_files.h"
#include "tests/support/engine_fixtures.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/critic/analyzer_form.h"
#include "ui/shell/browser_launcher.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class RefusingLauncher : public BrowserLauncher {
public:
    bool StartProgram(const QString&, const QStringList&) override { return false; }
};

class AnalyzerExternalEditorTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
        OpenMainWindow();
    }
    void TearDown() override
    {
        BrowserLauncher::SetInstance(nullptr);
        GlobalModule::RestoreWebPageEditorFallbacks();
        ProgramWindowTest::TearDown();
    }
    // A stub editor that writes the count of its arguments and each of them
    // on a line of its own beside itself.
    QString StubEditor()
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
};

} // namespace

TEST_F(AnalyzerExternalEditorTest, TheEditorGetsThePageAsOneArgumentAndAFailedStartDisablesTheButton)
{
    const QString editor = StubEditor();
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(editor));
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("my site"))));
    const QString page = PathIn(QStringLiteral("my site/a \"b\"; $(touch pwned) c.htm"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>\n<body>blue widgets</body>\n</html>\n");
    }
    frmAnalyzer* form = OpenNewMission<frmAnalyzer>(3);
    ASSERT_NE(form, nullptr);
    form->txtPage->setFocus();
    QTest::keyClicks(form->txtPage, page);
    form->tabAnalyzer->setCurrentIndex(4);
    EXPECT_FALSE(form->cmdEditNow->isEnabled()); // no page in the editor yet
    QTest::mouseClick(form->cmdEditorLoad, Qt::LeftButton);
    ASSERT_TRUE(form->cmdEditNow->isEnabled());

    QTest::mouseClick(form->cmdEditNow, Qt::LeftButton);
    const QString args = editor + QStringLiteral(".args");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(args); }, 20000)) << "the stub editor never ran";
    EXPECT_EQ(QString::fromUtf8(ReadFile(args)).split(u'\n', Qt::SkipEmptyParts), (QStringList{"1", page}));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("my site/pwned"))));
    EXPECT_TRUE(form->cmdEditNow->isEnabled());

    BrowserLauncher::SetInstance(std::make_shared<RefusingLauncher>());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form->cmdEditNow, Qt::LeftButton);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Program Load Error"));
    EXPECT_FALSE(form->cmdEditNow->isEnabled());
}
