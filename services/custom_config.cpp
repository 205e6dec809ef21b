#include "services/custom_config.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"

namespace GlobalModule {

namespace {

struct CustomEngineState {
    ConfigStore store;
    bool exists = false;
};

CustomEngineState& State()
{
    static CustomEngineState state;
    return state;
}

} // namespace

ConfigStore& CustomConfig()
{
    return State().store;
}

bool CustomConfigExists()
{
    return State().exists;
}

void SetCustomConfigExists(bool exists)
{
    State().exists = exists;
}

QString CustomConfigFileName()
{
    return QStringLiteral("Custom.cfg");
}

bool LoadCustomConfig()
{
    const QString path = CommonProcs::LookUpFile(AppIdentity::Instance().UserDataFile(CustomConfigFileName()));
    CustomEngineState& state = State();
    state.exists = CommonProcs::FileExists(path);
    if (state.exists)
        state.store.Load(path, QString());
    return state.exists;
}

bool CreateCustomConfig(const QString& engineName, const QString& mainPage)
{
    const QString path = AppIdentity::Instance().UserDataFile(CustomConfigFileName());
    if (CommonProcs::FileExists(CommonProcs::LookUpFile(path)))
        return false;
    ConfigStore store;
    const std::pair<const char*, QString> values[] = {
        {"CustomEngineName", engineName},
        {"CustomMainPage", mainPage},
        {"CustomParsePattern", QStringLiteral("-1")},
        {"CustomPattern", QString()},
        {"CustomNextPageString", QStringLiteral("<!--NextPage-->")},
        {"CustomNextPageExtractCode", QStringLiteral("{LookBehindNext}")},
        {"CustomRecordsReturned", QStringLiteral("10")},
        {"CustomUseURLUniqueText", QStringLiteral("-1")},
        {"CustomOutputBeginString", QStringLiteral("<!--BeginOutput-->")},
        {"CustomOutputEndString", QStringLiteral("<!--EndOutput-->")},
        {"CustomRecordPrefix", QStringLiteral("<BR><BR>")},
        {"CustomPositionLinePrefix", QStringLiteral("<BR><BR>")},
        {"CustomNoMatchesFound", QStringLiteral("<!--NoResults-->")},
        {"CustomRecordBegin", QStringLiteral("<!--BeginRecord-->")},
        {"CustomRecordEnd", QStringLiteral("<!--EndRecord-->")},
        {"CustomTermSeparator", QStringLiteral("+")},
        {"CustomEmulateNetscape", QStringLiteral("-1")},
    };
    for (const auto& [key, value] : values)
        store.Set(QLatin1String(key), value);
    CommonProcs::CreateParentFolders(path);
    if (!store.Save(path))
        return false;
    return LoadCustomConfig();
}

void ResetCustomConfig()
{
    State().store.Clear();
    State().exists = false;
}

} // namespace GlobalModule
