#pragma once

// The Page Builder window as the program opens it (File > New > Page Builder):
// the real main window with the program's own services, the real engine
// picker and keyword basket, and the helpers its tests drive it by.

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "builder/build_page_command.h"
#include "builder/template_files.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/mission_file_cuts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/builder/generator_form.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launcher.h"
#include "ui/twips.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace generator_window_tests {

// The browser program as the window hands pages to it: recorded, nothing opened.
class BuilderRecordingLauncher : public BrowserLauncher {
public:
    QStringList opened;
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened.append(fileName);
        return 33;
    }
};

class GeneratorFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        ASSERT_TRUE(LoadEngineFixtures());
        for (CDataStore* store : {&GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()}) {
            for (const QString& record : {QStringLiteral("Beta Find"), QStringLiteral("Generic Search Engine")}) {
                store->AddRecord(record);
                store->SetRecordValue(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("3"));
            }
        }
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        RunningMissions::Reset();
        MruList::Instance().Clear();
        OpenMainWindow();
    }
    // The main window with the program's own services, shown.
    void OpenMainWindow()
    {
        m_main = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_main);
        MissionFileCommands::Install(*m_main);
        // The main window's help and connection as the window calls them,
        // recorded; pages go to the external browser, which records them.
        m_main->Services().showHelp = [this](const QString&, qint32, qint32 context) { m_helps.append(context); };
        m_main->Services().insureConnection = [this](bool) { return m_connected; };
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("UseExternalBrowser"), QStringLiteral("1"));
        m_launcher = std::make_shared<BuilderRecordingLauncher>();
        BrowserLauncher::SetInstance(m_launcher);
        m_main->resize(1200, 900);
        m_main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_main.reset();
        AppGlobals::Instance().ClearForms();
        WindowFactory::Instance().Clear();
        MruList::Instance().Clear();
        GeneratorForm::SetEditorPathForTests(QString());
        BrowserLauncher::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }

    // File > New > Page Builder, as the main window offers it.
    GeneratorForm& OpenNew()
    {
        QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuNewPopupMission2"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        QCoreApplication::processEvents();
        for (QMdiSubWindow* sub : m_main->findChildren<QMdiSubWindow*>()) {
            if (auto* form = qobject_cast<GeneratorForm*>(sub->widget()))
                m_form = form;
        }
        EXPECT_NE(m_form, nullptr);
        return *m_form;
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }

    // Alt with the pane's digit, to the widget that has the focus.
    void PressPane(int pane)
    {
        QWidget* target = Focused() ? Focused() : m_form;
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_0 + pane), Qt::AltModifier);
        QCoreApplication::processEvents();
    }

    void TypeInto(const QString& name, const QString& text, int pane)
    {
        PressPane(pane);
        QWidget* widget = m_form->Control(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QWidget* target = widget;
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            target = combo->lineEdit();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        for (const QChar ch : text) {
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    void Click(const QString& name, int pane)
    {
        PressPane(pane);
        auto* button = qobject_cast<QAbstractButton*>(m_form->Control(name));
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QCoreApplication::processEvents();
    }

    // Clicks the engine in the picker; unless refused, it is then the chosen one.
    void ChooseEngine(const QString& engine, bool refused = false)
    {
        PressPane(2);
        auto* list = qobject_cast<EngineList*>(m_form->Control(QStringLiteral("EngineList1")));
        ASSERT_NE(list, nullptr);
        // On the tab that lists it: US/Global Engines, or Regional Engines.
        QStringList shown;
        for (int tab = 0; tab < 2; ++tab) {
            if (list->TabBar()->currentIndex() != tab) {
                QTest::mouseClick(list->TabBar(), Qt::LeftButton, {}, list->TabBar()->tabRect(tab).center());
                QCoreApplication::processEvents();
            }
            TreeList* tree = list->Tree(list->TabBar()->currentIndex());
            const TreeListModel& rows = tree->Model();
            qint32 row = -1;
            for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
                shown << tree->List(rows.ItemAtRow(r));
                if (tree->List(rows.ItemAtRow(r)) == engine)
                    row = r;
            }
            if (row < 0)
                continue;
            const QPoint at(6 + 6, 2 + (row - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
            QTest::mouseClick(tree, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            if (!refused) {
                EXPECT_EQ(list->SelectedItem(), engine);
            }
            return;
        }
        ADD_FAILURE() << engine.toStdString() << " is not offered: " << shown.join(u',').toStdString() << " / "
                      << list->TypeList()->currentText().toStdString();
    }

    // The picker's importance, region and type lists on their first entry,
    // chosen with the keyboard: every engine is offered.
    void ShowEveryEngine(EngineList& list)
    {
        PressPane(2);
        for (QComboBox* combo : {list.ImportanceList(), list.RegionList(), list.TypeList()}) {
            if (!combo || !combo->isVisible())
                continue;
            combo->setFocus(Qt::TabFocusReason);
            QTest::keyClick(combo, Qt::Key_Home);
            QCoreApplication::processEvents();
        }
    }

    // Every entry a build needs, typed and clicked; every advice option on
    // "Continue" and no box after the build.
    void FillInAPage()
    {
        QDir().mkpath(PathIn(QStringLiteral("out")));
        TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("example.com"), 1);
        TypeInto(QStringLiteral("txtOutputDirectory"), PathIn(QStringLiteral("out")), 1);
        TypeInto(QStringLiteral("txtPage"), QStringLiteral("widgets"), 1);
        ChooseEngine(QStringLiteral("Generic Search Engine"));
        TypeInto(QStringLiteral("txtKeywords"), QStringLiteral("blue widgets\ncheap gadgets"), 3);
        Click(QStringLiteral("OptPrompt(3)"), 6);
        for (int group = 2; group <= 7; ++group)
            Click(QStringLiteral("OptPrompt%1(1)").arg(group), 6);
    }

    // Build Page on the changed mission: its save offer is answered No first.
    void StartBuild()
    {
        Prompts().QueueCustom(2);
        Click(QStringLiteral("cmdStart"), 1);
    }

    QString Text(const QString& name) const
    {
        QWidget* widget = m_form->Control(name);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText();
        if (auto* basket = qobject_cast<KeywordBasket*>(widget))
            return basket->KeywordsControlText();
        ADD_FAILURE() << "no text box " << name.toStdString();
        return {};
    }

    // Types characters one by one into the focused widget.
    void TypeKeys(const QString& text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    std::unique_ptr<MainMDIForm> m_main;
    GeneratorForm* m_form = nullptr;
    QList<qint32> m_helps;
    bool m_connected = true;
    std::shared_ptr<BuilderRecordingLauncher> m_launcher;
};

} // namespace generator_window_tests
