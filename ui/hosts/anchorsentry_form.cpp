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
#include <QCloseEvent>
#include <QMenu>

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
    QObject* made = ComponentRegistry::CreateControl(QString::fromLatin1(ComponentRegistry::LinkControlClass));
    auto* control = qobject_cast<AnchorsentryCtl*>(made);
    if (control == nullptr) {
        // Not the control this window hosts.
        delete made;
        return nullptr;
    }
    return new frmAnchorsentry(control);
}

frmAnchorsentry::frmAnchorsentry(AnchorsentryCtl* control, QWidget* parent)
    : ComponentHostWindow(control, 120, 150, QStringLiteral("anchorsentry4.hlp"), parent), m_snc(control)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmAnchorsentry"));
    setWindowTitle(QStringLiteral("Anchor Sentry Mission"));
    Twips::Resize(this, 8235, 5685);
    if (control != nullptr)
        Twips::Place(control, 120, 150, 7950, 5400);

    BuildHostMenus(true, QStringLiteral("WindowMenu"));
    connect(Item(QStringLiteral("mnuFileSave")), &QAction::triggered, this, [this] { mnuFileSave_Click(); });
    connect(Item(QStringLiteral("mnuFileSaveAs")), &QAction::triggered, this, [this] {
        if (m_snc)
            m_snc->SaveMissionAs();
    });
    connect(Item(QStringLiteral("mnuFileDelete")), &QAction::triggered, this, [this] { mnuFileDelete_Click(); });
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

    QMenu* mission = AddMissionMenu();
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionPause"), QStringLiteral("&Pause")), &QAction::triggered,
            this, [this] { mnuMissionPause_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("Sto&p")), &QAction::triggered,
            this, [this] { mnuMissionStop_Click(); });
    AddMenuItem(mission, QStringLiteral("mnuMissionSep10"), QStringLiteral("-"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results"),
                        QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, [this] { mnuMissionViewResults_Click(); });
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
        connect(control, &C::SetState, this,
                [this](bool running) { Apply(m_menu = HostMenuStates::LinkSetState(m_menu, running)); });
        connect(control, &C::SetStatus, this, [](const QString& text, double value, double max) {
            GlobalModule::SetStatus(text, value, max, false, false);
        });
        connect(control, &C::SetModified, this,
                [this](bool modified) { Apply(m_menu = HostMenuStates::LinkSetModified(m_menu, modified)); });
        connect(control, &C::CloseClick, this, [this] { CloseWindow(); });
        connect(control, &C::AddFileToMRU, this, [](const QString& file) { MruList::Instance().Add(file); });
        connect(control, &C::SetCaption, this, [this](const QString& caption) { setWindowTitle(caption); });
        connect(control, &C::DisableStopButton, this, [this] { Step(&HostMenuStates::LinkDisableStopButton); });
        connect(control, &C::PauseEnded, this,
                [this](bool ending) { Apply(m_menu = HostMenuStates::LinkPauseEnded(m_menu, ending)); });
        connect(control, &C::Paused, this, [this] { Step(&HostMenuStates::LinkPaused); });
        connect(control, &C::Stopping, this, [this] { Step(&HostMenuStates::LinkStopping); });
        connect(control, &C::MissionFinished, this, &frmAnchorsentry::SNC_MissionFinished);
        connect(control, &C::ShowResults, this, [this](const QString& url) {
            NetscapeDDEModule::OpenMissionResultsFile(url, this, false, 1, OwnHelpFile());
        });
        connect(control, &C::BeforeMissionStart, this, &frmAnchorsentry::SNC_BeforeMissionStart, Qt::DirectConnection);
    }
    Apply(m_menu = HostMenuStates::LinkLoaded());
}

void frmAnchorsentry::MakeVisible()
{
    if (SubWindow() == nullptr) {
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->ShowChildForm(this);
        else
            show();
    }
    OpenAtMinimumSize();
    SyncToolbar();
}

void frmAnchorsentry::mnuFileSave_Click()
{
    if (m_snc)
        m_snc->SaveMission();
}

void frmAnchorsentry::mnuMissionStart_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub mnuMissionStart_Click"));
    if (AnotherMissionRunning())
        return;
    if (m_snc)
        m_snc->BeginMission();
}

void frmAnchorsentry::mnuMissionPause_Click()
{
    if (m_snc)
        m_snc->PauseMission();
}

void frmAnchorsentry::mnuMissionStop_Click()
{
    if (m_snc)
        m_snc->StopMission();
}

void frmAnchorsentry::mnuMissionViewResults_Click()
{
    if (m_snc)
        m_snc->ViewResults();
}

QString frmAnchorsentry::FileName() const
{
    try {
        return m_snc ? m_snc->MissionFile() : QString();
    } catch (...) {
        return {};
    }
}

bool frmAnchorsentry::QueryUnload()
{
    qint16 cancel = 0;
    qint16 mode = 0;
    try {
        if (m_snc)
            m_snc->QueryClose(cancel, mode);
    } catch (const std::exception& error) {
        TraceLog::Instance().ReportError(Module, QStringLiteral("Sub Form_QueryUnload"), 0,
                                         QString::fromUtf8(error.what()));
    }
    return cancel == 0;
}

void frmAnchorsentry::closeEvent(QCloseEvent* event)
{
    ComponentHostWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    Apply(m_menu = HostMenuStates::LinkUnload(m_menu));
    AppGlobals::Instance().RemoveForm(this);
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->MDIForm_Activate();
}

qint32 frmAnchorsentry::ControlMinWidth() const
{
    return m_snc ? m_snc->MinWidth() : 0;
}

qint32 frmAnchorsentry::ControlMinHeight() const
{
    return m_snc ? m_snc->MinHeight() : 0;
}

void frmAnchorsentry::Step(HostMenuStates::LinkMenu (*step)(HostMenuStates::LinkMenu))
{
    m_menu = step(m_menu);
    Apply(m_menu);
}

void frmAnchorsentry::Apply(const HostMenuStates::LinkMenu& menu)
{
    const std::pair<const char*, bool> items[] = {
        {"mnuFileNew", menu.newMission},       {"mnuFileOpen", menu.openMission}, {"mnuFileSave", menu.save},
        {"mnuFileSaveAs", menu.saveAs},        {"mnuMissionStart", menu.start},   {"mnuMissionPause", menu.pause},
        {"mnuMissionStop", menu.stop},         {"mnuMissionViewResults", menu.viewResults},
    };
    for (const auto& [name, enabled] : items) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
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

void frmAnchorsentry::SNC_BeforeMissionStart(bool& Cancel)
{
    TraceScope trace(Module, QStringLiteral("Sub SNC_BeforeMissionStart"), {{QStringLiteral("Cancel"), Cancel}});
    if (AnotherMissionRunning())
        Cancel = true;
}

void frmAnchorsentry::SNC_MissionFinished()
{
    if (!GlobalModule::UnattendedRun())
        return;
    GlobalModule::ClearMissionFile(GlobalModule::CurrentMissionIndex());
    CloseWindow();
}

void frmAnchorsentry::mnuFileDelete_Click()
{
    if (!m_snc)
        return;
    DeleteMission(m_snc->MissionFile(),
                  QStringLiteral("Are you sure you want to permanently delete '%1'? The mission window will also be "
                                 "closed."),
                  [this] {
                      if (m_snc)
                          m_snc->SetModifiedProperty(false);
                  });
}
