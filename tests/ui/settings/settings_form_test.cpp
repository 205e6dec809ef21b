#include "keywords/word_tracker_mgr.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/string_cipher.h"
#include "tests/support/keyword_research_peer.h"
#include "platform/common_procs.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/settings/settings_form.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class SettingsFormTest : public SettingsWindowsTest {
protected:
    void SetUp() override
    {
        SettingsWindowsTest::SetUp();
        GlobalModule::ResetConfigStores();
        GlobalModule::SetWebPageEditorFallbacks({});
    }
    void TearDown() override
    {
        GlobalModule::RestoreWebPageEditorFallbacks();
        GlobalModule::ResetCustomConfig();
        GlobalModule::ResetConfigStores();
        SettingsWindowsTest::TearDown();
    }
    frmSettings* Open()
    {
        Choose("mnuEditSettings");
        frmSettings* form = SettingsWindows::Settings();
        EXPECT_NE(form, nullptr);
        if (form != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        }
        return form;
    }
    static void Store(const char* section, const char* key, const QString& value)
    {
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key), value);
    }
    static QString Stored(const char* section, const char* key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }
    static void ClickTab(frmSettings* form, int tab)
    {
        QTabBar* bar = form->TabStrip()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
        ASSERT_EQ(form->CurrentTab(), tab);
    }
    static void Click(frmSettings* form, const char* name)
    {
        auto* widget = form->Control<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        // A check box or option button is clicked on its box, a button in its middle.
        if (qobject_cast<QAbstractButton*>(widget) != nullptr && qobject_cast<QPushButton*>(widget) == nullptr)
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
        else
            QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST_F(SettingsFormTest, EachTabShowsTheStoredTextsAndOkWritesThemBack)
{
    Store("Application", "OutlookBar", QStringLiteral("on"));
    Store("Application", "UseSmallToolbar", QStringLiteral("false"));
    Store("Reporter", "MaxSearchDelay", QStringLiteral("06"));
    Store("Reporter", "SlowSearch", QStringLiteral("1"));
    Store("Settings", "thwklogonsetting", QStringLiteral("abc"));
    Store("GOOGLE", "UseAlternateEngine", QStringLiteral(" Bing "));
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Application Settings"));
    EXPECT_FALSE(form->Control<QCheckBox>("chkShowOutlookBar")->isChecked());
    EXPECT_TRUE(form->Control<QCheckBox>("chkUseSmallToolbar")->isChecked());
    EXPECT_EQ(form->Control<QLineEdit>("txtMaxSearchDelay")->text(), QStringLiteral("6"));
    EXPECT_TRUE(form->Control<QRadioButton>("optThwkOnDemandORSoftware0")->isChecked());
    EXPECT_FALSE(form->Control<QLineEdit>("txtSWServerName")->isEnabled());
    EXPECT_TRUE(form->Control<QCheckBox>("chkAlwaysUseGoogleAPI")->isChecked());
    EXPECT_FALSE(form->Control<QCheckBox>("chkRestoreAutoSave")->isVisible());
    for (int tab = 1; tab <= 6; ++tab) {
        ClickTab(form, tab);
        SaveWidgetArtefact(*form, QStringLiteral("settings"), QStringLiteral("frmSettings-tab%1").arg(tab));
    }

    // A person changes one thing on each tab.
    ClickTab(form, 1);
    const QString reporter = PathIn(QStringLiteral("Reports"));
    TypeInto(form->Control<QLineEdit>("TextReporterPath"), reporter);
    TypeInto(form->Control<QLineEdit>("TextDefaultMissionPath"), PathIn(QStringLiteral("missions/")));
    ClickTab(form, 2);
    Click(form, "chkShowOutlookBar");
    Click(form, "chkToolbar"); // off: the small tool bar goes off with it
    EXPECT_FALSE(form->Control<QCheckBox>("chkUseSmallToolbar")->isEnabled());
    TypeInto(form->Control<QLineEdit>("txtSupportedFileExtensions"), QStringLiteral("htm,php"));
    ClickTab(form, 3);
    TypeInto(form->Control<QLineEdit>("txtMinSearchDelay"), QStringLiteral("4"));
    Click(form, "chkExpressMission"); // unchecked: writes nothing
    ClickTab(form, 4);
    TypeInto(form->Control<QLineEdit>("txtGoogleWebAPILicKey"), QStringLiteral("key-123 "));
    Click(form, "chkAlwaysUseGoogleAPI");
    ClickTab(form, 6);
    Click(form, "optThwkOnDemandORSoftware2");
    EXPECT_TRUE(form->Control<QLineEdit>("txtSWServerName")->isEnabled());
    TypeInto(form->Control<QLineEdit>("txtSWServerName"), QStringLiteral("stats.local"));
    TypeInto(form->Control<QLineEdit>("txtSWPort"), QStringLiteral("7099"));
    QPointer<frmSettings> watched(form);
    Click(form, "cmdOK");
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull()) << "OK closes the window";

    EXPECT_EQ(Stored("Application", "ReporterPath"), reporter);
    EXPECT_EQ(Stored("Application", "DefaultMissionPath"), PathIn(QStringLiteral("missions")));
    EXPECT_EQ(Stored("Application", "OutlookBar"), QStringLiteral("ON"));
    EXPECT_EQ(Stored("Application", "Toolbar"), QStringLiteral("OFF"));
    EXPECT_EQ(Stored("Application", "UseSmallToolbar"), QStringLiteral("FALSE"));
    EXPECT_EQ(Stored("Application", "SupportedFileExtensions"), QStringLiteral("*.htm;*.php"));
    EXPECT_EQ(Stored("Reporter", "MinSearchDelay"), QStringLiteral("4"));
    EXPECT_EQ(Stored("Reporter", "MaxSearchDelay"), QStringLiteral("6"));
    EXPECT_EQ(Stored("Application", "ExpressMissionType"), QStringLiteral("<none>"));
    EXPECT_EQ(SettingsFile::Google::LICENSEKEY.Text(QString()), QStringLiteral("key-123 "));
    EXPECT_NE(Stored("GOOGLE", "LICENSEKEY"), QStringLiteral("key-123 ")) << "the key is stored enciphered";
    EXPECT_EQ(Stored("GOOGLE", "UseAlternateEngine"), QStringLiteral("Google"));
    EXPECT_EQ(Stored("Settings", "thwklogonsetting"), QStringLiteral("2"));
    EXPECT_EQ(Stored("Settings", "servername"), QStringLiteral("stats.local"));
    EXPECT_EQ(Stored("Settings", "port"), QStringLiteral("7099"));

    // The window opens again with what was written.
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Control<QCheckBox>("chkShowOutlookBar")->isChecked());
    EXPECT_FALSE(form->Control<QCheckBox>("chkToolbar")->isChecked());
    EXPECT_TRUE(form->Control<QCheckBox>("chkExpressMission")->isChecked());
    EXPECT_TRUE(form->Control<QRadioButton>("optThwkOnDemandORSoftware2")->isChecked());
    Click(form, "cmdCancel");
}

TEST_F(SettingsFormTest, TheChecksOfOkStopInTheirOrderOnTheirTabAndBox)
{
    WriteFile(QStringLiteral("editor"), "x");
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(PathIn(QStringLiteral("editor"))));
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    ClickTab(form, 3);
    Click(form, "chkUseSlowSearch");
    TypeInto(form->Control<QLineEdit>("txtMinSearchDelay"), QStringLiteral("a"));
    ClickTab(form, 1);
    TypeInto(form->Control<QLineEdit>("TextDefaultMissionPath"), QString());
    TypeInto(form->Control<QLineEdit>("TextBrowserPath"), QStringLiteral("   "));
    ClickTab(form, 2);
    Click(form, "chkProductUpdates");
    ClickTab(form, 1);
    TypeInto(form->Control<QLineEdit>("TextEditorPath"), QStringLiteral("/no/editor"));

    const QByteArray before = ReadFile(CommonProcs::SettingsFile());
    struct Step {
        const char* title;
        int tab;
        const char* focus;
        std::function<void()> mend;
    };
    const Step steps[] = {
        {"Verify Settings", 3, "txtMinSearchDelay", [&] { TypeInto(QApplication::focusWidget(), QStringLiteral("3")); }},
        {"Verify Settings", 1, "TextDefaultMissionPath",
         [&] { TypeInto(QApplication::focusWidget(), PathIn(QStringLiteral("m"))); }},
        {"Invalid Program File Name", 1, "TextBrowserPath", [] {}},
    };
    for (const Step& step : steps) {
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(form, "cmdOK");
        ASSERT_FALSE(SettingsWindows::Settings() == nullptr) << step.title;
        EXPECT_EQ(Prompts().Questions().last().title, QLatin1String(step.title));
        EXPECT_EQ(form->CurrentTab(), step.tab) << step.title;
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(step.focus)) << step.title;
        EXPECT_EQ(ReadFile(CommonProcs::SettingsFile()), before) << "a failed check writes nothing";
        step.mend();
    }
    EXPECT_TRUE(form->Control<QLineEdit>("TextBrowserPath")->text().isEmpty()) << "the refused browser is emptied";
    // The update question (M4), then the refused editor (M5); OK goes on and closes.
    Prompts().QueueAnswer(PromptAnswer::No);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form, "cmdOK");
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 5);
    EXPECT_EQ(Prompts().Questions().at(3).title, QStringLiteral("Updates"));
    EXPECT_EQ(Prompts().Questions().at(4).title, QStringLiteral("WARNING! Invalid Path"));
    EXPECT_EQ(SettingsWindows::Settings(), nullptr);
    EXPECT_EQ(Stored("Check Update", "UpdateCheck"), QStringLiteral("OFF"));
    EXPECT_EQ(Stored("Application", "WebPageEditorPath"), PathIn(QStringLiteral("editor")));
    EXPECT_EQ(Stored("Reporter", "MinSearchDelay"), QStringLiteral("3"));
}

// A browser here is any program: an executable file, whatever its name ends with.
TEST_F(SettingsFormTest, TheBrowserPickerTakesAProgramOfThisPlatformAndRefusesAPlainFile)
{
    WriteFile(QStringLiteral("bin/webbrowser"), "#!/bin/sh\n");
    const QString program = PathIn(QStringLiteral("bin/webbrowser"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteFile(QStringLiteral("bin/readme.exe.txt"), "not a program");
    const QString plain = PathIn(QStringLiteral("bin/readme.exe.txt"));
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    QLineEdit* browser = form->Control<QLineEdit>("TextBrowserPath");

    // A file that is no program is refused and the box emptied, with the focus in it.
    TypeInto(browser, QStringLiteral("old"));
    Files().QueueOpen(plain);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form, "CmdSelect0");
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Invalid Program File Name"));
    EXPECT_EQ(Prompts().Questions().last().text, plain + QStringLiteral(" is not an existing program file!"));
    EXPECT_TRUE(browser->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), browser);

    // The picker offers every file, and a program is taken.
    Files().QueueOpen(program);
    Click(form, "CmdSelect0");
    ASSERT_FALSE(Files().Requests().isEmpty());
    EXPECT_EQ(Files().Requests().last().title, QStringLiteral("Select Browser Program File"));
    EXPECT_FALSE(Files().Requests().last().filter.contains(QLatin1String("exe"), Qt::CaseInsensitive));
    EXPECT_EQ(browser->text(), program);
    EXPECT_EQ(Prompts().QuestionCount(), 1);

    // OK's own check takes it too, and stores it.
    Click(form, "cmdOK");
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts().QuestionCount(), 1) << "no refusal on OK";
    EXPECT_EQ(SettingsWindows::Settings(), nullptr);
    EXPECT_EQ(Stored("Application", "BrowserPath"), program);
}

TEST_F(SettingsFormTest, TheHiddenKeysWorkFromWhicheverControlHasTheFocus)
{
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Control<QLineEdit>("TextReporterPath"), Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);

    // Ctrl+Shift+U: an http(s) address is stored; another scheme is refused; Ctrl+Alt+Shift+U does nothing.
    Prompts().QueueInput(QStringLiteral("ftp://updates.example/ver.txt"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Stored("Settings", "UpdateVerURL"), QStringLiteral("<none>"));
    Prompts().QueueInput(QStringLiteral("https://updates.example/ver.txt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Stored("Settings", "UpdateVerURL"), QStringLiteral("https://updates.example/ver.txt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(Prompts().QuestionCount(), 3);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Enter new URL for Version File"));

    // Ctrl+Alt+E: home page and name (the default name kept) write the custom engine.
    const QString custom = AppIdentity::Instance().UserDataFile(QStringLiteral("Custom.cfg"));
    Prompts().QueueInput(QStringLiteral("https://engine.example/"));
    Prompts().QueueInput(QStringLiteral("None Provided"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QFile::exists(custom));
    EXPECT_FALSE(GlobalModule::CustomConfigExists()) << "the flag waits for the next mission window";
    const QByteArray written = ReadFile(custom);
    // With the file there: the message names the folder, and nothing is written.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(
        CommonProcs::PlatformPath(AppIdentity::Instance().UserDataFolder()) + QStringLiteral("/Custom.cfg already exists.")));
    EXPECT_EQ(ReadFile(custom), written);
    // Ctrl+Alt+D does nothing while the program knows no custom engine; once it does, No keeps the file.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    GlobalModule::SetCustomConfigExists(true);
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QFile::exists(custom));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(QFile::exists(custom));
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Delete Custom Engine"));
    // None of it reached the text box.
    EXPECT_EQ(focus, QApplication::focusWidget());
    EXPECT_EQ(form->Control<QLineEdit>("TextReporterPath")->text(),
              CommonProcs::PlatformPath(GlobalModule::DataFolder()) + QStringLiteral("/Results"));
    Click(form, "cmdCancel");
}

TEST_F(SettingsFormTest, ALocalInstallationWithoutAPortIsRefusedAndTheRestIsStillWritten)
{
    Store("Settings", "servername", QStringLiteral("old.local"));
    Store("Settings", "port", QStringLiteral("1"));
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    TypeInto(form->Control<QLineEdit>("TextDefaultMissionPath"), PathIn(QStringLiteral("m")));
    ClickTab(form, 6);
    Click(form, "optThwkOnDemandORSoftware2");
    TypeInto(form->Control<QLineEdit>("txtSWPort"), QString());
    ClickTab(form, 3);
    EXPECT_FALSE(form->Control<QLineEdit>("txtMinSearchDelay")->isEnabled());
    Click(form, "chkUseSlowSearch");
    EXPECT_TRUE(form->Control<QLineEdit>("txtMinSearchDelay")->isEnabled());
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(form, "cmdOK");
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Please enter Server and Port to logon to Tallyhawk Reporting Software."));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Application Settings"));
    EXPECT_EQ(SettingsWindows::Settings(), nullptr);
    EXPECT_EQ(Stored("Settings", "port"), QStringLiteral("1"));
    EXPECT_EQ(Stored("Settings", "thwklogonsetting"), QStringLiteral("<none>"));
    EXPECT_EQ(Stored("Reporter", "SlowSearch"), QStringLiteral("1"));
}

TEST_F(SettingsFormTest, TheMenuBringsTheOneWindowForwardAndHelpFollowsTheTab)
{
    frmSettings* form = Open();
    ASSERT_NE(form, nullptr);
    ClickTab(form, 4);
    Choose("mnuEditSettings");
    EXPECT_EQ(SettingsWindows::Settings(), form);
    EXPECT_EQ(form->CurrentTab(), 4) << "the open window keeps its state";
    Click(form, "cmdHelp");
    ClickTab(form, 6);
    Click(form, "cmdHelp");
    EXPECT_EQ(helps, (QList<qint32>{1100, 511}));
    Click(form, "cmdCancel");
    EXPECT_EQ(Stored("Application", "ReporterPath"), QStringLiteral("<none>")) << "Cancel writes nothing";
}

// Tab 5 against the keyword-research service: the full version asks the
// service on OK; a refusal is told and the values stay stored either way.
TEST_F(SettingsFormTest, TheKeywordResearchTabChecksTheCredentialsWithTheService)
{
    const QString partner = QStringLiteral("Pa55partner7Xq");
    KeywordResearchPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetPartnerPassword(partner);
    peer.AddMember(QStringLiteral("shop"), QStringLiteral("right pass"), {});
    GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerHost"), peer.BaseUrl());
    GlobalModule::AppConfig().Set(QStringLiteral("WordTrackerPartnerPassword"),
                                  StringCipher::Encipher(partner, StringCipher::ConfigPassPhrase()));
    CWordTrackerMgr::RequestOptions options;
    options.caFile = LocalHttpServer::CertificateFile();
    options.timeoutMs = 10000;
    CWordTrackerMgr::SetDefaultRequestOptions(options);

    for (const char* password : {"wrong pass", "right pass"}) {
        SCOPED_TRACE(password);
        frmSettings* form = Open();
        ASSERT_NE(form, nullptr);
        TypeInto(form->Control<QLineEdit>("TextDefaultMissionPath"), PathIn(QStringLiteral("m")));
        ClickTab(form, 5);
        if (!form->Control<QCheckBox>("chkUseCredentials")->isChecked()) {
            EXPECT_FALSE(form->Control<QLineEdit>("txtUserName")->isEnabled());
            Click(form, "chkUseCredentials");
            EXPECT_EQ(QApplication::focusWidget(), form->Control<QLineEdit>("txtUserName")) << "checking moves to the user name";
        }
        TypeInto(form->Control<QLineEdit>("txtUserName"), QStringLiteral("shop"));
        TypeInto(form->Control<QLineEdit>("txtPassword"), QLatin1String(password));
        const bool refused = QByteArray(password) == "wrong pass";
        if (refused)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(form, "cmdOK");
        QCoreApplication::processEvents();
        EXPECT_EQ(SettingsWindows::Settings(), nullptr);
        EXPECT_EQ(Prompts().QuestionCount(), 1) << "one refusal in all";
        EXPECT_EQ(Prompts().Questions().value(0).text,
                  QStringLiteral("Wordtracker Log in failed. Please check your user name and password."));
        const CWordTrackerMgr stored;
        EXPECT_EQ(stored.UserName(), QStringLiteral("shop"));
        EXPECT_EQ(stored.Password(), QLatin1String(password));
        EXPECT_TRUE(stored.UseFullVersion());
    }
    EXPECT_FALSE(peer.Requests().isEmpty());
    CWordTrackerMgr::SetDefaultRequestOptions({});
}

} // namespace
