#include "reporter/windowless_mission.h"

#include "core/run_state.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_delivery.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"

namespace {

const QString Module = QStringLiteral("WindowlessMission");

} // namespace

// The window without widgets as the host holds it: its delivery is the
// host's, and its unloading (which the run asks for at the end of an
// unattended run) ends the host.
class WindowlessMission::HostedWindow : public MissionFormModel {
public:
    explicit HostedWindow(WindowlessMission& host) : m_host(host) {}

    void Unload() override
    {
        MissionFormModel::Unload();
        m_host.Release();
    }
    // The host's delivery, or the window's own report e-mail.
    IMissionDelivery* Delivery() override
    {
        if (m_host.m_delivery)
            return m_host.m_delivery;
        if (!m_ownDelivery)
            m_ownDelivery = std::make_unique<MissionFormDelivery>(*this);
        return m_ownDelivery.get();
    }

private:
    WindowlessMission& m_host;
    std::unique_ptr<MissionFormDelivery> m_ownDelivery;
};

WindowlessMission::WindowlessMission(QObject* parent) : QObject(parent) {}

WindowlessMission::~WindowlessMission()
{
    // The run goes first: it detaches itself from the window.
    m_run.reset();
    m_window.reset();
}

MissionFormModel* WindowlessMission::Window() const
{
    return m_window.get();
}

bool WindowlessMission::OpenMission(const QString& path)
{
    TraceScope trace(Module, QStringLiteral("Function OpenMission"), {{QStringLiteral("path"), path}});
    if (m_window || m_released)
        return false;
    m_window = std::make_unique<HostedWindow>(*this);
    if (!m_window->OpenMission(path)) {
        Release();
        return false;
    }
    m_run = std::make_unique<MissionRun>(*m_window);
    // Checked once the handler that ended a phase (or the restart timer's
    // tick) has returned: by then the run has gone on or is over.
    connect(&m_run->Download1, &Download::EndRun, this, &WindowlessMission::CheckIdle, Qt::QueuedConnection);
    connect(&m_run->tmrRunMission, &QTimer::timeout, this, &WindowlessMission::CheckIdle, Qt::QueuedConnection);
    // A scheduled mission is started by its window as soon as it is open.
    if (GlobalModule::UnattendedRun())
        StartButton_Click();
    return true;
}

void WindowlessMission::StartButton_Click()
{
    if (!m_run || m_releasing)
        return;
    m_run->StartButton_Click();
    // A start that was refused has already returned to idle.
    CheckIdle();
}

bool WindowlessMission::IsBusy() const
{
    return m_run && (m_run->IsRunning() || m_run->tmrRunMission.isActive());
}

void WindowlessMission::CheckIdle()
{
    if (m_run && !m_releasing && !IsBusy())
        Release();
}

void WindowlessMission::Release()
{
    if (m_releasing)
        return;
    m_releasing = true;
    if (m_run) {
        m_run->tmrRunMission.stop();
        m_lastOutcome = m_run->LastOutcome();
    }
    if (m_window && !m_window->Unloaded())
        m_window->Form_Unload();
    // The run may be the caller (its queued unloading, a handler of its
    // download control): it goes from the event loop.
    QMetaObject::invokeMethod(this, &WindowlessMission::Destroy, Qt::QueuedConnection);
}

void WindowlessMission::Destroy()
{
    m_run.reset();
    m_window.reset();
    m_released = true;
    emit Released();
}

#include "moc_windowless_mission.cpp"
