// The Submitter window's runs and tabs: scheduled missions, a run through the
// local server's engines, the check before a run, the change marks, the tab
// changes and the Keywords tab's remembered keywords.

#include "tests/support/caption_cuts.h"
#include "tests/ui/submitter/submitter_window_test.h"

#include "net/connection/establish_connection.h"
#include "platform/ole_date.h"
#include "shell/settings_file.h"
#include "ui/twips.h"
#include "ui/shell/web_browser_form.h"

namespace {

// Five scheduled starts that never get as far as submitting. Each case writes its mission file,
// makes it the one entry of the batch, opens it through the window factory and reads the outcome
// straight afterwards. No RunEnded signal is awaited, because the start is expected to have given
// up by the time OpenMission returns. The history and the log writer are set once and serve all
// the cases.
TEST_F(SubmitterWindowTest, AScheduledMissionTakesItsRetriesAndAutoSelectAndLogsOneRowWhenItCannotStart)
{
    // Today is 10 March 2026 on the test's clock.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0))));
    // The history keeps one record for each engine, with page addresses as keys and submission
    // times as values. Against the clock's 10 March, index.html was sent to Alpha today and
    // other.test/x yesterday. That is why the auto-selected case expects row 2 unticked and row 3
    // ticked: 09:00 today blocks a row, 09:00 the day before does not.
    CDataStore& history = GlobalModule::SubmissionHistory();
    history.AddRecord(QStringLiteral("Alpha"));
    history.SetRecordValue(QStringLiteral("http://www.example.test/index.html"), QStringLiteral("2026-03-10 09:00:00"));
    history.SetRecordValue(QStringLiteral("http://other.test/x"), QStringLiteral("2026-03-09 09:00:00"));
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);

    // The three flags stand for list rows 1, 2 and 3, in that order. The check of RowPage(1) in
    // the loop pins the first of them to the secure page, so a change in the list's order shows up
    // there and not just as a puzzling tick.
    struct Ticks {
        bool secure, index, other;
    };
    // A retry number of 0 in the batch entry means that none was given, and the box then shows 3
    // for the count or 15 for the wait. So 0/30 shows 3 and 30, and 5/0 shows 5 and 15. The first
    // case also has AUTOSELECT on while rows are ticked: row 2 keeps its tick although it went out
    // today, so AUTOSELECT acts just on a mission without ticks.
    const struct {
        const char* name;
        bool ticked; // the file's rows ticked as SiteMission has them, else none
        bool autoSelect;
        qint16 retryCount, retryWait;
        Ticks after;
        const char* retryText;
        const char* waitText;
        QStringList row; // message and status of the one log row
    } cases[] = {
        // Ticked rows stand; the held results folder stops the start, and says so.
        {"ticked, retry 0/30", true, true, 0, 30, {true, true, false}, "3", "30",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        {"ticked, retry 5/0", true, false, 5, 0, {true, true, false}, "5", "15",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        // Nothing ticked: AUTOSELECT ticks every row not submitted today.
        {"auto-selected", false, true, 0, 0, {true, false, true}, "3", "15",
         {QStringLiteral("The results directory is in use by another mission."), QStringLiteral("Failed")}},
        {"nothing selected", false, false, 0, 0, {false, false, false}, "3", "15",
         {QStringLiteral("Nothing to submit"), QStringLiteral("Completed")}},
        // Another mission runs: the start gives up without a word, and the window says so.
        {"another mission running", true, false, 0, 0, {true, true, false}, "3", "15",
         {QStringLiteral("Problems with mission."), QStringLiteral("Failed")}},
    };
    // The results folder is held for the whole loop by a holder outside the window. Two cases
    // still expect another message than the one about the folder, which fixes the order of the
    // checks: an empty selection and another running mission are both noticed before the folder's
    // lock is tried.
    SubmitterFlockHolder holder(Results() + QStringLiteral("/~submittermission.DLK"));
    ASSERT_TRUE(holder.Held());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubmitterMission mission = SiteMission();
        mission.OutputPath = Results();
        if (!c.ticked)
            for (SubmitPageEntry& row : mission.SubmitPages)
                row.Selected = false;
        const QString path = WriteMission(QStringLiteral("Scheduled.smis"), mission);
        // The entry, its index and the unattended flag have to be in place before the window
        // opens, since opening the mission is what sets off the scheduled start. The entry sits at
        // index 0, the same place that is later expected to be empty.
        GlobalModule::SetMissionsToRun({{path, false, c.autoSelect, c.retryCount, c.retryWait}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        log->rows.clear();
        // The variable's address stands for the other mission, and its value plays no part. It
        // joins just in the case that expects "Problems with mission.", while Leave below runs in
        // each case, so Leave has to accept an address that never joined.
        const int other = 0;
        if (c.row.first() == QLatin1String("Problems with mission."))
            RunningMissions::Join(&other);

        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        ASSERT_NE(handle, nullptr);
        handle->OpenMission(path, true);
        // The handle gives no access to the form, so it is looked up among the open windows.
        // Exactly one may be there, which also shows that the window of the case before is really
        // gone.
        const QList<SubmitterForm*> forms = WindowsOf<SubmitterForm>();
        ASSERT_EQ(forms.size(), 1);
        SubmitterForm& form = *forms.first();
        const Ticks ticks{form.RowSelected(1), form.RowSelected(2), form.RowSelected(3)};
        EXPECT_EQ(form.RowPage(1), QStringLiteral("https://secure.test/"));
        EXPECT_EQ(ticks.secure, c.after.secure);
        EXPECT_EQ(ticks.index, c.after.index);
        EXPECT_EQ(ticks.other, c.after.other);
        EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("RetryText")))->text(), QLatin1String(c.retryText));
        EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control(QStringLiteral("WaitText")))->text(), QLatin1String(c.waitText));
        // Ticks set by AUTOSELECT and retry numbers taken from the batch are not the person's
        // edits, so they must leave the mission unchanged.
        EXPECT_FALSE(form.Modified());
        // One row, the one saying why; the entry is emptied and the batch may go on.
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first(), (QStringList{QStringLiteral("Scheduled.smis")} + c.row));
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        RunningMissions::Leave(&other);
        // The window must be unloaded and the pending events handled before the next case, which
        // writes Scheduled.smis again and expects to find a single Submitter window.
        handle->Unload();
        Settle();
        EXPECT_TRUE(WindowsOf<SubmitterForm>().isEmpty());
        EXPECT_TRUE(LockFiles().isEmpty());
        GlobalModule::SetUnattendedRun(false);
    }
    // The log writer and the clock are global. Both are put back so that later tests neither log
    // into this test's rows nor live on 10 March.
    GlobalModule::SetUpdateLogWriter(nullptr);
    Clock::SetInstance(nullptr);
}

// Walks through all the tabs, going down into nested strips, and on each innermost pane checks the
// captions and the number boxes and saves a picture. The list of pane names at the end proves that
// no pane was passed over, and the last part checks the menu titles and the button row.
TEST_F(SubmitterWindowTest, EveryPaneIsGrabbedWithEachCaptionInItsRoomAndEachNumberBoxAsWideAsItsDigits)
{
    // Gives the guided list one entry, a name and an address joined by an equals sign and closed
    // by a comma. It is set before the window opens.
    GlobalModule::SubmitterConfig().Set(QStringLiteral("GuidedSubmissionList"),
                                        QStringLiteral("Handpicked=http://handpicked.test/guide,"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    QStringList grabbed;
    // Every tab of a strip clicked in turn; a pane that holds a strip of its
    // own is walked through that strip.
    std::function<void(QTabWidget*, const QString&)> walk = [&](QTabWidget* tabs, const QString& name) {
        for (int tab = 1; tab <= tabs->count(); ++tab) {
            ClickTab(tabs, tab);
            const QString pane = name + QString::number(tab);
            QWidget* page = tabs->currentWidget();
            // The outermost strip shown on the pane comes first.
            QTabWidget* inner = nullptr;
            // The first visible strip is kept and later ones are ignored. If a nested strip took
            // its place, the walk would go straight to the inner panes and miss the neighbours of
            // the pane that holds them.
            for (QTabWidget* strip : page->findChildren<QTabWidget*>())
                if (!inner && strip->isVisible())
                    inner = strip;
            if (inner) {
                // The prefix grows with the depth: tab 2 holds a strip, so its panes become 2-1
                // and 2-2, and 2-2 holds another, which gives 2-2-1 to 2-2-3. A pane that holds a
                // strip is not grabbed itself, so neither 2 nor 2-2 is in the expected list.
                walk(inner, pane + u'-');
                continue;
            }
            const QStringList cut = CutCaptions(form);
            EXPECT_TRUE(cut.isEmpty()) << pane.toStdString() << ":\n" << cut.join(u'\n').toStdString();
            // A box for a number is as wide as its digits need, its unit beside it.
            for (QLineEdit* box : page->findChildren<QLineEdit*>()) {
                // A label named like the box with "Unit" added is what marks a box as one for a
                // number. Boxes without such a label are skipped, so a new number box is checked
                // here only if its label follows that naming.
                const auto* unit = form->findChild<QLabel*>(box->objectName() + QStringLiteral("Unit"));
                if (!box->isVisible() || !unit)
                    continue;
                EXPECT_FALSE(unit->text().isEmpty()) << box->objectName().toStdString();
                // The width has a limit on both sides: below 12 average characters, but with room
                // for the present text and two more digits. A box showing 30 must therefore fit
                // 3000. The unit has to begin less than four average characters to the right of
                // the box.
                EXPECT_LT(box->width(), 12 * box->fontMetrics().averageCharWidth()) << box->objectName().toStdString();
                EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text() + QStringLiteral("00")))
                    << box->objectName().toStdString();
                EXPECT_LT(unit->geometry().left() - box->geometry().right(), 4 * box->fontMetrics().averageCharWidth())
                    << box->objectName().toStdString();
            }
            EXPECT_FALSE(SaveWidgetArtefact(*form, QStringLiteral("submitter-window"), QStringLiteral("pane") + pane)
                             .isEmpty());
            grabbed << pane;
        }
    };
    walk(form->Tabs(), {});
    // Web Site; URLs/Engines automated and the three guided panes; Keywords;
    // Options general and e-mail; Customize; Results.
    EXPECT_EQ(grabbed, (QStringList{"1", "2-1", "2-2-1", "2-2-2", "2-2-3", "3", "4-1", "4-2", "5", "6"}));
    // Clicking through all the panes and drawing them must not count as an edit.
    EXPECT_FALSE(form->Modified());

    // The menus in the other mission windows' order, and the button row at
    // its designed width from the left, its buttons in their designed order.
    QStringList titles;
    for (const QMenu* menu : form->Menus())
        titles << menu->title();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Mission", "&Tools", "&Window", "&Help"}));
    const QWidget* row = form->findChild<QWidget*>(QStringLiteral("fraButtonContainer"));
    ASSERT_NE(row, nullptr);
    // Twips are 1/1440 of an inch. At 96 pixels to the inch, 240 twips are 16 pixels and 8835
    // twips are 589. The row thus begins within 16 pixels of the left edge, keeps its 589 pixels
    // however wide the window is, and ends before three quarters of the window's width.
    EXPECT_LT(row->geometry().left(), Twips::TwipsToPixelsX(240));
    EXPECT_EQ(row->width(), Twips::TwipsToPixelsX(8835));
    EXPECT_LT(row->geometry().right(), form->width() / 2 + form->width() / 4);
    // Starts at -1 because a first button at x = 0 must pass too. The positions are relative to
    // the row, and each button has to begin further right than the one before it.
    int left = -1;
    for (const char* name : {"cmdHelp", "cmdClose", "cmdBack", "cmdNext", "cmdStart"}) {
        const QWidget* button = row->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GT(button->x(), left) << name;
        left = button->x();
    }
}

// The mission asks for mailed reports and gives a recipient and a server but no sender. The start
// must name just that field, bring the mail pane of the Options tab to the front and end idle,
// without keeping the results folder locked.
TEST_F(SubmitterWindowTest, ReportsToBeMailedWithoutASenderStopTheStartOnTheMailTab)
{
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.EmailReports = true;
    mission.SMTPto = QStringLiteral("owner@example.test");
    mission.SMTPserver = QStringLiteral("localhost");
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Mail.smis"), mission));
    ASSERT_NE(form, nullptr);
    // No: the e-mail settings dialog is not opened.
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const ScriptedPrompt::Question& asked = Prompts().Questions().first();
    EXPECT_EQ(asked.title, QStringLiteral("Configure Email Settings"));
    // Only the sender is missing: the recipient, the server and the default template are there.
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("The following fields were not specified:\r\n\tFrom\r\n\r\n")))
        << asked.text.toStdString();
    // currentIndex() counts from 0 and OptionsTab() from 1, hence the added 1. The sub-tab below
    // is compared as a plain index, so 1 there is the second pane.
    EXPECT_EQ(form->Tabs()->currentIndex() + 1, form->OptionsTab());
    EXPECT_EQ(form->OptionsSubTabs()->currentIndex(), 1);
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_FALSE(form->Locks().HoldsResultsLock());
}

// The states are set directly through SetState, without a run, so the test covers just how the
// window shows them. The second half then places results pages in the folder and opens them
// through the menu.
TEST_F(SubmitterWindowTest, TheRunStateShowsOnTheMissionMenuAndTheStartButton)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    auto* start = qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart")));
    // SetState takes the state and whether pausing is possible. Pause follows that flag as long as
    // the state is not 0; Start is on in state 0 alone and Stop in the others. The last row
    // repeats the first, to show that going back to idle undoes the button's caption and the menu
    // items.
    const struct {
        qint32 state;
        bool pause;
        bool startOn, pauseOn, stopOn, resultsOn;
        const char* button;
    } states[] = {
        // (No results page in the folder yet: View Results stays off.)
        {0, false, true, false, false, false, "&Start"},
        {1, true, false, true, true, false, "Sto&p"},
        {1, false, false, false, true, false, "Sto&p"},
        {2, true, false, true, true, false, "Sto&p"},
        {0, false, true, false, false, false, "&Start"},
    };
    for (const auto& s : states) {
        form->SetState(s.state, s.pause);
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionStart"))->isEnabled(), s.startOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionPause"))->isEnabled(), s.pauseOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionStop"))->isEnabled(), s.stopOn) << s.state;
        EXPECT_EQ(form->Item(QStringLiteral("mnuMissionViewResults"))->isEnabled(), s.resultsOn) << s.state;
        EXPECT_EQ(start->text(), QLatin1String(s.button));
    }
    // No report yet: View Results (the tool bar's, which may still call it) says so and opens nothing.
    const qsizetype browsersBefore = WindowsOf<WebBrowserForm>().size();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    // The handler is called directly, because its menu item is disabled in this state and could
    // not be triggered. It has to cope with a missing report itself: one message, and no new
    // browser window.
    form->mnuMissionViewResults_Click();
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(WindowsOf<WebBrowserForm>().size(), browsersBefore);

    // A results page in the folder, and one of an earlier version: each is
    // offered when idle and opens in the program's own browser.
    const QString folder = Results();
    ClickTab(form->Tabs(), form->OptionsTab());
    TypeInto(*form, "txtOutputPath", folder);
    // The older name comes first, while it is the only page in the folder. In the second round
    // both files exist, and the page under the current name must be among those opened, so the
    // older one must not take its place.
    for (const bool olderName : {true, false}) {
        const QString page = SubmitterShared::GetSubmitReportFilename(folder, olderName);
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>results</html>");
        file.close();
        // Setting the idle state again makes the window look at the folder anew. The item was off
        // before the page was written, and the test does not count on the file's appearance alone
        // to turn it on.
        form->SetState(0, false);
        ASSERT_TRUE(form->Item(QStringLiteral("mnuMissionViewResults"))->isEnabled());
        EXPECT_TRUE(Button(*form, "cmdResults")->isEnabled());
        Trigger(*form, "mnuMissionViewResults");
        QStringList shown;
        // The addresses of all open browsers are gathered, since the one from the first round may
        // still be there and the order of the windows is not known.
        for (WebBrowserForm* browser : WindowsOf<WebBrowserForm>())
            shown << browser->Browser()->LocationURL();
        EXPECT_TRUE(shown.contains(QUrl::fromLocalFile(page).toString())) << shown.join(u' ').toStdString();
    }
}

// A complete run against the local server. The order matters: the server is ready before the
// window opens, and the prompt's answer and the signal spy are in place before the click, because
// both the question and the signal may come before control returns to the test.
TEST_F(SubmitterWindowTest, StartRunsTheTickedRowsThroughTheEnginesAndTheEndReleasesTheFolderAndSaves)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    // Read here for its MissionID alone, which is part of the result file's name. The mission that
    // is opened comes from WriteRunnableMission, so both have to carry the same ID.
    const SubmitterMission mission = SiteMission();
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);

    Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    // A run may already be over when the click returns. The spy then holds its signal and nothing
    // is awaited; calling wait() in that case would look for a second signal and time out. If a
    // start was stopped by a question instead, the failure message shows the first question's
    // text.
    if (form->Run().RunState() != 0 || ended.isEmpty()) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();

    // The two ticked rows, and not the unticked one.
    submitted.sort();
    // Engines may answer in either order, so the checks go by content. A total of two, with one
    // address for each engine, rules out a double submission as well as a missing one.
    EXPECT_EQ(submitted.size(), 2) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("beta.test")).size() == 1) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("alpha.test")).size() == 1) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(submitted.filter(QStringLiteral("other.test")).isEmpty());
    // The end lets go of the folder, records the run in the file and shows its date.
    EXPECT_EQ(form->Run().RunState(), 0);
    EXPECT_FALSE(form->Locks().HoldsResultsLock());
    // The form's own flag and the file on disk are checked separately: a released lock must also
    // have its file removed, since that file is what another mission meets in the folder.
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~submittermission.DLK")));
    EXPECT_TRUE(QFile::exists(SubmitterShared::GetSubmitResultFilename(Results(), mission.MissionID, 0, 0, -1)));
    // The date text must begin with the day as yyyy-MM-dd. The label check below parses its first
    // ten characters, so 2026-03-10 followed by a time would be shown as that day in the locale's
    // long form.
    EXPECT_FALSE(form->Mission().LastRunDate.isEmpty());
    // Shown as the long form of the day.
    EXPECT_EQ(qobject_cast<QLabel*>(form->Control(QStringLiteral("lblLastRunDate")))->text(),
              QLocale().toString(QDate::fromString(form->Mission().LastRunDate.left(10), QStringLiteral("yyyy-MM-dd")),
                                 QLocale::LongFormat));
    EXPECT_TRUE(form->Item(QStringLiteral("mnuMissionStart"))->isEnabled());
    // The end of the run has changed the mission by giving it a last run date. An unmodified
    // window therefore means that the change has been saved.
    EXPECT_FALSE(form->Modified());
}

// Only Beta is marked as needing a login, so the same menu must offer the item on row 1 and refuse
// it on row 2. The setting is made before the window opens.
TEST_F(SubmitterWindowTest, TheListsPopUpOffersTheLogInOnlyForEnginesThatNeedOne)
{
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Beta")) + QStringLiteral("RequiresLogin"),
                                        QStringLiteral("1"));
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    form->Tabs()->setCurrentIndex(1);
    MultiList* list = form->AutomatedSubmissions();
    QCoreApplication::processEvents();
    // Row 1 is Beta's, row 2 Alpha's.
    for (const auto& [row, offered] : {std::pair{1, true}, std::pair{2, false}}) {
        // PositionFromIndex gives the top of the row, and half a row's height moves the point to
        // its middle, clear of the neighbouring rows.
        const QPoint at(40, list->PositionFromIndex(row) + list->RowHeightPixels() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
        QCoreApplication::sendEvent(list, &event);
        QCoreApplication::processEvents();
        QMenu* menu = nullptr;
        // The pop-up is a window of its own, so it is searched for among the top-level widgets.
        // The test for visibility keeps out a menu that was closed in the round before but still
        // exists.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("mnuSubmitList") && widget->isVisible())
                menu = qobject_cast<QMenu*>(widget);
        ASSERT_NE(menu, nullptr) << row;
        // The right click must also make its row the current one, so that the menu and the list
        // agree on the row.
        EXPECT_EQ(list->CurrentIndex(), row);
        QAction* login = menu->findChild<QAction*>(QStringLiteral("mnuSubmitLogin"));
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->isEnabled(), offered) << row;
        menu->close();
        Settle();
    }
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterWindowTest, ClosingTheWindowDuringARunStopsTheRunFirstAndLetsGoOfBothLocks)
{
    LocalHttpServer server;
    QStringList submitted;
    // Beta's answer is held back for 20 seconds while the wait for the end below lasts 15. The run
    // cannot finish by itself in that time, so a RunEnded signal within the wait has to come from
    // closing the window. Keep the delay longer than the wait.
    ServeEngines(server, submitted, 20000);
    SubmitterForm* form = Open(WriteRunnableMission());
    ASSERT_NE(form, nullptr);
    // The pointer turns null when the form is deleted, which makes it possible to ask after the
    // window once it is gone. The plain pointer must not be used after that.
    QPointer<SubmitterForm> window(form);
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    bool closed = false;
    // The close box is pressed once Alpha has answered; Beta is still on its way.
    QObject::connect(&form->Run().Download1(), &Download::DownloadComplete, form, [&](const auto&, bool) {
        // Further downloads may complete on the same object, and the flag keeps the window from
        // being closed a second time.
        if (!closed) {
            closed = true;
            // The close is put off to the next turn of the event loop. Closing inside the handler
            // would tear down the form and its run while the download is still sending its signal.
            // With the form as context, the call is dropped if the form goes first.
            QTimer::singleShot(0, form, [form] { form->SubWindow()->close(); });
        }
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(15000)) << "the run was not stopped";
    Settle();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.isNull()) << "the window closed";
    EXPECT_FALSE(QFile::exists(Results() + QStringLiteral("/~submittermission.DLK")));
    EXPECT_TRUE(LockFiles().isEmpty());
}

// Runs the same kind of scheduled mission twice, first with more of its type to come and then as
// the last one. Both times the batch entry is emptied and one Completed row is logged; what
// differs is whether the window is still there afterwards.
TEST_F(SubmitterWindowTest, AScheduledRunEmptiesItsEntryAtItsEndAndOnlyTheLastOfItsKindStaysOpen)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    for (const bool lastOfItsType : {false, true}) {
        SCOPED_TRACE(lastOfItsType);
        // Another site each time: nothing was submitted for it today.
        const QString path = WriteRunnableMission(lastOfItsType ? QStringLiteral("www.last.test") : QStringLiteral("www.first.test"));
        GlobalModule::SetMissionsToRun({{path}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        log->rows.clear();
        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        handle->OpenMission(path, lastOfItsType);
        ASSERT_EQ(WindowsOf<SubmitterForm>().size(), 1);
        QPointer<SubmitterForm> form(WindowsOf<SubmitterForm>().first());
        // The spy can be attached just here, since the form does not exist before the mission is
        // opened. The run therefore has to be still under way when OpenMission returns, and wait()
        // lets the event loop carry it to its end.
        QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
        ASSERT_TRUE(ended.wait(30000));
        Settle();
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first().value(2), QStringLiteral("Completed")) << log->rows.first().join(u'|').toStdString();
        // When another mission of the type follows, the window closes itself at the end of its
        // run. The last one stays open and is closed by Unload below, which is also called for the
        // window that is already gone.
        EXPECT_EQ(!form.isNull(), lastOfItsType);
        handle->Unload();
        Settle();
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(LockFiles().isEmpty());
        GlobalModule::SetUnattendedRun(false);
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}

// Each case spoils one or two boxes, presses Start and expects the message, the tab, the sub-tab
// and the focus that belong to the first failing check. The last part repeats the keyword check
// for the guided pane, which lies three strips deep.
TEST_F(SubmitterWindowTest, StartChecksTheFieldsAndShowsEachFailureOnItsTabWithItsBoxFocused)
{
    // Alpha needs the extended data and sends the keywords: the keyword checks run.
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) +
                                            QStringLiteral("RequiresExtendedData"),
                                        QStringLiteral("1"));
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                                        QStringLiteral("http://alpha.test/add?u={@PageURL}&kw={@Keywords}"));
    SubmitterMission mission = SiteMission();
    mission.OutputPath = Results();
    mission.Keywords = QStringLiteral("blue widgets\r\nred widgets");
    const QString path = WriteMission(QStringLiteral("Site.smis"), mission);
    // 80 characters is the longest keyword accepted. One more k makes the 81 that must be refused,
    // while the same 80 pass in a later case.
    const QString longest = QString(80, QLatin1Char('k'));
    // The cases hold each limit from both sides: 80 and 81 characters, a time-out of 60 against 61
    // and 0, and 20 at once against 21. Those that set several boxes also fix the order of the
    // checks, as the values that are in range must pass for the later box to be reported. Blanks
    // alone count as empty for the name and the path.
    const struct {
        const char* name;
        QList<std::pair<const char*, QString>> typed;
        const char* text; // the start of the message
        int tab;          // from 1
        int subTab;       // the Options tab's, from 1; 0 for none
        const char* focus;
    } cases[] = {
        {"no contact name", {{"txtName", QStringLiteral("  ")}}, "You must enter a contact name", 1, 0, "txtName"},
        {"81 characters", {{"txtKeywords", longest + QStringLiteral("k")}}, "Please limit keyword length", 3, 0,
         "txtKeywords"},
        {"time-out 61", {{"txtTimeout", QStringLiteral("61")}}, "The Timeout Interval must be", 4, 1, "txtTimeout"},
        {"time-out 0", {{"txtTimeout", QStringLiteral("0")}}, "The Timeout Interval is invalid", 4, 1, "txtTimeout"},
        // 80 characters, a time-out of 60 and 20 at once pass: the next box fails.
        {"80 characters, 60, 21 at once",
         {{"txtKeywords", longest + QStringLiteral("\nblue widgets")}, {"txtTimeout", QStringLiteral("60")}, {"txtSimulSubmissions", QStringLiteral("21")}},
         "You may not do more than 20", 4, 1, "txtSimulSubmissions"},
        {"20 at once, no results folder",
         {{"txtSimulSubmissions", QStringLiteral("20")}, {"txtOutputPath", QStringLiteral(" ")}},
         "You must enter a path", 4, 1, "txtOutputPath"},
    };
    // Each case opens the same file in a new window, so what one case types cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubmitterForm* form = Open(path);
        ASSERT_NE(form, nullptr);
        for (const auto& [control, text] : c.typed) {
            QWidget* widget = form->Control(QString::fromLatin1(control));
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
                edit->setPlainText(text);
            } else {
                // Typed, as a person would.
                widget->setFocus();
                QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(widget, text);
            }
        }
        // The guided pane's boxes are filled as well: both controls are checked.
        auto* guided = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
        ASSERT_NE(guided, nullptr);
        guided->KeywordsControl()->setPlainText(QStringLiteral("green widgets\nold widgets"));
        guided->WebSiteTitleControl()->setText(QStringLiteral("Widgets"));
        guided->DescriptionControl()->setPlainText(QStringLiteral("Widgets of every colour"));
        // More than 8 at once, left for the Start button, is warned of first; the value is kept.
        bool manyAtOnce = false;
        // Both 20 and 21 are above 8, so the two cases that fill this box bring up the warning,
        // and the start then asks a second question about the box that fails.
        for (const auto& [control, text] : c.typed)
            manyAtOnce = manyAtOnce || (QLatin1String(control) == QLatin1String("txtSimulSubmissions") && text.toInt() > 8);
        // Drops whatever was asked while the boxes were being filled. The counts below then cover
        // just what the click on Start brings up.
        Prompts().Clear();
        // The other cases put the second tab in front first. None of them expects to end there, so
        // arriving on tab 1, 3 or 4 is a real move made by the failed start.
        if (manyAtOnce)
            Prompts().QueueCustom(1);
        else
            form->Tabs()->setCurrentIndex(1);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(Prompts().QuestionCount(), manyAtOnce ? 2 : 1);
        if (manyAtOnce) {
            EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("WARNING"));
        }
        // The last question is the one about the failing box; where there are two, the warning
        // came before it. Only the start of the text is compared.
        EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QLatin1String(c.text)))
            << Prompts().Questions().last().text.toStdString();
        EXPECT_EQ(form->Tabs()->currentIndex() + 1, c.tab);
        if (c.subTab) {
            EXPECT_EQ(form->OptionsSubTabs()->currentIndex() + 1, c.subTab);
        }
        EXPECT_EQ(QApplication::focusWidget(), form->Control(QString::fromLatin1(c.focus)));
        EXPECT_EQ(form->Run().RunState(), 0);
        EXPECT_FALSE(form->Locks().HoldsResultsLock());
        // Clearing the mark lets the window close as an unchanged one, and the mission file stays
        // as written for the next case.
        form->SetModified(false);
        form->close();
        Settle();
    }

    // A keyword too long on the guided page: its pane comes to the front, the box focused.
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    auto* guided = form->findChild<Keywords*>(QStringLiteral("KeywordsGuided"));
    ASSERT_NE(guided, nullptr);
    ShowGuidedPane(*form, 3);
    QTest::mouseClick(guided->KeywordsControl(), Qt::LeftButton);
    // The keys below go to whichever widget has the focus, so the test stops here if the click did
    // not reach the keywords box.
    ASSERT_EQ(QApplication::focusWidget(), guided->KeywordsControl());
    QTest::keyClicks(QApplication::focusWidget(), longest + QStringLiteral("k"));
    guided->WebSiteTitleControl()->setText(QStringLiteral("Widgets"));
    guided->DescriptionControl()->setPlainText(QStringLiteral("Widgets of every colour"));
    // The strips are set back from the innermost outwards. Changing the main tab first would hide
    // the two inner strips before they could be clicked.
    ClickTab(form->GuidedSubTabs(), 1);
    ClickTab(form->URLsSubTabs(), 1);
    ClickTab(form->Tabs(), 1);
    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().first().text.startsWith(QLatin1String("Please limit keyword length")))
        << Prompts().Questions().first().text.toStdString();
    // Three levels have to come back together: the URLs tab, its guided pane and the third pane
    // within that. Any one of them left behind would hide the box that should have the focus.
    EXPECT_EQ(form->Tabs()->currentIndex(), 1);
    EXPECT_EQ(form->URLsSubTabs()->currentIndex(), 1);
    EXPECT_EQ(form->GuidedSubTabs()->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), guided->KeywordsControl());
    form->SetModified(false);
    form->close();
    Settle();
}

// Finds the boxes by type and not by name, so a box added later is covered without a change here.
// Each one is brought into view, its mark is cleared, and it gets one click or one key.
TEST_F(SubmitterWindowTest, EveryEditOfABoxOrATickMarksTheMissionChanged)
{
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(form, nullptr);
    // The guided page holds guided entries, not mission values, and the page
    // box only names a page to add.
    QWidget* guided = form->findChild<QWidget*>(QStringLiteral("picURLsGuidedTab"));
    QWidget* pageBox = form->Control(QStringLiteral("txtPageName"));
    int edited = 0;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        auto* line = qobject_cast<QLineEdit*>(widget);
        auto* text = qobject_cast<QPlainTextEdit*>(widget);
        auto* box = qobject_cast<QCheckBox*>(widget);
        if ((!line && !text && !box) || guided->isAncestorOf(widget) || widget == pageBox || (line && line->isReadOnly()))
            continue;
        // Its tab and sub-tab to the front, as a person would go there.
        for (QWidget* up = widget; up; up = up->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(up) >= 0)
                    tabs->setCurrentWidget(up);
        QCoreApplication::processEvents();
        // Asked only after the tabs have been switched, since a box on a pane at the back is not
        // visible. What is still hidden or disabled now cannot be edited by a person either.
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        // Cleared for each box, after its tab has come to the front. A mark left by the box
        // before, or by the tab change, would let a box pass that does not mark anything itself.
        form->SetModified(false);
        if (box) {
            // The click lands 8 pixels from the left edge at half height, on the tick itself. A
            // check box can be much wider than its caption, and a click in its middle might then
            // hit nothing.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        } else {
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_End);
            // A box already holding as many characters as it takes loses its last one first.
            if (line && line->text().size() >= line->maxLength())
                QTest::keyClick(widget, Qt::Key_Backspace);
            QTest::keyClick(widget, Qt::Key_X);
        }
        EXPECT_TRUE(form->Modified()) << widget->objectName().toStdString();
        ++edited;
    }
    // Guards against a loop that skips nearly everything. Without a lower limit, the test would
    // pass even if no box had been found.
    EXPECT_GE(edited, 30);
}

// The same window is built from two engine patterns, one that uses the keywords and one that does
// not. Without the Keywords tab the captions are renumbered, so Alt+3 leads to Options where it
// led to Keywords before.
TEST_F(SubmitterWindowTest, WithoutEnginesAskingForKeywordsTheWindowHasFiveTabsAndTheDigitsFollow)
{
    const struct {
        const char* pattern;
        QStringList captions;
        QList<std::pair<int, const char*>> digits; // Alt+digit and the box it focuses; "" for no move
    } layouts[] = {
        {"http://alpha.test/?u={@PageURL}&k={@Keywords}",
         {"1. Web Site", "2. URLs/Engines", "3. Keywords", "4. Options", "5. Customize", "6. Results"},
         // A new mission has no row yet whose engine asks for keywords: the
         // tab's boxes are closed and the focus stays on the tab strip.
         {{3, "qt_tabwidget_tabbar"}, {4, "txtOutputPath"}, {1, "cboDomain"}}},
        {"http://alpha.test/?u={@PageURL}",
         {"1. Web Site", "2. URLs/Engines", "3. Options", "4. Customize", "5. Results"},
         {{3, "txtOutputPath"}, {6, ""}, {1, "cboDomain"}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.pattern);
        ConfigStore& config = GlobalModule::SubmitterConfig();
        // Takes 6 for the first layout and 5 for the second, so the version changes together with
        // the pattern.
        config.Set(QStringLiteral("VERSION"), QString::number(layout.captions.size()));
        config.Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                   QString::fromLatin1(layout.pattern));
        // modSubmitter keeps engine data between windows. The cache is dropped after the settings
        // have changed and before the window opens; otherwise the second layout could still be
        // built with the engines of the first.
        modSubmitter::ResetCache();
        SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
        ASSERT_NE(form, nullptr);
        QStringList captions;
        for (int i = 0; i < form->Tabs()->count(); ++i)
            captions << form->Tabs()->tabText(i);
        EXPECT_EQ(captions, layout.captions);
        EXPECT_EQ(form->ResultsTab(), layout.captions.size());
        EXPECT_FALSE(form->Modified());
        form->Control(QStringLiteral("txtName"))->setFocus();
        // The digits are pressed one after another in the same window, each from where the one
        // before left the focus. In the layout with five tabs, 6 has no tab and must leave the
        // front tab as it was.
        for (const auto& [digit, focused] : layout.digits) {
            const int before = form->Tabs()->currentIndex();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit), Qt::AltModifier);
            QCoreApplication::processEvents();
            if (!*focused) {
                // No tab of that digit: the key passes on to the box.
                EXPECT_EQ(form->Tabs()->currentIndex(), before) << digit;
                // The key may have changed the box that received it. The mark is cleared so that
                // the next digit's check speaks for that tab change alone.
                form->SetModified(false);
                continue;
            }
            EXPECT_EQ(form->Tabs()->currentIndex(), digit - 1);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(focused)) << digit;
            EXPECT_FALSE(form->Modified()) << digit;
        }
        form->close();
        Settle();
    }
    modSubmitter::ResetCache();
}

// Follows the domain and the results folder through tab changes: the folder is first proposed,
// then changes with each new domain, and stops doing so once the person has typed one. A second
// window then shows that entering the URLs tab selects a row.
TEST_F(SubmitterWindowTest, ATabChangeTidiesTheDomainAndAnUnchosenResultsFolderFollowsIt)
{
    SubmitterForm* form = OpenNewMission<SubmitterForm>(5);
    ASSERT_NE(form, nullptr);
    auto* domain = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtDomain")));
    auto* folder = qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtOutputPath")));
    // The key goes to the widget with the focus, so something in the window must have it before
    // the first call. That is why a box is focused before pressTab is used on either window.
    const auto pressTab = [&](int digit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + digit), Qt::AltModifier);
        QCoreApplication::processEvents();
    };
    domain->setFocus();
    // The proposed folder is no change of the person's.
    pressTab(form->OptionsTab());
    EXPECT_TRUE(folder->text().startsWith(GlobalModule::SubmitterPath() + QLatin1Char('/'))) << folder->text().toStdString();
    EXPECT_FALSE(form->Modified());

    const struct {
        const char* typed;
        const char* domain;
    } domains[] = {
        {"  http://www.site.test/index.html", "www.site.test"},
        {"HTTPS://secure.test/a/page.htm", "https://secure.test/a"},
    };
    // Holds the folder from the round before. Each domain must give a folder different from the
    // last one, beginning with the one proposed for the empty domain.
    QString lastFolder = folder->text();
    for (const auto& d : domains) {
        pressTab(1);
        TypeInto(*form, "txtDomain", QString::fromLatin1(d.typed));
        pressTab(2);
        EXPECT_EQ(domain->text().toStdString(), d.domain);
        EXPECT_NE(folder->text(), lastFolder) << "the folder follows the domain";
        EXPECT_TRUE(folder->text().startsWith(GlobalModule::SubmitterPath() + QLatin1Char('/')));
        lastFolder = folder->text();
    }
    // A folder the person typed stays theirs.
    pressTab(form->OptionsTab());
    // From here on the folder is the person's own choice. The third domain is typed and left in
    // the same way as the first two, yet the folder must not move.
    TypeInto(*form, "txtOutputPath", Results());
    pressTab(1);
    TypeInto(*form, "txtDomain", QStringLiteral("www.third.test"));
    pressTab(2);
    EXPECT_EQ(folder->text(), Results());
    form->SetModified(false);

    // The URLs tab gives the list a current row.
    SubmitterForm* opened = Open(WriteMission(QStringLiteral("Site.smis"), SiteMission()));
    ASSERT_NE(opened, nullptr);
    // Before the tab is entered the list has no current row, as rows count from 1. Entering it
    // makes row 1 current without marking the mission as changed.
    EXPECT_LE(opened->AutomatedSubmissions()->CurrentIndex(), 0);
    opened->Control(QStringLiteral("txtName"))->setFocus();
    pressTab(2);
    EXPECT_EQ(opened->AutomatedSubmissions()->CurrentIndex(), 1);
    EXPECT_FALSE(opened->Modified());
}

// Alpha's pattern contains the keywords field, which is what makes an engine ask for them. The
// test enters the Keywords tab three times: with remembered values to take, after the fields were
// emptied, and with no row ticked.
TEST_F(SubmitterWindowTest, TheKeywordsTabTakesTheDomainsRememberedKeywordsOnceWhenAnEngineAsksForThem)
{
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                                        QStringLiteral("http://alpha.test/?u={@PageURL}&k={@Keywords}"));
    modSubmitter::ResetCache();
    {
        // The store is filled and saved in a block of its own, so it is finished with the file
        // before the window opens.
        CDataStore remembered;
        remembered.SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("scdata40.dat")));
        remembered.AddRecord(QStringLiteral("www.example.test"));
        // The remembered values come in different forms: the generator's keywords and description
        // as whole META tags, the reporter's keywords as plain lines.
        remembered.SetRecordValue(QStringLiteral("LastGeneratorKeywords"),
                                  QStringLiteral("<META NAME=\"keywords\" CONTENT=\"blue widgets, red widgets\">"));
        remembered.SetRecordValue(QStringLiteral("LastReporterKeywords"), QStringLiteral("red widgets\r\ngreen widgets"));
        remembered.SetRecordValue(QStringLiteral("LastGeneratorTitle"), QStringLiteral("Widgets"));
        remembered.SetRecordValue(QStringLiteral("LastGeneratorDescription"),
                                  QStringLiteral("<META NAME=\"description\" CONTENT=\"Widgets &amp; more\">"));
        ASSERT_TRUE(remembered.Save());
    }
    SubmitterMission mission = SiteMission();
    // The three fields are emptied so that what they hold later can only have come from the
    // remembered record.
    mission.Keywords.clear();
    mission.WebSiteTitle.clear();
    mission.Description.clear();
    SubmitterForm* form = Open(WriteMission(QStringLiteral("Site.smis"), mission));
    ASSERT_NE(form, nullptr);
    form->Control(QStringLiteral("txtName"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
    QCoreApplication::processEvents();
    using Field = ISubmitterFieldsView::Field;
    // Both sources are joined, one keyword to a line: blue and red from the tag, then red and
    // green from the lines. The second red widgets is dropped, which leaves three. In the
    // description, &amp; has become a plain &.
    EXPECT_EQ(form->Text(Field::Keywords), QStringLiteral("blue widgets\r\nred widgets\r\ngreen widgets"));
    EXPECT_EQ(form->Text(Field::WebSiteTitle), QStringLiteral("Widgets"));
    EXPECT_EQ(form->Text(Field::Description), QStringLiteral("Widgets & more"));
    // Unlike a proposed results folder, keywords that were filled in count as a change, so the
    // person is asked to keep them or not.
    EXPECT_TRUE(form->Modified());
    auto* info = qobject_cast<QLabel*>(form->Control(QStringLiteral("lblInfoAboutDumbEngines")));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->font().bold());

    // Emptied and entered again: the one chance is gone.
    for (Field field : {Field::Keywords, Field::WebSiteTitle, Field::Description})
        form->SetText(field, QString());
    // The filling happens on entering the tab, so the test has to leave it and come back. The
    // fields must then stay empty, or a person could never clear them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Text(Field::Keywords).isEmpty());

    // With no ticked row no engine asks for them.
    for (qint32 row = 1; row <= form->RowCount(); ++row)
        form->SetRowSelected(row, false);
    // The note is worked out anew on entry. The ticks were removed while the tab was in front, so
    // it is left and entered again before the text is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(info->text().startsWith(QLatin1String("<Not Required for the Selected Engines>")));
    EXPECT_TRUE(info->font().bold());
    form->SetModified(false);
    modSubmitter::ResetCache();
}

} // namespace

namespace {

// The hidden update box follows the update check's due date on the program's
// clock (UpdateCheckInterval days, 0.1 by default, after LastChecked; never
// checked is due), and a start makes the periodic check only when it is ticked.
TEST_F(SubmitterWindowTest, TheHiddenUpdateBoxIsTickedWhenTheCheckIsDueAndTheStartMakesItThen)
{
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    Clock::SetInstance(clock);
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    // The counter stands in for the real update check, which is replaced by a function that adds
    // one. The function refers to this local variable, so it has to be taken out again before the
    // test returns.
    int checks = 0;
    modSerpcompass::SetPeriodicUpdateCheck([&checks] { ++checks; });

    // An interval of 0.1 days is 144 minutes. 145 minutes is therefore just past due and 60 is
    // not.
    const struct {
        const char* name;
        qint64 minutesAgo; // -1: never checked
        bool ticked;
    } cases[] = {
        {"never checked", -1, true},
        {"an hour ago", 60, false},
        {"2 h 25 min ago", 145, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A day later each time, so that no page counts as submitted today.
        clock->Advance(qint64(24) * 3600 * 1000);
        SettingsFile::CheckUpdate::LastChecked.Write(
            c.minutesAgo < 0 ? QString()
                             : CommonProcs::DateToText(OleDate::FromDateTime(clock->Now().addSecs(-60 * c.minutesAgo))));
        // The counter and the prompts start afresh for each case, so the number of checks below
        // belongs to this one start.
        checks = 0;
        Prompts().Clear();
        // A run unticks the rows it submitted: each start has a fresh file.
        SubmitterForm* form = Open(WriteRunnableMission());
        ASSERT_NE(form, nullptr);
        auto* box = qobject_cast<QCheckBox*>(form->Control(QStringLiteral("UpdateCheck")));
        ASSERT_NE(box, nullptr);
        // The box is never shown, yet its tick is what the start goes by. Setting it when the
        // window opens must not mark the mission as changed.
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->isChecked(), c.ticked);
        EXPECT_FALSE(form->Modified());

        Prompts().QueueAnswer(PromptAnswer::No); // the end of the run offers to show its results
        QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
        QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
        if (form->Run().RunState() != 0 || ended.isEmpty()) {
            ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
        }
        QCoreApplication::processEvents();
        // A ticked box leads to exactly one check in the whole run, and an unticked one to none.
        // The test reads the count after the run has ended, so a second check made at the end
        // would be noticed too.
        EXPECT_EQ(checks, c.ticked ? 1 : 0);
        form->close();
        Settle();
    }
    modSerpcompass::SetPeriodicUpdateCheck(nullptr);
    Clock::SetInstance(nullptr);
}

} // namespace
