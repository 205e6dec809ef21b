#pragma once

// The analysis window as the program opens it (File > New, opening a ".cmis"
// file), on the program's main window, with the helpers its tests drive it by.

#include "app/window_factory.h"
#include "core/data_store.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_mission_file.h"
#include "critic/ianalyzer_form.h"
#include "critic/mod_analyzer.h"
#include "critic/mod_analyzer_top_pages.h"
#include "reports/top_pages_list.h"
#include "critic/results_file_names.h"
#include "critic/top_pages_mission.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/shell/program_window_test.h"
#include "ui/builder/generator_form.h"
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
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace analyzer_window_tests {

// The engine statistics store believes the test engines match parts of
// words, as a new mission's basket does: choosing one asks nothing.
inline void TestEnginesMatchPartsOfWords()
{
    CDataStore& store = GlobalModule::EngineKB();
    for (const char* engine : {"Alpha Search", "Beta Find", "Gamma Soap", "Delta Legacy"}) {
        if (store.GetValue(QString::fromLatin1(engine), QStringLiteral("EnablePartialMatching")).isEmpty()) {
            store.AddRecord(QString::fromLatin1(engine));
            store.SetRecordValue(QStringLiteral("EnablePartialMatching"), QStringLiteral("YES"));
        }
    }
}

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

class AnalyzerWindowTest : public ProgramWindowTest {
public:
    using ScriptedDialogsTest::Files;
    using ScriptedDialogsTest::Prompts;

protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        AnalysisFlags::Reset();
        ASSERT_TRUE(LoadEngineFixtures());
        TestEnginesMatchPartsOfWords();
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
        TopPagesMission::SetLauncher({});
        HelpService::Instance().SetOpener({});
        BrowserLauncher::SetInstance(nullptr);
        Clock::SetInstance(nullptr);
        GlobalModule::CriticKBSubConfig().Clear();
        GlobalModule::EngineKB().Clear();
        AnalysisFlags::Reset();
        ProgramWindowTest::TearDown();
    }

public:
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
    // Clicks the engine's row, on the picker's regional tab when it is not on
    // the first; kept: the engine is the picker's choice afterwards.
    static void ChooseEngine(EngineList& list, const QString& engine, bool kept = true)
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
                if (kept) {
                    ASSERT_EQ(list.SelectedItem(), engine);
                }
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
        ChooseKeyword(*form, QStringLiteral("garden tools"));
        ShowTab(*form, 3);
        ChooseEngine(*form->engineList, engine);
        return form;
    }
    // The Keywords tab: the keyword typed into the entry line that has the
    // focus, Enter lists it, a click on its row chooses it.
    void ChooseKeyword(frmAnalyzer& form, const QString& keyword)
    {
        ShowTab(form, 2);
        KeywordBasket& basket = *form.keywordBasket;
        QWidget* entry = QApplication::focusWidget() ? QApplication::focusWidget() : basket.txtEnterKeyword();
        EXPECT_EQ(entry, basket.txtEnterKeyword());
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, keyword);
        QTest::keyClick(entry, Qt::Key_Return);
        QListWidget& list = *basket.lstKeywords();
        ClickRow(list, list.count() - 1);
        EXPECT_EQ(basket.SelectedKeyword(), keyword);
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
