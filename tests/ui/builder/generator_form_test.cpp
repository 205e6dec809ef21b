// The Page Builder window as the program opens it: the real main window with
// the program's own services, the real engine picker and keyword basket, and
// a person's keys and clicks.

#include "tests/ui/builder/generator_window_test.h"

#include "app/shutdown.h"

#include "services/engine_list_lookups.h"
#include "shell/help_service.h"

using generator_window_tests::BuilderRecordingLauncher;
using generator_window_tests::GeneratorFormTest;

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
    // Ready on the generic engine a new mission starts with: both engine
    // options, "Options..." only for custom settings; Stop hidden, Start shown.
    EXPECT_EQ(qobject_cast<EngineList*>(form.Control(QStringLiteral("EngineList1")))->SelectedItem(),
              QStringLiteral("Generic Search Engine"));
    EXPECT_TRUE(form.Control(QStringLiteral("optDefault(0)"))->isEnabled());
    EXPECT_FALSE(form.Control(QStringLiteral("cmdOptions"))->isEnabled());
    EXPECT_FALSE(form.Entries().MissionChanged);
    EXPECT_FALSE(form.Control(QStringLiteral("CmdStop"))->isVisible());
    EXPECT_FALSE(form.Item(QStringLiteral("mnuMissionStop"))->isEnabled());
    // The line before View Results is a separator, not an empty entry that can be chosen.
    QStringList items;
    for (QAction* item : form.Menu(QStringLiteral("mnuMission"))->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, (QStringList{"&Start", "&Pause", "Sto&p", "-", "&View Results"}));
}

// The Page Builder offers the engines that page analysis serves: an engine
// the definitions leave out of the analysis is not in its list.
TEST_F(GeneratorFormTest, EnginesLeftOutOfTheAnalysisAreNotOffered)
{
    const QStringList product = GlobalModule::GetEngineList().split(u',', Qt::SkipEmptyParts);
    ASSERT_GE(product.size(), 2);
    const QString left = product.first().trimmed();
    GlobalModule::EngineConfig().Set(QStringLiteral("EnginelistCriticSuppressed"), left);
    GeneratorForm& form = OpenNew();
    auto* list = qobject_cast<EngineList*>(form.Control(QStringLiteral("EngineList1")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsInList(left)) << left.toStdString();
    EXPECT_TRUE(list->IsInList(product.at(1).trimmed()));
    GlobalModule::EngineConfig().Set(QStringLiteral("EnginelistCriticSuppressed"), QString());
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
    // The save offer was answered No: the build leaves the mission changed.
    EXPECT_TRUE(form.Entries().MissionChanged);

    // The mission changed: closing asks; Cancel keeps the window, No closes
    // without saving.
    TypeInto(QStringLiteral("txtCompanyName"), QStringLiteral("Acme"), 4);
    Prompts().QueueCustom(3);
    form.SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_GE(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().buttonTexts, QStringList({"&Yes", "&No", "&Cancel"}));
    EXPECT_EQ(m_main->findChildren<GeneratorForm*>().size(), 1);
    EXPECT_TRUE(form.Entries().MissionChanged);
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
    EXPECT_FALSE(form.Control(QStringLiteral("LabFontColorcode"))->isVisible());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Custom Code Entry Required"));
    // Enter Code: the code box shows and takes the focus.
    Prompts().QueueCustom(1);
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 16);
    EXPECT_TRUE(form.Control(QStringLiteral("TxtFontcolor"))->isVisible());
    EXPECT_TRUE(form.Control(QStringLiteral("LabFontColorcode"))->isVisible());
    EXPECT_FALSE(form.Control(QStringLiteral("LabColorcode"))->isVisible());
    EXPECT_EQ(Focused()->objectName(), QStringLiteral("TxtFontcolor"));

    // Leaving the box with a code that is no colour is told at once, and the person comes back to it.
    auto* code = qobject_cast<QLineEdit*>(form.Control(QStringLiteral("TxtFontcolor")));
    const struct {
        const char* typed;
        bool valid;
        const char* shown;
    } codes[] = {{"gg00zz", false, "GG00ZZ"}, {"#00ff0", true, "#00FF0"}, {"00ff00", true, "00FF00"}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.typed);
        Prompts().Clear();
        if (!c.valid)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(code, QString::fromLatin1(c.typed));
        QTest::keyClick(code, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(code->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(Prompts().QuestionCount(), c.valid ? 0 : 1);
        if (!c.valid) {
            EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Invalid Color Code"));
            EXPECT_EQ(form.CurrentPane(), 7);
            EXPECT_EQ(Focused(), code);
        } else {
            EXPECT_NE(Focused(), code);
            QTest::mouseClick(code, Qt::LeftButton);
        }
    }
    EXPECT_EQ(form.Entries().TextColor, QStringLiteral("00FF00"));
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

TEST_F(GeneratorFormTest, LeavingTheSetupBoxesCleansThemAndTheLinkFollowsTheDomainUntilEdited)
{
    GeneratorForm& form = OpenNew();
    const QString out = PathIn(QStringLiteral("out"));
    QDir().mkpath(out);
    // Each box is left by clicking into the next one.
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("HTTPS://Example.com"), 1);
    TypeInto(QStringLiteral("txtPage"), QStringLiteral("my blue page"), 1);
    EXPECT_EQ(Text(QStringLiteral("cmbDomainName")), QStringLiteral("Example.com"));
    TypeInto(QStringLiteral("txtOutputDirectory"), out, 1);
    EXPECT_EQ(Text(QStringLiteral("txtPage")), QStringLiteral("my-blue-page"));
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("shop.example.com"), 1);
    // The folder gets its separator and, being there, is remembered.
    EXPECT_EQ(Text(QStringLiteral("txtOutputDirectory")), out + QLatin1Char('/'));
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                       QStringLiteral("OutputDirectory")),
              out + QLatin1Char('/'));
    TypeInto(QStringLiteral("txtPage"), QStringLiteral("widgets.htm"), 1);
    EXPECT_EQ(Text(QStringLiteral("txtURL")), QStringLiteral("http://shop.example.com/"));

    // Once the person edits the link, it no longer follows the domain.
    TypeInto(QStringLiteral("txtURL"), QStringLiteral("http://example.com/home"), 4);
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("other.com"), 1);
    TypeInto(QStringLiteral("txtPage"), QStringLiteral("widgets.htm"), 1);
    EXPECT_EQ(Text(QStringLiteral("txtURL")), QStringLiteral("http://example.com/home"));

    // Two domains are refused on leaving: pane 1, the focus back, the text kept.
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("a.com, b.com"), 1);
    const int before = Prompts().QuestionCount();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    PressPane(4);
    ASSERT_EQ(Prompts().QuestionCount(), before + 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Invalid Domain"));
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("Please enter one domain only and remove the comma from the domain name."));
    EXPECT_EQ(form.CurrentPane(), 1);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->objectName(), QStringLiteral("cmbDomainName"));
    EXPECT_EQ(Text(QStringLiteral("cmbDomainName")), QStringLiteral("a.com, b.com"));
    EXPECT_EQ(Text(QStringLiteral("txtURL")), QStringLiteral("http://example.com/home"));
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("a.com"), 1);
}

TEST_F(GeneratorFormTest, TheDomainListTheLastDomainAndTheStoredSizeOpenTheWindow)
{
    GlobalModule::UserConfig().Set(QStringLiteral("UserDomainList"), QStringLiteral("shop.example.com;blog.example.com"));
    const QString settings = CommonProcs::SettingsFile();
    CommonProcs::WriteSetting(settings, QStringLiteral("Application"), QStringLiteral("LastDomain"),
                              QStringLiteral("first.com,second.com"));
    CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("GeneratorWidth"),
                              QStringLiteral("11250"));
    CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("GeneratorHeight"),
                              QStringLiteral("8250"));
    GeneratorForm& form = OpenNew();
    // The main window shows it maximised; its normal size is the stored one.
    form.SubWindow()->showNormal();
    QCoreApplication::processEvents();
    auto* domains = qobject_cast<QComboBox*>(form.Control(QStringLiteral("cmbDomainName")));
    ASSERT_NE(domains, nullptr);
    ASSERT_EQ(domains->count(), 2);
    EXPECT_EQ(domains->itemText(1), QStringLiteral("blog.example.com"));
    EXPECT_EQ(domains->currentText(), QStringLiteral("first.com"));
    EXPECT_EQ(form.size(), QSize(Twips::TwipsToPixelsX(11250), Twips::TwipsToPixelsY(8250)));
    EXPECT_FALSE(form.Entries().MissionChanged);

    // The tab strip and the bar follow the window's size by the twips rule.
    const auto placedByRule = [&form] {
        const GeneratorForm::PaneGeometry g = GeneratorForm::LayoutFor(
            qRound(Twips::PixelsToTwipsX(form.width())), qRound(Twips::PixelsToTwipsY(form.height())));
        EXPECT_EQ(form.Control(QStringLiteral("oGenTab"))->geometry(),
                  Twips::ToPixels(g.tabLeft, g.tabTop, g.tabWidth, g.tabHeight));
        EXPECT_EQ(form.Control(QStringLiteral("fraButtonContainer"))->y(), Twips::ToPixels(0, g.buttonTop, 0, 0).y());
        const QWidget* bar = form.Control(QStringLiteral("fraButtonContainer"));
        EXPECT_LE(bar->geometry().bottom(), form.height());
    };
    placedByRule();
    form.SubWindow()->resize(form.SubWindow()->size() + QSize(150, 90));
    QCoreApplication::processEvents();
    placedByRule();
    // Smaller than the least size: the window snaps back to it.
    form.SubWindow()->resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_GE(qRound(Twips::PixelsToTwipsX(form.SubWindow()->width())), GeneratorForm::MinWidthTwips - 15);
    placedByRule();
    SaveWidgetArtefact(*form.SubWindow(), QStringLiteral("builder"), QStringLiteral("least-size"));

    // The rule itself, in twips, at the least size.
    const GeneratorForm::PaneGeometry least = GeneratorForm::LayoutFor(9600, 7200);
    EXPECT_EQ((QList<int>{least.tabLeft, least.tabTop, least.tabWidth, least.tabHeight, least.buttonTop}),
              (QList<int>{120, 120, 9360, 6495, 6735}));

    // Closing a normal window stores its size.
    const int width = qRound(Twips::PixelsToTwipsX(form.width()));
    form.SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(CommonProcs::ReadSetting(settings, QStringLiteral("Main Window"), QStringLiteral("GeneratorWidth")).toInt(),
              width);
}

TEST_F(GeneratorFormTest, HelpTipLinksAndTheBrowserGoThroughTheMainWindow)
{
    GeneratorForm& form = OpenNew();
    // Help shows the topic of the pane in front.
    Click(QStringLiteral("cmdHelp"), 2);
    Click(QStringLiteral("cmdHelp"), 4);
    EXPECT_EQ(m_helps, (QList<qint32>{397, 178}));
    m_helps.clear();
    // Each tip link shows its own topic.
    struct Tip {
        const char* link;
        int pane;
        qint32 topic;
    };
    const Tip tips[] = {{"lblTitleTips", 4, 164},        {"lblHeadingTips", 4, 165}, {"lblBodyTips", 4, 166},
                        {"lblURLTips", 4, 167},          {"lblLinkTips", 4, 206},    {"lblMetaKeywordTips", 5, 237},
                        {"lblMetaDescriptionTips", 5, 238}};
    QList<qint32> expected;
    for (const Tip& tip : tips) {
        PressPane(tip.pane);
        QWidget* link = form.Control(QString::fromLatin1(tip.link));
        ASSERT_NE(link, nullptr) << tip.link;
        EXPECT_TRUE(link->isVisible()) << tip.link;
        EXPECT_EQ(link->cursor().shape(), Qt::WhatsThisCursor);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        expected << tip.topic;
    }
    EXPECT_EQ(m_helps, expected);

    // The built page and the template go to the browser.
    FillInAPage();
    StartBuild();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    ASSERT_TRUE(QFile::exists(page));
    Click(QStringLiteral("cmdViewLastPage"), 1);
    Click(QStringLiteral("CmdViewtemplate"), 7);
    EXPECT_EQ(m_launcher->opened, (QStringList{page, TemplateFiles::DefaultTemplatePath()}));
}

TEST_F(GeneratorFormTest, AnEngineWarningWithoutAConnectionOffersItsHelpTopic)
{
    CDataStore& store = GlobalModule::EngineKBPt();
    store.FindRecord(QStringLiteral("Generic Search Engine"));
    store.SetRecordValue(QStringLiteral("GeneratorWarningName"), QStringLiteral("GenericWarning"));
    store.SetRecordValue(QStringLiteral("GenericWarning"), QStringLiteral("Pages for every engine at once are weak."));
    store.SetRecordValue(QStringLiteral("GenericWarningURL"), QStringLiteral("https://example.com/why"));
    m_connected = false;
    GeneratorForm& form = OpenNew();
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    // The warning comes as the engine is chosen.
    Prompts().QueueCustom(2); // the warning: Tell Me More
    Prompts().QueueHelp();    // No Connection: Help, the box stays
    Prompts().QueueAnswer(PromptAnswer::Ok);
    FillInAPage();
    HelpService::Instance().SetOpener({});
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Engine Warning"));
    const ScriptedPrompt::Question& box = Prompts().Questions().at(1);
    EXPECT_EQ(box.title, QStringLiteral("No Connection"));
    EXPECT_EQ(box.icon, PromptIcon::Exclamation);
    EXPECT_EQ(box.help.topic, 94);
    EXPECT_EQ(box.helpPresses, 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("/help/topic-94.htm"))) << shown.first().toStdString();
    EXPECT_TRUE(m_launcher->opened.isEmpty());
    // Told once: the build does not warn again and writes the page.
    Prompts().QueueCustom(2); // the save offer: No
    Click(QStringLiteral("cmdStart"), 7);
    EXPECT_EQ(Prompts().QuestionCount(), 3);
    EXPECT_FALSE(form.Building());
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("out/widgets.htm"))));
}

TEST_F(GeneratorFormTest, ChoosingAnEngineThePageBuilderCannotServeIsRefusedAtOnceOnItsPane)
{
    ConfigStore& defs = GlobalModule::EngineConfig();
    const auto set = [&defs](const char* engine, const char* setting, const char* value) {
        defs.Set(CommonProcs::EngineKey(QString::fromLatin1(engine)) + QString::fromLatin1(setting), QString::fromLatin1(value));
    };
    GeneratorForm& form = OpenNew();
    auto* list = qobject_cast<EngineList*>(form.Control(QStringLiteral("EngineList1")));
    ASSERT_NE(list, nullptr);
    // The picker offers only engines needing created pages; the person asks for every engine.
    ShowEveryEngine(*list);
    const struct {
        const char* engine;
        std::initializer_list<std::pair<const char*, const char*>> settings;
        const char* title;
        const char* text;
    } refused[] = {
        {"Gamma Soap", {{"Type", "2"}}, "Directory Based Engine", "Gamma Soap is a directory based engine"},
        {"Delta Legacy", {{"Type", "3"}}, "Pay Per Click Engine", "Delta Legacy is a pay-per-click engine"},
        {"Gamma Soap", {{"Type", "3"}, {"GeneratorCustomMsg", "Gamma sells clicks, not pages."}}, "",
         "Gamma sells clicks, not pages."},
        {"Gamma Soap", {{"Type", " 1 "}, {"RunGenerator", " 0 "}}, "", "Gamma sells clicks"},
        {"Gamma Soap",
         {{"Type", "1"}, {"RunGenerator", ""}, {"GeneratorCustomMsg", ""}, {"EngineDisabled", "<b>Gamma Soap</b> is closed."}},
         "Engine is Disabled", "Gamma Soap is closed."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        for (const auto& [setting, value] : c.settings)
            set(c.engine, setting, value);
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        PressPane(1);
        ChooseEngine(QString::fromLatin1(c.engine), true);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& asked = Prompts().Questions().first();
        EXPECT_EQ(asked.title, QString::fromLatin1(c.title));
        EXPECT_TRUE(asked.text.startsWith(QString::fromLatin1(c.text))) << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(QLatin1Char('<')));
        // Unchosen, on its pane, with the focus in the list for another choice.
        EXPECT_EQ(list->SelectedItem(), QString());
        EXPECT_EQ(form.CurrentPane(), 2);
        ASSERT_NE(Focused(), nullptr);
        EXPECT_TRUE(list->isAncestorOf(Focused())) << Focused()->objectName().toStdString();
        // Leaving the list with no engine says nothing more.
        PressPane(3);
        EXPECT_EQ(Prompts().QuestionCount(), 1);
    }
    // An engine the Page Builder serves is taken without a word.
    ChooseEngine(QStringLiteral("Generic Search Engine"));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

TEST_F(GeneratorFormTest, AnEngineWithoutAKnowledgeBaseRecordIsToldOnChoosingAndOnLeavingTheList)
{
    for (CDataStore* store : {&GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()}) {
        store->DeleteRecord(QStringLiteral("Generic Search Engine"));
    }
    GeneratorForm& form = OpenNew();
    auto* list = qobject_cast<EngineList*>(form.Control(QStringLiteral("EngineList1")));
    // The generic engine a new mission starts on has no record either: leaving the list says so.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ShowEveryEngine(*list);
    PressPane(1);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Search Engine Knowledge Base Missing"));
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    PressPane(1);
    ChooseEngine(QStringLiteral("Gamma Soap"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Search Engine Knowledge Base Missing"));
    EXPECT_TRUE(Prompts().Questions().first().text.startsWith(
        QStringLiteral("Unable to Locate This Engine in Your Search Engine Knowledge Base!")));
    // The engine stays chosen, the person on its pane; told once, the list is left without another word.
    EXPECT_EQ(list->SelectedItem(), QStringLiteral("Gamma Soap"));
    EXPECT_EQ(form.CurrentPane(), 2);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(list->isAncestorOf(Focused()));
    PressPane(3);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(form.CurrentPane(), 3);
}

TEST_F(GeneratorFormTest, TheMetaKeywordsTagHoldsTheKeywordsInTheirThreeFormsWithinTheShippedLimits)
{
    // The knowledge base as shipped: the generic engine allows each word of the
    // primary keyword twice, 250 characters and 25 words.
    for (auto [store, name] : {std::pair{&GlobalModule::EngineKBPt(), "sekb_40pt.dat"},
                               std::pair{&GlobalModule::EngineKBSg(), "sekb_40sg.dat"}}) {
        store->Clear();
        store->SetFileName(AppIdentity::Instance().ProgramDataFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(store->Load()) << name;
    }
    GeneratorForm& form = OpenNew();
    const struct {
        const char* keywords;
        const char* content;
    } cases[] = {
        {"blue widgets", "blue widgets, BLUE WIDGETS"},
        {"blue widgets\ncheap gadgets\ngizmo repair",
         "blue widgets, cheap gadgets, gizmo repair, BLUE WIDGETS, CHEAP GADGETS, GIZMO REPAIR, Cheap Gadgets, Gizmo Repair"},
        // The fifth shares no whole word with the primary keyword and joins; the
        // sixth and seventh never do; past the second, "blue" and "widgets" are cut.
        {"blue widgets\ncheap gadgets\ngizmo repair\nred widgets\nwidget parts\ngadget shop\nspare gizmos",
         "blue widgets, cheap gadgets, gizmo repair, red widgets, widget parts, BLUE, CHEAP GADGETS, GIZMO REPAIR, RED, "
         "WIDGET PARTS, Cheap Gadgets, Gizmo Repair, Red, Widget Parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        TypeInto(QStringLiteral("txtKeywords"), QString::fromUtf8(c.keywords), 3);
        PressPane(5);
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(form.Control(QStringLiteral("TxtMetakeywords")))->toPlainText(),
                  QStringLiteral("<META NAME=\"keywords\" content=\"%1\">").arg(QString::fromUtf8(c.content)));
    }
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    // An eighth line is refused with a word, and the seven stay as they were.
    PressPane(3);
    QTest::keyClick(Focused(), Qt::Key_End, Qt::ControlModifier);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(Focused(), Qt::Key_Return);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Seven Keywords at Most"));
    auto* box = qobject_cast<QPlainTextEdit*>(form.Control(QStringLiteral("txtKeywords")));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("spare gizmos"))) << box->toPlainText().toStdString();
    // The pane's advice names the button as it stands.
    bool named = false;
    for (QLabel* label : form.findChildren<QLabel*>())
        named = named || label->text().contains(QStringLiteral("click the Keyword Help button"));
    EXPECT_TRUE(named);
}

TEST_F(GeneratorFormTest, APageWithoutADescriptionGetsNoEmptyDescriptionTag)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    StartBuild();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    ASSERT_TRUE(QFile::exists(page)) << Prompts().QuestionCount();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("<META NAME=\"keywords\""));
    EXPECT_FALSE(bytes.contains("NAME=\"description\"")) << bytes.constData();
    EXPECT_FALSE(form.Building());
}

TEST_F(GeneratorFormTest, QuotesComeOffTheKeywordsWhenTheBasketIsLeft)
{
    GeneratorForm& form = OpenNew();
    TypeInto(QStringLiteral("txtKeywords"), QStringLiteral("\"blue widgets\"\nred \"hot\" tools"), 3);
    EXPECT_EQ(Text(QStringLiteral("KeywordBasket1")), QStringLiteral("\"blue widgets\"\r\nred \"hot\" tools"));
    PressPane(4);
    EXPECT_EQ(Text(QStringLiteral("KeywordBasket1")), QStringLiteral("blue widgets\r\nred \"hot\" tools\r\n"));
    EXPECT_TRUE(form.Entries().MissionChanged);
    EXPECT_EQ(Text(QStringLiteral("txtTitle")), QStringLiteral("Blue Widgets"));
}

TEST_F(GeneratorFormTest, TypingIntoAHeadingThatSaysNotApplicableAsksFirst)
{
    GeneratorForm& form = OpenNew();
    ChooseEngine(QStringLiteral("Generic Search Engine"));
    Click(QStringLiteral("chkHeading"), 4);
    ASSERT_TRUE(form.Control(QStringLiteral("txtHeading"))->isEnabled());
    TypeInto(QStringLiteral("txtHeading"), QStringLiteral("N/A"), 4);
    ASSERT_EQ(Focused()->objectName(), QStringLiteral("txtHeading"));
    const int before = Prompts().QuestionCount();
    Prompts().QueueAnswer(PromptAnswer::No);
    TypeKeys(QStringLiteral("x"));
    ASSERT_EQ(Prompts().QuestionCount(), before + 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Heading Tag"));
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("The heading tag is not recommended or necessary for Generic Search Engine.  Do you wish "
                             "to generate this tag anyway?"));
    EXPECT_EQ(Text(QStringLiteral("txtHeading")), QStringLiteral("N/A"));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    TypeKeys(QStringLiteral("x"));
    EXPECT_EQ(Text(QStringLiteral("txtHeading")), QStringLiteral("N/Ax"));
    // Another text takes keys without a question.
    TypeKeys(QStringLiteral(" y"));
    EXPECT_EQ(Text(QStringLiteral("txtHeading")), QStringLiteral("N/Ax y"));
    EXPECT_EQ(Prompts().QuestionCount(), before + 2);
}

TEST_F(GeneratorFormTest, TheFileMenuHoldsTheMissionItemsAndExitClosesThisWindowFirst)
{
    GeneratorForm& form = OpenNew();
    QMenu* file = form.Menu(QStringLiteral("mnuFile"));
    ASSERT_NE(file, nullptr);
    QStringList names;
    for (QAction* action : file->actions()) {
        if (!action->isSeparator() && !action->objectName().startsWith(QLatin1String("mnuFileMRUList")))
            names << action->objectName();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("mnuFileNew"), QStringLiteral("mnuFileNewList"), QStringLiteral("mnuFileOpen"),
                                  QStringLiteral("mnuFileSave"), QStringLiteral("mnuFileSaveAs"),
                                  QStringLiteral("mnuFileClose"), QStringLiteral("mnuFileCloseAll"),
                                  QStringLiteral("mnuFileDeleteMission"), QStringLiteral("mnuBackup"),
                                  QStringLiteral("mnuFileMigrate"), QStringLiteral("mnuSelectEngines"),
                                  QStringLiteral("mnuFileExit")}));
    EXPECT_EQ(form.Item(QStringLiteral("mnuFileClose"))->text(), QStringLiteral("&Close Mission"));
    EXPECT_EQ(form.Item(QStringLiteral("mnuMissionStart"))->shortcut(), QKeySequence(Qt::Key_F5));

    // A changed new mission whose save is wanted but not done keeps the
    // window, and the program, open.
    TypeInto(QStringLiteral("txtCompanyName"), QStringLiteral("Acme"), 4);
    Prompts().QueueCustom(1); // Yes, save: the Save As dialog is cancelled
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    form.Item(QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Page Builder Mission Has Changed"));
    EXPECT_EQ(m_main->findChildren<GeneratorForm*>().size(), 1);
    EXPECT_TRUE(m_main->isVisible());
}

// Exit while a page is being built: the build stops, the window's save
// question comes, and then the program ends; Cancel there keeps everything
// open. Asked by the Page Builder's File > Exit or by the main window's close box.
TEST_F(GeneratorFormTest, ExitDuringABuildStopsItAsksToSaveAndEndsTheProgram)
{
    QList<int> exits;
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    const struct {
        const char* way;
        std::function<void(GeneratorForm&)> exit;
    } ways[] = {
        {"File > Exit", [](GeneratorForm& form) { form.Item(QStringLiteral("mnuFileExit"))->trigger(); }},
        {"the close box", [this](GeneratorForm&) { m_main->close(); }},
    };
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        GlobalModule::ResetShutdownState();
        exits.clear();
        // The save question answered Cancel first, then No.
        for (const int answer : {3, 2}) {
            GeneratorForm& form = m_form != nullptr ? *m_form : OpenNew();
            if (answer == 3)
                FillInAPage();
            QFile::remove(page);
            auto* start = qobject_cast<QPushButton*>(form.Control(QStringLiteral("cmdStart")));
            bool building = false;
            QMetaObject::Connection pressed;
            pressed = QObject::connect(start, &QPushButton::pressed, &form, [&] {
                QObject::disconnect(pressed);
                QTimer::singleShot(0, &form, [&] {
                    building = form.Building();
                    way.exit(form);
                });
            });
            const qsizetype asked = Prompts().QuestionCount();
            Prompts().QueueCustom(2); // the build's save offer: No
            Prompts().QueueCustom(answer);
            Click(QStringLiteral("cmdStart"), 1);
            QCoreApplication::processEvents();
            ASSERT_TRUE(building);
            // Asked at the build's start, then the mission's save question; no
            // notice of the cancelled build comes between.
            ASSERT_EQ(Prompts().QuestionCount(), asked + 2);
            EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Page Builder Mission Has Changed"));
            EXPECT_EQ(Prompts().UnexpectedCount(), 0);
            EXPECT_FALSE(QFile::exists(page));
            if (answer == 3) {
                EXPECT_TRUE(exits.isEmpty());
                ASSERT_EQ(m_main->findChildren<GeneratorForm*>().size(), 1);
                EXPECT_FALSE(form.Building());
                EXPECT_TRUE(form.Control(QStringLiteral("cmdStart"))->isVisible());
                EXPECT_TRUE(m_main->isVisible());
            } else {
                EXPECT_EQ(exits, QList<int>{0});
                EXPECT_FALSE(m_main->isVisible());
                QCoreApplication::processEvents();
                EXPECT_TRUE(m_main->findChildren<GeneratorForm*>().isEmpty());
            }
        }
        // The next way starts in a program opened afresh.
        m_form = nullptr;
        OpenMainWindow();
    }
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}

TEST_F(GeneratorFormTest, EnteringAPaneFocusesItsFirstEntryAndTheBasketLearnsTheDomain)
{
    GeneratorForm& form = OpenNew();
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("shop.example.com "), 1);
    Click(QStringLiteral("OptPrompt(2)"), 6);
    // Panes 2 and 5 have no first entry of their own.
    const QList<QPair<int, QString>> entries = {{3, QStringLiteral("txtKeywords")}, {4, QStringLiteral("txtTitle")},
                                                {6, QStringLiteral("OptPrompt(2)")}, {7, QStringLiteral("TxtTemplate")},
                                                {1, QStringLiteral("cmbDomainName")}};
    for (const auto& [pane, focused] : entries) {
        SCOPED_TRACE(pane);
        PressPane(2);
        PressPane(pane);
        ASSERT_NE(Focused(), nullptr);
        EXPECT_EQ(Focused()->objectName(), focused);
    }
    // The domain as typed, blanks and all, is where the basket's import reads.
    auto* basket = qobject_cast<KeywordBasket*>(form.Control(QStringLiteral("KeywordBasket1")));
    EXPECT_EQ(basket->Model().MetaTagImportURL(), QStringLiteral("shop.example.com "));
}

TEST_F(GeneratorFormTest, BecomingTheActiveWindowAgainBringsItsButtonsUpToDate)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    StartBuild();
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    ASSERT_TRUE(form.Control(QStringLiteral("cmdViewLastPage"))->isVisible());
    // Another window in front; the page goes meanwhile; this one comes back.
    GeneratorForm* first = m_form;
    OpenNew();
    ASSERT_NE(m_form, first);
    ASSERT_TRUE(QFile::remove(page));
    m_main->MdiArea()->setActiveSubWindow(first->SubWindow());
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->Control(QStringLiteral("cmdViewLastPage"))->isVisible());
    EXPECT_FALSE(first->Control(QStringLiteral("CmdCritic"))->isVisible());
    // The save offer was answered No during the build: still changed.
    EXPECT_TRUE(first->Entries().MissionChanged);
    EXPECT_FALSE(m_form->Entries().MissionChanged);
}

// A mission file damaged in one line or cut short opens with a box that names
// what is wrong, and the first save (Ctrl+S) keeps the damaged file beside it
// before writing the mission anew.
TEST_F(GeneratorFormTest, ADamagedOrCutMissionFileOpensWithANoticeAndIsKeptBeforeItIsSavedOver)
{
    GeneratorForm& form = OpenNew();
    FillInAPage();
    const QString wholePath = PathIn(QStringLiteral("whole.gmis"));
    Files().QueueSave(wholePath);
    m_main->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
    QCoreApplication::processEvents();
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray whole = bytesOf(wholePath);
    ASSERT_TRUE(whole.contains("\nPageName=")) << whole.toStdString();
    form.SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_main->findChildren<GeneratorForm*>().isEmpty());

    int index = 0;
    for (const MissionFileCut& cut : MissionFileCuts(whole, "PageName")) {
        SCOPED_TRACE(cut.name);
        const QString path = PathIn(QStringLiteral("damaged%1.gmis").arg(++index));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(cut.bytes);
        }
        const int asked = Prompts().QuestionCount();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        ASSERT_TRUE(WindowFactory::Instance().OpenWindow(QStringLiteral("OpenFile"), {path, false, false}));
        QCoreApplication::processEvents();
        const QList<GeneratorForm*> opened = m_main->findChildren<GeneratorForm*>();
        ASSERT_EQ(opened.size(), 1);
        ASSERT_EQ(Prompts().QuestionCount(), asked + 1);
        const ScriptedPrompt::Question& notice = Prompts().Questions().last();
        EXPECT_EQ(notice.title, QStringLiteral("Damaged Mission File"));
        EXPECT_TRUE(notice.text.contains(path) && notice.text.contains(QRegularExpression(QStringLiteral("[Ll]ine \\d+"))))
            << notice.text.toStdString();

        QWidget* target = Focused() && opened.first()->isAncestorOf(Focused()) ? Focused() : opened.first();
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QString kept = ConfigStore::KeepAsideName(path, Clock::Instance().Now().date());
        EXPECT_EQ(bytesOf(kept), cut.bytes) << kept.toStdString();
        EXPECT_TRUE(bytesOf(path).endsWith('\n'));
        opened.first()->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_main->findChildren<GeneratorForm*>().isEmpty());
    }
}

TEST_F(GeneratorFormTest, ChoosingTheGraphicStartsFromTheBoxOrInTheProgramFolder)
{
    GeneratorForm& form = OpenNew();
    auto* image = qobject_cast<QLineEdit*>(form.Control(QStringLiteral("TxtImage")));
    ASSERT_NE(image, nullptr);
    // An empty box and no graphic remembered: the program's folder; cancelled, nothing changes.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    Click(QStringLiteral("CmdSelectimage"), 4);
    ASSERT_FALSE(Files().Requests().isEmpty());
    EXPECT_EQ(Files().Requests().last().title, QStringLiteral("Select Image File"));
    EXPECT_EQ(Files().Requests().last().startFolder, GlobalModule::DataFolder());
    EXPECT_TRUE(image->text().isEmpty());
    // A graphic chosen goes into the box; the next dialog starts from it.
    const QString logo = PathIn(QStringLiteral("logo.gif"));
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
    file.close();
    Files().QueueOpen(logo);
    Click(QStringLiteral("CmdSelectimage"), 4);
    EXPECT_EQ(image->text(), logo);
    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    Click(QStringLiteral("CmdSelectimage"), 4);
    EXPECT_EQ(Files().Requests().last().startFolder, logo);
    EXPECT_EQ(Files().UnexpectedCount(), 0);
}
