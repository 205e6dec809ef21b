/*
 * Keeps the process-wide stores and start-up values in two function-local statics, each built on
 * first use, and hands them out through free functions. Store accessors return references into the
 * one Stores object, whereas the value getters return copies, and several of them work out a
 * fallback while the stored text is empty. The two reset functions bring back the starting state,
 * and ResetGlobalState also resets state kept by other modules.
 */
#include "services/global_stores.h"

#include "services/instance_lock.h"
#include "core/run_state.h"
#include "services/supported_file_extensions.h"
#include "services/version_specific_info.h"
#include "core/data_store.h"
#include "services/custom_config.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "services/date_helpers.h"
#include "core/common_module.h"

#include <memory>

namespace GlobalModule {

namespace {

// The configuration stores are plain members and so keep their address for as long as this object
// lives. The record stores sit behind pointers that must never be null, since the accessors
// dereference them unchecked.
struct Stores {
    ConfigStore engineConfig;
    ConfigStore appConfig;
    ConfigStore userConfig;
    ConfigStore submitterConfig;
    ConfigStore criticKBConfig;
    ConfigStore criticKBSubConfig;
    std::unique_ptr<CDataStore> engineKB = std::make_unique<CDataStore>();
    std::unique_ptr<CDataStore> engineKBPt = std::make_unique<CDataStore>();
    std::unique_ptr<CDataStore> engineKBSg = std::make_unique<CDataStore>();
    std::unique_ptr<CDataStore> criticKB = std::make_unique<CDataStore>();
    std::unique_ptr<CDataStore> submissionHistory = std::make_unique<CDataStore>();
};

// An empty text means not set: there is no separate flag, so storing an empty text is the same as
// going back to the default.
struct Values {
    QString dataFolder;
    QString reporterPath;
    QString submitterPath;
    QString defaultMissionFolder;
    bool useLastDir = false;
    QString lastDir;
    bool showToolbar = true;
    QString versionText;
    QString missionNotYetRun;
};

std::unique_ptr<Stores>& StoresHolder()
{
    static std::unique_ptr<Stores> stores;
    return stores;
}

Stores& TheStores()
{
    auto& holder = StoresHolder();
    if (!holder)
        holder = std::make_unique<Stores>();
    return *holder;
}

Values& TheValues()
{
    static Values values;
    return values;
}

// A stored value wins as it stands. Otherwise an empty name gives the user data folder itself, and
// a name gives that entry in it: an empty reporterPath with "Results" becomes
// UserDataFile("Results").
QString OrUserData(const QString& value, const QString& name)
{
    if (!value.isEmpty())
        return value;
    return name.isEmpty() ? AppIdentity::Instance().UserDataFolder()
                          : AppIdentity::Instance().UserDataFile(name);
}

} // namespace

ConfigStore& EngineConfig() { return TheStores().engineConfig; }
ConfigStore& AppConfig() { return TheStores().appConfig; }
ConfigStore& UserConfig() { return TheStores().userConfig; }
ConfigStore& SubmitterConfig() { return TheStores().submitterConfig; }
ConfigStore& CriticKBConfig() { return TheStores().criticKBConfig; }
ConfigStore& CriticKBSubConfig() { return TheStores().criticKBSubConfig; }

CDataStore& EngineKB() { return *TheStores().engineKB; }
CDataStore& EngineKBPt() { return *TheStores().engineKBPt; }
CDataStore& EngineKBSg() { return *TheStores().engineKBSg; }
CDataStore& CriticKB() { return *TheStores().criticKB; }
CDataStore& SubmissionHistory() { return *TheStores().submissionHistory; }

void ResetConfigStores()
{
    // The key/value stores stay the same objects (callers may hold them);
    // the record stores are created anew.
    Stores& stores = TheStores();
    stores.engineConfig = ConfigStore();
    stores.appConfig = ConfigStore();
    stores.userConfig = ConfigStore();
    stores.submitterConfig = ConfigStore();
    stores.criticKBConfig = ConfigStore();
    stores.criticKBSubConfig = ConfigStore();
    // Each of these assignments destroys the previous record store, so a reference taken earlier
    // from EngineKB() or its siblings dangles and must be fetched again.
    stores.engineKB = std::make_unique<CDataStore>();
    stores.engineKBPt = std::make_unique<CDataStore>();
    stores.engineKBSg = std::make_unique<CDataStore>();
    stores.criticKB = std::make_unique<CDataStore>();
    stores.submissionHistory = std::make_unique<CDataStore>();
}

void ResetGlobalState()
{
    ResetConfigStores();
    // Brings back the member initialisers: empty texts, so the fallbacks apply again, useLastDir
    // false and showToolbar true.
    TheValues() = Values();
    SetSupportedFileExtensions(QString());
    ResetCustomConfig();
    modVersionSpecificInfo::ResetUserConfigFile();
    // From here on this process no longer holds the lock; AnotherInstanceRunning has to be called
    // again to take it.
    ReleaseInstanceLock();
    ResetRunState();
}

QString DataFolder() { return OrUserData(TheValues().dataFolder, {}); }
void SetDataFolder(const QString& folder) { TheValues().dataFolder = folder; }

// The fallback hangs on the user data folder, not on DataFolder(), so SetDataFolder alone does not
// move the results.
QString ReporterPath() { return OrUserData(TheValues().reporterPath, QStringLiteral("Results")); }
void SetReporterPath(const QString& path) { TheValues().reporterPath = path; }

QString SubmitterPath()
{
    return OrUserData(TheValues().submitterPath, QStringLiteral("Submitter Results"));
}
void SetSubmitterPath(const QString& path) { TheValues().submitterPath = path; }

QString DefaultMissionFolder() { return OrUserData(TheValues().defaultMissionFolder, {}); }
void SetDefaultMissionFolder(const QString& folder) { TheValues().defaultMissionFolder = folder; }

bool UseLastDir() { return TheValues().useLastDir; }
void SetUseLastDir(bool useLastDir) { TheValues().useLastDir = useLastDir; }

// Unlike the folders above, this has no fallback: it stays empty until set.
QString LastDir() { return TheValues().lastDir; }
void SetLastDir(const QString& folder) { TheValues().lastDir = folder; }

bool ShowToolbar() { return TheValues().showToolbar; }
void SetShowToolbar(bool show) { TheValues().showToolbar = show; }

QString VersionText()
{
    // While nothing is set, the text is built anew at each call and not stored.
    const QString& text = TheValues().versionText;
    return text.isEmpty() ? MakeVersionText() : text;
}

QString MakeVersionText()
{
    return GetMajorVersionText() + QLatin1Char(' ')
           + QStringLiteral("Build %1").replace(QStringLiteral("%1"), QString::number(ProgramRevision()));
}

void SetVersionText(const QString& text) { TheValues().versionText = text; }

QString WindowsFolder() { return {}; }

QString MissionNotYetRun()
{
    const QString& text = TheValues().missionNotYetRun;
    return text.isEmpty() ? CommonModule::GetLocalizedString(12052, QStringLiteral("<Mission has not yet run>"))
                          : text;
}

void SetMissionNotYetRun(const QString& text) { TheValues().missionNotYetRun = text; }

} // namespace GlobalModule
