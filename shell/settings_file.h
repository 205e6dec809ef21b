#pragma once

#include "shell/setting.h"

#include <QList>

struct PlacementScreen;

// The vocabulary of the settings file: every section and key the program uses,
// with the default its readers supply, in one place. Setting::Flag() compares a
// word without regard to case; the few readers that compare exactly test the
// text themselves: "Toolbar" hides the tool bar only when exactly "OFF", the side
// bar shows only for exactly "ON" ("OutlookBar"), the update check runs only for
// exactly "ON" ("UpdateCheck"), the dial-up reminder stays off only for exactly
// "TRUE" ("SurpressAOLWarning"). A reader that needs
// another default than the one listed (a few keys have a second reader with
// its own) passes it: Application::Toolbar.Text(QStringLiteral("ON")).
//
// "Program folder" defaults: a key naming a place where the program keeps or
// writes data defaults to the user data folder (AppIdentity); the records of
// the install ("ApplicationPath", "Path") hold the executable's folder.
//
// Keys formed at run time are not listed: a section named after an engine with
// "UseAlternateEngine", per-folder keys of "Backup" and "Mission Manager",
// per-template keys of "Generator", "ReporterSimulSurpress" and
// "SubmitterSimulSurpress" of "Application", the New Mission window's close
// choice and two warning keys of "Reporter". The proxy keys of the connection
// settings belong to ProxySettings (net/connection), which enciphers the proxy
// password. The scheduler's events live in the scheduler's own INI file.
namespace SettingsFile {

using K = Setting::Kind;
using D = Setting::DefaultKind;
using W = Setting::Words;

namespace Application {
inline constexpr Setting ApplicationPath{"Application", "ApplicationPath", K::Text, D::InstallFolder};
inline constexpr Setting BrowserPath{"Application", "BrowserPath", K::Text, D::Text, ""};
inline constexpr Setting CloseOnNew{"Application", "CloseOnNew", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting DefaultMissionPath{"Application", "DefaultMissionPath", K::Text, D::DataFolder};
inline constexpr Setting DontCacheIPs{"Application", "DontCacheIPs", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting ErrorReportingDisabled{"Application", "ErrorReportingDisabled", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting ExpressMissionType{"Application", "ExpressMissionType", K::Number, D::Text, "0"};
inline constexpr Setting HideLog{"Application", "HideLog", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting KeywordHelpPrompt{"Application", "KeywordHelpPrompt", K::Flag, D::Text, "YES", W::YesNo};
inline constexpr Setting LastCompetitorDomain{"Application", "LastCompetitorDomain", K::Text, D::Text, ""};
// Default: the default mission folder (gsDefaultMissionFolder).
inline constexpr Setting LastDir{"Application", "LastDir", K::Text, D::Computed};
inline constexpr Setting LastDomain{"Application", "LastDomain", K::Text, D::Text, ""};
inline constexpr Setting NoNetscapeCaution{"Application", "NoNetscapeCaution", K::Text, D::Text, ""};
inline constexpr Setting NoSelectEnginesHelpMessage{"Application", "NoSelectEnginesHelpMessage", K::Flag, D::Text, "FALSE", W::TrueFalse};
inline constexpr Setting NormalizeForms{"Application", "NormalizeForms", K::Flag, D::Text, "0", W::OneZero};
// "1" for the main window; the mission delivery reads it with an empty default.
inline constexpr Setting OpenFileType{"Application", "OpenFileType", K::Number, D::Text, "1"};
inline constexpr Setting OutlookBar{"Application", "OutlookBar", K::Flag, D::Text, "ON", W::OnOff};
inline constexpr Setting OutputCompanyLogo{"Application", "OutputCompanyLogo", K::Text, D::Text, ""};
inline constexpr Setting OutputCompanyName{"Application", "OutputCompanyName", K::Text, D::Text, ""};
inline constexpr Setting OutputCompanyWebSite{"Application", "OutputCompanyWebSite", K::Text, D::Text, ""};
inline constexpr Setting Path{"Application", "Path", K::Text, D::Text, ""};
inline constexpr Setting ReadMeDisplayed{"Application", "ReadMeDisplayed", K::Flag, D::None, "", W::YesNo};
inline constexpr Setting ReporterPath{"Application", "ReporterPath", K::Text, D::DataFolder, "/Results"};
inline constexpr Setting SelectAllEnginePrompt{"Application", "SelectAllEnginePrompt", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting SubmitterPath{"Application", "SubmitterPath", K::Text, D::DataFolder, "/Submitter Results"};
inline constexpr Setting SupportedFileExtensions{"Application", "SupportedFileExtensions", K::Text, D::Text, ""};
inline constexpr Setting SuppressMissionTypeSelection{"Application", "SuppressMissionTypeSelection", K::Flag, D::Text, "False", W::TrueFalse};
inline constexpr Setting SuppressTips{"Application", "SuppressTips", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting SuppressSerpcompassName{"Application", "SuppressSerpcompassName", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting TemplateTheme{"Application", "TemplateTheme", K::Number, D::Text, "4"};
// Empty for the start-up (hidden only by exactly "OFF"); the settings dialog reads "ON".
inline constexpr Setting Toolbar{"Application", "Toolbar", K::Flag, D::Text, "", W::OnOff};
inline constexpr Setting UpdateCheckInterval{"Application", "UpdateCheckInterval", K::Number, D::Text, "0.1"};
inline constexpr Setting Upgraded{"Application", "Upgraded", K::Text, D::Text, ""};
inline constexpr Setting UseExternalBrowser{"Application", "UseExternalBrowser", K::Flag, D::Text, "0", W::OneZero};
// Empty for the main window; the settings dialog reads "TRUE".
inline constexpr Setting UseSmallToolbar{"Application", "UseSmallToolbar", K::Flag, D::Text, "", W::TrueFalse};
inline constexpr Setting Version{"Application", "Version", K::Text, D::None};
inline constexpr Setting ViewAllSubmitResults{"Application", "ViewAllSubmitResults", K::Flag, D::Text, "False", W::TrueFalse};
inline constexpr Setting WebPageEditorPath{"Application", "WebPageEditorPath", K::Text, D::Text, ""};
} // namespace Application

namespace CheckUpdate {
inline constexpr Setting AutoConnectInternet{"Check Update", "AutoConnectInternet", K::Flag, D::Text, "OFF", W::OnOff};
inline constexpr Setting Bulletin{"Check Update", "Bulletin", K::Number, D::Text, "0"};
inline constexpr Setting BulletinTemp{"Check Update", "BulletinTemp", K::Number, D::Text, "0"};
inline constexpr Setting DaysBetweenBulletins{"Check Update", "DaysBetweenBulletins", K::Number, D::None};
inline constexpr Setting DisableBulletins{"Check Update", "DisableBulletins", K::Flag, D::Text, "OFF", W::OnOff};
inline constexpr Setting DownloadBetas{"Check Update", "DownloadBetas", K::Flag, D::Text, "1", W::OneZero};
inline constexpr Setting KBBulletin{"Check Update", "KBBulletin", K::Number, D::Text, "0"};
inline constexpr Setting KBBulletinTemp{"Check Update", "KBBulletinTemp", K::Number, D::Text, "0"};
inline constexpr Setting KBDaysBetweenBulletins{"Check Update", "KBDaysBetweenBulletins", K::Number, D::None};
inline constexpr Setting KBOfferExpireDays{"Check Update", "KBOfferExpireDays", K::Number, D::None};
inline constexpr Setting LastCheckForAllUpdates{"Check Update", "LastCheckForAllUpdates", K::Text, D::Computed};
inline constexpr Setting LastChecked{"Check Update", "LastChecked", K::Text, D::Computed};
inline constexpr Setting LastEmailCheck{"Check Update", "LastEmailCheck", K::Text, D::Text, ""};
inline constexpr Setting OfferExpireDays{"Check Update", "OfferExpireDays", K::Number, D::None};
inline constexpr Setting NeverPromptForUpdate{"Check Update", "NeverPromptForUpdate", K::Text, D::Text, ""};
inline constexpr Setting UpdateCheck{"Check Update", "UpdateCheck", K::Flag, D::Text, "ON", W::OnOff};
// Two keys of two readers: "UpdateFileName" (update download) and "UpdateFilename"
// (start-up and shutdown, default "XX"); each keeps its spelling.
inline constexpr Setting UpdateFileName{"Check Update", "UpdateFileName", K::Text, D::Text, ""};
inline constexpr Setting UpdateFilename{"Check Update", "UpdateFilename", K::Text, D::Text, "XX"};
inline constexpr Setting UpdateFound{"Check Update", "UpdateFound", K::Flag, D::Text, "False", W::TrueFalse};
// The update server (scheme and host, no closing "/"); empty: no update is asked for
// unless "UpdateVerURL" names the version file.
inline constexpr Setting UpdateServer{"Check Update", "UpdateServer", K::Text, D::Text, ""};
} // namespace CheckUpdate

namespace MainWindow {
// Position and size of the main window in twips; default: the window's current value.
inline constexpr Setting Left{"Main Window", "Left", K::Number, D::Computed};
inline constexpr Setting Top{"Main Window", "Top", K::Number, D::Computed};
inline constexpr Setting Width{"Main Window", "Width", K::Number, D::Computed};
inline constexpr Setting Height{"Main Window", "Height", K::Number, D::Computed};
inline constexpr Setting WindowState{"Main Window", "WindowState", K::Number, D::Text, "2"};
inline constexpr Setting AppSettingsWidth{"Main Window", "AppSettingsWidth", K::Number, D::Computed};
inline constexpr Setting AppSettingsHeight{"Main Window", "AppSettingsHeight", K::Number, D::Computed};
inline constexpr Setting CriticX{"Main Window", "CriticX", K::Number, D::Text, "9400"};
inline constexpr Setting CriticY{"Main Window", "CriticY", K::Number, D::Text, "6540"};
inline constexpr Setting GeneratorWidth{"Main Window", "GeneratorWidth", K::Number, D::Text, "8605"};
inline constexpr Setting GeneratorHeight{"Main Window", "GeneratorHeight", K::Number, D::Text, "6740"};
inline constexpr Setting NewMissionWidth{"Main Window", "NewMissionWidth", K::Number, D::Text, "8280"};
inline constexpr Setting NewMissionHeight{"Main Window", "NewMissionHeight", K::Number, D::Text, "6280"};
inline constexpr Setting ReporterWidth{"Main Window", "ReporterWidth", K::Number, D::Text, "9400"};
inline constexpr Setting ReporterHeight{"Main Window", "ReporterHeight", K::Number, D::Text, "7500"};
inline constexpr Setting SubmitterX{"Main Window", "SubmitterX", K::Number, D::Text, "9310"};
inline constexpr Setting SubmitterY{"Main Window", "SubmitterY", K::Number, D::Text, "6540"};
} // namespace MainWindow

namespace Reporter {
inline constexpr Setting AccentColor{"Reporter", "AccentColor", K::Text, D::Text, "FFDD00"};
inline constexpr Setting BackgroundColor{"Reporter", "BackgroundColor", K::Text, D::Text, "FFFFFF"};
inline constexpr Setting DontPrompt100Keywords{"Reporter", "DontPrompt100Keywords", K::Text, D::Text, ""};
inline constexpr Setting DontPrompt75Keywords{"Reporter", "DontPrompt75Keywords", K::Text, D::Text, ""};
inline constexpr Setting DontPromptGoogleAPIWarning{"Reporter", "DontPromptGoogleAPIWarning", K::Text, D::Computed};
inline constexpr Setting DontPromptToSaveMissionChanges{"Reporter", "DontPromptToSaveMissionChanges", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting ExportPath{"Reporter", "ExportPath", K::Text, D::Computed};
inline constexpr Setting HighlightColorA{"Reporter", "HighlightColorA", K::Text, D::Text, "FFFFFF"};
inline constexpr Setting HighlightColorB{"Reporter", "HighlightColorB", K::Text, D::Text, "F0F0F0"};
inline constexpr Setting LinkSearchEngines{"Reporter", "LinkSearchEngines", K::Text, D::Computed};
inline constexpr Setting LogoPath{"Reporter", "LogoPath", K::Text, D::Computed};
inline constexpr Setting MaxSearchDelay{"Reporter", "MaxSearchDelay", K::Number, D::Text, "6"};
inline constexpr Setting MinSearchDelay{"Reporter", "MinSearchDelay", K::Number, D::Text, "2"};
inline constexpr Setting SlowSearch{"Reporter", "SlowSearch", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting UseCustomColors{"Reporter", "UseCustomColors", K::Text, D::None};
inline constexpr Setting UseCustomTemplates{"Reporter", "UseCustomTemplates", K::Text, D::None};
} // namespace Reporter

namespace Rirodi {
inline constexpr Setting CheckPartialMatch{"Rirodi", "CheckPartialMatch", K::Text, D::Text, ""};
inline constexpr Setting CreateAreaWordLogs{"Rirodi", "CreateAreaWordLogs", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting DontPromptSimulTop5NoiseCaution{"Rirodi", "DontPromptSimulTop5NoiseCaution", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting DontPromptToCheckCaseSensitivity{"Rirodi", "DontPromptToCheckCaseSensitivity", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting DontPromptToSaveEditorChanges{"Rirodi", "DontPromptToSaveEditorChanges", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting DontPromptToSaveMissionChanges{"Rirodi", "DontPromptToSaveMissionChanges", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting EditorName{"Rirodi", "EditorName", K::Text, D::Text, ""};
inline constexpr Setting ExportforSearch{"Rirodi", "ExportforSearch", K::Text, D::Text, ""};
inline constexpr Setting HangUpAfterCriticMission{"Rirodi", "HangUpAfterCriticMission", K::Text, D::Text, ""};
inline constexpr Setting LastComparePath{"Rirodi", "LastComparePath", K::Text, D::DataFolder};
inline constexpr Setting LastEditPagePath{"Rirodi", "LastEditPagePath", K::Text, D::Computed};
inline constexpr Setting LastPageID{"Rirodi", "LastPageID", K::Number, D::Text, "0"};
inline constexpr Setting LastPagePath{"Rirodi", "LastPagePath", K::Text, D::Computed};
inline constexpr Setting TestForInvalidPageStrings{"Rirodi", "TestForInvalidPageStrings", K::Text, D::Text, ""};
} // namespace Rirodi

namespace Generator {
inline constexpr Setting DefaultColor{"Generator", "DefaultColor", K::Text, D::Text, "FFFFFF"};
inline constexpr Setting DefaultImage{"Generator", "DefaultImage", K::Text, D::Text, ""};
inline constexpr Setting DefaultTemplate{"Generator", "DefaultTemplate", K::Text, D::DataFolder, "/default-template400.htm"};
inline constexpr Setting DontPromptCopyright{"Generator", "DontPromptCopyright", K::Text, D::Text, ""};
inline constexpr Setting DontPromptToSaveMissionChanges{"Generator", "DontPromptToSaveMissionChanges", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting LastTemplatePath{"Generator", "LastTemplatePath", K::Text, D::DataFolder};
inline constexpr Setting OutputDirectory{"Generator", "OutputDirectory", K::Text, D::DataFolder};
inline constexpr Setting Prompt{"Generator", "Prompt", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt2{"Generator", "Prompt2", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt3{"Generator", "Prompt3", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt4{"Generator", "Prompt4", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt5{"Generator", "Prompt5", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt6{"Generator", "Prompt6", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting Prompt7{"Generator", "Prompt7", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting SurpressKeywordPrompt{"Generator", "SurpressKeywordPrompt", K::Text, D::Text, ""};
inline constexpr Setting TextColor{"Generator", "TextColor", K::Text, D::Text, "000000"};
} // namespace Generator

namespace Settings {
inline constexpr Setting RecieveInternalBuilds{"Settings", "RecieveInternalBuilds", K::Text, D::Text, ""};
inline constexpr Setting ShowAbout{"Settings", "ShowAbout", K::Flag, D::Text, "TRUE", W::TrueFalse};
inline constexpr Setting ShowStartPage{"Settings", "ShowStartPage", K::Flag, D::Text, "TRUE", W::TrueFalse};
// The main window's default; the settings dialog reads it with an empty default.
inline constexpr Setting StartPage{"Settings", "StartPage", K::Text, D::Text, "https://rankwright.example/start/"};
inline constexpr Setting SurpressAOLWarning{"Settings", "SurpressAOLWarning", K::Flag, D::Text, "", W::TrueFalse};
inline constexpr Setting UpdateVerURL{"Settings", "UpdateVerURL", K::Text, D::Text, ""};
inline constexpr Setting Version{"Settings", "Version", K::Number, D::Text, "1"};
inline constexpr Setting ViewResults{"Settings", "ViewResults", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting port{"Settings", "port", K::Text, D::Text, ""};
inline constexpr Setting servername{"Settings", "servername", K::Text, D::Text, ""};
inline constexpr Setting thwklogonsetting{"Settings", "thwklogonsetting", K::Number, D::Text, "0"};
} // namespace Settings

namespace Backup {
// A "Backup" folder of the user data folder (there is no floppy drive "A:\" here).
inline constexpr Setting BackupPath{"Backup", "BackupPath", K::Text, D::DataFolder, "/Backup"};
inline constexpr Setting LastBackupDate{"Backup", "LastBackupDate", K::Text, D::Text, ""};
inline constexpr Setting MissionFolders{"Backup", "MissionFolders", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting RemindToBackup{"Backup", "RemindToBackup", K::Flag, D::Text, "1", W::OneZero};
inline constexpr Setting ZipHistory{"Backup", "ZipHistory", K::Flag, D::Text, "1", W::OneZero};
inline constexpr Setting ZipMissions{"Backup", "ZipMissions", K::Flag, D::Text, "1", W::OneZero};
} // namespace Backup

namespace Connecting {
// Read with an empty default; its reader then writes "20".
inline constexpr Setting ExistingConnectionTimeOut{"Connecting", "ExistingConnectionTimeOut", K::Number, D::Text, ""};
inline constexpr Setting ForceDedicated{"Connecting", "ForceDedicated", K::Text, D::Text, ""};
inline constexpr Setting TCPIPCurrentHostCheck{"Connecting", "TCPIPCurrentHostCheck", K::Text, D::None};
// The hosts the connection check connects to when no proxy is set (ConnectionPolicy).
inline constexpr Setting TCPIPHostCheck{"Connecting", "TCPIPHostCheck", K::Text, D::Text, "www.google.com:443,www.bing.com:443"};
// The connection setting that start-up makes exist (ProxySettings owns the proxy keys).
inline constexpr Setting ProxyServer{"Connecting", "ProxyServer", K::Text, D::Text, ""};
} // namespace Connecting

namespace Dealer {
inline constexpr Setting DealerID{"DEALER", "DealerID", K::Text, D::Text, ""};
} // namespace Dealer

namespace DefaultPath {
// Above 0: missions open and save in the last folder used.
inline constexpr Setting Application{"Default Path", "Application", K::Number, D::Text, "0"};
} // namespace DefaultPath

namespace ErrorReporting {
// Read with an empty default; start-up writes "1" when empty.
inline constexpr Setting DisplayMode{"ErrorReporting", "DisplayMode", K::Number, D::Text, ""};
inline constexpr Setting ForceSystemInfo{"ErrorReporting", "ForceSystemInfo", K::Flag, D::Text, "", W::OneZero};
} // namespace ErrorReporting

namespace FinderWindow {
inline constexpr Setting Left{"FinderWindow", "Left", K::Number, D::Computed};
inline constexpr Setting Top{"FinderWindow", "Top", K::Number, D::Computed};
// Default: the window's minimum size.
inline constexpr Setting Width{"FinderWindow", "Width", K::Number, D::Computed};
inline constexpr Setting Height{"FinderWindow", "Height", K::Number, D::Computed};
inline constexpr Setting WindowState{"FinderWindow", "WindowState", K::Number, D::Computed};
} // namespace FinderWindow

namespace Google {
// The user's own key for the engine's web interface, stored enciphered. The
// result download reads "0" as its default; the settings dialog reads empty.
inline constexpr Setting LICENSEKEY{"GOOGLE", "LICENSEKEY", K::Secret, D::Text, "0"};
inline constexpr Setting UseAlternateEngine{"GOOGLE", "UseAlternateEngine", K::Text, D::Text, ""};
} // namespace Google

namespace HTTPDownload {
inline constexpr Setting TimeOutFactor{"HTTPDownload", "TimeOutFactor", K::Number, D::Text, "1"};
// A file of further certificate authorities (PEM) the downloads trust instead of the
// system's, for a private update server; empty: the system's.
inline constexpr Setting CAFile{"HTTPDownload", "CAFile", K::Text, D::Text, ""};
// The bounds of every request and decompression that names none (TransferLimits): bytes
// and seconds.
inline constexpr Setting SizeLimit{"HTTPDownload", "SizeLimit", K::Number, D::Text, "16777216"};
inline constexpr Setting TimeOut{"HTTPDownload", "TimeOut", K::Number, D::Text, "120"};
} // namespace HTTPDownload

namespace LogFile {
inline constexpr Setting LogFile{"LogFile", "LogFile", K::Text, D::None};
// Read with an empty default; start-up writes "1" when empty.
inline constexpr Setting WriteToDisk{"LogFile", "WriteToDisk", K::Number, D::Text, ""};
} // namespace LogFile

namespace MissionManager {
inline constexpr Setting MissionFolderMRUList{"Mission Manager", "MissionFolderMRUList", K::Text, D::Text, ""};
inline constexpr Setting WebPageFolderMRUList{"Mission Manager", "WebPageFolderMRUList", K::Text, D::Text, ""};
} // namespace MissionManager

namespace Submitter {
inline constexpr Setting AddByDate{"Submitter", "AddByDate", K::Text, D::Computed};
inline constexpr Setting DontPromptToSaveMissionChanges{"Submitter", "DontPromptToSaveMissionChanges", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting FilterType{"Submitter", "FilterType", K::Number, D::Text, "0"};
inline constexpr Setting SelEngines{"Submitter", "SelEngines", K::Text, D::None};
inline constexpr Setting SinceDate{"Submitter", "SinceDate", K::Text, D::Computed};
inline constexpr Setting UnselectNoMatch{"Submitter", "UnselectNoMatch", K::Flag, D::Text, "0", W::OneZero};
inline constexpr Setting WarnPagesDropped{"Submitter", "WarnPagesDropped", K::Flag, D::Text, "1", W::OneZero};
inline constexpr Setting WithinDays{"Submitter", "WithinDays", K::Number, D::Text, "30"};
} // namespace Submitter

// Every key above, section by section.
QList<const Setting*> Vocabulary();

// The folder of the program's executable (the install record "Path").
QString InstallFolder();

} // namespace SettingsFile

namespace GlobalModule {

// The settings work of the global initialisation, in its order: the tool-bar
// flag, the small tool bar on a small screen, the trace service's defaults
// (then handed to the trace service), the proxy connection setting, the data
// folder, the mission, results and last folders, the web-page patterns, and
// the log-file and "Path" records.
void ReadStartupSettings(const PlacementScreen& screen);

// Writes "Application"/"Version" = gsVersionText.
void WriteVersionSetting();

// The trace service's settings as the settings file holds them (the log file
// stays the trace service's own).
void ApplyTraceSettings();

} // namespace GlobalModule
