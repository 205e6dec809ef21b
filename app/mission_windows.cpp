#include "app/mission_windows.h"

#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/windowless_mission.h"

#include <QEventLoop>

namespace MissionWindows {

void Install(RunServices services)
{
    WindowFactory::Instance().RegisterMissionWindow(WindowFactory::ReporterMission, [services] {
        return std::make_shared<ReporterHostWindow>(services);
    });
}

ReporterHostWindow::ReporterHostWindow(RunServices services)
    : m_services(std::move(services)), m_host(std::make_unique<WindowlessMission>())
{
}

ReporterHostWindow::~ReporterHostWindow()
{
    if (!m_opened || m_host->IsReleased())
        return;
    // The run may still be finishing in handlers queued on the event loop: the
    // host goes once it has let everything go.
    WindowlessMission* host = m_host.release();
    QObject::connect(host, &WindowlessMission::Released, host, &QObject::deleteLater);
}

void ReporterHostWindow::OpenMission(const QString& path, bool lastOfItsType)
{
    TraceScope trace(QStringLiteral("ReporterHostWindow"), QStringLiteral("Sub OpenMission"),
                     {{QStringLiteral("path"), path}, {QStringLiteral("lastOfItsType"), lastOfItsType}});
    if (m_opened)
        return;
    m_opened = true;
    if (!m_host->OpenMission(path))
        return;
    // An unattended mission has started inside the open; what the run may ask
    // of the program later (a Start pressed too soon, a stop) reaches it.
    if (MissionRun* run = m_host->Run()) {
        run->SetBeep(m_services.beep);
        run->SetTerminateProgram(m_services.terminateProgram);
    }
}

void ReporterHostWindow::Unload()
{
    if (!m_opened || m_host->IsReleased())
        return;
    QEventLoop loop;
    QObject::connect(m_host.get(), &WindowlessMission::Released, &loop, &QEventLoop::quit);
    // A run that goes on releases the host when it ends; an idle window is
    // unloaded now.
    if (!m_host->IsBusy()) {
        if (MissionFormModel* window = m_host->Window(); window && !window->Unloaded())
            window->Unload();
    }
    if (!m_host->IsReleased())
        loop.exec();
}

} // namespace MissionWindows
