// The analysis window's Select buttons for a local page file, on the page tab
// and on the editor tab, and Save As asking again for an unusable path.
#include "tests/ui/critic/analyzer_window_test.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class AnalyzerSelectPageTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    static QString SelectSetting(const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QString::fromLatin1(key),
                                        QString());
    }
    static QByteArray SelectFileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void PressFocused(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        QCoreApplication::processEvents();
    }
};

} // namespace

// The page tab's Select starts in the program's folder, then at the page
// box's own file; a chosen page goes into the page box and the editor, its
// folder is remembered, the mission counts as changed and Start analyses it.
// Cancel, a missing file and a declined large file change nothing.
TEST_F(AnalyzerSelectPageTest, ThePageTabsSelectChoosesThePageToAnalyse)
{
    const QString page = WriteFile("site/chosen.htm", "<html><body>garden tools chosen</body></html>\n");
    const QString large = WriteFile("site/large.htm", QByteArray(364321, 'x'));
    QString analysed;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        analysed = request.Page_FilePath_Name;
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html"));

    Files().QueueOpen(page);
    Click(form->CmdSelectfile);
    ASSERT_EQ(Files().Requests().size(), 1);
    EXPECT_EQ(Files().Requests().last().title, QStringLiteral("Select Web Page File for Analysis"));
    EXPECT_EQ(Files().Requests().last().startFolder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(form->txtPage->text(), page);
    EXPECT_EQ(form->txtPageName->text(), page);
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("garden tools chosen")));
    EXPECT_FALSE(form->Editor().PageModified());
    EXPECT_EQ(SelectSetting("LastPagePath"), QFileInfo(page).absolutePath() + u'/');
    EXPECT_TRUE(form->Modified());

    // Refusals: the page box keeps the page and gets the focus.
    struct Refusal {
        const char* what;
        QString answer;
        int questions;
    };
    const QList<Refusal> refusals = {{"cancel", QString(), 0},
                                     {"missing file", PathIn(QStringLiteral("site/gone.htm")), 1},
                                     {"large file declined", large, 1}};
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const int asked = Prompts().QuestionCount();
        if (refusal.answer.isEmpty())
            Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
        else
            Files().QueueOpen(refusal.answer);
        if (refusal.answer == large)
            Prompts().QueueAnswer(PromptAnswer::No);
        else if (refusal.questions)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(form->CmdSelectfile);
        EXPECT_EQ(Files().Requests().last().startFolder, page); // at the page box's file
        EXPECT_EQ(Prompts().QuestionCount(), asked + refusal.questions);
        EXPECT_EQ(form->txtPage->text(), page);
        EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("garden tools chosen")));
        EXPECT_TRUE(HasFocusIn(form->txtPage));
    }
    EXPECT_EQ(Prompts().Questions().at(Prompts().QuestionCount() - 2).title, QStringLiteral("File Not Found"));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("File Too Large"));

    Prompts().QueueCustom(2); // the unsaved mission is not saved first
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(analysed, page) << form->lblStatus->text().toStdString();
}

// On the editor tab the focus lands on Select; a page chosen there goes into
// the editor, the page box and the request (the next Select starts at it),
// its folder is remembered apart from the page tab's, and the mission counts
// as changed. Cancel keeps the editor as it was.
TEST_F(AnalyzerSelectPageTest, TheEditorTabsSelectChoosesThePageToEdit)
{
    const QString first = WriteFile("edit/first.htm", "<html><body>first page</body></html>\n");
    const QString second = WriteFile("other/second.htm", "<html><body>second page</body></html>\n");
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->Modified());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    ASSERT_TRUE(HasFocusIn(form->cmdSelectforEditor));

    Files().QueueOpen(first);
    ASSERT_NO_FATAL_FAILURE(PressFocused(Qt::Key_Space));
    ASSERT_EQ(Files().Requests().size(), 1);
    EXPECT_EQ(Files().Requests().last().title, QStringLiteral("Select Results to be Viewed/Edited"));
    EXPECT_EQ(Files().Requests().last().startFolder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(form->txtPageName->text(), first);
    EXPECT_EQ(form->txtPage->text(), first);
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("first page")));
    EXPECT_FALSE(form->Editor().PageModified());
    EXPECT_FALSE(form->cmdSavePageAs->isEnabled());
    EXPECT_TRUE(form->cmdViewEditPage->isEnabled());
    EXPECT_EQ(SelectSetting("LastEditPagePath"), QFileInfo(first).absolutePath() + u'/');
    EXPECT_TRUE(SelectSetting("LastPagePath").isEmpty());
    EXPECT_TRUE(form->Modified());

    // Unsaved edits give way to the newly chosen page.
    form->txtEditor->setFocus();
    form->txtEditor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->txtEditor, QStringLiteral("<!-- x -->"));
    ASSERT_TRUE(form->Editor().PageModified());
    Files().QueueOpen(second);
    Click(form->cmdSelectforEditor);
    EXPECT_EQ(Files().Requests().last().startFolder, first);
    EXPECT_EQ(form->txtPageName->text(), second);
    EXPECT_TRUE(form->txtEditor->toPlainText().startsWith(QStringLiteral("<html><body>second page")));
    EXPECT_FALSE(form->Editor().PageModified());
    EXPECT_FALSE(SelectFileBytes(first).contains("<!-- x -->"));
    EXPECT_EQ(SelectSetting("LastEditPagePath"), QFileInfo(second).absolutePath() + u'/');

    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    Click(form->cmdSelectforEditor);
    EXPECT_EQ(Files().Requests().last().startFolder, second);
    EXPECT_EQ(form->txtPageName->text(), second);
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("second page")));
}

// Save As asks again while the chosen path is not a usable file name, and
// writes only to the usable one; cancelling the repeated dialog writes nothing.
TEST_F(AnalyzerSelectPageTest, SaveAsAsksAgainForAnUnusablePath)
{
    const QString page = WriteFile("edit/page.htm", "<html><body>page to save</body></html>\n");
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Files().QueueOpen(page);
    Click(form->cmdSelectforEditor);
    ASSERT_EQ(form->txtPageName->text(), page);

    form->txtEditor->setFocus();
    form->txtEditor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->txtEditor, QStringLiteral("<!-- s -->"));
    ASSERT_TRUE(form->cmdSavePageAs->isEnabled());
    const QString bad = PathIn(QStringLiteral("edit/bad|name.htm"));
    Files().QueueSave(bad);
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    Click(form->cmdSavePageAs);
    EXPECT_EQ(Files().Requests().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_EQ(form->txtPageName->text(), page);
    EXPECT_TRUE(form->Editor().PageModified());

    const QString copy = PathIn(QStringLiteral("edit/copy.htm"));
    Files().QueueSave(bad);
    Files().QueueSave(PathIn(QStringLiteral("edit/what?.htm")));
    Files().QueueSave(copy);
    Click(form->cmdSavePageAs);
    ASSERT_EQ(Files().Requests().size(), 6);
    for (qsizetype i = 3; i < 6; ++i)
        EXPECT_EQ(Files().Requests().at(i).title, QStringLiteral("Save HTML Page"));
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_TRUE(SelectFileBytes(copy).startsWith("<!-- s --><html>"));
    EXPECT_EQ(form->txtPageName->text(), copy);
    EXPECT_EQ(form->txtPage->text(), copy);
    EXPECT_FALSE(form->Editor().PageModified());
}
