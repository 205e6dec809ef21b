/*
 * Keeps the path in a function-local static, where an empty text means it has yet to be worked
 * out; GetUserConfigFile fills it and ResetUserConfigFile empties it.
 */
#include "services/version_specific_info.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"

namespace modVersionSpecificInfo {

namespace {

QString& KeptPath()
{
    static QString path; // gsUserConfigFile
    return path;
}

} // namespace

QString GetUserConfigFile()
{
    QString& path = KeptPath();
    if (path.isEmpty())
        path = CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("scuser40.cfg"));
    return path;
}

void ResetUserConfigFile()
{
    KeptPath().clear();
}

} // namespace modVersionSpecificInfo
