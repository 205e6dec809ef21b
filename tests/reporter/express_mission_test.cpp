// The Quick Start wizard's logic: the template, the new mission's file name,
// its identifier, its lock, the automatic title, the summary and the import.
#include "reporter/mission_defaults.h"
#include "reporter/express_mission.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_validation.h"
#include "core/file_helpers.h"
#include "reporter/mission_locks.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>

namespace {

class ExpressMissionTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        m_missions = PathIn(QStringLiteral("missions"));
        QDir().mkpath(m_missions);
        GlobalModule::SetDefaultMissionFolder(m_missions);
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 30))));
    }
    void TearDown() override
    {
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    QString Mission(const QString& name) const { return m_missions + QLatin1Char('/') + name; }
    void Touch(const QString& name) const { WriteFile(QStringLiteral("missions/") + name, "x"); }

    QString m_missions;
};

TEST_F(ExpressMissionTest, FileNameCountsPastExistingMissionsAndFallsBackToTheDatedName)
{
    const struct {
        QStringList existing;
        QString domain;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("www.shoes.example"), QStringLiteral("shoes_example.mis")},
        {{QStringLiteral("shoes_example.mis"), QStringLiteral("shoes_example1.mis")},
         QStringLiteral("http://shoes.example/"), QStringLiteral("shoes_example2.mis")},
        // No name of its own: the dated name, 5 March 2026 without leading zeros.
        {{}, QString(), QStringLiteral("expressMission_352026.mis")},
        {{}, QStringLiteral("   "), QStringLiteral("expressMission_352026.mis")},
        // The dated name is not written over either.
        {{QStringLiteral("expressMission_352026.mis")}, QString(), QStringLiteral("expressMission_3520261.mis")},
    };
    for (const auto& c : cases) {
        QDir(m_missions).removeRecursively();
        QDir().mkpath(m_missions);
        for (const QString& name : c.existing)
            Touch(name);
        EXPECT_EQ(ExpressMission::ChooseFileName(m_missions, c.domain, QDate(2026, 3, 5)), Mission(c.expected))
            << c.domain.toStdString();
    }
    EXPECT_EQ(ExpressMission::FallbackFileName(QDate(2026, 11, 25)), QStringLiteral("expressMission_11252026.mis"));
}

TEST_F(ExpressMissionTest, AutomaticTitleFollowsTheDomainUntilThePersonTypesOne)
{
    const struct {
        QString title, previous, domain;
        std::optional<QString> expected;
    } cases[] = {
        {{}, {}, QStringLiteral("a.example"), QStringLiteral("Search Positions for a.example")},
        {QStringLiteral("search positions for A.EXAMPLE"), QStringLiteral("a.example"), QStringLiteral("b.example"),
         QStringLiteral("Search Positions for b.example")},
        {QStringLiteral("My own title"), QStringLiteral("a.example"), QStringLiteral("b.example"), std::nullopt},
        // The automatic title of another domain counts as typed.
        {QStringLiteral("Search Positions for c.example"), QStringLiteral("a.example"), QStringLiteral("b.example"),
         std::nullopt},
        {QStringLiteral(""), QStringLiteral("a.example"), QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpressMission::AutomaticTitle(c.title, c.previous, c.domain), c.expected)
            << c.title.toStdString();
}

TEST_F(ExpressMissionTest, SummaryJoinsKeywordLinesWithoutATrailingComma)
{
    EXPECT_EQ(ExpressMission::SummaryKeywords(QStringLiteral("red shoes\r\nblue shoes\r\n")),
              QStringLiteral("red shoes, blue shoes"));
    EXPECT_EQ(ExpressMission::SummaryKeywords(QStringLiteral("  one\ntwo,\r\n")), QStringLiteral("one, two"));
    EXPECT_EQ(ExpressMission::SummaryKeywords(QStringLiteral("\r\n")), QString());
}

// The shipped template loads; the saved mission has the entries, a spent
// identifier and every other setting of the template. The spent identifier is
// on the disk at once: after a crash the next mission does not get it again.
TEST_F(ExpressMissionTest, SavesTheEntriesOverTheShippedTemplateAndSpendsTheIdentifier)
{
    Touch(QStringLiteral("shoes_example.mis"));
    Touch(QStringLiteral("shoes_example1.mis"));
    const QString configFile = PathIn(QStringLiteral("scconfig40.cfg"));
    GlobalModule::AppConfig().Load(configFile);
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 7);
    ExpressMission wizard;
    ASSERT_TRUE(wizard.LoadExpressTemplate());
    EXPECT_EQ(wizard.TemplateFile(), AppIdentity::Instance().ProgramDataFile(QStringLiteral("express_template.cfg")));
    const MissionDataType templateRecord = wizard.Record();
    EXPECT_FALSE(templateRecord.PickedEngines.isEmpty());
    EXPECT_TRUE(templateRecord.DomainName.isEmpty());

    ExpressMission::Entries entries{QStringLiteral("www.shoes.example"), QStringLiteral("Shoe positions"),
                                    QStringLiteral("red shoes\r\nblue shoes"),
                                    {QStringLiteral("Bing"), QStringLiteral("Google")}};
    ASSERT_TRUE(wizard.SaveMission(entries));
    EXPECT_EQ(wizard.MissionFileName(), Mission(QStringLiteral("shoes_example2.mis")));
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID"), 0).toInt(), 8);
    ConfigStore onDisk;
    ASSERT_TRUE(onDisk.Load(configFile));
    EXPECT_EQ(onDisk.Get(QStringLiteral("NextMissionID"), 0).toInt(), 8);
    EXPECT_FALSE(wizard.HoldsMissionLock());
    EXPECT_FALSE(QFile::exists(MissionLocks::MissionLockPath(wizard.MissionFileName())));
    EXPECT_EQ(GlobalModule::MissionSlots()[wizard.MissionIndex()].FileName, wizard.MissionFileName());
    EXPECT_EQ(wizard.Record().SMTPtemplate, m_missions + QStringLiteral("/ReporterEmailTemplate4.txt"));

    MissionDataType saved;
    ASSERT_TRUE(MissionModule::ReadMissionFromFile(saved, wizard.MissionFileName()));
    EXPECT_EQ(saved.MissionID, 7);
    EXPECT_EQ(saved.DomainName, entries.domain);
    EXPECT_EQ(saved.MissionName, entries.title);
    EXPECT_EQ(saved.SearchKeywords, entries.keywords);
    EXPECT_EQ(saved.PickedEngines, entries.engines);
    // The Reporter's one default results folder, as the mission window proposes it.
    EXPECT_EQ(saved.OutputPath, GlobalModule::ReporterPath() + QStringLiteral("/shoes_example"));
    EXPECT_EQ(saved.OutputPath, MissionDefaults::ProposedResultsFolder(entries.domain, 7));
    EXPECT_EQ(saved.TimeOut, templateRecord.TimeOut);
    EXPECT_EQ(saved.IncludeGraphs, templateRecord.IncludeGraphs);

    wizard.FreeSlot();
    EXPECT_TRUE(GlobalModule::MissionSlots()[0].FileName.isEmpty());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

// A second holder of the new file's lock: the save is refused with its
// message, nothing is written, the identifier is spent and the slot is kept
// for another try.
TEST_F(ExpressMissionTest, ALockHeldElsewhereRefusesTheSaveAndKeepsTheSlot)
{
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 3);
    MissionLocks other;
    ASSERT_TRUE(other.GetMissionLock(Mission(QStringLiteral("shoes_example.mis"))));
    ExpressMission wizard;
    ASSERT_TRUE(wizard.LoadExpressTemplate());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(wizard.SaveMission({QStringLiteral("shoes.example"), QStringLiteral("t"), QStringLiteral("k"),
                                     {QStringLiteral("Bing")}}));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions()[0].text,
              QStringLiteral("Unable to overwrite selected mission file because it is currently being used by %1.")
                  .arg(AppIdentity::Instance().DisplayName()));
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Mission Already In Use"));
    EXPECT_FALSE(QFile::exists(Mission(QStringLiteral("shoes_example.mis"))));
    EXPECT_TRUE(other.HoldsMissionLock());
    EXPECT_TRUE(QFile::exists(other.MissionLockFile()));
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID"), 0).toInt(), 4);
    EXPECT_GE(wizard.MissionIndex(), 0);

    // Once the other holder lets go, the same wizard saves.
    other.ReleaseMissionLock();
    EXPECT_TRUE(wizard.SaveMission({QStringLiteral("shoes.example"), QStringLiteral("t"), QStringLiteral("k"),
                                    {QStringLiteral("Bing")}}));
    EXPECT_TRUE(QFile::exists(Mission(QStringLiteral("shoes_example.mis"))));
}

TEST_F(ExpressMissionTest, AMissingTemplateIsToldAndTheAdvancedWizardRemembered)
{
    ExpressMission wizard(PathIn(QStringLiteral("nowhere/express_template.cfg")));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(wizard.LoadExpressTemplate());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions()[0].text,
              QStringLiteral("Can not find template file: ") + PathIn(QStringLiteral("nowhere/express_template.cfg")));
    EXPECT_EQ(Prompts().Questions()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(ExpressMission::ExpressMissionType(), 2);
    EXPECT_EQ(wizard.MissionIndex(), -1);
    EXPECT_TRUE(GlobalModule::MissionData().isEmpty());
}

TEST_F(ExpressMissionTest, ImportKeywordsAddsThePageKeywordsOneALine)
{
    LocalHttpServer server;
    server.Route(QStringLiteral("/site"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(
            "<html><head><meta name=\"keywords\" content=\"red shoes, blue shoes\"></head></html>", 200, "text/html");
    });
    server.Route(QStringLiteral("/bare"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<html><head><title>t</title></head></html>", 200, "text/html");
    });
    ASSERT_TRUE(server.Start());
    // The connection check before a download connects to the local server.
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    const QString site = server.Url(QStringLiteral("/site"));

    EXPECT_EQ(ExpressMission::ImportKeywords(site, QString(), QStringLiteral("Quick Start Reporter Wizard")),
              QStringLiteral("red shoes\r\nblue shoes"));
    EXPECT_EQ(ExpressMission::ImportKeywords(site, QStringLiteral("green shoes"), QString()),
              QStringLiteral("green shoes\r\nred shoes\r\nblue shoes"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(ExpressMission::ImportKeywords(server.Url(QStringLiteral("/bare")), QStringLiteral("x"),
                                             QStringLiteral("Quick Start Reporter Wizard")),
              std::nullopt);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_EQ(ExpressMission::ImportKeywords(QString(), QStringLiteral("x"), QString()), std::nullopt);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions()[0].text, QStringLiteral("No meta keywords found for your domain."));
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Quick Start Reporter Wizard"));
    EXPECT_EQ(Prompts().Questions()[1].text,
              QStringLiteral("We are unable to download meta keywords for your domain."));
}


// The mission Quick Start saves opens in the mission window and passes the
// check of Start without a single question.
TEST_F(ExpressMissionTest, TheSavedMissionPassesTheStartCheckWithoutAQuestion)
{
    GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Bing,DuckDuckGo,Google"));
    GlobalModule::SetFreeSpaceQuery([](const QString&) { return 10'000'000'000LL; });
    ExpressMission wizard;
    ASSERT_TRUE(wizard.LoadExpressTemplate());
    ASSERT_TRUE(wizard.SaveMission({QStringLiteral("www.shoes.example"), QStringLiteral("Shoe positions"),
                                    QStringLiteral("red shoes\r\nblue shoes"),
                                    {QStringLiteral("Bing"), QStringLiteral("Google")}}));
    const QString file = wizard.MissionFileName();
    wizard.FreeSlot();

    MissionFormModel window;
    ASSERT_TRUE(window.OpenMission(file));
    window.MakeVisible();
    EXPECT_TRUE(window.ValidateFormData());
    EXPECT_EQ(Prompts().QuestionCount(), 0) << (Prompts().QuestionCount() ? Prompts().Questions()[0].text.toStdString() : "");
    window.Form_Unload();
    GlobalModule::SetFreeSpaceQuery(nullptr);
}

} // namespace
