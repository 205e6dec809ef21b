#include "platform/registry_access.h"

#include "platform/app_identity.h"
#include "platform/ini_file.h"

QString RegistryAccess::File()
{
    return AppIdentity::Instance().SettingsFolder() + QStringLiteral("/registry.ini");
}

QString RegistryAccess::ReadValue(const QString& hive, const QString& key, const QString& valueName,
                                  const QString& defaultValue)
{
    QString path = key;
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return IniFile::ReadValue(File(), hive + QLatin1Char('\\') + path, valueName, defaultValue);
}
