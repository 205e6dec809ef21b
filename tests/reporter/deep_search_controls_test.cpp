// The deep search controls of a Reporter mission window without widgets: the
// questions before a deep search (export file, exact or non-exact keywords),
// when the Analyze-now controls show, and what an Analyze-now click does with
// the top-pages lists of the last run, through the page analysis hook.
#include "reporter/deep_search_controls.h"

#include "core/file.h"
#include "core/run_state.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/common_procs.h"
#include "platform/screen_helper.h"
#include "core/common_module.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reports/top_pages_list.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A window without widgets whose deep search runs with its controls, as the
// mission window's does.
class ControlledWindow : public MissionFormModel {
public:
    explicit ControlledWindow(qint16 index) : MissionFormModel(index) {}
    IMissionDelivery* Delivery() override { return delivery; }
    // Forwards to the controls only while the fixture has them attached. The pointer is null while
    // SetUp builds the window and again when TearDown unloads it, so a refresh at those times does
    // nothing.
    void UpdateDeepSearchButtons() override
    {
        if (controls)
            controls->UpdateDeepSearchButtons();
    }
    // Neither pointer owns its object. The fixture sets both once the objects exist and must clear
    // them before it destroys those objects, or the window would call into freed memory.
    DeepSearchControls* controls = nullptr;
    IMissionDelivery* delivery = nullptr;
};

// Holds one window with its run, controls and delivery, and the list of pages the analysis hook
// was given. The deep search state, the analysis flags and the hook are global, so SetUp and
// TearDown both have to put them into a known state.
class DeepSearchControlsTest : public ReporterMissionTest {
protected:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        const qint16 index = MissionModule::TakeMissionSlot();
        // The order follows the references: the run is built on the window, the controls on the
        // window and the run, and the delivery on the controls. The window gets its pointers to
        // the last two only when everything exists.
        m_window = std::make_unique<ControlledWindow>(index);
        m_window->Init(index, false);
        m_run = std::make_unique<MissionRun>(*m_window);
        m_controls = std::make_unique<DeepSearchControls>(*m_window, *m_run);
        m_controls->Options().useProcessCommandLine = false;
        // Replaces the warnings step with one that shows nothing and returns true, so no extra
        // question turns up among those the tests count.
        m_controls->Options().showWarnings = [](const QString&) { return true; };
        m_delivery = std::make_unique<DeepSearchWindowDelivery>(*m_controls, [] { return nullptr; });
        m_window->controls = m_controls.get();
        m_window->delivery = m_delivery.get();
        m_window->MakeVisible();
        // The picked engines, keywords and number of pages go into the mission record, and the
        // last two also into the window's elements. Keep both copies equal, since a test that
        // changes only one of them makes record and window disagree.
        Record().PickedEngines = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        Record().SearchKeywords = QStringLiteral("blue widgets\r\nred gadgets");
        Record().NumTopPages = 3;
        SetKeywords(QStringLiteral("blue widgets\r\nred gadgets"));
        m_window->Elements().SetText(QStringLiteral("txtTopPages"), QStringLiteral("3"));
        // Stands in for the page analysis: each request becomes one line of engine, keyword and
        // position, such as "Alpha blue widgets 1". The order of the lines is therefore the order
        // in which the pages were analysed.
        ModAnalyzer::SetAnalyzePageHook([this](CAnalyzerInfo& request, const QString&) {
            AnalysisFlags::Instance().g_bAnalysisSkipped = false;
            m_analysed << request.Page_SearchEngine + QLatin1Char(' ') + request.Page_SearchKeywords + QLatin1Char(' ') +
                              QString::number(request.Page_SearchPosition);
            return QString();
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does; a later test
        // would otherwise call into a destroyed object.
        ModAnalyzer::SetAnalyzePageHook({});
        // Detaches the window first, then destroys the objects in the reverse order of their
        // construction. Form_Unload runs with both pointers null, and the window goes last because
        // the others refer to it.
        m_window->delivery = nullptr;
        m_window->controls = nullptr;
        m_delivery.reset();
        m_controls.reset();
        m_run.reset();
        m_window->Form_Unload();
        m_window.reset();
        GlobalModule::SetDeepSearch(false);
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        ReporterMissionTest::TearDown();
    }

    MissionDataType& Record() { return m_window->Record(); }
    // Reads the keyword box of the window, not the record, so a test sees what a question did to
    // the text the user has in front of them.
    QString Keywords() { return m_window->Elements().Text(QStringLiteral("KeywordBasket1.KeywordsControl")); }
    void SetKeywords(const QString& text)
    {
        m_window->Elements().SetText(QStringLiteral("KeywordBasket1.KeywordsControl"), text);
    }
    void SetExport(const QString& setting)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"), QStringLiteral("ExportforSearch"),
                                  setting);
    }
    // ASSERT_TRUE leaves only this helper when the file can't be opened. The failure is recorded,
    // but the calling test carries on.
    void Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Sort\r\n");
    }
    // The top-pages list of an engine and keyword as the report run writes
    // it: lines of http://<engine>-<n>.test/.
    void WriteList(const QString& engine, const QString& keyword, int lines)
    {
        // Takes the path from ModAnalyzer instead of building it here, so the list lands exactly
        // where that class places the list of this engine and keyword.
        const QString path = ModAnalyzer::TopPagesListPath(engine, keyword);
        QDir().mkpath(QFileInfo(path).absolutePath());
        CFile file;
        ASSERT_TRUE(file.OpenFile(path, CFile::ModeTextWrite, false, true));
        // Numbers start at 1: three lines for Alpha are alpha-1.test/ to alpha-3.test/, titled
        // Page 1 to Page 3.
        for (int i = 1; i <= lines; ++i)
            ModAnalyzer::PrintCriticRecord(&file, QStringLiteral("%1-%2.test/").arg(engine.toLower()).arg(i), {}, 0, {},
                                           QStringLiteral("Page %1").arg(i));
        file.CloseFile();
    }
    // Every top-pages list of every engine.
    void RemoveLists()
    {
        // The engine and keyword "x" serve only to get a path. The list's folder is that of one
        // engine, and its parent, removed below with all it holds, is the folder shared by the
        // engines.
        const QString engineFolder =
            QFileInfo(ModAnalyzer::TopPagesListPath(QStringLiteral("x"), QStringLiteral("x"))).absolutePath();
        QDir(QFileInfo(engineFolder).absolutePath()).removeRecursively();
    }
    // Gives the titles in the order asked, so comparing the whole list checks which questions
    // came, how many there were and which came first.
    QStringList Titles()
    {
        QStringList titles;
        for (const ScriptedPrompt::Question& q : Prompts().Questions())
            titles << q.title;
        return titles;
    }

    std::unique_ptr<ControlledWindow> m_window;
    std::unique_ptr<MissionRun> m_run;
    std::unique_ptr<DeepSearchControls> m_controls;
    std::unique_ptr<DeepSearchWindowDelivery> m_delivery;
    QStringList m_analysed;
};

// The title names the mode the keywords are in now, not the one offered: keywords without quotes
// get the non-exact title and are asked about a change to exact searches, and quoted ones the
// reverse.
const QString NoQuotesTitle = QStringLiteral("Deep Search Non-Exact Mode");
const QString QuotesTitle = QStringLiteral("Deep Search Exact Mode");
const QString FileTitle = QStringLiteral("Export File Exists");

} // namespace

// What the questions before a deep search ask, answer and change, by the top
// pages box, the export setting, the export file and the keywords.
TEST_F(DeepSearchControlsTest, TheExportFileAndKeywordQuestionsSettleTheDeepSearch)
{
    struct Case {
        const char* name;
        QString topPages;
        QString setting;      // relative to the home; empty: no export
        QString existing;     // a file made first, relative to the home
        QString keywords;
        bool unattended;
        // In the file question 1 is Overwrite, 2 Append and 3 Cancel; in the mode question 1 is
        // No, 2 Yes and 3 Cancel. So {2, 1} appends to the file and then leaves the keywords
        // alone.
        QList<int> buttons;   // the custom boxes' answers in order
        // The result says whether the run may go on, deepSearch whether it includes a deep search.
        // With 0 top pages the run goes on without one (true, false), while a cancelled question
        // stops it (false, false).
        bool result;
        bool deepSearch;
        QStringList titles;
        QString fileInQuestion; // relative to the home; the path the file question names
        qint32 exportAnswer;
        qint32 keywordMode;
        // Differs from 0 only in unattended cases, where nobody can be asked: 1 for unquoted
        // phrases such as "blue widgets", 2 when every keyword is a single word, and 0 as soon as
        // one phrase is quoted.
        qint32 keywordKind;
        QString keywordsAfter;  // empty: unchanged
    };
    const QString plain = QStringLiteral("blue widgets\r\nred gadgets");
    const QString quoted = QStringLiteral("\"blue widgets\"\r\nred gadgets");
    const int none = DeepSearchState::AnswerNone;
    const int asEntered = DeepSearchState::KeywordModeAsEntered;
    // The export name is settled before the file is looked for: out.txt becomes out.csv and
    // a.b/out becomes a.b/out.csv, but a name that already contains .csv in either case, even
    // data.csv.bak, is kept. Yes on unquoted keywords adds the quotes and leaves the mode as
    // entered, whereas Yes on quoted ones strips them and sets the non-exact mode. Both rewrites
    // trim each line and end the text with two line breaks.
    const QList<Case> cases = {
        {"no top pages", QStringLiteral("0"), QStringLiteral("out.csv"), QStringLiteral("out.csv"), plain, false, {},
         true, false, {}, {}, none, asEntered, 0, {}},
        {"top pages in letters", QStringLiteral("ten"), QStringLiteral("out.csv"), {}, plain, false, {}, true, false, {}, {},
         none, asEntered, 0, {}},
        {"no export path", QStringLiteral("3"), {}, {}, plain, false, {}, true, false, {}, {}, none, asEntered, 0, {}},
        {"no export file: only the mode question, No", QStringLiteral("3"), QStringLiteral("out.txt"), {}, plain, false,
         {1}, true, true, {NoQuotesTitle}, {}, none, asEntered, 0, {}},
        {"out.txt exists as out.csv: overwrite", QStringLiteral("3"), QStringLiteral("out.txt"), QStringLiteral("out.csv"),
         plain, false, {1, 1}, true, true, {FileTitle, NoQuotesTitle}, QStringLiteral("out.csv"),
         DeepSearchState::AnswerOverwrite, asEntered, 0, {}},
        {"a period in a folder stays: a.b/out is a.b/out.csv", QStringLiteral("3"), QStringLiteral("a.b/out"),
         QStringLiteral("a.b/out.csv"), plain, false, {2, 1}, true, true, {FileTitle, NoQuotesTitle},
         QStringLiteral("a.b/out.csv"), DeepSearchState::AnswerAppend, asEntered, 0, {}},
        {"OUT.CSV stays as it is", QStringLiteral("3"), QStringLiteral("OUT.CSV"), QStringLiteral("OUT.CSV"), plain, false,
         {2, 1}, true, true, {FileTitle, NoQuotesTitle}, QStringLiteral("OUT.CSV"), DeepSearchState::AnswerAppend,
         asEntered, 0, {}},
        {"data.csv.bak stays as it is", QStringLiteral("3"), QStringLiteral("data.csv.bak"), QStringLiteral("data.csv.bak"),
         plain, false, {2, 1}, true, true, {FileTitle, NoQuotesTitle}, QStringLiteral("data.csv.bak"),
         DeepSearchState::AnswerAppend, asEntered, 0, {}},
        {"cancel at the file question: no mode question", QStringLiteral("3"), QStringLiteral("out.csv"),
         QStringLiteral("out.csv"), plain, false, {3}, false, false, {FileTitle}, QStringLiteral("out.csv"),
         DeepSearchState::AnswerCancel, asEntered, 0, {}},
        {"cancel at the mode question", QStringLiteral("3"), QStringLiteral("out.csv"), {}, quoted, false, {3}, false,
         false, {QuotesTitle}, {}, none, asEntered, 0, {}},
        {"Yes without quotes: every keyword quoted, blank lines gone", QStringLiteral("3"), QStringLiteral("out.csv"), {},
         QStringLiteral("blue widgets  \r\n\r\nred\r\n   \r\n"), false, {2}, true, true, {NoQuotesTitle}, {}, none,
         asEntered, 0, QStringLiteral("\"blue widgets\"\r\n\"red\"\r\n\r\n")},
        {"Yes with quotes: every quote gone, non-exact mode", QStringLiteral("3"), QStringLiteral("out.csv"), {},
         QStringLiteral(" \"blue widgets\" \r\nred \"big\" gadgets"), false, {2}, true, true, {QuotesTitle}, {}, none,
         DeepSearchState::KeywordModeNonExact, 0, QStringLiteral("blue widgets\r\nred big gadgets\r\n\r\n")},
        {"unattended, existing file: no question, append, phrases", QStringLiteral("3"), QStringLiteral("out.csv"),
         QStringLiteral("out.csv"), plain, true, {}, true, true, {}, {}, DeepSearchState::AnswerAppend, asEntered, 1, {}},
        {"unattended, a quoted phrase: exact", QStringLiteral("3"), QStringLiteral("out.csv"), {}, quoted, true, {}, true,
         true, {}, {}, DeepSearchState::AnswerAppend, asEntered, 0, {}},
        {"unattended, single words", QStringLiteral("3"), QStringLiteral("out.csv"), {},
         QStringLiteral("widgets\r\ngadgets"), true, {}, true, true, {}, {}, DeepSearchState::AnswerAppend, asEntered, 2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so answers, flags, questions and export files of the case
        // before are cleared here. A leftover out.csv would bring up a file question that the next
        // case doesn't expect.
        DeepSearchState::Reset();
        AnalysisFlags::Reset();
        Prompts().Clear();
        QDir(PathIn(QStringLiteral("export"))).removeRecursively();
        const QString folder = PathIn(QStringLiteral("export")) + QLatin1Char('/');
        // An empty setting is written too, because it has to replace the path that the previous
        // case stored.
        SetExport(c.setting.isEmpty() ? QString() : folder + c.setting);
        if (!c.existing.isEmpty())
            Touch(folder + c.existing);
        SetKeywords(c.keywords);
        m_window->Elements().SetText(QStringLiteral("txtTopPages"), c.topPages);
        GlobalModule::SetUnattendedRun(c.unattended);
        // Starts the flag at the opposite of what is expected, so the check below passes only if
        // the call really sets it, both to true and to false.
        GlobalModule::SetDeepSearch(!c.deepSearch);
        // Answers are queued before the call, since the questions are asked and answered inside
        // it.
        for (int button : c.buttons)
            Prompts().QueueCustom(button);

        EXPECT_EQ(DeepSearchControls::ConfirmDeepSearchExportFile(*m_window), c.result);
        // Switched off straight after the call and before any check, so a failing ASSERT that
        // leaves the test early can't pass the unattended mode on to later tests.
        GlobalModule::SetUnattendedRun(false);

        EXPECT_EQ(GlobalModule::DeepSearch(), c.deepSearch);
        EXPECT_EQ(Titles(), c.titles);
        // The file question comes before the mode question, so it is the first one asked. It must
        // name the settled path, for instance out.csv when the setting says out.txt.
        if (!c.fileInQuestion.isEmpty()) {
            ASSERT_FALSE(Prompts().Questions().isEmpty());
            const ScriptedPrompt::Question& q = Prompts().Questions().first();
            EXPECT_EQ(q.text, folder + c.fileInQuestion + QStringLiteral(" already exists!\r\nPlease indicate Overwrite or Append."));
            EXPECT_EQ(q.buttonTexts,
                      (QStringList{QStringLiteral("&Overwrite"), QStringLiteral("&Append"), QStringLiteral("&Cancel Deep Search")}));
        }
        // The mode question is the last one asked, whether or not a file question came before it.
        if (c.titles.contains(NoQuotesTitle)) {
            const ScriptedPrompt::Question& q = Prompts().Questions().last();
            EXPECT_EQ(q.text, QStringLiteral("The Original Mission Keywords contain no quoted keywords (No Exact Searches).\r\n"
                                             "Would you like to make all searches Exact Searches?"));
            EXPECT_EQ(q.buttonTexts,
                      (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes"), QStringLiteral("Cancel Deep Search")}));
        }
        const DeepSearchState& state = DeepSearchState::Instance();
        // These are checked in cancelled cases too: a cancel at the file question is stored as its
        // answer, while a cancel at the mode question leaves the export answer at none and the
        // mode as entered.
        EXPECT_EQ(state.ExportAnswer, c.exportAnswer);
        EXPECT_EQ(state.KeywordMode, c.keywordMode);
        EXPECT_EQ(state.KeywordKind, c.keywordKind);
        EXPECT_EQ(Keywords(), c.keywordsAfter.isEmpty() ? c.keywords : c.keywordsAfter);
        // Both counts at 0 mean that questions and queued answers matched one to one: nothing was
        // asked without an answer ready, and no answer was left over.
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(Prompts().PendingCount(), 0);
    }
}

// The Analyze-now controls show only for the list of the first engine and
// the first keyword; a click where they are hidden does nothing at all with
// no top pages, and otherwise says the analysis cannot run and leaves the
// window as it was.
TEST_F(DeepSearchControlsTest, TheAnalyzeNowControlsFollowTheFirstEngineAndKeywordList)
{
    // Says which single top-pages list is on disk. Only FirstFirst, the list for Alpha and "blue
    // widgets", belongs to both the first picked engine and the first keyword.
    enum class List { None, FirstFirst, SecondEngine, SecondKeyword };
    struct Case {
        const char* name;
        QString topPages;
        List list;
        QStringList engines;
        bool shown;
        // Whether a click on the hidden controls brings up the error message. It is false as well
        // when the box gives no number of pages, because the click then ends without a word.
        bool failureMessage;
    };
    const QStringList two = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // The box is read by its leading number, so "3 pages" counts as 3 while "abc" and an empty box
    // count as none. In the last case the list exists, but without a picked engine there is no
    // first engine to look it up for.
    const QList<Case> cases = {
        {"one engine with its list", QStringLiteral("3"), List::FirstFirst, {QStringLiteral("Alpha")}, true, false},
        {"a number followed by words", QStringLiteral("3 pages"), List::FirstFirst, two, true, false},
        {"0 top pages", QStringLiteral("0"), List::FirstFirst, two, false, false},
        {"an empty box", QString(), List::FirstFirst, two, false, false},
        {"letters", QStringLiteral("abc"), List::FirstFirst, two, false, false},
        {"a list of the second engine only", QStringLiteral("3"), List::SecondEngine, two, false, true},
        {"a list of the second keyword only", QStringLiteral("3"), List::SecondKeyword, two, false, true},
        {"no list", QStringLiteral("3"), List::None, two, false, true},
        {"no picked engine", QStringLiteral("3"), List::FirstFirst, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().Clear();
        // Without this, the list of an earlier case would still be found and the controls would
        // show in cases that expect them hidden.
        RemoveLists();
        if (c.list == List::FirstFirst)
            WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 3);
        else if (c.list == List::SecondEngine)
            WriteList(QStringLiteral("Beta"), QStringLiteral("blue widgets"), 3);
        else if (c.list == List::SecondKeyword)
            WriteList(QStringLiteral("Alpha"), QStringLiteral("red gadgets"), 3);
        Record().PickedEngines = c.engines;
        // Shown first, so that hiding is seen too.
        m_controls->SetView(nullptr);
        m_window->Elements().SetText(QStringLiteral("txtTopPages"), c.topPages);
        m_controls->UpdateDeepSearchButtons();
        EXPECT_EQ(m_controls->AnalyzeNowVisible(), c.shown);
        // The idle look refreshes them as well.
        m_run->ChangeButtonState(true);
        EXPECT_EQ(m_controls->AnalyzeNowVisible(), c.shown);
        // Where the controls show, a click would start a real analysis; the next test covers that,
        // so only the hidden cases go on.
        if (c.shown)
            continue;

        // Puts the window on a known tab, so the check after the click can tell that a refused
        // click didn't move it.
        m_window->ShowTab(2, 0, QString());
        if (c.failureMessage)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        m_controls->CmdAnalyzeNow_Click();
        if (c.failureMessage) {
            ASSERT_EQ(Prompts().QuestionCount(), 1);
            EXPECT_EQ(Prompts().Questions().at(0).text,
                      QStringLiteral("Unable to Run Deep Search Analysis!\r\nSuggest you Re-run Entire Mission."));
            EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Analysis Error"));
            EXPECT_EQ(Prompts().Questions().at(0).icon, PromptIcon::Exclamation);
        } else {
            EXPECT_EQ(Prompts().QuestionCount(), 0);
        }
        EXPECT_EQ(m_window->CurrentTab(), 2);
        EXPECT_TRUE(m_window->StartButtonEnabled());
        // The list isn't cleared within this loop, so it being empty shows that no click up to
        // this case reached the page analysis.
        EXPECT_TRUE(m_analysed.isEmpty());
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
    }
}

// An Analyze-now click on the lists of the last run: the pages are analysed
// unless a question is cancelled or the last run was cancelled, and the
// window ends idle on the first options sub-tab whatever the outcome.
TEST_F(DeepSearchControlsTest, AnalyzeNowAnalysesTheLastRunsPagesAndAlwaysReturnsToTheOptions)
{
    struct Case {
        const char* name;
        bool exportExists;
        bool lastRunCancelled;
        // Answers to the custom boxes in order. An existing export file puts the file question
        // first, so {2, 1} is Append and then No, while a lone 1 or 3 answers the mode question.
        QList<int> buttons;
        int analysed;
        QString message; // empty: none
    };
    const QString done = QStringLiteral("Deep Search Analysis Complete!");
    const QString failed = QStringLiteral("Unable to Run Deep Search Analysis!\r\nSuggest you Re-run Entire Mission.");
    // Nine pages are three lists times the three top pages asked for; the fourth page of each list
    // is left out. When the last run was cancelled the mode question still comes first, and only
    // then the message that the analysis can't run.
    const QList<Case> cases = {
        {"analysed", false, false, {1}, 9, done},
        {"appended to an existing export", true, false, {2, 1}, 9, done},
        {"cancelled at the file question", true, false, {3}, 0, {}},
        {"cancelled at the mode question", false, false, {3}, 0, {}},
        {"the last run was cancelled", false, true, {1}, 0, failed},
    };
    // Three lists of four pages: the first engine's two keywords and the second engine's first.
    WriteList(QStringLiteral("Alpha"), QStringLiteral("blue widgets"), 4);
    // Beta gets no list for "red gadgets", which makes the analysis pass over a missing list among
    // existing ones without failing.
    WriteList(QStringLiteral("Alpha"), QStringLiteral("red gadgets"), 4);
    WriteList(QStringLiteral("Beta"), QStringLiteral("blue widgets"), 4);
    const QString exportFile = PathIn(QStringLiteral("deep.csv"));
    // Set once for all cases, because a deep search needs an export path: the first test shows
    // that without one the deep search is turned off.
    SetExport(exportFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().Clear();
        m_analysed.clear();
        // A file made for an earlier case would add a file question to the next one, so it is
        // removed before each case decides whether it wants one.
        QFile::remove(exportFile);
        if (c.exportExists)
            Touch(exportFile);
        // Plays the part of the last run's outcome, which the click looks at. It is set in every
        // case, so no case inherits the value of the one before.
        m_run->m_bCancelReports = c.lastRunCancelled;
        for (int button : c.buttons)
            Prompts().QueueCustom(button);
        // The closing message is a standard box with its own kind of answer, queued apart from the
        // custom buttons. A cancelled question ends without any message, so nothing is queued for
        // it.
        if (!c.message.isEmpty())
            Prompts().QueueAnswer(PromptAnswer::Ok);
        m_window->ShowTab(2, 0, QString());

        m_controls->CmdAnalyzeNow_Click();

        EXPECT_EQ(m_analysed.size(), c.analysed) << m_analysed.join(QLatin1Char('\n')).toStdString();
        if (c.analysed > 0) {
            // First and last line together show the order, engine by engine and by position within
            // a list, and that the last page taken is the third although the list holds four.
            EXPECT_EQ(m_analysed.first(), QStringLiteral("Alpha blue widgets 1"));
            // The second engine has no list for the second keyword.
            EXPECT_EQ(m_analysed.last(), QStringLiteral("Beta blue widgets 3"));
        }
        const QList<ScriptedPrompt::Question>& asked = Prompts().Questions();
        if (c.message.isEmpty()) {
            EXPECT_EQ(asked.size(), c.buttons.size());
        } else {
            // One question per queued button plus the closing message. It is an ASSERT because the
            // next line reads the last question, which must exist.
            ASSERT_EQ(asked.size(), c.buttons.size() + 1);
            EXPECT_EQ(asked.last().text, c.message);
        }
        // From here on the checks are the same for every case: success, cancel and failure must
        // all leave the window idle, with the deep search flag off, the pause control hidden and
        // the normal mouse pointer back.
        EXPECT_EQ(m_window->CurrentTab(), IMissionWindow::TabOptions);
        EXPECT_EQ(m_window->Elements().Value(QStringLiteral("CurrentOptionsSubtab")).toInt(), 1);
        EXPECT_TRUE(m_window->StartButtonEnabled());
        EXPECT_EQ(m_window->StartButtonCaption(), QStringLiteral("&Start"));
        EXPECT_FALSE(GlobalModule::DeepSearch());
        EXPECT_FALSE(m_controls->PauseVisible());
        EXPECT_FALSE(m_controls->Running());
        EXPECT_EQ(CommonModule::GetScreen().MousePointer(), ScreenHelper::DefaultPointer);
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(Prompts().PendingCount(), 0);
    }
    // The last case leaves this set, so it is cleared before TearDown takes the run apart.
    m_run->m_bCancelReports = false;
}
