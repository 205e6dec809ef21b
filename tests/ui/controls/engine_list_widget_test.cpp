#include "ui/controls/engine_list.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/control_test_style.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/text_measurer.h"
#include "ui/controls/treelist.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

const QString kAll = QStringLiteral("Apex,Bolt,Cirrus,Dune,Echo,Fjord,Hub,Kite");
const QString kTypes = QStringLiteral("Search Engine|A search engine,Directory,Pay per click|Paid listings");

QStringList CheckedRows(const TreeList* tree)
{
    QStringList out;
    for (qint32 i = 0; i < tree->Count(); ++i)
        if (tree->Selected(i))
            out.append(tree->List(i));
    return out;
}

QStringList RowTexts(const TreeList* tree)
{
    QStringList out;
    for (qint32 i = 0; i < tree->Count(); ++i)
        out.append(tree->List(i));
    return out;
}

// The eight fixture engines in a picker of its designed size, 521 × 345
// pixels at 96 dpi, on a shown host window.
class EngineListWidgetTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetCustomConfig();
        GlobalModule::EngineConfig().Clear();
        GlobalModule::SubmitterConfig().Clear();
        GlobalModule::UserConfig().Clear();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("submitter.txt"), GlobalModule::SubmitterConfig()));
        GlobalModule::ResetSubmitterNameTable();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_style = std::make_unique<ControlTestStyle>();

        m_host = std::make_unique<QWidget>();
        m_host->resize(560, 380);
        m_picker = new EngineList(m_host.get());
        m_picker->move(10, 10);
        m_picker->SetTextMeasurer(std::make_shared<FixedWidthMeasurer>(7, 15));
    }
    void TearDown() override
    {
        m_host.reset();
        m_style.reset();
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        TempHomeTest::TearDown();
    }

    void Show()
    {
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void Load(bool reach = false)
    {
        m_picker->SetShowSubmittingIncludes(reach);
        QString list = kAll;
        m_picker->InitEngines(list, QStringLiteral("Hub,Dune"), kTypes);
    }
    // Clicks the check box of a root row, as a person does.
    void ClickCheckBox(TreeList* tree, qint32 row)
    {
        const QPoint at(6 + 6, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    }
    // Clicks the text of a row, as a person does.
    void ClickRow(TreeList* tree, qint32 row)
    {
        const QPoint at(tree->width() / 2, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    }
    void ClickTab(int index)
    {
        QTabBar* bar = m_picker->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<ControlTestStyle> m_style;
    std::unique_ptr<QWidget> m_host;
    EngineList* m_picker = nullptr;
};

TEST_F(EngineListWidgetTest, CheckMarksFollowThePersonAndTheHost)
{
    Load();
    Show();
    TreeList* global = m_picker->Tree(0);
    ASSERT_EQ(RowTexts(global), QStringList({"Apex", "Bolt", "Echo", "Hub", "Kite"}));
    QSignalSpy selected(m_picker, &EngineList::EngineSelected);

    ClickCheckBox(global, 0);
    EXPECT_TRUE(m_picker->Selected("Apex"));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(m_picker->SelectInfoLabel()->text(), "Total engines: 8, Engines selected: 1");
    ClickCheckBox(global, 0);
    EXPECT_FALSE(m_picker->Selected("Apex"));
    EXPECT_EQ(selected.count(), 2);

    // The host's writes show in the rows of both trees and raise nothing.
    m_picker->SetSelEngineList("Bolt,Fjord,Hub");
    EXPECT_EQ(CheckedRows(global), QStringList({"Bolt", "Hub"}));
    EXPECT_EQ(CheckedRows(m_picker->Tree(1)), QStringList({"Fjord"}));
    m_picker->SetSelected("Apex", true);
    EXPECT_EQ(CheckedRows(global), QStringList({"Apex", "Bolt", "Hub"}));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(m_picker->SelectInfoLabel()->text(), "Total engines: 8, Engines selected: 4");
}

TEST_F(EngineListWidgetTest, SelectAllChecksTheShownRowsAndCautionsOnceEveryEngineIsSelected)
{
    Load();
    Show();
    QSignalSpy selected(m_picker, &EngineList::EngineSelected);
    QSignalSpy state(m_picker, &EngineList::StateChanged);

    QTest::mouseClick(m_picker->SelectAllButton(0), Qt::LeftButton);
    EXPECT_EQ(m_picker->SelEngineList(), "Apex,Bolt,Echo,Hub,Kite");
    EXPECT_EQ(CheckedRows(m_picker->Tree(0)).size(), 5);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(m_prompt->QuestionCount(), 0); // three regional engines are still unselected

    // The Regional tab's Select All leaves every engine selected: the caution,
    // whose "Do not remind me again." the person ticks.
    ClickTab(1);
    m_prompt->QueueCustom(1, 1);
    QTest::mouseClick(m_picker->SelectAllButton(1), Qt::LeftButton);
    EXPECT_EQ(m_picker->SelectedCount(), 8);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions()[0].text.startsWith("You have selected all 8 engines."));

    // Nothing left to check: no event, and the caution stays away.
    QTest::mouseClick(m_picker->SelectNoneButton(1), Qt::LeftButton);
    QTest::mouseClick(m_picker->SelectAllButton(1), Qt::LeftButton);
    const int events = selected.count();
    QTest::mouseClick(m_picker->SelectAllButton(1), Qt::LeftButton);
    EXPECT_EQ(selected.count(), events);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(CheckedRows(m_picker->Tree(1)), QStringList({"Cirrus", "Dune", "Fjord"}));
}

TEST_F(EngineListWidgetTest, SelectAllOnAnEmptyListCautionsAboutNothing)
{
    QString none;
    m_picker->InitEngines(none, {}, kTypes);
    Show();
    ASSERT_EQ(m_picker->TotalItemCount(), 0);
    QTest::mouseClick(m_picker->SelectAllButton(0), Qt::LeftButton);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(EngineListWidgetTest, ATabChangeRaisesClickAndOnlyThePersonsRaisesStateChanged)
{
    Load();
    Show();
    QSignalSpy clicks(m_picker, &EngineList::Click);
    QSignalSpy state(m_picker, &EngineList::StateChanged);

    ClickTab(1);
    EXPECT_EQ(m_picker->EngineGeo(), 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(state.count(), 1);
    EXPECT_TRUE(m_picker->Tree(1)->isVisible());
    EXPECT_FALSE(m_picker->Tree(0)->isVisible());
    // The first row became current and the panel shows it.
    EXPECT_EQ(m_picker->Tree(1)->CurrentIndex(), 0);
    EXPECT_EQ(m_picker->SiteInfoFrame()->title(), "Properties for Cirrus");

    m_picker->SetEngineGeo(1);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(state.count(), 1);

    // One-engine mode reads the current row of the current tab.
    m_picker->SetMultiSelect(false);
    m_picker->SetSelectedItem("Fjord");
    EXPECT_EQ(m_picker->EngineGeo(), 2);
    EXPECT_EQ(m_picker->SelectedItem(), "Fjord");
    EXPECT_FALSE(m_picker->SelectAllButton(0)->isVisibleTo(m_picker));
}

// A list longer than the tree scrolls under the mouse wheel turned over it.
TEST_F(EngineListWidgetTest, ALongEngineListScrollsWithTheWheel)
{
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names << QStringLiteral("Engine %1").arg(i, 2, 10, QLatin1Char('0'));
    QString list = names.join(u',');
    m_picker->InitEngines(list, {}, kTypes);
    Show();
    TreeList* tree = m_picker->Tree(0);
    ASSERT_TRUE(tree->ScrollBar()->isVisible());
    const qint32 top = tree->TopRow();
    const QPointF at(tree->width() / 2.0, tree->height() / 2.0);
    for (const int delta : {-120, 120}) {
        QWheelEvent wheel(at, tree->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree, &wheel);
        EXPECT_EQ(tree->TopRow(), delta < 0 ? top + 2 : top) << delta;
        EXPECT_EQ(tree->ScrollBar()->value(), tree->TopRow());
    }
}

TEST_F(EngineListWidgetTest, FiltersAndSortOrdersRefillTheTreesAsThePersonChoosesThem)
{
    Load();
    Show();
    QSignalSpy state(m_picker, &EngineList::StateChanged);
    QTest::mouseClick(m_picker->SortOption(EngineSortOrder::Alexa), Qt::LeftButton);
    // Lowest rank first (the equal Apex and Bolt as the table's sort leaves
    // them); an engine without a numeric rating is left out.
    EXPECT_EQ(RowTexts(m_picker->Tree(0)), QStringList({"Echo", "Bolt", "Apex", "Hub"}));
    EXPECT_EQ(state.count(), 1);

    // The host's filter write shows in the list the person sees.
    m_picker->SetEngineImportance(1);
    EXPECT_EQ(m_picker->ImportanceList()->currentText(), "Which should I promote to first?");
    EXPECT_EQ(RowTexts(m_picker->Tree(0)), QStringList({"Apex", "Hub"}));
    EXPECT_EQ(state.count(), 2);
}

TEST_F(EngineListWidgetTest, PartsStandWhereTheLayoutPassPutsThem)
{
    Load();
    Show();
    const EngineListLayout::Result& r = m_picker->LastLayout();
    EXPECT_EQ(r.columnWidth, 3857);
    // The designed size is the least: the frame may grow to hold a caption.
    const QRect designed = Twips::ToPixels(r.siteInfoFrame.left(), r.siteInfoFrame.top(), r.siteInfoFrame.width(),
                                           r.siteInfoFrame.height(), 96, 96);
    EXPECT_EQ(m_picker->SiteInfoFrame()->geometry().topLeft(), designed.topLeft());
    EXPECT_GE(m_picker->SiteInfoFrame()->width(), designed.width());
    EXPECT_GE(m_picker->SiteInfoFrame()->height(), designed.height());
    EXPECT_EQ(m_picker->SelectInfoLabel()->geometry().top(), Twips::TwipsToPixelsY(4950, 96));

    // The extra line and the hidden sort frame take effect at the next pass.
    m_picker->SetHideSortFrame(true);
    EXPECT_EQ(m_picker->LastLayout().siteInfoFrame.top(), 2220);
    m_picker->SetAdditionalEngineListInfo("Total auto-submit: 8");
    EXPECT_EQ(m_picker->LastLayout().siteInfoFrame.top(), 1325);
    EXPECT_EQ(m_picker->LastLayout().tabArea.height(), 5175 - 875);
}

TEST_F(EngineListWidgetTest, PicturesOfThreeModes)
{
    // Reporter: several engines with check boxes.
    Load();
    m_picker->SetSelEngineList("Apex,Hub,Dune");
    Show();
    QImage image = GrabControl(*m_picker, "engine_list_reporter");
    EXPECT_EQ(image.size(), m_picker->size());

    // Page analysis: one engine, with the generic engine first.
    auto single = std::make_unique<QWidget>();
    single->resize(560, 380);
    auto* picker = new EngineList(single.get());
    picker->SetMultiSelect(false);
    picker->SetShowGenericEngine(true);
    QString list = kAll;
    picker->InitEngines(list, {}, kTypes);
    picker->SetSelectedItem(picker->Catalogue().GenericEngineText());
    single->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(single.get()));
    EXPECT_EQ(picker->Tree(0)->List(0), "Generic Search Engine");
    EXPECT_FALSE(picker->SelectInfoLabel()->isVisibleTo(picker));
    GrabControl(*picker, "engine_list_single");

    // Submitter: reach shown, limits, no sort frame, the extra line.
    auto submitter = std::make_unique<QWidget>();
    submitter->resize(560, 400);
    auto* chooser = new EngineList(submitter.get());
    chooser->SetHideSortFrame(true);
    chooser->SetAllowCustomLimits(true);
    chooser->SetSubmitterLimitVisible(true);
    chooser->SetSubmitOneVisible(false);
    chooser->SetShowSubmittingIncludes(true);
    chooser->SetMultiSelect(true);
    list = kAll;
    chooser->InitEngines(list, {}, kTypes);
    chooser->SetAdditionalEngineListInfo(QStringLiteral("Total auto-submit: %1").arg(chooser->TotalItemCount()));
    Twips::Resize(chooser, 7815, 5475);
    submitter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(submitter.get()));
    EXPECT_TRUE(chooser->CollapseOrExpandButton(0)->isVisibleTo(chooser));
    EXPECT_FALSE(chooser->LastLayout().sortFrameVisible);
    ASSERT_TRUE(chooser->LastLayout().limitRow.has_value());
    // Hub's three reached engines sit under it.
    const QStringList rows = RowTexts(chooser->Tree(0));
    const qsizetype hub = rows.indexOf("Hub");
    ASSERT_GE(hub, 0);
    EXPECT_EQ(rows.mid(hub + 1, 3), QStringList({"Apex", "Bolt", "Cirrus"}));
    GrabControl(*chooser, "engine_list_submitter");
}

TEST_F(EngineListWidgetTest, OnATabWidgetPageThePageShowsThrough)
{
    const QColor page(200, 40, 160);
    QTabWidget tabs;
    auto* pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, page);
    pane->setPalette(palette);
    tabs.addTab(pane, "4. Engines");
    auto* picker = new EngineList(pane);
    picker->move(0, 0);
    QString list = kAll;
    picker->InitEngines(list, {}, kTypes);
    tabs.resize(600, 420);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));

    const QImage image = GrabControl(*picker, "engine_list_on_tab_page");
    // The gap between the two columns (3857 to 3957 twips) and the strip
    // between the title line and the frames belong to nobody but the page.
    const QPoint gap(Twips::TwipsToPixelsX(3907, 96), 100);
    EXPECT_EQ(image.pixelColor(gap), page);
    EXPECT_EQ(image.pixelColor(QPoint(400, Twips::TwipsToPixelsY(270, 96))), page);
}

// The information lines come from the engine definitions: the domain cut to
// its line with the whole address in the tip, numbers grouped with their
// suffixes, and a reached engine's own figures on its sub-row.
TEST_F(EngineListWidgetTest, TheInformationLinesShowTheEngineOfTheRowThePersonClicks)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString longPage = QStringLiteral("http://www.apex.example/") + QString(80, QLatin1Char('a'));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Apex") + "MainPage", longPage);
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Hub") + "MainPage", "hub.ex");
    Load(true);
    Show();
    TreeList* global = m_picker->Tree(0);
    const QStringList rows = RowTexts(global);
    ASSERT_EQ(rows, QStringList({"Apex", "Bolt", "Echo", "Hub", "Apex", "Bolt", "Cirrus", "Kite"}));

    const struct {
        qint32 row;
        const char* caption;
        const char* type;
        const char* domain;
        const char* popularity;
        const char* ranking;
        bool reach;
    } cases[] = {
        {0, "Properties for Apex", "A search engine", nullptr, "5,000   (Higher is better)", "100   (Lower is better)", false},
        {1, "Properties for Bolt", "Directory", "", "many", "100   (Lower is better)", false},
        {3, "Properties for Hub", "A search engine", "hub.ex", "900   (Higher is better)",
         "300   (Lower is better)", true},
        // Hub's sub-row Apex: Hub's panel with Apex's own figures.
        {4, "Properties for Hub", "A search engine", "hub.ex", "5,000   (Higher is better)",
         "100   (Lower is better)", true},
        // Kite has no ranking at all.
        {7, "Properties for Kite", "Paid listings", "", "40   (Higher is better)", "<Unknown>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ClickRow(global, c.row);
        EXPECT_EQ(m_picker->SiteInfoFrame()->title(), QString::fromUtf8(c.caption));
        EXPECT_EQ(m_picker->InfoLine(0)->text(), QString::fromUtf8(c.type));
        if (c.domain) {
            EXPECT_EQ(m_picker->InfoLine(1)->text(), QString::fromUtf8(c.domain));
        }
        EXPECT_TRUE(m_picker->InfoLine(1)->font().underline());
        EXPECT_EQ(m_picker->InfoLine(3)->text(), QString::fromUtf8(c.popularity));
        EXPECT_EQ(m_picker->InfoLine(4)->text(), QString::fromUtf8(c.ranking));
        EXPECT_EQ(m_picker->InfoLine(5)->isVisibleTo(m_picker), c.reach);
    }

    // The long address is cut to its line; the tip holds all of it.
    ClickRow(global, 0);
    QLabel* domain = m_picker->InfoLine(1);
    EXPECT_TRUE(domain->text().endsWith("..."));
    EXPECT_TRUE(longPage.startsWith(domain->text().chopped(3)));
    EXPECT_LE(domain->text().size() * 7, domain->width());
    EXPECT_EQ(domain->toolTip(), longPage);

    // The reach line lists what a submission to Hub reaches, as a link.
    ClickRow(global, 3);
    EXPECT_EQ(m_picker->InfoLine(5)->toolTip(), "Apex, Bolt, Cirrus");
    EXPECT_TRUE(m_picker->InfoLine(5)->font().underline());

    // A click on the reach line lists the engines one a line, under Hub's
    // comments; OK closes the list.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Hub") + "Comments", "Hub feeds three engines.");
    QString caption;
    QString heading;
    QString listed;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        heading = dialog->findChild<QLabel*>(QStringLiteral("lblInstructions"))->text();
        listed = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtFile"))->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(m_picker->InfoLine(5), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(caption, "Submission Also Includes...");
    EXPECT_EQ(heading, "Submitting to Hub will also get you listed in these engines.");
    EXPECT_EQ(listed, "Apex\nBolt\nCirrus\n\nHub feeds three engines.");

    // A click on the domain line hands the engine's page to the opener the
    // main window installs, with the picker's window and the picker.
    QStringList opened;
    EngineList::SetUrlOpener([&](const QString& url, QWidget* host, const QObject* picker) {
        opened << url;
        EXPECT_EQ(host, m_host.get());
        EXPECT_EQ(picker, m_picker);
    });
    QTest::mouseClick(m_picker->InfoLine(1), Qt::LeftButton, {}, QPoint(4, 4));
    EngineList::SetUrlOpener({});
    EXPECT_EQ(opened, QStringList{"hub.ex"});

    // A tab whose tree has no current row: the panel of no engine.
    m_picker->SetAutoSelectFirstItem(false);
    m_picker->Tree(1)->SetCurrentIndex(-1);
    ClickTab(1);
    EXPECT_EQ(m_picker->SiteInfoFrame()->title(), "Engine Properties");
    for (int line : {0, 1, 3, 4})
        EXPECT_EQ(m_picker->InfoLine(line)->text(), "<Unknown>") << line;
    EXPECT_FALSE(m_picker->InfoLine(1)->font().underline());
    EXPECT_FALSE(m_picker->InfoLine(5)->isVisibleTo(m_picker));
    QLocale::setDefault(QLocale::c());
}

// The Submitter's form: the limit list of the engine shown, filled from the
// limits without storing anything, and the person's choices stored or refused.
TEST_F(EngineListWidgetTest, TheLimitListShowsTheShownEnginesLimitAndStoresThePersonsChoice)
{
    m_picker->SetSubmitterLimitVisible(true);
    m_picker->SetSubmitOneVisible(true);
    Load();
    Show();
    TreeList* global = m_picker->Tree(0);
    QComboBox* limits = m_picker->SubmissionLimitList();
    const auto stored = [](const char* engine) {
        return GlobalModule::UserConfig()
            .Get(CommonProcs::EngineKey(QString::fromUtf8(engine)) + "SubmitLimit", "<none>")
            .toString();
    };

    // Apex and Kite are recommended through a submitter name, Hub directly;
    // Echo is no engine the Submitter submits to.
    const struct {
        qint32 row;
        const char* selected; // nullptr: no list
        int count;
    } cases[] = {{0, "25 (Recommended!)", 12}, {3, "25 (Recommended!)", 12}, {4, "150 (Recommended!)", 13},
                 {2, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ClickRow(global, c.row);
        EXPECT_EQ(limits->isVisibleTo(m_picker), c.selected != nullptr);
        if (c.selected) {
            EXPECT_EQ(limits->currentText(), QString::fromUtf8(c.selected));
            EXPECT_EQ(limits->count(), c.count);
            EXPECT_EQ(limits->itemText(limits->count() - 1), "Custom...");
        } else {
            EXPECT_EQ(m_picker->InfoLine(2)->text(), "<Not Applicable>");
        }
    }
    EXPECT_EQ(stored("Apex"), "<none>");
    EXPECT_EQ(stored("Hub"), "<none>");

    // Hub: one step down is a lower limit, stored without a question.
    ClickRow(global, 3);
    limits->setFocus();
    QTest::keyClick(limits, Qt::Key_Up);
    EXPECT_EQ(limits->currentText(), "20");
    EXPECT_EQ(stored("Hub"), "20");
    // The marked recommendation forgets the own limit.
    QTest::keyClick(limits, Qt::Key_Down);
    EXPECT_EQ(limits->currentText(), "25 (Recommended!)");
    EXPECT_EQ(stored("Hub"), "<none>");
    // Above the recommendation the warning comes; No shows the recommendation again.
    m_prompt->QueueAnswer(PromptAnswer::No);
    QTest::keyClick(limits, Qt::Key_Down);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].title, "Increased Submission Limit");
    EXPECT_EQ(limits->currentText(), "25 (Recommended!)");
    EXPECT_EQ(stored("Hub"), "<none>");

    // One URL a day: every engine gets 1, the box is stored, and the list shows it.
    QTest::mouseClick(m_picker->SubmitOneBox(), Qt::LeftButton, {},
                      QPoint(8, m_picker->SubmitOneBox()->height() / 2));
    EXPECT_TRUE(m_picker->SubmitOneBox()->isChecked());
    EXPECT_EQ(GlobalModule::UserConfig().Get("SubmitOne").toInt(), 1);
    EXPECT_EQ(stored("Hub"), "1");
    EXPECT_EQ(stored("Kite"), "1");
    EXPECT_EQ(limits->currentText(), "1");
    // Clearing it asks whether to restore the defaults; Yes does.
    m_prompt->QueueCustom(1);
    QTest::mouseClick(m_picker->SubmitOneBox(), Qt::LeftButton, {},
                      QPoint(8, m_picker->SubmitOneBox()->height() / 2));
    EXPECT_FALSE(m_picker->SubmitOneBox()->isChecked());
    EXPECT_EQ(GlobalModule::UserConfig().Get("SubmitOne").toInt(), 0);
    EXPECT_EQ(stored("Hub"), "<none>");
    EXPECT_EQ(limits->currentText(), "25 (Recommended!)");
}

} // namespace
