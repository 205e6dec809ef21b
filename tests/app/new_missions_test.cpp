// File > New Mission's guess of the wanted kind and what each mission-type
// code starts, over a main window of fakes that records what was opened.
#include "app/new_missions.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// Answers questions from plain fields and appends actions to one log, so a test can compare the
// whole sequence, order included. Questions about windows and components leave no entry.
struct FakeNewHost : INewMissionHost {
    QList<WindowInfo> LoadedWindowKinds() override { return windows; }
    std::optional<WindowInfo> ActiveChild() override { return active; }
    // Logs only when a chooser is loaded, so "focus chooser" in a log means the call also returned
    // true. A false answer leaves no trace.
    bool FocusNewMissionChooser() override
    {
        if (newChooserLoaded)
            log.append(QStringLiteral("focus chooser"));
        return newChooserLoaded;
    }
    bool OpenWindow(const QString& name, const QVariantList& args) override
    {
        // Keeps just the first argument: a duplicate finder opened with 1 is logged as
        // "frmTGDuplicateFinder 1". Further arguments would go unnoticed by the tests.
        log.append(args.isEmpty() ? name : name + QLatin1Char(' ') + args.value(0).toString());
        return true;
    }
    bool OpenURL(const QString& url) override
    {
        log.append(QStringLiteral("url ") + url);
        return true;
    }
    void LaunchScheduler() override { log.append(QStringLiteral("scheduler")); }
    void SetMousePointer(qint32 pointer) override { log.append(QStringLiteral("pointer %1").arg(pointer)); }
    // One switch for all codes, so a table row turns components on or off as a whole.
    bool ComponentAvailable(qint32) override { return components; }

    QList<WindowInfo> windows;
    std::optional<WindowInfo> active;
    bool newChooserLoaded = false;
    bool components = true;
    QStringList log;
};

using Info = INewMissionHost::WindowInfo;
constexpr qint32 Manager = INewMissionHost::MissionManager;

class NewMissionsTest : public ScriptedDialogsTest {
protected:
    // The reset runs before each test body, so a test has to set the configuration it depends on
    // itself.
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
    }
};

} // namespace

// A WindowInfo reads here as kind, minimised, and the manager's type filter, with -1 for every
// kind. Only an active, unminimised window gives a guess; otherwise frmNewMission opens. A manager
// filtered on 2 beside a loaded Reporter gives frmGenerator, but a manager filtered on 5 with no
// mission window beside it still gives frmNewMission.
TEST_F(NewMissionsTest, FileNewGuessesTheKindFromTheActiveWindow)
{
    const struct {
        const char* what;
        QList<Info> windows;
        std::optional<Info> active;
        // When true, the guess is skipped: the last row has an active, unminimised window of kind
        // 3 and still expects frmNewMission.
        bool chooserFlag;
        bool newChooserLoaded;
        QStringList log;
    } cases[] = {
        {"a maximised Submitter", {{5, false, -1}}, Info{5, false, -1}, false, false,
         {"pointer 11", "frmSubmitter", "pointer 0"}},
        {"only a filtered Mission Manager", {{Manager, false, 5}}, Info{Manager, false, 5}, false, false,
         {"pointer 11", "frmNewMission", "pointer 0"}},
        {"a Page Builder filter before a Reporter", {{1, false, -1}, {Manager, false, 2}}, Info{Manager, false, 2},
         false, false, {"pointer 11", "frmGenerator", "pointer 0"}},
        {"a Mission Manager on every kind", {{1, false, -1}, {Manager, false, -1}}, Info{Manager, false, -1}, false,
         false, {"pointer 11", "frmNewMission", "pointer 0"}},
        {"a minimised active window", {{1, false, -1}, {3, true, -1}}, Info{3, true, -1}, false, false,
         {"pointer 11", "frmNewMission", "pointer 0"}},
        {"only minimised mission windows", {{1, true, -1}}, Info{1, true, -1}, false, false,
         {"pointer 11", "frmNewMission", "pointer 0"}},
        {"another window active", {{1, false, -1}, {0, false, -1}}, Info{0, false, -1}, false, false,
         {"pointer 11", "frmNewMission", "pointer 0"}},
        {"a chooser already open", {}, std::nullopt, false, true, {"focus chooser"}},
        {"the Classic Menu entry", {{3, false, -1}}, Info{3, false, -1}, true, false,
         {"pointer 11", "frmNewMission", "pointer 0"}},
    };
    for (const auto& c : cases) {
        FakeNewHost host;
        host.windows = c.windows;
        host.active = c.active;
        host.newChooserLoaded = c.newChooserLoaded;
        NewMissions::FileNew(host, c.chooserFlag);
        EXPECT_EQ(host.log, c.log) << c.what;
    }
}

// The pointer is set to 11 before the work and back to 0 afterwards, even for codes that start
// nothing. A null name in the table therefore leaves exactly those two entries.
TEST_F(NewMissionsTest, EachCodeStartsItsKind)
{
    // Codes 12 and 13 open the same window and differ only in its argument, 0 or 1. Codes 8, 9 and
    // 13 appear with components off as well, and then nothing is started.
    const struct {
        qint32 code;
        bool components;
        const char* started;
    } cases[] = {
        {-1, true, "frmNewMission"},  {0, true, "LaunchWordTracker"}, {2, true, "frmGenerator"},
        {3, true, "frmAnalyzer"},     {4, true, nullptr},             {5, true, "frmSubmitter"},
        {7, true, "frmMissionManager 1"},       {8, true, "frmNewMission.TagTool"}, {8, false, nullptr},
        {9, true, "frmAnchorsentry"}, {9, false, nullptr},            {10, true, nullptr},
        {11, true, "frmTagalchemist"}, {12, true, "frmTGDuplicateFinder 0"}, {13, true, "frmTGDuplicateFinder 1"},
        {13, false, nullptr},         {14, true, nullptr},
    };
    for (const auto& c : cases) {
        FakeNewHost host;
        host.components = c.components;
        NewMissions::NewMission(host, c.code);
        QStringList expected{QStringLiteral("pointer 11")};
        if (c.started)
            expected.append(QString::fromLatin1(c.started));
        expected.append(QStringLiteral("pointer 0"));
        EXPECT_EQ(host.log, expected) << c.code;
    }
}

// Code 1 reads a stored setting to choose between two ways of starting. Missing, 0 and 1 give the
// express form, and the larger numbers 2 and 7 give CreateNewMission. Text that is no number opens
// nothing, yet the pointer is still restored.
TEST_F(NewMissionsTest, AReporterMissionStartsAsTheExpressSettingSays)
{
    const struct {
        const char* stored;
        const char* started;
    } cases[] = {
        {nullptr, "frmExpressMission"}, {"0", "frmExpressMission"}, {"1", "frmExpressMission"},
        {"2", "CreateNewMission"},      {"7", "CreateNewMission"},  {"quick", nullptr},
    };
    // The row without a stored value must stay first, because a value written by one row remains
    // for the rows after it.
    for (const auto& c : cases) {
        if (c.stored)
            SettingsFile::Application::ExpressMissionType.Write(QString::fromLatin1(c.stored));
        FakeNewHost host;
        NewMissions::NewMission(host, 1);
        // Three entries are the two pointer changes with one opened window between them; two
        // entries mean that nothing was opened.
        EXPECT_EQ(host.log.size(), c.started ? 3 : 2) << (c.stored ? c.stored : "missing");
        if (c.started) {
            EXPECT_EQ(host.log.value(1), QLatin1String(c.started));
        }
        EXPECT_EQ(host.log.last(), QStringLiteral("pointer 0"));
    }
}

TEST_F(NewMissionsTest, TheAnalyticsPageFollowsTheLogOnSetting)
{
    // The landing page is not set up: its mode says so and opens nothing.
    GlobalModule::EngineConfig().Set(QStringLiteral("TallyhawkLandingPage"), QString());
    GlobalModule::EngineConfig().Set(QStringLiteral("TallyhawkLogonPage"), QStringLiteral("https://logon.example/in"));
    SettingsFile::Settings::servername.Write(QStringLiteral("stats.local"));
    SettingsFile::Settings::port.Write(QStringLiteral("8080"));
    const struct {
        const char* mode;
        const char* url;
    } cases[] = {
        {nullptr, nullptr},
        {"5", nullptr},
        {"abc", nullptr},
        {"1", "https://logon.example/in"},
        {"2", "http://stats.local:8080"},
        {"-1", nullptr},
    };
    // One answer for each row that ends at the empty landing page: the missing mode, "5" and
    // "abc".
    for (int i = 0; i < 3; ++i)
        Prompts().QueueAnswer(PromptAnswer::Ok);
    int told = 0;
    // The row with no mode comes first for the same reason as above: settings written in this loop
    // are not removed between rows.
    for (const auto& c : cases) {
        if (c.mode)
            SettingsFile::Settings::thwklogonsetting.Write(QString::fromLatin1(c.mode));
        FakeNewHost host;
        NewMissions::NewMission(host, 6);
        QStringList expected{QStringLiteral("pointer 11")};
        if (c.url)
            expected.append(QStringLiteral("url ") + QLatin1String(c.url));
        expected.append(QStringLiteral("pointer 0"));
        EXPECT_EQ(host.log, expected) << (c.mode ? c.mode : "missing");
        // Counts the rows that must prompt, which are those without an address except mode -1. The
        // table gives 3, matching the answers queued before the loop.
        if (c.url == nullptr && !(c.mode && QLatin1String(c.mode) == QLatin1String("-1")))
            ++told;
    }
    // A fatal check, since the lines below read the first question and need it to exist.
    ASSERT_EQ(Prompts().QuestionCount(), told) << "each landing-page mode without an address says so";
    // In plain words, with the tab where it is set up; no internal key.
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("6. Tallyhawk Logon Settings tab of Edit > Application Settings")));
    EXPECT_FALSE(Prompts().Questions().at(0).text.contains(QStringLiteral("TallyhawkLandingPage")));
    // The shipped configuration names no page of its own.
    Prompts().Clear();
    // The three earlier answers were used up by the loop, so this last prompt needs its own.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    GlobalModule::EngineConfig().Set(QStringLiteral("TallyhawkLogonPage"), QString());
    // Mode 1 opened the logon page in the loop; with that page emptied it must prompt once and
    // open no address, not even an empty one.
    SettingsFile::Settings::thwklogonsetting.Write(QStringLiteral("1"));
    FakeNewHost host;
    NewMissions::NewMission(host, 6);
    EXPECT_EQ(host.log, (QStringList{QStringLiteral("pointer 11"), QStringLiteral("pointer 0")}));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}
