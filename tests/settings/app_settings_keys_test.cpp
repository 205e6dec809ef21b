/*
 * Checks how stored settings become the control values of the application settings form, and how
 * those values are validated and written back. Load fills a Values object with check boxes and
 * texts keyed by control name, Check accepts or refuses it, and Write stores it and applies the
 * effects that go beyond the settings file. The tests drive these three steps without a real
 * window: questions are answered from a queue that must be filled before Write runs, and a
 * recording main window notes the tool bar and side bar calls. Where stored settings matter, they
 * are written before Load, because Load reads the file at the moment it is called.
 */
#include "platform/common_procs.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "settings/app_settings_keys.h"
#include "shell/imain_window_host.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class AppSettingsKeysTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // No fall-back editors, so the editor box and the warning text depend on the stored path
        // alone.
        GlobalModule::SetWebPageEditorFallbacks({});
        m_missions = PathIn(QStringLiteral("missions"));
    }
    void TearDown() override
    {
        GlobalModule::RestoreWebPageEditorFallbacks();
        ScriptedDialogsTest::TearDown();
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper but not the
    // test that called it.
    static void Store(const char* section, const char* key, const QString& value)
    {
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key),
                                              value));
    }
    static QString Stored(const char* section, const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }
    // Values that pass every check of OK.
    AppSettingsKeys::Values Passing()
    {
        AppSettingsKeys::Values values = AppSettingsKeys::Load();
        values.texts[QStringLiteral("TextDefaultMissionPath")] = m_missions;
        return values;
    }
    QString m_missions;
};

// Stands in for the main window and records the two bar calls in one list, which keeps their
// order. The remaining methods do nothing or return empty values.
struct RecordingMainWindow : IMainWindowHost {
    MainWindowPlacement Placement() const override { return {}; }
    void SetPlacement(const MainWindowPlacement&) override {}
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString&) override {}
    // The Toolbar setting is read from the file at the moment of the call, so the recorded text
    // shows whether Write had already stored it by then.
    void InitToolbar(bool visible) override
    {
        calls << QStringLiteral("InitToolbar %1 (Toolbar=%2)")
                     .arg(visible)
                     .arg(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                                   QStringLiteral("Toolbar"), QStringLiteral("<none>")));
    }
    void SetSideBarVisible(bool visible) override { calls << QStringLiteral("SideBar %1").arg(visible); }
    QStringList calls;
};

TEST_F(AppSettingsKeysTest, WithoutASettingsFileEveryControlShowsItsDefault)
{
    const AppSettingsKeys::Values values = AppSettingsKeys::Load();
    // These boxes are on although no key exists. For keys with a negative sense, such as
    // DisableBulletins behind ChkGetProductBulletins, a missing key therefore means that nothing
    // is disabled.
    for (const char* on : {"chkShowAbout", "chkToolbar", "chkUseSmallToolbar", "chkShowOutlookBar", "chkProductUpdates",
                           "ChkGetProductBulletins", "chkDownloadBetas", "chkShowStartPage", "chkExpressMission",
                           "chkEnableGoogleWebAPIPrompt", "chkDisplayOpenMissionForm"})
        EXPECT_TRUE(values.Checked(on)) << on;
    for (const char* off : {"CheckAutoConnectToInternet", "chkUseExternalBrowser", "chkViewResults", "chkUseSlowSearch"})
        EXPECT_FALSE(values.Checked(off)) << off;
    EXPECT_EQ(values.Text("txtMinSearchDelay"), QStringLiteral("2"));
    EXPECT_EQ(values.Text("txtMaxSearchDelay"), QStringLiteral("6"));
    EXPECT_EQ(values.Text("txtSupportedFileExtensions"), AppSettingsKeys::BuiltInExtensions());
    // Without a key the form shows folder option 1, the one Write stores as "0".
    EXPECT_EQ(values.folderOption, 1);
    // The three folder defaults are built from the data folder, so the expected paths are derived
    // here instead of spelled out.
    const QString data = CommonProcs::PlatformPath(GlobalModule::DataFolder());
    EXPECT_EQ(values.Text("TextDefaultMissionPath"), data);
    EXPECT_EQ(values.Text("TextReporterPath"), data + QStringLiteral("/Results"));
    EXPECT_EQ(values.Text("TextSubmitterPath"), data + QStringLiteral("/Submitter Results"));
    EXPECT_EQ(values.Text("TextBrowserPath"), QString());
    EXPECT_EQ(values.Text("txtCustomStartPage"), QString());
    EXPECT_FALSE(values.restoreSavePromptsVisible);
    // The form's size comes from its own functions and not from Values, with defaults for a
    // missing key.
    EXPECT_EQ(AppSettingsKeys::StoredWidth(), 13000);
    EXPECT_EQ(AppSettingsKeys::StoredHeight(), 7605);
    EXPECT_FALSE(QFile::exists(CommonProcs::SettingsFile())) << "loading writes nothing";
}

struct ShownCase {
    const char* section;
    const char* key;
    const char* stored;
    const char* control;
    const char* shown; // "1"/"0" for a check box, else the text
};

// The keys do not share one way of reading a flag. Some need an exact word, some ignore case and
// some take a number, so a common helper for all of them would change what existing settings files
// mean.
TEST_F(AppSettingsKeysTest, EachKeyIsReadByItsOwnRule)
{
    // Numbers are read from the start of the text: " 1abc" counts as 1 and "abc" as 0. Some keys
    // have the opposite sense of their box, so SuppressMissionTypeSelection "7" is true and shows
    // "0", while "yes" is no Boolean and shows "1". Lower-case "off" in DisableBulletins is not
    // the "OFF" that Write stores, so the box is unchecked. The two delays differ: the minimum
    // keeps "03" as it stands, while the maximum turns "06" into "6", and both fall back to their
    // default when no number is found.
    const ShownCase cases[] = {
        {"Application", "OutlookBar", "on", "chkShowOutlookBar", "0"},          // exact
        {"Application", "OutlookBar", "ON", "chkShowOutlookBar", "1"},
        {"Application", "Toolbar", "on", "chkToolbar", "1"},                    // upper-cased
        {"Application", "Toolbar", "OFF", "chkToolbar", "0"},
        {"Settings", "ShowAbout", "true", "chkShowAbout", "1"},                 // any case
        {"Settings", "ShowAbout", "yes", "chkShowAbout", "0"},
        {"Application", "UseSmallToolbar", "false", "chkUseSmallToolbar", "1"}, // only exact FALSE unchecks
        {"Application", "UseSmallToolbar", "FALSE", "chkUseSmallToolbar", "0"},
        {"Application", "UseExternalBrowser", "no", "chkUseExternalBrowser", "1"},
        {"Application", "UseExternalBrowser", "0", "chkUseExternalBrowser", "0"},
        {"Reporter", "SlowSearch", "2", "chkUseSlowSearch", "0"},               // only the number 1
        {"Reporter", "SlowSearch", " 1abc", "chkUseSlowSearch", "1"},
        {"Check Update", "DisableBulletins", "off", "ChkGetProductBulletins", "0"},
        {"Check Update", "DownloadBetas", "abc", "chkDownloadBetas", "0"},      // no number: 0
        {"Check Update", "DownloadBetas", "-1", "chkDownloadBetas", "1"},
        {"Settings", "ViewResults", "3", "chkViewResults", "1"},
        {"Application", "ExpressMissionType", "2", "chkExpressMission", "0"},
        {"Reporter", "DontPromptGoogleAPIWarning", "1", "chkEnableGoogleWebAPIPrompt", "0"},
        {"Application", "SuppressMissionTypeSelection", "TRUE", "chkDisplayOpenMissionForm", "0"}, // Boolean
        {"Application", "SuppressMissionTypeSelection", "7", "chkDisplayOpenMissionForm", "0"},
        {"Application", "SuppressMissionTypeSelection", "0", "chkDisplayOpenMissionForm", "1"},
        {"Application", "SuppressMissionTypeSelection", "yes", "chkDisplayOpenMissionForm", "1"},
        {"Reporter", "MinSearchDelay", "03", "txtMinSearchDelay", "03"},       // as stored
        {"Reporter", "MinSearchDelay", "x", "txtMinSearchDelay", "2"},
        {"Reporter", "MaxSearchDelay", "06", "txtMaxSearchDelay", "6"},        // in plain digits
        {"Reporter", "MaxSearchDelay", "", "txtMaxSearchDelay", "6"},
        {"Application", "SupportedFileExtensions", "*.xhtml", "txtSupportedFileExtensions", "*.xhtml"},
        {"Settings", "StartPage", "page.htm", "txtCustomStartPage", "page.htm"},
    };
    for (const ShownCase& c : cases) {
        // The file is removed for each row, so the row's key is the one setting that Load can
        // find.
        QFile::remove(CommonProcs::SettingsFile());
        Store(c.section, c.key, QString::fromUtf8(c.stored));
        const AppSettingsKeys::Values values = AppSettingsKeys::Load();
        const QString control = QString::fromUtf8(c.control);
        // The control's name decides how it is compared: a name found among the checks is a check
        // box, shown as "1" or "0", and otherwise its text is taken.
        const QString shown = values.checks.contains(control) ? (values.checks.value(control) ? QStringLiteral("1")
                                                                                               : QStringLiteral("0"))
                                                              : values.texts.value(control);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.key << " = \"" << c.stored << "\"";
    }
    // A stored "2" selects option 0, the option Write stores as "1", so the value need not be
    // exactly 1.
    Store("Default Path", "Application", "2");
    EXPECT_EQ(AppSettingsKeys::Load().folderOption, 0);
    // Width and height fall back separately: "wide" is no number and gives 13000, while the valid
    // 9000 beside it is still used.
    Store("Main Window", "AppSettingsWidth", "wide");
    Store("Main Window", "AppSettingsHeight", "9000");
    EXPECT_EQ(AppSettingsKeys::StoredWidth(), 13000);
    EXPECT_EQ(AppSettingsKeys::StoredHeight(), 9000);
}

TEST_F(AppSettingsKeysTest, OkWritesEveryBoxInItsWordsAndAppliesTheBarsInOrder)
{
    struct Written {
        const char* control;
        const char* section;
        const char* key;
        const char* checked;
        const char* unchecked;
    };
    // Three keys say the opposite of their box and so have their words swapped:
    // SuppressMissionTypeSelection, DisableBulletins and DontPromptGoogleAPIWarning. A checked
    // ChkGetProductBulletins, for example, is stored as DisableBulletins "OFF".
    const Written words[] = {
        {"chkShowAbout", "Settings", "ShowAbout", "TRUE", "FALSE"},
        {"chkShowStartPage", "Settings", "ShowStartPage", "TRUE", "FALSE"},
        {"chkUseSmallToolbar", "Application", "UseSmallToolbar", "TRUE", "FALSE"},
        {"chkToolbar", "Application", "Toolbar", "ON", "OFF"},
        {"chkShowOutlookBar", "Application", "OutlookBar", "ON", "OFF"},
        {"chkDisplayOpenMissionForm", "Application", "SuppressMissionTypeSelection", "0", "1"},
        {"ChkGetProductBulletins", "Check Update", "DisableBulletins", "OFF", "ON"},
        {"chkUseExternalBrowser", "Application", "UseExternalBrowser", "1", "0"},
        {"chkViewResults", "Settings", "ViewResults", "1", "0"},
        {"chkUseSlowSearch", "Reporter", "SlowSearch", "1", "0"},
        {"chkEnableGoogleWebAPIPrompt", "Reporter", "DontPromptGoogleAPIWarning", "0", "1"},
        {"CheckAutoConnectToInternet", "Check Update", "AutoConnectInternet", "ON", "OFF"},
        {"chkDownloadBetas", "Check Update", "DownloadBetas", "1", "0"},
    };
    for (const bool on : {true, false}) {
        QFile::remove(CommonProcs::SettingsFile());
        // Seeds a value other than 0, so the unchecked pass can show that Write leaves it alone.
        Store("Application", "ExpressMissionType", QStringLiteral("3"));
        AppSettingsKeys::Values values = Passing();
        for (const Written& w : words)
            values.checks[QLatin1String(w.control)] = on;
        values.checks[QStringLiteral("chkExpressMission")] = on;
        // Stays on in both passes, because switching it off makes Write ask a question and this
        // test queues no answer.
        values.checks[QStringLiteral("chkProductUpdates")] = true;
        // Both texts count as numeric, so Check lets them through even with slow search on. They
        // are odd on purpose: a value that was parsed and formatted again would not come back as
        // "1.".
        values.texts[QStringLiteral("txtMinSearchDelay")] = QStringLiteral("-1");
        values.texts[QStringLiteral("txtMaxSearchDelay")] = QStringLiteral("1.");
        values.texts[QStringLiteral("TextReporterPath")] = QStringLiteral("  /r/out  ");
        values.texts[QStringLiteral("txtCustomStartPage")] = QStringLiteral("start.htm");
        // The option number and the stored number are opposites: option 0 is stored as "1" and
        // option 1 as "0".
        values.folderOption = on ? 0 : 1;
        // A caller that does not need the reason may pass a null failure, as here where the check
        // passes.
        ASSERT_TRUE(AppSettingsKeys::Check(values, nullptr));
        RecordingMainWindow main;
        AppSettingsKeys::Write(values, &main);
        for (const Written& w : words)
            EXPECT_EQ(Stored(w.section, w.key), QLatin1String(on ? w.checked : w.unchecked)) << w.key << " " << on;
        // Unchecked, the wizard the selection dialog stored stays.
        EXPECT_EQ(Stored("Application", "ExpressMissionType"), on ? QStringLiteral("0") : QStringLiteral("3"));
        // Without slow search the delays go back to 2 and 6; with it they stand as typed.
        EXPECT_EQ(Stored("Reporter", "MinSearchDelay"), on ? QStringLiteral("-1") : QStringLiteral("2"));
        EXPECT_EQ(Stored("Reporter", "MaxSearchDelay"), on ? QStringLiteral("1.") : QStringLiteral("6"));
        EXPECT_EQ(Stored("Default Path", "Application"), on ? QStringLiteral("1") : QStringLiteral("0"));
        // The blanks typed around the path are trimmed before it is stored.
        EXPECT_EQ(Stored("Application", "ReporterPath"), QStringLiteral("/r/out"));
        // The new folder also takes effect in the running program, so the file and GlobalModule
        // have to agree after Write.
        EXPECT_EQ(GlobalModule::ReporterPath(), QStringLiteral("/r/out"));
        EXPECT_EQ(Stored("Settings", "StartPage"), QStringLiteral("start.htm"));
        EXPECT_EQ(GlobalModule::DefaultMissionFolder(), m_missions);
        // The tool bar records "ON" itself when shown: the main window is asked first then.
        const QStringList expected =
            on ? QStringList{QStringLiteral("InitToolbar 1 (Toolbar=<none>)"), QStringLiteral("SideBar 1")}
               : QStringList{QStringLiteral("InitToolbar 0 (Toolbar=OFF)"), QStringLiteral("SideBar 0")};
        // When the box is off, "OFF" is already in the file as InitToolbar runs; when it is on,
        // the key does not exist yet. The side bar follows the tool bar in both passes, and
        // comparing the whole list also catches an extra call.
        EXPECT_EQ(main.calls, expected);
    }
}

TEST_F(AppSettingsKeysTest, TheChecksOfOkComeInOrderAndWriteNothing)
{
    // The name holds ".exe" in the middle, which would trip a check that cuts the path at the
    // first ".exe" it finds.
    const QString program = PathIn(QStringLiteral("bin/my.exe-browser"));
    QDir().mkpath(PathIn(QStringLiteral("bin")));
    WriteFile(QStringLiteral("bin/my.exe-browser"), "#!/bin/sh\n");
    WriteFile(QStringLiteral("bin/plain.exe"), "data");
    // The owner's execute permission is what makes this file a program. The file plain.exe is not
    // given it here and is refused in spite of its suffix.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct CheckCase {
        const char* name;
        bool slow;
        const char* minDelay;
        QString folder;
        QString browser;
        const char* message; // start of the message, "" when OK passes
        int tab;
        const char* focus;
    };
    // The rows also fix the order of the checks. The first has a bad delay and a bad browser path,
    // and the delay is the one reported. In the second the same delay "a" is ignored because slow
    // search is off, so the empty mission folder is reported. Nothing can be created below /proc,
    // which makes the third row fail. The blank browser path is quoted as typed: three blanks,
    // then " is not an existing program".
    const CheckCase cases[] = {
        {"delays not numeric", true, "a", m_missions, QStringLiteral("x"), "Please enter valid values", 3,
         "txtMinSearchDelay"},
        {"delays unchecked are not checked", false, "a", QString(), QString(), "Please enter a valid default", 1,
         "TextDefaultMissionPath"},
        {"a folder that cannot be made", false, "2", QStringLiteral("/proc/none/x"), QString(),
         "Please enter a valid default", 1, "TextDefaultMissionPath"},
        {"blanks are no program", false, "2", m_missions, QStringLiteral("   "), "    is not an existing program", 1,
         "TextBrowserPath"},
        {"a file that is no program", false, "2", m_missions, PathIn(QStringLiteral("bin/plain.exe")), "/", 1,
         "TextBrowserPath"},
        {".exe inside a longer name", false, "2", m_missions + QStringLiteral("/"), program, "", 0, ""},
    };
    for (const CheckCase& c : cases) {
        AppSettingsKeys::Values values = AppSettingsKeys::Load();
        values.checks[QStringLiteral("chkUseSlowSearch")] = c.slow;
        values.texts[QStringLiteral("txtMinSearchDelay")] = QLatin1String(c.minDelay);
        values.texts[QStringLiteral("TextDefaultMissionPath")] = c.folder;
        values.texts[QStringLiteral("TextBrowserPath")] = c.browser;
        AppSettingsKeys::CheckFailure failure;
        const bool passed = AppSettingsKeys::Check(values, &failure);
        EXPECT_EQ(passed, QByteArray(c.message).isEmpty()) << c.name;
        if (!passed) {
            // Only the start is compared, since the messages go on. For plain.exe that start is
            // "/", because the text opens with the full path.
            EXPECT_TRUE(failure.text.startsWith(QLatin1String(c.message))) << c.name << ": " << failure.text.toStdString();
            EXPECT_EQ(failure.tab, c.tab) << c.name;
            EXPECT_EQ(failure.control, QLatin1String(c.focus)) << c.name;
        } else {
            // Check corrects the values it is given, so the folder typed with a "/" at its end has
            // lost it when the call returns, and a later Write gets the corrected path.
            EXPECT_EQ(values.Text("TextDefaultMissionPath"), m_missions) << "one closing separator goes";
        }
    }
    EXPECT_FALSE(QFile::exists(CommonProcs::SettingsFile()));
}

TEST_F(AppSettingsKeysTest, TheUpdateQuestionTheRefusedEditorAndTheSavePrompts)
{
    // This stored "1" is what makes the box for restoring the save prompts visible after Load.
    Store("Generator", "DontPromptToSaveMissionChanges", QStringLiteral("1"));
    WriteFile(QStringLiteral("editor"), "x");
    // The file has to exist before this call, because a path that does not exist is refused.
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(PathIn(QStringLiteral("editor"))));
    AppSettingsKeys::Values values = Passing();
    EXPECT_TRUE(values.restoreSavePromptsVisible);
    EXPECT_EQ(values.Text("TextEditorPath"), PathIn(QStringLiteral("editor")));
    values.checks[QStringLiteral("chkProductUpdates")] = false;
    values.checks[QStringLiteral("chkRestoreAutoSave")] = true;
    // The path does not exist and has blanks around it. The warning further down quotes it without
    // them.
    values.texts[QStringLiteral("TextEditorPath")] = QStringLiteral(" /no/such/editor ");
    // Answers are used in the order they are queued: Yes goes to the question about updates, Ok to
    // the warning about the editor.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    // Write accepts a null main window and still stores the settings.
    AppSettingsKeys::Write(values, nullptr);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Updates"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QLatin1String("current.\r\n\r\nDo you want")));
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("WARNING! Invalid Path"));
    EXPECT_EQ(Prompts().Questions().at(1).text,
              QStringLiteral("The selected Web Page Editor: /no/such/editor\r\n\r\nIs invalid or cannot be found.  The "
                             "Web Page Editor will remain: \r\n")
                  + PathIn(QStringLiteral("editor")));
    // Answering Yes keeps the update check on although its box was unchecked.
    EXPECT_EQ(Stored("Check Update", "UpdateCheck"), QStringLiteral("ON"));
    EXPECT_EQ(Stored("Application", "WebPageEditorPath"), PathIn(QStringLiteral("editor")));
    EXPECT_EQ(Stored("Generator", "DontPromptToSaveMissionChanges"), QStringLiteral("0"));
    // Restoring the prompts writes "0" for both sections, although only Generator had a value
    // before.
    EXPECT_EQ(Stored("Submitter", "DontPromptToSaveMissionChanges"), QStringLiteral("0"));

    // An empty editor box clears the key.
    values.texts[QStringLiteral("TextEditorPath")] = QString();
    // With this box on again and the editor box empty, neither cause of the earlier questions
    // remains, so no further answers are queued.
    values.checks[QStringLiteral("chkProductUpdates")] = true;
    AppSettingsKeys::Write(values, nullptr);
    EXPECT_EQ(Stored("Application", "WebPageEditorPath"), QString());
}

TEST_F(AppSettingsKeysTest, TheExtensionListIsNormalised)
{
    // The stored value uses commas on purpose: typing exactly this text again has to leave it
    // untouched, while any other text is normalised.
    Store("Application", "SupportedFileExtensions", QStringLiteral("htm,html"));
    // Commas and semicolons both separate entries, and an entry without "*." gets it. The first
    // empty entry ends the list: "a,,b" keeps only "*.a", "x;" gives "*.x", and ";" has nothing
    // before its first separator and gives an empty list. Blanks alone bring back the built-in
    // list instead.
    const std::pair<const char*, const char*> cases[] = {
        {"htm,html", "htm,html"}, // equal to the stored value: unchanged, commas included
        {"htm;html", "*.htm;*.html"},
        {"*.php", "*.php"},
        {"   ", "*.htm;*.html;*.shtml;*.asp;*.aspx;*.cfm;*.php;*.php3"},
        {"a,,b", "*.a"},
        {"x;", "*.x"},
        {";", ""},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(AppSettingsKeys::ValidExtensions(QLatin1String(typed)), QLatin1String(stored)) << typed;
}

} // namespace
