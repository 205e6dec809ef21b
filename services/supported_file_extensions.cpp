#include "services/supported_file_extensions.h"

#include "platform/common_procs.h"

namespace GlobalModule {

namespace {

QString& Value()
{
    static QString extensions;
    return extensions;
}

} // namespace

QString SupportedFileExtensions()
{
    return Value();
}

void SetSupportedFileExtensions(const QString& extensions)
{
    Value() = extensions;
}

void LoadSupportedFileExtensions()
{
    Value() = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("SupportedFileExtensions"), QString());
}

} // namespace GlobalModule
