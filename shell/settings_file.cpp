#include "shell/settings_file.h"

#include "services/global_stores.h"
#include "shell/main_window_placement.h"
#include "services/supported_file_extensions.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QDir>

namespace SettingsFile {

QList<const Setting*> Vocabulary()
{
    static const QList<const Setting*> keys = {
        &Application::ApplicationPath,
        &Application::BrowserPath,
        &Application::CloseOnNew,
        &Application::DefaultMissionPath,
        &Application::DontCacheIPs,
        &Application::ErrorReportingDisabled,
        &Application::ExpressMissionType,
        &Application::HideLog,
        &Application::KeywordHelpPrompt,
        &Application::LastCompetitorDomain,
        &Application::LastDir,
        &Application::LastDomain,
        &Application::NoNetscapeCaution,
        &Application::NoSelectEnginesHelpMessage,
        &Application::NormalizeForms,
        &Application::OpenFileType,
        &Application::OutlookBar,
        &Application::OutputCompanyLogo,
        &Application::OutputCompanyName,
        &Application::OutputCompanyWebSite,
        &Application::Path,
        &Application::ReadMeDisplayed,
        &Application::ReporterPath,
        &Application::SelectAllEnginePrompt,
        &Application::SubmitterPath,
        &Application::SupportedFileExtensions,
        &Application::SuppressMissionTypeSelection,
        &Application::SuppressTips,
        &Application::SuppressSerpcompassName,
        &Application::TemplateTheme,
        &Application::Toolbar,
        &Application::UpdateCheckInterval,
        &Application::Upgraded,
        &Application::UseExternalBrowser,
        &Application::UseSmallToolbar,
        &Application::Version,
        &Application::ViewAllSubmitResults,
        &Application::WebPageEditorPath,
        &CheckUpdate::AutoConnectInternet,
        &CheckUpdate::Bulletin,
        &CheckUpdate::BulletinTemp,
        &CheckUpdate::DaysBetweenBulletins,
        &CheckUpdate::DisableBulletins,
        &CheckUpdate::DownloadBetas,
        &CheckUpdate::KBBulletin,
        &CheckUpdate::KBBulletinTemp,
        &CheckUpdate::KBDaysBetweenBulletins,
        &CheckUpdate::LastCheckForAllUpdates,
        &CheckUpdate::LastChecked,
        &CheckUpdate::LastEmailCheck,
        &CheckUpdate::NeverPromptForUpdate,
        &CheckUpdate::UpdateCheck,
        &CheckUpdate::UpdateFileName,
        &CheckUpdate::UpdateFilename,
        &CheckUpdate::UpdateFound,
        &CheckUpdate::UpdateServer,
        &CheckUpdate::OfferExpireDays,
        &CheckUpdate::KBOfferExpireDays,
        &MainWindow::Left,
        &MainWindow::Top,
        &MainWindow::Width,
        &MainWindow::Height,
        &MainWindow::WindowState,
        &MainWindow::AppSettingsWidth,
        &MainWindow::AppSettingsHeight,
        &MainWindow::CriticX,
        &MainWindow::CriticY,
        &MainWindow::GeneratorWidth,
        &MainWindow::GeneratorHeight,
        &MainWindow::NewMissionWidth,
        &MainWindow::NewMissionHeight,
        &MainWindow::ReporterWidth,
        &MainWindow::ReporterHeight,
        &MainWindow::SubmitterX,
        &MainWindow::SubmitterY,
        &Reporter::AccentColor,
        &Reporter::BackgroundColor,
        &Reporter::DontPrompt100Keywords,
        &Reporter::DontPrompt75Keywords,
        &Reporter::DontPromptGoogleAPIWarning,
        &Reporter::DontPromptToSaveMissionChanges,
        &Reporter::ExportPath,
        &Reporter::HighlightColorA,
        &Reporter::HighlightColorB,
        &Reporter::LinkSearchEngines,
        &Reporter::LogoPath,
        &Reporter::MaxSearchDelay,
        &Reporter::MinSearchDelay,
        &Reporter::SlowSearch,
        &Reporter::UseCustomColors,
        &Reporter::UseCustomTemplates,
        &Rirodi::CheckPartialMatch,
        &Rirodi::CreateAreaWordLogs,
        &Rirodi::DontPromptSimulTop5NoiseCaution,
        &Rirodi::DontPromptToCheckCaseSensitivity,
        &Rirodi::DontPromptToSaveEditorChanges,
        &Rirodi::DontPromptToSaveMissionChanges,
        &Rirodi::EditorName,
        &Rirodi::ExportforSearch,
        &Rirodi::HangUpAfterCriticMission,
        &Rirodi::LastComparePath,
        &Rirodi::LastEditPagePath,
        &Rirodi::LastPageID,
        &Rirodi::LastPagePath,
        &Rirodi::TestForInvalidPageStrings,
        &Generator::DefaultColor,
        &Generator::DefaultImage,
        &Generator::DefaultTemplate,
        &Generator::DontPromptCopyright,
        &Generator::DontPromptToSaveMissionChanges,
        &Generator::LastTemplatePath,
        &Generator::OutputDirectory,
        &Generator::Prompt,
        &Generator::Prompt2,
        &Generator::Prompt3,
        &Generator::Prompt4,
        &Generator::Prompt5,
        &Generator::Prompt6,
        &Generator::Prompt7,
        &Generator::SurpressKeywordPrompt,
        &Generator::TextColor,
        &Settings::RecieveInternalBuilds,
        &Settings::ShowAbout,
        &Settings::ShowStartPage,
        &Settings::StartPage,
        &Settings::SurpressAOLWarning,
        &Settings::UpdateVerURL,
        &Settings::Version,
        &Settings::ViewResults,
        &Settings::port,
        &Settings::servername,
        &Settings::thwklogonsetting,
        &Backup::BackupPath,
        &Backup::LastBackupDate,
        &Backup::MissionFolders,
        &Backup::RemindToBackup,
        &Backup::ZipHistory,
        &Backup::ZipMissions,
        &Connecting::ExistingConnectionTimeOut,
        &Connecting::ForceDedicated,
        &Connecting::TCPIPCurrentHostCheck,
        &Connecting::TCPIPHostCheck,
        &Connecting::ProxyServer,
        &Dealer::DealerID,
        &DefaultPath::Application,
        &ErrorReporting::DisplayMode,
        &ErrorReporting::ForceSystemInfo,
        &FinderWindow::Left,
        &FinderWindow::Top,
        &FinderWindow::Width,
        &FinderWindow::Height,
        &FinderWindow::WindowState,
        &Google::LICENSEKEY,
        &Google::UseAlternateEngine,
        &HTTPDownload::TimeOutFactor,
        &HTTPDownload::CAFile,
        &HTTPDownload::SizeLimit,
        &HTTPDownload::TimeOut,
        &LogFile::LogFile,
        &LogFile::WriteToDisk,
        &MissionManager::MissionFolderMRUList,
        &MissionManager::WebPageFolderMRUList,
        &Submitter::AddByDate,
        &Submitter::DontPromptToSaveMissionChanges,
        &Submitter::FilterType,
        &Submitter::SelEngines,
        &Submitter::SinceDate,
        &Submitter::UnselectNoMatch,
        &Submitter::WarnPagesDropped,
        &Submitter::WithinDays,
    };
    return keys;
}

QString InstallFolder()
{
    if (QCoreApplication::instance() != nullptr)
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QDir::currentPath());
}

} // namespace SettingsFile

namespace GlobalModule {

namespace {

// A key read with an empty default that gets "1" when it is empty.
void DefaultToOne(const Setting& setting)
{
    if (setting.Text(QString()).isEmpty())
        setting.Write(QStringLiteral("1"));
}

} // namespace

void ReadStartupSettings(const PlacementScreen& screen)
{
    using namespace SettingsFile;

    // The picture tool bar is hidden only by exactly "OFF".
    SetShowToolbar(Application::Toolbar.Text(QString()) != QStringLiteral("OFF"));

    // The small tool bar on a screen of 640 by 480 pixels or less.
    const int pixelsWide = screen.TwipsPerPixelX > 0 ? screen.ScreenWidth / screen.TwipsPerPixelX : 0;
    const int pixelsHigh = screen.TwipsPerPixelY > 0 ? screen.ScreenHeight / screen.TwipsPerPixelY : 0;
    if (!(pixelsWide > 640 && pixelsHigh > 480))
        Application::UseSmallToolbar.Write(QStringLiteral("TRUE"));

    // The trace service's switches exist from the first start on.
    DefaultToOne(ErrorReporting::ForceSystemInfo);
    DefaultToOne(ErrorReporting::DisplayMode);
    DefaultToOne(LogFile::WriteToDisk);
    ApplyTraceSettings();

    // The proxy setting exists, empty when none is set.
    if (CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"), QString()).isEmpty())
        CommonProcs::WriteConnectionSetting(QStringLiteral("ProxyServer"), QString());

    SetDataFolder(AppIdentity::Instance().UserDataFolder());
    const QString dataFolder = DataFolder();

    // Missions open in the last folder used, or in the default mission folder.
    if (DefaultPath::Application.Number() > 0) {
        SetUseLastDir(true);
        SetDefaultMissionFolder(LastDir());
    } else {
        SetUseLastDir(false);
        SetDefaultMissionFolder(Application::DefaultMissionPath.Text(dataFolder));
    }
    if (!CommonProcs::FolderExists(DefaultMissionFolder()))
        SetDefaultMissionFolder(dataFolder);

    // The results folders; an empty value counts as missing. Neither is created here.
    const QString reporterDefault = CommonProcs::JoinPath(dataFolder, QStringLiteral("Results"));
    const QString reporterPath = Application::ReporterPath.Text(reporterDefault);
    SetReporterPath(reporterPath.isEmpty() ? reporterDefault : reporterPath);
    const QString submitterDefault = CommonProcs::JoinPath(dataFolder, QStringLiteral("Submitter Results"));
    const QString submitterPath = Application::SubmitterPath.Text(submitterDefault);
    SetSubmitterPath(submitterPath.isEmpty() ? submitterDefault : submitterPath);

    SetLastDir(Application::LastDir.Text(DefaultMissionFolder()));
    if (!CommonProcs::FolderExists(LastDir()))
        SetLastDir(DefaultMissionFolder());

    LoadSupportedFileExtensions();

    // The records of this start: the log file and the install folder.
    LogFile::LogFile.Write(TraceLog::Instance().LogFilePath());
    Application::Path.Write(InstallFolder());
}

void WriteVersionSetting()
{
    SettingsFile::Application::Version.Write(VersionText());
}

void ApplyTraceSettings()
{
    using namespace SettingsFile;
    TraceLog::Settings settings = TraceLog::Instance().CurrentSettings();
    bool ok = false;
    const double writeToDisk = Setting::ToNumber(LogFile::WriteToDisk.Text(QString()), &ok);
    if (ok)
        settings.writeToDisk = int(writeToDisk);
    const double displayMode = Setting::ToNumber(ErrorReporting::DisplayMode.Text(QString()), &ok);
    if (ok)
        settings.displayMode = int(displayMode);
    const double forceSystemInfo = Setting::ToNumber(ErrorReporting::ForceSystemInfo.Text(QString()), &ok);
    if (ok)
        settings.forceSystemInfo = forceSystemInfo != 0.0;
    TraceLog::Instance().Configure(settings);
}

} // namespace GlobalModule
