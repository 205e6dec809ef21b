// The page analysis window as the program opens it: the real main window with
// the program's own services, the real engine picker, keyword basket and
// report settings, and a person's keys and clicks.

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "critic/mod_analyzer.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/ui/shell/program_window_test.h"
#include "tests/support/widget_artefact.h"
#include "ui/builder/generator_form.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "tests/ui/critic/analyzer_window_test.h"
#include "ui/critic/analyzer_form.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

namespace {

// Drives the analysis window with keystrokes and clicks inside the real main window, on engine
// data loaded from fixtures. Message boxes and file choices are scripted: a test queues its
// answers first and then does what raises the question, in the order the questions will come.
// Where a test reaches an analysis, a hook takes its place and hands back a report path. That hook
// and the engine knowledge base outlive a single test, so the teardown resets both.
class AnalyzerFormTest : public ProgramWindowTest {
protected:
    // The fixtures and the engines' matching beliefs are set before the main window opens, so that
    // whatever it creates already finds them. If the fixtures fail to load, the assertion leaves
    // SetUp, and the test body is then skipped while TearDown still runs.
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        ASSERT_TRUE(LoadEngineFixtures());
        analyzer_window_tests::TestEnginesMatchPartsOfWords();
        OpenMainWindow();
    }
    void TearDown() override
    {
        // A hook holds references to locals of the test that set it, which are gone by now; left
        // in place, a later run would call into them.
        ModAnalyzer::SetAnalyzePageHook({});
        GlobalModule::EngineKB().Clear();
        ProgramWindowTest::TearDown();
    }

    QList<frmAnalyzer*> Windows() const { return WindowsOf<frmAnalyzer>(); }
    // File > New > the analysis mission.
    frmAnalyzer* OpenNew() { return OpenNewMission<frmAnalyzer>(3); }

    // Replaces the whole content: Ctrl+A and Backspace clear what the field held, so a default
    // value does not stay in front of the typed text. For a combo box the keys go to its inner
    // line edit.
    static void TypeInto(QWidget* target, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
    }

    // Picks an engine by its displayed text with a real click on its row. The assertions here only
    // leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. Any
    // question the choice raises must be answered in the queue beforehand.
    static void ChooseEngine(EngineList& list, const QString& engine)
    {
        TreeList* tree = list.Tree(0);
        const TreeListModel& rows = tree->Model();
        // Stays -1 when no row shows the name, which the assertion below the loop turns into a
        // failure before a click position is worked out.
        qint32 row = -1;
        for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
            if (tree->List(rows.ItemAtRow(r)) == engine)
                row = r;
        }
        ASSERT_GE(row, 0);
        // Aims at the middle of the row, counted from the first row in view. With rows 16 pixels
        // high, row 3 and top row 1 give y = 2 + 2 * 16 + 8 = 42. The row has to be in view, as
        // nothing is scrolled here.
        const QPoint at(12, 2 + (row - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(list.SelectedItem(), engine);
    }
};

} // namespace

TEST_F(AnalyzerFormTest, ANewMissionSavedAndOpenedAgainShowsEveryControlAsItWas)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tabAnalyzer->count(), 8);
    // Each tab is made current and its events are handled before the picture is taken. Pictures
    // count from one, so index 0 becomes analyzer-tab-1 and index 7 analyzer-tab-8.
    for (int tab = 0; tab < form->tabAnalyzer->count(); ++tab) {
        form->tabAnalyzer->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        SaveWidgetArtefact(*form->SubWindow(), QStringLiteral("critic"), QStringLiteral("analyzer-tab-%1").arg(tab + 1));
    }
    form->tabAnalyzer->setCurrentIndex(0);
    TypeInto(form->txtPage, QStringLiteral("http://example.com/widgets.htm"));
    TypeInto(form->ComboDomainName, QStringLiteral("example.com"));
    TypeInto(form->txtTopXXCount, QStringLiteral("5"));
    QTest::mouseClick(form->chkIgnoreSmallWords, Qt::LeftButton);
    TypeInto(form->txtNoiseWordSize, QStringLiteral("3"));
    form->keywordBasket->SetKeywords(QStringLiteral("blue widgets\r\n\"cheap gadgets\""));
    form->tabAnalyzer->setCurrentIndex(2);
    // The generic engine is not believed to match parts of words: No keeps partial matching on.
    Prompts().QueueCustom(2);
    // The name is read from the first row of the tree, so the test does not depend on which engine
    // the fixtures put there.
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, form->engineList->Tree(0)->List(
                                                                 form->engineList->Tree(0)->Model().ItemAtRow(0))));
    // Without this, the unmodified state expected after saving would prove nothing.
    EXPECT_TRUE(form->Modified());

    const QString path = PathIn(QStringLiteral("widgets.cmis"));
    Files().QueueSave(path);
    form->mnuFileSave_Click();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(form->Modified());
    // Copies are taken while the window is open, because form must not be used once it has closed.
    // Keywords and engine are read back from the controls, so the comparison holds whatever form
    // the controls give them.
    const CriticMissionValues saved = form->Values();
    const QString keywords = form->keywordBasket->Keywords();
    const QString engine = form->engineList->SelectedItem();
    // The saved window is closed; the file opens in a fresh one.
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Windows().isEmpty());

    ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, false, false}));
    QCoreApplication::processEvents();
    const QList<frmAnalyzer*> windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    frmAnalyzer* fresh = windows.last();
    EXPECT_EQ(fresh->FileName(), path);
    EXPECT_EQ(fresh->txtPage->text(), QStringLiteral("http://example.com/widgets.htm"));
    EXPECT_EQ(fresh->ComboDomainName->currentText(), QStringLiteral("example.com"));
    EXPECT_EQ(fresh->txtTopXXCount->text(), QStringLiteral("5"));
    EXPECT_EQ(fresh->txtNoiseWordSize->text(), QStringLiteral("3"));
    EXPECT_EQ(fresh->keywordBasket->Keywords(), keywords);
    EXPECT_EQ(fresh->engineList->SelectedItem(), engine);
    CriticMissionValues shown = fresh->Values();
    EXPECT_EQ(shown.TemplateTheme, saved.TemplateTheme);
    EXPECT_EQ(shown.PageName, saved.PageName);
    EXPECT_EQ(shown.Keywords, saved.Keywords);
    // Filling the controls from the file must not count as an edit by the person.
    EXPECT_FALSE(fresh->Modified());
}

TEST_F(AnalyzerFormTest, StartStopsOnAMissingPageAndOtherwiseAnalysesAndShowsTheReport)
{
    m_allowSurprises = true;
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    int runs = 0;
    CAnalyzerInfo seen;
    const QString report = PathIn(QStringLiteral("report.htm"));
    // Counts the runs and keeps a copy of the request for the checks below. The window has to be
    // registered as the running form during the call, and no longer after it. The returned path is
    // only a string; no report file is written.
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        ++runs;
        seen = request;
        EXPECT_EQ(IAnalyzerForm::RunningForm(), form);
        return report;
    });

    // Nothing entered: Start stops before any analysis and leaves the running state.
    form->tabAnalyzer->setCurrentIndex(3);
    QTest::mouseClick(form->cmdStart, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(form->cmdStart->isEnabled());
    EXPECT_EQ(IAnalyzerForm::RunningForm(), nullptr);

    form->tabAnalyzer->setCurrentIndex(0);
    TypeInto(form->txtPage, QStringLiteral("http://example.com/widgets.htm"));
    TypeInto(form->ComboDomainName, QStringLiteral("example.com"));
    // The keyword typed into the Keywords tab's entry line, which has the focus.
    QTest::mouseClick(form->tabAnalyzer->tabBar(), Qt::LeftButton, {}, form->tabAnalyzer->tabBar()->tabRect(1).center());
    // Clicking the tab itself, unlike setting the index, is what a person does, and it must leave
    // the focus in the entry line; the keys below go to whichever widget has it.
    ASSERT_EQ(QApplication::focusWidget(), form->keywordBasket->txtEnterKeyword());
    // The keyword is never confirmed with Enter, yet the request must carry it: Start has to pick
    // up text still standing in the entry line.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("blue widgets"));
    form->tabAnalyzer->setCurrentIndex(2);
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, form->engineList->Tree(0)->List(
                                                                 form->engineList->Tree(0)->Model().ItemAtRow(0))));
    form->cmdStart->setFocus();
    QTest::keyClick(form->cmdStart, Qt::Key_Space);
    QCoreApplication::processEvents();
    // The count is the total for both starts, so 1 also confirms that the empty start never
    // reached the analysis.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen.Page_SearchKeywords, QStringLiteral("blue widgets"));
    EXPECT_EQ(seen.Page_SearchEngine, form->engineList->SelectedItem());
    EXPECT_EQ(form->lblStatus->text(), report);
    EXPECT_EQ(form->Values().ResultsPath, report);
    EXPECT_EQ(IAnalyzerForm::RunningForm(), nullptr);
    EXPECT_TRUE(form->cmdStart->isEnabled());
}

// No analysis window is opened by the test itself, so the single one found must come from the
// builder's call.
TEST_F(AnalyzerFormTest, ThePageBuildersAnalyzeOpensAnAnalysisWindowOnTheBuiltPage)
{
    m_allowSurprises = true;
    const QString page = PathIn(QStringLiteral("built.htm"));
    GeneratorForm builder;
    builder.AnalyzeBuiltPage(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(Windows().first()->TextPage().endsWith(QStringLiteral("built.htm")))
        << Windows().first()->TextPage().toStdString();
}

TEST_F(AnalyzerFormTest, AltWithATabsDigitMovesToThatTab)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    form->txtPage->setFocus();
    QCoreApplication::processEvents();
    // Each digit differs from the tab before it, and the window starts on the first tab, so every
    // step, the last one back to 1 included, is a real move. Digit 4 must give index 3.
    for (int tab : {4, 2, 5, 3, 1}) {
        // The focus may move with the tab, so the receiver is looked up again for each key; the
        // form takes it when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_0 + tab), Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, tab);
    }
}

// Three closings of one window in a row. The first two must leave it open, which is why form can
// still be used after them.
TEST_F(AnalyzerFormTest, ClosingAChangedMissionAsksAndCancelOrAFailedSaveKeepsTheWindow)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TypeInto(form->txtPage, QStringLiteral("http://example.com/a.htm"));
    ASSERT_TRUE(form->Modified());

    Prompts().QueueCustom(3); // Cancel
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(Windows().size(), 1);

    // Yes, then a save onto a folder of the same name: the mission stays open.
    ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("taken.cmis"))));
    // The folder made above occupies the chosen name, so no file can be written there. The answers
    // are used in turn: the question, the file name, the error box. The failed save must call off
    // the closing and leave the mission marked as changed.
    Prompts().QueueCustom(1); // Yes
    Files().QueueSave(PathIn(QStringLiteral("taken.cmis")));
    Prompts().QueueAnswer(PromptAnswer::Ok); // "Write Error"
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_TRUE(form->Modified());

    Prompts().QueueCustom(2); // No
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_F(AnalyzerFormTest, TheEditorLoadsTheLocalPageAndSavesTheTypedEditsBack)
{
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    const QString page = PathIn(QStringLiteral("my page.htm"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the editor
        // loads the page.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>\n<body>blue widgets</body>\n</html>\n");
    }
    TypeInto(form->txtPage, page);
    form->tabAnalyzer->setCurrentIndex(7);
    EXPECT_FALSE(form->cmdEditorSave->isEnabled());
    QTest::mouseClick(form->cmdEditorLoad, Qt::LeftButton);
    EXPECT_TRUE(form->txtEditor->toPlainText().contains(QStringLiteral("blue widgets")));
    // Loading puts text into the editor but is no edit, so there is nothing to save yet.
    EXPECT_FALSE(form->cmdEditorSave->isEnabled());
    SaveWidgetArtefact(*form->SubWindow(), QStringLiteral("critic"), QStringLiteral("analyzer-editor"));

    form->txtEditor->setFocus();
    // Puts the typed comment in front of the html tag, where the comparison below expects it.
    form->txtEditor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->txtEditor, QStringLiteral("<!-- x -->"));
    ASSERT_TRUE(form->cmdEditorSave->isEnabled());
    QTest::mouseClick(form->cmdEditorSave, Qt::LeftButton);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares every byte: the typed text is the only difference, with the line feeds and the
    // final newline kept as they were.
    EXPECT_EQ(file.readAll(), QByteArray("<!-- x --><html>\n<body>blue widgets</body>\n</html>\n"));
    EXPECT_FALSE(form->cmdEditorSave->isEnabled());
}
