// Help > Download Latest Update as a person meets it when a new program is
// offered: the installer downloads from the update server (on loopback), and
// the tool bar's Stop stops it.

#include "tests/app/person_road_test.h"

#include "tests/support/local_http_server.h"
#include "tests/support/update_lists.h"
#include "tests/support/update_signing_keys.h"
#include "updates/update_trust_root_for_tests.h"
#include "ui/shell/cool_bar.h"
#include "updates/updates.h"

#include <QElapsedTimer>

namespace {

using namespace person_road;

class UpdateStopRoadTest : public PersonRoadTest {
protected:
    void SetUp() override
    {
        PersonRoadTest::SetUp();
        ASSERT_TRUE(m_server.Start());
        SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl());
        UpdateTrustRootForTests::Use({m_keys.publicKey});
    }
    void TearDown() override
    {
        UpdateTrustRootForTests::UseBuiltIn();
        PersonRoadTest::TearDown();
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

    LocalHttpServer m_server;
    UpdateSigningKeys m_keys;
};

// The installer answers slowly; the person presses Stop on the tool bar while
// it downloads (the Mission Manager in front, which has no mission to stop)
// and says Yes to the question: the download ends at once, nothing is kept or
// started, and the tool bar is as it was.
TEST_F(UpdateStopRoadTest, StopOnTheToolBarStopsAnInstallerDownload)
{
    const QByteArray setup = "#!/bin/sh\nexit 0\n";
    m_server.Route(QStringLiteral("/setup/scobsidianupd.exe"), [setup](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response = LocalHttpServer::Response::Text(setup, 200, "application/octet-stream");
        response.delayMs = 20000;
        return response;
    });
    Publish(QStringLiteral("/updates/sc_4.ver"),
            "$scobsidianupd.exe\r\nVERSION=50000\r\nTIMEOUT=60\r\nEXEFILESIZE=" + QByteArray::number(setup.size())
                + "\r\nINSTALLEXEURL=" + m_server.Url(QStringLiteral("/setup/scobsidianupd.exe")).toLatin1() + "\r\n");
    int ends = 0;
    CUpdates::SetTerminateProgram([&](bool) {
        ++ends;
        return true;
    });

    // The Mission Manager is the active window: it has no mission to stop.
    QTest::mouseClick(Main().SideBar()->ItemButton(QStringLiteral("Reporter")), Qt::LeftButton);
    ASSERT_NE(qobject_cast<frmMissionManager*>(ActiveChild()), nullptr);

    CoolBar* bar = Main().Toolbar();
    const QString stopTip = bar->ButtonToolTip(6);
    QString tipDuringDownload;
    bool stopEnabled = false;
    bool menusDisabled = false;
    QElapsedTimer sinceStop;
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (m_server.RequestCount(QStringLiteral("/setup/scobsidianupd.exe")) == 0)
            return;
        person.stop();
        tipDuringDownload = bar->ButtonToolTip(6);
        stopEnabled = bar->Button(6)->isEnabled();
        const QAction* help = modSerpcompass::FindMenuItem(&Main(), QStringLiteral("HelpMenu"));
        menusDisabled = help != nullptr && !help->isEnabled();
        sinceStop.start();
        QTest::mouseClick(bar->Button(6), Qt::LeftButton);
    });
    person.start();
    Prompts().QueueAnswer(PromptAnswer::Yes); // abort the download? Yes
    ChooseMenuItem(m_window.get(), QStringLiteral("HelpMenu"), QStringLiteral("mnuHelpCommands3"));
    person.stop();

    ASSERT_TRUE(sinceStop.isValid()) << "the installer was never asked for";
    EXPECT_LT(sinceStop.elapsed(), 10000) << "the download went on after Stop";
    EXPECT_EQ(tipDuringDownload, QStringLiteral("Stop the current download"));
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(menusDisabled);
    // Asked once, and nothing more: a stopped download is no failure.
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("Are you sure you want to abort the download?"));
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(QFileInfo::exists(CUpdates::DownloadFolder() + QStringLiteral("/scobsidianupd.exe")));
    // The tool bar and the menus are as before the run.
    EXPECT_EQ(bar->ButtonToolTip(6), stopTip);
    EXPECT_FALSE(GlobalModule::DownloadingUpdate());
    EXPECT_FALSE(Main().StoppedFromEXEUpload());
    const QAction* help = modSerpcompass::FindMenuItem(&Main(), QStringLiteral("HelpMenu"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    CUpdates::SetTerminateProgram({});
}

} // namespace
