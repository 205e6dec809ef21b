// The re-entrancy sweep on an update: Help > Download Latest Update in the
// program's main window, against a loopback update server that publishes a
// signed list and one newer file, acted on at each wait the update reaches.

#include "app/shutdown.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/update_lists.h"
#include "tests/support/update_signing_keys.h"
#include "tests/support/wait_sweep.h"
#include "tests/ui/shell/program_window_test.h"
#include "updates/update_run.h"
#include "updates/update_trust_root_for_tests.h"
#include "updates/updates.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Action = WaitSweep::Action;
using Kind = NestedWait::Kind;

const SweepPlace kUpdatePlaces[] = {
#include "tests/sweep/update_places.inc"
};

// The same update with the server gone: the list cannot be fetched and the
// program says so.
const SweepPlace kServerGonePlaces[] = {
#include "tests/sweep/update_server_gone_places.inc"
};

class UpdateSweep : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        GlobalModule::ResetShutdownState();
        GlobalModule::SetExitHook([this](int code) { m_exitCodes << code; });
        ProgramWindowTest::SetUp();
        m_allowSurprises = true;
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl()));
        UpdateTrustRootForTests::Use({m_keys.publicKey});
        CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
        CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(AppIdentity::Instance().UserDataFolder()));
        // The installed product file, and a newer one on the server.
        m_old = ProductBytes(QStringLiteral("1"));
        m_new = ProductBytes(QStringLiteral("2"));
        QFile installed(DataFile());
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(installed.write(m_old), m_old.size());
        installed.close();
        ASSERT_TRUE(GlobalModule::EngineConfig().Load(DataFile()));
        const QByteArray bytes = m_new;
        m_server.Route(QStringLiteral("/updates/engines40.cfg"), [bytes](const LocalHttpServer::Request&) {
            auto answer = LocalHttpServer::Response::Text(bytes, 200, "application/octet-stream");
            answer.delayMs = 30;
            return answer;
        });
        const QByteArray signature = m_keys.SignBase64(m_new);
        m_server.Route(QStringLiteral("/updates/engines40.cfg.sig"), [signature](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(signature);
        });
        PublishNumberedList(m_server, QStringLiteral("/updates/sc_4.ver"),
                            "$engines40.cfg\r\nVERSION=2\r\nMINFILESIZE=10\r\n", m_keys);
        OpenMainWindow();
        m_prompt = std::make_shared<WaitingPrompt>(Prompt::Backend());
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        m_sweep.reset();
        ProgramWindowTest::TearDown();
        UpdateRun::SetHost({});
        UpdateTrustRootForTests::UseBuiltIn();
        GlobalModule::SetExitHook({});
        GlobalModule::ResetShutdownState();
    }

    static QString DataFile() { return AppIdentity::Instance().UserDataFile(QStringLiteral("engines40.cfg")); }

    QByteArray ProductBytes(const QString& version) const
    {
        const QString path = PathIn(QStringLiteral("scratch.cfg"));
        QFile::remove(path);
        ConfigStore store;
        store.Load(path);
        store.Set(QStringLiteral("Version"), version);
        store.Set(QStringLiteral("Google.URL"), QStringLiteral("http://v%1.example/").arg(version));
        EXPECT_TRUE(store.Save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QFile::remove(path);
        return bytes;
    }

    // Help > Download Latest Update, as a person chooses it; the update runs inside.
    void DownloadLatest()
    {
        QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuHelpCommands3"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
    }

    void Do(Action action)
    {
        switch (action) {
        case Action::PressStop: // an update has no Stop: the person presses Esc
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClick(focus, Qt::Key_Escape);
            else
                QTest::keyClick(m_main.get(), Qt::Key_Escape);
            break;
        case Action::CloseWindow: // the main window waits: its close box
            m_main->close();
            break;
        case Action::ChooseExit:
            if (QAction* exit = m_main->findChild<QAction*>(QStringLiteral("mnuFileExit")))
                exit->trigger();
            break;
        case Action::StartAgain:
            if (QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuHelpCommands3")))
                item->trigger();
            break;
        case Action::LetItEnd:
        case Action::AnswerBox:
            break;
        }
    }

    void InstallSweep()
    {
        m_sweep = std::make_unique<WaitSweep>();
        m_sweep->SetEveryReach([this](const NestedWait::Place& place) {
            // Never a second update beside the first.
            if (m_server.RequestCount(QStringLiteral("/updates/sc_4.ver")) > 1)
                ADD_FAILURE() << "a second update at " << place.name;
        });
    }

    void ExpectCameThrough(const std::string& what)
    {
        SCOPED_TRACE(what);
        // The product file is whole: the old one or the new one.
        QFile file(DataFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes == m_old || bytes == m_new) << "a cut product file";
        EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty()) << "downloads left behind";
        // The main window's commands are given back.
        for (const char* name : {"mnuFile", "HelpMenu", "mnuTools"}) {
            QAction* item = modSerpcompass::FindMenuItem(m_main.get(), QString::fromLatin1(name));
            ASSERT_NE(item, nullptr) << name;
            EXPECT_TRUE(item->isEnabled()) << name << " stays disabled";
        }
        if (QAction* item = m_main->findChild<QAction*>(QStringLiteral("mnuHelpCommands3"))) {
            EXPECT_TRUE(item->isEnabled());
        }
    }

    LocalHttpServer m_server;
    UpdateSigningKeys m_keys;
    QByteArray m_old;
    QByteArray m_new;
    QList<int> m_exitCodes;
    std::shared_ptr<WaitingPrompt> m_prompt;
    std::unique_ptr<WaitSweep> m_sweep;
};

TEST_F(UpdateSweep, TheUpdateReachesTheWaitsOfItsTable)
{
    InstallSweep();
    DownloadLatest();
    QFile file(DataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), m_new) << "the newer file was not installed";
    ExpectTheWaitsOf(*m_sweep, kUpdatePlaces, "tests/sweep/update_places.inc");
    ExpectCameThrough("undisturbed");
}

TEST_F(UpdateSweep, TheUpdateWithoutItsServerReachesTheWaitsOfItsTable)
{
    m_server.Stop();
    InstallSweep();
    DownloadLatest();
    QFile file(DataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), m_old);
    ExpectTheWaitsOf(*m_sweep, kServerGonePlaces, "tests/sweep/update_server_gone_places.inc");
    ExpectCameThrough("undisturbed, server gone");
}

class UpdateSweepCase : public UpdateSweep, public testing::WithParamInterface<SweepCase> {
protected:
    void RunTheCase(const SweepCase& c)
    {
        InstallSweep();
        m_sweep->ActAt(c.place, c.action, [this](Action action) { Do(action); });
        DownloadLatest();
        EXPECT_TRUE(m_sweep->Acted()) << "the update never reached " << c.place;
        ExpectCameThrough(c.place + " / " + WaitSweep::Name(c.action));
    }
};
class ServerGoneSweepCase : public UpdateSweepCase {};

TEST_P(UpdateSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    RunTheCase(GetParam());
}

TEST_P(ServerGoneSweepCase, TheProgramComesThroughWhatHappensAtTheWait)
{
    m_server.Stop();
    RunTheCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Waits, UpdateSweepCase, testing::ValuesIn(SweepCases(kUpdatePlaces)), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Waits, ServerGoneSweepCase, testing::ValuesIn(SweepCases(kServerGonePlaces)),
                         SweepCaseName);

} // namespace
