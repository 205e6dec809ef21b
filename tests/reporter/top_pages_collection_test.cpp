// The collecting mission of a page analysis, set up in a new Reporter mission
// window without widgets: what the window holds for its run, and that the
// mission's file and results land in the mission's own folder.

#include "reporter/top_pages_collection.h"

#include "critic/top_pages_mission.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "reporter/mission_form_model.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Satisfies the interface TopPagesMission needs and ignores every call, so no analysis starts and
// only the collecting side is exercised.
class IdleAnalysisForm : public IPageAnalysisForm {
public:
    void SetRunInProgress(bool) override {}
    void SetReporterReturnAfterMission(bool) override {}
    void cmdOK_Click() override {}
};

class TopPagesCollectionTest : public ReporterMissionTest {};

TEST_F(TopPagesCollectionTest, TheMatchesAreTheCountAtFiftyOrMoreElseFifty)
{
    // 50 is a floor: "49" is raised to "50", "75" stays, and the blanks around it are dropped.
    // Text that is no number, the empty one included, gives the floor as well.
    const struct {
        const char* count;
        const char* matches;
    } cases[] = {{"10", "50"}, {"49", "50"}, {"50", "50"}, {" 75 ", "75"}, {"100", "100"}, {"", "50"}, {"x", "50"}};
    for (const auto& c : cases)
        EXPECT_EQ(TopPagesCollection::MatchesFor(QString::fromLatin1(c.count)), QString::fromLatin1(c.matches))
            << c.count;
}

TEST_F(TopPagesCollectionTest, TheWindowIsFilledForOneKeywordAtOneEngineAndSavesIntoTheMissionsOwnFolder)
{
    // The engine asked for is the second of three, so a selection that merely fell back to the
    // first would be noticed.
    GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta Find,Gamma"));
    GlobalModule::SetDefaultMissionFolder(PathIn(QStringLiteral("missions")));
    MissionFormModel& window = OpenForm();
    // Declared before the mission built on it, so that it is destroyed after it.
    IdleAnalysisForm form;
    TopPagesMission mission(form);
    // Fatal on failure, because the later checks rely on paths inside this folder.
    ASSERT_TRUE(mission.MakeFolder());
    const QString userData = AppIdentity::Instance().UserDataFolder();
    // The added slash keeps a sibling folder whose name merely begins with the same text from
    // passing.
    EXPECT_TRUE(mission.Folder().startsWith(userData + QLatin1Char('/')));

    ASSERT_TRUE(TopPagesCollection::FillMission(
        window, mission, {QStringLiteral("www.example.com"), QStringLiteral("blue widgets"), QStringLiteral("Beta Find"),
                          QStringLiteral("10")}));

    const MissionElements& e = window.Elements();
    EXPECT_TRUE(window.CriticInvokedMission());
    // Compared by address: the window must point to this very mission, not to an equal one.
    EXPECT_EQ(window.CriticMissionForm(), &mission);
    EXPECT_EQ(e.Text(QStringLiteral("cmbDomainName")), QStringLiteral("www.example.com"));
    EXPECT_EQ(e.Check(QStringLiteral("chkRunLinkSiteStats")), 0);
    EXPECT_EQ(window.KeywordsText(), QStringLiteral("blue widgets"));
    EXPECT_EQ(window.ReporterKeywordsChecked(), 1);
    EXPECT_EQ(e.Text(QStringLiteral("MissionNameText")), QStringLiteral("Search Positions for www.example.com"));
    EXPECT_EQ(window.ResultsDirText(), mission.ResultsFolder());
    EXPECT_EQ(window.EngineList1().SelEngineList(), QStringLiteral("Beta Find"));
    // The count of "10" passed above is raised to the floor of 50.
    EXPECT_EQ(window.MatchesText(), QStringLiteral("50"));
    EXPECT_EQ(window.CurrentTab(), 7);

    // Saved before its run: into its own folder, without a dialog, and not
    // among the recent files or the user's missions.
    window.mnuFileSave_Click();
    EXPECT_FALSE(window.DataChanged());
    // The slot has to carry the mission's own path, which shows that the save took its file name
    // from the mission and not from the user's default folder.
    EXPECT_EQ(GlobalModule::MissionSlots().at(window.MissionIndex()).FileName, mission.MissionFile());
    EXPECT_TRUE(QFile::exists(mission.MissionFile()));
    // The default folder set at the start must have received nothing. "." and ".." are left out,
    // as they would make any existing folder look filled.
    EXPECT_TRUE(QDir(PathIn(QStringLiteral("missions"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
