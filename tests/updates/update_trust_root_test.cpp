/*
 * Runs the updater against a loopback server to see which lists of updates it accepts while
 * settings, migrated data and the user configuration change around it. A case arranges the stores,
 * publishes a list with its signature, calls GetVerFile and compares the refusal text and the
 * accepted serial number. That number is read back from the user configuration, which is why cases
 * delete, damage or migrate that file and then load it again. The last test takes the keys away
 * and checks that no request goes out and that the reason is told.
 */
#include "tests/updates/update_server_test.h"

#include "updates/update_run.h"
#include "updates/update_trust_root.h"
#include "updates/update_trust_root_for_tests.h"
#include "updates/updates.h"
#include "updates/upgrade_mgr.h"

#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "services/global_stores.h"
#include "services/version_specific_info.h"
#include "settings/imigrate_data_files.h"
#include "shell/settings_file.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A store file of the earlier Windows version, texts only.
QByteArray EarlierStore(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    // The layout is a count of entries, then for each one the key length, the key, the number 8,
    // the value length and the value, with numbers of two bytes. One entry with an 8-byte key and
    // a 14-byte value takes 2 + 2 + 8 + 2 + 2 + 14 = 30 bytes.
    QByteArray bytes;
    const auto number = [&bytes](qint16 value) {
        char b[2];
        // The low byte comes first whatever the host's byte order is.
        qToLittleEndian(value, b);
        bytes.append(b, 2);
    };
    number(qint16(entries.size()));
    for (const auto& [key, value] : entries) {
        number(qint16(key.size()));
        bytes.append(key);
        number(8);
        number(qint16(value.size()));
        bytes.append(value);
    }
    return bytes;
}

// Nothing but the maker's key built into the program decides what counts as
// signed: no settings file, no migration, no lost user configuration.
class UpdateTrustRootTest : public UpdateServerTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it sets up the temporary home and resets the stores, and the
        // user configuration is loaded after that.
        UpdateServerTest::SetUp();
        modVersionSpecificInfo::ResetUserConfigFile();
        LoadUserConfig();
    }
    void TearDown() override
    {
        modVersionSpecificInfo::ResetUserConfigFile();
        UpdateServerTest::TearDown();
    }
    static void LoadUserConfig()
    {
        // Dropping the stores in memory first makes the load show what the file holds, as a new
        // start of the program would.
        GlobalModule::ResetGlobalState();
        GlobalModule::UserConfig().Load(modVersionSpecificInfo::GetUserConfigFile());
    }
    // A list of one section, numbered and naming its file, signed with the keys given.
    void PublishList(const QByteArray& text, const UpdateSigningKeys& keys)
    {
        // The text is served as given. PublishSigned would number a ".ver" list and sign it with
        // m_keys, while the cases also need a list without a number and one signed by m_stranger.
        const QString list = QStringLiteral("/updates/sc_4.ver");
        m_server.Route(list, [text](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(text); });
        const QByteArray signature = keys.SignBase64(text);
        m_server.Route(list + QStringLiteral(".sig"),
                       [signature](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(signature); });
    }
    QByteArray Numbered(int serial) const
    {
        // The list names these bytes as the content of its file, but no route serves them: the
        // tests here read the list and install no component.
        const QByteArray file = "Google.URL=http://chosen.example/\r\n";
        return NumberedList("$engines40.cfg\r\nVERSION=9\r\n", serial, [file](const QString&) { return file; });
    }
    void AcceptNumberedList(int serial)
    {
        // The number is raised through a real GetVerFile, so it is stored by the program's own
        // code and not planted by the test.
        PublishList(Numbered(serial), m_keys);
        CUpdates updates;
        ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver"))) << updates.FailureReason().toStdString();
        ASSERT_EQ(CUpdates::AcceptedSerial(), serial);
    }
    // The earlier Windows installation of the first-start migration, with the settings given.
    void RunMigration(const QByteArray& oldIni)
    {
        // Builds a Wine-like prefix in which drive_c stands for C:. The WindowsDirectory setting
        // leads to SERPCO.INI, whose Path leads to the old program folder with its settings and
        // its user store.
        const QString prefix = PathIn(QStringLiteral("wine"));
        const QString old = prefix + QStringLiteral("/drive_c/Program Files/Serpco");
        ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/windows")));
        ASSERT_TRUE(QDir().mkpath(old));
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("WindowsDirectory"), prefix + QStringLiteral("/drive_c/windows"));
        WriteFile(QStringLiteral("wine/drive_c/windows/SERPCO.INI"), "[Application]\r\nPath=C:\\Program Files\\Serpco\\\r\n");
        WriteFile(QStringLiteral("wine/drive_c/Program Files/Serpco/SC.exe"), "MZ");
        WriteFile(QStringLiteral("wine/drive_c/Program Files/Serpco/serpco20.ini"), oldIni);
        WriteFile(QStringLiteral("wine/drive_c/Program Files/Serpco/scuser20.cfg"),
                  EarlierStore({{"SMTPfrom", "me@example.com"}}));
        RegisterMigrateDataFiles(nullptr);
        // Upgrade takes these answers in this order, Yes and then Ok, so they have to be queued
        // before it runs.
        m_prompt->QueueAnswer(PromptAnswer::Yes);
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        CUpgradeMgr manager;
        bool did = false;
        manager.Upgrade(did);
        ASSERT_TRUE(did);
        // Loading again lets the caller see the user configuration as the migration left it on
        // disk.
        LoadUserConfig();
    }
    QByteArray OldIniWithKey(const UpdateSigningKeys& keys) const
    {
        // The key and the server address travel in the same old section. The address showing up in
        // the new settings proves that the section was carried over, so the refusal is not due to
        // a migration that did nothing.
        return "[Application]\r\nVersion=2.0\r\n[Check Update]\r\nUpdatePublicKey=" + keys.publicKey.toBase64()
               + "\r\nUpdateServer=" + m_server.BaseUrl().toLatin1() + "\r\n";
    }

    // Its public half is not passed to UpdateTrustRootForTests, so a list signed with it must fail
    // to verify.
    const UpdateSigningKeys m_stranger;
};

TEST_F(UpdateTrustRootTest, NoSettingNoMigrationAndNoLostUserConfigurationMakesAListCount)
{
    const QString earlierForm = QStringLiteral(
        "The list of updates was refused: it is of an earlier form (it has no number, SERIAL), which this program "
        "does not accept.");
    const QString notVerified = QStringLiteral("The list of updates was refused: its signature does not verify.");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"a key in rankwright.ini",
         [&] {
             // The key in the settings does match the list's signature, so the list would pass if
             // this setting had a say.
             IniFile::WriteValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Check Update"),
                                 QStringLiteral("UpdatePublicKey"), QString::fromLatin1(m_stranger.publicKey.toBase64()));
             PublishList(Numbered(1), m_stranger);
         },
         notVerified},
        {"a key carried by the first-start migration",
         [&] {
             RunMigration(OldIniWithKey(m_stranger));
             // The earlier settings were carried over, the server with them.
             EXPECT_EQ(SettingsFile::CheckUpdate::UpdateServer.Text(), m_server.BaseUrl());
             PublishList(Numbered(1), m_stranger);
         },
         notVerified},
        {"the migration after a numbered list was accepted",
         [&] {
             AcceptNumberedList(5);
             RunMigration(OldIniWithKey(m_stranger));
             EXPECT_EQ(CUpdates::AcceptedSerial(), 5);
             // The list has a valid signature from m_keys and is refused for its number alone, as
             // 3 is below the accepted 5.
             PublishList(Numbered(3), m_keys);
         },
         QStringLiteral("The list of updates was refused: it is older than the list already accepted (number 3, "
                        "below 5).")},
        {"a deleted user configuration after a numbered list",
         [&] {
             AcceptNumberedList(5);
             ASSERT_TRUE(QFile::remove(modVersionSpecificInfo::GetUserConfigFile()));
             LoadUserConfig();
             EXPECT_EQ(CUpdates::AcceptedSerial(), 0);
             // With the number back at 0 there is nothing left to compare with, so the refusal has
             // to come from the missing SERIAL.
             PublishList("$engines40.cfg\r\nVERSION=9\r\n", m_keys);
         },
         earlierForm},
        {"a damaged user configuration after a numbered list",
         [&] {
             AcceptNumberedList(5);
             // The length is given because the text begins with a zero byte, at which a plain C
             // string would end: 2 bytes and 8 characters make 10.
             WriteFile(QStringLiteral("scuser40.cfg"), QByteArray("\x00\xff garbage", 10));
             LoadUserConfig();
             PublishList("$engines40.cfg\r\nVERSION=9\r\n", m_keys);
         },
         earlierForm},
        {"a list of the earlier form", [&] { PublishList("$engines40.cfg\r\nVERSION=9\r\n", m_keys); }, earlierForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Removing both files and loading again keeps an accepted
        // number or a planted key from reaching the next case; the server address goes with the
        // settings file and is written anew.
        QFile::remove(modVersionSpecificInfo::GetUserConfigFile());
        QFile::remove(AppIdentity::Instance().SettingsFile());
        ASSERT_TRUE(SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl()));
        LoadUserConfig();
        m_prompt->Clear();
        c.arrange();
        // Read after the arrangement, which may itself raise the number, so the last check shows
        // that the refusal left it alone.
        const qint64 serial = CUpdates::AcceptedSerial();
        CUpdates updates;
        EXPECT_FALSE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        EXPECT_TRUE(updates.Sections().isEmpty());
        EXPECT_EQ(updates.Refusal(), c.refusal);
        EXPECT_EQ(CUpdates::AcceptedSerial(), serial);
    }
}

TEST_F(UpdateTrustRootTest, ABuildWithoutAKeyNeverAsksTheServerAndSaysWhyWhereverACheckStarts)
{
    struct Status : GlobalModule::StatusLineWriter {
        QStringList logged;
        void SetStatus(const QString& text, double, double, bool, bool log) override
        {
            if (log)
                logged << text;
        }
    };
    const auto status = std::make_shared<Status>();
    GlobalModule::SetStatusLineWriter(status);
    UpdateTrustRootForTests::Use({});
    // The list is properly numbered and signed, so the missing key is the one thing that stops the
    // check.
    PublishSigned(QStringLiteral("/updates/sc_4.ver"), "$engines40.cfg\r\nVERSION=9\r\n");
    ASSERT_FALSE(UpdateTrustRoot::HasKey());
    EXPECT_TRUE(UpdateTrustRoot::NoKeyText().contains(QStringLiteral("checks no program updates")));

    // Help > Download Latest Update...: a box says why.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(UpdateRun::GetUpdates(true, true, false));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().text, UpdateTrustRoot::NoKeyText());
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Updates Not Checked"));
    // A mission's check and the quiet checks: the status line and its log say why.
    EXPECT_FALSE(UpdateRun::GetUpdates(false, false, true));
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    // Both runs together logged the reason once, so the box and the log do not repeat each other.
    EXPECT_EQ(status->logged, QStringList{UpdateTrustRoot::NoKeyText()});
    // The checker on its own asks for nothing either, and no pending installer starts.
    CUpdates updates;
    EXPECT_FALSE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_EQ(updates.FailureReason(), UpdateTrustRoot::NoKeyText());
    EXPECT_TRUE(m_server.Requests().isEmpty());

    // The same server and list, with the maker's key: the list is read.
    UpdateTrustRootForTests::Use({m_keys.publicKey});
    // The object that just failed now succeeds, so the keys are looked up at the time of the fetch
    // and not when the object is made.
    EXPECT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver"))) << updates.FailureReason().toStdString();
    GlobalModule::SetStatusLineWriter(nullptr);
}

} // namespace
