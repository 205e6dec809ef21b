/*
 * Sets the launcher that starts a collecting mission for an analysis: it creates a Reporter
 * mission window, fills its model from the analysis and the request, and clicks its Start button.
 * It answers false when the window could not be made, filled or kept open until then.
 */
#include "app/top_pages_mission_launch.h"
#include "platform/nested_wait.h"

#include "critic/top_pages_mission.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/top_pages_collection.h"
#include "ui/reporter/mission_form.h"

#include <QCoreApplication>
#include <QPointer>

namespace TopPagesMissionLaunch {

void Install(const MissionWindows::RunServices& services)
{
    TopPagesMission::SetLauncher([services](TopPagesMission& mission, const TopPagesMission::Request& request) {
        TraceScope trace(QStringLiteral("TopPagesMissionLaunch"), QStringLiteral("Function Launch"));
        MissionForm* made = MissionWindows::CreateNewReporterMission(services);
        if (!made)
            return false;
        // Events are processed twice below and may close and delete the window, so the pointer is
        // guarded and tested after each pass. The stop hook keeps a copy and may be called once
        // the window is gone.
        const QPointer<MissionForm> form(made);
        if (!TopPagesCollection::FillMission(form->Model(), mission, request)) {
            form->Model().SetDataChanged(false);
            form->Unload();
            return false;
        }
        // The analysis window's Stop and Close reach the run through the
        // Reporter's own Stop.
        mission.SetStopHook([form] {
            if (form && form->Run().IsRunning())
                form->Run().StopMission();
        });
        NestedWait::ProcessEvents("TopPagesMissionLaunch stop");
        if (!form)
            return false;
        form->setFocus();
        NestedWait::ProcessEvents("TopPagesMissionLaunch");
        if (!form)
            return false;
        form->StartButton_Click();
        return true;
    });
}

} // namespace TopPagesMissionLaunch
