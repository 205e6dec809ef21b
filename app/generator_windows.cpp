#include "app/generator_windows.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "ui/builder/generator_form.h"

namespace GeneratorWindows {

namespace {
constexpr qint32 PageBuilderMission = 2;
}

GeneratorForm* OpenNew()
{
    auto* form = new GeneratorForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->MakeVisible();
    return form;
}

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmGenerator"), [] { OpenNew(); });
    MissionFileCommands::RegisterMissionFileWindow(PageBuilderMission, [] {
        auto* form = new GeneratorForm();
        form->setAttribute(Qt::WA_DeleteOnClose);
        return MissionFileCommands::MissionFileWindow{
            form, [form](const QString& path) { return form->LoadGeneratorMission(path); }};
    });
}

} // namespace GeneratorWindows
