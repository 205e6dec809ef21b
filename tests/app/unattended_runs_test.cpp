#include "tests/app/silent_main_window_host.h"
#include "tests/app/start_up_test.h"

#include "app/command_line.h"
#include "app/shutdown.h"
#include "app/unattended_runs.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "services/global_stores.h"
#include "shell/imain_window_host.h"
#include "tests/support/qstring_printer.h"
#include "ui/shell/browser_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Everything the runs did, in order: "open:<name>:<last>", "unload:<name>",
// "row:<name>|<status>", "log opened", "exit:<code>".
struct Journal {
    QStringList events;
};

class RecordingLog : public GlobalModule::UpdateLogWriter {
public:
    explicit RecordingLog(Journal& journal) : m_journal(journal) {}
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        m_journal.events << QStringLiteral("row:%1|%2").arg(QFileInfo(sMission).fileName(), sStatus);
        m_messages << sMessage;
    }
    QStringList m_messages;

private:
    Journal& m_journal;
};

class RecordingLauncher : public BrowserLauncher {
public:
    explicit RecordingLauncher(Journal& journal) : m_journal(journal) {}
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        m_journal.events << QStringLiteral("log opened");
        m_opened << fileName;
        return 42;
    }
    QStringList m_opened;

private:
    Journal& m_journal;
};

// A mission window whose run goes by its file name: "ok…" completes, "fail…"
// fails, "retry…" fails asking for a retry event, "stop…" is stopped by the
// person, "broken…" cannot open its file. Except for "broken", the outcome
// comes later, from the event loop, as a real run's end does.
class FakeMissionWindow : public IMissionWindowHandle {
public:
    explicit FakeMissionWindow(Journal& journal) : m_journal(journal) {}

    void OpenMission(const QString& path, bool lastOfItsType) override
    {
        m_name = QFileInfo(path).fileName();
        m_journal.events << QStringLiteral("open:%1:%2").arg(m_name, lastOfItsType ? "last" : "-");
        const int index = GlobalModule::CurrentMissionIndex();
        if (m_name.startsWith(QLatin1String("broken"))) {
            GlobalModule::UpdateLog(path, QStringLiteral("cannot read"), QStringLiteral("Failed"));
            GlobalModule::ClearMissionFile(index);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, path, index] {
                if (m_name.startsWith(QLatin1String("stop"))) {
                    GlobalModule::SetUnattendedRun(false);
                } else {
                    m_retry = m_name.startsWith(QLatin1String("retry"));
                    const bool ok = m_name.startsWith(QLatin1String("ok"));
                    GlobalModule::UpdateLog(path, QString(), ok ? QStringLiteral("Completed") : QStringLiteral("Failed"));
                }
                GlobalModule::ClearMissionFile(index);
            },
            Qt::QueuedConnection);
    }
    bool RetryEventNeeded() const override { return m_retry; }
    void Unload() override { m_journal.events << QStringLiteral("unload:") + m_name; }

private:
    Journal& m_journal;
    QString m_name;
    bool m_retry = false;
};

class UnattendedRunsTest : public StartUpTest {
protected:
    UnattendedRunsTest() : StartUpTest(QDateTime(QDate(2026, 3, 4), QTime(3, 0))) {}

    void SetUp() override
    {
        StartUpTest::SetUp();
        // The exit, the update log and the browser go into the journal.
        GlobalModule::SetExitHook([this](int code) { m_journal.events << QStringLiteral("exit:%1").arg(code); });
        m_log = std::make_shared<RecordingLog>(m_journal);
        GlobalModule::SetUpdateLogWriter(m_log);
        m_launcher = std::make_shared<RecordingLauncher>(m_journal);
        BrowserLauncher::SetInstance(m_launcher);
        for (int type : {WindowFactory::ReporterMission, WindowFactory::SubmitterMission})
            WindowFactory::Instance().RegisterMissionWindow(
                type, [this] { return std::make_shared<FakeMissionWindow>(m_journal); });
    }
    // Starts the program's unattended part as the scheduler would: the command
    // line parsed, then the runs.
    void RunWith(const QString& commandLine)
    {
        CommandLine::SetProcessText(commandLine);
        GlobalModule::SetCommandLineGlobals(false);
        UnattendedRuns::Run(m_host);
    }

    Journal m_journal;
    SilentMainWindowHost m_host;
    std::shared_ptr<RecordingLog> m_log;
    std::shared_ptr<RecordingLauncher> m_launcher;
};

TEST_F(UnattendedRunsTest, TheListRunsInOrderAndEachEndingFindsItsWindow)
{
    struct Case {
        const char* commandLine;
        QStringList events;
        bool stillScheduled;
    };
    const QList<Case> cases{
        // Two Reporter missions and a Submitter one: only the last of each kind is
        // "last"; every window is unloaded after its entry (the last one again
        // after an entry that opened none).
        {"START(ok1.mis,ok2.mis,ok3.smis) HIDELOG",
         {"open:ok1.mis:-", "row:ok1.mis|Completed", "unload:ok1.mis", "open:ok2.mis:last",
          "row:ok2.mis|Completed", "unload:ok2.mis", "open:ok3.smis:last", "row:ok3.smis|Completed",
          "unload:ok3.smis"},
         true},
        // Endings in any letter case; an unknown ending and an empty name get a
        // "Failed" row and the batch goes on.
        {"START(ok1.MiS,c.xyz,ok2.SMIS) HIDELOG",
         {"open:ok1.MiS:last", "row:ok1.MiS|Completed", "unload:ok1.MiS", "row:c.xyz|Failed", "unload:ok1.MiS",
          "open:ok2.SMIS:last", "row:ok2.SMIS|Completed", "unload:ok2.SMIS"},
         true},
        // /SO: Reporter and link entries are skipped without a row; Submitter ones run.
        {"START(ok1.mis,ok2.smis,x.snm) /SO HIDELOG",
         {"open:ok2.smis:last", "row:ok2.smis|Completed", "unload:ok2.smis", "unload:ok2.smis"},
         true},
        // A window that cannot read its file logs and empties its entry at once;
        // a failed run does not stop the batch.
        {"START(broken.mis,fail.mis,ok.smis) HIDELOG",
         {"open:broken.mis:-", "row:broken.mis|Failed", "unload:broken.mis", "open:fail.mis:last",
          "row:fail.mis|Failed", "unload:fail.mis", "open:ok.smis:last", "row:ok.smis|Completed",
          "unload:ok.smis"},
         true},
        // Stopping the first of three: the others are not opened and the log is
        // not opened (HIDELOG is not given); CLOSE is still honoured.
        {"START(stop.mis,ok2.mis,ok3.mis) CLOSE",
         {"open:stop.mis:-", "unload:stop.mis", "exit:0"},
         false},
        // The log opens after the last entry; HANGUP (any letter case) ends the
        // scheduled state, then CLOSE ends the program.
        {"START(ok.mis) hangup CLOSE",
         {"open:ok.mis:last", "row:ok.mis|Completed", "unload:ok.mis", "log opened", "exit:0"},
         false},
        // HANGUP inside another word is no switch.
        {"START(ok.mis) HIDELOG MISSIONPATH(/tmp/HANGUP)",
         {"open:ok.mis:last", "row:ok.mis|Completed", "unload:ok.mis"},
         true},
        // A link mission without the link component: one row; the run goes on.
        {"START(a.snm,ok.mis) HIDELOG",
         {"row:a.snm|Failed", "open:ok.mis:last", "row:ok.mis|Completed", "unload:ok.mis"},
         true},
        // A START list left empty (after its syntax message) still runs the end:
        // the log opens and CLOSE ends the program.
        {"START CLOSE",
         {"log opened", "exit:0"},
         true},
        // START() leaves one empty entry: a "Failed" row, then the end as
        // usual, with the code of a failed mission.
        {"START() CLOSE",
         {"row:|Failed", "log opened", "exit:3"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        m_journal.events.clear();
        GlobalModule::ResetRunState();
        GlobalModule::ResetShutdownState();
        RunWith(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(m_journal.events, c.events);
        EXPECT_EQ(GlobalModule::UnattendedRun(), c.stillScheduled);
        for (const QString& entry : GlobalModule::MissionFiles())
            EXPECT_TRUE(entry.isEmpty() || !c.stillScheduled) << entry.toStdString();
    }
    // Only the empty START list asked a question (its syntax message, answered
    // unattended); nothing waited for a person.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(UnattendedRunsTest, RowsCarryTheReasonAndTheLogIsTheSchedulersPage)
{
    RunWith(QStringLiteral("START(c.xyz,a.snm,x.cmis)"));
    ASSERT_EQ(m_log->m_messages.size(), 3);
    EXPECT_TRUE(m_log->m_messages.at(0).startsWith(QLatin1String("File type not recognized.")));
    EXPECT_TRUE(m_log->m_messages.at(1).startsWith(QLatin1String("Anchor Sentry is not installed.")));
    EXPECT_TRUE(m_log->m_messages.at(2).startsWith(QLatin1String("File type not recognized.")));
    EXPECT_EQ(m_launcher->m_opened, QStringList{GlobalModule::SchedulerLogFile()});

    // A kind no window is registered for fails its entry the same way.
    WindowFactory::Instance().Clear();
    m_journal.events.clear();
    RunWith(QStringLiteral("START(a.mis,b.smis) HIDELOG"));
    EXPECT_EQ(m_journal.events, (QStringList{"row:a.mis|Failed", "row:b.smis|Failed"}));
}

TEST_F(UnattendedRunsTest, FailedRunsAskingForARetryWriteOneRetryEvent)
{
    const QString ini = AppIdentity::Instance().SchedulerIniFile();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    const QString commandLine = QStringLiteral("START(retry1.smis,ok.mis,retry2.smis) RERUN HIDELOG");
    WriteFile(QDir(Home()).relativeFilePath(ini),
              QStringLiteral("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=Nightly run of retry\n[Event1]\n"
                             "StartTime=2026-03-03 02:00:00\nCommandLine=%1\n")
                  .arg(commandLine)
                  .toUtf8());
    RunWith(commandLine);
    EXPECT_EQ(IniFile::ReadValue(ini, QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QString()),
              QStringLiteral("2"));

    // Without a failed run asking for it, nothing is written.
    GlobalModule::ResetRunState();
    RunWith(QStringLiteral("START(ok1.smis,fail.smis) RERUN HIDELOG"));
    EXPECT_EQ(IniFile::ReadValue(ini, QStringLiteral("Globals"), QStringLiteral("MaxEventID"), QString()),
              QStringLiteral("2"));
}

TEST_F(UnattendedRunsTest, TheRunsLeaveTheSwitchesClearedAndTheHangUpSilent)
{
    RunWith(QStringLiteral("START(ok.mis) HIDELOG MINIMIZE CHKCRITIC"));
    EXPECT_TRUE(GlobalModule::SilentHangUp());
    EXPECT_FALSE(GlobalModule::Switches().gbMinimize);
    EXPECT_FALSE(GlobalModule::Switches().gbCheckCritic);
    // HIDELOG and the list stay as the first parse left them.
    EXPECT_TRUE(GlobalModule::Switches().gbHideLog);
    EXPECT_EQ(GlobalModule::MissionFiles().size(), 1);
    EXPECT_EQ(GlobalModule::CurrentMissionIndex(), 0);
}

} // namespace
