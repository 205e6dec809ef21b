// The Quick Start wizard driven as a person would: its pages, its checks, the
// file it saves, the lock that keeps it on its last page and what it asks of
// the program afterwards.
#include "ui/reporter/express_mission_form.h"

#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_locks.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/controls/treelist.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

// Stands in for the program behind IExpressMissionHost and turns each request into a string, kept
// in the order of arrival. Comparing the whole list therefore proves both what was asked and that
// nothing else was.
class RecordingHost : public IExpressMissionHost {
public:
    void OpenFile(const QString& path, bool runMission, bool viewResults) override
    {
        // The two flags go through arg as integers, so true and false appear as 1 and 0: a file to
        // be run but not viewed ends in ",1,0)".
        calls << QStringLiteral("OpenFile(%1,%2,%3)").arg(path).arg(runMission).arg(viewResults);
    }
    void CreateNewMission() override { calls << QStringLiteral("CreateNewMission"); }
    QStringList calls;
};

// Every test starts with reset global state, an empty missions folder, a fixed clock and its own
// recording host. Tests that want the wizard on step 1 must write ExpressMissionType before
// calling Open; without it the choice page comes first.
class ExpressMissionFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so what this class installs is gone before
        // the base's own TearDown runs.
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        ClearOpenMissions();
        m_missions = PathIn(QStringLiteral("missions"));
        QDir().mkpath(m_missions);
        // Finish takes no path from the person; the saved missions are looked for in this folder,
        // so it must be set before a wizard runs.
        GlobalModule::SetDefaultMissionFolder(m_missions);
        // With the clock standing still, nothing taken from the current time can differ between
        // two runs.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 30))));
        ExpressMission::SetHost(&m_host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, and googletest destroys the fixture after each
        // test. Left registered, the pointer would dangle.
        ExpressMission::SetHost(nullptr);
        ClearOpenMissions();
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    QString Mission(const QString& name) const { return m_missions + QLatin1Char('/') + name; }

    // The wizard loaded and shown, active, as the main window shows it.
    std::unique_ptr<ExpressMissionForm> Open(const QString& templateFile = {})
    {
        auto form = std::make_unique<ExpressMissionForm>(nullptr, templateFile);
        // A failed load returns the form unshown. A caller that needs a visible wizard notices
        // through its own page checks.
        if (!form->Form_Load())
            return form;
        form->show();
        form->activateWindow();
        // Qt gives keyboard focus only inside an active window. Without this wait, setFocus and
        // the Tab that leaves a box might not bring the focus changes the tests rely on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    // Types the domain and leaves the box with Tab, as a person does.
    static void TypeDomain(ExpressMissionForm& form, const QString& domain)
    {
        form.txtDomainName->setFocus();
        form.txtDomainName->selectAll();
        // Whatever an earlier call typed is removed first, so the helper can be used twice on one
        // form. On an empty box the key does nothing.
        QTest::keyClick(form.txtDomainName, Qt::Key_Delete);
        QTest::keyClicks(form.txtDomainName, domain);
        // The first test reads the title straight after this call, so the title must be up to date
        // once the box has been left.
        QTest::keyClick(form.txtDomainName, Qt::Key_Tab);
    }
    // Steps 1 to 3 filled in, the wizard on step 4.
    void WalkToFinish(ExpressMissionForm& form)
    {
        // The form must already be on step 1. On the choice page the first click would only lead
        // to step 1 and the walk would end a page short.
        TypeDomain(form, QStringLiteral("www.shoes.example"));
        QTest::mouseClick(form.cmdNext, Qt::LeftButton);
        form.txtKeyword->setFocus();
        QTest::keyClicks(form.txtKeyword, QStringLiteral("red shoes"));
        QTest::mouseClick(form.cmdNext, Qt::LeftButton);
        // No engine is picked here: the template's engines start selected, which is enough to pass
        // step 3.
        QTest::mouseClick(form.cmdNext, Qt::LeftButton);
        // A failed ASSERT returns from this helper only, and the calling test goes on. It also
        // requires the helper to return void.
        ASSERT_EQ(form.CurrentPage(), 4);
    }

    RecordingHost m_host;
    QString m_missions;
};

// Asked which wizard (no setting yet), Quick Start without remembering, then
// the four steps: the automatic title, two keyword lines, one engine of the
// template deselected with the keyboard, and Finish with "Run this mission
// now." ticked, while N.mis and N1.mis exist already.
TEST_F(ExpressMissionFormTest, WalksThePagesAndRunsTheNewMission)
{
    WriteFile(QStringLiteral("missions/shoes_example.mis"), "x");
    WriteFile(QStringLiteral("missions/shoes_example1.mis"), "x");
    // The new mission takes the stored number, 12, and leaves 13 for the next one.
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 12);
    auto form = Open();
    ASSERT_EQ(form->CurrentPage(), 0);
    EXPECT_TRUE(form->optSelectExpress->isChecked());
    EXPECT_FALSE(form->cmdBack->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reporter Wizard Selection"));
    EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("quick_start"), QStringLiteral("choice_page")).isEmpty());

    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(form->CurrentPage(), 1);
    // The remember box was not ticked, so the choice counts for this run only and the setting must
    // still be absent.
    EXPECT_FALSE(SettingsFile::Application::ExpressMissionType.Exists());
    // Step 1 is the first page of the walk: Back does not return to the choice page.
    EXPECT_FALSE(form->cmdBack->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quick Start Reporter Wizard"));
    EXPECT_TRUE(form->Frame[1]->isVisible());
    EXPECT_FALSE(form->Frame[0]->isVisible());

    // Empty domain: told, and the page stays.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    // The box is raised and answered inside this click, which is why its answer has to be queued
    // beforehand.
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_EQ(form->CurrentPage(), 1);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions()[0].text, QStringLiteral("Please enter the domain name for this mission."));
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Quick Start Reporter Wizard"));

    TypeDomain(*form, QStringLiteral("a.example"));
    EXPECT_EQ(form->txtTitle->text(), QStringLiteral("Search Positions for a.example"));
    // A changed domain must rewrite the automatic title, not leave the one made for a.example.
    TypeDomain(*form, QStringLiteral("www.shoes.example"));
    EXPECT_EQ(form->txtTitle->text(), QStringLiteral("Search Positions for www.shoes.example"));
    EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("quick_start"), QStringLiteral("step1_domain")).isEmpty());

    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(form->CurrentPage(), 2);
    form->txtKeyword->setFocus();
    QTest::keyClicks(form->txtKeyword, QStringLiteral("red shoes"));
    QTest::keyClick(form->txtKeyword, Qt::Key_Return);
    QTest::keyClicks(form->txtKeyword, QStringLiteral("blue shoes"));
    // This last Return leaves an empty line at the end of the box. The summary skips it and shows
    // two keywords, while the saved text keeps the closing line break.
    QTest::keyClick(form->txtKeyword, Qt::Key_Return);
    EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("quick_start"), QStringLiteral("step2_keywords")).isEmpty());

    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(form->CurrentPage(), 3);
    ASSERT_EQ(form->lstEngine->Count(), 3);
    EXPECT_EQ(form->lstEngine->List(1), QStringLiteral("DuckDuckGo"));
    form->lstEngine->setFocus();
    // One Down moves from the first row to index 1, DuckDuckGo. The row starts selected, so Space
    // deselects it and Bing and Google remain.
    QTest::keyClick(form->lstEngine, Qt::Key_Down);
    QTest::keyClick(form->lstEngine, Qt::Key_Space);
    EXPECT_FALSE(form->lstEngine->Selected(1));
    EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("quick_start"), QStringLiteral("step3_engines")).isEmpty());

    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(form->CurrentPage(), 4);
    EXPECT_EQ(form->cmdNext->text(), QStringLiteral("&Finish"));
    EXPECT_EQ(form->txtSummaryDomain->text(), QStringLiteral("www.shoes.example"));
    EXPECT_EQ(form->txtSummaryKeywords->text(), QStringLiteral("red shoes, blue shoes"));
    EXPECT_EQ(form->txtSummarySearchEngines->text(), QStringLiteral("Bing, Google"));
    EXPECT_EQ(form->txtSummaryTitle->text(), QStringLiteral("Search Positions for www.shoes.example"));
    // The title is shown whole: its box grows to it, inside the wizard and its screen.
    for (QLineEdit* box : {form->txtSummaryDomain, form->txtSummaryKeywords, form->txtSummaryTitle}) {
        // The text is measured in the box's own font. If it were wider than the inside of the box,
        // the line edit would scroll and hide part of it.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->contentsRect().width() - 4)
            << box->objectName().toStdString();
        // A widget's position is relative to its parent, so the corner is mapped to the wizard
        // before the rectangles are compared.
        EXPECT_TRUE(form->rect().contains(QRect(box->mapTo(form.get(), QPoint(0, 0)), box->size())))
            << box->objectName().toStdString();
    }
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    EXPECT_TRUE(form->rect().contains(form->cmdNext->geometry()));
    EXPECT_TRUE(form->chkRunMissionNow->isChecked());
    EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("quick_start"), QStringLiteral("step4_finish")).isEmpty());

    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    const QString saved = Mission(QStringLiteral("shoes_example2.mis"));
    // Exactly one request is expected: open the saved file, run it, show no results.
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("OpenFile(%1,1,0)").arg(saved)});
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID"), 0).toInt(), 13);
    // The slot the wizard worked in must be given back by the time Finish is done, with its file
    // name cleared as well.
    EXPECT_TRUE(GlobalModule::MissionSlots()[0].IsFree());
    EXPECT_TRUE(GlobalModule::MissionSlots()[0].FileName.isEmpty());
    MissionDataType mission;
    // The mission is read back from disk, so the checks below cover what was written and not what
    // the wizard held in memory.
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(mission, saved));
    EXPECT_EQ(mission.MissionID, 12);
    EXPECT_EQ(mission.PickedEngines, (QStringList{QStringLiteral("Bing"), QStringLiteral("Google")}));
    // Lines are stored with CR LF, although the text box itself separates them with a bare line
    // feed.
    EXPECT_EQ(mission.SearchKeywords, QStringLiteral("red shoes\r\nblue shoes\r\n"));
    EXPECT_EQ(mission.MissionName, QStringLiteral("Search Positions for www.shoes.example"));
}

// Back walks down to step 1; no engine selected stops step 3 with the summary
// filled; the run box cleared saves without opening anything.
TEST_F(ExpressMissionFormTest, BackChecksAndSavingWithoutRunning)
{
    // A remembered "1" means Quick Start, so the wizard skips the choice page and opens on step 1.
    SettingsFile::Application::ExpressMissionType.Write(QStringLiteral("1"));
    auto form = Open();
    ASSERT_EQ(form->CurrentPage(), 1);
    // Opened directly on step 1, the wizard carries the selection title. In the walk from the
    // choice page, the title has changed by the time step 1 shows.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reporter Wizard Selection"));
    EXPECT_FALSE(form->cmdBack->isEnabled());
    TypeDomain(*form, QStringLiteral("shoes.example"));
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);

    Prompts().QueueAnswer(PromptAnswer::Ok);
    // The keyword box is still empty, so this click must raise a message and stay on step 2.
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_EQ(form->CurrentPage(), 2);
    form->txtKeyword->setFocus();
    QTest::keyClicks(form->txtKeyword, QStringLiteral("shoes"));
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    QTest::mouseClick(form->cmdDeSelectAll, Qt::LeftButton);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_EQ(form->CurrentPage(), 3);
    // The summary is filled before the engine check refuses the page, so the keywords are there
    // although step 4 was not reached.
    EXPECT_EQ(form->txtSummaryKeywords->text(), QStringLiteral("shoes"));
    EXPECT_EQ(form->txtSummarySearchEngines->text(), QString());
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions()[0].text, QStringLiteral("Please enter your keywords for this mission."));
    EXPECT_EQ(Prompts().Questions()[1].text,
              QStringLiteral("Please select at least one search engine for this mission."));

    // From step 3, Back gives 2 and then 1. The third click falls on a disabled button and must
    // change nothing.
    for (int expected : {2, 1, 1}) {
        QTest::mouseClick(form->cmdBack, Qt::LeftButton);
        EXPECT_EQ(form->CurrentPage(), expected);
    }
    EXPECT_FALSE(form->cmdBack->isEnabled());

    // Domain and keywords must have survived the way back: neither step is filled in again, and no
    // answer is queued for a message.
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    QTest::mouseClick(form->cmdSelectAll, Qt::LeftButton);
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(form->CurrentPage(), 4);
    // On the box itself: the check box is wider than its caption.
    QTest::mouseClick(form->chkRunMissionNow, Qt::LeftButton, {}, QPoint(8, form->chkRunMissionNow->height() / 2));
    EXPECT_FALSE(form->chkRunMissionNow->isChecked());
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(m_host.calls.isEmpty());
    // The plain name is free in this test, so no number is added.
    EXPECT_TRUE(QFile::exists(Mission(QStringLiteral("shoes_example.mis"))));
}

// Another holder of the new file's lock: Finish is told so and the wizard
// stays on step 4 with every entry, so Finish can be pressed again later.
TEST_F(ExpressMissionFormTest, ALockFailureKeepsTheWizardOnItsLastPage)
{
    SettingsFile::Application::ExpressMissionType.Write(QStringLiteral("1"));
    auto form = Open();
    WalkToFinish(*form);
    MissionLocks other;
    // The lock is taken on the very name Finish will choose, before any such file exists.
    ASSERT_TRUE(other.GetMissionLock(Mission(QStringLiteral("shoes_example.mis"))));

    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Mission Already In Use"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentPage(), 4);
    EXPECT_EQ(form->txtDomainName->text(), QStringLiteral("www.shoes.example"));
    EXPECT_EQ(form->txtKeyword->toPlainText(), QStringLiteral("red shoes"));
    EXPECT_TRUE(m_host.calls.isEmpty());
    // The refused save must leave no file behind. This also shows that holding the lock does not
    // create the mission file.
    EXPECT_FALSE(QFile::exists(Mission(QStringLiteral("shoes_example.mis"))));

    other.ReleaseMissionLock();
    // The same name is used again, with nothing retyped and no answer queued, so this attempt must
    // pass without a message.
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QFile::exists(Mission(QStringLiteral("shoes_example.mis"))));
    // One call in total: the refused attempt asked nothing of the host, the successful one asked
    // once.
    EXPECT_EQ(m_host.calls.size(), 1);
}

// The advanced wizard chosen and remembered, and a missing template: both end
// in the full mission window; Cancel frees the slot and writes nothing.
TEST_F(ExpressMissionFormTest, AdvancedChoiceMissingTemplateAndCancel)
{
    {
        auto form = Open();
        QTest::mouseClick(form->optSelectAdvanced, Qt::LeftButton, {}, QPoint(8, form->optSelectAdvanced->height() / 2));
        QTest::mouseClick(form->chkAlwaysRemember, Qt::LeftButton, {}, QPoint(8, form->chkAlwaysRemember->height() / 2));
        QTest::mouseClick(form->cmdNext, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
        // 2 is the stored value for the advanced wizard, 1 the one for Quick Start.
        EXPECT_EQ(ExpressMission::ExpressMissionType(), 2);
        EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("CreateNewMission")});
    }
    // The host lives through all three parts of the test, so its record is emptied before each new
    // part.
    m_host.calls.clear();
    SettingsFile::Application::ExpressMissionType.Write(QStringLiteral("1"));
    {
        Prompts().QueueAnswer(PromptAnswer::Ok);
        // The form is built directly instead of through Open, because the result of Form_Load is
        // itself under test. The "gone" folder is never created.
        ExpressMissionForm form(nullptr, PathIn(QStringLiteral("gone/express_template.cfg")));
        EXPECT_FALSE(form.Form_Load());
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions()[0].text.startsWith(QStringLiteral("Can not find template file: ")));
        EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("CreateNewMission")});
        // The failed load also changes the remembered choice from 1 to 2. That is why the next
        // part has to write "1" again.
        EXPECT_EQ(ExpressMission::ExpressMissionType(), 2);
    }
    m_host.calls.clear();
    SettingsFile::Application::ExpressMissionType.Write(QStringLiteral("1"));
    {
        auto form = Open();
        // Loading takes a mission slot, so the index is valid before anything is typed. After
        // Cancel it must be -1; the form is only hidden, so its logic can still be asked.
        ASSERT_GE(form->Logic().MissionIndex(), 0);
        TypeDomain(*form, QStringLiteral("shoes.example"));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->Logic().MissionIndex(), -1);
        // None of the earlier parts saves a mission either, so the folder must still be empty
        // here.
        EXPECT_TRUE(QDir(m_missions).isEmpty());
        EXPECT_TRUE(m_host.calls.isEmpty());
    }
}

TEST_F(ExpressMissionFormTest, ImportKeywordsFillsTheKeywordBoxFromThePage)
{
    LocalHttpServer server;
    server.Route(QStringLiteral("/"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(
            "<html><head><meta name=\"KEYWORDS\" content=\"running shoes,trail shoes\"></head></html>", 200,
            "text/html");
    });
    ASSERT_TRUE(server.Start());
    // The connection check made before a download is pointed at the local server, so no outside
    // network is needed. The port is known only once the server has started.
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    SettingsFile::Application::ExpressMissionType.Write(QStringLiteral("1"));
    auto form = Open();
    // The domain box takes a full address with scheme and port here, and the page is fetched from
    // it.
    TypeDomain(*form, server.Url(QStringLiteral("/")));
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    form->txtKeyword->setFocus();
    QTest::keyClicks(form->txtKeyword, QStringLiteral("shoes"));
    QTest::mouseClick(form->cmdMetaTag, Qt::LeftButton);
    // Imported keywords follow the typed one, each on its own line. "shoes" was typed without
    // Return, so the import has to supply the line break itself.
    EXPECT_EQ(form->txtKeyword->toPlainText(), QStringLiteral("shoes\nrunning shoes\ntrail shoes"));
    QTest::mouseClick(form->cmdClearAll, Qt::LeftButton);
    EXPECT_TRUE(form->txtKeyword->toPlainText().isEmpty());
    // The count covers the whole test: neither the fetch nor clearing the box may ask the person
    // anything.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

} // namespace
