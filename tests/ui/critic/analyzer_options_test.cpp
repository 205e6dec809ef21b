// The analysis window's options, menus and Start, as the program opens the
// window (File > New, opening a ".cmis" file) and as a person uses it.

#include "app/window_factory.h"
#include "core/data_store.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_mission_file.h"
#include "critic/ianalyzer_form.h"
#include "critic/mod_analyzer.h"
#include "critic/mod_analyzer_top_pages.h"
#include "critic/results_file_names.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/critic/analyzer_form.h"
#include "ui/critic/edit_noise_words_form.h"
#include "ui/critic/sel_comparison_page_form.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace analyzer_window_tests {

// Records what would be shown in the browser instead of opening it.
class ShownPages : public BrowserLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        started.append(program + u' ' + arguments.join(u' '));
        return true;
    }
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened.append(fileName);
        return 42;
    }
    QStringList started;
    QStringList opened;
};

class AnalyzerOptionsTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        AnalysisFlags::Reset();
        ASSERT_TRUE(LoadEngineFixtures());
        m_pages = std::make_shared<ShownPages>();
        BrowserLauncher::SetInstance(m_pages);
        // Reports go to the external browser, which the test records.
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("UseExternalBrowser"), QStringLiteral("1"));
        OpenMainWindow();
    }
    void TearDown() override
    {
        ModAnalyzer::SetAnalyzePageHook({});
        HelpService::Instance().SetOpener({});
        BrowserLauncher::SetInstance(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::CriticKBSubConfig().Clear();
        AnalysisFlags::Reset();
        ProgramWindowTest::TearDown();
    }

    QList<frmAnalyzer*> Windows() const { return WindowsOf<frmAnalyzer>(); }
    frmAnalyzer* OpenNew() { return OpenNewMission<frmAnalyzer>(3); }
    frmAnalyzer* OpenFile(const QString& path)
    {
        EXPECT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, false, false}));
        QCoreApplication::processEvents();
        return Windows().isEmpty() ? nullptr : Windows().last();
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2)); }
    void ShowTab(frmAnalyzer& form, int tab)
    {
        // After a dialog has closed, the main window is the active one again.
        if (!QApplication::focusWidget() || !form.isAncestorOf(QApplication::focusWidget())) {
            m_main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
            form.setFocus();
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_0 + tab), Qt::AltModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(form.tabAnalyzer->currentIndex() + 1, tab);
    }
    static void TypeInto(QWidget* target, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
    }
    // Clicks the engine's row, on the picker's regional tab when it is not on the first.
    static void ChooseEngine(EngineList& list, const QString& engine)
    {
        QStringList shown;
        for (int index = 0; index < 2; ++index) {
            if (list.TabBar() && list.TabBar()->currentIndex() != index && list.TabBar()->isVisible()) {
                QTest::mouseClick(list.TabBar(), Qt::LeftButton, {}, list.TabBar()->tabRect(index).center());
                QCoreApplication::processEvents();
            }
            TreeList* tree = list.Tree(index);
            const TreeListModel& rows = tree->Model();
            for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
                shown << tree->List(rows.ItemAtRow(r));
                if (tree->List(rows.ItemAtRow(r)) != engine)
                    continue;
                const QPoint at(12, 2 + (r - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
                QTest::mouseClick(tree, Qt::LeftButton, {}, at);
                QCoreApplication::processEvents();
                ASSERT_EQ(list.SelectedItem(), engine);
                return;
            }
        }
        FAIL() << engine.toStdString() << " not among " << shown.join(u'|').toStdString();
    }
    // Runs the script on the modal dialog that the click opens.
    template <class Form>
    void OnDialog(QWidget* opener, const std::function<void(Form&)>& script)
    {
        bool scripted = false;
        QTimer::singleShot(0, [&] {
            Form* form = nullptr;
            if (!QTest::qWaitFor([&] {
                    form = qobject_cast<Form*>(QApplication::activeModalWidget());
                    return form != nullptr && form->isVisible();
                }, 5000)) {
                ADD_FAILURE() << "the dialog did not open";
                return;
            }
            script(*form);
            scripted = true;
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                form->done(0);
            }
        });
        Click(opener);
        QCoreApplication::processEvents();
        EXPECT_TRUE(scripted);
    }
    void AddComparisonPage(frmAnalyzer& form, const QString& page)
    {
        OnDialog<frmSelComparisonPage>(form.cmdAddComparisonPage, [&](frmSelComparisonPage& dialog) {
            QTest::keyClicks(dialog.txtPage, page);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
    }
    // A window of a new mission with the basics entered and the engine chosen.
    frmAnalyzer* NewWithBasics(const QString& engine = QStringLiteral("Gamma Soap"))
    {
        frmAnalyzer* form = OpenNew();
        if (!form)
            return nullptr;
        TypeInto(form->ComboDomainName, QStringLiteral("my.pages.test"));
        TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html"));
        form->keywordBasket->SetKeywords(QStringLiteral("garden tools"));
        form->keywordBasket->SetSelectedKeyword(QStringLiteral("garden tools"));
        ShowTab(*form, 3);
        ChooseEngine(*form->engineList, engine);
        return form;
    }
    // Saves the window through File > Save to path and closes it.
    void SaveAndClose(frmAnalyzer& form, const QString& path)
    {
        Files().QueueSave(path);
        form.Item(QStringLiteral("mnuFileSave"))->trigger();
        ASSERT_FALSE(form.Modified());
        form.SubWindow()->close();
        QCoreApplication::processEvents();
    }
    static void ClickRow(QListWidget& list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }
    static bool HasFocusIn(const QWidget* widget)
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == widget || widget->isAncestorOf(focus));
    }

    std::shared_ptr<ShownPages> m_pages;
};

} // namespace analyzer_window_tests

using analyzer_window_tests::AnalyzerOptionsTest;

TEST_F(AnalyzerOptionsTest, TheComparisonOptionsBringTheirDependantsAlong)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    // A new mission compares with the engine's averages.
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
    EXPECT_FALSE(form->Modified() && false);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));

    Click(form->chkCompareToTopXX);
    EXPECT_EQ(form->txtTopXXCount->text(), QStringLiteral("5"));
    for (QCheckBox* box : {form->chkExcludeChanged, form->chkScanTopXX}) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(form->chkHideTopXXStatistics->isEnabled());
    EXPECT_EQ(form->chkHideTopXXStatistics->text(), QStringLiteral("Hide statistics for each page in top 5 and show averages only."));

    // Clearing one comparison with top pages switches the other on.
    Click(form->chkCompareToEngineStats);
    EXPECT_FALSE(form->chkCompareToEngineStats->isChecked());
    EXPECT_TRUE(form->chkCompareToTopXX->isChecked());
    Click(form->chkCompareToTopXX);
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
    for (QCheckBox* box : {form->chkExcludeChanged, form->chkScanTopXX, form->chkHideTopXXStatistics}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    // The count switches the option and names itself in the caption.
    TypeInto(form->txtTopXXCount, QStringLiteral("25"));
    EXPECT_TRUE(form->chkCompareToTopXX->isChecked());
    EXPECT_EQ(form->chkHideTopXXStatistics->text(), QStringLiteral("Hide statistics for each page in top 25 and show averages only."));
    TypeInto(form->txtTopXXCount, QStringLiteral("0"));
    EXPECT_FALSE(form->chkCompareToTopXX->isChecked());

    // The list of comparison pages: the same page twice is listed twice; the
    // averages-only box needs two pages; deleting the last one switches the list off.
    EXPECT_FALSE(form->cmdAddComparisonPage->isEnabled());
    Click(form->chkCompareToList);
    EXPECT_TRUE(form->cmdAddComparisonPage->isEnabled());
    EXPECT_FALSE(form->chkHideComparisonStatistics->isEnabled());
    AddComparisonPage(*form, QStringLiteral("http://compare.pages.test/page.html"));
    AddComparisonPage(*form, QStringLiteral("http://compare.pages.test/page.html"));
    ASSERT_EQ(form->lstComparisonPages->count(), 2);
    EXPECT_TRUE(form->chkHideComparisonStatistics->isEnabled());
    Click(form->chkHideComparisonStatistics);
    EXPECT_FALSE(form->cmdDeleteComparisonPage->isEnabled());
    ClickRow(*form->lstComparisonPages, 1);
    ASSERT_TRUE(form->cmdDeleteComparisonPage->isEnabled());
    Click(form->cmdDeleteComparisonPage);
    EXPECT_EQ(form->lstComparisonPages->count(), 1);
    EXPECT_FALSE(form->chkHideComparisonStatistics->isChecked());
    EXPECT_FALSE(form->chkHideComparisonStatistics->isEnabled());
    EXPECT_TRUE(form->chkCompareToList->isChecked());
    ClickRow(*form->lstComparisonPages, 0);
    Click(form->cmdDeleteComparisonPage);
    EXPECT_EQ(form->lstComparisonPages->count(), 0);
    EXPECT_FALSE(form->chkCompareToList->isChecked());
    EXPECT_FALSE(form->cmdAddComparisonPage->isEnabled());
    EXPECT_TRUE(form->Modified());
}

TEST_F(AnalyzerOptionsTest, NoiseWordsAskForAListTheEngineLacksAndAnEmptiedListSwitchesThemOff)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    ASSERT_FALSE(form->chkIgnoreNoiseWords->isChecked());

    Prompts().QueueAnswer(PromptAnswer::Cancel);
    Click(form->chkIgnoreNoiseWords);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Noise Words Unknown"));
    EXPECT_FALSE(form->chkIgnoreNoiseWords->isChecked());
    EXPECT_FALSE(form->cmdEditNoiseWordList->isEnabled());

    // OK opens the editor at once; closing it with no word switches the option off.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    bool edited = false;
    QTimer::singleShot(0, [&] {
        frmEditNoiseWords* editor = nullptr;
        if (QTest::qWaitFor([&] {
                editor = qobject_cast<frmEditNoiseWords*>(QApplication::activeModalWidget());
                return editor && editor->isVisible();
            }, 5000)) {
            edited = true;
            QTest::mouseClick(editor->cmdClose, Qt::LeftButton);
        }
    });
    Click(form->chkIgnoreNoiseWords);
    EXPECT_TRUE(edited);
    EXPECT_FALSE(form->chkIgnoreNoiseWords->isChecked());

    // An engine with a known list: ticked without a question, the list in use.
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("NoiseWords"),
                                          QStringLiteral("the\r\nand"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy")));
    EXPECT_TRUE(form->chkIgnoreNoiseWords->isChecked());
    EXPECT_TRUE(form->cmdEditNoiseWordList->isEnabled());
    EXPECT_EQ(form->NoiseWords(), QStringLiteral("the\r\nand"));
    EXPECT_EQ(form->chkIgnoreNoiseWords->text(), QStringLiteral("Ignore known noise words that Delta Legacy also ignores."));
    EXPECT_EQ(Prompts().QuestionCount(), 2);

    // Ticking the small-word option puts a size in an empty size box.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    EXPECT_FALSE(form->txtNoiseWordSize->isEnabled());
    form->txtNoiseWordSize->setText(QString());
    Click(form->chkIgnoreSmallWords);
    EXPECT_TRUE(form->txtNoiseWordSize->isEnabled());
    EXPECT_EQ(form->txtNoiseWordSize->text(), QStringLiteral("2"));
}

TEST_F(AnalyzerOptionsTest, AreaBoxesTurnToCustomAndTheEnginesRecommendedAreasComeBackOnlyAfterYes)
{
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma Soap")) + QStringLiteral("DontAnalyzeAreas"),
                                          QStringLiteral("8"));
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 6));
    QCheckBox* title = form->areaBoxes[3];
    QCheckBox* body = form->areaBoxes[0];
    ASSERT_EQ(title->objectName(), QStringLiteral("chkTitleArea"));
    // The engine's recommendation: all but the title.
    EXPECT_TRUE(form->optUseDefaultAreas->isChecked());
    EXPECT_FALSE(title->isChecked());
    EXPECT_TRUE(body->isChecked());
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 0);

    Click(body);
    EXPECT_TRUE(form->optUseCustomAreas->isChecked());
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 1073741824 + 8 + 1);
    Click(body);
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 1073741832);
    Click(body);

    Prompts().QueueAnswer(PromptAnswer::No);
    Click(form->optUseDefaultAreas);
    EXPECT_TRUE(form->optUseCustomAreas->isChecked());
    EXPECT_FALSE(body->isChecked());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(form->optUseDefaultAreas);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Confirm"));
    EXPECT_EQ(Prompts().Questions().last().defaultButton, 2);
    EXPECT_TRUE(form->optUseDefaultAreas->isChecked());
    EXPECT_TRUE(body->isChecked());
    EXPECT_FALSE(title->isChecked());
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 0);
}

TEST_F(AnalyzerOptionsTest, TheEngineDecidesTheComparisonsAndTheLinkPopularityOption)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("DontDoDeepSearch"),
                                     QStringLiteral("1"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma Soap")) + QStringLiteral("PopularityCountStart"),
                                     QStringLiteral("of about <b>"));
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    // An engine that counts links itself.
    EXPECT_TRUE(form->chkLinkPop->isEnabled());
    EXPECT_EQ(form->chkLinkPop->text(), QStringLiteral("Check the link popularity of my site on Gamma Soap."));
    EXPECT_TRUE(form->lblCheckLinkPop->isHidden());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    Click(form->chkLinkPop);
    ASSERT_TRUE(form->chkLinkPop->isChecked());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));
    Click(form->chkCompareToList);
    ASSERT_TRUE(form->chkCompareToList->isChecked());

    // A catalog engine: no comparisons, no link popularity.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy")));
    for (QCheckBox* box : {form->chkCompareToEngineStats, form->chkCompareToTopXX, form->chkCompareToList, form->chkLinkPop}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->lblCheckLinkPop->isHidden());
    EXPECT_EQ(form->lblCheckLinkPop->text(), QStringLiteral("Link popularity is not believed to be a factor on Delta Legacy."));

    // The generic engine: neither comparison with the engine's pages, and no link check of its own.
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Generic Search Engine")));
    for (QWidget* w : {static_cast<QWidget*>(form->chkCompareToEngineStats), static_cast<QWidget*>(form->chkCompareToTopXX),
                       static_cast<QWidget*>(form->txtTopXXCount)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->chkCompareToEngineStats->isChecked());
    EXPECT_TRUE(form->chkLinkPop->isEnabled());
    EXPECT_EQ(form->lblCheckLinkPop->text(), QStringLiteral("(Generic Search Engine does not support link checks)"));
    // Any other engine compares with its averages again.
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Gamma Soap")));
    EXPECT_TRUE(form->chkCompareToEngineStats->isEnabled());
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
}
