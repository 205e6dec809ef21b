#include "tests/updates/update_server_test.h"

#include "updates/kb_updates.h"
#include "updates/updates.h"

#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"
#include "shell/update_log_mgr.h"

#include "core/data_store.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class KBUpdatesTest : public UpdateServerTest {
protected:
    void SetUp() override
    {
        UpdateServerTest::SetUp();
        MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel = false;
        MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateCancel = false;
    }
    void Publish(const QString& name, const QByteArray& bytes)
    {
        PublishSigned(QStringLiteral("/updates/") + name.toLower(), bytes);
    }
    // A record store file with one record "a" holding the version and description.
    QByteArray RecordStoreBytes(const QString& version, const QString& description)
    {
        const QString path = PathIn(QStringLiteral("scratch.dat"));
        QFile::remove(path);
        CDataStore store;
        store.SetFileName(path);
        store.Load();
        EXPECT_TRUE(store.AddRecord(QStringLiteral("a")));
        store.SetRecordValue(QStringLiteral("Version"), version);
        store.SetRecordValue(QStringLiteral("VersionDescription"), description);
        EXPECT_TRUE(store.Save());
        QByteArray bytes = ReadFile(path);
        QFile::remove(path);
        return bytes;
    }
    // Installs the file and points the store at it, as start-up does.
    void Install(CDataStore& store, const QString& name, const QByteArray& bytes)
    {
        const QString path = AppIdentity::Instance().UserDataFile(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        store.SetFileName(path);
        ASSERT_TRUE(store.Load());
    }
    int Asked(const QString& name) const { return m_server.RequestCount(QStringLiteral("/updates/") + name); }

};

TEST_F(KBUpdatesTest, ReplacedFilesReloadInPlaceAndOneNoticeListsTheirDescriptions)
{
    CDataStore& engineKB = GlobalModule::EngineKB();
    Install(engineKB, QStringLiteral("sekb_40.dat"), RecordStoreBytes(QStringLiteral("0"), {}));
    Install(GlobalModule::EngineKBPt(), QStringLiteral("sekb_40pt.dat"), RecordStoreBytes(QStringLiteral("2.5 beta"), {}));
    Publish(QStringLiteral("sekb_40.dat"), RecordStoreBytes(QStringLiteral("3"), QStringLiteral("June")));
    Publish(QStringLiteral("sekb_40pt.dat"), RecordStoreBytes(QStringLiteral("3"), QStringLiteral("June")));
    // 2.5 is installed: 2.5 is not newer, 2.6 is.
    Publish(QStringLiteral("sc_4.ver"), "$sekb_40.dat\r\nVERSION=1\r\n$sekb_40pt.dat\r\nVERSION=2.6\r\n"
                                        "$sekb_40sg.dat\r\nVERSION=2\r\nFILEURL=" + m_server.Url(QStringLiteral("/updates/none")).toUtf8() +
                                        "\r\nRETRYCOUNT=0\r\n");

    // The third file fails: the others are still handled, no notice, the step reports the failure.
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 0);
    EXPECT_EQ(Asked(QStringLiteral("sekb_40.dat")), 1);
    EXPECT_EQ(Asked(QStringLiteral("sekb_40pt.dat")), 1);
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    engineKB.FirstRecord();
    EXPECT_EQ(engineKB.GetRecordValue(QStringLiteral("Version")), QStringLiteral("3"));

    // Both newer again with one description: one line; the box ticked writes the setting.
    Publish(QStringLiteral("sc_4.ver"), "$sekb_40.dat\r\nVERSION=4\r\n$sekb_40pt.dat\r\nVERSION=4\r\n");
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    m_prompt->QueueCustom(1, 1);
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 2);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const auto& notice = m_prompt->Questions()[0];
    EXPECT_EQ(notice.title, QStringLiteral("Update Notification"));
    EXPECT_EQ(notice.buttonTexts, QStringList(QStringLiteral("OK")));
    EXPECT_TRUE(notice.text.endsWith(QStringLiteral("\r\n\r\nSearch Engine KB - June\r\n")));
    EXPECT_TRUE(CUpdateLogMgr().ReadAll().contains(QStringLiteral("Search Engine KB - June")));
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                       QStringLiteral("SurpressKBNotification"), {}),
              QStringLiteral("YES"));

    // Suppressed: no notice, still reloaded.
    Publish(QStringLiteral("sekb_40.dat"), RecordStoreBytes(QStringLiteral("5"), QStringLiteral("July")));
    Publish(QStringLiteral("sc_4.ver"), "$sekb_40.dat\r\nVERSION=5\r\n");
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 2);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    engineKB.FirstRecord();
    EXPECT_EQ(engineKB.GetRecordValue(QStringLiteral("VersionDescription")), QStringLiteral("July"));
}

TEST_F(KBUpdatesTest, TheRuleStoreOfAnotherLanguageIsAskedByItsOwnNameAndTheMissionCanBeCancelled)
{
    CDataStore& critic = GlobalModule::CriticKB();
    Install(critic, QStringLiteral("1031critic_40.dat"), RecordStoreBytes(QStringLiteral("1"), {}));
    Publish(QStringLiteral("1031critic_40.dat"), RecordStoreBytes(QStringLiteral("2"), QStringLiteral("Regeln")));
    Publish(QStringLiteral("sc_4.ver"), "$1031critic_40.dat\r\nVERSION=2\r\n$critic_40.dat\r\nVERSION=9\r\n");
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel = true;
    m_prompt->QueueCustom(2);
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 2);
    EXPECT_EQ(Asked(QStringLiteral("1031critic_40.dat")), 1);
    EXPECT_EQ(Asked(QStringLiteral("critic_40.dat")), 0);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].buttonTexts, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel Mission")}));
    EXPECT_TRUE(m_prompt->Questions()[0].text.endsWith(QStringLiteral("Rode Zarazi Service - Regeln\r\n")));
    EXPECT_TRUE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateCancel);
    // The offer ended with the notice that made it.
    EXPECT_FALSE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel);
    critic.FirstRecord();
    EXPECT_EQ(critic.GetRecordValue(QStringLiteral("Version")), QStringLiteral("2"));

    // Nothing newer: no notice, result 1, the offer to cancel is withdrawn.
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 1);
    EXPECT_FALSE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateCancel);
    EXPECT_FALSE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel);
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
}

// A file that fails ends the step as a failure, and the offer to cancel the
// mission ends with it: a later notice of another start offers no "Cancel
// Mission" that belongs to none.
TEST_F(KBUpdatesTest, AFailedFileEndsTheOfferToCancelTheMission)
{
    Install(GlobalModule::EngineKB(), QStringLiteral("sekb_40.dat"), RecordStoreBytes(QStringLiteral("1"), {}));
    Publish(QStringLiteral("sc_4.ver"), "$sekb_40.dat\r\nVERSION=5\r\nRETRYCOUNT=0\r\n"); // listed, not served
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel = true;
    EXPECT_EQ(KBUpdates::GetKBSubscriptions(updates, true, false), 0);
    EXPECT_FALSE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateAllowCancel);
    EXPECT_FALSE(MainMDIFormInstance().KBNoticeFlags().m_bCriticUpdateCancel);
}

} // namespace
