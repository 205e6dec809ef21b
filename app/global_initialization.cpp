#include "app/global_initialization.h"

#include "app/shutdown.h"

#include "app/command_line.h"
#include "services/global_stores.h"
#include "services/instance_lock.h"
#include "shell/main_window_placement.h"
#include "core/scheduler_log.h"
#include "shell/settings_file.h"
#include "services/version_specific_info.h"
#include "updates/updates.h"
#include "core/data_store.h"
#include "core/file_lock.h"
#include "engines/engine_patterns.h"
#include "services/custom_config.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/localizer.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "ui/shell/window_helpers.h"
#include "shell/imain_window_host.h"
#include "platform/prompt.h"

#include <QDir>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace GlobalModule {

namespace {

// A file of the data folder, its name's letter case ignored.
QString DataFile(const QString& name)
{
    return CommonProcs::LookUpFile(CommonProcs::JoinPath(DataFolder(), name));
}

void LoadConfigStore(ConfigStore& store, const QString& path)
{
    // The stores start-up loads are plain files; a missing one stays empty. A
    // damaged one keeps what could be read, and is told once after loading.
    store = ConfigStore();
    bool ok = false;
    QString errorText;
    store.Load(path, QString(), &ok, &errorText);
}

// Tells the user once about the configuration stores whose files could not be
// read whole (an unattended run logs it). Each such store keeps its damaged
// file aside before it writes a new one there.
void TellDamagedStores()
{
    QStringList lines;
    for (const ConfigStore* store : {&EngineConfig(), &AppConfig(), &UserConfig(), &SubmitterConfig(),
                                     &CriticKBSubConfig(), &CriticKBConfig()}) {
        if (!store->DamagedFile().isEmpty())
            lines << store->DamagedFile() + QStringLiteral(": ") + store->DamageText();
    }
    if (lines.isEmpty())
        return;
    const QString text =
        CommonProcs::FillPlaceholders(
            CommonModule::GetLocalizedString(
                12944, QStringLiteral("These settings files could not be read whole:\\r\\n\\r\\n%1\\r\\n\\r\\nWhat could be "
                                      "read has been loaded; everything else has its default value. Before a new "
                                      "file is written in the place of a damaged one, the damaged file is kept "
                                      "beside it, its name followed by \".damaged-\" and the date.")),
            {QStringLiteral("%1"), lines.join(QStringLiteral("\r\n"))});
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(12945, QStringLiteral("Damaged Settings Files")));
}

void LoadDataStore(CDataStore& store, const QString& path, bool multiUser)
{
    store.Clear();
    store.SetFileName(path);
    store.Load(multiUser);
}

QString ProductName()
{
    return AppIdentity::Instance().DisplayName();
}

// The instance check: a second instance started by the scheduler logs a row
// and goes on; one started by hand asks whether to go on. False when the
// process is to end (the answer was No).
bool CheckInstance()
{
    if (!AnotherInstanceRunning())
        return true;
    for (int i = 0; i < 3; ++i)
        CommonProcs::YieldEvents("GlobalInitialization");

    const CommandLine commandLine(CommandLine::ProcessText());
    if (commandLine.Has(QStringLiteral("START")) || commandLine.Has(QStringLiteral("RERUN"))) {
        const CommandLine::Word* start = commandLine.Find(QStringLiteral("START"));
        const QString missions = start != nullptr && start->hasArgument ? start->argument : QString();
        const QString message =
            CommonModule::GetLocalizedString(
                12909, QStringLiteral("An additional instance of the %1 was loaded before the previous instance completed."))
                .replace(QStringLiteral("%1"), ProductName());
        UpdateLog(missions, message, QStringLiteral("&nbsp;"));
        return true;
    }

    // Settings held since the start go to disk before the question: the other
    // instance may save its own while it is open, and those must not be undone.
    IniFile::SaveHeldWrites();
    const QString text =
        CommonModule::GetLocalizedString(
            12910, QStringLiteral("%1 is already running. It's recommended that you normally run only one instance of %1 "
                                  "at a time to avoid inadvertently overwriting your changes in one instance of the "
                                  "program from the other instance. If you are careful to avoid these issues, then you "
                                  "may proceed.\\r\\n\\r\\nContinue loading %1?"))
            .replace(QStringLiteral("%1"), ProductName());
    const QString title = CommonModule::GetLocalizedString(12907, QStringLiteral("%1 Already Loaded"))
                              .replace(QStringLiteral("%1"), ProductName());
    if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question, title, 2) == PromptAnswer::Yes)
        return true;
    EndProcess(0, true);
    return false;
}

void LoadStores()
{
    // Shipped files (engine definitions, knowledge base) that the data folder
    // lacks are copied from the program data first.
    AppIdentity::Instance().MakeOwnFolders();
    AppIdentity::Instance().CopyMissingDataFiles();
    // The installation's own key is made (at the first start) or read when
    // first asked for: at the latest once the main window shows its first
    // picture (MainFormLoad), earlier where a store holds a value enciphered
    // under it.
    // What an update download killed part-way left behind.
    CUpdates::RemoveStaleDownloads();

    LoadConfigStore(EngineConfig(), DataFile(AppIdentity::Instance().EngineConfigFileName()));
    // Query patterns learned by earlier runs lie over the shipped definitions.
    LayLearnedPatternsOver();

    // Left-over temporary files of an earlier run.
    for (const QString& name : {QStringLiteral("serpco.tmp"), QStringLiteral("scuser.tmp")}) {
        const QString path = DataFile(name);
        if (CommonProcs::FileExists(path))
            CommonModule::DeleteFile(path, false);
    }

    LoadConfigStore(AppConfig(), DataFile(QStringLiteral("scconfig40.cfg")));
    LoadConfigStore(UserConfig(), modVersionSpecificInfo::GetUserConfigFile());
    // Set True by an orderly shutdown only.
    UserConfig().Set(QStringLiteral("NormalShutdown"), false);
}

void LoadKnowledgeBase()
{
    LoadConfigStore(SubmitterConfig(), DataFile(QStringLiteral("submitter40.cfg")));
    LoadDataStore(SubmissionHistory(), DataFile(AppIdentity::Instance().SubmissionHistoryFileName()), true);
    LoadDataStore(EngineKB(), DataFile(QStringLiteral("sekb_40.dat")), false);
    LoadDataStore(EngineKBPt(), DataFile(QStringLiteral("sekb_40pt.dat")), false);
    LoadDataStore(EngineKBSg(), DataFile(QStringLiteral("sekb_40sg.dat")), false);
    const qint32 language = Localizer::Instance().LanguageId();
    const QString prefix = language != 0 && language != Localizer::English ? QString::number(language) : QString();
    // A language without rules of its own gives the same advice as English.
    QString rules = DataFile(prefix + QStringLiteral("critic_40.dat"));
    if (!prefix.isEmpty() && !CommonProcs::FileExists(rules))
        rules = DataFile(QStringLiteral("critic_40.dat"));
    LoadDataStore(CriticKB(), rules, false);
    LoadConfigStore(CriticKBSubConfig(), DataFile(QStringLiteral("pckbsub_40.cfg")));
    LoadConfigStore(CriticKBConfig(), DataFile(QStringLiteral("pckb_40.cfg")));
}

} // namespace

void InitializeGlobalVariables(IMainWindowHost& FromForm)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Sub InitializeGlobalVariables"),
                     {{QStringLiteral("FromForm"), QStringLiteral("<Form>")}});
    ScreenHelper& screen = CommonModule::GetScreen();
    try {
        if (!CheckInstance())
            return;
        screen.SetMousePointer(ScreenHelper::Hourglass);
        SetVersionText(MakeVersionText());

        ReadStartupSettings(FromForm.Screen());
        SetMissionNotYetRun(CommonModule::GetLocalizedString(12052, QStringLiteral("<Mission has not yet run>")));

        FromForm.SetPlacement(PlaceMainWindow(FromForm.Placement(), StoredMainWindowPlacement::Read(),
                                              FromForm.FormMinWidth(), FromForm.FormMinHeight(), FromForm.Screen()));
        FromForm.SetCaption(ProductName());
        FromForm.SetHelpFile(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")));

        LoadStores();
        SetCommandLineGlobals(false);
        // Only noted here: the Reporter mission window loads the store.
        SetCustomConfigExists(CommonProcs::FileExists(DataFile(CustomConfigFileName())));
        LoadKnowledgeBase();
        // After the command line, so that an unattended run logs rather than asks.
        TellDamagedStores();

        FromForm.LoadRecentFiles(CommonProcs::SettingsFile());
        WriteVersionSetting();
        ClearStatus();
    } catch (const AppError& error) {
        trace.Error(error);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    screen.SetMousePointer(ScreenHelper::DefaultPointer);
}

} // namespace GlobalModule
