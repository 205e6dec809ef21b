// The settings a new Reporter mission starts with and the results folder the
// window proposes from its domain.
#include "reporter/mission_defaults.h"

#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reporter/mission_form_model.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

namespace {

class MissionDefaultsTest : public ReporterMissionTest {
protected:
    void TearDown() override
    {
        GlobalModule::MutableSwitches() = {};
        GlobalModule::SetReporterPath({});
        ReporterMissionTest::TearDown();
    }
    static void WriteIni(const char* section, const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                  QString::fromLatin1(key), value);
    }
};

TEST_F(MissionDefaultsTest, ResultsFolderFollowsTheDomainUntilChosenRunOrOpened)
{
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results")));
    const QString root = PathIn(QStringLiteral("Results/"));
    struct Case {
        const char* name;
        const char* domain;
        const char* box;
        bool critic;
        bool chosen;
        bool newMission;
        double lastRun;
        QString expected;
    } const cases[] = {
        {"new, www. dropped", "www.example.com", "", false, false, true, 0, root + "example_com"},
        {"new, first of two domains", "a.org, b.org", "", false, false, true, 0, root + "a_org"},
        {"new, follows a changed domain", "new.net", "/old/example_com", false, false, true, 0, root + "new_net"},
        {"new, no domain", "", "", false, false, true, 0, root + "Mission 42"},
        {"chosen by the user", "new.net", "/mine", false, true, true, 0, "/mine"},
        {"the mission has run", "new.net", "/ran", false, false, true, 45000, "/ran"},
        {"opened with a folder", "new.net", "/opened", false, false, false, 0, "/opened"},
        {"opened without a folder", "new.net", "", false, false, false, 0, root + "new_net"},
        {"page analysis, always its own folder's", "www.x.com", "/mine", true, true, false, 45000, "/own/Results"},
    };
    for (const Case& c : cases) {
        MissionElements form;
        form.SetText(QStringLiteral("cmbDomainName"), QString::fromUtf8(c.domain));
        form.SetText(QStringLiteral("ResultsDirText"), QString::fromUtf8(c.box));
        form.SetValue(QStringLiteral("CriticInvokedMission"), c.critic);
        MissionDefaults::ResultsDefaultState state;
        state.resultsDirChosen = c.chosen;
        state.newMission = c.newMission;
        state.lastRunDate = c.lastRun;
        state.missionId = 42;
        if (c.critic)
            state.temporaryResults = QStringLiteral("/own/Results");
        MissionDefaults::SetResultsDefault(form, state);
        EXPECT_EQ(form.Text(QStringLiteral("ResultsDirText")), c.expected) << c.name;
    }
    // A root that ends with "/" gets no second one.
    GlobalModule::SetReporterPath(PathIn(QStringLiteral("Results/")));
    EXPECT_EQ(MissionDefaults::ProposedResultsFolder(QStringLiteral("a.com"), 1), root + "a_com");
}

TEST_F(MissionDefaultsTest, ANewMissionStartsWithTheWindowsDefaultsUnchangedAndUntitled)
{
    WriteIni("Application", "LastDomain", QStringLiteral("example.com"));
    MissionFormModel window(MissionModule::TakeMissionSlot());
    window.lNewMission = true;
    window.Init(window.MissionIndex(), true);
    const MissionElements& form = window.Elements();
    EXPECT_FALSE(window.DataChanged());
    EXPECT_EQ(form.Text(QStringLiteral("MissionNameText")), QString()); // no proposed title
    EXPECT_EQ(form.Value(QStringLiteral("oTab")).toInt(), 1);
    for (qsizetype i = 0; i < 10; ++i)
        EXPECT_TRUE(form.Ticked(QStringLiteral("lstExportColumns"), i)) << i;
    for (const char* box : {"chkRunLinkSiteStats", "chkKeywordSummary", "chkTrend", "chkAlert", "chkConcise", "chkCompetitive",
                            "chkPageKeyword", "chkDetail", "chkSummary", "chkLog", "chkURLVer", "chkVisStats", "chkCleanUp",
                            "chkEmailMultipart", "chkIncludeGraphs", "chkNoPageFoundOption", "chkExportIncludeCompetitor"})
        EXPECT_EQ(form.Check(QString::fromLatin1(box)), 1) << box;
    EXPECT_EQ(form.Check(QStringLiteral("chkExportIncludeSponsored")), 0);
    EXPECT_TRUE(form.Chosen(QStringLiteral("optSponsoredOptions(2)")));
    EXPECT_TRUE(form.Chosen(QStringLiteral("optUseDefaultorCustomSlowSearch(0)")));
    for (const auto& [box, text] : {std::pair{"MatchesText", "30"}, {"TimeoutText", "50"}, {"SimulText", "8"}, {"txtTopPages", "0"},
                                    {"RetryText", "3"}, {"WaitText", "15"}, {"txtMaxNumberOfEntriesToDownLoad", "20"}})
        EXPECT_EQ(form.Text(QString::fromLatin1(box)), QString::fromLatin1(text)) << box;
    EXPECT_EQ(form.Text(QStringLiteral("txtTallyhawkCustomReportGuid")), QStringLiteral("Most Recent Searches by Entry Page (All)"));
    const QString dataFolder = form.Text(QStringLiteral("txtVLDataStoreLocation"));
    EXPECT_TRUE(dataFolder.endsWith(QStringLiteral("My Rankwright")));
    EXPECT_EQ(form.Text(QStringLiteral("txtExportSCAsSecondaryDataLocation")), dataFolder);
    EXPECT_EQ(form.Text(QStringLiteral("lblMissionGUID")).size(), 38);

    // A second new mission gets another identifier.
    MissionFormModel second(MissionModule::TakeMissionSlot());
    second.Init(second.MissionIndex(), true);
    EXPECT_NE(second.Elements().Text(QStringLiteral("lblMissionGUID")), form.Text(QStringLiteral("lblMissionGUID")));
}

TEST_F(MissionDefaultsTest, LoadValuesComeFromTheSwitchElseTheSettingsFile)
{
    MissionElements defaults;
    MissionDefaults::ApplyLoadValues(defaults);
    EXPECT_EQ(defaults.Check(QStringLiteral("chkSlowSearch")), 0);
    EXPECT_EQ(defaults.Text(QStringLiteral("txtMinSearchDelay")), QStringLiteral("2"));
    EXPECT_EQ(defaults.Text(QStringLiteral("txtMaxSearchDelay")), QStringLiteral("6"));

    WriteIni("Reporter", "SlowSearch", QStringLiteral("1"));
    WriteIni("Reporter", "MinSearchDelay", QStringLiteral("4"));
    WriteIni("Reporter", "MaxSearchDelay", QStringLiteral("11"));
    MissionElements fromIni;
    MissionDefaults::ApplyLoadValues(fromIni);
    EXPECT_EQ(fromIni.Check(QStringLiteral("chkSlowSearch")), 1);
    EXPECT_EQ(fromIni.Text(QStringLiteral("txtMinSearchDelay")), QStringLiteral("4"));
    EXPECT_EQ(fromIni.Text(QStringLiteral("txtMaxSearchDelay")), QStringLiteral("11"));

    GlobalModule::MutableSwitches().gbSlowSearch = true;
    GlobalModule::MutableSwitches().gnSlowSearchMin = 7;
    GlobalModule::MutableSwitches().gnSlowSearchMax = 9;
    MissionElements fromSwitch;
    MissionDefaults::ApplyLoadValues(fromSwitch);
    EXPECT_EQ(fromSwitch.Check(QStringLiteral("chkSlowSearch")), 1);
    EXPECT_EQ(fromSwitch.Text(QStringLiteral("txtMinSearchDelay")), QStringLiteral("7"));
    EXPECT_EQ(fromSwitch.Text(QStringLiteral("txtMaxSearchDelay")), QStringLiteral("9"));

    EXPECT_TRUE(MissionDefaults::UpdateCheckShown());
    WriteIni("Check Update", "UpdateCheck", QStringLiteral("OFF"));
    EXPECT_FALSE(MissionDefaults::UpdateCheckShown());
}

} // namespace
