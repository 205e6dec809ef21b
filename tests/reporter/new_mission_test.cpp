// Slots of the mission table and the defaults of a new mission.
#include "reporter/mission_file.h"
#include "reporter/new_mission.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/temp_home.h"

#include <QObject>

#include <memory>

namespace {

// A window as CreateNewMission sees it: records what it was given.
class RecordingWindow : public INewMissionWindow {
public:
    // The address handed out here is what CreateNewMission puts into the slot's Form, so a test
    // can tell which window owns a slot by comparing pointers.
    QObject* FormObject() override { return &object; }
    void Load() override { calls << QStringLiteral("Load"); }
    void SetCompanyName(const QString& text) override { companyName = text; }
    void SetSuppressMentionOfSerpcompass(qint32 value) override { suppressMention = value; }
    void SetTemplateTheme(const QVariant& theme) override { templateTheme = theme; }
    void SetMinSearchDelayText(const QString& text) override { minDelay = text; }
    void SetSlowSearchValue(qint32 value) override { slowSearch = value; }
    void SetNewMission(bool value) override { calls << QStringLiteral("New=%1").arg(value); }
    // Writing the ID into the global table works only if the record at this index already exists,
    // so the slot has to be taken before Init is called. The 42 also shows later that nothing
    // resets the record after Init.
    void Init(qint16 index, bool newMission) override
    {
        calls << QStringLiteral("Init(%1,%2)").arg(index).arg(newMission);
        GlobalModule::MissionData()[index].MissionID = 42;
    }
    void Show() override { calls << QStringLiteral("Show"); }

    QObject object;
    QStringList calls;
    QString companyName;
    // The value -5 is one that no test expects from a setter, so a field that still holds it shows
    // that its setter was not called.
    qint32 suppressMention = -5;
    QVariant templateTheme;
    QString minDelay;
    qint32 slowSearch = -5;
};

class NewMissionTest : public TempHomeTest {
protected:
    // The mission table and its slots are global and outlive a test, so both are emptied here and
    // again in TearDown; otherwise the slot numbers a test expects would depend on the tests run
    // before it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
    }
    void TearDown() override
    {
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        TempHomeTest::TearDown();
    }
    void SetIni(const char* section, const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                  QString::fromLatin1(key), value);
    }
    // A table whose slots have (true) or lack (false) a window.
    void Table(const QList<bool>& taken)
    {
        // Each pass appends one slot at the old size: {true, false, true} gives slots 0, 1 and 2,
        // with a window in 0 and 2. Records and slots are resized together because one index
        // addresses both.
        for (bool hasWindow : taken) {
            const qint16 index = static_cast<qint16>(GlobalModule::MissionSlots().size());
            GlobalModule::MissionData().resize(index + 1);
            GlobalModule::MissionSlots().resize(index + 1);
            // Free slots get a file name, recipients and engines as well, so that a test can see
            // whether taking the slot wipes them.
            GlobalModule::MissionSlots()[index].FileName = QStringLiteral("/m/%1.mis").arg(index);
            GlobalModule::MissionData()[index].SMTPto = QStringLiteral("old@example.com");
            GlobalModule::MissionData()[index].PickedEngines = {QStringLiteral("Old")};
            if (hasWindow) {
                m_windows.push_back(std::make_unique<QObject>());
                GlobalModule::MissionSlots()[index].Form = m_windows.back().get();
            }
        }
    }
    // Owns the window objects that the slots merely point to. Resetting an entry destroys its
    // window, which is how a test makes a window disappear while its slot stays.
    std::vector<std::unique_ptr<QObject>> m_windows;
};

TEST_F(NewMissionTest, TheHighestFreeSlotIsTakenElseTheTableGrowsByOne)
{
    struct Case {
        QList<bool> taken;
        qint16 index;
        qsizetype size;
    };
    // With {false, false} both slots are free and index 1 wins over 0. With {true, true, true}
    // none is free, so index 3 is added and the size goes from 3 to 4.
    const Case cases[] = {
        {{}, 0, 1},
        {{true, false, true}, 1, 3},
        {{false, false}, 1, 2},
        {{true, true, true}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken.size());
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        Table(c.taken);
        // The address of record 0 is noted before the slot is taken, to be compared afterwards. An
        // empty table has no such record, hence the null.
        MissionDataType* untouched = GlobalModule::MissionData().isEmpty() ? nullptr : &GlobalModule::MissionData()[0];
        const qint16 index = MissionModule::TakeMissionSlot();
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(GlobalModule::MissionData().size(), c.size);
        EXPECT_EQ(GlobalModule::MissionSlots().size(), c.size);
        // The taken slot is blank: no file, no recipients, no engines of its former mission.
        EXPECT_TRUE(GlobalModule::MissionSlots().at(index).FileName.isEmpty());
        EXPECT_TRUE(GlobalModule::MissionData().at(index).SMTPto.isEmpty());
        EXPECT_TRUE(GlobalModule::MissionData().at(index).PickedEngines.isEmpty());
        // Growing the table moves no record.
        if (untouched && index != 0) {
            // Code may hold a reference to a record while another mission is created, so addresses
            // have to survive growth. Only {true, true, true} really grows a table that already
            // has records.
            EXPECT_EQ(untouched, &GlobalModule::MissionData()[0]);
        }
    }
}

TEST_F(NewMissionTest, DeleteMissionFreesTheSlotAndEmptiesOnlyTheLists)
{
    Table({true, true});
    // This reference is read again after DeleteMission, which is valid because the record stays in
    // the table and the size remains 2.
    MissionDataType& m = GlobalModule::MissionData()[1];
    m.EnginesCompleted = {QStringLiteral("a")};
    m.EnginesFailed = {QStringLiteral("b")};
    // A list holding one empty string is not itself empty, so the check below can tell a cleared
    // list from an untouched one.
    m.OldEngineName = {QString()};
    m.PickedEnginesDetailError = {QString()};
    m.NumEnginesFailed = 1;
    EXPECT_TRUE(MissionModule::DeleteMission(1));
    EXPECT_TRUE(GlobalModule::MissionSlots().at(1).IsFree());
    EXPECT_TRUE(GlobalModule::MissionSlots().at(1).FileName.isEmpty());
    EXPECT_TRUE(m.PickedEngines.isEmpty() && m.OldEngineName.isEmpty() && m.PickedEnginesDetailError.isEmpty() &&
                m.EnginesCompleted.isEmpty() && m.EnginesFailed.isEmpty());
    // Plain fields keep their old values after the deletion. The recipients are wiped only when
    // TakeMissionSlot hands the slot out again.
    EXPECT_EQ(m.SMTPto, QStringLiteral("old@example.com"));
    EXPECT_EQ(m.NumEnginesFailed, 1);
    EXPECT_EQ(GlobalModule::MissionData().size(), 2);
    EXPECT_FALSE(GlobalModule::MissionSlots().at(0).IsFree());
    // The table has indices 0 and 1, so 2 lies just past its end and -1 before its start; both are
    // refused by returning false.
    EXPECT_FALSE(MissionModule::DeleteMission(2));
    EXPECT_FALSE(MissionModule::DeleteMission(-1));
    // A slot whose window is gone is free too.
    m_windows.front().reset();
    EXPECT_EQ(MissionModule::TakeMissionSlot(), 1);
}

TEST_F(NewMissionTest, ANewMissionGetsItsWindowAndTheDefaults)
{
    SetIni("Application", "OutputCompanyName", QStringLiteral("Acme"));
    // Text that is no number is read as 0, which the check on suppressMention below tells apart
    // from the untouched -5.
    SetIni("Application", "SuppressSerpcompassName", QStringLiteral("abc"));
    SetIni("Reporter", "SlowSearch", QStringLiteral("1"));
    ConfigStore& user = GlobalModule::UserConfig();
    user.Set(QStringLiteral("SMTPfrom"), QStringLiteral("me@example.com"));
    user.Set(QStringLiteral("SMTPserver"), QStringLiteral("smtp.example.com"));
    // The password is stored enciphered, while the mission record is expected to hold the plain
    // "pw", so creating a mission has to decipher it.
    user.Set(QStringLiteral("SMTPpassword"), StringCipher::Encipher(QStringLiteral("pw"), StringCipher::StoredPasswordKey()));
    // The file must really exist, because a path to a missing template is replaced by the default
    // one.
    const QString template_ = WriteFile(QStringLiteral("mail.txt"), "Hello");
    user.Set(QStringLiteral("SMTPreporterTemplate"), template_);
    // Slot 0 is in use, so the new mission has to land in slot 1.
    Table({true});

    RecordingWindow window;
    const qint16 index = MissionModule::CreateNewMission(window);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(GlobalModule::MissionSlots().at(1).Form.data(), &window.object);
    // The order matters: the window is loaded and marked as new before Init gets the slot index,
    // and it is shown last.
    EXPECT_EQ(window.calls, QStringList({QStringLiteral("Load"), QStringLiteral("New=1"), QStringLiteral("Init(1,1)"),
                                         QStringLiteral("Show")}));
    EXPECT_EQ(window.companyName, QStringLiteral("Acme"));
    EXPECT_EQ(window.suppressMention, 0);
    // No setting was written for the theme or the delay, so "4" and "2" are the built-in defaults.
    EXPECT_EQ(window.templateTheme.toString(), QStringLiteral("4"));
    EXPECT_EQ(window.minDelay, QStringLiteral("2"));
    EXPECT_EQ(window.slowSearch, 1);
    const MissionDataType& m = GlobalModule::MissionData().at(1);
    EXPECT_EQ(m.MissionID, 42);
    EXPECT_EQ(m.chkArchiveFiles, 2);
    EXPECT_EQ(m.SMTPfrom, QStringLiteral("me@example.com"));
    EXPECT_EQ(m.SMTPserver, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(m.SMTPpassword, QStringLiteral("pw"));
    EXPECT_EQ(m.SMTPtemplate, template_);
    EXPECT_TRUE(m.SMTPto.isEmpty());

    // A template that does not exist falls back to the default one; and
    // an engine count for slow searching leaves the check box alone.
    user.Set(QStringLiteral("SMTPreporterTemplate"), PathIn(QStringLiteral("gone.txt")));
    GlobalModule::EngineConfig().Set(QStringLiteral("MINENGINESFORSLOWSEARCH"), QStringLiteral("5"));
    RecordingWindow second;
    const qint16 next = MissionModule::CreateNewMission(second);
    // The first window is still alive and keeps slot 1 taken, so the table grows to index 2.
    EXPECT_EQ(next, 2);
    EXPECT_EQ(GlobalModule::MissionData().at(next).SMTPtemplate, MissionModule::DefaultEmailTemplate());
    EXPECT_TRUE(MissionModule::DefaultEmailTemplate().endsWith(QStringLiteral("/ReporterEmailTemplate4.txt")));
    // SlowSearch is still "1" in the settings, yet the setter is not called once the engine
    // configuration holds a count, so -5 remains.
    EXPECT_EQ(second.slowSearch, -5);
}

} // namespace
