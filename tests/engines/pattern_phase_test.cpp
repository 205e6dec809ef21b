/*
 * Runs the phase in which a mission's picked engines have their main pages downloaded and the
 * query form on each page turned into a search pattern. Each test picks engines, calls
 * DownloadPatterns on a real MissionJobBuilder and then inspects what the run left behind. The
 * builder fills its job list and hands it to a fake downloader, whose signals lead back into the
 * builder: BeforeDownload prepares a job, EndRun finishes the phase. Results land in global stores
 * (pattern table, engine definitions, custom engine store, missions) and in a learned-pattern
 * file, so a setting changed in a test affects its later runs too.
 */
#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_patterns.h"
#include "net/download/mission_job_builder.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_download.h"
#include "tests/support/fake_mission_form.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace {

using GlobalModule::EngineConfig;

// Ties the builder to a fake form and a fake downloader under a clock that moves when told to. The
// fake's run ends inside DownloadPatterns, so a test can check the results as soon as the call
// returns.
class PatternPhaseTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fixed morning time keeps the date checks exact: 24 hours later is 09:30 on the next
        // day, and 07:00 is earlier on the same day.
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        Clock::SetInstance(m_clock);
        m_form.Picker.Engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                 QStringLiteral("Gamma Soap"),   QStringLiteral("Delta Legacy"),
                                 QStringLiteral("My Local Engine"), QStringLiteral("X1"),
                                 QStringLiteral("X2"),           QStringLiteral("X3")};
        // Connected without a context object, the lambda runs directly inside the emit. The
        // builder's change to bNextPage, passed by reference, is therefore back with the
        // downloader before it goes on.
        QObject::connect(&m_download, &Download::BeforeDownload,
                         [this](const std::shared_ptr<EngineClass>& job, qint16& bNextPage) {
                             m_builder.Download1_BeforeDownload(*job, bNextPage);
                         });
        QObject::connect(&m_download, &Download::BeginRun, [this] { m_events << QStringLiteral("BeginRun"); });
        // The event is noted before FinishPatternPhase is called, so the list of events shows the
        // end of the run whatever finishing does.
        QObject::connect(&m_download, &Download::EndRun, [this](bool bSuccess) {
            m_events << QStringLiteral("EndRun");
            m_builder.FinishPatternPhase(bSuccess);
        });
        m_download.SetParsingStage(Download::Stage::Patterns);
    }

    // Sets the form's selection and the first mission's picks together, so that both name the same
    // engines when a run starts. An earlier selection is replaced, not added to.
    void Select(const QStringList& engines)
    {
        m_form.Picker.Selected = engines;
        GlobalModule::Missions()[0].PickedEngines = engines;
    }
    // Changes one definition in memory, the key being engine key plus setting, as in "X1MainPage".
    // The cache is cleared after the change; otherwise a value read by an earlier run could still
    // be served.
    static void Define(const QString& key, const QString& value)
    {
        EngineConfig().Set(key, value);
        URLModule::ClearCachedEngineValues();
    }
    // Gives each job as "name/list index" in list order, for example "Beta Find/3", so one
    // comparison covers which engines got a job, their order and their indexes.
    QStringList JobEngines() const
    {
        QStringList names;
        for (const auto& job : m_builder.MasterSearchList)
            names << job->EngineName() + QLatin1Char('/') + QString::number(job->ListIndex());
        return names;
    }

    std::shared_ptr<ManualClock> m_clock;
    FakeMissionForm m_form;
    FakeDownload m_download;
    // Must stay below m_form and m_download: members are constructed in the order of declaration,
    // and the builder is given both.
    MissionJobBuilder m_builder{m_form, m_download};
    QStringList m_events;
};

TEST_F(PatternPhaseTest, TheFormOfBetaBecomesItsQueryPattern)
{
    Select({QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"), QStringLiteral("Gamma Soap")});
    ASSERT_TRUE(m_builder.DownloadPatterns());

    // Beta is the second pick but has index 1: the skipped Alpha Search uses up no index.
    EXPECT_EQ(JobEngines(), QStringList{QStringLiteral("Beta Find/1")});
    // The job list counts from 1, whereas the pattern table below is read from 0.
    const auto job = m_builder.MasterSearchList.Item(1);
    EXPECT_TRUE(job->ParsePattern() == false); // cleared once the form was read
    EXPECT_EQ(job->NumMatches(), 1);
    EXPECT_EQ(job->Url(), QStringLiteral("http://beta.test/"));
    EXPECT_EQ(job->PatternRetries(), 2);
    EXPECT_EQ(job->SearchTermIndex(), 1);
    EXPECT_TRUE(job->LocalFileName().endsWith(QLatin1String("url-search-0101-M7.TMP")));
    EXPECT_TRUE(job->RequestMethod()); // the form says POST

    const auto requests = m_download.Requests();
    ASSERT_EQ(requests.size(), 1);
    // The main page is fetched with GET although the job ends up marked as POST: the method is
    // learned from the form on this very page, so it cannot apply to this request.
    EXPECT_EQ(requests.at(0).method + QLatin1Char(' ') + requests.at(0).url, QStringLiteral("GET http://beta.test/"));
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("BeginRun"), QStringLiteral("EndRun")}));

    // The table: three slots, Beta's with the parsed pattern and its code page.
    ASSERT_EQ(GlobalModule::EnginePatterns().size(), 3);
    // The first slot belongs to Beta, the second pick, because slots are filled by the engines
    // that are read and not by position in the selection.
    const EnginePatternType& slot = GlobalModule::EnginePatterns().at(0);
    EXPECT_EQ(slot.EngineName, QStringLiteral("Beta Find"));
    EXPECT_EQ(slot.Pattern, QStringLiteral("http://beta.test/find?q=^SearchTerm^&lang=en&n=10"));
    EXPECT_EQ(slot.CodePage, 1252);
    EXPECT_TRUE(GlobalModule::EnginePatterns().at(1).MainPage.isEmpty());

    // Written back: into the definitions in memory and the learned-pattern store, never the shipped file.
    EXPECT_EQ(URLModule::CachedEngineText(QStringLiteral("BetaFind"), QStringLiteral("BetaFindPattern")), slot.Pattern);
    EXPECT_FALSE(QFile::exists(AppIdentity::Instance().EngineConfigFile()));
    const QString learnedPath = AppIdentity::Instance().UserDataFile(GlobalModule::LearnedPatternsFileName());
    // A separate store loaded from disk shows that the pattern was really saved and not just kept
    // in memory.
    ConfigStore learned;
    ASSERT_TRUE(learned.Load(learnedPath));
    EXPECT_EQ(learned.Get(QStringLiteral("BetaFindPattern")).toString(), slot.Pattern);
    EXPECT_EQ(learned.Get(QStringLiteral("BetaFindCodePage")).toString(), QStringLiteral("1252"));
    // The version of the definitions is saved beside the pattern. It decides later whether the
    // pattern may be used again: 7001 matches the reloaded definitions, 7002 further down does
    // not.
    EXPECT_EQ(learned.Get(QStringLiteral("VERSION")).toString(), QStringLiteral("7001"));

    // Next start: the shipped definitions again, the learned pattern laid over them...
    ASSERT_TRUE(LoadEngineFixtures());
    // Reloading has dropped the pattern held in memory, so it can now come only from the learned
    // file. The count of 2 fits the two Beta values saved above, pattern and code page, with
    // VERSION left out.
    EXPECT_EQ(GlobalModule::LayLearnedPatternsOver(), 2);
    EXPECT_EQ(EngineConfig().Get(QStringLiteral("BetaFindPattern")).toString(), slot.Pattern);
    // ...nor over an engine whose definition no longer reads its form: its own Pattern holds.
    ASSERT_TRUE(LoadEngineFixtures());
    EngineConfig().Set(QStringLiteral("BetaFindParsePatternOnce"), QStringLiteral("0"));
    // Zero means that the learned code page is held back together with the pattern.
    EXPECT_EQ(GlobalModule::LayLearnedPatternsOver(), 0);
    EXPECT_EQ(EngineConfig().Get(QStringLiteral("BetaFindPattern")).toString(),
              QStringLiteral("http://beta.test/oldfind?q=^SearchTerm^"));
    // ...but not over definitions of another version.
    ASSERT_TRUE(LoadEngineFixtures());
    EngineConfig().Set(QStringLiteral("VERSION"), QStringLiteral("7002"));
    EXPECT_EQ(GlobalModule::LayLearnedPatternsOver(), 0);
    EXPECT_EQ(EngineConfig().Get(QStringLiteral("BetaFindPattern")).toString(),
              QStringLiteral("http://beta.test/oldfind?q=^SearchTerm^"));
}

// An engine gets a job when it asks for ParsePatternOnce, is not disabled and has a main page
// other than the one just before it. Each block below changes one of these conditions.
TEST_F(PatternPhaseTest, WhichEnginesGetAPatternJob)
{
    const QString site = QStringLiteral("http://x.test/");
    Define(QStringLiteral("X1MainPage"), site);
    Define(QStringLiteral("X1ParsePatternOnce"), QStringLiteral("1"));
    Define(QStringLiteral("X2MainPage"), site);
    Define(QStringLiteral("X2ParsePatternOnce"), QStringLiteral("1"));
    // X3 has an address of its own, so its missing job cannot be put down to a repeated main page.
    Define(QStringLiteral("X3MainPage"), QStringLiteral("http://x3.test/"));

    // Same main page one after another: one job. X3 has no ParsePatternOnce.
    Select({QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(JobEngines(), QStringList{QStringLiteral("X1/1")});

    // Separated by another main page: two jobs, one slot.
    Select({QStringLiteral("X1"), QStringLiteral("Beta Find"), QStringLiteral("X2")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    // List indexes go up by two for each job made: 1, 3, 5. The repeated address is compared with
    // the preceding one only, so X2 gets a job here although X1 has the same main page.
    EXPECT_EQ(JobEngines(), (QStringList{QStringLiteral("X1/1"), QStringLiteral("Beta Find/3"), QStringLiteral("X2/5")}));
    int used = 0;
    for (const EnginePatternType& slot : GlobalModule::EnginePatterns())
        used += slot.MainPage.isEmpty() ? 0 : 1;
    EXPECT_EQ(used, 2);

    // An engine without a main page: skipped first (it equals the empty last
    // main page); after another engine it gets a job when it asks for one.
    Define(QStringLiteral("ZetaParsePatternOnce"), QStringLiteral("1"));
    // Zeta is not in the picker's engine list from SetUp, so jobs follow the selection and not
    // that list. Picking it twice tests both positions in one run.
    Select({QStringLiteral("Zeta"), QStringLiteral("Beta Find"), QStringLiteral("Zeta")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(JobEngines(), (QStringList{QStringLiteral("Beta Find/1"), QStringLiteral("Zeta/3")}));

    // A disabled engine is skipped silently.
    Define(QStringLiteral("BetaFindEngineDisabled"), QStringLiteral("Beta Find is out of service."));
    Select({QStringLiteral("Beta Find")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_TRUE(JobEngines().isEmpty());
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

// With no job to do, the run must still begin and end, because the phase is finished from EndRun.
// The downloader also has to receive its settings as usual.
TEST_F(PatternPhaseTest, NothingToReadStillRunsTheDownloadEngine)
{
    Select({QStringLiteral("Alpha Search"), QStringLiteral("Gamma Soap")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(m_builder.MasterSearchList.Count(), 0);
    EXPECT_EQ(m_builder.m_Progress.MaxPosition(), 0);
    EXPECT_EQ(m_download.ActivityTimeout(), 0);
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("BeginRun"), QStringLiteral("EndRun")}));
    EXPECT_EQ(m_download.SearchType(), Download::SearchKind::Reporter);
    EXPECT_EQ(m_download.MaxSimulDownloads(), 8);
    // This time-out, the retry count and the retry wait checked next are the factors 50, 3 and 15
    // of the activity time-out worked out in the next test.
    EXPECT_EQ(m_download.EngineTimeout(), 50);
    EXPECT_EQ(m_download.RetryCount(), 3);
    EXPECT_EQ(m_download.RetryWait(), 15);
    EXPECT_EQ(m_download.MissionIndex(), 0);
    // No ConnectionPreference: dedicated for the time-out, but no proxy.
    EXPECT_TRUE(m_builder.DedicatedConnection());
    EXPECT_TRUE(m_builder.ConnType.isEmpty());
    EXPECT_TRUE(m_download.ProxyServer().isEmpty());
    EXPECT_TRUE(m_form.StartStopEnabled);
    EXPECT_EQ(m_form.StatusTexts, QStringList{QStringLiteral("Downloading Search Engine Patterns:")});
}

// DIALUP gives an activity time-out and no proxy; DEDICATED gives a proxy and no activity
// time-out. With no preference stored, as in the test above, there is neither.
TEST_F(PatternPhaseTest, ConnectionSettingsAndTheActivityTimeout)
{
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DIALUP")));
    // The blanks around the name are deliberate: the downloader must get it trimmed, as the
    // DEDICATED run below checks.
    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), QStringLiteral(" proxy.test ")));
    Select({QStringLiteral("Beta Find")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_FALSE(m_builder.DedicatedConnection());
    EXPECT_EQ(m_download.ActivityTimeout(), 38); // 3 x 15 x 50 x 1 / 60 = 37.5
    EXPECT_TRUE(m_download.ProxyServer().isEmpty());
    EXPECT_EQ(m_builder.m_Progress.MaxPosition(), 10);

    ASSERT_TRUE(CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED")));
    // The same builder runs again and must take up the changed preference, which also means
    // setting the earlier time-out of 38 back to 0.
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(m_download.ActivityTimeout(), 0);
    EXPECT_EQ(m_download.ProxyServer(), QStringLiteral("proxy.test"));

    // Together with 37.5 giving 38 above, this fixes rounding of halves to the even number: always
    // rounding up would give 113 here, and cutting off would give 37 there.
    EXPECT_EQ(MissionJobBuilder::ActivityTimeoutMinutes(3, 15, 50, 3), 112); // 112.5 to the even 112
    // Products beyond 32 bits are computed exactly; a result beyond the range is the largest number.
    EXPECT_EQ(MissionJobBuilder::ActivityTimeoutMinutes(1000, 3600, 3600, 100), 2147483647);
    // The product is 2,160,000,000, just above the 32-bit limit of 2,147,483,647, but divided by
    // 60 it fits again. Capping before the division would give a wrong result.
    EXPECT_EQ(MissionJobBuilder::ActivityTimeoutMinutes(100, 600, 600, 60), 36000000);
    // Here the product is near 10 to the power of 31, too large even for 64-bit integers, so a
    // plain 64-bit multiplication would overflow before the limit could be applied.
    EXPECT_EQ(MissionJobBuilder::ActivityTimeoutMinutes(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(),
                                                        std::numeric_limits<qint32>::max(), 1000),
              2147483647);
}

// PriorLastRunDate takes the old last run date on both runs, while PreviousRunDate takes it only
// when the day has changed. On 10 March the 07:00 run goes to PriorLastRunDate and PreviousRunDate
// stays at 9 March; the run on 11 March sets both to 10 March, 09:30.
TEST_F(PatternPhaseTest, DatingTheRun)
{
    MissionDataType& mission = GlobalModule::Missions()[0];
    const double earlierToday = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 10), QTime(7, 0)));
    const double yesterday = OleDate::FromDateTime(QDateTime(QDate(2026, 3, 9), QTime(7, 0)));
    mission.LastRunDate = earlierToday;
    mission.PreviousRunDate = yesterday;
    Select({QStringLiteral("Alpha Search")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(mission.PreviousRunDate, yesterday); // the same day: unchanged
    EXPECT_EQ(mission.PriorLastRunDate, earlierToday);
    EXPECT_EQ(mission.LastRunDate, OleDate::FromDateTime(m_clock->Now()));
    EXPECT_TRUE(m_builder.DataChanged);
    EXPECT_FALSE(m_form.LastRunCaption.isEmpty());

    // Copied now because the next run overwrites LastRunDate.
    const double started = mission.LastRunDate;
    m_clock->Advance(24LL * 3600 * 1000);
    ASSERT_TRUE(m_builder.DownloadPatterns());
    EXPECT_EQ(mission.PreviousRunDate, started); // a later day: both move
    EXPECT_EQ(mission.PriorLastRunDate, started);

    // Alternate engines are resolved in the mission's picked engines too.
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Delta Legacy"),
                                          QStringLiteral("UseAlternateEngine"), QStringLiteral("Alpha Search")));
    Select({QStringLiteral("Delta Legacy"), QStringLiteral("Beta Find")});
    GlobalModule::SetDeepSearch(true);
    ASSERT_TRUE(m_builder.DownloadPatterns());
    GlobalModule::SetDeepSearch(false);
    // The replacement is written into the mission itself: Alpha Search takes the place of Delta
    // Legacy, and the order of the picks is kept.
    EXPECT_EQ(mission.PickedEngines, (QStringList{QStringLiteral("Alpha Search"), QStringLiteral("Beta Find")}));
    // Read after deep search is off again, so the mark is stored in the mission and does not
    // follow the global switch.
    EXPECT_TRUE(mission.CriticInvokedMission);

    // A mission index that names no mission ends the routine with False.
    m_form.Index = 3;
    EXPECT_FALSE(m_builder.DownloadPatterns());
}

// The custom engine keeps its settings in a store of its own, under keys that begin with "Custom"
// whatever name the user gave it. Its job has an empty MainPage, the same value a free slot has,
// and the learned pattern must still reach that store.
TEST_F(PatternPhaseTest, TheCustomEngineLearnsItsPatternThroughTheFreeSlots)
{
    ASSERT_TRUE(InstallCustomEngineFixture());
    Select({QStringLiteral("Beta Find"), QStringLiteral("My Local Engine")});
    ASSERT_TRUE(m_builder.DownloadPatterns());
    ASSERT_EQ(m_builder.MasterSearchList.Count(), 2);
    const auto custom = m_builder.MasterSearchList.Item(2);
    EXPECT_EQ(custom->PackName(), QStringLiteral("CUSTOM"));
    EXPECT_EQ(custom->EngineName(), QStringLiteral("My Local Engine"));
    EXPECT_EQ(custom->ListIndex(), 3);
    EXPECT_TRUE(custom->MainPage().isEmpty()); // the query-URL builder asked the custom store
    EXPECT_EQ(m_download.RequestsOf(*custom).at(0).url, QStringLiteral("http://custom.test/"));
    EXPECT_EQ(GlobalModule::CustomConfig().Get(QStringLiteral("CustomPattern")).toString(),
              QStringLiteral("http://custom.test/search.cgi?query=^SearchTerm^&fmt=html"));
    // The pattern must not also appear among the general definitions under a key made from the
    // engine's display name.
    EXPECT_FALSE(EngineConfig().Exists(QStringLiteral("MyLocalEnginePattern")));

    // "CustomParsePatternOnce" 0 keeps the custom engine out.
    GlobalModule::CustomConfig().Set(QStringLiteral("CustomParsePatternOnce"), QStringLiteral("0"));
    ASSERT_TRUE(m_builder.DownloadPatterns());
    // The second run builds the job list afresh, so the custom job of the first run is gone and
    // not merely left unused.
    EXPECT_EQ(JobEngines(), QStringList{QStringLiteral("Beta Find/1")});
}

} // namespace

namespace {

TEST_F(PatternPhaseTest, TheSettingsDialogCreatesTheCustomEngine)
{
    ASSERT_TRUE(GlobalModule::CreateCustomConfig(QStringLiteral("My Local Engine"), QStringLiteral("http://custom.test/")));
    EXPECT_TRUE(GlobalModule::CustomConfigExists());
    // A second creation is refused while a custom engine exists. The comparison below also shows
    // that the refused call left the first store unchanged.
    EXPECT_FALSE(GlobalModule::CreateCustomConfig(QStringLiteral("Other"), QStringLiteral("http://other.test/")));
    // The store written is the one of the test fixture.
    ConfigStore fixture;
    ASSERT_TRUE(fixture.Load(EngineFixturePath(QStringLiteral("Custom.cfg"))));
    const ConfigStore& created = GlobalModule::CustomConfig();
    // Comparing the names first catches extra keys in the created store, which the loop over the
    // fixture's names would not notice.
    EXPECT_EQ(created.Names(), fixture.Names());
    for (const QString& name : fixture.Names())
        EXPECT_EQ(created.Get(name).toString(), fixture.Get(name).toString()) << name.toStdString();
}

} // namespace
