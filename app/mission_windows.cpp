#include "app/mission_windows.h"
#include "platform/nested_wait.h"

#include "app/mission_file_commands.h"
#include "app/top_pages_mission_launch.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "reporter/new_mission.h"
#include "reporter/windowless_mission.h"
#include "ui/reporter/mission_form.h"

#include <QEventLoop>

namespace MissionWindows {

namespace {

MissionForm* NewForm(const RunServices& services)
{
    auto* form = new MissionForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Run().SetBeep(services.beep);
    form->Run().SetTerminateProgram(services.terminateProgram);
    return form;
}

// What setting up a new mission asks of its window, answered by the window's
// model and widgets.
class NewMissionWindow : public INewMissionWindow {
public:
    explicit NewMissionWindow(MissionForm& form) : m_form(form) {}

    QObject* FormObject() override { return &m_form.Model(); }
    void SetCompanyName(const QString& text) override { Set("ReportSettings.CompanyName", text); }
    void SetCompanyWebsite(const QString& text) override { Set("ReportSettings.CompanyWebsite", text); }
    void SetCompanyLogo(const QString& text) override { Set("ReportSettings.CompanyLogo", text); }
    void SetSuppressMentionOfSerpcompass(qint32 value) override
    {
        m_form.Model().Elements().SetCheck(QStringLiteral("ReportSettings.SuppressMentionOfSerpcompass"), value);
    }
    void SetSuppressTips(qint32 value) override
    {
        m_form.Model().Elements().SetCheck(QStringLiteral("ReportSettings.SuppressTips"), value);
    }
    void SetTemplateTheme(const QVariant& theme) override
    {
        m_form.Model().Elements().SetValue(QStringLiteral("ReportSettings.TemplateTheme"), theme);
    }
    void SetMinSearchDelayText(const QString& text) override { Set("txtMinSearchDelay", text); }
    void SetMaxSearchDelayText(const QString& text) override { Set("txtMaxSearchDelay", text); }
    void SetSlowSearchValue(qint32 value) override
    {
        m_form.Model().Elements().SetCheck(QStringLiteral("chkSlowSearch"), value);
    }
    void SetNewMission(bool newMission) override { m_form.Model().lNewMission = newMission; }
    void Init(qint16 missionIndex, bool newMission) override { m_form.Init(missionIndex, newMission); }
    void Show() override { m_form.MakeVisible(); }

private:
    void Set(const char* name, const QString& text) { m_form.Model().Elements().SetText(QString::fromLatin1(name), text); }

    MissionForm& m_form;
};

} // namespace

MissionForm* CreateNewReporterMission(const RunServices& services)
{
    TraceScope trace(QStringLiteral("MissionWindows"), QStringLiteral("Function CreateNewReporterMission"));
    MissionForm* form = NewForm(services);
    NewMissionWindow window(*form);
    if (MissionModule::CreateNewMission(window) < 0) {
        form->Model().SetDataChanged(false);
        form->Unload();
        form->deleteLater();
        return nullptr;
    }
    form->MakeVisible();
    return form;
}

void Install(RunServices services)
{
    // Unattended runs: the window-less host.
    WindowFactory::Instance().RegisterMissionWindow(WindowFactory::ReporterMission, [services] {
        return std::make_shared<ReporterHostWindow>(services);
    });
    // A person's File > Open and new missions: the mission window.
    MissionFileCommands::RegisterMissionFileWindow(WindowFactory::ReporterMission, [services] {
        MissionForm* form = NewForm(services);
        return MissionFileCommands::MissionFileWindow{form, [form](const QString& path) { return form->OpenMission(path); }};
    });
    WindowFactory::Instance().RegisterWindow(QStringLiteral("CreateNewMission"),
                                             [services] { CreateNewReporterMission(services); });
    // The page analysis's collecting missions run in the same windows.
    TopPagesMissionLaunch::Install(services);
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
        NestedWait::Exec(loop, "ReporterHostWindow::Unload");
}

} // namespace MissionWindows
