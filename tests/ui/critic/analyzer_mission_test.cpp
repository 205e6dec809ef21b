// The analysis mission in its window: Start's checks, the mission file read
// back into a fresh window, the Mission menu, Delete Mission, help, and a
// whole run against the local search-engine server.

#include "tests/ui/critic/analyzer_window_test.h"
#include "app/shutdown.h"
#include "tests/support/mission_file_cuts.h"

#include <QRegularExpression>

// Drives the analysis window as a person would and checks what a mission leaves in the window, in
// its file and on disk. Most runs replace the analysis with a hook that counts calls, looks at the
// window in mid-run or returns a report path; the others go to servers on this machine. Answers to
// boxes and file dialogs are queued before the action that brings them, in the order the boxes
// appear. Hooks, clock and configuration are shared by the process, so a test that sets them
// affects what runs after it. Events are pumped after an action because closing and hand-backs
// finish from the event queue.
class AnalyzerMissionTest : public analyzer_window_tests::AnalyzerWindowTest {
protected:
    // A report of the domain's results folder, written by the test.
    static QString WriteReport(const QString& name)
    {
        // The path is built from the same results folder the program uses for this domain. A hook
        // that returns it stands for a run that wrote its report, and the file really exists so
        // that View Results and Delete Mission have something to act on.
        const QString path = QDir(ModAnalyzer::ResultsFolder(QStringLiteral("my.pages.test"))).filePath(name);
        // QFile creates a file but no folders, so the folder is made first or the open below would
        // fail.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>report</html>");
        return path;
    }
};

namespace analyzer_window_tests {

// One failed entry of Start: how it is caused, the box it brings and where
// it sends the person.
struct StartFailure {
    const char* name;
    // Runs on a window already filled by NewWithBasics, before Start, and spoils one entry of it.
    // It may also queue answers for boxes that come before the failure's own.
    std::function<void(AnalyzerWindowTest&, frmAnalyzer&)> cause;
    QString title;
    // Counted from 1 as the person sees the tabs, while the tab widget counts from 0; the test
    // adds 1 before it compares.
    int tab;
    // Object name of the control, looked up with findChild, so renaming the control in the form
    // breaks the case that names it.
    QString focus;
    QString pageAfter; // the page box after Start: corrections made before the failure stay
    bool warning = true; // the failure is told in an OK box (else the cause answers a question)
    bool fromMenu = false; // Mission > Start, the focus staying where it is
};

// The text each failure's box shows (a part of it).
QString StartFailureText(const QString& title)
{
    // Keyed by box title, so two failures that share a title would also have to share the text.
    // The entries are fragments searched for within the box, which leaves room for text around
    // them.
    static const QHash<QString, QString> texts = {
        {"Invalid Domain", "You must enter a valid domain name that you are searching positions for."},
        {"File/URL Required", "Please Enter a URL or File Name."},
        {"File Not Found", "Error\r\nThe file you selected can not be found!"},
        {"Search Engine Selection Error", "You must select a search engine for comparison."},
        {"Keyword Required", "Please enter or select a keyword or phrase."},
        {"Keyword Too Long", "You must shorten your keyword or seach phrase to not exceed 100 characters."},
        {"Bad search string", "Your search string contains punctuation characters"},
        {"Invalid Word Size", " will only ingore words that are less than 10 characters long."},
        {"Too many Top Pages", "You may analyze the top 100 pages or less. Please correct your entry."},
    };
    return texts.value(title);
}

} // namespace analyzer_window_tests

// Takes one faulty entry at a time through Start and expects the right box, tab and focus, no
// analysis, and a window that is idle again. A new check in Start needs a row here and its text in
// StartFailureText.
TEST_F(AnalyzerMissionTest, StartStopsAtTheFirstFailedEntryWithItsMessageTabAndFocus)
{
    using analyzer_window_tests::StartFailure;
    using analyzer_window_tests::StartFailureText;
    // The expected page box for the cases that leave the page alone. The keyword case types it
    // without the scheme and still expects this full address, which shows that the completed form
    // is kept.
    const QString page = QStringLiteral("http://my.pages.test/page.html");
    const QList<StartFailure> failures = {
        {"no domain", [](auto& t, frmAnalyzer& f) { t.TypeInto(f.ComboDomainName, QString()); }, "Invalid Domain", 1,
         "ComboDomainName", page},
        // Leaving the page field empty would fill it from the domain.
        {"no page", [](auto& t, frmAnalyzer& f) { t.TypeInto(f.txtPage, QString()); }, "File/URL Required", 1, "TextPage", {},
         true, true},
        {"a missing local file", [](auto& t, frmAnalyzer& f) { t.TypeInto(f.txtPage, QStringLiteral("/nowhere/page.htm")); },
         "File Not Found", 1, "TextPage", "/nowhere/page.htm"},
        {"no engine", [](auto&, frmAnalyzer& f) { f.engineList->UnselectAll(); }, "Search Engine Selection Error", 3,
         "EngineList1", page},
        // The page completed to an address stays so when the keyword fails.
        {"no keyword",
         [](auto& t, frmAnalyzer& f) {
             t.TypeInto(f.txtPage, QStringLiteral("my.pages.test/page.html"));
             f.keywordBasket->SetSelectedKeyword(QString());
         },
         "Keyword Required", 2, "KeywordBasket1", page},
        {"a keyword of 101 characters",
         [](auto&, frmAnalyzer& f) { f.keywordBasket->SetSelectedKeyword(QString(101, u'k')); }, "Keyword Too Long", 2,
         "KeywordBasket1", page},
        {"punctuation, declined",
         [](auto& t, frmAnalyzer& f) {
             // The comma is what brings the question. The cause queues No itself and the row sets
             // warning to false, so the loop does not add an Ok that no box would take.
             f.keywordBasket->SetSelectedKeyword(QStringLiteral("garden, tools"));
             t.Prompts().QueueAnswer(PromptAnswer::No);
         },
         "Bad search string", 2, "KeywordBasket1", page, false},
        {"a small-word size of 11",
         [](auto& t, frmAnalyzer& f) {
             // The tab is brought up first so that its check box and field are on screen for the
             // click and the typing, and the box is ticked so that the size matters to Start.
             t.ShowTab(f, 5);
             t.Click(f.chkIgnoreSmallWords);
             t.TypeInto(f.txtNoiseWordSize, QStringLiteral("11"));
         },
         "Invalid Word Size", 5, "txtNoiseWordSize", page},
        {"101 top pages, after the save question",
         [](auto& t, frmAnalyzer& f) {
             // 101 is one above the 100 pages the box allows. The save question comes before this
             // check, so its answer is queued here, ahead of the Ok the loop adds afterwards: the
             // queue then holds 2, Ok.
             t.ShowTab(f, 4);
             t.TypeInto(f.txtTopXXCount, QStringLiteral("101"));
             t.Prompts().QueueCustom(2); // do not save
         },
         "Too many Top Pages", 4, "txtTopXXCount", page},
    };
    int runs = 0;
    // Counts instead of analysing. The counter is not reset between cases, so a single start that
    // slips past its check makes the expectation of 0 fail from that case on.
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        ++runs;
        return QString();
    });
    for (const StartFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Drops the questions and answers of the case before, so that the counts and the last
        // question below belong to this case.
        Prompts().Clear();
        frmAnalyzer* form = NewWithBasics();
        ASSERT_NE(form, nullptr);
        failure.cause(*this, *form);
        // Queued after the cause has run, because the answers the cause queues are for earlier
        // boxes.
        if (failure.warning)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        // Triggering the action moves no focus, so an emptied page field stays empty. The button
        // route goes over tab 7, which is the expected tab of no case, so ending on the right tab
        // shows that Start moved there.
        if (failure.fromMenu) {
            form->Item(QStringLiteral("mnuMissionStart"))->trigger();
        } else {
            ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 7));
            Click(form->cmdStart);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0);
        // At least one, not exactly one: the top pages case sees the save question first and the
        // failure second. The failure is therefore read from the last question.
        ASSERT_GE(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, failure.title);
        // Any text contains the empty string, so a title missing from the table would pass the
        // next check unnoticed. This line stops that.
        ASSERT_FALSE(StartFailureText(failure.title).isEmpty());
        EXPECT_TRUE(Prompts().Questions().last().text.contains(StartFailureText(failure.title)))
            << Prompts().Questions().last().text.toStdString();
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, failure.tab);
        QWidget* focus = form->findChild<QWidget*>(failure.focus);
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(HasFocusIn(focus)) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                       : std::string("no focus"));
        // Compares the whole text, so both an unwanted correction and a lost one show up; for the
        // missing page it must still be empty.
        EXPECT_EQ(form->txtPage->text(), failure.pageAfter);
        // Start leaves no running state behind.
        EXPECT_FALSE(form->RunInProgress());
        EXPECT_EQ(form->cmdStart->text(), QStringLiteral("&Start"));
        EXPECT_TRUE(form->Item(QStringLiteral("mnuMissionStart"))->isEnabled());
        EXPECT_EQ(IAnalyzerForm::RunningForm(), nullptr);
        // The window was filled in and not saved, so closing it asks; without an answer in the
        // queue the box would count as unexpected. The window must be gone before the next case
        // opens its own.
        Prompts().QueueCustom(2); // close without saving
        form->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Windows().isEmpty());
    }
}

TEST_F(AnalyzerMissionTest, ATopPagesListOfAnEarlierDayAsksAndCancelRunLeavesTheWindowIdle)
{
    // Five minutes past midnight on 11 March, while the list below dates from 23:59 on 10 March.
    // The list is six minutes old but of another calendar day, so the question shows that the day
    // decides and not the age in hours.
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 11), QTime(0, 5)));
    Clock::SetInstance(clock);
    int runs = 0;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo& request, const QString&) {
        ++runs;
        // Reached only in the second half of the test, where the run goes ahead; it checks that
        // the 2 typed into the window arrives in the request.
        EXPECT_EQ(request.TopXXCount, 2);
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));
    TypeInto(form->txtTopXXCount, QStringLiteral("2"));
    // Two listed pages, gathered a minute before midnight of the day before.
    const QString list = ModAnalyzer::TopPagesListPath(QStringLiteral("Gamma Soap"), QStringLiteral("garden tools"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two rows for the two top pages asked for, so the list is long enough and its date is
        // what remains to be questioned.
        file.write("http://site1.test/|http://site1.test/|0||One\r\nhttp://site2.test/|http://site2.test/|0||Two\r\n");
        file.close();
        // The time is set in a second opening, since writing and closing the file stamps it with
        // the real time. ReadWrite keeps the rows, where WriteOnly would empty the file, and
        // setFileTime needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 10), QTime(23, 59)), QFileDevice::FileModificationTime));
    }
    // Saved first: the cancelled run is what leaves it to be saved again.
    Files().QueueSave(PathIn(QStringLiteral("outdated.cmis")));
    // With the mission unchanged, Start skips the save question, so the outdated list is the one
    // box counted below.
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_FALSE(form->Modified());
    // Custom answers are button numbers from 1, so 3 is the third text in the list checked below.
    Prompts().QueueCustom(3); // Cancel Run
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Outdated URL List"));
    EXPECT_EQ(Prompts().Questions().last().buttonTexts,
              (QStringList{"&Use List", "&Run Reporter Mission", "&Cancel Run"}));
    EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, 4);
    EXPECT_EQ(form->lblStatus->text(), QStringLiteral("Rirodi Run Cancelled!"));
    EXPECT_FALSE(form->RunInProgress());
    EXPECT_TRUE(form->cmdStart->isEnabled());
    // The mission was unchanged before Start, so this mark comes from the cancelled run. It is
    // also why the second start below asks about saving.
    EXPECT_TRUE(form->Modified());

    // A list of today asks nothing and runs with its pages.
    clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 30)));
    // Half a minute after the list's time and still on 10 March, so the list counts as today's.
    Clock::SetInstance(clock);
    Prompts().Clear();
    // Declines the save question, which returns because the cancelled run left the mission
    // changed. It is the single question counted below; the list brings none.
    Prompts().QueueCustom(2);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

TEST_F(AnalyzerMissionTest, EveryControlComesBackFromTheMissionFileInAFreshWindow)
{
    // The own noise words case chooses this engine and starts from its list. The value holds two
    // words separated by CRLF, and it is in place before the first window opens.
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("NoiseWords"),
                                          QStringLiteral("the\r\nand"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma Soap")) + QStringLiteral("PopularityCountStart"),
                                     QStringLiteral("of about <b>"));
    // One way of filling the window. The steps go through the controls and not the mission values,
    // so the trip covers window to file and file to window.
    struct RoundTrip {
        const char* name;
        std::function<void(AnalyzerMissionTest&, frmAnalyzer&)> enter;
    };
    const QList<RoundTrip> cases = {
        {"defaults", [](auto&, frmAnalyzer&) {}},
        {"comparison pages",
         [](auto& t, frmAnalyzer& f) {
             t.ShowTab(f, 4);
             // Ticked before pages are added, because the button that adds a page is disabled
             // while this box is clear.
             t.Click(f.chkCompareToList);
             for (const char* page : {"http://compare.pages.test/a.html", "http://compare.pages.test/b.html",
                                      "http://other.test/folder/"})
                 t.AddComparisonPage(f, QString::fromLatin1(page));
             t.Click(f.chkHideComparisonStatistics);
         }},
        {"a quoted keyword",
         [](auto& t, frmAnalyzer& f) { t.ChooseKeyword(f, QStringLiteral("\"garden tools\"")); }},
        {"custom areas",
         [](auto& t, frmAnalyzer& f) {
             t.ShowTab(f, 6);
             t.Click(f.areaBoxes[3]);
             t.Click(f.areaBoxes[8]);
         }},
        {"own noise words",
         [](auto& t, frmAnalyzer& f) {
             // The engine comes first, since the noise words edited on tab 5 belong to the chosen
             // engine. Choosing it later would put the edit on another engine's list.
             t.ShowTab(f, 3);
             t.ChooseEngine(*f.engineList, QStringLiteral("Delta Legacy"));
             t.ShowTab(f, 5);
             ASSERT_TRUE(f.chkIgnoreNoiseWords->isChecked());
             // The word template is required because the type of t is deduced: without it the
             // compiler reads the angle bracket as less-than. The input is queued before Add is
             // clicked, since Add asks for the word at once.
             t.template OnDialog<frmEditNoiseWords>(f.cmdEditNoiseWordList, [&t](frmEditNoiseWords& editor) {
                 t.Prompts().QueueInput(QStringLiteral("zz"));
                 QTest::mouseClick(editor.cmdAdd, Qt::LeftButton);
                 QTest::mouseClick(editor.cmdClose, Qt::LeftButton);
             });
             // Confirms that adding one word turned the engine's list into the mission's own.
             // Otherwise the later comparison would pass with nothing special to restore.
             ASSERT_TRUE(f.CustomNoiseWords());
         }},
        {"settings and top pages",
         [](auto& t, frmAnalyzer& f) {
             t.ShowTab(f, 5);
             t.Click(f.chkSummarize);
             t.Click(f.chkLinkPop);
             t.Click(f.chkIgnoreSmallWords);
             t.TypeInto(f.txtNoiseWordSize, QStringLiteral("4"));
             t.ShowTab(f, 4);
             t.TypeInto(f.txtTopXXCount, QStringLiteral("25"));
             t.Click(f.chkScanTopXX);
             t.Click(f.chkHideTopXXStatistics);
             t.Click(f.chkCompareToEngineStats);
         }},
    };
    int index = 0;
    for (const RoundTrip& trip : cases) {
        SCOPED_TRACE(trip.name);
        frmAnalyzer* form = NewWithBasics();
        ASSERT_NE(form, nullptr);
        trip.enter(*this, *form);
        // An ASSERT inside a case returns from that lambda alone. Without this check the loop
        // would go on to save a half-filled window.
        ASSERT_FALSE(HasFatalFailure());
        // Values, words and the custom mark are copied now, because SaveAndClose ends this window
        // and the form must not be used afterwards.
        const CriticMissionValues shown = form->Values();
        const QString words = form->NoiseWords();
        const bool custom = form->CustomNoiseWords();
        // The counter is raised first, so the files are trip1.cmis, trip2.cmis and so on, and no
        // case reads the file of another.
        const QString path = PathIn(QStringLiteral("trip%1.cmis").arg(++index));
        ASSERT_NO_FATAL_FAILURE(SaveAndClose(*form, path));
        ASSERT_TRUE(Windows().isEmpty());

        frmAnalyzer* fresh = OpenFile(path);
        ASSERT_NE(fresh, nullptr);
        CriticMissionValues expected = shown;
        // The one field that may differ: the values were taken before the save gave the mission
        // its file name, for example trip1.cmis.
        expected.MissionName = QFileInfo(path).fileName();
        EXPECT_EQ(fresh->Values(), expected);
        // The comparison above already covers these fields; repeating three of them makes a
        // failure point to the field at fault.
        EXPECT_EQ(fresh->Values().ComparisonPages, expected.ComparisonPages);
        EXPECT_EQ(fresh->Values().DontAnalyzeAreas, expected.DontAnalyzeAreas);
        EXPECT_EQ(fresh->Values().SelectedKeyword, expected.SelectedKeyword);
        EXPECT_EQ(fresh->NoiseWords(), words);
        EXPECT_EQ(fresh->CustomNoiseWords(), custom);
        // Filling the controls from a file must not count as an edit. If it did, the close below
        // would ask to save, with no answer queued.
        EXPECT_FALSE(fresh->Modified());
        EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Rode Zarazi - ") + QFileInfo(path).fileName());
        fresh->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Windows().isEmpty());
    }
}

TEST_F(AnalyzerMissionTest, FilesOfEarlierVersionsOpenWithTheirDefaults)
{
    // An engine that was renamed lists its possible new names, one to a line. The case below
    // expects Gamma Soap, the second line, so Nowhere Search has to be passed over and not end the
    // lookup.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Old Soap")) + QStringLiteral("NewEngineName"),
                                     QStringLiteral("Nowhere Search\r\nGamma Soap"));
    // The keys a file holds beyond page and domain, and a check of the window opened from it. What
    // matters in several cases is the key that is absent.
    struct OldFile {
        const char* name;
        QList<std::pair<const char*, const char*>> keys;
        std::function<void(frmAnalyzer&)> check;
    };
    const QList<OldFile> files = {
        {"only ComparePage", {{"ComparePage", "http://compare.pages.test/a.html"}},
         [](frmAnalyzer& f) {
             // Fatal, because item(0) of an empty list is null and the next line uses it.
             ASSERT_EQ(f.lstComparisonPages->count(), 1);
             EXPECT_EQ(f.lstComparisonPages->item(0)->text(), QStringLiteral("http://compare.pages.test/a.html"));
             EXPECT_TRUE(f.chkCompareToList->isChecked());
             EXPECT_TRUE(f.cmdAddComparisonPage->isEnabled());
         }},
        {"pages without CompareToList", {{"ComparisonPages", "http://a.test/\r\nhttp://b.test/"}},
         [](frmAnalyzer& f) {
             EXPECT_EQ(f.lstComparisonPages->count(), 2);
             // No CompareToList key is in the file, so the pages alone switch the comparison on.
             EXPECT_TRUE(f.chkCompareToList->isChecked());
             EXPECT_TRUE(f.chkHideComparisonStatistics->isEnabled());
         }},
        {"CompareToList No", {{"ComparisonPages", "http://a.test/"}, {"CompareToList", "No"}},
         [](frmAnalyzer& f) {
             EXPECT_EQ(f.lstComparisonPages->count(), 1);
             // A written No outweighs the pages: the comparison is off, yet the page stays in the
             // list, so ticking the box again does not mean typing it anew.
             EXPECT_FALSE(f.chkCompareToList->isChecked());
             EXPECT_FALSE(f.cmdAddComparisonPage->isEnabled());
         }},
        {"comma-separated keywords", {{"Keywords", "garden tools, rakes, hoes"}},
         [](frmAnalyzer& f) { EXPECT_EQ(f.keywordBasket->KeywordCount(), 3); }},
        {"DisplaySearchScores in place of CompareToEngineStats",
         {{"SearchEngine", "Gamma Soap"}, {"DisplaySearchScores", "Yes"}},
         [](frmAnalyzer& f) { EXPECT_TRUE(f.chkCompareToEngineStats->isChecked()); }},
        {"a renamed engine", {{"SearchEngine", "Old Soap"}},
         [](frmAnalyzer& f) { EXPECT_EQ(f.engineList->SelectedItem(), QStringLiteral("Gamma Soap")); }},
        {"the generic engine", {{"SearchEngine", "Generic Search Engine"}, {"CompareToEngineStats", "1"}, {"TopXXCount", "5"}},
         [](frmAnalyzer& f) {
             // The file asks for both comparisons, with a 1 and with 5 top pages. For this engine
             // they must be cleared as well as disabled, or a greyed tick would suggest that they
             // apply.
             for (QCheckBox* box : {f.chkCompareToEngineStats, f.chkCompareToTopXX}) {
                 EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
                 EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
             }
         }},
    };
    int index = 0;
    for (const OldFile& old : files) {
        SCOPED_TRACE(old.name);
        // Written key by key through ConfigStore and not saved from a window, since a window would
        // also write the newer keys and hide the defaults under test.
        ConfigStore store;
        store.Set(QStringLiteral("PageName"), QStringLiteral("http://my.pages.test/page.html"));
        store.Set(QStringLiteral("DomainName"), QStringLiteral("my.pages.test"));
        for (const auto& [key, value] : old.keys)
            store.Set(QString::fromLatin1(key), QString::fromLatin1(value));
        const QString path = PathIn(QStringLiteral("old%1.cmis").arg(++index));
        ASSERT_TRUE(store.Save(path, QString()));
        frmAnalyzer* form = OpenFile(path);
        ASSERT_NE(form, nullptr);
        old.check(*form);
        // Defaults and translated old keys are filled in silently: opening an old file and closing
        // it again must bring no save question.
        EXPECT_FALSE(form->Modified());
        form->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Windows().isEmpty());
    }
}

TEST_F(AnalyzerMissionTest, TheMissionMenuFollowsTheRunAndStopEndsItCancelled)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    QAction* start = form->Item(QStringLiteral("mnuMissionStart"));
    QAction* stop = form->Item(QStringLiteral("mnuMissionStop"));
    QAction* results = form->Item(QStringLiteral("mnuMissionViewResults"));
    QAction* save = form->Item(QStringLiteral("mnuFileSave"));
    // The items are used through plain pointers from here on, also inside the hook, so a missing
    // one has to end the test now.
    ASSERT_TRUE(start && stop && results && save && form->Item(QStringLiteral("mnuMissionPause")));
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(form->Item(QStringLiteral("mnuMissionPause"))->isEnabled());
    EXPECT_FALSE(results->isEnabled());
    QStringList items;
    for (QAction* item : form->Menu(QStringLiteral("mnuMission"))->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, (QStringList{"&Start", "&Pause", "Sto&p", "-", "&View Results"}));

    const QString report = WriteReport(QStringLiteral("page.htm"));
    bool sawRunning = false;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        // Collected in one flag and checked after the run. The flag starts as false, so the test
        // also fails if the hook is not called at all.
        sawRunning = form->RunInProgress() && !start->isEnabled() && stop->isEnabled() && !save->isEnabled()
                     && form->cmdStart->text() == u"&Stop" && !form->cmdCancel->isEnabled();
        // The person chooses Mission > Stop while the run goes on.
        stop->trigger();
        // Stop raises the cancel flag and changes the button, but the analysis still has to return
        // by itself. Until it does the button reads Wait!, and the run is not over.
        EXPECT_EQ(form->cmdStart->text(), QStringLiteral("Wait!"));
        EXPECT_TRUE(AnalysisFlags::Instance().g_bCancelAnalysis);
        // Returns a report in spite of the stop, so the test can tell a cancelled run that has a
        // report from one that has none.
        return report;
    });
    Prompts().QueueCustom(2); // do not save first
    start->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(form->lblStatus->text(), QStringLiteral("Rirodi Run Cancelled!"));
    // The flag is shared by the process. Left set, it would cancel the next run as well.
    EXPECT_FALSE(AnalysisFlags::Instance().g_bCancelAnalysis);
    // A cancelled run does not bring up its report unasked; the person gets it through View
    // Results below.
    EXPECT_TRUE(m_pages->opened.isEmpty());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    // The report exists, so the mission's results can be viewed.
    EXPECT_TRUE(results->isEnabled());
    results->trigger();
    QCoreApplication::processEvents();
    // The report may be recorded in either list, depending on how it is brought up. A sum of 1
    // means it was shown once, by whichever way.
    EXPECT_EQ(m_pages->opened.size() + m_pages->started.size(), 1);
}

TEST_F(AnalyzerMissionTest, ClosingAsksToSaveAChangedMissionAndWaitsForARunToStop)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    // A mission never saved is asked about without the check box.
    Prompts().QueueCustom(3);
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    // Answer 3 was Cancel, so the window must still be there with the mission untouched.
    ASSERT_EQ(Windows().size(), 1);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Rode Zarazi Mission Has Changed"));
    EXPECT_EQ(Prompts().Questions().last().buttonTexts, (QStringList{"&Yes", "&No", "&Cancel"}));
    EXPECT_TRUE(Prompts().Questions().last().checkBoxText.isEmpty());

    const QString path = PathIn(QStringLiteral("closing.cmis"));
    Files().QueueSave(path);
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // "Always save" ticked and No: closed unsaved, and from now on saved without asking.
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/unsaved.html"));
    // Button 2 is No, and the second argument ticks the check box. No applies to this close, while
    // the tick changes how the later ones behave.
    Prompts().QueueCustom(2, 1);
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Windows().isEmpty());
    EXPECT_EQ(Prompts().Questions().last().checkBoxText, QStringLiteral("Always save Rirodi missions without prompting"));
    CriticMissionValues stored;
    // Read back from disk, because the window is gone: the stored page is still page.html and not
    // unsaved.html, so No really discarded the change.
    ASSERT_TRUE(CriticMissionFile::Load(path, stored, QString()));
    EXPECT_EQ(stored.PageName, QStringLiteral("http://my.pages.test/page.html"));

    form = OpenFile(path);
    ASSERT_NE(form, nullptr);
    // Closing during a run stops it; the window closes (and saves) once the run has ended.
    const QString report = WriteReport(QStringLiteral("page.htm"));
    bool stillOpen = false;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        // Closes the window from inside its own run. It has to survive this call, since the
        // analysis that called the hook still returns into it; the close is remembered and the run
        // is told to stop.
        form->SubWindow()->close();
        QCoreApplication::processEvents();
        stillOpen = Windows().size() == 1 && AnalysisFlags::Instance().g_bCancelAnalysis;
        return report;
    });
    // Counted before the run and compared after it. The tick made earlier has to silence both the
    // question at Start and the one at the close.
    const int asked = Prompts().QuestionCount();
    // The added #run changes the mission, so there is something to save, and it lets the test tell
    // the new file from the one stored before.
    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html#run"));
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(Prompts().QuestionCount(), asked);
    ASSERT_TRUE(CriticMissionFile::Load(path, stored, QString()));
    EXPECT_EQ(stored.PageName, QStringLiteral("http://my.pages.test/page.html#run"));
    // The save comes after the run has handed over its result, so the path of the report is in the
    // file even though the run was stopped.
    EXPECT_EQ(stored.ResultsPath, report);
}

// The program closed during an analysis run, with the main window's close box
// or the window's File > Exit: the run stops, the window saves and closes once
// it has ended, and then the program ends.
TEST_F(AnalyzerMissionTest, ClosingTheProgramDuringARunStopsItAndThenEndsTheProgram)
{
    QList<int> exits;
    // Stands in for the end of the process, which would take the test with it, and records the
    // exit code of each call.
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    const struct {
        const char* name;
        bool closeBox; // else File > Exit of the window
    } cases[] = {
        {"the main window's close box", true},
        {"File > Exit", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shutdown state is shared by the process, and the first case ends with the program
        // shut down. Without the reset the second would start in that state.
        GlobalModule::ResetShutdownState();
        exits.clear();
        frmAnalyzer* form = NewWithBasics();
        ASSERT_NE(form, nullptr);
        const QString path = PathIn(QStringLiteral("exit%1.cmis").arg(++n));
        Files().QueueSave(path);
        form->Item(QStringLiteral("mnuFileSave"))->trigger();
        ASSERT_TRUE(QFile::exists(path));
        const QString report = WriteReport(QStringLiteral("exit%1.htm").arg(n));
        bool stillOpen = false;
        ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
            if (c.closeBox)
                m_main->close();
            else
                form->Item(QStringLiteral("mnuFileExit"))->trigger();
            QCoreApplication::processEvents();
            stillOpen = Windows().size() == 1 && AnalysisFlags::Instance().g_bCancelAnalysis;
            return report;
        });
        // Leaves the queue with the answer below as its only entry. Start asks nothing here, since
        // the mission was saved a moment ago, so the answer is still there when the closing window
        // asks.
        Prompts().Clear();
        Prompts().QueueCustom(1, 0); // the save question once the run has ended: Yes
        Click(form->cmdStart);
        // The end of the run, the closing window and the end of the program follow one another
        // through the event queue. Extra rounds on an empty queue do nothing.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The hook refers to variables of this pass of the loop, so it is removed before they go
        // out of scope.
        ModAnalyzer::SetAnalyzePageHook({});
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(Windows().isEmpty());
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        // One entry with code 0: an exit asked for twice would give two entries, and one that did
        // not come would give none.
        EXPECT_EQ(exits, QList<int>{0});
        EXPECT_FALSE(m_main->isVisible());
        // The next case in a program opened afresh.
        OpenMainWindow();
    }
    // The hook refers to the local list of exits, so it must not outlive this test.
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}

TEST_F(AnalyzerMissionTest, HelpShowsTheTopicOfTheCurrentTab)
{
    QStringList shown;
    // Takes the place of the browser and keeps the local path of the page. Returning true reports
    // the page as opened.
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(QUrl(url).toLocalFile());
        return true;
    });
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    Click(form->cmdHelp);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 6));
    // Sent to the control that has the focus, as a real F1 would be, so the key has to find its
    // way up to the window. The form takes it when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F1);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 8));
    Click(form->cmdHelp);
    // One page for the tab shown at opening, one for tab 6 and one for tab 8. Fatal, because the
    // next lines index the list.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("/help/topic-180.htm"))) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).endsWith(QStringLiteral("/help/topic-364.htm"))) << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(2).endsWith(QStringLiteral("/help/topic-182.htm"))) << shown.at(2).toStdString();
    for (const QString& page : shown)
        EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
}

TEST_F(AnalyzerMissionTest, DeleteMissionRemovesTheFileAndItsOwnReportOnlyAfterYes)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    QAction* remove = form->Item(QStringLiteral("mnuFileDelete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(form->Item(QStringLiteral("mnuFileClose"))->text(), QStringLiteral("&Close Mission"));
    // A mission without a file has nothing to delete, so the box just informs with Ok and the
    // window stays open.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    remove->trigger();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No Mission File"));
    ASSERT_EQ(Windows().size(), 1);

    // The mission's own report, another mission's report of the same domain,
    // and the domain's downloaded pages.
    const QString own = WriteReport(QStringLiteral("page.htm"));
    // A neighbour in the same results folder. It catches a deletion that clears the folder instead
    // of the one report the mission names.
    const QString other = WriteReport(QStringLiteral("other.htm"));
    const QString cache = PathIn(QStringLiteral("RodeZaraziDownloads3/mypagestest/page.html"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cache).absolutePath()));
    // The temporary creates an empty file and closes it when destroyed; its existence is what the
    // end of the test looks at.
    QFile(cache).open(QIODevice::WriteOnly);
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) { return own; });
    const QString path = PathIn(QStringLiteral("page.cmis"));
    // Start first asks about saving, answer 1 agrees, and the file dialog then takes the queued
    // path. Both must be waiting before the click.
    Prompts().QueueCustom(1); // save first
    Files().QueueSave(path);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Values().ResultsPath, own);
    // Saved a second time because the report's path reached the mission after the first save.
    form->Item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // Without the entry being there now, its absence after the deletion would prove nothing.
    ASSERT_TRUE(MruList::Instance().Items().contains(path));

    Prompts().Clear();
    Prompts().QueueAnswer(PromptAnswer::No);
    remove->trigger();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Delete Mission"));
    // The second button is the default, so a bare Enter does not choose the first one and delete
    // the file.
    EXPECT_EQ(Prompts().Questions().last().defaultButton, 2);
    EXPECT_TRUE(Prompts().Questions().last().text.contains(path));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(Windows().size(), 1);

    TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/changed.html")); // no save question at the close
    Prompts().QueueAnswer(PromptAnswer::Yes);
    remove->trigger();
    QCoreApplication::processEvents();
    // Counted since the last Clear: the delete question answered No and the one answered Yes. A
    // save question for the changed page would make it three.
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_FALSE(MruList::Instance().Items().contains(path));
}

TEST_F(AnalyzerMissionTest, StartAnalysesThePageOfTheLocalSiteAndShowsTheWrittenReport)
{
    // Started before the proxy settings are written, because its port is read from the running
    // server. With the server as proxy, requests for my.pages.test go to it, so that name needs no
    // real host.
    LocalSearchEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(ProxySettings::Save(engine.ProxyServer(), engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    GlobalModule::CriticKBConfig().Set(QStringLiteral("NotFoundMsgs"), QStringLiteral("We could not find that page|"));
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    Prompts().QueueCustom(2); // do not save first
    m_allowSurprises = true;  // the run's own notices, if any
    Click(form->cmdStart);
    QCoreApplication::processEvents();

    const QString report = form->Values().ResultsPath;
    // Prints the status line on failure, since it tells why the run ended without a report.
    ASSERT_FALSE(report.isEmpty()) << form->lblStatus->text().toStdString();
    // The name is built from page, keyword and engine, the folder from the domain. Here
    // my.pages.test gives mypagestest, and page.html with garden tools and Gamma Soap gives
    // page-garden_tools-Gamma_Soap.htm.
    EXPECT_TRUE(report.endsWith(QStringLiteral("/RodeZaraziResults/mypagestest/page-garden_tools-Gamma_Soap.htm"))) << report.toStdString();
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("garden tools"));
    // At least one request, as the run may fetch the page more than once; what counts is that the
    // page came from the server.
    EXPECT_GE(engine.CountTo(QStringLiteral("http://my.pages.test/page.html")), 1);
    // Shown in the browser, and the analysed copy is in the editor.
    ASSERT_EQ(m_pages->opened.size() + m_pages->started.size(), 1);
    EXPECT_TRUE((m_pages->opened + m_pages->started).first().contains(QStringLiteral("page-garden_tools-Gamma_Soap.htm")));
    EXPECT_FALSE(form->Editor().PagePath().isEmpty());
    EXPECT_FALSE(form->RunInProgress());
    EXPECT_TRUE(form->Modified()); // the new report is the mission's
    SaveWidgetArtefact(*form->SubWindow(), QStringLiteral("critic"), QStringLiteral("analyzer-after-run"));
    engine.Stop();
}

TEST_F(AnalyzerMissionTest, ThePageBuildersPageThatAWindowShowsIsAnalysedInThatWindow)
{
    const QString page = PathIn(QStringLiteral("built.htm"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><title>garden tools</title></html>");
    }
    frmAnalyzer* shown = NewWithBasics();
    ASSERT_NE(shown, nullptr);
    // The path is typed before the builder hands over the same page, so this window already shows
    // it and has to be reused.
    TypeInto(shown->txtPage, page);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*shown, 7));
    GeneratorForm builder;
    // The builder named no domain: the domain box takes the file's path, which Start questions.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    // Answers the second box, the one about the missing engine, which ends Start. The Yes queued
    // before it accepts the domain question and lets Start go on that far.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    builder.AnalyzeBuiltPage(page);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // One window means that no second one was opened for the page, and the next line checks that
    // it is the same one.
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().first(), shown);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Confirm"));
    // The builder named no engine the list knows, so none stays selected and Start says so.
    EXPECT_TRUE(shown->engineList->SelectedItem().isEmpty());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Search Engine Selection Error"));
    EXPECT_EQ(shown->tabAnalyzer->currentIndex() + 1, 3);
}

TEST_F(AnalyzerMissionTest, TheCollectingMissionHandsBackAndAListStillMissingEndsInNoMatchingPagesFound)
{
    int started = 0;
    int stopped = 0;
    // Becomes null by itself when the mission is destroyed, which the end of the test uses to see
    // that the window owned it.
    QPointer<TopPagesMission> mission;
    // The collecting mission as the test runs it: counted, and ended by the test.
    TopPagesMission::SetLauncher([&](TopPagesMission& made, const TopPagesMission::Request&) {
        ++started;
        mission = &made;
        // Stopping is counted but does not end the mission. The test ends it with MissionEnded,
        // which gives it time to look at the window in between.
        made.SetStopHook([&] { ++stopped; });
        return true;
    });
    int runs = 0;
    ModAnalyzer::SetAnalyzePageHook([&](CAnalyzerInfo&, const QString&) {
        ++runs;
        return QString();
    });
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));
    // Asks for 10 top pages while no list for the keyword and engine has been written, so Start
    // has to offer the collecting mission.
    TypeInto(form->txtTopXXCount, QStringLiteral("10"));
    Prompts().QueueCustom(2); // do not save
    Prompts().QueueCustom(1); // Run Reporter Mission
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(started, 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Reporter Mission Required"));
    // Waiting for the mission: running, Start disabled, Stop at hand.
    EXPECT_TRUE(form->RunInProgress());
    EXPECT_FALSE(form->cmdStart->isEnabled());
    EXPECT_TRUE(form->Item(QStringLiteral("mnuMissionStop"))->isEnabled());
    EXPECT_EQ(runs, 0);

    // The mission ends normally without a list: Start comes back once the
    // caller has returned, and offers no second mission.
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->Waiting());
    EXPECT_EQ(form->CollectingMission(), mission);
    mission->MissionEnded(false);
    EXPECT_EQ(Prompts().QuestionCount(), 2); // queued, not yet run
    // Can still be queued here because Start returns through the event queue and not inside
    // MissionEnded. It then asks about saving once more before it reports that no pages were
    // found.
    Prompts().QueueCustom(2); // do not save
    Prompts().QueueCustom(2); // Return to Rirodi to Make Adjustments
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 4);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("No matching pages found"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("After scanning the top 50 matches")));
    // Still one: after a mission that brought no list Start must not offer another, or the person
    // would go round in a circle.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(form->RunInProgress());
    EXPECT_TRUE(form->cmdStart->isEnabled());
    EXPECT_EQ(form->tabAnalyzer->currentIndex() + 1, 4);
    // The mark that Start follows a mission is used up. The next start is an ordinary one and may
    // offer the mission again, as the second launch below shows.
    EXPECT_FALSE(form->ReporterReturnAfterMission());

    // Closing while the mission runs stops it; the stopped mission's hand-back
    // ends the analysis cancelled, and the window then closes.
    Prompts().QueueCustom(2);
    Prompts().QueueCustom(1);
    Click(form->cmdStart);
    QCoreApplication::processEvents();
    ASSERT_EQ(started, 2);
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped, 1);
    // The stop has been asked for, but the mission has not handed back, so the window has to wait
    // and stay open.
    ASSERT_EQ(Windows().size(), 1);
    ASSERT_NE(mission, nullptr);
    // True ends the mission as stopped, where the false above was a normal end. The analysis is
    // then cancelled and the waiting close goes on.
    mission->MissionEnded(true);
    Prompts().QueueCustom(2); // the close question: do not save
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Rode Zarazi Mission Has Changed"));
    QCoreApplication::processEvents(); // the closed window goes
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(mission, nullptr); // the closed window took its mission along
}

// A mission file damaged in one line or cut short opens with a box that names
// what is wrong, and the first save (Ctrl+S) keeps the damaged file beside it
// before writing the mission anew.
TEST_F(AnalyzerMissionTest, ADamagedOrCutMissionFileOpensWithANoticeAndIsKeptBeforeItIsSavedOver)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    const QString wholePath = PathIn(QStringLiteral("whole.cmis"));
    // A sound file written by the program itself is the base for the damage, so the cuts follow
    // the present file format.
    ASSERT_NO_FATAL_FAILURE(SaveAndClose(*form, wholePath));
    QFile wholeFile(wholePath);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray whole = wholeFile.readAll();
    int index = 0;
    for (const MissionFileCut& cut : MissionFileCuts(whole, "PageName")) {
        SCOPED_TRACE(cut.name);
        const QString path = PathIn(QStringLiteral("damaged%1.cmis").arg(++index));
        {
            // The inner block closes the file, so its bytes are on disk before the window reads
            // them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(cut.bytes);
        }
        Prompts().QueueAnswer(PromptAnswer::Ok);
        frmAnalyzer* opened = OpenFile(path);
        ASSERT_NE(opened, nullptr);
        ASSERT_GE(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& notice = Prompts().Questions().last();
        EXPECT_EQ(notice.title, QStringLiteral("Damaged Mission File"));
        EXPECT_TRUE(notice.text.contains(path) && notice.text.contains(QRegularExpression(QStringLiteral("[Ll]ine \\d+"))))
            << notice.text.toStdString();

        opened->setFocus();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : opened;
        // Goes through the keyboard and not the menu item, so the shortcut has to work while the
        // window has the focus.
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // The name is worked out from the path and today's date with the same function and clock
        // the program has, so the test does not repeat the naming rule.
        const QString kept = ConfigStore::KeepAsideName(path, Clock::Instance().Now().date());
        QFile copy(kept);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << kept.toStdString();
        // Compared byte for byte: the copy has to be the damaged file as it was, not the mission
        // as far as it could be read.
        EXPECT_EQ(copy.readAll(), cut.bytes);
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().endsWith('\n'));
        opened->SubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Windows().isEmpty());
    }
}

TEST_F(AnalyzerMissionTest, AMainPageThatCannotBeDownloadedIsToldInTheDownloadErrorBox)
{
    LocalHttpServer site;
    ASSERT_TRUE(site.Start());
    QString refused;
    {
        LocalHttpServer gone;
        // Started and stopped again to get an address with a port that was free a moment ago.
        // Nothing listens there any more, so a connection to it is refused.
        ASSERT_TRUE(gone.Start());
        refused = gone.Url(QStringLiteral("/page.html"));
        gone.Stop();
    }
    // The box says what happened: the server's error in the box's own words,
    // else that no server answered, and why.
    const struct {
        const char* name;
        QString page;
        // The middle line of the box, between the address and the advice. The bad address ends in
        // .invalid, a name reserved so that it does not resolve, which keeps that case independent
        // of the network.
        QString reason;
    } cases[] = {
        {"connection refused", refused, "The server refused the connection."},
        {"404", site.Url(QStringLiteral("/status?code=404")), "Server returned an error."},
        {"bad address", QStringLiteral("http://no-such-host.invalid/page.html"), "No host of that name was found."},
    };
    // A direct connection, as a person's machine on a network has.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    m_allowSurprises = true; // the save offer of each changed mission
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmAnalyzer* form = NewWithBasics();
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
        TypeInto(form->txtPage, c.page);
        Prompts().QueueCustom(2); // do not save first
        Prompts().QueueAnswer(PromptAnswer::Ok);
        // The questions are not cleared between cases, so this index marks where those of the
        // present case begin.
        const qsizetype before = Prompts().Questions().size();
        Click(form->cmdStart);
        QCoreApplication::processEvents();
        QStringList boxes;
        for (qsizetype i = before; i < Prompts().Questions().size(); ++i)
            boxes << Prompts().Questions().at(i).title;
        // Looks through the titles because the save offer can come before the error; the box
        // itself is then checked as the last one.
        EXPECT_TRUE(boxes.contains(QStringLiteral("Download Error"))) << boxes.join(u'|').toStdString();
        EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("Unable to download the file for ") + c.page +
                                                         QStringLiteral(".\r\n") + c.reason +
                                                         QStringLiteral("\r\nVerify the spelling/format and try again."))
            << Prompts().Questions().last().text.toStdString();
        EXPECT_TRUE(form->Values().ResultsPath.isEmpty());
        // Index 0 is tab 1, the one with the page field, so the person can correct the address at
        // once.
        EXPECT_EQ(form->tabAnalyzer->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), form->txtPage);
        EXPECT_FALSE(form->RunInProgress());
    }
}

TEST_F(AnalyzerMissionTest, TwoMissionsOnOnePageForOtherKeywordsKeepAReportEach)
{
    LocalSearchEngine engine;
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(ProxySettings::Save(engine.ProxyServer(), engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
    m_allowSurprises = true; // the run's own notices, if any
    // Both windows stay open to the end, since the last part goes back to each of them for its
    // report.
    QList<frmAnalyzer*> forms;
    QStringList reports;
    for (const QString& keyword : {QStringLiteral("garden tools"), QStringLiteral("garden spades")}) {
        frmAnalyzer* form = OpenNew();
        ASSERT_NE(form, nullptr);
        TypeInto(form->ComboDomainName, QStringLiteral("my.pages.test"));
        TypeInto(form->txtPage, QStringLiteral("http://my.pages.test/page.html"));
        ChooseKeyword(*form, keyword);
        ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
        ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Gamma Soap")));
        Prompts().QueueCustom(2); // do not save first
        Click(form->cmdStart);
        QCoreApplication::processEvents();
        ASSERT_FALSE(form->Values().ResultsPath.isEmpty()) << form->lblStatus->text().toStdString();
        forms << form;
        reports << form->Values().ResultsPath;
    }
    // Page, domain and engine are the same, so the keyword alone keeps the file names apart.
    // Without it the second run would overwrite the first report.
    ASSERT_NE(reports.at(0), reports.at(1));
    for (int i = 0; i < 2; ++i) {
        QFile report(reports.at(i));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << reports.at(i).toStdString();
        // Checks the contents too, since two different names would not rule out that both files
        // hold the same keyword's report.
        EXPECT_TRUE(report.readAll().contains(i == 0 ? "garden tools" : "garden spades"));
    }
    // View results in each window opens that window's own report.
    for (int i = 0; i < 2; ++i) {
        // Brings the window to the front as a person would before using its menu; after the loop
        // above the second one was the last in use.
        m_main->MdiArea()->setActiveSubWindow(forms.at(i)->SubWindow());
        // The runs above have already shown their reports, so the lists are emptied to count this
        // one request.
        m_pages->opened.clear();
        m_pages->started.clear();
        forms.at(i)->Item(QStringLiteral("mnuMissionViewResults"))->trigger();
        const QStringList shown = m_pages->opened + m_pages->started;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QFileInfo(reports.at(i)).fileName())) << shown.first().toStdString();
    }
    engine.Stop();
}
