#pragma once

#include <QString>

class CDataStore;
class ConfigStore;

// The program-wide configuration stores, knowledge base and start-up values.
// The global initialisation (InitializeGlobalVariables) loads and sets them;
// until it has, the stores are empty (so every read gives its caller's
// default) and the folders are those of the user data folder. The stores live
// until the process ends; ResetGlobalState creates them afresh (tests).
namespace GlobalModule {

// ---- key/value configuration stores (ConfigStore) ----

// goEngineConfig: the engine definitions and the product-wide configuration
// (the engine-configuration file of AppIdentity).
ConfigStore& EngineConfig();
// goAppConfig: program-wide running values ("scconfig40.cfg").
ConfigStore& AppConfig();
// goUserConfig: the user's preferences and state (GetUserConfigFile()).
ConfigStore& UserConfig();
// goSubmitterConfig: the submission definitions ("submitter40.cfg").
ConfigStore& SubmitterConfig();
// goCriticKBConfig: settings of the page-analysis knowledge base ("pckb_40.cfg").
ConfigStore& CriticKBConfig();
// goCriticKBSubConfig: the noise words of the page analysis ("pckbsub_40.cfg").
ConfigStore& CriticKBSubConfig();

// ---- knowledge-base record stores (CDataStore) ----

// goEngineKB ("sekb_40.dat"), goEngineKBPt ("sekb_40pt.dat"), goEngineKBSg
// ("sekb_40sg.dat"), goCriticKB (language prefix + "critic_40.dat") and
// goSubmissionHistory (the submission-history file of AppIdentity, multi-user).
CDataStore& EngineKB();
CDataStore& EngineKBPt();
CDataStore& EngineKBSg();
CDataStore& CriticKB();
CDataStore& SubmissionHistory();

// Empties every store: the key/value stores in place (references to them stay
// good), the record stores are created afresh.
void ResetConfigStores();
// Creates every store and start-up value afresh and lets go of the instance lock.
void ResetGlobalState();

// ---- folders and texts ----

// gsDataFolder: the folder of the configuration stores and knowledge-base
// files: the user data folder.
QString DataFolder();
void SetDataFolder(const QString& folder);

// gsReporterResultsFolder: the root folder of the Reporter results ("Application"/
// "ReporterPath"); the "Results" folder of the user data folder until set.
QString ReporterPath();
// Sets it; an empty text restores the default.
void SetReporterPath(const QString& path);
// gsSubmitterResultsFolder ("Application"/"SubmitterPath"); the "Submitter
// Results" folder of the user data folder until set.
QString SubmitterPath();
void SetSubmitterPath(const QString& path);

// gsDefaultMissionFolder: where mission dialogs start (the user data folder until set).
QString DefaultMissionFolder();
void SetDefaultMissionFolder(const QString& folder);
// gbUseLastDir: mission dialogs start in the last folder used.
bool UseLastDir();
void SetUseLastDir(bool useLastDir);
// gsLastDir: the last folder used in mission dialogs (written back at shutdown).
QString LastDir();
void SetLastDir(const QString& folder);

// gbShowToolbar: the picture tool bar is shown (True at process start).
bool ShowToolbar();
void SetShowToolbar(bool show);

// gsVersionText: "4.0 Build 753" (major version, ".0", "Build" and the revision).
QString VersionText();
// The version text of this program.
QString MakeVersionText();
// gsWindowsFolder: the system's Windows folder; there is none here (empty).
QString WindowsFolder();
// gsMissionNotYetRun: text 12052 "<Mission has not yet run>".
QString MissionNotYetRun();
// gbCustomConfigExists ("Custom.cfg", the user's own engine definitions, is in
// the data folder) is the custom engine's: engines/custom_config.h.

// Setters used by the global initialisation.
void SetVersionText(const QString& text);
void SetMissionNotYetRun(const QString& text);

} // namespace GlobalModule
