#include "app/command_line.h"
#include "app/program_start.h"
#include "services/global_stores.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class CommandLineTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
    }
    void TearDown() override
    {
        CommandLine::SetProcessText(QString());
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }

    QString Data(const QString& name) const
    {
        return AppIdentity::Instance().UserDataFolder() + QLatin1Char('/') + name;
    }

    static bool Logged(const QString& text)
    {
        for (const QString& line : TraceLog::Instance().RecentLines())
            if (line.contains(text))
                return true;
        return false;
    }
};

} // namespace

TEST(CommandLineWordsTest, WordsEndAtBlanksAndArgumentsRunToTheirMatchingParenthesis)
{
    const CommandLine line(QStringLiteral(
        "  START(a (1).mis, b) CLOSE MISSIONPATH(/srv/my CLOSE dir) \"/x/RERUN y.mis\" RETRY(3,15)X  /SO"));
    const QList<CommandLine::Word>& words = line.Words();
    ASSERT_EQ(words.size(), 6);
    EXPECT_EQ(words[0].name, QStringLiteral("START"));
    EXPECT_TRUE(words[0].hasArgument);
    EXPECT_EQ(words[0].argument, QStringLiteral("a (1).mis, b"));
    EXPECT_EQ(words[2].argument, QStringLiteral("/srv/my CLOSE dir"));
    EXPECT_EQ(words[3].name, QStringLiteral("\"/x/RERUN y.mis\""));
    EXPECT_EQ(words[4].name, QStringLiteral("RETRY"));
    EXPECT_EQ(words[4].text, QStringLiteral("RETRY(3,15)X"));
    EXPECT_TRUE(line.Has(QStringLiteral("CLOSE")));
    EXPECT_TRUE(line.Has(QStringLiteral("/SO")));
    EXPECT_FALSE(line.Has(QStringLiteral("RERUN")));
    EXPECT_FALSE(line.Has(QStringLiteral("close")));
    EXPECT_TRUE(line.Has(QStringLiteral("close"), Qt::CaseInsensitive));
    EXPECT_EQ(line.FileNames(), QStringList{QStringLiteral("/x/RERUN y.mis")});

    const CommandLine open(QStringLiteral("START(a,b CLOSE"));
    ASSERT_EQ(open.Words().size(), 1);
    EXPECT_TRUE(open.Words()[0].openParenthesis);
    EXPECT_FALSE(open.Words()[0].hasArgument);

    // A loop over the words of a temporary line keeps them while it runs.
    QStringList texts;
    for (const CommandLine::Word& word : CommandLine(QStringLiteral("RUN(x y) /SO")).Words())
        texts << word.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("RUN(x y)"), QStringLiteral("/SO")}));
}

// The arguments as a file manager or a shell hands them over: joined into the
// program's command line and read back, they give exactly the files and the
// switches meant, whatever the names hold.
TEST(CommandLineWordsTest, ArgumentsGiveBackExactlyTheirFilesAndSwitches)
{
    struct Case {
        QStringList arguments;
        QStringList files;
        QStringList switches; // the words that are no file, as they stand
    };
    const QList<Case> cases{
        {{"/home/u/Weekly (1).mis"}, {"/home/u/Weekly (1).mis"}, {}},
        {{"/home/u/My Missions (2024)/w.mis", "CLOSE"}, {"/home/u/My Missions (2024)/w.mis"}, {"CLOSE"}},
        {{"Report(2).mis", "a).mis", "(b.mis"}, {"Report(2).mis", "a).mis", "(b.mis"}, {}},
        {{"/x/Bob's \"best\" (v2).mis", "/x/plain.mis"}, {"/x/Bob's \"best\" (v2).mis", "/x/plain.mis"}, {}},
        {{"/x/two  blanks\tand tab.mis"}, {"/x/two  blanks\tand tab.mis"}, {}},
        {{"START(/srv/a (1).mis,/srv/b.mis)", "CLOSE", "RETRY(3,15)", "/x/c (3).mis"},
         {"/x/c (3).mis"},
         {"START(/srv/a (1).mis,/srv/b.mis)", "CLOSE", "RETRY(3,15)"}},
        {{"MISSIONPATH(/srv/My Missions (2024))", "LANGID:1031", "/SO", "HIDELOG"},
         {},
         {"MISSIONPATH(/srv/My Missions (2024))", "LANGID:1031", "/SO", "HIDELOG"}},
        {{"/tmp/START(1).mis"}, {"/tmp/START(1).mis"}, {}},
    };
    for (const Case& c : cases) {
        const QString text = CommandLine::JoinArguments(c.arguments);
        SCOPED_TRACE(text.toStdString());
        const CommandLine line(text);
        EXPECT_EQ(line.FileNames(), c.files);
        QStringList switches;
        for (const CommandLine::Word& word : line.Words()) {
            if (!c.files.contains(CommandLine::Unquoted(word.name)))
                switches << word.text;
        }
        EXPECT_EQ(switches, c.switches);
    }
    const CommandLine line(CommandLine::JoinArguments({"START(/srv/a (1).mis,/srv/b.mis)", "CLOSE"}));
    ASSERT_NE(line.Find(QStringLiteral("START")), nullptr);
    EXPECT_EQ(line.Find(QStringLiteral("START"))->argument, QStringLiteral("/srv/a (1).mis,/srv/b.mis"));
    EXPECT_TRUE(line.Has(QStringLiteral("CLOSE")));
}

TEST(CommandLineWordsTest, OtherSwitchesOfTheProgram)
{
    struct Case {
        const char* line;
        qint32 language;
        bool upgrade;
        bool hangUp;
        bool noRas;
    };
    const Case cases[] = {
        {"", 0, false, false, false},
        {"1031 START(a) 2", 0, false, false, false},
        {"langid:1031 x", 1031, false, false, false},
        {"LANGID:1031abc", 1031, false, false, false},
        {"LANGID:x1031", 0, false, false, false},
        {"LANGID: 1031", 0, false, false, false},
        {"XLANGID:1031", 0, false, false, false},
        {"upgrade hangup [NORAS]", 0, true, true, true},
        {"UPGRADED /srv/HANGUP/x.mis [noras]", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine line(QString::fromUtf8(c.line));
        EXPECT_EQ(line.LanguageId(), c.language);
        EXPECT_EQ(GlobalModule::UpgradeSwitch(line), c.upgrade);
        EXPECT_EQ(GlobalModule::HangUpSwitch(line), c.hangUp);
        EXPECT_EQ(GlobalModule::NoRasSwitch(line), c.noRas);
    }
    GlobalModule::ResetRunState();
    GlobalModule::SetDiagnosticSwitches(CommandLine(QStringLiteral("designmode PRINTPATTERNS")));
    EXPECT_FALSE(GlobalModule::Switches().gbDesignMode);
    EXPECT_TRUE(GlobalModule::Switches().gbPrintPatterns);
    GlobalModule::ResetRunState();
}

// The window platform chosen before the application is made: offscreen where
// no display is set and where the line needs no window; a platform the
// environment or the line names stays.
TEST(ProgramStartTest, ThePlatformIsOffscreenWhereNobodyCanOrNeedSeeAWindow)
{
    const struct {
        QStringList arguments;
        bool display;
        bool named;
        QByteArray platform;
    } cases[] = {
        {{}, false, false, "offscreen"},
        {{}, true, false, ""},
        {{QStringLiteral("a.mis")}, true, false, ""},
        {{QStringLiteral("START(a.mis)"), QStringLiteral("CLOSE"), QStringLiteral("HIDELOG")}, false, false, "offscreen"},
        {{QStringLiteral("START(a.mis)"), QStringLiteral("CLOSE"), QStringLiteral("HIDELOG")}, true, false, "offscreen"},
        // A run that stays open or opens its log afterwards is for a person to see.
        {{QStringLiteral("START(a.mis)"), QStringLiteral("CLOSE")}, true, false, ""},
        {{QStringLiteral("START(a.mis)"), QStringLiteral("HIDELOG")}, true, false, ""},
        // CLOSE inside the list is a mission's name, not the switch.
        {{QStringLiteral("START(CLOSE,HIDELOG)")}, true, false, ""},
        {{QStringLiteral("--help")}, true, false, "offscreen"},
        {{QStringLiteral("--version")}, true, false, "offscreen"},
        {{QStringLiteral("START(a.mis)"), QStringLiteral("CLOSE"), QStringLiteral("HIDELOG")}, false, true, ""},
        {{QStringLiteral("-platform"), QStringLiteral("xcb")}, false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramStart::PlatformFor(c.arguments, c.display, c.named), c.platform)
            << c.arguments.join(u' ').toStdString() << " display " << c.display << " named " << c.named;
    EXPECT_EQ(ProgramStart::RequestOf({QStringLiteral("a.mis"), QStringLiteral("-h")}), ProgramStart::Request::Help);
    EXPECT_EQ(ProgramStart::RequestOf({QStringLiteral("START(--help)")}), ProgramStart::Request::Run);
}

TEST_F(CommandLineTest, MissionListsAndSwitches)
{
    using Missions = QStringList;
    struct Case {
        const char* line;
        bool runScheduled;
        Missions missions; // "~/" stands for the user data folder
        bool close;
        bool autoSelect;
        qint16 retryCount;
        qint16 retryWait;
        bool hideLog;
        bool rerun;
        bool so;
        bool checkCritic;
    };
    const Case cases[] = {
        {"START(Weekly,Daily)", true, {"~/Weekly.mis", "~/Daily.mis"}, false, false, 0, 0, false, false, false, false},
        {"START(C:\\Missions\\a.mis)", true, {"C:\\Missions\\a.mis"}, false, false, 0, 0, false, false, false, false},
        {"START(/srv/missions/a)", true, {"/srv/missions/a.mis"}, false, false, 0, 0, false, false, false, false},
        {"START(report.old,b.smis)", true, {"~/report.old", "~/b.smis"}, false, false, 0, 0, false, false, false, false},
        {"START(a,b) CLOSE AUTOSELECT HIDELOG RERUN /SO RETRY(3,15)", true, {"~/a.mis", "~/b.mis"}, true, true, 3,
         15, true, true, true, false},
        {"START(a) RETRY(3)", true, {"~/a.mis"}, false, false, 0, 0, false, false, false, false},
        {"START(a) RETRY(2.5 , 7.5)", true, {"~/a.mis"}, false, false, 2, 8, false, false, false, false},
        {"START(a) chkcritic", true, {"~/a.mis"}, false, false, 0, 0, false, false, false, true},
        {"start(a) CHKCRITIC", false, {}, false, false, 0, 0, false, false, false, true},
        {"START(a, b ,,c,)", true, {"~/a.mis", "~/b.mis", "~/c.mis"}, false, false, 0, 0, false, false, false, false},
        {"MISSIONPATH(/srv/m) START(a,/abs/b)", true, {"/srv/m/a.mis", "/abs/b.mis"}, false, false, 0, 0, false, false,
         false, false},
        {"MISSIONPATH() START(a)", true, {"~/a.mis"}, false, false, 0, 0, false, false, false, false},
        {"MISSIONPATH(/srv/my dir) START(a)", true, {"/srv/my dir/a.mis"}, false, false, 0, 0, false, false, false,
         false},
        // Whole words only: names and paths that hold a switch do not set it.
        {"START(CLOSEOUT,RERUNS)", true, {"~/CLOSEOUT.mis", "~/RERUNS.mis"}, false, false, 0, 0, false, false, false,
         false},
        {"MISSIONPATH(/srv/RERUN CLOSE HIDELOG) START(a)", true, {"/srv/RERUN CLOSE HIDELOG/a.mis"}, false, false, 0,
         0, false, false, false, false},
        {"START(a) XCLOSE CLOSED /SOX", true, {"~/a.mis"}, false, false, 0, 0, false, false, false, false},
        {"RESTART(a)", false, {}, false, false, 0, 0, false, false, false, false},
        {"START(a)CLOSE", true, {"~/a.mis"}, false, false, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GlobalModule::ResetRunState();
        GlobalModule::SetCommandLineGlobalsFrom(QString::fromUtf8(c.line));
        EXPECT_EQ(GlobalModule::UnattendedRun(), c.runScheduled);
        QStringList expected;
        for (QString mission : c.missions)
            expected << (mission.startsWith(QStringLiteral("~/")) ? Data(mission.mid(2)) : mission);
        EXPECT_EQ(GlobalModule::MissionFiles(), expected);
        const QList<GlobalModule::MissionToRun> missions = GlobalModule::MissionsToRun();
        for (const GlobalModule::MissionToRun& mission : missions) {
            EXPECT_EQ(mission.closeAfterRun, c.close);
            EXPECT_EQ(mission.autoSelect, c.autoSelect);
            EXPECT_EQ(mission.retryCount, c.retryCount);
            EXPECT_EQ(mission.retryWait, c.retryWait);
        }
        const GlobalModule::CommandLineSwitches& s = GlobalModule::Switches();
        EXPECT_EQ(s.gbHideLog, c.hideLog);
        EXPECT_EQ(s.gbRerun, c.rerun);
        EXPECT_EQ(s.gbSOSwitch, c.so);
        EXPECT_EQ(s.gbCheckCritic, c.checkCritic);
    }
    // A scheduled run never waits for a person.
    GlobalModule::ResetRunState();
    GlobalModule::SetCommandLineGlobalsFrom(QStringLiteral("START(a)"));
    EXPECT_TRUE(Prompt::Unattended());
}

TEST_F(CommandLineTest, WholeCommandLineSwitchesAndTheClearingCall)
{
    GlobalModule::SetCommandLineGlobalsFrom(QStringLiteral(
        "START(a) HIDELOG RERUN MINIMIZE FORCEDIALUP MISSIONHANGUP CHKCRITIC SLOWSEARCH(5,20) SLOWSUBMIT(10,60)"));
    GlobalModule::CommandLineSwitches s = GlobalModule::Switches();
    EXPECT_TRUE(s.gbMinimize);
    EXPECT_TRUE(s.gbForceDialUp);
    EXPECT_TRUE(s.gbMissionHangUp);
    EXPECT_TRUE(s.gbCheckCritic);
    EXPECT_TRUE(s.gbSlowSearch);
    EXPECT_EQ(s.gnSlowSearchMin, 5);
    EXPECT_EQ(s.gnSlowSearchMax, 20);
    EXPECT_TRUE(s.gbSlowSubmit);
    EXPECT_EQ(s.gnSlowSubmitMin, 10);
    EXPECT_EQ(s.gnSlowSubmitMax, 60);

    GlobalModule::SetCommandLineGlobals(true);
    s = GlobalModule::Switches();
    EXPECT_TRUE(GlobalModule::UnattendedRun());
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{Data(QStringLiteral("a.mis"))});
    EXPECT_TRUE(s.gbHideLog);
    EXPECT_TRUE(s.gbRerun);
    EXPECT_TRUE(s.gbSlowSearch);
    EXPECT_EQ(s.gnSlowSearchMax, 20);
    EXPECT_TRUE(s.gbSlowSubmit);
    EXPECT_FALSE(s.gbMinimize);
    EXPECT_FALSE(s.gbForceDialUp);
    EXPECT_FALSE(s.gbMissionHangUp);
    EXPECT_FALSE(s.gbCheckCritic);

    // Without a comma in its own argument the pair is not taken.
    GlobalModule::ResetRunState();
    GlobalModule::SetCommandLineGlobalsFrom(QStringLiteral("SLOWSEARCH(5) SLOWSUBMIT(1,2)"));
    EXPECT_FALSE(GlobalModule::Switches().gbSlowSearch);
    EXPECT_TRUE(GlobalModule::Switches().gbSlowSubmit);
    EXPECT_FALSE(GlobalModule::UnattendedRun());

    // The process's own command line is what the call without a text parses.
    GlobalModule::ResetRunState();
    CommandLine::SetProcessText(QStringLiteral("START(x) MINIMIZE"));
    GlobalModule::SetCommandLineGlobals(false);
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{Data(QStringLiteral("x.mis"))});
    EXPECT_TRUE(GlobalModule::Switches().gbMinimize);
}

TEST_F(CommandLineTest, SyntaxErrorsAreReportedAndStopTheParse)
{
    struct Case {
        const char* line;
        const char* message;
        qsizetype missions; // -1: the list is left as it was
    };
    const Case cases[] = {
        {"START MINIMIZE", "Please specify the START command in the syntax of START(mission1,mission2,etc)", -1},
        {"START (a) MINIMIZE", "Please specify the START command in the syntax of START(mission1,mission2,etc)", -1},
        {"START(a MINIMIZE", "Please specify the START command in the syntax of START(mission1,mission2,etc)", -1},
        {"START() MINIMIZE", "You must specify a mission to run within the Start command.", 1},
        {"START( , ) MINIMIZE", "You must specify a mission to run within the Start command.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GlobalModule::ResetRunState();
        GlobalModule::SetMissionFiles({QStringLiteral("earlier.mis")});
        TraceLog::Instance().ClearRecent();
        GlobalModule::SetCommandLineGlobalsFrom(QString::fromUtf8(c.line));
        EXPECT_TRUE(GlobalModule::UnattendedRun());
        EXPECT_TRUE(Logged(QString::fromUtf8(c.message)));
        if (c.missions < 0) {
            EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QStringLiteral("earlier.mis")});
        } else {
            EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QString()});
        }
        EXPECT_FALSE(GlobalModule::Switches().gbMinimize); // the rest is not parsed
    }
}

TEST_F(CommandLineTest, StartWithAMissionListFile)
{
    WriteFile(QStringLiteral("list.txt"), "A\r\nB\r\nC,D\r\n");
    WriteFile(QStringLiteral("unix.TXT"), "E\nF, G\n\n/abs/h.smis\n");
    WriteFile(QStringLiteral("empty.txt"), "\r\n");
    WriteFile(QStringLiteral("lists/other.txt"), "X\r\n");
    QDir().mkpath(PathIn(QStringLiteral("elsewhere")));

    struct Case {
        const char* line;
        QStringList missions;
    };
    const Case cases[] = {
        {"START(list.txt)", {"A.mis", "B.mis", "C.mis", "D.mis"}},
        {"START(list.txt,E)", {"A.mis", "B.mis", "C.mis", "D.mis"}},
        {"START(LIST.TXT) CLOSE", {"A.mis", "B.mis", "C.mis", "D.mis"}},
        {"START(unix.TXT)", {"E.mis", "F.mis", "G.mis", "/abs/h.smis"}},
        {"MISSIONPATH(@/lists) START(other.txt)", {"@/lists/X.mis"}},
        {"MISSIONPATH(@/elsewhere) START(@/lists/other.txt)", {"@/elsewhere/X.mis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GlobalModule::ResetRunState();
        GlobalModule::SetCommandLineGlobalsFrom(QString::fromUtf8(c.line).replace(QStringLiteral("@"), Home()));
        QStringList expected;
        for (const QString& mission : c.missions) {
            if (mission.startsWith(QLatin1Char('@')))
                expected << QString(mission).replace(QStringLiteral("@"), Home());
            else
                expected << (mission.startsWith(QLatin1Char('/')) ? mission : Data(mission));
        }
        EXPECT_EQ(GlobalModule::MissionFiles(), expected);
        EXPECT_EQ(GlobalModule::CloseAfterRun(0), QByteArray(c.line).endsWith(" CLOSE"));
    }

    GlobalModule::ResetRunState();
    TraceLog::Instance().ClearRecent();
    GlobalModule::SetCommandLineGlobalsFrom(QStringLiteral("START(empty.txt)"));
    EXPECT_TRUE(Logged(QStringLiteral("You must specify one or more mission names to run within the ")
                       + Data(QStringLiteral("empty.txt"))
                       + QStringLiteral(" mission command file, in comma delimited format.")));
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QString()});

    // A list file that cannot be opened is reported by the file wrapper, then as an empty list.
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    GlobalModule::ResetRunState();
    TraceLog::Instance().ClearRecent();
    GlobalModule::SetCommandLineGlobalsFrom(QStringLiteral("START(missing.txt)"));
    EXPECT_TRUE(Logged(QStringLiteral("missing.txt")));
    EXPECT_EQ(GlobalModule::MissionFiles(), QStringList{QString()});
}
