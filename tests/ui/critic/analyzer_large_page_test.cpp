// A page longer than the analysis window's editor holds, as the program opens
// the window: the editor shows its first window once warned, and Find Next
// reaches a keyword past it and selects it there.

#include "tests/support/engine_fixtures.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/critic/analyzer_form.h"
#include "ui/keywords/keyword_basket.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

namespace {

class AnalyzerLargePageTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
        OpenMainWindow();
    }
};

} // namespace

TEST_F(AnalyzerLargePageTest, TheEditorShowsAWindowOfTheLargePageAndFindNextMovesItToTheKeyword)
{
    const QString page = PathIn(QStringLiteral("large.htm"));
    const qsizetype filler = PageEditorModel::DefaultCapacity + 1000;
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>");
        file.write(QByteArray(filler, 'x'));
        file.write(" the zebra here</p></body></html>");
    }
    frmAnalyzer* form = OpenNewMission<frmAnalyzer>(3);
    ASSERT_NE(form, nullptr);
    form->txtPage->setFocus();
    QTest::keyClicks(form->txtPage, page);
    // The keyword typed into the Keywords tab's entry line, which has the focus.
    QTest::mouseClick(form->tabAnalyzer->tabBar(), Qt::LeftButton, {}, form->tabAnalyzer->tabBar()->tabRect(1).center());
    ASSERT_EQ(QApplication::focusWidget(), form->keywordBasket->txtEnterKeyword());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zebra"));
    form->tabAnalyzer->setCurrentIndex(7);

    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form->cmdEditorLoad, Qt::LeftButton);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Page Too Large for Editor"));
    EXPECT_EQ(form->txtEditor->toPlainText().size(), PageEditorModel::WindowSize);

    QTest::mouseClick(form->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(form->txtEditor->textCursor().selectedText(), QStringLiteral("zebra"));
    EXPECT_TRUE(form->txtEditor->toPlainText().endsWith(QStringLiteral("the zebra here</p></body></html>")));
    EXPECT_FALSE(form->cmdEditorSave->isEnabled());
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}
