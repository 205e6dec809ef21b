/*
 * Tests the daily submission limit of an engine, from the list offered by SubmissionLimits to the
 * value kept in UserConfig, and the lines that EngineInfoPanel shows for an engine. The fixture
 * fills a catalogue from definition files, and both classes work on that catalogue. A test stores
 * a limit directly, shows an engine, picks an entry by its text, and then compares the list with
 * what is stored. A limit equal to the recommendation is kept as no stored value at all, so many
 * checks look for a missing key. Questions are answered from a script queued beforehand.
 */
#include "controls/engine_catalogue.h"
#include "controls/engine_info_panel.h"
#include "controls/submission_limits.h"
#include "core/validate.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/temp_home.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString kLimitEngines = QStringLiteral("Apex,Bolt,Cirrus,Dune,Echo,Fjord,Hub,Kite");
// Types are separated by commas, and a bar divides a type's name from the description the panel
// shows. Directory has no description and is shown by its name. Types are numbered from 1, so
// Directory is type 2.
const QString kLimitTypes = QStringLiteral("Search Engine|A search engine,Directory,Pay per click|Paid listings");

QString LimitKey(const QString& engine) { return CommonProcs::EngineKey(engine) + QStringLiteral("SubmitLimit"); }

QString Stored(const QString& engine)
{
    return GlobalModule::UserConfig().Get(LimitKey(engine), QStringLiteral("<none>")).toString();
}

// An empty limit deletes the key instead of storing an empty text, so "" in the tables below means
// that the user has set nothing.
void Store(const QString& engine, const QString& limit)
{
    if (limit.isEmpty())
        GlobalModule::UserConfig().Delete(LimitKey(engine));
    else
        GlobalModule::UserConfig().Set(LimitKey(engine), limit);
}

// Adds the "Custom..." entry that closes a filled list. The row without an engine expects a list
// that is empty altogether and does not use this helper.
QStringList Numbers(std::initializer_list<const char*> middle)
{
    QStringList out;
    for (const char* text : middle)
        out.append(QString::fromUtf8(text));
    out.append(QStringLiteral("Custom..."));
    return out;
}

class SubmissionLimitsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The default locale is process-wide. Fixing it keeps number texts the same on any
        // machine; TearDown sets the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
        m_catalogue.SubmitterLimitVisible = true;
        // A variable of its own for the call, because the constant cannot be passed where the list
        // may be changed.
        QString list = kLimitEngines;
        // Hub and Dune are given as the preferred engines; the panel test later finds Hub's box
        // checked.
        ASSERT_TRUE(m_catalogue.InitEngines(list, QStringLiteral("Hub,Dune"), kLimitTypes));
    }
    void TearDown() override
    {
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        QLocale::setDefault(QLocale::c());
        TempHomeTest::TearDown();
    }
    // The panel shows the engine: its list is filled without being taken as a choice.
    void Show(const QString& engine)
    {
        // ChooseEntry takes an index and no engine, so the engine has to be set here before a
        // choice can be stored under the right key.
        m_limits.SetInfoEngine(engine);
        m_limits.FillSubmissionLimits(engine, true);
    }
    // Finds the entry by its full text, marks included, because a custom or recommended number
    // shifts the positions. A missing entry ends this helper alone; the calling test goes on.
    void Choose(const QString& text)
    {
        const qsizetype index = m_limits.Entries().indexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        m_limits.ChooseEntry(index);
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    EngineCatalogue m_catalogue;
    // Constructed from m_catalogue, so it must stay declared after it.
    SubmissionLimits m_limits{m_catalogue};
};

// The fixed numbers are 1 to 5, 10, 15, 20, 25, 50 and 100. The recommendation and the user's own
// limit are put among them in numeric order, so 33 lands between 25 and 40. A limit that is
// already listed adds no second entry: 40 for Dune keeps the recommended mark and 15 stays plain.
// A stored text that is no number, such as "lots", selects the recommendation.
TEST_F(SubmissionLimitsTest, TheListMarksTheRecommendedAndTheUsersOwnLimit)
{
    // Dune: 40 (nothing set); Hub: 25 (its own MaxPages); Kite: 150 (its
    // submitter name Zed's MaxPages).
    const struct {
        const char* engine;
        const char* stored;
        QStringList entries;
        const char* selected;
    } cases[] = {
        {"Dune", "", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "40 (Recommended!)", "50", "100"}),
         "40 (Recommended!)"},
        {"Hub", "", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25 (Recommended!)", "50", "100"}),
         "25 (Recommended!)"},
        {"Kite", "", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "50", "100", "150 (Recommended!)"}),
         "150 (Recommended!)"},
        {"Dune", "33",
         Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "33 (Custom)", "40 (Recommended!)", "50", "100"}),
         "33 (Custom)"},
        {"Dune", "40", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "40 (Recommended!)", "50", "100"}),
         "40 (Recommended!)"},
        {"Dune", "15", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "40 (Recommended!)", "50", "100"}),
         "15"},
        {"Hub", "9999",
         Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25 (Recommended!)", "50", "100", "9999 (Custom)"}),
         "9999 (Custom)"},
        {"Dune", "lots", Numbers({"1", "2", "3", "4", "5", "10", "15", "20", "25", "40 (Recommended!)", "50", "100"}),
         "40 (Recommended!)"},
        {"", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " stored " + c.stored);
        const QString engine = QString::fromUtf8(c.engine);
        // Written before the engine is shown, since the list is built from the stored value at
        // that moment.
        Store(engine, QString::fromUtf8(c.stored));
        Show(engine);
        EXPECT_EQ(m_limits.Entries(), c.entries);
        EXPECT_EQ(m_limits.SelectedText(), QString::fromUtf8(c.selected));
        // Showing an engine stores nothing.
        EXPECT_EQ(Stored(engine), QString::fromUtf8(*c.stored ? c.stored : "<none>"));
        // Removes the limit, so that a later row starts without it.
        Store(engine, {});
    }
}

TEST_F(SubmissionLimitsTest, ChoosingTheMarkedRecommendationForgetsTheOwnLimitWhereverItComesFrom)
{
    // Apex and Kite get their recommendation through a submitter name, Hub and Dune directly or by default.
    const struct {
        const char* engine;
        const char* recommended;
    } cases[] = {{"Apex", "25 (Recommended!)"}, {"Kite", "150 (Recommended!)"},
                 {"Hub", "25 (Recommended!)"},  {"Dune", "40 (Recommended!)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        const QString engine = QString::fromUtf8(c.engine);
        // 10 is one of the fixed numbers and therefore appears without the custom mark.
        Store(engine, QStringLiteral("10"));
        Show(engine);
        ASSERT_EQ(m_limits.SelectedText(), QStringLiteral("10"));
        // Going from 10 to 150 for Kite is a rise, yet the recommendation itself never needs a
        // confirmation; no answer is queued.
        Choose(QString::fromUtf8(c.recommended));
        // The key is deleted and not set to the recommended number, so the engine goes on
        // following its recommendation.
        EXPECT_EQ(Stored(engine), QStringLiteral("<none>"));
        // The section call cuts "25 (Recommended!)" at the first blank and leaves "25". The
        // catalogue's own record must give the new limit as well, not just the store.
        EXPECT_EQ(m_catalogue.EngineInfo(engine)->SubmitLimit(), QString::fromUtf8(c.recommended).section(' ', 0, 0));
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(SubmissionLimitsTest, APlainChoiceIsStoredWithoutAQuestionAndReplacesTheCustomEntry)
{
    // 33 is not among the fixed numbers, so the first list holds "33 (Custom)". 15 lies below the
    // recommended 40 and needs no confirmation.
    Store(QStringLiteral("Dune"), QStringLiteral("33"));
    Show(QStringLiteral("Dune"));
    Choose(QStringLiteral("15"));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("15"));
    // Shown again to rebuild the list from the store; with 15 stored there is nothing left to mark
    // as custom.
    Show(QStringLiteral("Dune"));
    EXPECT_EQ(m_limits.SelectedText(), QStringLiteral("15"));
    EXPECT_FALSE(m_limits.Entries().join(QLatin1Char('|')).contains(QStringLiteral("(Custom)")));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(SubmissionLimitsTest, CustomAnswersAreCheckedAndALimitAboveTheRecommendationNeedsAYes)
{
    Show(QStringLiteral("Dune"));
    int beeps = 0;
    // The hook is global and refers to a local counter, so it has to be removed before this test
    // ends.
    Validate::SetBeepHook([&beeps] { ++beeps; });
    // Zero, a negative number, a word and a number of five digits are refused. The 9999 queued
    // after them is accepted.
    for (const char* refused : {"0", "-3", "many", "12345"})
        m_prompt->QueueInput(QString::fromUtf8(refused));
    m_prompt->QueueInput(QStringLiteral("9999"));
    // 9999 is above the recommended 40, so a warning follows the input and wants its own answer.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    Choose(QStringLiteral("Custom..."));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("9999"));
    EXPECT_EQ(m_limits.SelectedText(), QStringLiteral("9999 (Custom)"));
    const auto& q = m_prompt->Questions();
    // One first input question, four repeats and the warning. The repeats, at 1 to 4, open with
    // the notice about the last entry.
    ASSERT_EQ(q.size(), 6);
    EXPECT_EQ(q[0].text, QStringLiteral("Please enter the number of URLs you wish to limit submissions to per day for Dune:"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(q[i].text.startsWith(QStringLiteral("Last entry was invalid."))) << i;
    EXPECT_EQ(q[5].title, QStringLiteral("Increased Submission Limit"));
    EXPECT_EQ(q[5].buttons, PromptButtons::YesNo);
    EXPECT_EQ(q[5].defaultButton, 2);
    // Each refused answer sounds the beep before the question comes again.
    EXPECT_EQ(beeps, 4);
    Validate::SetBeepHook(nullptr);

    // Within the recommendation no warning; the empty answer and Cancel give the recommendation back.
    m_prompt->QueueInput(QStringLiteral("30"));
    // "Custom..." stays in the list while a custom limit is set, so the limit can be entered anew.
    Choose(QStringLiteral("Custom..."));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("30"));
    EXPECT_EQ(m_limits.SelectedText(), QStringLiteral("30 (Custom)"));
    m_prompt->QueueInput(QString());
    Choose(QStringLiteral("Custom..."));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("<none>"));
    // Written directly to the store, so that Cancel has a limit to remove and its effect differs
    // from doing nothing.
    Store(QStringLiteral("Dune"), QStringLiteral("30"));
    m_prompt->QueueInputCancel();
    Choose(QStringLiteral("Custom..."));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("<none>"));
    // Six questions from the first part and three inputs since; 30 is below 40 and brought no
    // warning.
    EXPECT_EQ(m_prompt->QuestionCount(), 9);
}

// Choosing 50 is above Dune's 40 and asks first. After a No the old limit returns if it is within
// the recommendation, as 33 is. A stored 45 is itself above 40, so it is deleted and the
// recommendation is shown, the same as when nothing was stored.
TEST_F(SubmissionLimitsTest, ARefusedIncreaseShowsTheStoredLimitAgainUnlessItIsItselfTooHigh)
{
    const struct {
        const char* stored;
        const char* storedAfter;
        const char* shown;
    } cases[] = {{"33", "33", "33 (Custom)"}, {"45", "<none>", "40 (Recommended!)"}, {"", "<none>", "40 (Recommended!)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(QStringLiteral("Dune"), QString::fromUtf8(c.stored));
        Show(QStringLiteral("Dune"));
        // Queued after Show, which must not ask anything by itself; the answer belongs to the
        // choice of 50.
        m_prompt->QueueAnswer(PromptAnswer::No);
        Choose(QStringLiteral("50"));
        EXPECT_EQ(Stored(QStringLiteral("Dune")), QString::fromUtf8(c.storedAfter));
        EXPECT_EQ(m_limits.SelectedText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(SubmissionLimitsTest, TheOneUrlBoxSetsTheShownEnginesToOneAndAChangeAsksBeforeClearingIt)
{
    m_catalogue.ChooseType(1); // Search engines only: Apex, Dune, Fjord, Hub
    // Bolt is a directory and thus outside the shown type. Its 7 must still be there after the box
    // is checked and after it is cleared.
    Store(QStringLiteral("Bolt"), QStringLiteral("7"));
    Show(QStringLiteral("Dune"));
    // Checking the box asks nothing and writes 1 for the engines now shown, not for the whole
    // catalogue.
    m_limits.ClickSubmitOne(true);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    for (const char* engine : {"Apex", "Dune", "Fjord", "Hub"})
        EXPECT_EQ(Stored(QString::fromUtf8(engine)), QStringLiteral("1")) << engine;
    EXPECT_EQ(Stored(QStringLiteral("Bolt")), QStringLiteral("7"));
    EXPECT_EQ(Stored(QStringLiteral("Kite")), QStringLiteral("<none>"));
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne")).toInt(), 1);
    // The list on display is brought up to date too, without a new call of Show.
    EXPECT_EQ(m_limits.SelectedText(), QStringLiteral("1"));

    // Cancel: nothing changes, the list shows 1 again.
    m_prompt->QueueCustom(2);
    // 5 differs from the limit of 1 that the box stands for, so the choice first asks whether to
    // clear the box.
    Choose(QStringLiteral("5"));
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("1"));
    EXPECT_TRUE(m_limits.SubmitOne());
    EXPECT_EQ(m_limits.SelectedText(), QStringLiteral("1"));
    // The refused 5 must not remain in the catalogue's record either.
    EXPECT_EQ(m_catalogue.EngineInfo(QStringLiteral("Dune"))->SubmitLimit(), QStringLiteral("1"));

    // OK, then Yes: the box clears, every other shown engine gets its recommendation back.
    m_prompt->QueueCustom(1);
    m_prompt->QueueCustom(1);
    Choose(QStringLiteral("5"));
    EXPECT_FALSE(m_limits.SubmitOne());
    // Dune keeps the 5 just chosen; restoring the defaults leaves out the engine whose change led
    // to it.
    EXPECT_EQ(Stored(QStringLiteral("Dune")), QStringLiteral("5"));
    for (const char* engine : {"Apex", "Fjord", "Hub"})
        EXPECT_EQ(Stored(QString::fromUtf8(engine)), QStringLiteral("<none>")) << engine;
    EXPECT_EQ(Stored(QStringLiteral("Bolt")), QStringLiteral("7"));
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne")).toInt(), 0);
    const auto& q = m_prompt->Questions();
    // One question from the cancelled attempt and two from the accepted one: first clearing the
    // box, then restoring the limits. 5 is below 40 and adds no warning.
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[0].title, QStringLiteral("De-Select Submit One per Day"));
    EXPECT_EQ(q[0].buttonTexts, (QStringList{"&OK", "&Cancel"}));
    EXPECT_EQ(q[2].title, QStringLiteral("Restore Default Limits"));
}

TEST_F(SubmissionLimitsTest, ClearingTheOneUrlBoxAsksWhetherToRestoreTheRecommendations)
{
    // 2 declines the restoring and 1 accepts it. Each round writes its starting state anew,
    // because the one before has changed it.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        GlobalModule::UserConfig().Set(QStringLiteral("SubmitOne"), 1);
        Store(QStringLiteral("Hub"), QStringLiteral("1"));
        // Takes the box from the stored value, the way a newly opened picker gets it.
        m_limits.LoadSubmitOne();
        ASSERT_TRUE(m_limits.SubmitOne());
        // Puts Hub on display, so that the last check sees whether its list follows the answer.
        Show(QStringLiteral("Hub"));
        m_prompt->QueueCustom(answer);
        m_limits.ClickSubmitOne(false);
        EXPECT_FALSE(m_limits.SubmitOne());
        // No keeps the stored value, so the next picker shows the box checked again.
        EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne")).toInt(), answer == 1 ? 0 : 1);
        // Yes deletes Hub's limit and the list returns to 25; No leaves the 1 stored and selected.
        EXPECT_EQ(Stored(QStringLiteral("Hub")), answer == 1 ? QStringLiteral("<none>") : QStringLiteral("1"));
        EXPECT_EQ(m_limits.SelectedText(), answer == 1 ? QStringLiteral("25 (Recommended!)") : QStringLiteral("1"));
    }
}

TEST_F(SubmissionLimitsTest, AnEngineIsASubmitterEngineThroughTheListOrAnyOfItsSubmitterNames)
{
    // Gives Fjord two submitter names, one per line. The first matches no engine and the second
    // does, so the search must go past a name that fails.
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Fjord")) + QStringLiteral("SubmitterName"),
                                     QStringLiteral("Nowhere\r\nKite"));
    const struct {
        const char* engine;
        bool expected;
    } cases[] = {{"Apex", true}, {"Kite", true}, {"Cirrus", true}, {"Fjord", true},
                 {"Dune", false}, {"Echo", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SubmissionLimits::IsSubmitterEngine(QString::fromUtf8(c.engine)), c.expected) << c.engine;
}

// ---- the information panel ----

TEST(EngineInfoPanelNumbers, NumbersAreGroupedWholeAndOtherValuesStandAsTheyAre)
{
    // The locales are passed in, so these checks need neither the fixture nor a default locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        const char* value;
        QLocale locale;
        // Takes the number at the start, rounds it to a whole one, groups it and keeps the words
        // behind it: "1234 give or take" becomes "1,234 give or take", and "12.5" becomes "13".
        // Without a leading number the value stands alone, with no hint added.
        const char* popularity;
        // Stricter than popularity: the whole value has to be a number. "1234 give or take" is
        // left ungrouped and gets no hint.
        const char* ranking;
    } cases[] = {
        {"1234567", english, "1,234,567   (Higher is better)", "1,234,567   (Lower is better)"},
        {"1234 give or take", english, "1,234 give or take   (Higher is better)", "1234 give or take"},
        {"12.5", english, "13   (Higher is better)", "13   (Lower is better)"},
        {"1234567", german, "1.234.567   (Higher is better)", "1.234.567   (Lower is better)"},
        {"many", english, "many", "many"},
        {"very many", english, "very many", "very many"},
        {"<Unknown>", english, "<Unknown>", "<Unknown>"},
        {"", english, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EngineInfoPanel::PopularityLine(QString::fromUtf8(c.value), c.locale), QString::fromUtf8(c.popularity));
        EXPECT_EQ(EngineInfoPanel::RankingLine(QString::fromUtf8(c.value), c.locale), QString::fromUtf8(c.ranking));
    }
}

TEST_F(SubmissionLimitsTest, ThePanelLinesOfCatalogueGenericAndUnknownEngines)
{
    // The panel works on the fixture's own m_limits, so showing an engine also changes what that
    // object lists.
    EngineInfoPanel panel(m_catalogue, m_limits);
    const QString unknown = QStringLiteral("<Unknown>");
    const struct {
        QString engine;
        // The type shows the description behind the bar if there is one, "A search engine" for
        // Hub, and otherwise the name, "Directory" for Bolt. A name missing from the catalogue
        // gets "<Unknown>" lines, the generic engine mostly "N/A".
        QString caption, type, domain, limit, popularity, ranking;
        // The limit list is hidden for Echo, which is no submitter engine, and for names outside
        // the catalogue. The preferred box is hidden for the generic engine alone.
        bool limitList, preferredVisible, preferredChecked;
    } cases[] = {
        {"Hub", "Properties for Hub", "A search engine", "", "25", "900   (Higher is better)", "300   (Lower is better)",
         true, true, true},
        {"Bolt", "Properties for Bolt", "Directory", "", "25", "many", "100   (Lower is better)", true, true, false},
        {"Cirrus", "Properties for Cirrus", "Paid listings", "", "25", "300   (Higher is better)", "n/a", true, true,
         false},
        {"Echo", "Properties for Echo", "Directory", "", "<Not Applicable>", "10   (Higher is better)",
         "50   (Lower is better)", false, true, false},
        {m_catalogue.GenericEngineText(), "Engine Properties", "Search Engine", "N/A", unknown, "N/A", "N/A", false,
         false, false},
        {"Nowhere", "Engine Properties", unknown, unknown, unknown, unknown, unknown, false, true, false},
        {"", "Engine Properties", unknown, unknown, unknown, unknown, unknown, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine.toStdString());
        const EngineInfoLines lines = panel.ShowEngineInfo(c.engine);
        EXPECT_EQ(lines.caption, c.caption);
        EXPECT_EQ(lines.type, c.type);
        EXPECT_EQ(lines.domain, c.domain);
        EXPECT_EQ(lines.submitLimit, c.limit);
        EXPECT_EQ(lines.popularity, c.popularity);
        EXPECT_EQ(lines.ranking, c.ranking);
        EXPECT_EQ(lines.limitListVisible, c.limitList);
        EXPECT_EQ(lines.preferredVisible, c.preferredVisible);
        EXPECT_EQ(lines.preferredChecked, c.preferredChecked);
        // The engine is passed on to the limits even if it is unknown or empty, so a limit is
        // never offered for the engine shown before.
        EXPECT_EQ(m_limits.InfoEngine(), c.engine);
    }
    // The generic engine's description wraps; the empty name leaves no limit list.
    EXPECT_TRUE(panel.ShowEngineInfo(m_catalogue.GenericEngineText()).commentsWordWrap);
    // Has to be the last engine shown: the two checks below look at the state that the empty name
    // leaves behind.
    EXPECT_TRUE(panel.ShowEngineInfo(QString()).comments.isEmpty());
    EXPECT_TRUE(m_limits.Entries().isEmpty());
    EXPECT_TRUE(panel.DomainLinkAddress().isEmpty());
    // Showing engines stores no limit.
    for (const QString& engine : m_catalogue.EngineNames())
        EXPECT_EQ(Stored(engine), QStringLiteral("<none>")) << engine.toStdString();
}

TEST_F(SubmissionLimitsTest, ThePanelShowsTheReachAndTheReachedEnginesOwnValues)
{
    m_catalogue.ShowSubmittingIncludes = true;
    // Types: only the first is known, so Bolt's type 2 is unknown.
    QString list = kLimitEngines;
    // Fills the catalogue a second time with the reach switched on, a single type and no preferred
    // engines.
    ASSERT_TRUE(m_catalogue.InitEngines(list, {}, QStringLiteral("Search Engine")));
    EngineInfoPanel panel(m_catalogue, m_limits);

    EngineInfoLines lines = panel.ShowEngineInfo(QStringLiteral("Hub"));
    EXPECT_TRUE(lines.reachVisible);
    // Due here because the reach part has just appeared. Showing a row of the same engine leaves
    // the layout alone, and moving on to Bolt, which reaches nothing, makes it due again.
    EXPECT_TRUE(lines.layoutDue);
    EXPECT_TRUE(lines.commentsIsLink);
    // With a reach the comments line carries the names of the reached engines and acts as a link;
    // the dialog text puts the same names one per line.
    EXPECT_EQ(lines.comments, QStringLiteral("Apex, Bolt, Cirrus"));
    EXPECT_EQ(panel.ReachDialogHeading(), QStringLiteral("Submitting to Hub will also get you listed in these engines."));
    EXPECT_EQ(panel.ReachDialogText(), QStringLiteral("Apex\nBolt\nCirrus\n\n"));

    // A reached engine's row shows its own definitions; a missing value is unknown.
    lines = panel.ShowEngineInfo(QStringLiteral("Hub"), QStringLiteral("Bolt"));
    EXPECT_FALSE(lines.layoutDue);
    EXPECT_EQ(lines.popularity, QStringLiteral("many"));
    EXPECT_EQ(lines.ranking, QStringLiteral("100   (Lower is better)"));
    lines = panel.ShowEngineInfo(QStringLiteral("Hub"), QStringLiteral("Kite"));
    EXPECT_EQ(lines.popularity, QStringLiteral("40   (Higher is better)"));
    // Kite defines a popularity and no ranking, so one line has a value and the other is unknown.
    EXPECT_EQ(lines.ranking, QStringLiteral("<Unknown>"));

    lines = panel.ShowEngineInfo(QStringLiteral("Bolt"));
    EXPECT_FALSE(lines.reachVisible);
    EXPECT_TRUE(lines.layoutDue);
    EXPECT_FALSE(lines.commentsIsLink);
    EXPECT_EQ(lines.type, QStringLiteral("<Unknown>"));
    // The dialog text follows the engine shown last, so nothing of Hub's list remains.
    EXPECT_TRUE(panel.ReachDialogText().isEmpty());
}

} // namespace
