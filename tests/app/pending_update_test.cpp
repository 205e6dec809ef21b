#include "updates/update_trust_root_for_tests.h"
#include "tests/support/update_lists.h"
#include "tests/app/silent_main_window_host.h"
#include "tests/app/start_up_test.h"

#include "app/command_line.h"
#include "app/main_form_load.h"
#include "app/shutdown.h"
#include "app/window_factory.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/global_stores.h"
#include "services/version_specific_info.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/update_signing_keys.h"
#include "ui/shell/browser_launcher.h"
#include "updates/updates.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace pending_update_test {

// A program update that an unattended check downloaded and kept for later,
// and the next interactive start that offers it.
class PendingUpdateTest : public StartUpTest {
protected:
    void SetUp() override
    {
        StartUpTest::SetUp();
        ASSERT_TRUE(m_server.Start());
        // A start that is not the first and has checked for updates today.
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(QStringLiteral("2026-03-20"));
        SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl());
        UpdateTrustRootForTests::Use({m_keys.publicKey});
    }
    void TearDown() override
    {
        Prompt::SetUnattended(false);
        UpdateTrustRootForTests::UseBuiltIn();
        StartUpTest::TearDown();
    }

    void Publish(const QString& path, const QByteArray& bytes)
    {
        if (path.endsWith(QStringLiteral(".ver"))) {
            PublishNumberedList(m_server, path, bytes, m_keys);
            return;
        }
        for (const auto& [route, body] :
             {std::pair{path, bytes}, std::pair{path + QStringLiteral(".sig"), m_keys.SignBase64(bytes)}})
            m_server.Route(route, [body](const LocalHttpServer::Request&) {
                return LocalHttpServer::Response::Text(body, 200, "application/octet-stream");
            });
    }

    // The scheduled run's check: the installer is downloaded and kept pending.
    QString DownloadUnattended(const QByteArray& setup)
    {
        Publish(QStringLiteral("/setup/setup.exe"), setup);
        Publish(QStringLiteral("/updates/sc_4.ver"),
                "$SC4Setup.exe\r\nVERSION=50000\r\nEXEFILESIZE=" + QByteArray::number(setup.size()) + "\r\n"
                "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/setup/setup.exe")).toLatin1() + "\r\n");
        // The scheduled start loaded the user store from its file.
        GlobalModule::UserConfig().Load(modVersionSpecificInfo::GetUserConfigFile());
        Prompt::SetUnattended(true);
        GlobalModule::SetUnattendedRun(true);
        CUpdates updates;
        EXPECT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 1, {}, false));
        Prompt::SetUnattended(false);
        GlobalModule::SetUnattendedRun(false);
        return GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString();
    }
    // The next start, by a person.
    void InteractiveStart()
    {
        CommandLine::SetProcessText(QString());
        SilentMainWindowHost host;
        MainFormLoad::MDIForm_Load(host);
    }

    LocalHttpServer m_server;
    UpdateSigningKeys m_keys;
};

TEST_F(PendingUpdateTest, AnUpdateKeptByAnUnattendedRunIsStartedVerifiedByTheNextInteractiveStart)
{
    const QString marker = PathIn(QStringLiteral("installed"));
    const QByteArray setup = "#!/bin/sh\necho ran > \"" + marker.toUtf8() + "\"\n";
    const QString pending = DownloadUnattended(setup);
    ASSERT_FALSE(pending.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pending + QStringLiteral(".sig")));
    // Nothing ran during the unattended run, nothing was asked.
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    Prompts().QueueAnswer(PromptAnswer::Yes);
    InteractiveStart();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Program Update is Pending"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
    // The program ends for the installer, and the update is no longer pending.
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    EXPECT_TRUE(GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString().isEmpty());
}

TEST_F(PendingUpdateTest, APendingUpdateChangedAfterItsDownloadNeverRuns)
{
    const QString marker = PathIn(QStringLiteral("installed"));
    const QByteArray setup = "#!/bin/sh\necho ran > \"" + marker.toUtf8() + "\"\n";
    const QString pending = DownloadUnattended(setup);
    ASSERT_FALSE(pending.isEmpty());
    // Someone changes the kept installer after its signature was checked.
    {
        QFile file(pending);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("echo tampered > \"" + marker.toUtf8() + "\"\n");
    }
    Prompts().QueueAnswer(PromptAnswer::Yes);
    InteractiveStart();
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    // Give a wrongly started process the time to show itself.
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(m_exitCodes.isEmpty());
    EXPECT_TRUE(GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString().isEmpty());
}

} // namespace pending_update_test
