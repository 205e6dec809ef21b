#include "reporter/mission_form_menus.h"

#include "missions/report_file_names.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"

namespace MissionFormMenus {

RunState StateOf(bool startButtonEnabled, const QString& startButtonCaption)
{
    if (!startButtonEnabled)
        return RunState::Busy;
    if (startButtonCaption == QLatin1String("&Stop"))
        return RunState::Running;
    return RunState::Idle;
}

QString MenuReportPath(const QString& resultsDirText, qint16 missionId)
{
    const QString folder = resultsDirText.trimmed();
    if (folder.isEmpty())
        return {};
    return CommonProcs::JoinPath(CommonProcs::PlatformPath(folder), MissionModule::CreateMenuFileName(missionId));
}

MenuState Compute(RunState state, bool menuReportExists, bool stopCaption)
{
    MenuState menus;
    switch (state) {
    case RunState::Idle:
        menus.ViewResults = menuReportExists;
        break;
    case RunState::Running:
        // A run is writing the reports: nothing to show yet.
        menus.ViewResults = false;
        menus.FileSave = false;
        menus.Edit = false;
        menus.MissionStart = false;
        menus.MissionPause = true;
        menus.MissionStop = true;
        menus.CloseButton = false;
        menus.DisableAll = true;
        menus.MousePointer = 13;
        break;
    case RunState::Busy:
        menus.ViewResults = menuReportExists && !stopCaption;
        menus.FileSave = false;
        menus.Edit = false;
        menus.MissionStart = false;
        menus.CloseButton = false;
        menus.DisableAll = true;
        menus.MousePointer = 11;
        break;
    }
    return menus;
}

QStringList KnownDomains()
{
    const QString stored = GlobalModule::UserConfig().Get(QStringLiteral("UserDomainList"), QString()).toString();
    QStringList domains;
    for (const QString& entry : stored.split(QLatin1Char(';'))) {
        if (!entry.isEmpty())
            domains << entry;
    }
    return domains;
}

} // namespace MissionFormMenus
