/*
 * Holds the process's one copy of the custom engine's settings, with a flag that says whether they
 * are in force. Loading sets the flag from the file's existence, and resetting empties the store
 * and lowers the flag.
 */
#include "engines/custom_config.h"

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
    // Without a file the store is left untouched, so the flag, not the store's content, tells
    // whether the values count.
    if (state.exists)
        state.store.Load(path, QString());
    return state.exists;
}

void ResetCustomConfig()
{
    State().store.Clear();
    State().exists = false;
}

} // namespace GlobalModule
