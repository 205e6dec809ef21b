// SchedulerSetup against stand-in systemctl and crontab programs on PATH that
// record their calls and keep the crontab in a file.
#include "scheduler/scheduler_setup.h"

#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const char* const SystemctlStub = R"STUB(#!/bin/sh
echo "$*" >> "$STUB_DIR/systemctl.log"
case "$2" in
show-environment) [ -n "$STUB_NO_SYSTEMD" ] && exit 1; exit 0 ;;
is-enabled) [ -f "$STUB_DIR/enabled" ] && exit 0; exit 1 ;;
enable) touch "$STUB_DIR/enabled" ;;
disable) rm -f "$STUB_DIR/enabled" ;;
esac
exit 0
)STUB";

const char* const CrontabStub = R"STUB(#!/bin/sh
case "$1" in
-l) [ -f "$STUB_DIR/crontab" ] || { echo "no crontab for user" >&2; exit 1; }; cat "$STUB_DIR/crontab" ;;
-) cat > "$STUB_DIR/crontab" ;;
esac
)STUB";

class SchedulerSetupTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_bin = PathIn(QStringLiteral("bin"));
        QDir().mkpath(m_bin);
        for (const auto& [name, text] : {std::pair{"systemctl", SystemctlStub}, std::pair{"crontab", CrontabStub}}) {
            const QString path = WriteFile(QStringLiteral("bin/") + QString::fromLatin1(name), text);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        Save("PATH", (m_bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        Save("STUB_DIR", Home().toUtf8());
        Save("XDG_CONFIG_HOME", PathIn(QStringLiteral("config")).toUtf8());
        Save("STUB_NO_SYSTEMD", {});
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
        TempHomeTest::TearDown();
    }
    void Save(const char* name, const QByteArray& value)
    {
        m_saved << std::pair{QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()};
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString Crontab() const { return QString::fromUtf8(ReadFile(PathIn(QStringLiteral("crontab")))); }
    QStringList SystemctlCalls() const
    {
        return QString::fromUtf8(ReadFile(PathIn(QStringLiteral("systemctl.log")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString m_bin;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    QList<std::pair<QByteArray, QByteArray>> m_saved;
};

TEST_F(SchedulerSetupTest, TheTimerUnitsAreWrittenAndEnabledThenRemoved)
{
    SchedulerSetup setup(QStringLiteral("/opt/rw 1/rankwright-scheduler"));
    EXPECT_EQ(setup.Available(), SchedulerSetup::Kind::SystemdTimer);
    EXPECT_EQ(setup.Installed(), SchedulerSetup::Kind::None);
    ASSERT_TRUE(setup.Install(SchedulerSetup::Kind::SystemdTimer));
    EXPECT_EQ(setup.Installed(), SchedulerSetup::Kind::SystemdTimer);
    EXPECT_EQ(setup.TimerFile(), PathIn(QStringLiteral("config/systemd/user/rankwright-scheduler.timer")));
    const QString service = QString::fromUtf8(ReadFile(setup.TimerServiceFile()));
    EXPECT_TRUE(service.contains(QStringLiteral("\nType=oneshot\n")));
    EXPECT_TRUE(service.contains(QStringLiteral("\nKillMode=process\n")));
    EXPECT_TRUE(service.contains(QStringLiteral("\nEnvironment=\"RANKWRIGHT_HOME=") + Home() + QStringLiteral("\"\n")));
    EXPECT_TRUE(service.contains(QStringLiteral("\nExecStart=\"/opt/rw 1/rankwright-scheduler\" run\n")));
    const QString timer = QString::fromUtf8(ReadFile(setup.TimerFile()));
    EXPECT_TRUE(timer.contains(QStringLiteral("OnCalendar=*-*-* *:*:00")));
    EXPECT_TRUE(timer.contains(QStringLiteral("WantedBy=timers.target")));
    EXPECT_TRUE(SystemctlCalls().contains(QStringLiteral("--user daemon-reload")));
    EXPECT_TRUE(SystemctlCalls().contains(QStringLiteral("--user enable --now rankwright-scheduler.timer")));

    ASSERT_TRUE(setup.Remove());
    EXPECT_FALSE(QFile::exists(setup.TimerFile()));
    EXPECT_FALSE(QFile::exists(setup.TimerServiceFile()));
    EXPECT_TRUE(SystemctlCalls().contains(QStringLiteral("--user disable --now rankwright-scheduler.timer")));
    EXPECT_EQ(setup.Installed(), SchedulerSetup::Kind::None);
}

// With the installation's key in the desktop's secret service, the way chosen
// says what it means for the stored passwords of scheduled runs; with the key
// in its file, nothing needs saying.
TEST_F(SchedulerSetupTest, TheWayChosenSaysWhetherScheduledRunsReadTheStoredPasswords)
{
    EXPECT_TRUE(SchedulerSetup::PasswordsNote(SchedulerSetup::Kind::Crontab).isEmpty());
    WriteFile(QStringLiteral("rankwright.keyplace"), "Identity=0123456789abcdef\nPlace=KeyFile\n");
    EXPECT_TRUE(SchedulerSetup::PasswordsNote(SchedulerSetup::Kind::Crontab).isEmpty());
    WriteFile(QStringLiteral("rankwright.keyplace"), "Identity=0123456789abcdef\nPlace=SecretService\n");
    EXPECT_TRUE(SchedulerSetup::PasswordsNote(SchedulerSetup::Kind::Crontab)
                    .contains(QStringLiteral("scheduled runs will not read the stored passwords")));
    EXPECT_TRUE(SchedulerSetup::PasswordsNote(SchedulerSetup::Kind::SystemdTimer)
                    .contains(QStringLiteral("stays locked until you log in")));

    // Offered from a window: set up, and told.
    qputenv("STUB_NO_SYSTEMD", "1");
    SchedulerSetup setup(PathIn(QStringLiteral("bin/rankwright-scheduler")));
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    ASSERT_TRUE(setup.OfferInstall());
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_TRUE(m_prompt->Questions().at(1).text.endsWith(SchedulerSetup::PasswordsNote(SchedulerSetup::Kind::Crontab)));
    qunsetenv("STUB_NO_SYSTEMD");
}

TEST_F(SchedulerSetupTest, OurCrontabLineIsAddedAndRemovedAloneWithItsPathShellQuoted)
{
    qputenv("STUB_NO_SYSTEMD", "1");
    WriteFile(QStringLiteral("crontab"), "MAILTO=me\n0 5 * * * backup.sh # nightly\n");
    const QString program = PathIn(QStringLiteral("it's 100%/rankwright-scheduler"));
    SchedulerSetup setup(program);
    EXPECT_EQ(setup.Available(), SchedulerSetup::Kind::Crontab);
    ASSERT_TRUE(setup.Install(SchedulerSetup::Kind::Crontab));
    ASSERT_TRUE(setup.Install(SchedulerSetup::Kind::Crontab)); // once only
    const QStringList lines = Crontab().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("MAILTO=me"), QStringLiteral("0 5 * * * backup.sh # nightly")}));
    EXPECT_EQ(setup.Installed(), SchedulerSetup::Kind::Crontab);

    // The shell that cron starts reads the command back to the same words
    // (cron itself turns "\%" into "%").
    QString command = lines.at(2).mid(QStringLiteral("* * * * * ").size());
    ASSERT_TRUE(command.endsWith(QStringLiteral(" ") + SchedulerSetup::Marker()));
    command.chop(SchedulerSetup::Marker().size());
    command.replace(QStringLiteral("\\%"), QStringLiteral("%"));
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("set -- ") + command + QStringLiteral("; printf '%s\\n' \"$@\"")});
    ASSERT_TRUE(shell.waitForFinished(5000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
              QStringLiteral("RANKWRIGHT_HOME=") + Home() + QLatin1Char('\n') + program + QStringLiteral("\nrun\n"));

    ASSERT_TRUE(setup.Remove());
    EXPECT_EQ(Crontab(), QStringLiteral("MAILTO=me\n0 5 * * * backup.sh # nightly\n"));
}

TEST_F(SchedulerSetupTest, TheOfferNamesWhatItAddsAndNoWritesNothing)
{
    WriteFile(QStringLiteral("crontab"), "0 5 * * * backup.sh\n");
    SchedulerSetup setup(QStringLiteral("/opt/rw/rankwright-scheduler"));
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(setup.OfferInstall());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().first().text.contains(setup.TimerFile()));
    EXPECT_TRUE(m_prompt->Questions().first().text.contains(setup.TimerServiceFile()));
    EXPECT_FALSE(QFile::exists(setup.TimerFile()));
    EXPECT_FALSE(SystemctlCalls().join(QLatin1Char('\n')).contains(QStringLiteral("enable")));
    EXPECT_EQ(Crontab(), QStringLiteral("0 5 * * * backup.sh\n"));

    qputenv("STUB_NO_SYSTEMD", "1");
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(setup.OfferInstall());
    EXPECT_TRUE(m_prompt->Questions().last().text.contains(setup.CrontabLine()));
    EXPECT_EQ(Crontab(), QStringLiteral("0 5 * * * backup.sh\n"));

    m_prompt->QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(setup.OfferInstall());
    EXPECT_EQ(Crontab(), QStringLiteral("0 5 * * * backup.sh\n") + setup.CrontabLine() + QLatin1Char('\n'));
}

} // namespace
