#include "settings/save_prompts.h"

#include "platform/common_procs.h"

namespace {

const char* const Sections[] = {"Rirodi", "Generator", "Reporter", "Submitter"};
const QString Key = QStringLiteral("DontPromptToSaveMissionChanges");

} // namespace

bool SavePrompts::AnySuppressed()
{
    for (const char* section : Sections) {
        if (CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QLatin1String(section), Key, QStringLiteral("0"))
            == QLatin1String("1"))
            return true;
    }
    return false;
}

void SavePrompts::Restore()
{
    for (const char* section : Sections)
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QLatin1String(section), Key, QStringLiteral("0"));
}
