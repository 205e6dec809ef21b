/*
 * Runs the upgrade manager against a made-up Wine prefix in a temporary home and checks what it
 * leaves on disk. A fixture builds the earlier installation, answers the prompts and the migration
 * dialog from scripts, and reads results back through the settings file and the stores. The
 * manager's steps run in program order: Upgrade carries settings over, UpgradeDataFiles migrates
 * missions, and UpgradeScheduler rewrites events to match. Later tests call single steps or static
 * helpers directly. Prompt backend, dialog factory, template manager and status writer are global
 * state, so what a test installs has to be taken out again.
 */
#include "updates/upgrade_mgr.h"

#include "controls/report_settings_model.h"
#include "core/data_store.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/string_cipher.h"
#include "reports/ranking_report_factory.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "scheduler/scheduler_events.h"
#include "services/global_stores.h"
#include "services/version_specific_info.h"
#include "settings/imigrate_data_files.h"
#include "shell/settings_file.h"

#include "tests/support/golden_files.h"
#include "tests/support/report_fixture_run.h"
#include "tests/support/temp_home.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A store file of the earlier version, texts only.
QByteArray OldUpgradeStore(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    // Layout: an entry count, then for each entry the key length, the key, the number 8, the value
    // length and the value, with no terminators. One entry Domain = shop.example takes 2 + 2 + 6 +
    // 2 + 2 + 12 = 26 bytes. Lengths count bytes, not characters, and have to fit a signed 16-bit
    // number.
    QByteArray bytes;
    auto shortValue = [&bytes](qint16 value) {
        char b[2];
        // The byte order is fixed here, so the file comes out the same whatever the byte order of
        // the machine that runs the test.
        qToLittleEndian(value, b);
        bytes.append(b, 2);
    };
    shortValue(qint16(entries.size()));
    for (const auto& [key, value] : entries) {
        shortValue(qint16(key.size()));
        bytes.append(key);
        shortValue(8);
        shortValue(qint16(value.size()));
        bytes.append(value);
    }
    return bytes;
}

// The migration dialog as a person fills it: the folders as offered, then
// Copy or Move, overwriting or not.
class ScriptedMigrateDialog : public IMigrateDataFiles {
public:
    // Answers and observations live outside the dialog because the factory hands a fresh dialog to
    // its caller as a unique_ptr. A test sets the answers before the call and reads shown, caption
    // and offeredSource after the dialog may already be gone.
    struct Script {
        bool cancel = false;
        bool move = false;
        bool overwrite = false;
        int shown = 0;
        QString caption;
        QString offeredSource;
    };
    explicit ScriptedMigrateDialog(Script& script) : m_script(script) {}
    void SetMissionMasks(const QString&) override {}
    QString SourceFolder() const override { return m_source; }
    // The folder is stored twice: m_source answers SourceFolder() as an unedited field would,
    // while offeredSource lets the test see later which folder was proposed.
    void SetSourceFolder(const QString& folder) override { m_source = m_script.offeredSource = folder; }
    QString DestinationFolder() const override { return m_destination; }
    void SetDestinationFolder(const QString& folder) override { m_destination = folder; }
    QString ReporterResultsFolder() const override { return m_reporter; }
    void SetReporterResultsFolder(const QString& folder) override { m_reporter = folder; }
    QString SubmitterResultsFolder() const override { return m_submitter; }
    void SetSubmitterResultsFolder(const QString& folder) override { m_submitter = folder; }
    void ShowMigrate(const QString& caption) override
    {
        // Returns at once instead of waiting for input; the answers were already in the script.
        // The counter adds up over several dialogs that share one script, so a looping test has to
        // reset the script to expect 1 again.
        ++m_script.shown;
        m_script.caption = caption;
    }
    bool Cancelled() const override { return m_script.cancel; }
    bool MoveFiles() const override { return m_script.move; }
    bool Overwrite() const override { return m_script.overwrite; }

private:
    // A reference, so the script has to outlive the dialog. The fixture's m_dialog does, as it
    // lasts for the whole test.
    Script& m_script;
    QString m_source, m_destination, m_reporter, m_submitter;
};

// Gives each test an empty home, scripted prompts and a Wine prefix with bare folders. Nothing
// counts as an earlier installation until a test calls MakePreviousInstallation or writes its own
// files, so tests for the "nothing found" path can start from here as it is.
class UpgradeMgrTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base goes first: the lines below create folders and write settings, and those belong
        // in the temporary home.
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        // The program's template manager keeps the custom templates folder it
        // worked out first: make it find this test's home.
        GlobalModule::GetTemplateManager().SetResources(nullptr);
        modVersionSpecificInfo::ResetUserConfigFile();
        // The backend is shared, not handed over: the test keeps its pointer to queue answers and
        // to read the questions asked.
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        // Each call makes a new dialog over the same m_dialog script. The lambda holds this, so it
        // may not stay registered beyond the test.
        RegisterMigrateDataFiles([this] { return std::make_unique<ScriptedMigrateDialog>(m_dialog); });
        // A fixed program path, so that the tests can compare the rewritten event lines with a
        // literal text wherever the test binary itself lies.
        Scheduler::SetThisProgram(QStringLiteral("/opt/rankwright/bin/rankwright"));
        m_prefix = PathIn(QStringLiteral("wine"));
        // Drive C of the prefix is its drive_c folder, so C:\Program Files\Serpco in the old files
        // stands for this path on disk. The path expectations rest on that pairing.
        m_old = m_prefix + QStringLiteral("/drive_c/Program Files/Serpco");
        QDir().mkpath(m_prefix + QStringLiteral("/drive_c/windows"));
        QDir().mkpath(m_old + QStringLiteral("/Results/Shop"));
        // Points the manager to the Windows folder of this prefix. The INI file naming the earlier
        // installation is looked for there, so without the setting MakePreviousInstallation would
        // have nothing leading to it.
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("WindowsDirectory"), m_prefix + QStringLiteral("/drive_c/windows"));
    }
    void TearDown() override
    {
        // Drops the lambda that holds this before the fixture is destroyed; a later test would
        // otherwise call into a dead object.
        RegisterMigrateDataFiles(nullptr);
        Scheduler::SetThisProgram(QString());
        Prompt::SetBackend(nullptr);
        modVersionSpecificInfo::ResetUserConfigFile();
        GlobalModule::ResetGlobalState();
        // The base comes last, mirroring SetUp, so that the resets above still run while the home
        // exists.
        TempHomeTest::TearDown();
    }

    QString Old(const QString& name) const { return m_old + QLatin1Char('/') + name; }
    void WriteOld(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Old(name)).absolutePath());
        QFile file(Old(name));
        // A failed ASSERT leaves only this helper; the calling test goes on and shows the failure
        // in its own checks too.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString UserData(const QString& name) const { return AppIdentity::Instance().UserDataFile(name); }

    // An earlier installation found through the INI file of the Windows folder,
    // written as that version wrote its files; its user changed the report
    // footer and, when one is given, the report header.
    void MakePreviousInstallation(const QByteArray& oldHeader = QByteArray())
    {
        // This INI stands in the Windows folder and merely names the program folder, here with a
        // closing backslash. The program's own INI below writes the same path without one, so both
        // spellings have to lead to one folder.
        QFile ini(m_prefix + QStringLiteral("/drive_c/windows/SERPCO.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Application]\r\nPath=C:\\Program Files\\Serpco\\\r\n");
        ini.close();
        // The content does not matter to the tests, but the file does: with SC.exe removed, the
        // folder no longer counts as an installation and no question is asked.
        WriteOld(QStringLiteral("SC.exe"), "MZ");
        // The editor path names a file that is not in the prefix. It cannot be mapped, and that is
        // what brings up the second message in the tests that agree to the upgrade.
        WriteOld(QStringLiteral("serpco20.ini"),
                 "[Application]\r\nVersion=2.0\r\nPath=C:\\Program Files\\Serpco\r\nLastDomain=example.com\r\n"
                 "[Rirodi]\r\nEditorName=C:\\Tools\\edit.exe\r\n[Connecting]\r\nProxyServer=proxy.example:8080\r\n"
                 "[Dealer]\r\nID=77\r\n");
        // The password holds the single byte E7, c with cedilla in the Windows code page, not
        // UTF-8. The hex escape ends by itself at the r, which is no hex digit. Reading the bytes
        // as UTF-8 would spoil the letter that the first test looks for.
        QList<std::pair<QByteArray, QByteArray>> user{{"RASEntryName", "Office"},
                                                      {"RASUserPassword", "se\xe7ret"},
                                                      {"SMTPfrom", "me@example.com"},
                                                      {"TemplateFooterUserDefined", "<P>{CompanyName} on {ReportDate}</P>"}};
        // Without a header the store has no such entry at all, which is not the same as an entry
        // with an empty value.
        if (!oldHeader.isEmpty())
            user.append({"TemplateHeaderUserDefined", oldHeader});
        WriteOld(QStringLiteral("scuser20.cfg"), OldUpgradeStore(user));
        WriteOld(QStringLiteral("custom.cfg"), OldUpgradeStore({{"CustomEngineName", "Local Search"}}));
        // The results path lies inside the old folder and the folder exists, so migration can
        // carry the results along and point the mission to their new place.
        WriteOld(QStringLiteral("Shop.mis"),
                 OldUpgradeStore({{"OutputPath", "C:\\Program Files\\Serpco\\Results\\Shop"}, {"Domain", "shop.example"}}));
        WriteOld(QStringLiteral("Results/Shop/summary.htm"), "<html>old results</html>");
        WriteOld(QStringLiteral("links.snm"), "component file");
        // A Submitter mission of the earlier version: its log-in passwords
        // under the earlier key, no "Customize Tab".
        CDataStore smis;
        // Written through CDataStore rather than OldUpgradeStore, since this kind of mission keeps
        // its values in named records. The two values below go into the record added just before
        // them.
        smis.SetFileName(Old(QStringLiteral("Sites.smis")));
        smis.AddRecord(QStringLiteral("URLs Tab"));
        smis.SetRecordValue(QStringLiteral("GOOGLELogInPassword"),
                            StringCipher::Encipher(QStringLiteral("pw1"), StringCipher::PreviousLogInPasswordKey()));
        smis.SetRecordValue(QStringLiteral("GOOGLELogInUserName"), QStringLiteral("me"));
        ASSERT_TRUE(smis.Save());
        // Two events are announced, but the list line of the second is empty although its section
        // exists. The upgrade has to pass over such an event without giving it a program.
        WriteOld(QStringLiteral("scsched20.ini"),
                 "[Globals]\r\nMaxEventID=2\r\n[EventList]\r\n"
                 "Event1=C:\\Program Files\\Serpco\\SC.exe START(C:\\Program Files\\Serpco\\Shop.mis)\r\nEvent2=\r\n"
                 "[Event1]\r\nMissionList=C:\\Program Files\\Serpco\\Shop.mis\r\n"
                 "CommandLine=START(C:\\Program Files\\Serpco\\Shop.mis) CLOSE\r\nProgram=C:\\Program Files\\Serpco\\SC.exe\r\n"
                 "Frequency=DAILY\r\n[Event2]\r\nMissionList=x.mis\r\n");
    }

    // Every file of the earlier installation with its digest.
    QMap<QString, QByteArray> Snapshot() const
    {
        // Keys are full paths and values SHA-256 digests, so comparing two snapshots shows files
        // that were added, removed or changed in content. Empty folders and file times are not
        // covered. The walk takes in the whole prefix, hidden files included, not just the program
        // folder.
        QMap<QString, QByteArray> files;
        QDirIterator it(m_prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256));
        }
        return files;
    }
    QString Setting(const char* section, const char* key) const
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QString::fromLatin1(section), QString::fromLatin1(key),
                                        QStringLiteral("<none>"));
    }
    // The template files of the theme that the upgrade made, by name.
    QMap<QString, QString> UpgradedTemplates() const
    {
        // Looks at the top level of the theme folder only. If the upgrade made no theme, the map
        // is empty, so callers check its size before looping; a loop over nothing would pass
        // without checking anything.
        QMap<QString, QString> texts;
        const QDir theme(UserData(QStringLiteral("Templates/Upgraded SCO2 Templates")));
        for (const QString& name : theme.entryList({QStringLiteral("*.htm")}, QDir::Files))
            texts.insert(name, ReadText(theme.filePath(name)));
        return texts;
    }
    static QVariant StoreValue(const QString& path, const char* name)
    {
        ConfigStore store;
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. The path in
        // the message tells which store failed to load.
        EXPECT_TRUE(store.Load(path)) << path.toStdString();
        return store.Get(QString::fromLatin1(name), QStringLiteral("<none>"));
    }

    // Shared with the Prompt backend for the length of the test.
    std::shared_ptr<ScriptedPrompt> m_prompt;
    // Read and written by the dialogs that the registered factory makes.
    ScriptedMigrateDialog::Script m_dialog;
    // Root of the Wine prefix, with drive_c and, where a test makes it, dosdevices below it.
    QString m_prefix;
    // The earlier program folder inside the prefix.
    QString m_old;
};

// Walks one start-up from beginning to end on a single manager: settings, then missions, then
// events. A second manager at the end shows that the outcome was recorded in the settings file and
// not just in the first object.
TEST_F(UpgradeMgrTest, AgreedStartUpCarriesSettingsMissionsAndEventsOverAndLeavesTheOldInstallationAsItWas)
{
    MakePreviousInstallation();
    // Taken after the old files are written and before the manager exists, so any change found at
    // the end comes from the upgrade.
    const QMap<QString, QByteArray> before = Snapshot();

    CUpgradeMgr manager;
    EXPECT_FALSE(manager.Upgraded());
    // Answers are used in the order queued: Yes to copying the settings, then Ok to the notice
    // about paths that could not be carried over.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    bool did = false;
    manager.Upgrade(did);
    ASSERT_TRUE(did);
    // ASSERT rather than EXPECT, since the next lines index the list of questions.
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Copy Settings?"));
    EXPECT_TRUE(m_prompt->Questions().at(0).text.contains(m_old)) << m_prompt->Questions().at(0).text.toStdString();
    // The Windows editor has no counterpart here: its default holds, and the user is told.
    EXPECT_TRUE(m_prompt->Questions().at(1).text.endsWith(
        QStringLiteral("\r\n\r\n[Application] WebPageEditorPath = C:\\Tools\\edit.exe")))
        << m_prompt->Questions().at(1).text.toStdString();

    // Settings: the old file with the keys of this installation adjusted.
    EXPECT_EQ(Setting("Application", "Upgraded"), QStringLiteral("4.0"));
    EXPECT_EQ(Setting("Application", "Version"), QString());
    EXPECT_EQ(Setting("Application", "Path"), QString());
    EXPECT_EQ(Setting("Application", "LastDomain"), QStringLiteral("example.com"));
    EXPECT_EQ(Setting("Application", "WebPageEditorPath"), QStringLiteral("<none>"));
    // The old editor key is emptied here, while its path is reported under the name it has now,
    // [Application] WebPageEditorPath. The value goes to neither place because the file does not
    // exist.
    EXPECT_EQ(Setting("Rirodi", "EditorName"), QString());
    EXPECT_EQ(Setting("Dealer", "ID"), QStringLiteral("77"));
    EXPECT_EQ(Setting("Generator", "DefaultTemplate"), UserData(QStringLiteral("default-template400.htm")));
    EXPECT_EQ(Setting("Application", "WindowsDirectory"), m_prefix + QStringLiteral("/drive_c/windows"));
    // Connection settings moved out of the user configuration.
    EXPECT_EQ(Setting("Connecting", "ProxyServer"), QStringLiteral("proxy.example:8080"));
    EXPECT_EQ(Setting("Connecting", "RASEntryName"), QStringLiteral("Office"));
    // Enciphering is checked by deciphering again and not against a fixed text. The value has to
    // open with StoredPasswordKey, and the accented letter shows that the old byte was decoded
    // before it was enciphered.
    const QString password = Setting("Connecting", "RASUserPassword");
    EXPECT_TRUE(StringCipher::IsEnciphered(password));
    EXPECT_EQ(StringCipher::Decipher(password, StringCipher::StoredPasswordKey()), QStringLiteral("se\u00e7ret"));
    // The user configuration converted into a store of ours.
    const QString user = modVersionSpecificInfo::GetUserConfigFile();
    // Moved, not copied: once the value is in the settings file, the user store no longer has it.
    EXPECT_EQ(StoreValue(user, "RASEntryName").toString(), QStringLiteral("<none>"));
    EXPECT_EQ(StoreValue(user, "SMTPfrom").toString(), QStringLiteral("me@example.com"));
    EXPECT_EQ(StoreValue(user, "SMTPreporterTemplate").toString(), UserData(QStringLiteral("ReporterEmailTemplate4.txt")));
    EXPECT_EQ(StoreValue(UserData(QStringLiteral("Custom.cfg")), "CustomEngineName").toString(),
              QStringLiteral("Local Search"));
    // The product configuration is the shipped one with its two filler values,
    // not a new file of those values alone.
    ConfigStore product;
    ASSERT_TRUE(product.Load(UserData(AppIdentity::Instance().EngineConfigFileName())));
    EXPECT_GT(product.Count(), 10);
    EXPECT_EQ(product.Get(QStringLiteral("DummyValue2")).toString(), QStringLiteral("Filler"));

    // The changed footer became a custom theme made from built-in theme 2.
    const QString theme = UserData(QStringLiteral("Templates/Upgraded SCO2 Templates"));
    EXPECT_TRUE(QFileInfo::exists(theme + QStringLiteral("/summarydetail.htm")));
    // Every template holds it in place of the theme's footer; the header that
    // the user never changed leaves the header section empty.
    const QMap<QString, QString> templates = UpgradedTemplates();
    EXPECT_EQ(templates.size(), CReportsTemplateMgr::TemplateCount);
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it.value().contains(QStringLiteral("<!-- BEGIN REPORT HEADER -->\r\n\r\n<!--END REPORT HEADER-->")));
        EXPECT_TRUE(it.value().contains(QStringLiteral("<!-- BEGIN REPORT FOOTER -->\r\n<P><!--TemplateReplace name=\"CompanyName\"--> "
                                                       "on <!--TemplateReplace name=\"ReportDate\" --></P>\r\n"
                                                       "<!-- END REPORT FOOTER -->")));
    }

    // Missions: the start-up dialog offers the old folder; Copy.
    manager.UpgradeDataFiles(false);
    // The count is asserted first so that caption and source are known to come from one showing of
    // the dialog. The argument false selects the start-up wording; the tests passing true see the
    // other caption.
    ASSERT_EQ(m_dialog.shown, 1);
    EXPECT_EQ(m_dialog.offeredSource, m_old);
    EXPECT_TRUE(m_dialog.caption.startsWith(QStringLiteral("A previous version of Rankwright was found")));
    const QString mission = UserData(QStringLiteral("Shop.mis"));
    // The path is rewritten from the old results folder to the new one, and the file check below
    // shows that the results themselves went along.
    EXPECT_EQ(StoreValue(mission, "OutputPath").toString(), UserData(QStringLiteral("Results/Shop")));
    EXPECT_EQ(StoreValue(mission, "TemplateTheme").toString(), QStringLiteral("4"));
    EXPECT_EQ(StoreValue(mission, "Domain").toString(), QStringLiteral("shop.example"));
    EXPECT_EQ(ReadFile(UserData(QStringLiteral("Results/Shop/summary.htm"))), QByteArray("<html>old results</html>"));
    EXPECT_EQ(ReadFile(UserData(QStringLiteral("links.snm"))), QByteArray("component file"));
    CDataStore smis;
    smis.SetFileName(UserData(QStringLiteral("Sites.smis")));
    ASSERT_TRUE(smis.Load());
    // The password was enciphered with the previous log-in key and now opens with the
    // configuration pass phrase, so migration has to decipher and encipher it again. A plain copy
    // of the file would fail here.
    EXPECT_EQ(StringCipher::Decipher(smis.GetValue(QStringLiteral("URLs Tab"), QStringLiteral("GOOGLELogInPassword")),
                                     StringCipher::ConfigPassPhrase()),
              QStringLiteral("pw1"));
    EXPECT_EQ(smis.GetValue(QStringLiteral("URLs Tab"), QStringLiteral("GOOGLELogInUserName")), QStringLiteral("me"));
    // The old file had no such record, so the upgrade has to add it as well as the value.
    EXPECT_EQ(smis.GetValue(QStringLiteral("Customize Tab"), QStringLiteral("TemplateTheme")), QStringLiteral("4"));

    // Events: the mission and the program named where they are now.
    manager.UpgradeScheduler();
    IniFile events(AppIdentity::Instance().SchedulerIniFile());
    ASSERT_TRUE(events.Load());
    EXPECT_EQ(events.Value(QStringLiteral("Event1"), QStringLiteral("MissionList")), QStringLiteral("Shop.mis"));
    EXPECT_EQ(events.Value(QStringLiteral("Event1"), QStringLiteral("CommandLine")), QStringLiteral("START(Shop.mis) CLOSE"));
    EXPECT_EQ(events.Value(QStringLiteral("Event1"), QStringLiteral("Program")), QStringLiteral("/opt/rankwright/bin/rankwright"));
    EXPECT_EQ(events.Value(QStringLiteral("EventList"), QStringLiteral("Event1")),
              QStringLiteral("/opt/rankwright/bin/rankwright START(Shop.mis)"));
    EXPECT_EQ(events.Value(QStringLiteral("Event1"), QStringLiteral("Frequency")), QStringLiteral("DAILY"));
    // The second event had an empty list line, so it gets no program even though its section was
    // carried over.
    EXPECT_EQ(events.Value(QStringLiteral("Event2"), QStringLiteral("Program")), QString());

    // Copy changed nothing of the earlier installation.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

    // The next start asks nothing.
    CUpgradeMgr next;
    // A new object reads the mark from the settings file. The count stays at 2, which also shows
    // that neither UpgradeDataFiles(false) nor UpgradeScheduler used the prompt.
    EXPECT_TRUE(next.Upgraded());
    bool again = false;
    next.Upgrade(again);
    EXPECT_FALSE(again);
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
}

// A path is carried over when something exists at the mapped place and otherwise left unset and
// named in the notice. The INI mixes spellings, slashes and drives so that each way of finding or
// missing a path occurs.
TEST_F(UpgradeMgrTest, EveryWindowsPathOfTheSettingsIsMappedThroughThePrefixOrReportedAndLeftToItsDefault)
{
    MakePreviousInstallation();
    // These two folders and the logo below are what makes their settings mappable. The folder for
    // submitter results is left out on purpose, so its path fails although its parent exists.
    QDir().mkpath(m_old + QStringLiteral("/Missions"));
    QDir().mkpath(m_prefix + QStringLiteral("/dosdevices/d:/Web Pages"));
    WriteOld(QStringLiteral("logo.gif"), "GIF89a");
    // Replaces the INI that MakePreviousInstallation wrote, as opening for writing empties the
    // file first.
    WriteOld(QStringLiteral("serpco20.ini"),
             "[Application]\r\nPath=C:\\Program Files\\Serpco\r\n"
             "ReporterPath=C:\\PROGRAM FILES\\serpco\\Results\r\n"
             "SubmitterPath=C:\\Program Files\\Serpco\\Submitter Results\r\n"
             "DefaultMissionPath=c:/program files/serpco/missions\r\n"
             "BrowserPath=C:\\Program Files\\Internet Explorer\\iexplore.exe\r\n"
             "LastDomain=example.com\r\n"
             "[Rirodi]\r\nEditorName=C:\\Windows\\notepad.exe\r\n"
             "LastPagePath=D:\\Web Pages\r\n"
             "[Reporter]\r\nLogoPath=C:\\Program Files\\Serpco\\LOGO.GIF\r\n"
             "[Mission Manager]\r\nMissionFolderA=C:\\Program Files\\Serpco\\Missions\r\n"
             "MissionFolderB=\\\\server\\share\\missions\r\n"
             "[Backup]\r\nBackupPath=E:\\Backups\r\n");
    CUpgradeMgr manager;
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    bool did = false;
    manager.Upgrade(did);
    ASSERT_TRUE(did);
    struct Case {
        const char* section;
        const char* key;
        QString value; // "<none>": left to its default
    };
    const Case cases[] = {
        {"Application", "ReporterPath", m_old + QStringLiteral("/Results")},
        {"Application", "DefaultMissionPath", m_old + QStringLiteral("/Missions")},
        {"Application", "SubmitterPath", QStringLiteral("<none>")},
        {"Application", "BrowserPath", QStringLiteral("<none>")},
        {"Application", "WebPageEditorPath", QStringLiteral("<none>")},
        {"Application", "LastDomain", QStringLiteral("example.com")},
        {"Rirodi", "LastPagePath", m_prefix + QStringLiteral("/dosdevices/d:/Web Pages")},
        {"Reporter", "LogoPath", m_old + QStringLiteral("/logo.gif")},
        {"Mission Manager", "MissionFolderA", m_old + QStringLiteral("/Missions")},
        {"Mission Manager", "MissionFolderB", QStringLiteral("<none>")},
        {"Backup", "BackupPath", QStringLiteral("<none>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Setting(c.section, c.key), c.value) << c.section << "/" << c.key;
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    const QString told = m_prompt->Questions().at(1).text;
    for (const char* left : {"[Application] SubmitterPath = C:\\Program Files\\Serpco\\Submitter Results",
                             "[Application] BrowserPath = C:\\Program Files\\Internet Explorer\\iexplore.exe",
                             "[Application] WebPageEditorPath = C:\\Windows\\notepad.exe",
                             "[Mission Manager] MissionFolderB = \\\\server\\share\\missions",
                             "[Backup] BackupPath = E:\\Backups"})
        EXPECT_TRUE(told.contains(QLatin1String(left))) << left << "\n" << told.toStdString();
    // A path that was mapped has no place in the notice, so the user is told just about what was
    // lost.
    EXPECT_FALSE(told.contains(QStringLiteral("ReporterPath")));
}

// Starts from a header as well as a footer, first checks the template files made from them and
// then one finished report, so that both the conversion and the resulting tags are known to work.
TEST_F(UpgradeMgrTest, TheOldHeaderAndFooterTakeTheThemesPlaceInEveryTemplateAndShowInItsReports)
{
    // The placeholders are written in different case, ReportTitle and companyname, yet both have
    // to turn into tags.
    MakePreviousInstallation("<H2>{ReportTitle} for {companyname}</H2>");
    CUpgradeMgr manager;
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    bool did = false;
    manager.Upgrade(did);
    ASSERT_TRUE(did);

    const QMap<QString, QString> templates = UpgradedTemplates();
    ASSERT_EQ(templates.size(), CReportsTemplateMgr::TemplateCount);
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString& text = it.value();
        // Counting to exactly 1 catches a header that was inserted twice as well as one that is
        // missing.
        EXPECT_EQ(text.count(QStringLiteral("<!-- BEGIN REPORT HEADER -->\r\n<H2><!-- TemplateReplace name=\"ReportTitle\" --> "
                                            "for <!--TemplateReplace name=\"CompanyName\"--></H2>\r\n<!--END REPORT HEADER-->")),
                  1);
        EXPECT_EQ(text.count(QStringLiteral("<!-- BEGIN REPORT FOOTER -->\r\n<P><!--TemplateReplace name=\"CompanyName\"--> on "
                                            "<!--TemplateReplace name=\"ReportDate\" --></P>\r\n<!-- END REPORT FOOTER -->")),
                  1);
        // The theme's own header and footer gave way; the rest of the page stays.
        EXPECT_FALSE(text.contains(QStringLiteral("<header class=\"rw-header\">")));
        EXPECT_FALSE(text.contains(QStringLiteral("<footer class=\"rw-footer\"")));
        EXPECT_TRUE(text.startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->")));
        EXPECT_TRUE(text.contains(QStringLiteral("<main class=\"rw-main\"")));
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("</html>")));
    }

    // A report of a run, its template picked by choosing the upgraded theme.
    ReportFixtureRun run;
    run.Build(Home());
    // The ampersand tests escaping: the tag has to put the name into the page as HTML text, so it
    // appears as &amp; in both header and footer.
    run.Form.Settings.Name = QStringLiteral("Widget & Sons");
    ReportSettingsModel settings;
    // The theme folder came into being during the upgrade above, so themes are loaded now, before
    // one is chosen by name. The assertion after the choice shows that the name was accepted.
    settings.LoadThemes();
    settings.SetTemplateTheme(QStringLiteral("Upgraded SCO2 Templates"));
    ASSERT_EQ(settings.TemplateTheme(), QVariant(QStringLiteral("Upgraded SCO2 Templates")));
    // The same index is used to fetch the template from the settings and to store it in the form,
    // so the writer finds the upgraded file and not a built-in one.
    run.Form.Settings.Templates.insert(10, settings.ReportTemplate(10));
    std::unique_ptr<IReportWriter> writer = RankingReportFactory().CreateWriter(ReportWriterKind::Log);
    ASSERT_NE(writer, nullptr);
    // File name, mission index, form and common information are handed over before Create, which
    // writes the page that is then read back.
    const QString path = run.ReportPath(QStringLiteral("Log-7.htm"));
    writer->SetFileName(path);
    writer->SetMissionIndex(0);
    writer->SetMissionForm(&run.Form);
    writer->SetCommonInfo(run.CommonInfo);
    ASSERT_TRUE(writer->Create());
    const QString page = ReadText(path);
    EXPECT_TRUE(page.contains(QStringLiteral("<!-- BEGIN REPORT HEADER -->\r\n<H2>Fixture &lt;Mission&gt; &amp; Co for Widget "
                                             "&amp; Sons</H2>\r\n<!--END REPORT HEADER-->")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<!-- BEGIN REPORT FOOTER -->\r\n<P>Widget &amp; Sons on Tuesday, 9 December "
                                             "2025</P>\r\n<!-- END REPORT FOOTER -->")));
    EXPECT_TRUE(page.contains(QStringLiteral("<nav class=\"rw-nav\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("<!--Template"))) << "every directive was answered";
}

// Three ways of ending without an upgrade have to leave the same state: marked as run, current
// theme set, nothing copied. Without the mark the user would be asked again at the next start.
TEST_F(UpgradeMgrTest, NoOrNothingFoundMarksTheMigrationAsRunAndCopiesNothing)
{
    struct Case {
        const char* what;
        bool installation;
        bool program;
        int questions;
    };
    const QList<Case> cases{
        {"no earlier installation", false, false, 0},
        {"a folder without its program", true, false, 0},
        {"the person says No", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one home, so files and settings left by the case before are cleared
        // first. The last one would otherwise start out already marked as upgraded.
        QDir(m_old).removeRecursively();
        QFile::remove(m_prefix + QStringLiteral("/drive_c/windows/SERPCO.INI"));
        QFile::remove(modVersionSpecificInfo::GetUserConfigFile());
        // The mark is not compared as a number: "4.00" does not count as the "4.0" that the
        // upgrade writes.
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("Upgraded"),
                                  QStringLiteral("4.00"));
        EXPECT_FALSE(CUpgradeMgr().Upgraded());
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("Upgraded"),
                                  QStringLiteral("3.0"));
        if (c.installation)
            MakePreviousInstallation();
        // Where no installation was made the file is missing anyway, and remove then just returns
        // false.
        if (!c.program)
            QFile::remove(Old(QStringLiteral("SC.exe")));
        // The first two cases ask nothing and leave their No in the queue; clearing also sets the
        // question count back to 0 for the next case.
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::No);
        CUpgradeMgr manager;
        EXPECT_FALSE(manager.Upgraded());
        bool did = false;
        manager.Upgrade(did);
        EXPECT_FALSE(did);
        EXPECT_EQ(m_prompt->QuestionCount(), c.questions);
        EXPECT_EQ(Setting("Application", "Upgraded"), QStringLiteral("4.0"));
        EXPECT_EQ(Setting("Application", "TemplateTheme"), QStringLiteral("4"));
        EXPECT_EQ(Setting("Dealer", "ID"), QStringLiteral("<none>"));
        EXPECT_FALSE(QFileInfo::exists(modVersionSpecificInfo::GetUserConfigFile()));
    }
}

TEST_F(UpgradeMgrTest, AnOldStoreThatCannotBeReadIsNeverPutInPlaceOfOurs)
{
    MakePreviousInstallation();
    // Cuts three bytes off the last value: its length still says 14 but 11 bytes follow, so the
    // store cannot be read to its end.
    WriteOld(QStringLiteral("scuser20.cfg"), OldUpgradeStore({{"SMTPfrom", "me@example.com"}}).chopped(3));
    ConfigStore ours;
    ours.Set(QStringLiteral("SMTPfrom"), QStringLiteral("now@example.com"));
    ASSERT_TRUE(ours.Save(modVersionSpecificInfo::GetUserConfigFile()));
    // The raw bytes are kept for comparison, so the check also notices a file that was rewritten
    // with the same values.
    const QByteArray current = ReadFile(modVersionSpecificInfo::GetUserConfigFile());
    // Called directly and not through Upgrade, to see the return value: false has to go together
    // with an unchanged destination.
    EXPECT_FALSE(CUpgradeMgr::CopyConfigStoreFile(Old(QStringLiteral("scuser20.cfg")), modVersionSpecificInfo::GetUserConfigFile()));
    EXPECT_EQ(ReadFile(modVersionSpecificInfo::GetUserConfigFile()), current);
    // A store of ours is taken as it is.
    const QString copy = PathIn(QStringLiteral("copy.cfg"));
    EXPECT_TRUE(CUpgradeMgr::CopyConfigStoreFile(modVersionSpecificInfo::GetUserConfigFile(), copy));
    EXPECT_EQ(StoreValue(copy, "SMTPfrom").toString(), QStringLiteral("now@example.com"));
}

// Goes through the four combinations of move and overwrite. The destination always holds a
// Shop.mis of its own but no results, so a clash arises for the mission and not for the results.
TEST_F(UpgradeMgrTest, MigrateMissionFilesCopiesOrMovesAndOverwritesOnlyWhenAsked)
{
    struct Case {
        bool move;
        bool overwrite;
        bool oldMissionLeft;
        bool oldResultsLeft;
        const char* domainAfter; // of the mission in the destination
    };
    // The third row is the telling one: moving without overwriting leaves the old mission in its
    // place, because ours is kept, while the results have nothing in their way and do move.
    const QList<Case> cases{
        {false, false, true, true, "mine.example"},
        {false, true, true, true, "shop.example"},
        {true, false, true, false, "mine.example"},
        {true, true, false, false, "shop.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move << ", overwrite " << c.overwrite);
        QDir(m_old).removeRecursively();
        // Results from the case before would be in the way of the next one and change what a move
        // without overwriting leaves behind.
        QDir(UserData(QStringLiteral("Results"))).removeRecursively();
        MakePreviousInstallation();
        WriteOld(QStringLiteral("Results/Shop/keep.txt"), "a person's own file");
        QDir().mkpath(m_old + QStringLiteral("/Results/Shop/older"));
        ConfigStore existing;
        // The existing mission has another domain, which tells afterwards whose file survived. Its
        // results path points into the old folder, so it needs converting even when it is kept.
        existing.Set(QStringLiteral("Domain"), QStringLiteral("mine.example"));
        existing.Set(QStringLiteral("OutputPath"), m_old + QStringLiteral("/Results/Shop"));
        ASSERT_TRUE(existing.Save(UserData(QStringLiteral("Shop.mis"))));
        // Sets shown back to 0; the count would otherwise grow to 2 in the second case.
        m_dialog = ScriptedMigrateDialog::Script{};
        m_dialog.move = c.move;
        m_dialog.overwrite = c.overwrite;
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);

        CUpgradeMgr manager;
        // The argument true stands for a migration that the user asked for: another caption, and a
        // closing message that the start-up run does not show.
        manager.UpgradeDataFiles(true);
        ASSERT_EQ(m_dialog.shown, 1);
        EXPECT_TRUE(m_dialog.caption.startsWith(QStringLiteral("You may copy or move")));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().at(0).text, QStringLiteral("Your missions have been migrated!"));

        const QString mission = UserData(QStringLiteral("Shop.mis"));
        EXPECT_EQ(StoreValue(mission, "Domain").toString(), QString::fromLatin1(c.domainAfter));
        // Holds in each case, also where our own mission was kept: theme and results path are
        // brought up to date in the file that remains, whichever it is.
        EXPECT_EQ(StoreValue(mission, "TemplateTheme").toString(), QStringLiteral("4"));
        EXPECT_EQ(StoreValue(mission, "OutputPath").toString(), UserData(QStringLiteral("Results/Shop")));
        EXPECT_EQ(ReadFile(UserData(QStringLiteral("Results/Shop/summary.htm"))), QByteArray("<html>old results</html>"));
        EXPECT_EQ(QFileInfo::exists(Old(QStringLiteral("Shop.mis"))), c.oldMissionLeft);
        EXPECT_EQ(QFileInfo::exists(Old(QStringLiteral("Results/Shop/summary.htm"))), c.oldResultsLeft);
        // The folder stays where something of its own is left in it.
        EXPECT_TRUE(QFileInfo(m_old + QStringLiteral("/Results/Shop/older")).isDir());
        // The list has three names in each of the four cases, so a mission that was not
        // overwritten is still counted.
        EXPECT_EQ(manager.MissionList().Count(), 3);
    }
}

// Checks the converter by itself, with exact results. Blanks and quote marks differ from tag to
// tag, and those differences are part of what is compared.
TEST_F(UpgradeMgrTest, OldPlaceholdersBecomeTemplateTagsWholePhrasesFirst)
{
    struct Case {
        const char* old;
        const char* converted;
    };
    // The link row shows why order matters: the anchor with both placeholders becomes one
    // CompanyLink tag. Were the single placeholders replaced first, the phrase would no longer be
    // found. Likewise, address and phone side by side get a block of conditions around them. An
    // unknown placeholder stays as it is.
    const QList<Case> cases{
        {"{reportdate}", "<!--TemplateReplace name=\"ReportDate\" -->"},
        {"<a href=\"http://{CompanyWebSite}\">{companyname}</A>", "<!--TemplateReplace name=\"CompanyLink\"-->"},
        {"{CompanyName} {CompanyWebSite}",
         "<!--TemplateReplace name=\"CompanyName\"--> <!--TemplateReplace name='CompanyWebSite'-->"},
        {"<td bgcolor=\"#{AccentColor}\">", "<td bgcolor=\"#FFDD00\">"},
        {"{Unknown} {ReportTitle}", "{Unknown} <!-- TemplateReplace name=\"ReportTitle\" -->"},
        {"{SCOCompanyAddress} {SCOCompanyPhone}",
         "<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"False\"-->\r\n"
         "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->\r\n<font SIZE=\"-1\">\r\n"
         "<center>\r\n<!--TemplateBeginIf condition=\"DealerVersion\" value=\"False\"-->\r\n"
         "<!--TemplateReplace name=\"SCOCompanyAddress\"--> <!--TemplateReplace name=\"SCOCompanyPhone\"-->\r\n"
         "<!--TemplateEndIf-->\r\n</center>\r\n</font>\r\n<!--TemplateEndIf-->\r\n<!--TemplateEndIf-->"},
        {"<!-- END UPDATE INFO -->", " <!--TemplateEndIf-->\r\n<!--TemplateEndIf -->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old);
        EXPECT_EQ(CUpgradeMgr::UpgradeTemplateMacros(QString::fromUtf8(c.old)), QString::fromUtf8(c.converted));
    }
    // Comes after the table because one row expects FFDD00, the colour used while nothing is set.
    // From here on the setting wins, and the placeholder is again found in any case.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), QStringLiteral("AccentColor"),
                              QStringLiteral("123456"));
    EXPECT_EQ(CUpgradeMgr::UpgradeTemplateMacros(QStringLiteral("#{ACCENTCOLOR}")), QStringLiteral("#123456"));
}

// Runs the template step on files written here, so kept text, replaced text and line ends can be
// compared byte for byte.
TEST_F(UpgradeMgrTest, ATemplateGetsTheHeaderBetweenItsMarkersAndTheOldColours)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), QStringLiteral("HighlightColorA"),
                              QStringLiteral("AAAAAA"));
    const QByteArray rows = "<!--TemplateReplaceAlternate name='ItemValue' oddvalue='#FFFFFF' evenvalue='#F0F0F0'-->";
    // The opening header marker is in small letters and has to be both recognised and kept as
    // written. Text outside the markers, such as the surrounding p element, has to stay.
    const QString marked = WriteFile(QStringLiteral("marked.htm"),
                                     "<p><!-- begin report header -->old<!--END REPORT HEADER--></p>\n"
                                     "<!-- BEGIN REPORT FOOTER -->f<!-- END REPORT FOOTER -->\n<td bgcolor=\"#ffdd00\">" +
                                         rows);
    // An empty footer still replaces the old one: the f goes and two line ends remain between the
    // markers. In the rows tag the odd colour FFFFFF becomes the configured AAAAAA and the even
    // colour stays.
    CUpgradeMgr::UpgradeSingleTemplate(marked, QStringLiteral("HEAD"), QString());
    EXPECT_EQ(ReadFile(marked),
              QByteArray("<p><!-- begin report header -->\r\nHEAD\r\n<!--END REPORT HEADER--></p>\n"
                         "<!-- BEGIN REPORT FOOTER -->\r\n\r\n<!-- END REPORT FOOTER -->\n<td bgcolor=\"#FFDD00\">"
                         "<!--TemplateReplaceAlternate name='ItemValue' oddvalue='#AAAAAA' evenvalue='#F0F0F0'-->"));
    // An end marker written with blanks, like the footer's, is no header end.
    const QString spaced = WriteFile(QStringLiteral("spaced.htm"), "<!-- BEGIN REPORT HEADER -->old<!-- END REPORT HEADER -->");
    // The file has no footer markers either, so FOOT is not added anywhere and the whole file
    // stays as it was.
    CUpgradeMgr::UpgradeSingleTemplate(spaced, QStringLiteral("HEAD"), QStringLiteral("FOOT"));
    EXPECT_EQ(ReadFile(spaced), QByteArray("<!-- BEGIN REPORT HEADER -->old<!-- END REPORT HEADER -->"));
}

// An event can name a mission directly or a text file that lists missions. Both have to be
// followed, with the list rewritten as well as the event that points to it.
TEST_F(UpgradeMgrTest, ScheduledEventsNameMovedMissionsAndTheirListFiles)
{
    MakePreviousInstallation();
    const QString outside = m_prefix + QStringLiteral("/dosdevices/d:/lists");
    QDir().mkpath(outside);
    // Together with the scsched20.ini of the fixture there are now three scheduler files. The
    // expected events come from scsched30.ini, so the highest version is the one that is taken.
    WriteOld(QStringLiteral("scsched2.ini"), "[Globals]\r\nMaxEventID=1\r\n[EventList]\r\nEvent1=ignored\r\n");
    // The event limit is followed by a word, and Event4 still has to be converted, so the leading
    // number is what counts. The four events cover a list with a full path, a bare list name, a
    // blank line and a list on another drive.
    WriteOld(QStringLiteral("scsched30.ini"),
             "[Globals]\r\nMaxEventID=4 events\r\n[EventList]\r\n"
             "Event1=C:\\Program Files\\Serpco\\SC.exe START(C:\\Program Files\\Serpco\\week.txt)\r\n"
             "Event2=SC.exe START(day.txt)\r\nEvent3=  \r\nEvent4=SC.exe START(D:\\lists\\out.txt)\r\n"
             "[Event1]\r\nCommandLine=START(C:\\Program Files\\Serpco\\week.txt) CLOSE\r\nMissionList=Shop.mis\r\n"
             "[Event2]\r\nCommandLine=START(Sites.smis,day.txt)\r\n"
             "[Event3]\r\nCommandLine=START(Shop.mis)\r\n"
             "[Event4]\r\nCommandLine=START(D:\\lists\\out.txt)\r\nMissionList=D:\\elsewhere\\x.mis\r\n");
    WriteOld(QStringLiteral("week.txt"), "C:\\Program Files\\Serpco\\Shop.mis\r\nC:\\Program Files\\Serpco\\Sites.smis");
    WriteOld(QStringLiteral("day.txt"), "Shop.mis\r\nMyShop.mis");
    {
        // The surrounding block closes the file, so its content is on disk before the snapshot is
        // taken.
        QFile list(outside + QStringLiteral("/out.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("C:\\Program Files\\Serpco\\Shop.mis");
    }
    const QMap<QString, QByteArray> before = Snapshot();

    CUpgradeMgr manager;
    // UpgradeDataFiles runs without Upgrade before it, so it finds the old folder by itself. It
    // has to come before UpgradeScheduler, which shortens only the paths of missions that were
    // migrated.
    manager.UpgradeDataFiles(false);
    manager.UpgradeScheduler();
    IniFile events(AppIdentity::Instance().SchedulerIniFile());
    ASSERT_TRUE(events.Load());
    const QString week = UserData(QStringLiteral("week.txt"));
    const QString day = UserData(QStringLiteral("day.txt"));
    EXPECT_EQ(events.Value(QStringLiteral("Event1"), QStringLiteral("CommandLine")),
              QStringLiteral("START(%1) CLOSE").arg(week));
    EXPECT_EQ(events.Value(QStringLiteral("EventList"), QStringLiteral("Event1")),
              QStringLiteral("/opt/rankwright/bin/rankwright START(%1)").arg(week));
    // Migrated missions are listed by bare name, and each line ends in CR LF, also the last, which
    // had no line end in the old file.
    EXPECT_EQ(ReadFile(week), QByteArray("Shop.mis\r\nSites.smis\r\n"));
    // A bare list of the old folder: its mapped copy in our folder, named in full.
    EXPECT_EQ(events.Value(QStringLiteral("Event2"), QStringLiteral("CommandLine")),
              QStringLiteral("START(Sites.smis,%1)").arg(day));
    EXPECT_EQ(ReadFile(day), QByteArray("Shop.mis\r\nMyShop.mis\r\n"));
    // An empty event line: nothing written for it.
    EXPECT_EQ(events.Value(QStringLiteral("Event3"), QStringLiteral("CommandLine")), QStringLiteral("START(Shop.mis)"));
    EXPECT_EQ(events.Value(QStringLiteral("Event3"), QStringLiteral("Program")), QString());
    // A list kept elsewhere is rewritten where it is; a mission not migrated keeps its path.
    EXPECT_EQ(ReadFile(outside + QStringLiteral("/out.txt")), QByteArray("Shop.mis\r\n"));
    EXPECT_EQ(events.Value(QStringLiteral("Event4"), QStringLiteral("MissionList")), QStringLiteral("D:\\elsewhere\\x.mis"));
    // The program is replaced even though the mission path of this event is kept; the two are
    // decided separately.
    EXPECT_EQ(events.Value(QStringLiteral("Event4"), QStringLiteral("Program")), QStringLiteral("/opt/rankwright/bin/rankwright"));
    // Of the old installation only the list kept outside its folder changed.
    QMap<QString, QByteArray> after = Snapshot();
    after.remove(outside + QStringLiteral("/out.txt"));
    QMap<QString, QByteArray> expected = before;
    expected.remove(outside + QStringLiteral("/out.txt"));
    EXPECT_EQ(after, expected);
}

// Several missions refer to the same page or template. Each file has to be copied a single time
// and the references of the others pointed to that copy, whatever the spelling of the old path.
TEST_F(UpgradeMgrTest, BuilderPagesAndTemplatesAreCopiedOnceAndAnalysisMissionsFollowThem)
{
    MakePreviousInstallation();
    // The folder is called out here and OUT in the mission, so the page is found only if case is
    // ignored.
    WriteOld(QStringLiteral("out/index.htm"), "<html>page</html>");
    WriteOld(QStringLiteral("mine.htm"), "<html>my template</html>");
    WriteOld(QStringLiteral("default-template200.htk"), "<html>the old default</html>");
    // Has the same bytes as the old default template but another name. Mission C names this copy
    // and is still expected to get the new default.
    WriteOld(QStringLiteral("default copy.htm"), "<html>the old default</html>");
    WriteOld(QStringLiteral("A.gmis"), OldUpgradeStore({{"OutputDirectory", "C:\\Program Files\\Serpco\\OUT"},
                                                        {"PageName", "index.htm"},
                                                        {"DefaultTemplate", "C:\\Program Files\\Serpco\\mine.htm"}}));
    WriteOld(QStringLiteral("B.gmis"), OldUpgradeStore({{"DefaultTemplate", "C:\\Program Files\\Serpco\\Mine.htm"}}));
    WriteOld(QStringLiteral("C.gmis"), OldUpgradeStore({{"DefaultTemplate", "C:\\Program Files\\Serpco\\default copy.htm"}}));
    // A store with no entries, just the two bytes of a zero count, has to be readable and still
    // receive its defaults.
    WriteOld(QStringLiteral("D.gmis"), OldUpgradeStore({}));
    // ComparePage is the old key; the expected result stands under ComparisonPages. The report
    // path leads nowhere in the prefix and is therefore expected back unchanged.
    WriteOld(QStringLiteral("Check.cmis"),
             OldUpgradeStore({{"PageName", "C:\\Program Files\\Serpco\\out\\index.htm"},
                              {"ComparePage", "C:\\Program Files\\Serpco\\out\\index.htm"},
                              {"ResultsPath", "C:\\Gone\\report.htm"}}));
    // Both names are taken, so the copied page has to become index_2.htm. The home is also the
    // user data folder, as the check on index.htm further down reads this very file.
    WriteFile(QStringLiteral("index.htm"), "ours");
    WriteFile(QStringLiteral("index_1.htm"), "ours too");
    WriteFile(QStringLiteral("default-template400.htm"), "<html>the new default</html>");
    const QString destination = PathIn(QStringLiteral("missions"));
    QDir().mkpath(destination);
    // The person names another destination for the missions.
    RegisterMigrateDataFiles([this, destination] {
        // Ignores the destination that the manager offers and returns its own folder, like a user
        // who types another one. This separates the mission folder from the user data folder, so
        // the checks can tell which file goes where.
        struct Elsewhere : ScriptedMigrateDialog {
            Elsewhere(Script& script, QString folder) : ScriptedMigrateDialog(script), m_folder(std::move(folder)) {}
            QString DestinationFolder() const override { return m_folder; }
            QString m_folder;
        };
        return std::make_unique<Elsewhere>(m_dialog, destination);
    });
    CUpgradeMgr manager;
    manager.UpgradeDataFiles(true);
    auto value = [&destination](const char* mission, const char* key) {
        return StoreValue(destination + QLatin1Char('/') + QLatin1String(mission), key).toString();
    };
    // The page: into the user data folder under the first free name.
    EXPECT_EQ(value("A.gmis", "PageName"), QStringLiteral("index_2.htm"));
    // UserData of an empty name ends in a slash, and the stored folder has none, hence the cut by
    // one character.
    EXPECT_EQ(value("A.gmis", "OutputDirectory"), UserData(QString()).chopped(1));
    EXPECT_EQ(ReadFile(UserData(QStringLiteral("index_2.htm"))), QByteArray("<html>page</html>"));
    EXPECT_EQ(ReadFile(UserData(QStringLiteral("index.htm"))), QByteArray("ours"));
    // The person's own template: copied once, named by both missions.
    EXPECT_EQ(value("A.gmis", "DefaultTemplate"), destination + QStringLiteral("/mine.htm"));
    EXPECT_EQ(value("B.gmis", "DefaultTemplate"), destination + QStringLiteral("/mine.htm"));
    // A second copy would have been given this name, as with the page. Its absence shows that
    // mine.htm and Mine.htm were taken for one file.
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/mine_1.htm")));
    // The untouched old default and no template at all: the new default beside the missions.
    EXPECT_EQ(value("C.gmis", "DefaultTemplate"), destination + QStringLiteral("/default-template400.htm"));
    EXPECT_EQ(value("D.gmis", "DefaultTemplate"), destination + QStringLiteral("/default-template400.htm"));
    EXPECT_EQ(ReadFile(destination + QStringLiteral("/default-template400.htm")), QByteArray("<html>the new default</html>"));
    // The analysis mission names the page where it went; its results folder is gone.
    EXPECT_EQ(value("Check.cmis", "PageName"), UserData(QStringLiteral("index_2.htm")));
    EXPECT_EQ(value("Check.cmis", "ComparisonPages"), UserData(QStringLiteral("index_2.htm")));
    EXPECT_EQ(value("Check.cmis", "ResultsPath"), QStringLiteral("C:\\Gone\\report.htm"));
    EXPECT_EQ(value("Check.cmis", "TemplateTheme"), QStringLiteral("4"));
}

// Removing the old links before the new scheduler starts by itself would leave the user with no
// scheduler at log-in. The upgrade runs twice, without and then with our autostart entry.
TEST_F(UpgradeMgrTest, OldSchedulerLinksGoOnlyOnceOurSchedulerStartsWithTheSession)
{
    // qgetenv gives an empty value both for an unset variable and for an empty one, so whether it
    // was set is kept separately for the restoring at the end.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Changes the whole process. The checks that follow in this test are EXPECTs, which do not
    // leave the function, so the restoring is reached even when one fails.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(PathIn(QStringLiteral("config"))));
    const QString startup = m_prefix + QStringLiteral("/drive_c/users/me/Start Menu/Programs/Startup");
    QDir().mkpath(startup);
    // Tells where the Startup folder is, as a Windows path that has to be mapped into the prefix
    // like the others.
    WriteFile(QStringLiteral("registry.ini"),
              "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n"
              "Startup=C:\\users\\me\\Start Menu\\Programs\\Startup\r\n");
    // Opening for writing creates an empty file, and the temporary QFile closes it again. Two
    // names belong to the old scheduler, one in capitals, and the third has to survive.
    for (const char* name : {"scsched20.lnk", "SCSCHED2.LNK", "other.lnk"})
        QFile(startup + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    auto links = [&startup] { return QDir(startup).entryList(QDir::Files, QDir::Name); };
    // Sorted by character code, so capitals come before small letters and SCSCHED2.LNK stands
    // first.
    const QStringList all{QStringLiteral("SCSCHED2.LNK"), QStringLiteral("other.lnk"), QStringLiteral("scsched20.lnk")};
    bool did = false;
    CUpgradeMgr().Upgrade(did);
    EXPECT_EQ(links(), all);
    WriteFile(QStringLiteral("config/autostart/rankwright-scheduler.desktop"), "[Desktop Entry]\n");
    // The first run has marked the upgrade as done; with the mark left in place, the second
    // manager would do nothing and the links would stay.
    SettingsFile::Application::Upgraded.Write(QString());
    CUpgradeMgr().Upgrade(did);
    EXPECT_EQ(links(), QStringList{QStringLiteral("other.lnk")});
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// A value of the product configuration moves only where the user has none. Once moved it is gone
// from the product, otherwise it stays there and the user's own value holds.
TEST_F(UpgradeMgrTest, EmailSettingsMoveFromTheProductToTheUserConfigurationUnlessTheUserHasThem)
{
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> user;      // the earlier user configuration
        QList<std::pair<QString, QString>> product;         // our product configuration before
        QList<std::pair<const char*, const char*>> userAfter;
        QStringList productKept;
    };
    const QString fallback = UserData(QStringLiteral("ReporterEmailTemplate4.txt"));
    // SMTPsubject becomes SMTPreporterSubject and SMTPtemplate becomes SMTPreporterTemplate. In
    // the last row the user's value stands under the new name and still blocks the old name from
    // moving. An empty expected value means the fallback template.
    const QList<Case> cases{
        {"the user has a sender", {{"SMTPfrom", "mine@example.com"}}, {{"SMTPfrom", "product@example.com"}},
         {{"SMTPfrom", "mine@example.com"}}, {QStringLiteral("SMTPfrom")}},
        {"renamed on the way", {}, {{"SMTPfrom", "p@example.com"}, {"SMTPsubject", "Ranks"}, {"SMTPserver", "mail.example"}},
         {{"SMTPfrom", "p@example.com"}, {"SMTPreporterSubject", "Ranks"}, {"SMTPserver", "mail.example"}}, {}},
        {"a template that is gone", {}, {{"SMTPtemplate", "C:\\gone.txt"}}, {{"SMTPreporterTemplate", ""}}, {}},
        {"a template the user has", {{"SMTPreporterTemplate", "C:\\mine.txt"}}, {{"SMTPtemplate", "C:\\gone.txt"}},
         {{"SMTPreporterTemplate", "C:\\mine.txt"}}, {QStringLiteral("SMTPtemplate")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_old).removeRecursively();
        QFile::remove(modVersionSpecificInfo::GetUserConfigFile());
        SettingsFile::Application::Upgraded.Write(QString());
        MakePreviousInstallation();
        // Replaces the user store of the fixture, so the user has just the e-mail values of this
        // case, or none at all.
        WriteOld(QStringLiteral("scuser20.cfg"), OldUpgradeStore(c.user));
        ConfigStore product;
        // A value unrelated to e-mail. Finding it again shows that the existing product file was
        // extended and not exchanged for another.
        product.Set(QStringLiteral("Version"), QStringLiteral("40001"));
        for (const auto& [name, value] : c.product)
            product.Set(name, value);
        ASSERT_TRUE(product.Save(UserData(AppIdentity::Instance().EngineConfigFileName())));
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Yes);
        bool did = false;
        CUpgradeMgr().Upgrade(did);
        ASSERT_TRUE(did);
        const QString user = modVersionSpecificInfo::GetUserConfigFile();
        // The empty text is a marker of this table: it is swapped for the fallback path here, as
        // that depends on the home and cannot be a literal in the table.
        for (const auto& [name, value] : c.userAfter)
            EXPECT_EQ(StoreValue(user, name).toString(), *value ? QString::fromLatin1(value) : fallback) << name;
        ConfigStore after;
        ASSERT_TRUE(after.Load(UserData(AppIdentity::Instance().EngineConfigFileName())));
        EXPECT_EQ(after.Get(QStringLiteral("Version")).toString(), QStringLiteral("40001"));
        EXPECT_EQ(after.Get(QStringLiteral("DummyValue")).toString(), QStringLiteral("Filler"));
        for (const auto& [name, value] : c.product)
            EXPECT_EQ(after.Exists(name), c.productKept.contains(name)) << name.toStdString();
    }
}

// Records what is written to the status line during a migration and checks the course of the
// percentages and the last text.
TEST_F(UpgradeMgrTest, TheGaugeRunsThroughBothPassesAndTheStatusIsClearedAtTheEnd)
{
    struct Recorder : GlobalModule::StatusLineWriter {
        void SetStatus(const QString& text, double value, double maximum, bool, bool) override
        {
            texts << text;
            // Rounds to whole per cents, so 3 of 10 gives 30. A maximum of 0, as a cleared line
            // may have, counts as 0 and avoids a division by zero. Both lists grow by one with
            // each call, so equal indexes belong together.
            values << (maximum > 0 ? int(value * 100 / maximum + 0.5) : 0);
        }
        QStringList texts;
        QList<int> values;
    };
    // Five files of the kinds that migrate and a text file that does not. Two passes over five
    // files make ten steps of 10 per cent; counting f.txt would give twelve.
    for (const char* name : {"a.snm", "b.tgf", "c.snm", "d.snm", "e.tgf", "f.txt"})
        WriteOld(QString::fromLatin1(name), "x");
    // Names the folder through another INI file of the Windows folder, in small letters. No
    // program file is written in this test, and the data files are expected to migrate all the
    // same.
    WriteFile(QStringLiteral("wine/drive_c/windows/serpco2.ini"), "[Application]\r\nPath=c:\\program files\\serpco\r\n");
    auto recorder = std::make_shared<Recorder>();
    GlobalModule::SetStatusLineWriter(recorder);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    CUpgradeMgr manager;
    manager.UpgradeDataFiles(true);
    // Taken out before the checks; the test's own pointer keeps the recorded lists alive.
    GlobalModule::SetStatusLineWriter(nullptr);
    QList<int> gauge;
    for (qsizetype i = 0; i < recorder->texts.size(); ++i) {
        // Other status texts may come in between, so only the lines that report progress on a file
        // count for the gauge.
        if (recorder->texts.at(i).startsWith(QStringLiteral("Migrating ")))
            gauge << recorder->values.at(i);
    }
    EXPECT_EQ(gauge, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    ASSERT_FALSE(recorder->texts.isEmpty());
    EXPECT_EQ(recorder->texts.last(), QString());
    EXPECT_FALSE(QFileInfo::exists(UserData(QStringLiteral("f.txt"))));
}

// Several sources name an earlier folder and they disagree. The folder shown in the question tells
// which of them was followed.
TEST_F(UpgradeMgrTest, TheNewestRegistryValueNamesTheEarlierFolderBeforeOlderOnesAndTheIniFiles)
{
    MakePreviousInstallation(); // also named by the Windows folder's INI file
    // The newer version has a program file of another name. It has to be accepted as well, or the
    // folder would be passed over as one without its program.
    WriteFile(QStringLiteral("wine/drive_c/Opal3/Serpcompass3.exe"), "MZ");
    // The older entry comes first in the file, so the choice cannot rest on order. The newer path
    // is written opal3 with a closing backslash, while the question is expected to show Opal3 as
    // on disk, without a slash.
    WriteFile(QStringLiteral("registry.ini"),
              "[HKEY_CURRENT_USER\\Software\\Brightmoor Software\\Serpcompass\\Opal 2.0]\r\nPath=C:\\Program Files\\Serpco\r\n"
              "[HKEY_CURRENT_USER\\Software\\Brightmoor Software\\Serpcompass\\Opal 3.0]\r\nPath=C:\\opal3\\\r\n");
    // No is enough: the question has been asked by then and its text holds the folder, so nothing
    // needs to be copied.
    m_prompt->QueueAnswer(PromptAnswer::No);
    bool did = false;
    CUpgradeMgr().Upgrade(did);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().at(0).text.contains(
        QStringLiteral(" found in %1. ").arg(m_prefix + QStringLiteral("/drive_c/Opal3"))))
        << m_prompt->Questions().at(0).text.toStdString();
}

} // namespace
