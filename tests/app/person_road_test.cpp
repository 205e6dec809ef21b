// The program as a person meets it, from its main window: the Mission
// Manager, Quick Start, the results, help and the keyword lists.

#include "tests/app/person_road_test.h"

#include "missions/report_file_names.h"
#include "reporter/mission_form_model.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QPointer>
#include <QThread>

namespace {

using namespace person_road;

// Quick Start's first pages as a person fills them: Quick Start chosen, the
// domain typed, the keywords typed one a line, Next to the engines.
void FillQuickStart(ExpressMissionForm* wizard, const QString& domain, const QStringList& keywords)
{
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton); // Quick Start
    ASSERT_EQ(wizard->CurrentPage(), 1);
    ASSERT_TRUE(FocusOn(wizard->txtDomainName));
    QTest::keyClicks(KeyTarget(wizard->txtDomainName), domain);
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
    ASSERT_EQ(wizard->CurrentPage(), 2);
    ASSERT_TRUE(FocusOn(wizard->txtKeyword));
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if (i > 0)
            QTest::keyClick(KeyTarget(wizard->txtKeyword), Qt::Key_Return);
        QTest::keyClicks(KeyTarget(wizard->txtKeyword), keywords.at(i));
    }
    QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
}

// Clicks the Reporter icon of the chooser of mission kinds, which starts Quick Start.
void ClickReporterIcon(NewMissionForm& chooser)
{
    const QList<NewMissionChoices::Icon> icons = NewMissionChoices::Icons(chooser.Mode());
    QPoint centre;
    for (int i = 0; i < icons.size(); ++i) {
        if (icons.at(i).id == 1) {
            const PixelRect cell = chooser.IconView1()->Grid().CellRect(i + 1);
            centre = {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
        }
    }
    QWidget* surface = chooser.IconView1()->Surface();
    QTest::mouseMove(surface, centre);
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
}

// A person's message box: a modal box runs an event loop of its own while it
// waits for the answer (window events, timers and sockets go on meanwhile);
// the answer comes from the scripted prompt.
class ModalPrompt : public PromptBackend {
public:
    explicit ModalPrompt(std::shared_ptr<PromptBackend> answers) : m_answers(std::move(answers)) {}
    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title,
                         int defaultButton, const PromptHelp& help) override
    {
        Pump(50);
        return m_answers->Message(text, buttons, icon, title, defaultButton, help);
    }
    QString Input(const QString& text, const QString& title, const QString& defaultText, bool* ok) override
    {
        return m_answers->Input(text, title, defaultText, ok);
    }
    int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                   const QString& checkBoxText, int* checkBoxValue) override
    {
        return m_answers->ShowCustom(text, title, buttonTexts, checkBoxText, checkBoxValue);
    }

private:
    std::shared_ptr<PromptBackend> m_answers;
};

TEST_F(PersonRoadTest, FromTheMissionManagerThroughQuickStartToTheResultsAndHelp)
{
    // A mission the person saved before, in the missions folder.
    const QString missions = GlobalModule::DefaultMissionFolder();
    QDir().mkpath(missions);
    QByteArray saved = Read(SourceFile(QStringLiteral("data/demo/demo-short.mis")));
    saved += "OutputPath=s:" + QDir(Home()).filePath(QStringLiteral("Results/Earlier")).toUtf8() + '\n';
    ASSERT_TRUE(Write(QDir(missions).filePath(QStringLiteral("widgets.mis")), saved));

    // The side bar's Reporter opens the Mission Manager with the Reporter missions.
    QToolButton* reporter = Main().SideBar()->ItemButton(QStringLiteral("Reporter"));
    ASSERT_NE(reporter, nullptr);
    QTest::mouseClick(reporter, Qt::LeftButton);
    auto* manager = qobject_cast<frmMissionManager*>(ActiveChild());
    ASSERT_NE(manager, nullptr) << "the Mission Manager is not the active window";
    ASSERT_TRUE(WaitUntil([&] { return manager->mlstMissions->Count() >= 2; }));
    qint32 row = 0;
    for (qint32 i = 1; i <= manager->mlstMissions->Count(); ++i) {
        if (manager->mlstMissions->Item(i, 1) == QLatin1String("widgets.mis"))
            row = i;
    }
    ASSERT_GT(row, 0) << "the saved mission is not listed";
    // A second click on the side bar keeps the one window.
    QTest::mouseClick(reporter, Qt::LeftButton);
    EXPECT_EQ(Children<frmMissionManager>().size(), 1);
    EXPECT_EQ(ActiveChild(), manager);

    // A double click on its row opens the mission.
    DoubleClickMultiListRow(*manager->mlstMissions, row);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }));
    auto* earlier = qobject_cast<MissionForm*>(ActiveChild());
    EXPECT_EQ(earlier->FileName(), QDir(missions).filePath(QStringLiteral("widgets.mis")));
    // The recent files are written at once.
    EXPECT_TRUE(Read(AppIdentity::Instance().SettingsFile()).contains("widgets.mis"));
    // Its Results tab names its two lists as a window at rest does.
    ClickTab(earlier->oTab(), 6);
    const auto* lastStatus = earlier->findChild<QLabel*>(QStringLiteral("lblProgress"));
    const auto* lastFailed = earlier->findChild<QLabel*>(QStringLiteral("lblFailed"));
    ASSERT_TRUE(lastStatus && lastFailed);
    EXPECT_TRUE(lastStatus->isVisible());
    EXPECT_EQ(lastStatus->text(), QStringLiteral("Last Search Status:"));
    EXPECT_EQ(lastFailed->text(), QStringLiteral("Last Failed Searches:"));
    ClickTab(earlier->oTab(), 0);

    // New: the chooser; its Reporter icon starts Quick Start.
    WhenOpen<ExpressMissionForm>([this](ExpressMissionForm* wizard) {
        FillQuickStart(wizard, QStringLiteral("widgetworks.test"),
                       {QStringLiteral("blue widgets"), QStringLiteral("widget repair")});
        ASSERT_EQ(wizard->CurrentPage(), 3);
        EXPECT_EQ(wizard->lstEngine->Count(), 1);
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
        ASSERT_EQ(wizard->CurrentPage(), 4);
        EXPECT_EQ(wizard->txtSummarySearchEngines->text(), QStringLiteral("Demo Web"));
        EXPECT_TRUE(wizard->chkRunMissionNow->isChecked());
        // At the end of the run: yes, view the results now.
        Prompts().QueueCustom(1, 0);
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton); // Finish
    });
    // The tool bar's New drop-down, "Classic Menu": the chooser of mission kinds.
    ChooseMenuItem(m_window.get(), QStringLiteral("mnuNewPopup"), QStringLiteral("mnuNewPopupClassicMenu"));
    auto* chooser = qobject_cast<NewMissionForm*>(ActiveChild());
    ASSERT_NE(chooser, nullptr) << "New did not open the chooser";
    // The chooser's Reporter icon (the wizard runs inside the click).
    ClickReporterIcon(*chooser);

    // The running mission's window is in front, its Start button a Stop.
    ASSERT_TRUE(WaitUntil([&] {
        auto* form = qobject_cast<MissionForm*>(ActiveChild());
        return form != nullptr && form != earlier;
    })) << "the new mission's window is not in front";
    auto* running = qobject_cast<MissionForm*>(ActiveChild());
    EXPECT_TRUE(running->Run().IsRunning());
    EXPECT_EQ(running->StartButtonCaption(), QStringLiteral("&Stop"));
    EXPECT_TRUE(running->Control(QStringLiteral("StartButton"))->isEnabled());
    EXPECT_TRUE(running->findChild<QAction*>(QStringLiteral("mnuMissionStop"))->isEnabled());
    EXPECT_FALSE(running->findChild<QAction*>(QStringLiteral("mnuMissionStart"))->isEnabled());
    SaveWidgetArtefact(*m_window, QStringLiteral("person_road"), QStringLiteral("run_in_front"));

    // The run ends; Yes to viewing the results shows the mission's own menu report.
    ASSERT_TRUE(RunUntilIdle(*running));
    const QString menu = BrowserShowing(MissionModule::CreateMenuFileName(running->Model().Record().MissionID));
    EXPECT_FALSE(menu.isEmpty()) << "the results were not shown";
    SaveWidgetArtefact(*m_window, QStringLiteral("person_road"), QStringLiteral("results"));

    // Help > Contents on the mission window, then F1 in it.
    Main().MdiArea()->setActiveSubWindow(running->SubWindow());
    ChooseMenuItem(running, QStringLiteral("HelpMenu"), QStringLiteral("mnuHelpCommands1"));
    EXPECT_FALSE(BrowserShowing(QStringLiteral("index.htm")).isEmpty()) << "Help > Contents showed nothing";
    Main().MdiArea()->setActiveSubWindow(running->SubWindow());
    MakeActive(m_window.get());
    running->Control(QStringLiteral("StartButton"))->setFocus();
    // The topic of the tab shown (Results, after the run), its own page.
    const QString topic = QUrl::fromLocalFile(HelpService::PagePath(Main().HelpFile(), HelpService::ShowTopic,
                                                                    MissionForm::HelpTopic(running->CurrentTab())))
                              .toString();
    EXPECT_TRUE(topic.endsWith(QStringLiteral("/topic-%1.htm").arg(MissionForm::HelpTopic(running->CurrentTab()))));
    QStringList navigated;
    const QList<WebBrowserForm*> before = Children<WebBrowserForm>();
    for (WebBrowserForm* browser : before)
        QObject::connect(browser->Browser(), &BrowserView::NavigateComplete, browser,
                         [&navigated](const BrowserView::Page& page) { navigated.append(page.address); });
    QTest::keyClick(KeyTarget(running), Qt::Key_F1);
    EXPECT_TRUE(WaitUntil([&] {
        for (WebBrowserForm* browser : Children<WebBrowserForm>()) {
            if (!before.contains(browser) && browser->Browser()->LocationURL() == topic)
                return true;
        }
        return navigated.contains(topic);
    })) << "F1 showed no help: " << navigated.join(u' ').toStdString();

    // The Keywords tab: the list saved from the basket comes back through
    // the keyword list manager and the selection.
    Main().MdiArea()->setActiveSubWindow(running->SubWindow());
    ClickTab(running->oTab(), 1);
    KeywordBasket* basket = running->KeywordBasket1();
    ASSERT_TRUE(basket->isVisible());
    SaveWidgetArtefact(*running, QStringLiteral("person_road"), QStringLiteral("keywords_tab"));
    const QString typed = basket->KeywordsControlText();
    EXPECT_EQ(typed, QStringLiteral("blue widgets\r\nwidget repair"));
    Prompts().QueueInput(QStringLiteral("Widgets"));
    QTest::mouseClick(basket->cmdSaveList(), Qt::LeftButton);
    auto* box = basket->findChild<QPlainTextEdit*>(QStringLiteral("txtKeywords"));
    ASSERT_NE(box, nullptr);
    FocusOn(box);
    box->selectAll();
    QTest::keyClick(KeyTarget(box), Qt::Key_Delete);
    EXPECT_TRUE(basket->KeywordsControlText().isEmpty());
    WhenOpen<KeywordListMgrForm>([](KeywordListMgrForm* form) {
        EXPECT_EQ(form->mlstKeywordLists()->Count(), 1);
        WhenOpen<KeywordSelectForm>([](KeywordSelectForm* select) { QTest::keyClick(select, Qt::Key_Return); });
        QTest::keyClick(form, Qt::Key_Return);
    });
    QTest::mouseClick(basket->cmdLoadList(), Qt::LeftButton);
    EXPECT_EQ(basket->KeywordsControlText(), typed);
}

// The first road without internet: Quick Start with engines that cannot be
// reached, Run now, and Yes when the run, every search failing, asks whether
// to abort the mission. The box is modal (its own event loop), and the
// searches in flight are dropped from inside the failure that asked. The
// mission ends cancelled, its window stays, and the program goes on.
TEST_F(PersonRoadTest, QuickStartWithUnreachableEnginesEndsWhenYesAbortsTheFailingMission)
{
    // The engines' server is gone: every search is refused on this machine.
    m_engine.kill();
    m_engine.waitForFinished(5000);
    // Quick Start offers both demo engines, without a wait between two
    // searches of one engine: eight searches (the template's number at once)
    // are under way together.
    const QString templateFile = AppIdentity::Instance().UserDataFile(QStringLiteral("express_template.cfg"));
    QByteArray quickStart;
    for (const QByteArray& line : Read(templateFile).split('\n')) {
        if (line.startsWith("NumPickedEngines="))
            quickStart += "NumPickedEngines=i32:2\nPickedEngines1=s:Demo Local\nPickedEnginesDetailError1=s:\n";
        else if (line.startsWith("MinSearchDelay=") || line.startsWith("MaxSearchDelay="))
            quickStart += line.left(line.indexOf('=')) + "=i16:0\n";
        else if (!line.isEmpty())
            quickStart += line + '\n';
    }
    ASSERT_TRUE(Write(templateFile, quickStart));
    const std::shared_ptr<PromptBackend> scripted = Prompt::Backend();
    Prompt::SetBackend(std::make_shared<ModalPrompt>(scripted));

    WhenOpen<ExpressMissionForm>([this](ExpressMissionForm* wizard) {
        FillQuickStart(wizard, QStringLiteral("widgetworks.test"),
                       {QStringLiteral("blue widgets"), QStringLiteral("widget repair"), QStringLiteral("widget parts"),
                        QStringLiteral("red widgets"), QStringLiteral("widget shop"), QStringLiteral("used widgets")});
        ASSERT_EQ(wizard->CurrentPage(), 3);
        EXPECT_EQ(wizard->lstEngine->Count(), 2);
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
        ASSERT_EQ(wizard->CurrentPage(), 4);
        EXPECT_TRUE(wizard->chkRunMissionNow->isChecked());
        // "Searches are Failing! ... Abort this Mission?": Yes.
        Prompts().QueueAnswer(PromptAnswer::Yes);
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton); // Finish
    });
    ChooseMenuItem(m_window.get(), QStringLiteral("mnuNewPopup"), QStringLiteral("mnuNewPopupClassicMenu"));
    auto* chooser = qobject_cast<NewMissionForm*>(ActiveChild());
    ASSERT_NE(chooser, nullptr) << "New did not open the chooser";
    ClickReporterIcon(*chooser);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<MissionForm*>(ActiveChild()) != nullptr; }))
        << "the new mission's window is not in front";
    QPointer<MissionForm> running = qobject_cast<MissionForm*>(ActiveChild());
    EXPECT_TRUE(running->Run().IsRunning());
    // Several refusals come in at once, as several failed look-ups do after a busy moment.
    QTimer busy;
    busy.setInterval(20);
    QObject::connect(&busy, &QTimer::timeout, [&] {
        if (running && running->Run().Download1.RunningCount() >= 2)
            QThread::msleep(100);
    });
    busy.start();
    ASSERT_TRUE(RunUntilIdle(*running)) << "the run did not end";
    busy.stop();
    Prompt::SetBackend(scripted);

    ASSERT_FALSE(running.isNull());
    int asked = 0;
    for (const ScriptedPrompt::Question& question : Prompts().Questions()) {
        if (question.title == QLatin1String("WARNING: Searches are Failing!")) {
            ++asked;
            EXPECT_TRUE(question.text.endsWith(QLatin1String("Abort this Mission?"))) << question.text.toStdString();
        }
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(running->Run().Download1.RunCancelled());
    EXPECT_EQ(running->Run().Download1.SuccessfulCount(), 0);
    EXPECT_EQ(running->StartButtonCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(running->findChild<QAction*>(QStringLiteral("mnuMissionStart"))->isEnabled());
    SaveWidgetArtefact(*m_window, QStringLiteral("person_road"), QStringLiteral("aborted_without_internet"));
}

} // namespace
