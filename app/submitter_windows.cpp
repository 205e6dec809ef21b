#include "app/submitter_windows.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "ui/submitter/submitter_form.h"

namespace SubmitterWindows {

namespace {
constexpr qint32 SubmitterMissionType = 5;
}

SubmitterForm* OpenNew()
{
    auto* form = new SubmitterForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->MakeVisible();
    return form;
}

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmSubmitter"), [] { OpenNew(); });
    MissionFileCommands::RegisterMissionFileWindow(SubmitterMissionType, [] {
        auto* form = new SubmitterForm();
        form->setAttribute(Qt::WA_DeleteOnClose);
        return MissionFileCommands::MissionFileWindow{
            form, [form](const QString& path) { return form->LoadSubmitterMission(path); }};
    });
}

} // namespace SubmitterWindows
