// The check that every start of a Reporter mission makes, on the window
// without widgets: what a person sees for each refused setting (text, title,
// tab, sub-tab, focus), what an unattended run logs instead, the corrections
// the check makes, its questions and alerts, and a results folder held by a
// second process (this test program runs itself again with
// RW_VALIDATION_CHILD set).
#include "reporter/mission_validation.h"

#include "core/file_helpers.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_locks.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/test_child_process.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <thread>

namespace {

// The two variables are the whole agreement between the test and its child process: the first
// marks a process as the child, the second tells it which folder to hold.
constexpr const char* ValidationChildVariable = "RW_VALIDATION_CHILD";
constexpr const char* ValidationResultsVariable = "RW_VALIDATION_RESULTS";


// Joins with the line pair that the keyword box uses between its lines, with none after the last.
QString Lines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// Each test starts from a window that passes the check, spoils or changes one thing, and runs
// ValidateFormData. What a person would see goes to the prompt recorder, what an unattended run
// writes goes to m_log, and the free space is whatever m_freeBytes says. Attended and Unattended
// switch between the two ways of running; answers must be queued before the check that asks for
// them.
class MissionValidationTest : public ReporterMissionTest {
public:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        MissionValidation::ResetServices();
        // 300 engines: Alpha, Beta, Gamma and E004 to E300.
        QStringList engines = {QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")};
        // Three digits with leading zeros, E004 to E300, which makes 297 engines beside the three
        // named ones. The test of the search limit needs exactly 300.
        for (int i = 4; i <= 300; ++i)
            engines << QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0'));
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), engines.join(QLatin1Char(',')));
        m_log = std::make_shared<UpdateLogRecorder>();
        GlobalModule::SetUpdateLogWriter(m_log);
        // Plenty, so the question about low disk space stays away unless a test lowers the number.
        m_freeBytes = 10'000'000'000LL;
        // The function reads the member at the time of the call, so a test can change the free
        // space after the set-up. It holds a pointer to this test object and therefore has to be
        // taken out again in TearDown.
        GlobalModule::SetFreeSpaceQuery([this](const QString&) { return m_freeBytes; });
        // The folder exists from the start; otherwise each window would bring up the question
        // whether to create it.
        QDir().mkpath(Results());
    }
    void TearDown() override
    {
        GlobalModule::SetFreeSpaceQuery(nullptr);
        GlobalModule::SetUpdateLogWriter(nullptr);
        MissionValidation::ResetServices();
        // The windows are destroyed while the run state, the configuration and the temporary home
        // they were built on are still in place. A window that passed its check holds a results
        // folder.
        m_windows.clear();
        GlobalModule::ResetRunState();
        GlobalModule::ResetCustomConfig();
        ReporterMissionTest::TearDown();
    }

    using TempHomeTest::PathIn;
    // These helpers are public because the functions in the case tables call them through a
    // MissionValidationTest reference, which C++ does not allow for protected members. The tests
    // use this path as a name: it is the first column of the log rows and the first entry of the
    // list of missions.
    QString Mission() const { return PathIn(QStringLiteral("Site.mis")); }
    QString Results() const { return PathIn(QStringLiteral("results")); }

    // A shown window over a mission that passes the check: one domain, a
    // title, two keywords, one engine, one report, sound numbers, an existing
    // results folder.
    MissionFormModel& Window()
    {
        // The slot is taken and given its file name before the window is built on it, as Init
        // works with the same index.
        const qint16 index = MissionModule::TakeMissionSlot();
        GlobalModule::MissionSlots()[index].FileName = Mission();
        auto window = std::make_unique<MissionFormModel>(index);
        window->Init(index, false);
        MissionElements& e = window->Elements();
        e.SetText(QStringLiteral("cmbDomainName"), QStringLiteral("example.com"));
        e.SetText(QStringLiteral("txtCompetitorDomains"), QString());
        e.SetText(QStringLiteral("MissionNameText"), QStringLiteral("Site check"));
        e.SetText(QStringLiteral("KeywordBasket1.KeywordsControl"), QStringLiteral("blue widgets\r\nred gadgets"));
        e.SetCheck(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"), 1);
        window->Picker().SetSelEngineList(QStringLiteral("Alpha"));
        e.SetCheck(QStringLiteral("chkDetail"), 1);
        e.SetText(QStringLiteral("MatchesText"), QStringLiteral("20"));
        e.SetText(QStringLiteral("TimeoutText"), QStringLiteral("30"));
        e.SetText(QStringLiteral("SimulText"), QStringLiteral("4"));
        // Zero is a valid number of top pages and keeps the mission from being a deep search, for
        // which some engines are dropped.
        e.SetText(QStringLiteral("txtTopPages"), QStringLiteral("0"));
        e.SetText(QStringLiteral("RetryText"), QStringLiteral("1"));
        e.SetText(QStringLiteral("WaitText"), QStringLiteral("5"));
        e.SetText(QStringLiteral("ResultsDirText"), Results());
        // The check refuses a window that is not shown.
        window->MakeVisible();
        // The vector owns the window through a pointer, so the returned reference stays good when
        // later windows make the vector grow. It ends with m_windows.clear() at the latest.
        m_windows.push_back(std::move(window));
        return *m_windows.back();
    }
    QString Text(MissionFormModel& w, const char* name) { return w.Elements().Text(QString::fromLatin1(name)); }
    void Set(MissionFormModel& w, const char* name, const QString& text)
    {
        w.Elements().SetText(QString::fromLatin1(name), text);
    }
    void Tick(MissionFormModel& w, const char* name, qint32 value = 1)
    {
        w.Elements().SetCheck(QString::fromLatin1(name), value);
    }
    // Static, so that the functions in the case tables can use it without capturing the test.
    static int Subtab(MissionFormModel& w) { return w.Elements().Value(QStringLiteral("CurrentOptionsSubtab")).toInt(); }
    // The first mission of a scheduled list of two.
    void Unattended()
    {
        // The second entry is there to show that a refusal blanks the entry of the current mission
        // and leaves the rest of the list alone.
        GlobalModule::SetMissionFiles({Mission(), QStringLiteral("second.mis")});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
    }
    // Also the reset between cases: it empties the log and the recorded questions, so their counts
    // belong to one check. It must come before Unattended, whose settings it would wipe out.
    void Attended()
    {
        GlobalModule::ResetRunState();
        m_log->rows.clear();
        Prompts().Clear();
    }

    std::shared_ptr<UpdateLogRecorder> m_log;
    qint64 m_freeBytes = 0;
    std::vector<std::unique_ptr<MissionFormModel>> m_windows;
};

TEST_F(MissionValidationTest, ASoundMissionPassesWithoutAQuestionAndHoldsItsResultsFolder)
{
    MissionFormModel& w = Window();
    EXPECT_TRUE(w.ValidateFormData());
    // The folder is locked as part of the check and stays locked after it, so no other mission can
    // take it between the check and the run.
    EXPECT_TRUE(w.Locks().HoldsResultsLock());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_TRUE(m_log->rows.isEmpty());
    EXPECT_FALSE(w.m_bUnattendedStartAbandoned);
    EXPECT_EQ(Text(w, "KeywordBasket1.KeywordsControl"), QStringLiteral("blue widgets\r\nred gadgets"));
}

// One row per refused step: the box, the tab, sub-tab and focus a person
// sees, and the row an unattended run logs instead (no box, the entry of the
// START list blanked, the start abandoned, the folder not held).
TEST_F(MissionValidationTest, EachRefusedStepShowsItsBoxAndFieldOrLogsItsRowUnattended)
{
    const QString invalidField = QStringLiteral("Invalid Field");
    const QString correct = QStringLiteral(" Please correct and try again.");
    struct Case {
        const char* name;
        // Applied to a window that would pass. Each case runs it twice, on a new window each time,
        // first for a person and then for an unattended run.
        std::function<void(MissionValidationTest&, MissionFormModel&)> spoil;
        // Empty where the text is not compared; title, tab and focus are checked all the same.
        QString text;
        QString title;
        int tab;
        int subtab; // 0: not checked
        // Empty where the focus is not compared.
        QString focus;
        // Often shorter than the text of the box: the row names the trouble and leaves out the
        // request to correct it, which nobody would read during an unattended run.
        QString logText;
    };
    // Makes a step that writes one text into one box. The function keeps the bare name pointer,
    // which is fine for string literals and for nothing shorter-lived, and its own copy of the
    // value.
    auto set = [](const char* name, QString value) {
        return [name, value](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, name, value); };
    };
    // The log takes this sentence alone, while the box adds a request behind it.
    const QString title9736 = QStringLiteral("The Report Title is empty.");
    // Each row breaks one rule, so the box that appears belongs to that step. Numbers sit just
    // past their limit where there is one: 201 characters against 200, a time-out of 61 against
    // 60, and 0 where at least 1 is needed. The rows with EXAMPLE.com and with "Site.com,site.com"
    // show that domain names are compared without regard to case.
    const std::vector<Case> cases = {
        {"competitors without commas", set("txtCompetitorDomains", QStringLiteral("a.com b.com")),
         QStringLiteral("Competitor Domains must be seperated by Commas"), QStringLiteral("Required Field"), 1, 0,
         QStringLiteral("txtCompetitorDomains"), QStringLiteral("Competitor Domains must be seperated by Commas")},
        {"blank title", set("MissionNameText", QStringLiteral("   ")),
         title9736 + QStringLiteral(" Please enter a short description to describe this Mission."),
         QStringLiteral("Required Field"), 1, 0, QStringLiteral("MissionNameText"), title9736},
        {"export from date", set("txtExportFromDate", QStringLiteral("soon")),
         QStringLiteral("Export From Date is not valid. Please enter date in an acceptable format such as MM/DD/YYYY."),
         QStringLiteral("Invalid Date"), 5, 2, QStringLiteral("txtExportFromDate"),
         QStringLiteral("Export From Date is not valid.")},
        {"export without a file", [](MissionValidationTest& t, MissionFormModel& w) { t.Tick(w, "chkExportData"); },
         QStringLiteral("Please fill in the name of the file to export the data to or clear the export data check box."),
         QStringLiteral("File name required"), 5, 2, QStringLiteral("txtExportFileName"),
         QStringLiteral("Name of export file not specified.")},
        {"export file is a folder",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, "txtExportFileName", t.Results()); },
         QString(), QStringLiteral("Invalid Path"), 5, 2, QStringLiteral("txtExportFileName"),
         QStringLiteral("Invalid export file path.")},
        {"domain in the keywords", set("KeywordBasket1.KeywordsControl", QStringLiteral("rank of EXAMPLE.com")),
         QStringLiteral("example.com\r\n\r\nPlease remove the domain name from the keyword list box. It's not necessary "
                        "to include domains or URLs in the keyword list."),
         QStringLiteral("Invalid Keyword"), 2, 0, QString(), QStringLiteral("Domain name must be removed from keyword list.")},
        {"a domain twice", set("cmbDomainName", QStringLiteral("Site.com,site.com")),
         QStringLiteral("Site.com domain was listed more than once. Please remove duplicates before continuing. There's "
                        "no need to vary the CASE of the domain name."),
         QStringLiteral("Duplicate Domain Name"), 1, 0, QStringLiteral("cmbDomainName"),
         QStringLiteral("Duplicate domain names listed.")},
        {"keywords ticked, none given", set("KeywordBasket1.KeywordsControl", QStringLiteral(" \r\n ")),
         QStringLiteral("The Search Keywords are checked, but no keywords have been entered. Please enter one or more "
                        "keywords/phrases or clear the keywords check box."),
         QStringLiteral("Empty Field"), 2, 0, QStringLiteral("KeywordBasket1"),
         QStringLiteral("Search keywords haven't been specified.")},
        {"a keyword of 201 characters", set("KeywordBasket1.KeywordsControl", QString(201, QLatin1Char('k'))),
         QStringLiteral("Please limit keyword length to 200 characters or less."), QStringLiteral("Keyword too long"), 2,
         0, QString(), QStringLiteral("Please limit keyword length to 200 characters or less.")},
        {"URLs ticked, none listed", [](MissionValidationTest& t, MissionFormModel& w) { t.Tick(w, "SearchURLCheck"); },
         QStringLiteral("The Search URLs are checked, but you haven't listed any URLs to check. Please enter one or more "
                        "URLs you'd like Rankwright to specifically search for, or clear the Search for these URLs check "
                        "box."),
         QStringLiteral("Empty Field"), 3, 0, QStringLiteral("txtURL"), QStringLiteral("No URLs have been listed to check.")},
        {"a URL without its unique text",
         [](MissionValidationTest& t, MissionFormModel& w) {
             t.Tick(w, "SearchURLCheck");
             // The first URL has its text, so the message has to find and name the second one.
             w.AddURL(QStringLiteral("http://example.com/a"), QStringLiteral("only here"));
             w.AddURL(QStringLiteral("http://example.com/b"), QString());
         },
         QStringLiteral("Please enter a unique string of text that can be found at http://example.com/b."),
         QStringLiteral("Unique Text Required"), 3, 0, QStringLiteral("txtUniqueText"),
         QStringLiteral("Enter a unique string of text that can be found at http://example.com/b.")},
        {"a unique text with &nbsp;",
         [](MissionValidationTest& t, MissionFormModel& w) {
             // The box must be ticked for the URLs to be looked at. The unique text is present
             // here, so the step that asks for a missing text passes and the one about HTML is
             // reached.
             t.Tick(w, "SearchURLCheck");
             w.AddURL(QStringLiteral("http://example.com/a"), QStringLiteral("one&nbsp;two"));
         },
         QStringLiteral("Please enter a unique string of text that can be found at http://example.com/a which DOES NOT "
                        "include any HTML tags (i.e., generally text which is surrounded by < and > signs."),
         QStringLiteral("Remove HTML Tags"), 3, 0, QStringLiteral("txtURL"),
         QStringLiteral("Enter a unique string of text that DOES NOT include any HTML tags.")},
        {"no engine", [](MissionValidationTest&, MissionFormModel& w) { w.Picker().SetSelected(QStringLiteral("Alpha"), false); },
         QStringLiteral("There are no engines selected to run. Please select at least one search engine."),
         QStringLiteral("No Search Engines"), 4, 0, QStringLiteral("EngineList1"),
         QStringLiteral("There are no engines selected to run.")},
        {"no report", [](MissionValidationTest& t, MissionFormModel& w) { t.Tick(w, "chkDetail", 0); },
         QStringLiteral("There are no reports selected. Please select at least one report."), QStringLiteral("No Reports"),
         7, 0, QStringLiteral("chkConcise"), QStringLiteral("There are no reports selected.")},
        {"matches blank", set("MatchesText", QStringLiteral(" ")),
         QStringLiteral("The Number of Matches is invalid.") + correct, invalidField, 5, 1, QStringLiteral("MatchesText"),
         QStringLiteral("The Number of Matches is invalid.")},
        {"time-out 0", set("TimeoutText", QStringLiteral("0")), QStringLiteral("The Timeout Interval is invalid.") + correct,
         invalidField, 5, 1, QStringLiteral("TimeoutText"), QStringLiteral("The Timeout Interval is invalid.")},
        {"time-out 61", set("TimeoutText", QStringLiteral("61")),
         QStringLiteral("The Timeout Interval must not be greater than 60.") + correct, invalidField, 5, 1,
         QStringLiteral("TimeoutText"), QStringLiteral("The Timeout Interval must not be greater than 60.")},
        {"simultaneous -1", set("SimulText", QStringLiteral("-1")),
         QStringLiteral("The Simultaneous Searches are invalid.") + correct, invalidField, 5, 1, QStringLiteral("SimulText"),
         QStringLiteral("The Simultaneous Searches are invalid.")},
        {"top pages in letters", set("txtTopPages", QStringLiteral("ten")),
         QStringLiteral("The number of top pages to analyze is invalid.") + correct, invalidField, 5, 1,
         QStringLiteral("txtTopPages"), QStringLiteral("The number of top pages to analyze is invalid.")},
        {"results folder blank, no default",
         [](MissionValidationTest& t, MissionFormModel& w) {
             MissionValidation::Services services;
             // Does nothing in place of filling in the default folder. With the usual service a
             // blank box would get a default and this refusal could not be reached.
             services.SetResultsDefault = [](MissionFormModel&) {};
             MissionValidation::SetServices(services);
             t.Set(w, "ResultsDirText", QStringLiteral("  "));
         },
         QStringLiteral("The Results Directory field is blank. This is a required field. Please correct and try again."),
         QStringLiteral("Required Field"), 5, 4, QStringLiteral("ResultsDirText"),
         QStringLiteral("The Results Directory field is blank.")},
        {"results folder the root, which Start would empty", set("ResultsDirText", QStringLiteral("/")),
         QStringLiteral("/\r\nOutput directory is invalid.  Please correct it and try again."),
         QStringLiteral("Invalid Directory"), 5, 1, QString(),
         QStringLiteral("/\r\nOutput directory is invalid.  Please correct it and try again.")},
        {"retry 0", set("RetryText", QStringLiteral("0")), QStringLiteral("The Retry Number is invalid.") + correct,
         invalidField, 7, 0, QStringLiteral("RetryText"), QStringLiteral("The Retry Number is invalid.")},
        {"wait blank", set("WaitText", QString()), QStringLiteral("The Wait Time is invalid.") + correct, invalidField, 7,
         0, QStringLiteral("WaitText"), QStringLiteral("The Wait Time is invalid.")},
        {"minimum delay in letters",
         [](MissionValidationTest& t, MissionFormModel& w) {
             // Slow search is ticked and the maximum is a good number, which leaves the minimum as
             // the one thing to refuse.
             t.Tick(w, "chkSlowSearch");
             t.Set(w, "txtMinSearchDelay", QStringLiteral("soon"));
             t.Set(w, "txtMaxSearchDelay", QStringLiteral("5"));
         },
         QStringLiteral("The minimum search delay time is invalid.") + correct, invalidField, 5, 1,
         QStringLiteral("txtMinSearchDelay"), QStringLiteral("The minimum search delay time is invalid.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attended();
        MissionValidation::ResetServices();
        {
            // The block ends the name and not the window, which lives on in m_windows. That does
            // no harm to the second half, because a refused window holds no results folder.
            MissionFormModel& w = Window();
            c.spoil(*this, w);
            Prompts().QueueAnswer(PromptAnswer::Ok);
            EXPECT_FALSE(w.ValidateFormData());
            EXPECT_FALSE(w.Locks().HoldsResultsLock());
            // Has to be an ASSERT: the lines below read question 0, which must exist. Exactly one
            // also means that the check stops at the first refusal and does not go on to further
            // boxes.
            ASSERT_EQ(Prompts().QuestionCount(), 1);
            if (!c.text.isEmpty()) {
                EXPECT_EQ(Prompts().Questions().at(0).text, c.text);
            }
            EXPECT_EQ(Prompts().Questions().at(0).title, c.title);
            EXPECT_EQ(w.CurrentTab(), c.tab);
            if (c.subtab > 0) {
                EXPECT_EQ(Subtab(w), c.subtab);
            }
            if (!c.focus.isEmpty()) {
                EXPECT_EQ(w.FocusControl(), c.focus);
            }
            // With a person at the screen the box is the whole report, so nothing goes to the log.
            EXPECT_TRUE(m_log->rows.isEmpty());
            EXPECT_FALSE(w.m_bUnattendedStartAbandoned);
        }
        Attended();
        Unattended();
        MissionFormModel& w = Window();
        c.spoil(*this, w);
        EXPECT_FALSE(w.ValidateFormData());
        EXPECT_EQ(Prompts().QuestionCount(), 0);
        ASSERT_EQ(m_log->rows.size(), 1);
        // One row with three columns: the mission file, the reason and the outcome.
        EXPECT_EQ(m_log->rows.at(0), QStringList({Mission(), c.logText, QStringLiteral("Failed")}));
        // Entry 0 is the current mission and is blanked, so the list keeps its length and the next
        // mission its position.
        EXPECT_EQ(GlobalModule::MissionFiles(), QStringList({QString(), QStringLiteral("second.mis")}));
        EXPECT_TRUE(w.m_bUnattendedStartAbandoned);
        // A folder left locked by a refused mission would stand in the way of the missions that
        // follow.
        EXPECT_FALSE(w.Locks().HoldsResultsLock());
    }
}

// The bound on searches counts repeated keywords; 100 x 300 passes, 101 x 300 not.
TEST_F(MissionValidationTest, AMissionMayAskForThirtyThousandSearchesAndNoMore)
{
    for (const int keywords : {100, 101}) {
        SCOPED_TRACE(keywords);
        Attended();
        MissionFormModel& w = Window();
        // A blank text picks the whole catalogue.
        w.Picker().SetSelEngineList(QString()); // every engine
        ASSERT_EQ(w.Picker().SelectedCount(), 300);
        QStringList lines;
        // Gives one keyword fewer than asked for; the repeat added below makes up the number. With
        // 101 there are 100 different keywords, and 100 x 300 would still pass. The refusal
        // therefore proves that the product is taken before repeats are removed: 101 x 300 =
        // 30300.
        for (int i = 1; i < keywords; ++i)
            lines << QStringLiteral("keyword %1").arg(i);
        lines << QStringLiteral("keyword 1"); // a repeat still counts
        Set(w, "KeywordBasket1.KeywordsControl", Lines(lines));
        if (keywords == 100) {
            EXPECT_TRUE(w.ValidateFormData());
            // 98 line pairs separate 99 keywords: the repeat was counted for the limit and then
            // dropped.
            EXPECT_EQ(Text(w, "KeywordBasket1.KeywordsControl").count(QStringLiteral("\r\n")), 98); // 99 kept
            continue;
        }
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(w.ValidateFormData());
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Warning"));
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  QStringLiteral("You have exceeded the limit for the number of search queries.  Please reduce the number "
                                 "of keywords and/or the number of selected search engines."));
        // The check leads to the engine tab, although fewer keywords would help as well.
        EXPECT_EQ(w.CurrentTab(), 4);
        EXPECT_EQ(w.FocusControl(), QStringLiteral("EngineList1"));
    }
}

// What the check tidies stays tidied, and the window passes.
TEST_F(MissionValidationTest, TheCheckCorrectsFolderKeywordsCompetitorsWebsiteAndDelays)
{
    // This parent exists with a dot in its name. The check must leave it as it is and change only
    // the last part of the path, "Site.1", where a dot becomes an underscore.
    QDir().mkpath(PathIn(QStringLiteral(".local/share")));
    struct Case {
        const char* name;
        QString folder;
        QString expected;
        // Whether the folder has to count as chosen afterwards. Blanks around the path are added
        // to each row below, and the third row shows that trimming them alone does not set the
        // mark; replacing a character or dropping the trailing slash goes with it.
        bool changed;
    } cases[] = {
        {"a dot and a trailing slash", Results() + QStringLiteral("/Report.2/"), Results() + QStringLiteral("/Report_2"),
         true},
        {"an existing .local parent", PathIn(QStringLiteral(".local/share/Site.1")),
         PathIn(QStringLiteral(".local/share/Site_1")), true},
        {"blanks and ! stay", Results() + QStringLiteral("/My Results!"), Results() + QStringLiteral("/My Results!"),
         false},
        {"a colon goes", Results() + QStringLiteral("/a:b"), Results() + QStringLiteral("/a_b"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attended();
        MissionFormModel& w = Window();
        Set(w, "ResultsDirText", QStringLiteral("  ") + c.folder + QStringLiteral(" "));
        // The question about creating the folder comes for the corrected path and only when that
        // is missing, so the answer is queued on the same condition.
        if (!QFileInfo(c.expected).isDir())
            Prompts().QueueAnswer(PromptAnswer::Yes); // create it
        ASSERT_TRUE(w.ValidateFormData());
        EXPECT_EQ(Text(w, "ResultsDirText"), c.expected);
        EXPECT_EQ(w.m_bResultsDirChosen, c.changed);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
        // No file of this name may remain in the results folder after the check.
        EXPECT_FALSE(QFile::exists(c.expected + QStringLiteral("/sctemp.tmp")));
        w.Form_Unload();
    }

    Attended();
    MissionFormModel& w = Window();
    // Lines are trimmed, empty ones dropped, and of equal ones the last is kept. The first "a"
    // goes because of the later one, while "A" differs in case and stays, which leaves b, a, A.
    Set(w, "KeywordBasket1.KeywordsControl", QStringLiteral("  a \r\n\r\nb\r\na\r\nA"));
    // The scheme and the trailing slash go from each competitor, and the list is written again
    // with a blank after the comma.
    Set(w, "txtCompetitorDomains", QStringLiteral("http://rival.com/,other.com"));
    Set(w, "ReportSettings.CompanyWebsite", QStringLiteral("http://www.example.com "));
    Tick(w, "chkSlowSearch");
    // A minimum above the maximum is no error: 10 and 5 are exchanged without a question.
    Set(w, "txtMinSearchDelay", QStringLiteral("10"));
    Set(w, "txtMaxSearchDelay", QStringLiteral("5"));
    ASSERT_TRUE(w.ValidateFormData());
    EXPECT_EQ(Text(w, "KeywordBasket1.KeywordsControl"), QStringLiteral("b\r\na\r\nA"));
    EXPECT_EQ(Text(w, "txtCompetitorDomains"), QStringLiteral("rival.com, other.com"));
    EXPECT_EQ(Text(w, "ReportSettings.CompanyWebsite"), QStringLiteral("www.example.com"));
    EXPECT_EQ(Text(w, "txtMinSearchDelay"), QStringLiteral("5"));
    EXPECT_EQ(Text(w, "txtMaxSearchDelay"), QStringLiteral("10"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(MissionValidationTest, KeepingTheLastOfRepeatedKeywords)
{
    using MissionValidation::KeepLastOfRepeated;
    // Texts are compared without their outer blanks but kept as written: of "a " and " a" the
    // second stays, with its blank. The order of the ones kept does not change, and case makes a
    // difference.
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{"a", "b", "a"}, {"b", "a"}},
        {{"a", "A"}, {"a", "A"}},
        {{"a ", " a", "b"}, {" a", "b"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepLastOfRepeated(c.in), c.out) << c.in.join(QLatin1Char('|')).toStdString();
}

// Free space is measured on the folder's file system through the hook.
TEST_F(MissionValidationTest, LowFreeSpaceAsksAPersonAndRefusesAnUnattendedRun)
{
    // The limit is 3,500,000 bytes. Exactly that much passes, and one byte less brings the
    // warning.
    m_freeBytes = 3'500'000;
    EXPECT_TRUE(Window().ValidateFormData());
    // The window passed and holds the results folder. It has to go before the next window checks
    // the same one.
    m_windows.clear();

    m_freeBytes = 3'499'999;
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        Attended();
        MissionFormModel& w = Window();
        // The state of the button while a start is under way. Answering No must make it usable
        // again so that the person can start later; after Yes the start goes on and it stays
        // locked.
        w.SetStartStopEnabled(false);
        Prompts().QueueAnswer(answer);
        EXPECT_EQ(w.ValidateFormData(), answer == PromptAnswer::Yes);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("LOW DISK SPACE"));
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  QStringLiteral("WARNING!  You have less than 3.5MB of disk space left on drive %1.  Please free up "
                                 "some disk space before continuing to prevent potential memory problems. Continue Now?")
                      .arg(GlobalModule::FileSystemRoot(Results())));
        EXPECT_EQ(w.StartButtonEnabled(), answer == PromptAnswer::No);
        // After Yes this window holds the folder. It is unloaded before another window asks for
        // the same one.
        w.Form_Unload();
    }
    Attended();
    Unattended();
    MissionFormModel& w = Window();
    // Nobody is there to answer, so the run is refused, as if the answer were No.
    EXPECT_FALSE(w.ValidateFormData());
    ASSERT_EQ(m_log->rows.size(), 1);
    EXPECT_EQ(m_log->rows.at(0).at(1), QStringLiteral("Low disk space."));
}

// The export file is tested by appending: an existing file keeps its bytes,
// a file the test made is gone again.
TEST_F(MissionValidationTest, TheExportFileTestKeepsAnExistingFileAndLeavesNoNewOne)
{
    const QString existing = WriteFile(QStringLiteral("export.csv"), "kept,bytes\r\n");
    MissionFormModel& w = Window();
    Set(w, "txtExportFileName", existing);
    EXPECT_TRUE(w.ValidateFormData());
    // Opening the file for a fresh write would empty it, so its bytes are compared and not just
    // its presence.
    EXPECT_EQ(ReadFile(existing), QByteArray("kept,bytes\r\n"));
    // Both windows of this test use the same results folder; the first has to give it up before
    // the second is checked.
    w.Form_Unload();

    // Neither the file nor its folder exists. The trial makes both but takes back only the file,
    // so the folder "exports" is there afterwards.
    const QString fresh = PathIn(QStringLiteral("exports/new.csv"));
    MissionFormModel& again = Window();
    Set(again, "txtExportFileName", fresh);
    EXPECT_TRUE(again.ValidateFormData());
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("exports"))).isDir());
}

// The questions on the way: separators, no keywords, a missing folder.
TEST_F(MissionValidationTest, AnsweredQuestionsDecideWhetherTheCheckGoesOn)
{
    // The window is set up, one answer is queued and the check runs. Afterwards the table tells
    // whether it passed, which question was asked, and what to look at in the window.
    struct Case {
        const char* name;
        std::function<void(MissionValidationTest&, MissionFormModel&)> setUp;
        PromptAnswer answer;
        bool passes;
        QString title;
        std::function<void(MissionValidationTest&, MissionFormModel&)> after;
    };
    // The keyword text holds a comma in one line and a semicolon in another, yet there is one
    // question for both. Yes means that the person wants to correct the text, so the check ends;
    // No keeps the text and goes on. A blank folder first gets the default, and as that does not
    // exist the same question follows as for a missing folder of the person's own choice.
    const std::vector<Case> cases = {
        {"a comma, Yes: the person corrects it",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, "KeywordBasket1.KeywordsControl", QStringLiteral("a, b\r\nc; d")); },
         PromptAnswer::Yes, false, QStringLiteral("Keyword Input Error"),
         [](MissionValidationTest&, MissionFormModel& w) { EXPECT_EQ(w.CurrentTab(), 2); }},
        {"a comma, No: asked once and kept",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, "KeywordBasket1.KeywordsControl", QStringLiteral("a, b\r\nc; d")); },
         PromptAnswer::No, true, QStringLiteral("Keyword Input Error"),
         [](MissionValidationTest& t, MissionFormModel& w) {
             EXPECT_EQ(t.Text(w, "KeywordBasket1.KeywordsControl"), QStringLiteral("a, b\r\nc; d"));
         }},
        {"no keywords, Yes ticks the whole-site check",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Tick(w, "KeywordBasket1.ReporterKeywordsChecked", 0); },
         PromptAnswer::Yes, true, QStringLiteral("Confirm"),
         [](MissionValidationTest&, MissionFormModel& w) { EXPECT_EQ(w.SearchAnyPageCheck(), 1); }},
        {"no keywords, No",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Tick(w, "KeywordBasket1.ReporterKeywordsChecked", 0); },
         PromptAnswer::No, false, QStringLiteral("Confirm"),
         [](MissionValidationTest&, MissionFormModel& w) {
             EXPECT_EQ(w.CurrentTab(), 2);
             EXPECT_EQ(w.FocusControl(), QStringLiteral("KeywordBasket1"));
         }},
        {"a blank folder gets the default, which is missing",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, "ResultsDirText", QString()); },
         PromptAnswer::No, false, QStringLiteral("Create Directory"),
         [](MissionValidationTest& t, MissionFormModel& w) {
             // The default stays in the box even though creating it was declined, so the person
             // sees which folder was meant.
             EXPECT_FALSE(t.Text(w, "ResultsDirText").isEmpty());
             EXPECT_EQ(w.FocusControl(), QStringLiteral("ResultsDirText"));
         }},
        {"a missing folder, No",
         [](MissionValidationTest& t, MissionFormModel& w) { t.Set(w, "ResultsDirText", t.PathIn(QStringLiteral("new"))); },
         PromptAnswer::No, false, QStringLiteral("Create Directory"),
         [](MissionValidationTest& t, MissionFormModel& w) {
             EXPECT_FALSE(QFileInfo::exists(t.PathIn(QStringLiteral("new"))));
             EXPECT_EQ(Subtab(w), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attended();
        MissionFormModel& w = Window();
        c.setUp(*this, w);
        Prompts().QueueAnswer(c.answer);
        EXPECT_EQ(w.ValidateFormData(), c.passes);
        // One question in each row, which also shows that the queued answer was the one that
        // decided.
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, c.title);
        c.after(*this, w);
        w.Form_Unload();
    }
    // Unattended, no keywords: nothing asked, nothing ticked.
    Attended();
    Unattended();
    MissionFormModel& w = Window();
    Tick(w, "KeywordBasket1.ReporterKeywordsChecked", 0);
    EXPECT_TRUE(w.ValidateFormData());
    EXPECT_EQ(w.SearchAnyPageCheck(), 0);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(MissionValidationTest, MissionAlertsShowForTheirEnginesAndCanBeSwitchedOffOrCancelTheStart)
{
    ConfigStore& config = GlobalModule::EngineConfig();
    // A placeholder opens with a brace and closes with a round bracket, and its letters may be in
    // either case: "{COUNTOFENGINES)" here and "{CountOfKeywords)" in alert 2 are both replaced by
    // their numbers.
    config.Set(QStringLiteral("ReporterMissionAlertText1"), QStringLiteral("Needs both: {COUNTOFENGINES)"));
    // The first line demands that all engines listed after it are picked. Without it one of them
    // is enough, as in alert 2, where Alpha alone brings up the text.
    config.Set(QStringLiteral("ReporterMissionAlertEngines1"), QStringLiteral("{REQUIREALL}\r\nAlpha\r\nBeta"));
    config.Set(QStringLiteral("ReporterMissionAlertText2"), QStringLiteral("Alpha or Gamma, {CountOfKeywords) keywords"));
    config.Set(QStringLiteral("ReporterMissionAlertEngines2"), QStringLiteral("Gamma\r\nAlpha"));
    // Alerts are read by number from 1 up to the first gap. There is no alert 3, so number 4 is
    // not shown although its engine is picked.
    config.Set(QStringLiteral("ReporterMissionAlertText4"), QStringLiteral("never reached"));
    config.Set(QStringLiteral("ReporterMissionAlertEngines4"), QStringLiteral("Alpha"));

    // Alpha alone: alert 2 only; ticked away.
    MissionFormModel& w = Window();
    // Presses the first button, which goes on with the check, and ticks the box that switches the
    // alert off.
    Prompts().QueueCustom(1, 1);
    EXPECT_TRUE(w.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("Alpha or Gamma, 2 keywords"));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Notice"));
    // The tick is kept in the settings file under the number of the alert, so it outlasts this
    // window. Alert 2 therefore stays away in the second half, although Alpha is picked there too.
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"),
                                       QStringLiteral("DoNotShowReporterAlert2"), {}),
              QStringLiteral("1"));
    w.Form_Unload();

    // Alpha and Beta: alert 1; Cancel ends the check.
    Attended();
    MissionFormModel& both = Window();
    both.Picker().SetSelEngineList(QStringLiteral("Alpha,Beta"));
    // The second button is Cancel. The check ends before the folder is taken, which the last line
    // of the test confirms.
    Prompts().QueueCustom(2);
    EXPECT_FALSE(both.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("Needs both: 2"));
    EXPECT_FALSE(both.Locks().HoldsResultsLock());
}

// The two high-count cautions: at most one shows; its buttons edit, open the
// keyword research or go on, and its check box switches it off.
TEST_F(MissionValidationTest, AHighKeywordCountShowsOneCautionWhoseButtonsDecide)
{
    ConfigStore& config = GlobalModule::EngineConfig();
    // A caution needs a count above its number: 3 keywords bring none, 4 bring the first, and 6
    // the second. With 6 both limits are passed, but the second caution alone is shown.
    config.Set(QStringLiteral("MAXKEYWORDS1"), QStringLiteral("3"));
    config.Set(QStringLiteral("MAXKEYWORDS2"), QStringLiteral("5"));
    config.Set(QStringLiteral("MAXKEYWORDS1TEXT"), QStringLiteral("First: {@NumKeywords}"));
    config.Set(QStringLiteral("MAXKEYWORDS2TEXT"), QStringLiteral("Second: {@NumKeywords}"));
    int researched = 0;
    MissionValidation::Services services;
    // Counts the calls and opens nothing. The function refers to a local variable, so it must not
    // be called once the test body has ended; TearDown resets the services.
    services.OpenKeywordResearch = [&researched] { ++researched; };
    MissionValidation::SetServices(services);
    auto keywords = [](int count) {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("k%1").arg(i);
        return Lines(lines);
    };
    const struct {
        int count;
        // Button 1 goes back to the keywords, 2 opens the keyword research and 3 goes on with the
        // check. Only 3 lets the start proceed. The 0 stands in rows where no caution comes and
        // nothing is queued.
        int button;
        // 1 ticks the box that switches the caution off; -1 leaves it as it is.
        int tick;
        QString text; // empty: no caution
        bool passes;
    } cases[] = {
        {3, 0, -1, QString(), true},
        {4, 3, -1, QStringLiteral("First: 4"), true},
        {6, 1, -1, QStringLiteral("Second: 6"), false},
        {4, 2, 1, QStringLiteral("First: 4"), false},  // switched off from here on
        {4, 0, -1, QString(), true},
        {6, 3, -1, QStringLiteral("Second: 6"), true}, // the second still shows
    };
    // The order of the rows matters. Attended does not touch the settings, so the tick in the
    // fourth row still holds in the fifth, where 4 keywords now pass silently. The sixth shows
    // that each caution has a switch of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.count));
        Attended();
        MissionFormModel& w = Window();
        Set(w, "KeywordBasket1.KeywordsControl", keywords(c.count));
        if (!c.text.isEmpty())
            Prompts().QueueCustom(c.button, c.tick);
        EXPECT_EQ(w.ValidateFormData(), c.passes);
        ASSERT_EQ(Prompts().QuestionCount(), c.text.isEmpty() ? 0 : 1);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(Prompts().Questions().at(0).text, c.text);
            EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Caution: High Keyword Count"));
        }
        if (c.button == 1) {
            EXPECT_EQ(w.CurrentTab(), 2);
        }
        w.Form_Unload();
    }
    // The research was opened for the one row that pressed button 2, and not for any other button.
    EXPECT_EQ(researched, 1);

    // A line of a tab is no keyword: five keywords stay below the second caution.
    Attended();
    MissionFormModel& w = Window();
    // Counting the tab line would make six keywords and bring the second caution, whose limit is
    // 5. Five are above the first limit too, but that caution was switched off in the table above,
    // and the zero questions below depend on it.
    Set(w, "KeywordBasket1.KeywordsControl", keywords(5) + QStringLiteral("\r\n\t"));
    EXPECT_TRUE(w.ValidateFormData());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    w.Form_Unload();
}

// A page-analysis mission's results folder (its own) is made without a
// question and kept as it stands.
TEST_F(MissionValidationTest, APageAnalysisMissionGetsItsOwnResultsFolderMadeWithoutAQuestion)
{
    MissionFormModel& w = Window();
    // This mark on the window tells the check that the mission came from page analysis, which is
    // what spares the question about creating the folder.
    w.Elements().SetValue(QStringLiteral("CriticInvokedMission"), true);
    MissionValidation::Services services;
    // Does nothing, so that the folder in the box is the one set by this test and not a default.
    services.SetResultsDefault = [](MissionFormModel&) {};
    MissionValidation::SetServices(services);
    Set(w, "ResultsDirText", PathIn(QStringLiteral("data/RESULTS/M1")));
    EXPECT_TRUE(w.ValidateFormData());
    EXPECT_EQ(Text(w, "ResultsDirText"), PathIn(QStringLiteral("data/RESULTS/M1")));
    // None of the three levels existed before, so the check makes the whole path.
    EXPECT_TRUE(QFileInfo(PathIn(QStringLiteral("data/RESULTS/M1"))).isDir());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

// Engines that cannot serve the run are dropped with a notice; a replaced
// engine gives way to its replacement.
TEST_F(MissionValidationTest, DeepSearchAndReplacedEnginesAreDroppedAndTheCheckGoesOn)
{
    // Excludes Alpha from deep searches, which a mission becomes with a number of top pages above
    // zero.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("DontDoDeepSearch"),
                                     QStringLiteral("1"));
    // Two replacements, of which "Nowhere" is not in the catalogue and is passed over. Gamma gives
    // way to E010 alone.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma")) + QStringLiteral("NewEngineName158"),
                                     QStringLiteral("E010\r\nNowhere"));
    MissionFormModel& w = Window();
    w.Picker().SetSelEngineList(QStringLiteral("Alpha,Beta,Gamma"));
    Set(w, "txtTopPages", QStringLiteral("5"));
    // One answer for the notice about Alpha. Replacing Gamma is silent, which the count of one
    // question confirms.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_TRUE(w.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Alpha is a Directory or Pay Per Click engine and CANNOT BE USED for Deep Search missions!"));
    // Alpha is gone, Beta untouched and E010 stands for Gamma, listed in catalogue order.
    EXPECT_EQ(w.Picker().SelEngineList(), QStringLiteral("Beta,E010"));

    // The only engine skipped: no engine is left.
    Attended();
    Unattended();
    // The sound window picks Alpha alone, and that setting still excludes it from a deep search.
    // Skipping it writes a first row and does not end the check; the empty selection that results
    // is then refused with a second row.
    MissionFormModel& alone = Window();
    Set(alone, "txtTopPages", QStringLiteral("5"));
    EXPECT_FALSE(alone.ValidateFormData());
    ASSERT_EQ(m_log->rows.size(), 2);
    EXPECT_EQ(m_log->rows.at(0).at(2), QStringLiteral("Engine Skipped"));
    EXPECT_EQ(m_log->rows.at(1).at(1), QStringLiteral("There are no engines selected to run."));
}

// The e-mail check refuses a malformed recipient with its question (Yes
// would open the settings), or unattended with its one log row.
TEST_F(MissionValidationTest, EmailRecipientsThatTheAddressCheckRefusesStopTheStart)
{
    const QString mailTemplate = WriteFile(QStringLiteral("mail.txt"), "See {menufilename}.");
    // Fills in everything the mail needs apart from the recipients: sender, server and template go
    // straight into the record. The recipients are then the one thing that can be refused.
    const auto withEmail = [&](MissionFormModel& w, const QString& recipients) {
        Tick(w, "chkEmail");
        Set(w, "txtRecipients", recipients);
        w.Record().SMTPfrom = QStringLiteral("reports@example.com");
        w.Record().SMTPserver = QStringLiteral("localhost");
        w.Record().SMTPtemplate = mailTemplate;
    };
    Prompts().QueueAnswer(PromptAnswer::No);
    MissionFormModel& w = Window();
    // One recipient to a line. The first is well formed, so the check has to look beyond it to
    // find the second.
    withEmail(w, QStringLiteral("owner@example.com\r\nnot an address"));
    EXPECT_FALSE(w.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QStringLiteral("One of the selected recipient addresses")));
    EXPECT_EQ(w.FocusControl(), QStringLiteral("txtRecipients"));
    w.Form_Unload();

    Attended();
    Unattended();
    MissionFormModel& unattended = Window();
    withEmail(unattended, QStringLiteral("not an address"));
    EXPECT_FALSE(unattended.ValidateFormData());
    ASSERT_EQ(m_log->rows.size(), 1);
    // The unattended text tells where in the program the setting is found, since the reader of the
    // log meets it long after the run.
    EXPECT_TRUE(m_log->rows.at(0).at(1).contains(QStringLiteral("Options->Upload/Email")));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    Attended();
    MissionFormModel& good = Window();
    withEmail(good, QStringLiteral("owner@example.com"));
    // The same settings with a well-formed recipient pass, which shows that the two refusals above
    // came from the recipients and not from sender, server or template.
    EXPECT_TRUE(good.ValidateFormData());
}

// A window that is not shown is refused; unattended it leaves a row too.
TEST_F(MissionValidationTest, AWindowThatIsNotShownIsRefused)
{
    Unattended();
    const qint16 index = MissionModule::TakeMissionSlot();
    GlobalModule::MissionSlots()[index].FileName = Mission();
    // Built by hand because Window() would show it. It belongs to the test body and is destroyed
    // there, before TearDown resets the run state.
    MissionFormModel w(index);
    w.Init(index, false);
    w.Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("example.com"));
    EXPECT_FALSE(w.ValidateFormData());
    ASSERT_EQ(m_log->rows.size(), 1);
    EXPECT_EQ(m_log->rows.at(0).at(2), QStringLiteral("Failed"));
    // A hidden window ends an unattended start like any other refusal, so the program can go on to
    // the next mission.
    EXPECT_TRUE(w.m_bUnattendedStartAbandoned);
}

// ---------------------------------------------------------------- two processes

class FolderHolder : public TestChildProcess {
public:
    explicit FolderHolder(const QString& results)
        : TestChildProcess({{QString::fromLatin1(ValidationChildVariable), QStringLiteral("1")},
                            {QString::fromLatin1(ValidationResultsVariable), results}},
                           QStringLiteral("MissionValidationChild.*"), AtEnd::Kill)
    {
    }
};

TEST_F(MissionValidationTest, AResultsFolderHeldByAnotherInstanceRefusesTheStartUntilItIsFree)
{
    // Skipped in the child, so that a child can never start children of its own, whatever filter
    // it runs with.
    if (qEnvironmentVariableIsSet(ValidationChildVariable))
        GTEST_SKIP();
    FolderHolder holder(Results());
    // The child prints this word after it has the lock. Checking earlier would be a race, in which
    // the window might take the folder first.
    ASSERT_TRUE(holder.WaitFor("holding\n")) << holder.Output().toStdString();

    MissionFormModel& w = Window();
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(w.ValidateFormData());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Directory In Use"));
    EXPECT_FALSE(w.Locks().HoldsResultsLock());

    // Unattended: a row, the entry blanked, the program goes on.
    Attended();
    Unattended();
    // The same window is checked again: a refusal leaves it in a state from which the check can be
    // repeated.
    EXPECT_FALSE(w.ValidateFormData());
    ASSERT_EQ(m_log->rows.size(), 1);
    EXPECT_EQ(m_log->rows.at(0),
              QStringList({Mission(), QStringLiteral("The results directory is in use by another mission."),
                           QStringLiteral("Failed")}));
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList({QString(), QStringLiteral("second.mis")}));
    EXPECT_TRUE(w.m_bUnattendedStartAbandoned);

    // The child gets no chance to unlock anything. That the next check passes shows that the lock
    // ends with the process holding it, so a crashed instance does not block the folder for good.
    ASSERT_TRUE(holder.Kill());
    Attended();
    EXPECT_TRUE(w.ValidateFormData());
    EXPECT_TRUE(w.Locks().HoldsResultsLock());
}

TEST(MissionValidationChild, HoldTheResultsFolder)
{
    // In an ordinary run of the program this test has nothing to do; without the skip it would
    // hold up the whole run for ever.
    if (!qEnvironmentVariableIsSet(ValidationChildVariable))
        GTEST_SKIP();
    // The lock lives as long as this object, so it must stay in scope during the loop below.
    MissionLocks locks;
    ASSERT_TRUE(locks.LockResultsDirectory(qEnvironmentVariable(ValidationResultsVariable)));
    std::printf("holding\n");
    // Output to another process is usually buffered, and this program does not end by itself to
    // empty the buffer. Without the flush the parent would wait in vain for the word.
    std::fflush(stdout);
    // Keeps the process, and with it the lock, alive until the parent kills it; sleeping costs no
    // processor time.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace
