// The Page Builder window as the program opens it: the real main window with
// the program's own services, the real engine picker and keyword basket, and
// a person's keys and clicks.

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "builder/build_page_command.h"
#include "builder/template_files.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "core/data_store.h"
#include "reporter/running_missions.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/builder/generator_form.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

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
        m_main = std::make_unique<MainMDIForm>();
        ProgramServices::Install(*m_main);
        MissionFileCommands::Install(*m_main);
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

    void ChooseEngine(const QString& engine)
    {
        PressPane(2);
        auto* list = qobject_cast<EngineList*>(m_form->Control(QStringLiteral("EngineList1")));
        ASSERT_NE(list, nullptr);
        TreeList* tree = list->Tree(0);
        const TreeListModel& rows = tree->Model();
        qint32 row = -1;
        for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
            if (tree->List(rows.ItemAtRow(r)) == engine)
                row = r;
        }
        QStringList shown;
        for (qint32 r = 0; r < rows.DisplayCount(); ++r)
            shown << tree->List(rows.ItemAtRow(r));
        ASSERT_GE(row, 0) << shown.join(u',').toStdString() << " / " << list->TypeList()->currentText().toStdString();
        const QPoint at(6 + 6, 2 + (row - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(list->SelectedItem(), engine);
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

    std::unique_ptr<MainMDIForm> m_main;
    GeneratorForm* m_form = nullptr;
};

} // namespace

TEST_F(GeneratorFormTest, TheNewMissionCommandOpensTheWindowAndAltWithADigitMovesBetweenPanes)
{
    GeneratorForm& form = OpenNew();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Page Builder"));
    EXPECT_EQ(form.CurrentPane(), 1);
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("oGenTab"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_EQ(tabs->tabText(6), QStringLiteral("7. Template"));
    qobject_cast<QWidget*>(form.Control(QStringLiteral("txtPage")))->setFocus();
    for (int pane : {4, 2, 7, 3, 5, 6, 1}) {
        PressPane(pane);
        EXPECT_EQ(form.CurrentPane(), pane);
        SaveWidgetArtefact(*form.SubWindow(), QStringLiteral("builder"), QStringLiteral("pane-%1").arg(pane));
    }
    // The default template was made from the shipped copy.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("TxtTemplate")))->text(),
              TemplateFiles::DefaultTemplatePath());
    EXPECT_TRUE(QFile::exists(TemplateFiles::DefaultTemplatePath()));
    // Ready: no engine, so neither engine option; Stop hidden, Start shown.
    EXPECT_FALSE(form.Control(QStringLiteral("optDefault(0)"))->isEnabled());
    EXPECT_FALSE(form.Control(QStringLiteral("CmdStop"))->isVisible());
    EXPECT_FALSE(form.Item(QStringLiteral("mnuMissionStop"))->isEnabled());
}

TEST_F(GeneratorFormTest, ARefusedBuildBringsUpThePaneAndFocusesTheEntry)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    struct Case {
        QString control;
        QString typed;
        int pane;
        QString title;
        QString focused;
    };
    const QList<Case> cases = {
        {QStringLiteral("txtPage"), QString(), 1, QStringLiteral("Page Name Required"), QStringLiteral("txtPage")},
        {QStringLiteral("txtOutputDirectory"), QStringLiteral("relative/out"), 1, QStringLiteral("Output Directory Required"),
         QStringLiteral("txtOutputDirectory")},
        {QStringLiteral("TxtTemplate"), QStringLiteral("/dev/zero"), 7, QStringLiteral("Template Bad Path/File Name"),
         QStringLiteral("TxtTemplate")},
        {QStringLiteral("txtKeywords"), QString(), 3, QStringLiteral("Primary Keyword/Phrase Required"),
         QStringLiteral("txtKeywords")},
    };
    const int panes[] = {1, 1, 7, 3};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        FillInAPage();
        TypeInto(c.control, c.typed, panes[i++]);
        Prompts().QueueCustom(2);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(QStringLiteral("cmdStart"), 4);
        ASSERT_GE(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, c.title);
        EXPECT_EQ(form.CurrentPane(), c.pane);
        ASSERT_NE(Focused(), nullptr);
        EXPECT_EQ(Focused()->objectName(), c.focused);
        // Restored: every pane and Build Page back.
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("oGenTab"));
        for (int pane = 0; pane < 7; ++pane)
            EXPECT_TRUE(tabs->isTabEnabled(pane));
        EXPECT_TRUE(form.Control(QStringLiteral("cmdStart"))->isVisible());
        EXPECT_FALSE(form.Control(QStringLiteral("CmdStop"))->isVisible());
    }
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("out/widgets.htm"))));
}

TEST_F(GeneratorFormTest, ABuildWritesThePageAndClosingAChangedMissionAsksToSave)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    StartBuild();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    ASSERT_TRUE(QFile::exists(page)) << Prompts().QuestionCount();
    const QByteArray bytes = [&] {
        QFile f(page);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(bytes.contains("<TITLE>Blue Widgets</TITLE>"));
    EXPECT_TRUE(bytes.contains("cheap gadgets"));
    EXPECT_EQ(form.CurrentPane(), 1);
    EXPECT_EQ(Focused()->objectName(), QStringLiteral("txtPage"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("txtPage")))->text(), QStringLiteral("widgets.htm"));
    EXPECT_TRUE(form.Control(QStringLiteral("cmdViewLastPage"))->isVisible());
    SaveWidgetArtefact(*form.SubWindow(), QStringLiteral("builder"), QStringLiteral("after-build"));

    // The mission changed: closing asks, No closes without saving.
    TypeInto(QStringLiteral("txtCompanyName"), QStringLiteral("Acme"), 4);
    Prompts().QueueCustom(2);
    form.SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_GE(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Page Builder Mission Has Changed"));
    EXPECT_TRUE(m_main->findChildren<GeneratorForm*>().isEmpty());
}

TEST_F(GeneratorFormTest, StopInTheFirstYieldEndsTheBuildAndWritesNothing)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    QFile::remove(page);
    // Stop is pressed as soon as the build lets the window breathe.
    auto* start = qobject_cast<QPushButton*>(form.Control(QStringLiteral("cmdStart")));
    bool stopped = false;
    QMetaObject::Connection pressed;
    pressed = QObject::connect(start, &QPushButton::pressed, &form, [&] {
        QObject::disconnect(pressed);
        QTimer::singleShot(0, &form, [&] {
            auto* stop = qobject_cast<QPushButton*>(form.Control(QStringLiteral("CmdStop")));
            stopped = stop->isVisible();
            QTest::mouseClick(stop, Qt::LeftButton);
        });
    });
    Prompts().QueueCustom(2);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(QStringLiteral("cmdStart"), 1);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(form.Building());
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Generation Cancelled"));
    EXPECT_EQ(form.CurrentPane(), 1);
    EXPECT_TRUE(form.Control(QStringLiteral("cmdStart"))->isVisible());
}

TEST_F(GeneratorFormTest, EditNowHandsTheTemplateToTheEditorAsItsOneArgument)
{
    OpenNew();
    const QString record = PathIn(QStringLiteral("argv.txt"));
    const QString editor = PathIn(QStringLiteral("editor.sh"));
    {
        QFile script(editor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(record)
                     + ".tmp\"\nmv \"" + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    GeneratorForm::SetEditorPathForTests(editor);
    const QString strange = PathIn(QStringLiteral("my \"odd\" $(touch pwned); name.htm"));
    TypeInto(QStringLiteral("TxtTemplate"), strange, 7);
    Click(QStringLiteral("CmdEdittemplate"), 7);
    ASSERT_TRUE(QTest::qWaitFor([&record] { return QFile::exists(record); }, 10000));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), strange + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

namespace {

struct RecordingAnalyzer : IAnalyzerForm {
    void Analyze() override {}
    void Analyze(const CAnalyzerInfo& request) override
    {
        page = request.Page_FilePath_Name;
        original = request.Page_OriginalLocation;
        domain = request.Page_DomainName;
        keyword = request.Page_SearchKeywords;
        engine = request.Page_SearchEngine;
        analyzeRequest = request.AnalyzeRequest;
        summarize = request.Page_Summarize;
        compare = request.CompareToEngineStats;
    }
    QString TextPage() const override { return {}; }
    void SetTextPage(const QString&) override {}
    void SetMissionPath(const QString& path) override { missionPath = path; }
    void SetBasketKeywords(const QString& text) override { keywords = text; }

    QString page, original, domain, keyword, engine, missionPath = QStringLiteral("unset"), keywords;
    qint32 analyzeRequest = 0, summarize = 0;
    bool compare = false;
};

} // namespace

TEST_F(GeneratorFormTest, AnalyzeHandsTheBuiltPageToThePageAnalysisOrSaysItIsNotAvailable)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    StartBuild();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    ASSERT_TRUE(QFile::exists(page));
    // Without an analysis window registered (the program registers one).
    GeneratorForm::SetAnalyzerFormMaker({});
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(QStringLiteral("CmdCritic"), 1);
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("This option is currently not available in this version."));

    RecordingAnalyzer analyzer;
    GeneratorForm::SetAnalyzerFormMaker([&analyzer] { return &analyzer; });
    Click(QStringLiteral("CmdCritic"), 1);
    GeneratorForm::SetAnalyzerFormMaker({});
    EXPECT_EQ(analyzer.page, page);
    EXPECT_EQ(analyzer.original, page);
    EXPECT_EQ(analyzer.domain, QStringLiteral("example.com"));
    EXPECT_EQ(analyzer.keyword, QStringLiteral("blue widgets"));
    EXPECT_EQ(analyzer.engine, QStringLiteral("Generic Search Engine"));
    EXPECT_EQ(analyzer.analyzeRequest, 2);
    EXPECT_EQ(analyzer.summarize, 1);
    EXPECT_TRUE(analyzer.compare);
    EXPECT_TRUE(analyzer.missionPath.isEmpty());
    EXPECT_EQ(analyzer.keywords, QStringLiteral("blue widgets, cheap gadgets"));
    (void)form;
}

TEST_F(GeneratorFormTest, ACustomColourAsksForItsCodeAndCancelGoesBackToWhite)
{
    GeneratorForm& form = OpenNew();
    PressPane(7);
    auto* list = qobject_cast<QComboBox*>(form.Control(QStringLiteral("CmbFontColor")));
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // Down to "White" with the keyboard, then once more to "CUSTOM COLOR";
    // Cancel in the box that comes.
    while (list->currentIndex() < 15)
        QTest::keyClick(list, Qt::Key_Down);
    Prompts().QueueCustom(3);
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 15);
    EXPECT_FALSE(form.Control(QStringLiteral("TxtFontcolor"))->isVisible());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Custom Code Entry Required"));
    // Enter Code: the code box shows and takes the focus.
    Prompts().QueueCustom(1);
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 16);
    EXPECT_TRUE(form.Control(QStringLiteral("TxtFontcolor"))->isVisible());
    EXPECT_EQ(Focused()->objectName(), QStringLiteral("TxtFontcolor"));
}

TEST_F(GeneratorFormTest, CustomSettingsAreMadeInTheOptionsDialogAndKeptByOk)
{
    GeneratorForm& form = OpenNew();
    ChooseEngine(QStringLiteral("Generic Search Engine"));
    Click(QStringLiteral("optDefault(1)"), 2);
    ASSERT_TRUE(form.Control(QStringLiteral("cmdOptions"))->isEnabled());
    bool seen = false;
    // The dialog is answered once it is up: a timer that the press of
    // "Options..." starts and that looks until the dialog is there.
    QTimer looker;
    looker.setInterval(0);
    auto* optionsButton = qobject_cast<QPushButton*>(form.Control(QStringLiteral("cmdOptions")));
    QObject::connect(optionsButton, &QPushButton::pressed, &looker, qOverload<>(&QTimer::start));
    QObject::connect(&looker, &QTimer::timeout, &form, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        looker.stop();
        seen = dialog->objectName() == QLatin1String("frmGeneratorOptions");
        SaveWidgetArtefact(*dialog, QStringLiteral("builder"), QStringLiteral("options-dialog"));
        // Every box off: the question, answered No, keeps the dialog open.
        for (int i = 1; i <= 7; ++i) {
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ChkDefaults(%1)").arg(i));
            if (box->isChecked() && box->isVisible())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            else if (box->isChecked())
                box->setChecked(false); // the hidden box of links, as a mission file may bring it
        }
        Prompts().QueueAnswer(PromptAnswer::No);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        auto* meta = dialog->findChild<QCheckBox*>(QStringLiteral("ChkDefaults(1)"));
        QTest::mouseClick(meta, Qt::LeftButton, {}, QPoint(6, meta->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    Click(QStringLiteral("cmdOptions"), 2);
    EXPECT_TRUE(seen);
    const auto& options = form.Entries().GeneratorOptions;
    EXPECT_EQ(options[0], 1);
    EXPECT_EQ(options[1], 1);
    for (int i = 2; i <= 8; ++i)
        EXPECT_EQ(options[i], 0) << i;
    EXPECT_TRUE(form.Entries().MissionChanged);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("All Options Unchecked"));
}
