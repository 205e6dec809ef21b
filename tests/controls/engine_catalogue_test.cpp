#include "controls/engine_catalogue.h"

#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_transfer.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kAll = QStringLiteral("Apex,Bolt,Cirrus,Dune,Echo,Fjord,Hub,Kite");
const QString kTypes = QStringLiteral("Search Engine|A search engine,Directory,Pay per click|Paid listings");

QStringList RowTexts(const EngineCatalogue& c, int tree)
{
    QStringList out;
    for (const EngineRow& row : c.Rows(tree))
        out.append(row.kind == EngineRow::Kind::SubRow ? QStringLiteral("  ") + row.text : row.text);
    return out;
}

class EngineCatalogueTest : public TempHomeTest {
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
    }
    void TearDown() override
    {
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        TempHomeTest::TearDown();
    }
    // A loaded catalogue of the eight fixture engines.
    std::unique_ptr<EngineCatalogue> Loaded(bool reach = false)
    {
        auto c = std::make_unique<EngineCatalogue>();
        c->ShowSubmittingIncludes = reach;
        QString list = kAll;
        c->InitEngines(list, QStringLiteral("Hub,Dune"), kTypes);
        return c;
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(EngineCatalogueTest, CatalogueKeepsFirstSpellingSortsCaseBlindAndHonoursCancelledAdds)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    EngineCatalogue c;
    QStringList raised;
    c.BeforeAddEngine = [&](QString& name, bool& cancel) {
        raised.append(name);
        cancel = name == QStringLiteral("Kite");
        if (name == QStringLiteral("echo"))
            name = QStringLiteral("Echo");
    };
    QString list = QStringLiteral("bolt, Apex,,BOLT ,echo,Kite,Hub,My Local Engine");
    ASSERT_TRUE(c.InitEngines(list, {}, kTypes));
    // The custom engine was already listed: it is added once, and the caller sees the list as used.
    EXPECT_EQ(list, QStringLiteral("bolt, Apex,,BOLT ,echo,Kite,Hub,My Local Engine, My Local Engine"));
    EXPECT_EQ(raised, (QStringList{"bolt", "Apex", "echo", "Kite", "Hub", "My Local Engine"}));
    EXPECT_EQ(c.EngineNames(), (QStringList{"Apex", "bolt", "Echo", "Hub", "My Local Engine"}));
    EXPECT_TRUE(c.IsInList(QStringLiteral("BOLT")));
    EXPECT_FALSE(c.IsInList(QStringLiteral("Kite")));
}

// A run without a window names its result pages by the ids its own picker
// gives: they must be the ids the picker control gives, or a mission run both
// ways would write and read pages under different names.
TEST_F(EngineCatalogueTest, AWindowlessRunNumbersEnginesAsThePickerDoes)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    EngineCatalogue picker;
    QString list = GlobalModule::GetEngineList();
    ASSERT_TRUE(picker.InitEngines(list, {}, kTypes));
    MissionEnginePicker windowless;
    windowless.InitEngines();

    const QStringList names = picker.EngineNames();
    ASSERT_GE(names.size(), 9);
    EXPECT_EQ(windowless.Catalogue(), names);
    for (const QString& name : names) {
        EXPECT_EQ(windowless.EngineId(name), picker.EngineId(name)) << name.toStdString();
        EXPECT_EQ(windowless.EngineId(name.toUpper()), picker.EngineId(name.toUpper())) << name.toStdString();
    }
    EXPECT_EQ(windowless.EngineId(QStringLiteral("Nowhere")), picker.EngineId(QStringLiteral("Nowhere")));
}

TEST_F(EngineCatalogueTest, MissingCustomEngineFileLeavesTheCatalogueEmpty)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    ASSERT_TRUE(QFile::remove(AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName())));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EngineCatalogue c;
    QString list = kAll;
    EXPECT_FALSE(c.InitEngines(list, {}, kTypes));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.EnginesLoaded());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions()[0].text.contains(QStringLiteral("Custom.cfg")));
}

TEST_F(EngineCatalogueTest, EqualValuesEndInTheQuickSortsOwnOrder)
{
    std::vector<EngineSortEntry> table;
    for (const char* name : {"A", "B", "C", "D", "E"})
        table.push_back({QString::fromLatin1(name), 1.0f});
    EngineCatalogue::QuickSortArrays(table, 0, 4);
    QStringList order;
    for (const auto& e : table)
        order.append(e.EngineName);
    EXPECT_EQ(order, (QStringList{"D", "E", "C", "A", "B"}));
}

TEST_F(EngineCatalogueTest, RowsFollowSortOrderRegionAndFilters)
{
    auto c = Loaded();
    struct Case {
        const char* what;
        std::function<void(EngineCatalogue&)> apply;
        QStringList global;
        QStringList regional;
    };
    const std::vector<Case> cases = {
        {"alphabetical", [](EngineCatalogue&) {}, {"Apex", "Bolt", "Echo", "Hub", "Kite"}, {"Cirrus", "Dune", "Fjord"}},
        // Scores (Alexa + popularity) / 2: Apex 97.5, Cirrus 53, Hub 51.5, Kite 50.4, Echo 48.85, Bolt 47.5, Fjord 32.5, Dune 3.
        {"importance", [](EngineCatalogue& e) { e.SetSortOrder(EngineSortOrder::Importance); },
         {"Apex", "Hub", "Kite", "Echo", "Bolt"}, {"Cirrus", "Fjord", "Dune"}},
        // Lowest rank first; unrated Cirrus and Kite left out; Apex and Bolt tie at 100.
        {"alexa", [](EngineCatalogue& e) { e.SetSortOrder(EngineSortOrder::Alexa); },
         {"Echo", "Bolt", "Apex", "Hub"}, {"Fjord", "Dune"}},
        // Highest count first; Cirrus and Dune tie at 300 and the table is walked backwards.
        {"link popularity", [](EngineCatalogue& e) { e.SetSortOrder(EngineSortOrder::LinkPopularity); },
         {"Apex", "Hub", "Kite", "Echo"}, {"Dune", "Cirrus"}},
        {"tier 1", [](EngineCatalogue& e) { e.SetSortOrder(EngineSortOrder::Alphabetical); e.SetEngineImportance(1); },
         {"Apex", "Hub"}, {"Dune"}},
        // Cirrus has no tier of its own and reaches nothing: tier 2.
        {"tier 2", [](EngineCatalogue& e) { e.SetEngineImportance(2); }, {"Bolt", "Echo", "Kite"}, {"Cirrus", "Fjord"}},
        {"preferred", [](EngineCatalogue& e) { e.SetEngineImportance(-1); }, {"Hub"}, {"Dune"}},
        {"type 3", [](EngineCatalogue& e) { e.SetEngineImportance(0); e.SetEngineType(3); }, {"Kite"}, {"Cirrus"}},
        {"unknown type value", [](EngineCatalogue& e) { e.SetEngineType(7); }, {"Kite"}, {"Cirrus"}},
        {"region Germany", [](EngineCatalogue& e) { e.SetEngineType(0); e.SetEngineRegion(QStringLiteral("Germany")); },
         {"Apex", "Bolt", "Echo", "Hub", "Kite"}, {"Cirrus", "Fjord"}},
        {"region in other case", [](EngineCatalogue& e) { e.SetEngineRegion(QStringLiteral("france")); },
         {"Apex", "Bolt", "Echo", "Hub", "Kite"}, {"Cirrus", "Fjord"}},
    };
    for (const Case& k : cases) {
        k.apply(*c);
        EXPECT_EQ(RowTexts(*c, 0), k.global) << k.what;
        EXPECT_EQ(RowTexts(*c, 1), k.regional) << k.what;
    }
    EXPECT_EQ(c->EngineRegion(), QStringLiteral("Germany"));
    EXPECT_EQ(c->EngineTypeText(1), QStringLiteral("A search engine"));
    EXPECT_EQ(c->EngineTypeText(2), QStringLiteral("Directory"));
}

TEST_F(EngineCatalogueTest, SubRowsFollowTheirEngineAndReachCountsInBothTotals)
{
    auto c = Loaded(true);
    c->SetSortOrder(EngineSortOrder::Importance);
    EXPECT_EQ(RowTexts(*c, 0), (QStringList{"Apex", "Hub", "  Apex", "  Bolt", "  Cirrus", "Kite", "Echo", "Bolt"}));
    // Hub reaches 3 and does not count itself; Kite reaches nothing and counts 1.
    EXPECT_EQ(c->TotalItemCount(), 10);
    c->SetSelEngineList(QStringLiteral("Hub,Kite"));
    EXPECT_EQ(c->SelectedCount(), 4);
    c->SetSelEngineList(QString());
    EXPECT_EQ(c->SelectedCount(), c->TotalItemCount());
    c->RemoveEngine(QStringLiteral("Hub"));
    EXPECT_EQ(c->TotalItemCount(), 7);
    EXPECT_EQ(c->SelectInfoText(), QStringLiteral("Total engines: 7, Engines selected: 7"));
}

TEST_F(EngineCatalogueTest, SelectionStringRoundTrips)
{
    auto c = Loaded();
    struct Case {
        const char* delimiter;
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {",", "", "Apex,Bolt,Cirrus,Dune,Echo,Fjord,Hub,Kite"},
        {",", "   ", "Apex,Bolt,Cirrus,Dune,Echo,Fjord,Hub,Kite"},
        {",", "Hub, Nowhere ,apex", "Apex,Hub"},
        {",", "Hub,,Bolt", "Bolt,Hub"},
        {",", "Hub;Apex", ""},
        {";", "Hub;Apex", "Apex;Hub"},
        {";", "Hub,Apex", ""},
    };
    for (const Case& k : cases) {
        c->SetListDelimiter(QString::fromLatin1(k.delimiter));
        c->SetSelEngineList(QString::fromLatin1(k.written));
        EXPECT_EQ(c->SelEngineList(), QString::fromLatin1(k.read)) << k.written;
    }
    EXPECT_EQ(c->PreferredEngines(), QStringLiteral("Dune,Hub"));
    try {
        c->SetListDelimiter(QString());
        ADD_FAILURE() << "an empty delimiter was taken";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 380);
    }
    EXPECT_EQ(c->ListDelimiter(), QStringLiteral(";"));
    EngineCatalogue fresh;
    EXPECT_EQ(fresh.ListDelimiter(), QStringLiteral(","));
}

TEST_F(EngineCatalogueTest, HiddenEnginesKeepTheirSelectionAndIdsSurviveRemoval)
{
    auto c = Loaded();
    c->DontPromptForFilteredEngines = true;
    c->SetEngineImportance(1); // shows Apex, Hub, Dune
    c->SetSelected(QStringLiteral("Kite"), true);
    EXPECT_TRUE(c->Selected(QStringLiteral("kite")));
    c->SelectAll(0);
    EXPECT_EQ(c->SelEngineList(), QStringLiteral("Apex,Hub,Kite"));
    EXPECT_TRUE(c->UnselectAll());
    EXPECT_EQ(c->SelEngineList(), QStringLiteral("Kite"));
    EXPECT_FALSE(c->UnselectAll());

    EXPECT_EQ(c->EngineId(QStringLiteral("fjord")), 6);
    c->RemoveEngine(QStringLiteral("Bolt"));
    EXPECT_EQ(c->EngineId(QStringLiteral("Fjord")), 6);
    EXPECT_EQ(c->EngineId(QStringLiteral("Nowhere")), 0);
    EXPECT_EQ(c->Count(), 7);
    // Look-ups follow removals and a new catalogue, in any letter case.
    EXPECT_EQ(c->EngineInfo(QStringLiteral("bolt")), nullptr);
    ASSERT_NE(c->EngineInfo(QStringLiteral("FJORD")), nullptr);
    EXPECT_EQ(c->EngineInfo(QStringLiteral("FJORD"))->EngineName(), QStringLiteral("Fjord"));
    QString list = QStringLiteral("Echo,Kite");
    ASSERT_TRUE(c->InitEngines(list, {}, kTypes));
    EXPECT_EQ(c->EngineInfo(QStringLiteral("Fjord")), nullptr);
    EXPECT_NE(c->EngineInfo(QStringLiteral("kite")), nullptr);
}

TEST_F(EngineCatalogueTest, HiddenSelectedEnginesBringTheDeselectQuestion)
{
    auto c = Loaded();
    c->SetSelEngineList(QStringLiteral("Apex,Dune"));
    // No: Dune stays selected and the next refresh asks again.
    m_prompt->QueueAnswer(PromptAnswer::No);
    c->SetEngineRegion(QStringLiteral("Germany"));
    EXPECT_EQ(c->SelEngineList(), QStringLiteral("Apex,Dune"));
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    c->SetSortOrder(EngineSortOrder::Importance);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(c->SelEngineList(), QStringLiteral("Apex"));
    // A sort order that leaves out unrated engines hides nothing in this sense.
    c->SetSelected(QStringLiteral("Kite"), true);
    c->SetSortOrder(EngineSortOrder::Alexa);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    // Suppressed: nothing is asked and the hidden engines stay selected.
    c->DontPromptForFilteredEngines = true;
    c->SetEngineImportance(2);
    EXPECT_EQ(c->SelEngineList(), QStringLiteral("Apex,Kite"));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
}

TEST_F(EngineCatalogueTest, PreferredFilterWithoutPreferredEnginesSaysSo)
{
    auto c = std::make_unique<EngineCatalogue>();
    QString list = kAll;
    c->InitEngines(list, {}, kTypes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    c->SetEngineImportance(-1);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Preferred List"));
    // With the generic row the trees are not empty: no message.
    c->ShowGenericEngine = true;
    c->SetEngineImportance(-1);
    EXPECT_EQ(RowTexts(*c, 0), QStringList{QStringLiteral("Generic Search Engine")});
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
}

TEST_F(EngineCatalogueTest, SelectAllCautionComesWhenEveryEngineIsSelectedUntilDeclined)
{
    auto c = Loaded(true);
    int selected = 0, state = 0;
    c->EngineSelected = [&] { ++selected; };
    c->StateChanged = [&] { ++state; };
    EXPECT_TRUE(c->SelectAll(0)); // regional engines still unselected: no caution
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    m_prompt->QueueCustom(1, 0);
    EXPECT_TRUE(c->SelectAll(1));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions()[0].text.startsWith(QStringLiteral("You have selected all 10 engines.")));
    EXPECT_EQ(m_prompt->Questions()[0].checkBoxText, QStringLiteral("Do not remind me again."));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(state, 2);
    // Everything selected already: the caution again, but no event.
    m_prompt->QueueCustom(1, 1);
    EXPECT_FALSE(c->SelectAll(1));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("SelectAllEnginePrompt")),
              QStringLiteral("1"));
    EXPECT_TRUE(c->DeselectAll(1));
    EXPECT_TRUE(c->SelectAll(1));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
    // The Submitter's picker (limit line shown) never gives the caution.
    auto s = Loaded();
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("SelectAllEnginePrompt"), QStringLiteral("0"));
    s->SubmitterLimitVisible = true;
    s->SelectAll(0);
    s->SelectAll(1);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
}

TEST_F(EngineCatalogueTest, RowCheckMarksFollowTheSelection)
{
    auto c = Loaded();
    int selected = 0;
    c->EngineSelected = [&] { ++selected; };
    c->RowChecked(0, QStringLiteral("Bolt"), true);
    c->RowChecked(0, QStringLiteral("Bolt"), true);
    EXPECT_EQ(selected, 1);
    c->SetSelected(QStringLiteral("Echo"), true);
    QStringList checked;
    for (const EngineRow& row : c->Rows(0))
        if (row.checked)
            checked.append(row.text);
    EXPECT_EQ(checked, (QStringList{"Bolt", "Echo"}));
    EXPECT_EQ(selected, 1);
}

} // namespace
