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
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "services/version_specific_info.h"
#include "shell/imain_window_host.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/browser_launcher.h"
#include "updates/updates.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

namespace pending_update_test {

class PendingHost : public IMainWindowHost {
public:
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString&) override {}
};

struct PendingNoLog : GlobalModule::UpdateLogWriter {
    void UpdateLog(const QString&, const QString&, const QString&) override {}
};

struct PendingNoLauncher : BrowserLauncher {
    qint32 ShellOpen(QWidget*, const QString&) override { return 42; }
};

// A program update that an unattended check downloaded and kept for later,
// and the next interactive start that offers it.
class PendingUpdateTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        GlobalModule::SetUpdateLogWriter(std::make_shared<PendingNoLog>());
        BrowserLauncher::SetInstance(std::make_shared<PendingNoLauncher>());
        ASSERT_TRUE(m_server.Start());
        StringCipher::EnsureSodium();
        m_publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        m_secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_publicKey.data()),
                            reinterpret_cast<unsigned char*>(m_secretKey.data()));
        // A start that is not the first and has checked for updates today.
        SettingsFile::Application::Upgraded.Write(QStringLiteral("4.0"));
        SettingsFile::CheckUpdate::LastCheckForAllUpdates.Write(QStringLiteral("2026-03-20"));
        SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl());
        SettingsFile::CheckUpdate::UpdatePublicKey.Write(QString::fromLatin1(m_publicKey.toBase64()));
    }
    void TearDown() override
    {
        Prompt::SetUnattended(false);
        WindowFactory::Instance().Clear();
        BrowserLauncher::SetInstance(nullptr);
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::SetExitHook({});
        GlobalModule::ResetShutdownState();
        CommandLine::SetProcessText(QString());
        GlobalModule::ResetRunState();
        GlobalModule::ResetGlobalState();
        ScriptedDialogsTest::TearDown();
    }

    QByteArray Sign(const QByteArray& bytes) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()),
                             reinterpret_cast<const unsigned char*>(m_secretKey.constData()));
        return signature.toBase64();
    }
    void Publish(const QString& path, const QByteArray& bytes)
    {
        for (const auto& [route, body] : {std::pair{path, bytes}, std::pair{path + QStringLiteral(".sig"), Sign(bytes)}})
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
        PendingHost host;
        MainFormLoad::MDIForm_Load(host);
    }

    LocalHttpServer m_server;
    QByteArray m_publicKey;
    QByteArray m_secretKey;
    QList<int> m_exitCodes;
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
