#include "services/global_stores.h"
#include "shell/main_window_placement.h"
#include "shell/settings_file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// "@data" stands for the user data folder, "@install" for the executable's
// folder; "-" marks a key whose reader works its default out, or that no one
// reads with a default.
struct Expected {
    const char* section;
    const char* key;
    const char* defaultText;
};

const Expected kDefaults[] = {
    {"Application", "ApplicationPath", "@install"},
    {"Application", "BrowserPath", ""},
    {"Application", "CloseOnNew", "0"},
    {"Application", "DefaultMissionPath", "@data"},
    {"Application", "DontCacheIPs", "0"},
    {"Application", "ErrorReportingDisabled", "0"},
    {"Application", "ExpressMissionType", "0"},
    {"Application", "HideLog", "0"},
    {"Application", "KeywordHelpPrompt", "YES"},
    {"Application", "LastCompetitorDomain", ""},
    {"Application", "LastDir", "-"},
    {"Application", "LastDomain", ""},
    {"Application", "NoNetscapeCaution", ""},
    {"Application", "NoSelectEnginesHelpMessage", "FALSE"},
    {"Application", "NormalizeForms", "0"},
    {"Application", "OpenFileType", "1"},
    {"Application", "OutlookBar", "ON"},
    {"Application", "OutputCompanyLogo", ""},
    {"Application", "OutputCompanyName", ""},
    {"Application", "OutputCompanyWebSite", ""},
    {"Application", "Path", ""},
    {"Application", "ReadMeDisplayed", "-"},
    {"Application", "ReporterPath", "@data/Results"},
    {"Application", "SelectAllEnginePrompt", "0"},
    {"Application", "SubmitterPath", "@data/Submitter Results"},
    {"Application", "SupportedFileExtensions", ""},
    {"Application", "SuppressMissionTypeSelection", "False"},
    {"Application", "SuppressTips", "0"},
    {"Application", "SuppressSerpcompassName", "0"},
    {"Application", "TemplateTheme", "4"},
    {"Application", "Toolbar", ""},
    {"Application", "UpdateCheckInterval", "0.1"},
    {"Application", "Upgraded", ""},
    {"Application", "UseExternalBrowser", "0"},
    {"Application", "UseSmallToolbar", ""},
    {"Application", "Version", "-"},
    {"Application", "ViewAllSubmitResults", "False"},
    {"Application", "WebPageEditorPath", ""},
    {"Check Update", "AutoConnectInternet", "OFF"},
    {"Check Update", "Bulletin", "0"},
    {"Check Update", "BulletinTemp", "0"},
    {"Check Update", "DaysBetweenBulletins", "-"},
    {"Check Update", "DisableBulletins", "OFF"},
    {"Check Update", "DownloadBetas", "1"},
    {"Check Update", "KBBulletin", "0"},
    {"Check Update", "KBBulletinTemp", "0"},
    {"Check Update", "KBDaysBetweenBulletins", "-"},
    {"Check Update", "KBOfferExpireDays", "-"},
    {"Check Update", "LastCheckForAllUpdates", "-"},
    {"Check Update", "LastChecked", "-"},
    {"Check Update", "LastEmailCheck", ""},
    {"Check Update", "NeverPromptForUpdate", ""},
    {"Check Update", "OfferExpireDays", "-"},
    {"Check Update", "UpdateCheck", "ON"},
    {"Check Update", "UpdateFileName", ""},
    {"Check Update", "UpdateFilename", "XX"},
    {"Check Update", "UpdateFound", "False"},
    {"Check Update", "UpdateServer", ""},
    {"Main Window", "Left", "-"},
    {"Main Window", "Top", "-"},
    {"Main Window", "Width", "-"},
    {"Main Window", "Height", "-"},
    {"Main Window", "WindowState", "2"},
    {"Main Window", "AppSettingsWidth", "-"},
    {"Main Window", "AppSettingsHeight", "-"},
    {"Main Window", "CriticX", "9400"},
    {"Main Window", "CriticY", "6540"},
    {"Main Window", "GeneratorWidth", "8605"},
    {"Main Window", "GeneratorHeight", "6740"},
    {"Main Window", "NewMissionWidth", "8280"},
    {"Main Window", "NewMissionHeight", "6280"},
    {"Main Window", "ReporterWidth", "9400"},
    {"Main Window", "ReporterHeight", "7500"},
    {"Main Window", "SubmitterX", "9310"},
    {"Main Window", "SubmitterY", "6540"},
    {"Reporter", "AccentColor", "FFDD00"},
    {"Reporter", "BackgroundColor", "FFFFFF"},
    {"Reporter", "DontPrompt100Keywords", ""},
    {"Reporter", "DontPrompt75Keywords", ""},
    {"Reporter", "DontPromptGoogleAPIWarning", "-"},
    {"Reporter", "DontPromptToSaveMissionChanges", "0"},
    {"Reporter", "ExportPath", "-"},
    {"Reporter", "HighlightColorA", "FFFFFF"},
    {"Reporter", "HighlightColorB", "F0F0F0"},
    {"Reporter", "LinkSearchEngines", "-"},
    {"Reporter", "LogoPath", "-"},
    {"Reporter", "MaxSearchDelay", "6"},
    {"Reporter", "MinSearchDelay", "2"},
    {"Reporter", "SlowSearch", "0"},
    {"Reporter", "UseCustomColors", "-"},
    {"Reporter", "UseCustomTemplates", "-"},
    {"Rirodi", "CheckPartialMatch", ""},
    {"Rirodi", "CreateAreaWordLogs", "0"},
    {"Rirodi", "DontPromptSimulTop5NoiseCaution", "0"},
    {"Rirodi", "DontPromptToCheckCaseSensitivity", "0"},
    {"Rirodi", "DontPromptToSaveEditorChanges", "0"},
    {"Rirodi", "DontPromptToSaveMissionChanges", "0"},
    {"Rirodi", "EditorName", ""},
    {"Rirodi", "ExportforSearch", ""},
    {"Rirodi", "HangUpAfterCriticMission", ""},
    {"Rirodi", "LastComparePath", "@data"},
    {"Rirodi", "LastEditPagePath", "-"},
    {"Rirodi", "LastPageID", "0"},
    {"Rirodi", "LastPagePath", "-"},
    {"Rirodi", "TestForInvalidPageStrings", ""},
    {"Generator", "DefaultColor", "FFFFFF"},
    {"Generator", "DefaultImage", ""},
    {"Generator", "DefaultTemplate", "@data/default-template400.htm"},
    {"Generator", "DontPromptCopyright", ""},
    {"Generator", "DontPromptToSaveMissionChanges", "0"},
    {"Generator", "LastTemplatePath", "@data"},
    {"Generator", "OutputDirectory", "@data"},
    {"Generator", "Prompt", "0"},
    {"Generator", "Prompt2", "0"},
    {"Generator", "Prompt3", "0"},
    {"Generator", "Prompt4", "0"},
    {"Generator", "Prompt5", "0"},
    {"Generator", "Prompt6", "0"},
    {"Generator", "Prompt7", "0"},
    {"Generator", "SurpressKeywordPrompt", ""},
    {"Generator", "TextColor", "000000"},
    {"Settings", "RecieveInternalBuilds", ""},
    {"Settings", "ShowAbout", "TRUE"},
    {"Settings", "ShowStartPage", "TRUE"},
    {"Settings", "StartPage", "https://rankwright.example/start/"},
    {"Settings", "SurpressAOLWarning", ""},
    {"Settings", "UpdateVerURL", ""},
    {"Settings", "Version", "1"},
    {"Settings", "ViewResults", "0"},
    {"Settings", "port", ""},
    {"Settings", "servername", ""},
    {"Settings", "thwklogonsetting", "0"},
    {"Backup", "BackupPath", "@data/Backup"},
    {"Backup", "LastBackupDate", ""},
    {"Backup", "MissionFolders", "0"},
    {"Backup", "RemindToBackup", "1"},
    {"Backup", "ZipHistory", "1"},
    {"Backup", "ZipMissions", "1"},
    {"Connecting", "ExistingConnectionTimeOut", ""},
    {"Connecting", "ForceDedicated", ""},
    {"Connecting", "TCPIPCurrentHostCheck", "-"},
    {"Connecting", "TCPIPHostCheck", "www.google.com:443,www.bing.com:443"},
    {"Connecting", "ProxyServer", ""},
    {"DEALER", "DealerID", ""},
    {"Default Path", "Application", "0"},
    {"ErrorReporting", "DisplayMode", ""},
    {"ErrorReporting", "ForceSystemInfo", ""},
    {"FinderWindow", "Left", "-"},
    {"FinderWindow", "Top", "-"},
    {"FinderWindow", "Width", "-"},
    {"FinderWindow", "Height", "-"},
    {"FinderWindow", "WindowState", "-"},
    {"GOOGLE", "LICENSEKEY", "0"},
    {"GOOGLE", "UseAlternateEngine", ""},
    {"HTTPDownload", "TimeOutFactor", "1"},
    {"HTTPDownload", "CAFile", ""},
    {"HTTPDownload", "SizeLimit", "16777216"},
    {"HTTPDownload", "TimeOut", "120"},
    {"LogFile", "LogFile", "-"},
    {"LogFile", "WriteToDisk", ""},
    {"Mission Manager", "MissionFolderMRUList", ""},
    {"Mission Manager", "WebPageFolderMRUList", ""},
    {"Submitter", "AddByDate", "-"},
    {"Submitter", "DontPromptToSaveMissionChanges", "0"},
    {"Submitter", "FilterType", "0"},
    {"Submitter", "SelEngines", "-"},
    {"Submitter", "SinceDate", "-"},
    {"Submitter", "UnselectNoMatch", "0"},
    {"Submitter", "WarnPagesDropped", "1"},
    {"Submitter", "WithinDays", "30"},
};

QString Name(const Setting& setting)
{
    return setting.Section() + QLatin1Char('/') + setting.Key();
}

QString ExpectedText(const Expected& row)
{
    QString text = QString::fromUtf8(row.defaultText);
    if (text.startsWith(QStringLiteral("@data")))
        return AppIdentity::Instance().UserDataFolder() + text.mid(5);
    if (text == QStringLiteral("@install"))
        return SettingsFile::InstallFolder();
    return text;
}

// A value a key of each kind can hold, and the words a flag stores.
QString SampleValue(const Setting& setting)
{
    switch (setting.ValueKind()) {
    case Setting::Kind::Number:
        return QStringLiteral("1234");
    case Setting::Kind::Flag:
        return setting.Word(false);
    case Setting::Kind::Secret:
        return QStringLiteral("AIza-secret-value");
    case Setting::Kind::Text:
        break;
    }
    // Keys compare without regard to case: "UpdateFileName" and "UpdateFilename" are one key.
    return QStringLiteral("value of ") + setting.Key().toLower();
}

class SettingsFileTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }

    static QStringList KeysOf(const QString& section)
    {
        IniFile ini(CommonProcs::SettingsFile());
        ini.Load();
        return ini.Keys(section);
    }

    // Every section and key the file holds, as "section/key".
    static QSet<QString> StoredKeys()
    {
        IniFile ini(CommonProcs::SettingsFile());
        ini.Load();
        QSet<QString> keys;
        for (const QString& section : ini.Sections())
            for (const QString& key : ini.Keys(section))
                keys << section + QLatin1Char('/') + key;
        return keys;
    }
};

// A screen of 1024 by 768 pixels at 15 twips each, with a 40-pixel task bar.
PlacementScreen LargeScreen()
{
    PlacementScreen screen;
    screen.ScreenWidth = 1024 * 15;
    screen.ScreenHeight = 768 * 15;
    screen.WorkWidth = 1024 * 15;
    screen.WorkHeight = 728 * 15;
    return screen;
}

} // namespace

TEST_F(SettingsFileTest, EveryKeyReadFromAnEmptyFileGivesItsDefaultAndWritesNothing)
{
    const QList<const Setting*> vocabulary = SettingsFile::Vocabulary();
    ASSERT_EQ(vocabulary.size(), qsizetype(std::size(kDefaults)));

    QSet<QString> listed;
    for (const Setting* setting : vocabulary)
        EXPECT_FALSE(listed.contains(Name(*setting))) << "listed twice: " << Name(*setting).toStdString();
    for (const Setting* setting : vocabulary)
        listed << Name(*setting);

    for (const Expected& row : kDefaults) {
        const QString name = QString::fromUtf8(row.section) + QLatin1Char('/') + QString::fromUtf8(row.key);
        SCOPED_TRACE(name.toStdString());
        const auto found = std::find_if(vocabulary.begin(), vocabulary.end(),
                                        [&](const Setting* s) { return Name(*s) == name; });
        ASSERT_NE(found, vocabulary.end());
        const Setting& setting = **found;
        if (QByteArray(row.defaultText) == "-") {
            EXPECT_TRUE(setting.Default() == Setting::DefaultKind::Computed
                        || setting.Default() == Setting::DefaultKind::None);
            EXPECT_EQ(setting.Text(), QString());
            EXPECT_EQ(setting.Text(QStringLiteral("reader's own")), QStringLiteral("reader's own"));
        } else {
            EXPECT_EQ(setting.DefaultText(), ExpectedText(row));
            EXPECT_EQ(setting.Text(), ExpectedText(row));
        }
        EXPECT_FALSE(setting.Exists());
    }
    // Sections compare without regard to case, but each key is listed in its own spelling.
    EXPECT_FALSE(QFile::exists(CommonProcs::SettingsFile()));
}

TEST_F(SettingsFileTest, EveryKeyWrittenIsReadBackAndSecretsAreStoredEnciphered)
{
    const QList<const Setting*> vocabulary = SettingsFile::Vocabulary();
    for (const Setting* setting : vocabulary)
        ASSERT_TRUE(setting->Write(SampleValue(*setting))) << Name(*setting).toStdString();

    IniFile ini(CommonProcs::SettingsFile());
    ASSERT_TRUE(ini.Load());
    for (const Setting* setting : vocabulary) {
        SCOPED_TRACE(Name(*setting).toStdString());
        EXPECT_TRUE(setting->Exists());
        EXPECT_EQ(setting->Text(), SampleValue(*setting));
        const QString stored = ini.Value(setting->Section(), setting->Key());
        if (setting->ValueKind() == Setting::Kind::Secret) {
            EXPECT_TRUE(StringCipher::IsEnciphered(stored));
            EXPECT_FALSE(stored.contains(QStringLiteral("secret-value")));
        } else {
            EXPECT_EQ(stored, SampleValue(*setting));
        }
    }
    // The two spellings of the update file name reach one key of the file.
    SettingsFile::CheckUpdate::UpdateFilename.Write(QStringLiteral("/tmp/update.run"));
    EXPECT_EQ(SettingsFile::CheckUpdate::UpdateFileName.Text(), QStringLiteral("/tmp/update.run"));
    EXPECT_EQ(SettingsFile::MainWindow::CriticX.Number(), 1234.0);
}

TEST_F(SettingsFileTest, FlagsKeepTheirWordPairsAndSecretsAcceptPlainValues)
{
    namespace SF = SettingsFile;
    struct Case {
        const Setting& setting;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {SF::Settings::ShowAbout, "TRUE", "FALSE"},
        {SF::Application::OutlookBar, "ON", "OFF"},
        {SF::Application::KeywordHelpPrompt, "YES", "NO"},
        {SF::Application::UseExternalBrowser, "1", "0"},
        {SF::ErrorReporting::ForceSystemInfo, "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.setting).toStdString());
        c.setting.WriteFlag(true);
        EXPECT_EQ(c.setting.Text(), QString::fromUtf8(c.on));
        EXPECT_TRUE(c.setting.Flag());
        c.setting.WriteFlag(false);
        EXPECT_EQ(c.setting.Text(), QString::fromUtf8(c.off));
        EXPECT_FALSE(c.setting.Flag());
    }
    // Words compare without regard to case; a "1"/"0" key takes any other number as on.
    SF::Settings::ShowAbout.Write(QStringLiteral("true"));
    EXPECT_TRUE(SF::Settings::ShowAbout.Flag());
    SF::Settings::ShowAbout.Write(QStringLiteral("yes"));
    EXPECT_FALSE(SF::Settings::ShowAbout.Flag());
    SF::Backup::RemindToBackup.Write(QStringLiteral("2"));
    EXPECT_TRUE(SF::Backup::RemindToBackup.Flag());
    EXPECT_TRUE(SF::Backup::ZipHistory.Flag()); // default "1"

    // A key stored in the clear by an earlier file is still read; a damaged one reads empty.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("GOOGLE"), QStringLiteral("LICENSEKEY"),
                              QStringLiteral("plain-key"));
    EXPECT_EQ(SF::Google::LICENSEKEY.Text(), QStringLiteral("plain-key"));
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("GOOGLE"), QStringLiteral("LICENSEKEY"),
                              QStringLiteral("RWC1:AAAAbroken"));
    EXPECT_EQ(SF::Google::LICENSEKEY.Text(), QString());

    // Numbers: "." or ",", and 0 for a text that is none.
    SF::Application::UpdateCheckInterval.Write(QStringLiteral("0,5"));
    EXPECT_DOUBLE_EQ(SF::Application::UpdateCheckInterval.Number(), 0.5);
    SF::Application::UpdateCheckInterval.WriteNumber(0.25);
    EXPECT_EQ(SF::Application::UpdateCheckInterval.Text(), QStringLiteral("0.25"));
    SF::DefaultPath::Application.Write(QStringLiteral("abc"));
    EXPECT_EQ(SF::DefaultPath::Application.Number(), 0.0);
}

TEST_F(SettingsFileTest, StartUpWritesOnlyItsOwnKeysBackAndSetsTheFolders)
{
    GlobalModule::ReadStartupSettings(LargeScreen());

    const QString data = AppIdentity::Instance().UserDataFolder();
    const QSet<QString> expectedKeys = {
        QStringLiteral("ErrorReporting/ForceSystemInfo"), QStringLiteral("ErrorReporting/DisplayMode"),
        QStringLiteral("LogFile/WriteToDisk"),             QStringLiteral("Connecting/ProxyServer"),
        QStringLiteral("LogFile/LogFile"),                 QStringLiteral("Application/Path"),
    };
    EXPECT_EQ(StoredKeys(), expectedKeys);
    namespace SF = SettingsFile;
    EXPECT_EQ(SF::ErrorReporting::ForceSystemInfo.Text(), QStringLiteral("1"));
    EXPECT_EQ(SF::ErrorReporting::DisplayMode.Text(), QStringLiteral("1"));
    EXPECT_EQ(SF::LogFile::WriteToDisk.Text(), QStringLiteral("1"));
    EXPECT_TRUE(SF::Connecting::ProxyServer.Exists());
    EXPECT_EQ(SF::Connecting::ProxyServer.Text(QStringLiteral("x")), QString());
    EXPECT_EQ(SF::LogFile::LogFile.Text(), TraceLog::Instance().LogFilePath());
    EXPECT_EQ(SF::Application::Path.Text(), SettingsFile::InstallFolder());

    EXPECT_TRUE(GlobalModule::ShowToolbar());
    EXPECT_EQ(GlobalModule::DataFolder(), data);
    EXPECT_FALSE(GlobalModule::UseLastDir());
    EXPECT_EQ(GlobalModule::DefaultMissionFolder(), data);
    EXPECT_EQ(GlobalModule::LastDir(), data);
    EXPECT_EQ(GlobalModule::ReporterPath(), data + QStringLiteral("/Results"));
    EXPECT_EQ(GlobalModule::SubmitterPath(), data + QStringLiteral("/Submitter Results"));
    EXPECT_FALSE(QDir(data + QStringLiteral("/Results")).exists());

    // GlobalModule::ApplyTraceSettings handed the switches to the trace service.
    EXPECT_EQ(TraceLog::Instance().CurrentSettings().writeToDisk, 1);
    EXPECT_EQ(TraceLog::Instance().CurrentSettings().displayMode, 1);
}

TEST_F(SettingsFileTest, StartUpKeepsStoredValuesAndFollowsTheEdgeCases)
{
    namespace SF = SettingsFile;
    const QString missions = PathIn(QStringLiteral("missions"));
    const QString last = PathIn(QStringLiteral("last"));
    QDir().mkpath(missions);
    QDir().mkpath(last);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"stored trace switches stay",
         [] {
             SF::ErrorReporting::DisplayMode.Write(QStringLiteral("0"));
             SF::LogFile::WriteToDisk.Write(QStringLiteral("2"));
         },
         [] {
             EXPECT_EQ(SF::ErrorReporting::DisplayMode.Text(), QStringLiteral("0"));
             EXPECT_EQ(SF::LogFile::WriteToDisk.Text(), QStringLiteral("2"));
             EXPECT_EQ(SF::ErrorReporting::ForceSystemInfo.Text(), QStringLiteral("1"));
         }},
        {"Toolbar off in lower case shows the tool bar",
         [] { SF::Application::Toolbar.Write(QStringLiteral("off")); },
         [] { EXPECT_TRUE(GlobalModule::ShowToolbar()); }},
        {"Toolbar OFF hides it",
         [] { SF::Application::Toolbar.Write(QStringLiteral("OFF")); },
         [] { EXPECT_FALSE(GlobalModule::ShowToolbar()); }},
        {"an empty ReporterPath is the default",
         [] { SF::Application::ReporterPath.Write(QString()); },
         [] { EXPECT_EQ(GlobalModule::ReporterPath(), GlobalModule::DataFolder() + QStringLiteral("/Results")); }},
        {"stored results folders are kept",
         [] {
             SF::Application::ReporterPath.Write(QStringLiteral("/srv/results"));
             SF::Application::SubmitterPath.Write(QStringLiteral("/srv/submitted"));
         },
         [] {
             EXPECT_EQ(GlobalModule::ReporterPath(), QStringLiteral("/srv/results"));
             EXPECT_EQ(GlobalModule::SubmitterPath(), QStringLiteral("/srv/submitted"));
         }},
        {"an existing mission folder and last folder are used",
         [&] {
             SF::Application::DefaultMissionPath.Write(missions);
             SF::Application::LastDir.Write(last);
         },
         [&] {
             EXPECT_EQ(GlobalModule::DefaultMissionFolder(), missions);
             EXPECT_EQ(GlobalModule::LastDir(), last);
         }},
        {"a deleted last folder falls back to the default mission folder",
         [&] {
             SF::Application::DefaultMissionPath.Write(missions);
             SF::Application::LastDir.Write(PathIn(QStringLiteral("gone")));
         },
         [&] { EXPECT_EQ(GlobalModule::LastDir(), missions); }},
        {"a missing mission folder falls back to the data folder",
         [&] { SF::Application::DefaultMissionPath.Write(PathIn(QStringLiteral("gone"))); },
         [] { EXPECT_EQ(GlobalModule::DefaultMissionFolder(), GlobalModule::DataFolder()); }},
        {"Default Path above 0 uses the last folder (still empty: the data folder)",
         [&] {
             SF::DefaultPath::Application.Write(QStringLiteral("1"));
             SF::Application::DefaultMissionPath.Write(missions);
         },
         [] {
             EXPECT_TRUE(GlobalModule::UseLastDir());
             EXPECT_EQ(GlobalModule::DefaultMissionFolder(), GlobalModule::DataFolder());
         }},
        {"Default Path that is no number selects the default mission folder",
         [&] {
             SF::DefaultPath::Application.Write(QStringLiteral("yes"));
             SF::Application::DefaultMissionPath.Write(missions);
         },
         [&] {
             EXPECT_FALSE(GlobalModule::UseLastDir());
             EXPECT_EQ(GlobalModule::DefaultMissionFolder(), missions);
         }},
        {"web-page patterns are loaded",
         [] { SF::Application::SupportedFileExtensions.Write(QStringLiteral("*.htm;*.xhtml")); },
         [] {
             EXPECT_EQ(SF::Application::SupportedFileExtensions.Text(), QStringLiteral("*.htm;*.xhtml"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(CommonProcs::SettingsFile());
        GlobalModule::ResetGlobalState();
        c.arrange();
        GlobalModule::ReadStartupSettings(LargeScreen());
        c.check();
    }
}

TEST_F(SettingsFileTest, SmallToolbarIsWrittenOnSmallScreensOnly)
{
    struct Case {
        int widthPixels;
        int heightPixels;
        bool written;
    };
    const Case cases[] = {{640, 480, true}, {800, 480, true}, {641, 481, false}, {800, 600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widthPixels << "x" << c.heightPixels);
        QFile::remove(CommonProcs::SettingsFile());
        PlacementScreen screen;
        screen.ScreenWidth = c.widthPixels * 15;
        screen.ScreenHeight = c.heightPixels * 15;
        GlobalModule::ReadStartupSettings(screen);
        EXPECT_EQ(SettingsFile::Application::UseSmallToolbar.Exists(), c.written);
        if (c.written) {
            EXPECT_EQ(SettingsFile::Application::UseSmallToolbar.Text(), QStringLiteral("TRUE"));
        }
    }
}

TEST(MainWindowPlacementTest, PlacementFollowsTheRules)
{
    using Stored = StoredMainWindowPlacement;
    const MainWindowPlacement designed{1000, 800, 9000, 6500, 0};
    // Work area 15360 x 10920 twips on a 1024 x 768 screen.
    const PlacementScreen large = LargeScreen();
    PlacementScreen vga;
    vga.ScreenWidth = 9600;
    vga.ScreenHeight = 7200;
    vga.WorkWidth = 9600;
    vga.WorkHeight = 6600;
    PlacementScreen offset = large;
    offset.WorkLeft = 900; // a task bar on the left
    offset.WorkWidth = large.WorkWidth - 900;

    struct Case {
        const char* name;
        Stored stored;
        PlacementScreen screen;
        MainWindowPlacement expected;
    };
    const Case cases[] = {
        {"nothing stored: the designed place, maximised", Stored{{}, {}, {}, {}, 2}, large, {1000, 800, 9000, 6500, 2}},
        {"stored place inside the work area", Stored{200, 300, 10000, 7000, 0}, large, {200, 300, 10000, 7000, 0}},
        {"too wide: eight tenths of the work area", Stored{0, 0, 20000, 7000, 0}, large,
         {0, 0, 12288, 7000, 0}},
        {"too wide and off to the right: shrunk, then centred", Stored{5000, 0, 20000, 7000, 0}, large,
         {1536, 0, 12288, 7000, 0}},
        {"too high: eight tenths of the work area", Stored{0, 0, 8000, 20000, 0}, large,
         {0, 0, 8000, 8736, 0}},
        {"640-pixel screen: the screen's width and height", Stored{0, 0, 12000, 9000, 0}, vga,
         {0, 0, 9600, 7200, 0}},
        {"below the minimum size: grown to it", Stored{100, 100, 2000, 1000, 0}, large, {100, 100, 8000, 6000, 0}},
        {"left of the work area: centred", Stored{-5000, 100, 9000, 6000, 0}, large, {3180, 100, 9000, 6000, 0}},
        {"right edge beyond the work area: centred", Stored{10000, 100, 9000, 6000, 0}, large,
         {3180, 100, 9000, 6000, 0}},
        {"below the work area: centred vertically", Stored{100, 9000, 9000, 6000, 0}, large,
         {100, 2460, 9000, 6000, 0}},
        {"left of a task bar on the left", Stored{0, 100, 9000, 6000, 0}, offset, {3630, 100, 9000, 6000, 0}},
        {"state 1 keeps the designed state", Stored{100, 100, 9000, 6000, 1}, large, {100, 100, 9000, 6000, 0}},
        {"state that is no number keeps the designed state", Stored{100, 100, 9000, 6000, {}}, large,
         {100, 100, 9000, 6000, 0}},
        {"a size that is no number keeps the current one", Stored{100, 100, {}, 6000, 2}, large,
         {100, 100, 9000, 6000, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainWindowPlacement got = GlobalModule::PlaceMainWindow(designed, c.stored, 8000, 6000, c.screen);
        EXPECT_EQ(got.Left, c.expected.Left);
        EXPECT_EQ(got.Top, c.expected.Top);
        EXPECT_EQ(got.Width, c.expected.Width);
        EXPECT_EQ(got.Height, c.expected.Height);
        EXPECT_EQ(got.WindowState, c.expected.WindowState);
    }
}

TEST_F(SettingsFileTest, StoredPlacementIsReadFromTheMainWindowSection)
{
    namespace MW = SettingsFile::MainWindow;
    StoredMainWindowPlacement stored = StoredMainWindowPlacement::Read();
    EXPECT_FALSE(stored.Left.has_value());
    EXPECT_EQ(stored.WindowState, 2); // the default "2"
    MW::Left.Write(QStringLiteral("120"));
    MW::Top.Write(QStringLiteral("240,4"));
    MW::Width.Write(QStringLiteral("wide"));
    MW::WindowState.Write(QStringLiteral("1"));
    stored = StoredMainWindowPlacement::Read();
    EXPECT_EQ(stored.Left, 120);
    EXPECT_EQ(stored.Top, 240);
    EXPECT_FALSE(stored.Width.has_value());
    EXPECT_FALSE(stored.Height.has_value());
    EXPECT_EQ(stored.WindowState, 1);
}
