#include "app/analyzer_windows.h"

#include "app/mission_file_commands.h"
#include "app/window_factory.h"
#include "ui/builder/generator_form.h"
#include "ui/critic/analyzer_form.h"

namespace AnalyzerWindows {

namespace {
constexpr qint32 AnalysisMission = 3;

frmAnalyzer* MakeHidden()
{
    auto* form = new frmAnalyzer();
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}
} // namespace

frmAnalyzer* OpenNew()
{
    frmAnalyzer* form = MakeHidden();
    form->Analyze();
    return form;
}

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmAnalyzer"), [] { OpenNew(); });
    MissionFileCommands::RegisterMissionFileWindow(AnalysisMission, [] {
        frmAnalyzer* form = MakeHidden();
        return MissionFileCommands::MissionFileWindow{
            form, [form](const QString& path) { return form->LoadAnalyzerMission(path); }};
    });
    GeneratorForm::SetAnalyzerFormMaker([]() -> IAnalyzerForm* { return MakeHidden(); });
}

} // namespace AnalyzerWindows
