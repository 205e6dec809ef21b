#include "app/submitter_windows.h"

#include "app/mission_file_commands.h"
#include "app/shutdown.h"
#include "submitter/submitter_run.h"
#include "app/window_factory.h"
#include "platform/trace_log.h"
#include "ui/submitter/submitter_form.h"

#include <QPointer>

namespace SubmitterWindows {

namespace {

constexpr qint32 SubmitterMissionType = 5;

SubmitterForm* NewForm()
{
    auto* form = new SubmitterForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    // A scheduled run stopped by hand may close the program.
    form->Run().SetTerminateProgram([form] { GlobalModule::TerminateProgram(form, true, true); });
    return form;
}

// A Submitter mission as the unattended runs drive it: the window opens the
// mission and starts it; a mission that cannot run has been logged and its
// entry emptied by the window. The handle outlives the window.
class SubmitterMissionHandle : public IMissionWindowHandle {
public:
    void OpenMission(const QString& path, bool lastOfItsType) override
    {
        TraceScope trace(QStringLiteral("SubmitterMissionHandle"), QStringLiteral("Sub OpenMission"),
                         {{QStringLiteral("path"), path}, {QStringLiteral("lastOfItsType"), lastOfItsType}});
        if (m_form)
            return;
        m_form = NewForm();
        m_form->SetKeepOpen(lastOfItsType);
        m_form->OpenMission(path);
    }

    void Unload() override
    {
        if (!m_form)
            return;
        // A run still going is stopped; its end saves the mission.
        m_form->Run().StopRun();
        m_form->SetModified(false);
        m_form->CloseAgreed();
    }

private:
    QPointer<SubmitterForm> m_form;
};

} // namespace

SubmitterForm* OpenNew()
{
    SubmitterForm* form = NewForm();
    form->MakeVisible();
    return form;
}

void Install()
{
    WindowFactory::Instance().RegisterWindow(QStringLiteral("frmSubmitter"), [] { OpenNew(); });
    WindowFactory::Instance().RegisterMissionWindow(WindowFactory::SubmitterMission,
                                                    [] { return std::make_shared<SubmitterMissionHandle>(); });
    MissionFileCommands::RegisterMissionFileWindow(SubmitterMissionType, [] {
        SubmitterForm* form = NewForm();
        return MissionFileCommands::MissionFileWindow{form, [form](const QString& path) { return form->OpenMission(path); }};
    });
}

} // namespace SubmitterWindows
