#include "ui/hosts/anchorsentry_form.h"

#include "core/run_state.h"
#include "core/status_line.h"
#include "hosts/host_layout.h"
#include "platform/trace_log.h"
#include "services/component_registry.h"
#include "services/web_page_files.h"
#include "shell/mru_list.h"
#include "ui/hosts/anchorsentry_app.h"
#include "ui/hosts/anchorsentry_ctl.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"

#include <QAction>

namespace {

const QString Module = QStringLiteral("frmAnchorsentry");

std::shared_ptr<AnchorsentryApp> LinkApplication()
{
    return std::dynamic_pointer_cast<AnchorsentryApp>(
        ComponentRegistry::Application(QString::fromLatin1(ComponentRegistry::LinkControlClass)));
}

} // namespace

frmAnchorsentry* frmAnchorsentry::Create()
{
    auto* control = CreateHostedControl<AnchorsentryCtl>(ComponentRegistry::LinkControlClass);
    return control != nullptr ? new frmAnchorsentry(control) : nullptr;
}

frmAnchorsentry::frmAnchorsentry(AnchorsentryCtl* control, QWidget* parent)
    : MissionHostWindow(control, 120, 150, QStringLiteral("anchorsentry4.hlp"),
                        QStringLiteral("Are you sure you want to permanently delete '%1'? The mission window will also "
                                       "be closed."),
                        &HostMenuStates::LinkUnload, parent)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmAnchorsentry"));
    setWindowTitle(QStringLiteral("Anchor Sentry Mission"));
    Twips::Resize(this, 8235, 5685);
    if (control != nullptr)
        Twips::Place(control, 120, 150, 7950, 5400);

    BuildMissionHostMenus(QStringLiteral("WindowMenu"));
    // The link component's own connection dialog.
    QAction* connection = Item(QStringLiteral("mnuEditConnection"));
    QObject::disconnect(connection, &QAction::triggered, nullptr, nullptr);
    connect(connection, &QAction::triggered, this, [] {
        if (const std::shared_ptr<AnchorsentryApp> application = LinkApplication())
            application->Settings().ShowConnectionSettings();
    });
    if (QAction* website = Item(QStringLiteral("mnuWebsiteCommands3")))
        website->setText(QStringLiteral("&Report a Bug..."));
    if (QAction* quickStart = Item(QStringLiteral("mnuHelpCommands7")))
        quickStart->setVisible(false);

    BuildMissionMenu(true, QStringLiteral("mnuMissionSep10"));
    AddKeys([this] { ShowOwnHelp(1); }, true);

    try {
        if (const std::shared_ptr<AnchorsentryApp> application = LinkApplication()) {
            application->Settings().SetWebPageEditorPath(GlobalModule::GetWebPageEditorPath(false));
            application->Settings().SetWebPageExtensions(HostLayout::LinkWebPageExtensions(GlobalModule::WebpageExtensions()));
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }

    if (control != nullptr) {
        using C = AnchorsentryCtl;
        connect(control, &C::SetState, this, [this](bool running) { Step(&HostMenuStates::LinkSetState, running); });
        connect(control, &C::SetStatus, this, [](const QString& text, double value, double max) {
            GlobalModule::SetStatus(text, value, max, false, false);
        });
        connect(control, &C::SetModified, this,
                [this](bool modified) { Step(&HostMenuStates::LinkSetModified, modified); });
        connect(control, &C::CloseClick, this, [this] { CloseWindow(); });
        connect(control, &C::AddFileToMRU, this, [](const QString& file) { MruList::Instance().Add(file); });
        connect(control, &C::SetCaption, this, [this](const QString& caption) { setWindowTitle(caption); });
        connect(control, &C::DisableStopButton, this, [this] { Step(&HostMenuStates::LinkDisableStopButton); });
        connect(control, &C::PauseEnded, this, [this](bool ending) { Step(&HostMenuStates::LinkPauseEnded, ending); });
        connect(control, &C::Paused, this, [this] { Step(&HostMenuStates::LinkPaused); });
        connect(control, &C::Stopping, this, [this] { Step(&HostMenuStates::LinkStopping); });
        connect(control, &C::MissionFinished, this, &frmAnchorsentry::SNC_MissionFinished);
        connect(control, &C::ShowResults, this, [this](const QString& url) {
            NetscapeDDEModule::OpenMissionResultsFile(url, this, false, 1, OwnHelpFile());
        });
        connect(
            control, &C::BeforeMissionStart, this,
            [this](bool& Cancel) { CancelWhileAnotherRuns(QStringLiteral("Sub SNC_BeforeMissionStart"), Cancel); },
            Qt::DirectConnection);
    }
    SetMenu(HostMenuStates::LinkLoaded());
}

void frmAnchorsentry::mnuMissionStart_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub mnuMissionStart_Click"));
    MissionHostWindow::mnuMissionStart_Click();
}

void frmAnchorsentry::mnuMissionPause_Click()
{
    if (SNC())
        SNC()->PauseMission();
}

bool frmAnchorsentry::QueryUnload()
{
    qint16 cancel = 0;
    qint16 mode = 0;
    try {
        if (SNC())
            SNC()->QueryClose(cancel, mode);
    } catch (const std::exception& error) {
        TraceLog::Instance().ReportError(Module, QStringLiteral("Sub Form_QueryUnload"), 0,
                                         QString::fromUtf8(error.what()));
    }
    return cancel == 0;
}

void frmAnchorsentry::Apply(const HostMenuStates::LinkMenu& menu)
{
    EnableItems({
        {"mnuFileNew", menu.newMission},   {"mnuFileOpen", menu.openMission}, {"mnuFileSave", menu.save},
        {"mnuFileSaveAs", menu.saveAs},    {"mnuMissionStart", menu.start},   {"mnuMissionPause", menu.pause},
        {"mnuMissionStop", menu.stop},     {"mnuMissionViewResults", menu.viewResults},
    });
    if (QAction* pause = Item(QStringLiteral("mnuMissionPause")))
        pause->setText(menu.pauseCaption);
    if (menu.syncToolbar) {
        SyncToolbar();
        return;
    }
    // The steps that set the Pause and Stop buttons themselves, for the active window only.
    MainMDIForm* main = MainMDIForm::Instance();
    if (main == nullptr || main->ActiveChild() != this || !GlobalModule::ToolbarVisible())
        return;
    CoolBar* toolbar = main->Toolbar();
    toolbar->EnableButton(5, menu.pauseButton);
    toolbar->SetButtonCaption(5, menu.pauseButtonCaption);
    toolbar->EnableButton(6, menu.stopButton);
    toolbar->Redraw();
}

void frmAnchorsentry::SNC_MissionFinished()
{
    if (!GlobalModule::UnattendedRun())
        return;
    GlobalModule::ClearMissionFile(GlobalModule::CurrentMissionIndex());
    CloseWindow();
}

#include "moc_anchorsentry_form.cpp"
