// The Submitter window's submission list, guided page, reports and e-mail as
// a person uses them in the program's main window: pages added and removed
// with the list's buttons, Select Multiple, Auto-Fill and the guide pages of
// the guided page, a run writing its real report, and Send Now.

#include "app/shutdown.h"
#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "submitter/guided_rules.h"
#include "submitter/submitter_mission.h"
#include "submitter/submitter_mission_file.h"
#include "submitter/submitter_run.h"
#include "submitter/submitter_shared.h"
#include "net/connection/proxy_settings.h"
#include "reports/url_found_store.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "tests/ui/submitter/submitter_window_test.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/engines_form.h"
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/window_helpers.h"
#include "ui/submitter/keywords.h"
#include "ui/submitter/sel_multi_pages_form.h"
#include "ui/submitter/submission_assistant_form.h"
#include "ui/submitter/submitter_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {


// The Submitter window's fixture over the engines of the picker fixture:
// the submitter's list is Apex, Bolt, Hub and Kite; the picker shows Apex
// and Bolt as its first rows, and Bolt is submitted through Hub.
class SubmitterPanesTest : public SubmitterBrowsingTest {
protected:
    // Each fixture builds on the one before: the base set-up comes first, then the two definition
    // files go into the global engine and submitter stores. The name table is reset last, so that
    // names are looked up among the engines just loaded and not in a table filled earlier. A
    // failed load is a fatal assertion, and GoogleTest then skips the test's body.
    void SetUp() override
    {
        SubmitterBrowsingTest::SetUp();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("submitter.txt"), GlobalModule::SubmitterConfig()));
        GlobalModule::ResetSubmitterNameTable();
    }

    // www.example.test with index.html on Apex and Bolt and news.html on Apex
    // (unticked), in the list's order.
    static SubmitterMission PagesMission()
    {
        // The rows here are the starting point for most expected lists below, which Rows writes as
        // page|engine|tick. Two rows are ticked and one is not, so a run over this mission makes
        // two submissions, and Select Multiple has something both to tick and to clear.
        SubmitterMission m;
        m.MissionID = 41;
        m.Domain = QStringLiteral("www.example.test");
        m.Name = QStringLiteral("Jane Roe");
        m.Email = QStringLiteral("jane@example.test");
        m.SubmitPages = {{QStringLiteral("index.html"), QStringLiteral("Apex"), 0, true},
                         {QStringLiteral("index.html"), QStringLiteral("Bolt"), 0, true},
                         {QStringLiteral("news.html"), QStringLiteral("Apex"), 0, false}};
        return m;
    }

    // A mission that ran before and mails its report through the peer, in its
    // window as File > Open gives it.
    SubmitterForm* OpenMailedMission(const SmtpPeer& peer)
    {
        // The peer must already be started, because its port is written into the mission. The
        // result may be null, so callers check it before they use the window.
        SubmitterMission mission = PagesMission();
        mission.OutputPath = Results();
        mission.EmailReports = true;
        mission.ZipAttachment = false;
        mission.SMTPto = QStringLiteral("owner@example.test");
        mission.SMTPfrom = QStringLiteral("reports@example.test");
        mission.SMTPSubject = QStringLiteral("Submissions");
        mission.SMTPTemplate = WriteFile(QStringLiteral("body.txt"), "Results for {DomainName}.");
        mission.SMTPserver = QStringLiteral("127.0.0.1");
        mission.SMTPport = peer.Port();
        mission.SMTPsecurity = QStringLiteral("none");
        // Send Now mails a report that is already on disk, so one is laid down under the name the
        // program itself works out from the output folder and the mission's ID. The real run below
        // is looked up with the same last three arguments.
        QFile report(SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID, 0, 0, -1));
        EXPECT_TRUE(report.open(QIODevice::WriteOnly));
        report.write("<html><body>Report</body></html>");
        report.close();
        const QString path = WriteMission(QStringLiteral("Mailed.smis"), mission);
        // Only a run writes the date of the last run.
        CDataStore store;
        // The mission file is loaded before it is changed, so that Save writes the other settings
        // back along with the one added here. AddRecord makes General the record that
        // SetRecordValue then writes to.
        store.SetFileName(path);
        EXPECT_TRUE(store.Load());
        store.AddRecord(QStringLiteral("General"));
        store.SetRecordValue(QStringLiteral("LastRunDate"),
                             CommonProcs::DateToText(OleDate::FromDateAndTime(QDate(2026, 12, 1), QTime(9, 0))));
        EXPECT_TRUE(store.Save());
        return Open(path);
    }

    // Clearing the modified flag first keeps the window from asking about changes to the mission
    // itself. Guided edits are tracked apart from that flag, so after one of those the question
    // still comes and needs an answer queued beforehand. No test uses the form after this call.
    void CloseUnsaved(SubmitterForm* form)
    {
        form->SetModified(false);
        form->close();
        Settle();
    }

    // Rows count from 1, which leaves 0 free to mean that no row matches. The first match wins: in
    // PagesMission, news.html on Apex gives 3. An empty page name finds the home page's row.
    static qint32 RowOf(const SubmitterForm& form, const QString& page, const QString& engine)
    {
        for (qint32 i = 1; i <= form.RowCount(); ++i)
            if (form.RowPage(i) == page && form.RowEngine(i) == engine)
                return i;
        return 0;
    }
    // Brings the URLs tab and its sub-tab to the front with the keys and clicks a person uses.
    static void ShowUrlsPage(SubmitterForm& form, int subTab)
    {
        // The shortcut goes to whichever widget has the focus, so the focus is put inside this
        // window's tabs first. Alt+2 picks the main tab, and the sub-tab is then set by its index,
        // counted from 0. Events are processed before returning, so that the page is laid out when
        // the callers click on it.
        form.Tabs()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
        form.URLsSubTabs()->setCurrentIndex(subTab);
        QCoreApplication::processEvents();
    }
    // The engines Apex and Bolt on the local server, reached as the connection's proxy.
    void ServePickerEngines(LocalHttpServer& server, QStringList& submitted)
    {
        // The port is known once the server has started, so the proxy settings are saved after
        // this line. The assertions here leave just this helper when they fail, not the test that
        // called it.
        ASSERT_TRUE(server.Start());
        // As a proxy the server receives requests for hosts such as apex.test that need not exist,
        // with the full address as the target. Each one is noted in the caller's list, which is
        // held by reference and must therefore live as long as requests can arrive.
        server.SetProxyHandler([&submitted](const LocalHttpServer::Request& request) {
            submitted << QString::fromUtf8(request.target);
            return LocalHttpServer::Response::Text("<html>Thank you</html>", 200, "text/html");
        });
        ASSERT_TRUE(ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(server.Port()),
                                        QStringLiteral("HTTP"), {}, {}));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        ConfigStore& config = GlobalModule::SubmitterConfig();
        for (const char* engine : {"Apex", "Bolt"}) {
            const QString key = CommonProcs::EngineKey(QString::fromLatin1(engine));
            config.Set(key + QStringLiteral("HonorCookie"), QStringLiteral("0"));
            config.Set(key + QStringLiteral("Pattern159"),
                       QStringLiteral("http://%1.test/add?u={@PageURL}").arg(QString::fromLatin1(engine).toLower()));
            config.Set(key + QStringLiteral("SuccessString"), QStringLiteral("Thank you"));
        }
    }

};

} // namespace

// The first half builds a five-row mission by typing and saves it. The second half opens that
// saved file again for every way of removing, so no case depends on what an earlier one took away.
TEST_F(SubmitterPanesTest, APageTypedAndAddedGoesToTheChosenEnginesAndRemoveAsksWhichRowsGo)
{
    const QString path = WriteMission(QStringLiteral("Pages.smis"), PagesMission());
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    for (const char* name : {"cmdSelMultiple", "cmdSelectAllPages", "cmdDeselectAllPages", "cmdRemoveAll"})
        EXPECT_TRUE(Button(*form, name)->isEnabled()) << name;

    // The page box: Enter there presses Add.
    auto* pageBox = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtPageName")));
    ASSERT_NE(pageBox, nullptr);
    QTest::mouseClick(pageBox, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), pageBox);
    // The list's current row shows its page there; Add is there only for a name.
    EXPECT_EQ(pageBox->text(), QStringLiteral("index.html"));
    // The box already holds the current row's page, so it is emptied first. That also gives the
    // state in which Add has to be dim.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_FALSE(Button(*form, "cmdAdd")->isEnabled());
    // The leading blank is deliberate: the rows below show about.html without it, so the typed
    // name is trimmed before it joins the list.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" about.html"));
    EXPECT_TRUE(Button(*form, "cmdAdd")->isEnabled());
    // The choice of engines has to be prepared before Return is pressed, because the chooser opens
    // in answer to that key. Rows 0 and 1 of the picker are Apex and Bolt.
    TickEnginesWhenAsked({0, 1});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The new rows stand first although they were added last: the list is ordered by page and then
    // by engine, not by the time of adding. The existing ticks are untouched, and new rows come in
    // ticked.
    EXPECT_EQ(Rows(*form), QStringList({"about.html|Apex|1", "about.html|Bolt|1", "index.html|Apex|1",
                                        "index.html|Bolt|1", "news.html|Apex|0"}));
    EXPECT_TRUE(form->Modified());
    // This save writes the five rows that the cases below start from, and it clears the modified
    // flag.
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Modified());
    CloseUnsaved(form);

    // Remove's four buttons, each on the five rows as saved.
    const struct {
        const char* page;
        const char* engine;
        int button; // 1 all engines, 2 only this one, 3 all pages of the engine, 4 Cancel
        // The rows expected afterwards, as page|engine|tick. With button 3 on about.html and Apex,
        // the Apex rows of about.html, index.html and news.html all go, which leaves the two Bolt
        // rows. Button 1 on index.html and Bolt takes both index.html rows instead, and button 2
        // takes the one row clicked.
        QStringList left;
    } cases[] = {
        {"index.html", "Bolt", 1, {"about.html|Apex|1", "about.html|Bolt|1", "news.html|Apex|0"}},
        {"index.html", "Bolt", 2, {"about.html|Apex|1", "about.html|Bolt|1", "index.html|Apex|1", "news.html|Apex|0"}},
        {"about.html", "Apex", 3, {"about.html|Bolt|1", "index.html|Bolt|1"}},
        {"news.html", "Apex", 4,
         {"about.html|Apex|1", "about.html|Bolt|1", "index.html|Apex|1", "index.html|Bolt|1", "news.html|Apex|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        form = Open(path);
        ASSERT_NE(form, nullptr);
        ShowUrlsPage(*form, 0);
        const qint32 row = RowOf(*form, QString::fromLatin1(c.page), QString::fromLatin1(c.engine));
        ASSERT_GT(row, 0);
        ClickRow(*form->AutomatedSubmissions(), row);
        // The current row's page stands in the page box, and Remove acts on it.
        pageBox = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtPageName")));
        EXPECT_EQ(pageBox->text(), QString::fromLatin1(c.page));
        // The record of prompts is emptied before the answer is queued, so that the count of one
        // below belongs to this click alone.
        Prompts().Clear();
        Prompts().QueueCustom(c.button);
        Click(Button(*form, "cmdRemove"));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Delete Page"));
        EXPECT_EQ(Rows(*form), c.left);
        // Cancel is the one choice that leaves the mission unmodified. The other three each take
        // away at least one row.
        EXPECT_EQ(form->Modified(), c.button != 4);
        CloseUnsaved(form);
    }

    // Remove All empties the list once the person agrees, and the list's buttons go dim.
    form = Open(path);
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    Prompts().Clear();
    // The answer is queued before the click because the question is put and answered while Click
    // is still running.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(Button(*form, "cmdRemoveAll"));
    EXPECT_EQ(form->RowCount(), 0);
    for (const char* name : {"cmdSelMultiple", "cmdSelectAllPages", "cmdDeselectAllPages", "cmdRemoveAll", "cmdRemove"})
        EXPECT_FALSE(Button(*form, name)->isEnabled()) << name;
    CloseUnsaved(form);
}

// The history decides which rows are ticked, and it is kept for each pair of engine and page. One
// entry is therefore enough to show a row being cleared, a row being kept and a row being ticked.
TEST_F(SubmitterPanesTest, SelectMultipleTicksThePagesNeverSubmittedToTheChosenEnginesAndClearsTheRest)
{
    // The clock is held at noon on 10 March 2026, so that the entry below is from the day before
    // whenever the test is run.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(QStringLiteral("Apex"));
    history.SetRecordValue(QStringLiteral("http://www.example.test/index.html"), QStringLiteral("2026-03-09 23:59:00"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Pages.smis"), PagesMission()));
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    // The dialog is handled in this callback, which must be set up before the button is clicked:
    // by the time Click returns, the dialog has been answered and closed, and the rows can be
    // read.
    WhenShown<frmSelMultiPages>([](frmSelMultiPages& dialog) {
        // Both engines of the list stand chosen; never submitted is the start.
        EXPECT_EQ(dialog.EngineList1->SelEngineList(), QStringLiteral("Apex,Bolt"));
        EXPECT_TRUE(dialog.optWhichPages[0]->isChecked());
        // The click lands near the left edge, on the box itself. The middle of a wide check box
        // can lie beyond its text, where Qt takes no notice of a click.
        QTest::mouseClick(dialog.chkUnselectNoMatch, Qt::LeftButton, {},
                          QPoint(6, dialog.chkUnselectNoMatch->height() / 2));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    Click(Button(*form, "cmdSelMultiple"));
    // index.html went to Apex the day before: it alone is cleared; news.html is ticked.
    EXPECT_EQ(Rows(*form), QStringList({"index.html|Apex|0", "index.html|Bolt|1", "news.html|Apex|1"}));
    EXPECT_TRUE(form->Modified());

    // Cancel changes nothing.
    form->SetModified(false);
    WhenShown<frmSelMultiPages>([](frmSelMultiPages& dialog) { QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton); });
    Click(Button(*form, "cmdSelMultiple"));
    EXPECT_EQ(Rows(*form), QStringList({"index.html|Apex|0", "index.html|Bolt|1", "news.html|Apex|1"}));
    EXPECT_FALSE(form->Modified());
    CloseUnsaved(form);
}

// The local server is both the site being read and the observer. Its handler runs while Auto-Fill
// waits for the page, and notes then what the window allows. The later part goes from the filled
// pane to the list of guided engines and ends with what the save writes to the history file.
TEST_F(SubmitterPanesTest, AutoFillFillsTheGuidedPaneFromTheSiteAndOnlyWebGuidePagesOpen)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    // What the window lets a person reach while the page is read.
    QStringList whileFetching;
    // The handler captures this pointer by reference before there is a window, hence the null
    // check inside it. Once Open has assigned it, a request for the home page is recorded.
    SubmitterForm* form = nullptr;
    server.Route(QStringLiteral("/"), [&](const LocalHttpServer::Request&) {
        if (form) {
            const QTabWidget* tabs = form->Tabs();
            const QTabWidget* guided = form->GuidedSubTabs();
            // Each flag is written as 1 or 0 in tab order, so "main 001" means that the third main
            // tab alone can be reached.
            whileFetching << QStringLiteral("main %1%2%3").arg(tabs->isTabEnabled(0)).arg(tabs->isTabEnabled(1)).arg(
                                 tabs->isTabEnabled(2));
            whileFetching << QStringLiteral("guided %1%2%3")
                                 .arg(guided->isTabEnabled(0))
                                 .arg(guided->isTabEnabled(1))
                                 .arg(guided->isTabEnabled(2));
            // The front tabs are recorded as well, because Qt's tab bar moves to another enabled
            // tab when its current one is disabled. The window has to keep the pane in front in
            // spite of that, and "front 1 2" shows that it did.
            whileFetching << QStringLiteral("front %1 %2").arg(tabs->currentIndex()).arg(guided->currentIndex());
            whileFetching << QStringLiteral("close %1%2%3")
                                 .arg(form->Control(QStringLiteral("cmdClose"))->isEnabled())
                                 .arg(GlobalModule::IsCloseButtonEnabled(form))
                                 .arg(form->Item(QStringLiteral("mnuFileClose"))->isEnabled());
            whileFetching << QStringLiteral("auto-fill %1").arg(form->Control(QStringLiteral("cmdAutoFill"))->isEnabled());
        }
        // The page has a title and a description but no keywords tag, which is what brings up the
        // second prompt below.
        return LocalHttpServer::Response::Text(
            "<html><head><title>Blue Widgets</title><meta name=\"description\" content=\"Widgets of every blue\">"
            "</head><body>x</body></html>",
            200, "text/html");
    });
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    // The built-in guided engines are one string of name=address entries, each closed by a comma.
    // This one gives a single engine named Plain.
    GlobalModule::SubmitterConfig().Set(QStringLiteral("GuidedSubmissionList"),
                                        QStringLiteral("Plain=http://plain.test/guide,"));
    // Both addresses of this engine are javascript: ones, so the guide button and the submit
    // button can each be tried on it.
    CustomEngineConfig::Update(QStringLiteral("Scripted"), {QStringLiteral("javascript:alert(1)"),
                                                           QStringLiteral("javascript:alert(document.cookie)"), {}, {}});
    SubmitterMission mission = PagesMission();
    // The domain carries the server's port, so the home page address built from it leads to the
    // local server.
    mission.Domain = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    form = Open(WriteMission(QStringLiteral("Guided.smis"), mission));
    ASSERT_NE(form, nullptr);
    // The helper counts the guided panes from 1: pane 3 is sub-tab index 2, as the recorded "front
    // 1 2" shows.
    ShowGuidedPane(*form, 3);

    // The URL combo offers the mission's pages; the site's home page is chosen.
    auto* combo = qobject_cast<QComboBox*>(form->Control(QStringLiteral("cboGuidedURL")));
    ASSERT_NE(combo, nullptr);
    const QString home = server.Url(QStringLiteral("/"));
    EXPECT_EQ(combo->currentText(), home);
    // findText gives -1 when nothing matches, so 0 or more means that the page is among the
    // combo's entries.
    EXPECT_GE(combo->findText(home + QStringLiteral("index.html")), 0);

    // The guided list: the built-in engine and the person's own, sorted.
    auto* list = qobject_cast<MultiList*>(form->Control(QStringLiteral("mlstGuidedSubmissions")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(1, 1), QStringLiteral("Plain"));
    EXPECT_EQ(list->Item(2, 1), QStringLiteral("Scripted"));

    // Auto-Fill asks first, fetches the page and says what it lacks.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::Ok); // no keywords tag
    Click(Button(*form, "cmdAutoFill"));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_TRUE(Prompts().Questions()[0].text.contains(home)) << Prompts().Questions()[0].text.toStdString();
    EXPECT_EQ(Prompts().Questions()[1].title, QStringLiteral("No Keywords Tag"));
    // One request shows that the page was fetched once, so the values noted by the handler come
    // from a single visit and the list compared below holds one set of five lines.
    EXPECT_EQ(server.RequestCount(QStringLiteral("/")), 1);
    auto* keywords = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->WebSiteTitle(), QStringLiteral("Blue Widgets"));
    EXPECT_EQ(keywords->Description(), QStringLiteral("Widgets of every blue"));
    // While the page was read, the first two main tabs, the three guided
    // panes and every way of closing were disabled, the pane kept the front.
    EXPECT_EQ(whileFetching, (QStringList{QStringLiteral("main 001"), QStringLiteral("guided 000"),
                                          QStringLiteral("front 1 2"), QStringLiteral("close 000"),
                                          QStringLiteral("auto-fill 0")}));
    // The page is usable again.
    EXPECT_TRUE(Button(*form, "cmdAutoFill")->isEnabled());
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_TRUE(form->Tabs()->isTabEnabled(tab)) << tab;
        EXPECT_TRUE(form->GuidedSubTabs()->isTabEnabled(tab)) << tab;
    }
    EXPECT_TRUE(Button(*form, "cmdClose")->isEnabled());
    EXPECT_TRUE(GlobalModule::IsCloseButtonEnabled(form));
    EXPECT_TRUE(form->Item(QStringLiteral("mnuFileClose"))->isEnabled());
    ShowGuidedPane(*form, 2);

    // Guide and submit pages: a web address opens, a javascript: one opens nothing.
    const struct {
        // Row 1 is the built-in Plain and row 2 the person's own Scripted, in the sorted order
        // checked above. An empty opened list means that the launcher must not have been called at
        // all.
        qint32 row;
        bool ownEngine;
        QStringList opened;
    } cases[] = {{1, false, {QStringLiteral("http://plain.test/guide")}}, {2, true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ClickRow(*list, c.row);
        EXPECT_EQ(list->CurrentIndex(), c.row);
        // Only the person's own engines can be edited or deleted.
        EXPECT_EQ(Button(*form, "cmdEditEngine")->isEnabled(), c.ownEngine);
        EXPECT_EQ(Button(*form, "cmdDeleteEngine")->isEnabled(), c.ownEngine);
        // The launcher notes addresses in a list, so it is emptied in every case to keep one
        // case's address out of the next.
        m_launcher->opened.clear();
        Click(Button(*form, "cmdGoDirectory"));
        EXPECT_EQ(m_launcher->opened, c.opened);
    }
    // Scripted is still the current row from the last case, so this button tries the engine's
    // submit address, which is also a javascript: one.
    m_launcher->opened.clear();
    Click(Button(*form, "cmdSubmitPage"));
    EXPECT_TRUE(m_launcher->opened.isEmpty()) << m_launcher->opened.join(u' ').toStdString();
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);

    // The filled pane is the guided entry of the URL and engine: saving keeps it.
    ClickRow(*list, 1);
    // Going back to row 1 brings the filled text back, since the entry belongs to the pair of URL
    // and engine. It was Plain's row that was current when Auto-Fill ran.
    EXPECT_EQ(keywords->WebSiteTitle(), QStringLiteral("Blue Widgets"));
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    CDataStore stored;
    // The history file is read into a store of its own, so the checks see what reached the disk
    // and not what the program still holds in memory. The engine is the record, and the key is the
    // page's address, a backslash and the field's name.
    stored.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    stored.Load(false);
    EXPECT_EQ(stored.GetValue(QStringLiteral("GuidedURLs"), mission.Domain, QString()), home);
    EXPECT_EQ(stored.GetValue(QStringLiteral("Plain"), home + QStringLiteral("\\WebSiteTitle"), QString()),
              QStringLiteral("Blue Widgets"));
    CloseUnsaved(form);
}

// The run goes through the real steps from Start to the mailed report, against a local web server
// and a local mail server. Send Now then mails the same report again, so the peer's count of
// messages goes from 1 to 2.
TEST_F(SubmitterPanesTest, ARunWritesTheRealReportAndMailsItAndSendNowMailsItAgain)
{
    LocalHttpServer server;
    QStringList submitted;
    ServePickerEngines(server, submitted);
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start({})) << peer.ErrorText().toStdString();

    SubmitterMission mission = PagesMission();
    mission.OutputPath = Results();
    // These options are set so that the run makes its submissions and nothing else. Anything
    // further sent through the proxy would be noted in submitted as well and upset the count of
    // two.
    mission.VerifyPageExists = false;
    mission.WarnIfTooMany = false;
    mission.SlowSubmit = false;
    mission.Archive = false;
    mission.Retry = 0;
    mission.EmailReports = true;
    mission.ZipAttachment = false;
    mission.SMTPto = QStringLiteral("owner@example.test");
    mission.SMTPfrom = QStringLiteral("reports@example.test");
    mission.SMTPSubject = QStringLiteral("Submissions");
    mission.SMTPTemplate = WriteFile(QStringLiteral("body.txt"), "Results for {DomainName}.");
    mission.SMTPserver = QStringLiteral("127.0.0.1");
    mission.SMTPport = peer.Port();
    mission.SMTPsecurity = QStringLiteral("none");
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Mailed.smis"), mission));
    ASSERT_NE(form, nullptr);

    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    // The spy is connected before Start is clicked, because the run may already have ended when
    // Click returns.
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    Click(Button(*form, "cmdStart"));
    // The wait is skipped when the run has already ended. QSignalSpy::wait looks for a further
    // signal, so waiting for an end that has passed would use up the whole minute and fail.
    if (form->Run().RunState() != 0 || ended.isEmpty()) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();
    // index.html goes to Apex and to Bolt. The unticked news.html row is not submitted.
    EXPECT_EQ(submitted.size(), 2) << submitted.join(u' ').toStdString();

    // The report is the shipped template's, with the run's rows.
    const QString reportPath = SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID, 0, 0, -1);
    QFile file(reportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << reportPath.toStdString();
    const QString report = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("<h2 id=\"ok-head\">Successful submissions</h2>")));
    EXPECT_TRUE(report.contains(QStringLiteral("http://www.example.test/index.html</td><td>Apex</td>")))
        << report.toStdString();
    // The marker appears once for one run, so the run has put a single dated block into the
    // report.
    EXPECT_EQ(report.count(QStringLiteral("<!--REPORT DATETIME(")), 1);
    EXPECT_TRUE(QFile::exists(Results() + QStringLiteral("/SubmitResults.htm")));

    // The end of the run mailed it.
    ASSERT_EQ(peer.MessageCount(), 1);
    // Zipping is off, so the message names the report file itself. The peer counts its messages
    // from 1.
    EXPECT_TRUE(peer.RawMessage(1).contains(QFileInfo(reportPath).fileName().toUtf8()));
    auto* status = qobject_cast<QLabel*>(form->Control(QStringLiteral("lblEmailStatus")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Succeeded"));
    // The run's save keeps the send's status in the mission.
    EXPECT_FALSE(form->Modified());
    {
        CDataStore store;
        // The mission file is read again from disk: the status has to be in the file as well as on
        // the label, although the mail was sent after the run's submissions.
        store.SetFileName(form->FileName());
        ASSERT_TRUE(store.Load());
        EXPECT_EQ(store.GetValue(QStringLiteral("Email Options Tab"), QStringLiteral("EmailStatus"), QString()),
                  QStringLiteral("Succeeded"));
    }

    // Send Now, on the e-mail pane, mails it again and says so.
    form->SelectTab(form->OptionsTab(), 2);
    QCoreApplication::processEvents();
    // The prompts of the run are dropped first, so that the one question counted below is Send
    // Now's own message.
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(Button(*form, "cmdSendEmailNow"));
    ASSERT_EQ(peer.MessageCount(), 2);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().text, QStringLiteral("E-mail was sent successfully."));
    EXPECT_EQ(status->text(), QStringLiteral("Succeeded"));
    EXPECT_FALSE(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblEmailDate")))->text().isEmpty());
    // The window is unlocked again.
    EXPECT_EQ(Button(*form, "cmdSendEmailNow")->text(), QStringLiteral("S&end Now"));
    EXPECT_TRUE(Button(*form, "cmdStart")->isEnabled());
    EXPECT_TRUE(form->Tabs()->tabBar()->isEnabled());
    CloseUnsaved(form);
}

// Each case types a date and presses Tab, and leaving the box is what checks it. A refused date
// gives a message and puts the focus back, and a good one lets the focus go on.
TEST_F(SubmitterPanesTest, AGuidedDateBoxKeepsTheFocusUntilItHoldsADateAndTheRowShowsTheDate)
{
    // With the clock at 10 March 2026, 11 March lies in the future and 9 March does not, whatever
    // the real date is.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
    GlobalModule::SubmitterConfig().Set(QStringLiteral("GuidedSubmissionList"),
                                        QStringLiteral("Plain=http://plain.test/guide,"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Guided.smis"), PagesMission()));
    ASSERT_NE(form, nullptr);
    ShowGuidedPane(*form, 3);
    auto* list = qobject_cast<MultiList*>(form->Control(QStringLiteral("mlstGuidedSubmissions")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 1);
    auto* box = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtLastSubmitDate")));
    ASSERT_NE(box, nullptr);
    // The typed text and the expected cell come from the same formatter, so the comparison holds
    // whatever form the date is written in.
    const QString yesterday = GuidedRules::GeneralDateText(OleDate::FromDateAndTime(QDate(2026, 3, 9), QTime(0, 0)));
    const struct {
        QString typed;
        const char* message; // nullptr: taken
    } cases[] = {
        {QStringLiteral("not a date"), "Please enter a valid date."},
        {GuidedRules::GeneralDateText(OleDate::FromDateAndTime(QDate(2026, 3, 11), QTime(0, 0))),
         "Please enter a date that is not in the future."},
        {yesterday, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Selecting everything lets the typed text replace what the case before left in the box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        Prompts().Clear();
        // An answer is queued just for the cases that expect a message. One left over from the
        // good date could hide a prompt that should not appear.
        if (c.message)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(Prompts().QuestionCount(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(Prompts().Questions().first().text, QString::fromLatin1(c.message));
            EXPECT_EQ(QApplication::focusWidget(), box);
        } else {
            EXPECT_NE(QApplication::focusWidget(), box);
        }
    }
    // The taken date is the engine's "Last Submitted:" cell.
    EXPECT_EQ(list->Item(1, 2), yesterday);
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    // A guided edit alone is a change worth the question at closing.
    EXPECT_FALSE(form->Modified());
    Prompts().Clear();
    // CloseUnsaved clears the modified flag, yet the question comes all the same, for the guided
    // change. The 2 presses its second button.
    Prompts().QueueCustom(2);
    CloseUnsaved(form);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Submitter Mission Has Changed"));
}

// The engine is added through the dialog as a person would type it, used once and deleted again.
// The list has to be back to the built-in engine at the end.
TEST_F(SubmitterPanesTest, AnEngineAddedThroughTheSubmissionAssistantJoinsTheGuidedListAndDeleteTakesItOut)
{
    GlobalModule::SubmitterConfig().Set(QStringLiteral("GuidedSubmissionList"),
                                        QStringLiteral("Plain=http://plain.test/guide,"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Guided.smis"), PagesMission()));
    ASSERT_NE(form, nullptr);
    ShowGuidedPane(*form, 2);
    auto* list = qobject_cast<MultiList*>(form->Control(QStringLiteral("mlstGuidedSubmissions")));
    ASSERT_NE(list, nullptr);
    WhenShown<frmSubmissionAssistant>([](frmSubmissionAssistant& dialog) {
        QTest::mouseClick(dialog.txtEngineName, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mine"));
        QTest::mouseClick(dialog.txtSubmissionURL, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mine.test/add"));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    Click(Button(*form, "cmdAddEngine"));
    ASSERT_EQ(list->Count(), 2);
    // Mine stands above Plain although it was added later, because the guided list is sorted by
    // name.
    EXPECT_EQ(list->Item(1, 1), QStringLiteral("Mine"));
    EXPECT_EQ(list->Item(2, 1), QStringLiteral("Plain"));

    // The own engine's submit page opens; then Delete takes it out of the list and the file.
    ClickRow(*list, 1);
    ASSERT_TRUE(Button(*form, "cmdDeleteEngine")->isEnabled());
    m_launcher->opened.clear();
    Click(Button(*form, "cmdSubmitPage"));
    EXPECT_EQ(m_launcher->opened, QStringList{QStringLiteral("http://mine.test/add")});
    // No answer is queued for this click, and the count of unexpected prompts stays at zero: the
    // engine is deleted without a question.
    Click(Button(*form, "cmdDeleteEngine"));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(1, 1), QStringLiteral("Plain"));
    // The built-in engine, current now, cannot be edited or deleted.
    EXPECT_EQ(list->CurrentIndex(), 1);
    EXPECT_FALSE(Button(*form, "cmdDeleteEngine")->isEnabled());
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    CloseUnsaved(form);
}

// A recommendation is a finding stored by engine and by host and page, and it is shown as an extra
// row behind the mission's own. The test follows that row through opening, saving, the check box,
// Remove All and a change of domain.
TEST_F(SubmitterPanesTest, RecommendedRowsStandLastTickedAndAreNeverSavedAsTheMissionsRows)
{
    {
        // The findings are saved, and this store is gone, before the window opens. Each key is the
        // host and page, a backslash and SubmitURL. The two findings are for different domains, so
        // one mission domain brings up one of them at a time.
        UrlFoundStore found(UrlFoundStore::DefaultPath());
        found.Load();
        found.SetValue(QStringLiteral("Bolt"), QStringLiteral("www.example.test/news.html\\SubmitURL"), QStringLiteral("True"));
        found.SetValue(QStringLiteral("Apex"), QStringLiteral("www.other.test/p.html\\SubmitURL"), QStringLiteral("True"));
        ASSERT_TRUE(found.Save());
    }
    SubmitterMission mission = PagesMission();
    mission.ResubmitRecommended = 1;
    const QString path = WriteMission(QStringLiteral("Recommended.smis"), mission);
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    // Bolt's finding is submitted through Hub, its submission engine (Apex's too).
    EXPECT_EQ(Rows(*form), QStringList({"index.html|Apex|1", "index.html|Bolt|1", "news.html|Apex|0", "news.html|Hub|1"}));
    MultiList* list = form->AutomatedSubmissions();
    // The recommended row has no check box, so the person cannot untick it. It goes away through
    // the option below instead.
    EXPECT_FALSE(list->CheckboxVisible(4));
    EXPECT_FALSE(form->Modified());

    // The save keeps the three rows of the person's.
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    {
        CDataStore store;
        store.SetFileName(path);
        ASSERT_TRUE(store.Load());
        EXPECT_NE(store.GetValue(QStringLiteral("URLs Tab"), QStringLiteral("SubmitPage3"), QStringLiteral("<none>")),
                  QStringLiteral("<none>"));
        EXPECT_EQ(store.GetValue(QStringLiteral("URLs Tab"), QStringLiteral("SubmitPage4"), QStringLiteral("<none>")),
                  QStringLiteral("<none>"));
    }

    // Unticking the box takes the row away, ticking it brings it back.
    auto* box = qobject_cast<QCheckBox*>(form->Control(QStringLiteral("chkResubmitRecommended")));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(form->RowCount(), 3);
    // Showing the recommendation at opening was no change to the mission, but switching the option
    // is, as the option itself is part of the mission.
    EXPECT_TRUE(form->Modified());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(form->RowCount(), 4);

    // Remove All leaves the recommended row alone, and it alone enables none of the list's buttons.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(Button(*form, "cmdRemoveAll"));
    EXPECT_EQ(Rows(*form), QStringList{"news.html|Hub|1"});
    for (const char* name : {"cmdSelMultiple", "cmdSelectAllPages", "cmdDeselectAllPages", "cmdRemoveAll"})
        EXPECT_FALSE(Button(*form, name)->isEnabled()) << name;

    // Another domain typed in: leaving the box finds that domain's recommendations.
    form->Tabs()->setCurrentIndex(0);
    TypeInto(*form, "txtDomain", QStringLiteral("www.other.test"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(*form), QStringList{"p.html|Hub|1"});
    CloseUnsaved(form);
}

// The mission starts without pages, so every row seen later comes from one of the two buttons.
// Each button asks for the engines once.
TEST_F(SubmitterPanesTest, SelectedFilesAndTheHomePageJoinTheListAsPagesOfTheSite)
{
    SubmitterMission mission = PagesMission();
    mission.SubmitPages.clear();
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Empty.smis"), mission));
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    // One call prepares the answer for one chooser, so it is repeated before each click that opens
    // one. It clicks in the first row of the tree, which is Apex, ticks it with Space and presses
    // the finishing button.
    const auto chooseApex = [] {
        WhenShown<EnginesForm>([](EnginesForm& chooser) {
            TreeList* tree = chooser.Picker()->Tree(0);
            // Half a row's height below the top edge falls inside the first row, whatever height
            // the font gives the rows.
            const QPoint at(tree->width() / 2, 2 + tree->RowHeight() / 2);
            QTest::mouseClick(tree, Qt::LeftButton, {}, at);
            QTest::keyClick(tree, Qt::Key_Space);
            QTest::mouseClick(chooser.FinishedButton(), Qt::LeftButton);
        });
    };

    // Two files chosen at once: one question for both, their folders dropped.
    Files().QueueOpenFiles({PathIn(QStringLiteral("site/a.htm")), PathIn(QStringLiteral("site/sub/b.htm"))});
    chooseApex();
    Click(Button(*form, "cmdSelectName"));
    EXPECT_EQ(Rows(*form), QStringList({"a.htm|Apex|1", "b.htm|Apex|1"}));
    // The list is back in place of its "Updating list" label, its first row current.
    EXPECT_TRUE(form->AutomatedSubmissions()->isVisible());
    EXPECT_FALSE(form->Control(QStringLiteral("lblUpdateList"))->isVisible());
    EXPECT_EQ(form->AutomatedSubmissions()->CurrentIndex(), 1);

    // The home page is the row without a page; the page box names it.
    chooseApex();
    Click(Button(*form, "cmdAddHomePage"));
    ASSERT_EQ(form->RowCount(), 3);
    // The home page is stored with an empty page name, so it is looked up with an empty string.
    // "<home page>" is a text for the page box and not the name of the page.
    const qint32 home = RowOf(*form, QString(), QStringLiteral("Apex"));
    ASSERT_GT(home, 0);
    // With an empty page name the address is the domain and a closing slash.
    EXPECT_EQ(form->GetSubmissionListURL(home, true), QStringLiteral("http://www.example.test/"));
    ClickRow(*form->AutomatedSubmissions(), home);
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtPageName")))->text(),
              QStringLiteral("<home page>"));
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    CloseUnsaved(form);
}

// The date is edited through the row's own menu and then read back twice, from the history file
// and from the row, with the other engine's row for the same page as the comparison.
TEST_F(SubmitterPanesTest, TheListsPopUpEditsTheRowsLastSubmittedDateInTheHistory)
{
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Pages.smis"), PagesMission()));
    ASSERT_NE(form, nullptr);
    ShowUrlsPage(*form, 0);
    MultiList* list = form->AutomatedSubmissions();
    const qint32 row = RowOf(*form, QStringLiteral("index.html"), QStringLiteral("Bolt"));
    ASSERT_GT(row, 0);
    // The point is in the middle of the row's height, so the menu is asked for over Bolt's row and
    // the edit applies to that row.
    const QPoint at(40, list->PositionFromIndex(row) + list->RowHeightPixels() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
    QCoreApplication::sendEvent(list, &event);
    QCoreApplication::processEvents();
    QMenu* menu = nullptr;
    // A pop-up menu is a top-level widget of its own, so it is searched for among those by its
    // object name and has to be visible.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("mnuSubmitList") && widget->isVisible())
            menu = qobject_cast<QMenu*>(widget);
    ASSERT_NE(menu, nullptr);
    // Its items in their order, Refresh behind a separator.
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"Engine &Properties...", "&Edit Last Submitted Date...", "Log-in Username/Password...",
                                  "-", "&Refresh"}));
    QAction* edit = menu->findChild<QAction*>(QStringLiteral("mnuSubmitListEditDate"));
    ASSERT_NE(edit, nullptr);
    // The new date is queued before the action is triggered, as the input box opens and is
    // answered inside that call.
    Prompts().QueueInput(QStringLiteral("2026-03-08 09:30:00"));
    edit->trigger();
    // Triggering an action from code does not close the menu that holds it, so it is closed here
    // before the window is allowed to settle.
    menu->close();
    Settle();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Edit Last Submit Date"));
    // The history holds the date of this page and engine only, and the row shows it.
    CDataStore stored;
    stored.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    stored.Load(false);
    EXPECT_EQ(stored.GetValue(QStringLiteral("Bolt"), QStringLiteral("http://www.example.test/index.html"), QString()),
              QStringLiteral("2026-03-08 09:30:00"));
    // Apex has the same page in the list and must not receive the date. The default text shows
    // that no entry was written for it.
    EXPECT_EQ(stored.GetValue(QStringLiteral("Apex"), QStringLiteral("http://www.example.test/index.html"),
                              QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    EXPECT_FALSE(list->Item(row, 3).isEmpty());
    // The row shows the date in a form of its own, so it is checked for being filled and for
    // differing from Apex's row rather than for an exact text.
    EXPECT_NE(list->Item(row, 3), list->Item(RowOf(*form, QStringLiteral("index.html"), QStringLiteral("Apex")), 3));
    CloseUnsaved(form);
}

// The send runs inside the click on Send Now, which does not return until it is over. A timer
// therefore plays the person: it waits for the server to hold the message, tries to close the
// window and then cancels.
TEST_F(SubmitterPanesTest, SendNowKeepsTheWindowOpenWhileItsSendWaitsUntilItIsCancelled)
{
    SmtpPeer::Options options;
    // The server stops once it has been given DATA, so the send cannot finish by itself and the
    // cancel is what ends it.
    options.stallInData = true;
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
    // The guarded pointer becomes null if the window is deleted, so a window closed under its own
    // send can be noticed without touching freed memory.
    QPointer<SubmitterForm> form = OpenMailedMission(peer);
    ASSERT_NE(form, nullptr);
    form->SelectTab(form->OptionsTab(), 2);
    QCoreApplication::processEvents();

    // While the server holds the message, the person tries each way of closing
    // the window, then presses the button, now "Cancel".
    bool tried = false;
    // Both flags start as true, the value that fails, so that the checks below pass just when the
    // timer has really found the ways of closing disabled.
    bool closeBox = true;
    bool closeItem = true;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The steps are taken once, and not before DATA is in the server's log. The flag is set
        // ahead of the steps because processEvents below can let the timer fire again.
        if (tried || !peer.CommandLog().contains(QStringLiteral("DATA")))
            return;
        tried = true;
        closeBox = GlobalModule::IsCloseButtonEnabled(form);
        closeItem = form->Item(QStringLiteral("mnuFileClose"))->isEnabled();
        form->Item(QStringLiteral("mnuFileClose"))->trigger();
        // The sub-window's own close button counts too: if either is still there, closeBox stays
        // true. Ctrl+F4 is the key that closes a window inside the main window.
        if (QMdiSubWindow* sub = form->SubWindow()) {
            closeBox = closeBox || sub->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QTest::keyClick(sub, Qt::Key_F4, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        // The window may have gone through one of the attempts above, so the pointer is tested
        // before the button is pressed. This second press reaches the same button, which now
        // cancels.
        if (form)
            Click(Button(*form, "cmdSendEmailNow"));
    });
    driver.start(5);
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(Button(*form, "cmdSendEmailNow"));
    driver.stop();
    // This is checked first, since without the timer's steps the checks below would say nothing
    // about a send in progress.
    ASSERT_TRUE(tried) << Prompts().Questions().value(0).text.toStdString() << " | "
                       << peer.CommandLog().join(u'/').toStdString();
    ASSERT_FALSE(form.isNull()) << "the window was closed under its own send";
    EXPECT_FALSE(closeBox);
    EXPECT_FALSE(closeItem);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().text, QStringLiteral("E-mails have not been sent."));
    EXPECT_EQ(peer.MessageCount(), 0);
    // Afterwards the window closes as before.
    EXPECT_TRUE(GlobalModule::IsCloseButtonEnabled(form));
    EXPECT_TRUE(form->Item(QStringLiteral("mnuFileClose"))->isEnabled());
    EXPECT_EQ(Button(*form, "cmdSendEmailNow")->text(), QStringLiteral("S&end Now"));
    CloseUnsaved(form);
}

// File > Exit while Send Now's e-mail waits for the server's answer: the
// person is asked, and the e-mail is never dropped without a word. Wait: it
// goes, then the program ends; Stop Sending: the person is told it was not
// sent, then the program ends; Cancel: nothing closes and it goes.
TEST_F(SubmitterPanesTest, ExitDuringSendNowAsksWhetherToWaitForTheEmailOrStopIt)
{
    QList<int> exits;
    // The hook notes the exit code in a list in place of ending the process, which would end the
    // test with it.
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    const struct {
        const char* name;
        // The button pressed in the question, counted from 1 in the order Wait, Stop Sending,
        // Cancel.
        int choice;
        int messages;
        const char* told;
        const char* status; // as the mission keeps it
        bool ends;
    } cases[] = {
        {"Wait", 1, 1, "E-mail was sent successfully.", "Succeeded", true},
        {"Stop Sending", 2, 0, "E-mails have not been sent.", "Send Process Cancelled", true},
        {"Cancel", 3, 1, "E-mail was sent successfully.", "Succeeded", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases really go through the shutdown, so its state is put back before each one.
        // Otherwise a later case would start in a program already ending.
        GlobalModule::ResetShutdownState();
        exits.clear();
        SmtpPeer::Options options;
        // The server holds its answer for a second and then goes on. That is time enough to choose
        // Exit during the send, and yet the e-mail can still arrive when the person waits or
        // cancels the exit.
        options.delayDataMs = 1000;
        SmtpPeer peer;
        ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
        QPointer<SubmitterForm> form = OpenMailedMission(peer);
        ASSERT_NE(form, nullptr);
        form->SelectTab(form->OptionsTab(), 2);
        QCoreApplication::processEvents();

        bool asked = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (asked || !peer.CommandLog().contains(QStringLiteral("DATA")))
                return;
            asked = true;
            // Exit is triggered from the timer while Send Now's click is still running. The
            // question about the e-mail is thus put in the middle of the send.
            form->Item(QStringLiteral("mnuFileExit"))->trigger();
        });
        driver.start(5);
        Prompts().Clear();
        // Answers are used in the order queued: first the question about the e-mail, then the
        // message on what became of it. When the program ends, the save question follows as the
        // third, because the send has changed the mission's status. Cancel stops after two.
        Prompts().QueueCustom(c.choice);
        Prompts().QueueAnswer(PromptAnswer::Ok); // what became of the e-mail
        if (c.ends)
            Prompts().QueueCustom(1); // then the closing's save question: Yes
        // The name is taken before the send, because the window is gone afterwards in the two
        // cases that end the program.
        const QString file = form->FileName();
        Click(Button(*form, "cmdSendEmailNow"));
        driver.stop();
        Settle();
        ASSERT_TRUE(asked) << peer.CommandLog().join(u'/').toStdString();
        ASSERT_EQ(Prompts().QuestionCount(), c.ends ? 3 : 2);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("E-mail Being Sent"));
        EXPECT_EQ(Prompts().Questions().at(0).buttonTexts, QStringList({"&Wait", "&Stop Sending", "Cancel"}));
        EXPECT_EQ(Prompts().Questions().at(1).text, QString::fromLatin1(c.told));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(peer.MessageCount(), c.messages);
        if (c.ends) {
            EXPECT_EQ(Prompts().Questions().at(2).title, QStringLiteral("Submitter Mission Has Changed"));
            CDataStore store;
            store.SetFileName(file);
            // The save question was answered with Yes, so the status must be in the file. For Stop
            // Sending that is "Send Process Cancelled", which also shows that the save came after
            // the send had ended.
            ASSERT_TRUE(store.Load());
            EXPECT_EQ(store.GetValue(QStringLiteral("Email Options Tab"), QStringLiteral("EmailStatus"), QString()),
                      QString::fromLatin1(c.status));
            // A list of one zero means that the program ended once and without an error code.
            EXPECT_EQ(exits, QList<int>{0});
            EXPECT_FALSE(m_main->isVisible());
            EXPECT_TRUE(form.isNull());
            // The next case in a program opened afresh.
            OpenMainWindow();
        } else {
            EXPECT_TRUE(exits.isEmpty());
            ASSERT_FALSE(form.isNull());
            EXPECT_TRUE(m_main->isVisible());
            EXPECT_EQ(Button(*form, "cmdSendEmailNow")->text(), QStringLiteral("S&end Now"));
            EXPECT_EQ(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblEmailStatus")))->text(),
                      QString::fromLatin1(c.status));
            CloseUnsaved(form);
        }
    }
    // The hook refers to the local list of exits, so it is taken away before that list goes out of
    // scope.
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}

// The box is free text, one address a line. The first part shows what is tidied and sent, and the
// second shows that a line that is not an address stops the send before the server gets a second
// message.
TEST_F(SubmitterPanesTest, TheRecipientsBoxTakesOneAddressALineAndShowsTheOneThatIsNotAnAddress)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start({})) << peer.ErrorText().toStdString();
    SubmitterForm* form = OpenMailedMission(peer);
    ASSERT_NE(form, nullptr);
    form->SelectTab(form->OptionsTab(), 2);
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QPlainTextEdit*>(form->Control(QStringLiteral("txtSMTPto")));
    ASSERT_NE(box, nullptr);
    // The box is emptied and filled by keys. The click goes to the viewport, the inner widget that
    // receives the mouse in a QPlainTextEdit, while the focus belongs to the box itself. Return is
    // pressed between lines and not before the first, so no blank line is added in front.
    const auto typeLines = [&](const QStringList& lines) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), lines.at(i));
        }
    };

    // Two addresses, a blank line and blanks around them: both receive the report,
    // and the box keeps them tidied, one a line.
    typeLines({QStringLiteral("  owner@example.test"), QString(), QStringLiteral("second@example.test  ")});
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(Button(*form, "cmdSendEmailNow"));
    ASSERT_EQ(peer.MessageCount(), 1) << Prompts().Questions().value(0).text.toStdString();
    // There is one message with two recipients in its envelope, not one message for each address.
    // The blank line has not become a recipient.
    const QJsonArray to = peer.Envelope(1).value(QStringLiteral("rcpt_tos")).toArray();
    ASSERT_EQ(to.size(), 2);
    EXPECT_EQ(to.at(0).toString(), QStringLiteral("owner@example.test"));
    EXPECT_EQ(to.at(1).toString(), QStringLiteral("second@example.test"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("owner@example.test\nsecond@example.test"));
    EXPECT_TRUE(form->Modified());
    Trigger(*form, "mnuFileSave");
    {
        CDataStore store;
        store.SetFileName(form->FileName());
        ASSERT_TRUE(store.Load());
        // The file keeps the addresses with a carriage return and line feed between them, while
        // the box uses a plain line feed.
        EXPECT_EQ(store.GetValue(QStringLiteral("Email Options Tab"), QStringLiteral("SMTPto"), QString()),
                  QStringLiteral("owner@example.test\r\nsecond@example.test"));
    }

    // A line that is no address: the question, with that line selected in the box.
    typeLines({QStringLiteral("owner@example.test"), QStringLiteral("not-an-address")});
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::No);
    Click(Button(*form, "cmdSendEmailNow"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Invalid Field"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The selection covers the second line alone, so the person sees which address is meant and
    // can type over it.
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("not-an-address"));
    // The count is still the one from the first send, so the valid first address did not get the
    // report on its own.
    EXPECT_EQ(peer.MessageCount(), 1);
    CloseUnsaved(form);
}
