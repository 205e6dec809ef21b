#include "ui/hosts/tagalchemist_form.h"

#include "platform/trace_log.h"
#include "services/component_registry.h"
#include "shell/mru_list.h"
#include "ui/hosts/tagalchemist_ctl.h"
#include "ui/hosts/tg_duplicate_finder_form.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString Module = QStringLiteral("frmTagalchemist");

} // namespace

frmTagalchemist* frmTagalchemist::Create()
{
    QObject* made = ComponentRegistry::CreateControl(QString::fromLatin1(ComponentRegistry::TagControlClass));
    auto* control = qobject_cast<TagalchemistCtl*>(made);
    if (control == nullptr) {
        // Not the control this window hosts.
        delete made;
        return nullptr;
    }
    return new frmTagalchemist(control);
}

frmTagalchemist::frmTagalchemist(TagalchemistCtl* control, QWidget* parent)
    : ComponentHostWindow(control, 150, 150, QStringLiteral("tagalchemist4.hlp"), parent), m_tg(control)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmTagalchemist"));
    setWindowTitle(QStringLiteral("Tag Alchemist Mission"));
    Twips::Resize(this, 7875, 5040);
    if (control != nullptr)
        Twips::Place(control, 150, 150, 7590, 4770);

    BuildHostMenus(true, QStringLiteral("WindowMenu"));
    connect(Item(QStringLiteral("mnuFileSave")), &QAction::triggered, this, [this] { mnuFileSave_Click(); });
    connect(Item(QStringLiteral("mnuFileSaveAs")), &QAction::triggered, this, [this] {
        if (m_tg)
            m_tg->SaveMissionAs();
    });
    connect(Item(QStringLiteral("mnuFileDelete")), &QAction::triggered, this, [this] { mnuFileDelete_Click(); });
    QMenu* mission = AddMissionMenu();
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("Sto&p")), &QAction::triggered,
            this, [this] { mnuMissionStop_Click(); });
    AddMenuItem(mission, QStringLiteral("mnuMissionSep1"), QStringLiteral("-"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results"),
                        QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, [this] { mnuMissionViewResults_Click(); });
    AddKeys([this] { ShowOwnHelp(14); }, true);

    if (control != nullptr) {
        connect(control, &TagalchemistCtl::SetState, this, &frmTagalchemist::TG_SetState);
        connect(control, &TagalchemistCtl::SetModified, this, &frmTagalchemist::TG_SetModified);
        connect(control, &TagalchemistCtl::CloseClick, this, [this] { CloseWindow(); });
        connect(control, &TagalchemistCtl::AddFileToMRU, this, [](const QString& file) { MruList::Instance().Add(file); });
        connect(control, &TagalchemistCtl::SetCaption, this, [this](const QString& caption) { setWindowTitle(caption); });
        connect(control, &TagalchemistCtl::ShowHelpID, this, [this](qint32 id) { ShowOwnHelp(id); });
        connect(control, &TagalchemistCtl::ShowHelpContents, this, [this] { ShowOwnHelpContents(); });
        connect(control, &TagalchemistCtl::BeforeMissionStart, this, &frmTagalchemist::TG_BeforeMissionStart,
                Qt::DirectConnection);
    }
    m_menu = HostMenuStates::TagLoaded();
    Apply(m_menu);
}

void frmTagalchemist::MakeVisible()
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

bool frmTagalchemist::ShowFromDuplicateFinder(const QString& File, qint16 DisplayTab)
{
    TraceScope trace(Module, QStringLiteral("Function ShowFromDuplicateFinder"),
                     {{QStringLiteral("File"), File}, {QStringLiteral("DisplayTab"), DisplayTab}});
    try {
        for (const char* name : {"mnuFileSave", "mnuFileSaveAs", "mnuFileDelete"}) {
            QAction* item = Item(QString::fromLatin1(name));
            item->setEnabled(false);
            item->setVisible(false);
        }
        m_bFromDuplicateFinder = true;
        QString file = File;
        qint16 tab = DisplayTab;
        const bool shown = m_tg != nullptr && m_tg->OpenFileAtTab(file, tab);
        MakeVisible();
        return shown;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

void frmTagalchemist::mnuFileSave_Click()
{
    if (m_tg)
        m_tg->SaveMission();
}

void frmTagalchemist::mnuMissionStart_Click()
{
    if (AnotherMissionRunning())
        return;
    if (m_tg)
        m_tg->BeginMission();
}

void frmTagalchemist::mnuMissionStop_Click()
{
    if (m_tg)
        m_tg->StopMission();
}

void frmTagalchemist::mnuMissionViewResults_Click()
{
    if (m_tg)
        m_tg->ViewResults();
}

QString frmTagalchemist::FileName() const
{
    try {
        return m_tg ? m_tg->MissionFile() : QString();
    } catch (...) {
        return {};
    }
}

bool frmTagalchemist::QueryUnload()
{
    TraceScope trace(Module, QStringLiteral("Sub Form_QueryUnload"));
    try {
        qint16 cancel = 0;
        if (m_tg)
            m_tg->QueryClose(cancel);
        if (cancel != 0)
            return false;
        if (m_bFromDuplicateFinder && m_tg && !m_tg->SuppressChangeNotice()) {
            const QString file = m_tg->CurrentFile();
            const QFileInfo info(file);
            if (!file.isEmpty() && info.isFile() && info.permission(QFileDevice::WriteOwner)) {
                for (QWidget* form : AppGlobals::Instance().Forms()) {
                    if (auto* finder = qobject_cast<frmTGDuplicateFinder*>(form)) {
                        finder->DataChangedByMainForm(file);
                        break;
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return true;
}

void frmTagalchemist::closeEvent(QCloseEvent* event)
{
    ComponentHostWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_menu = HostMenuStates::TagUnload(m_menu);
    Apply(m_menu);
    AppGlobals::Instance().RemoveForm(this);
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->MDIForm_Activate();
}

qint32 frmTagalchemist::ControlMinWidth() const
{
    return m_tg ? m_tg->MinWidth() : 0;
}

qint32 frmTagalchemist::ControlMinHeight() const
{
    return m_tg ? m_tg->MinHeight() : 0;
}

void frmTagalchemist::Apply(const HostMenuStates::TagMenu& menu)
{
    const std::pair<const char*, bool> items[] = {
        {"mnuFileNew", menu.newMission},   {"mnuFileOpen", menu.openMission}, {"mnuFileSave", menu.save},
        {"mnuFileSaveAs", menu.saveAs},    {"mnuMissionStart", menu.start},   {"mnuMissionStop", menu.stop},
        {"mnuMissionViewResults", menu.viewResults},
    };
    for (const auto& [name, enabled] : items) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
    SyncToolbar();
}

void frmTagalchemist::TG_SetState(bool bRunning)
{
    m_menu = HostMenuStates::TagSetState(m_menu, bRunning);
    Apply(m_menu);
}

void frmTagalchemist::TG_SetModified(bool bModified)
{
    m_menu = HostMenuStates::TagSetModified(m_menu, bModified);
    Apply(m_menu);
}

void frmTagalchemist::TG_BeforeMissionStart(bool& Cancel)
{
    TraceScope trace(Module, QStringLiteral("Sub TG_BeforeMissionStart"), {{QStringLiteral("Cancel"), Cancel}});
    if (AnotherMissionRunning())
        Cancel = true;
}

void frmTagalchemist::mnuFileDelete_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub mnuFileDelete_Click"));
    if (!m_tg)
        return;
    DeleteMission(m_tg->MissionFile(),
                  QStringLiteral("Are you sure you want to permanently delete \r\n%1?\r\nThe mission window will "
                                 "also be closed."),
                  [this] {
                      if (m_tg)
                          m_tg->SetModifiedProperty(false);
                  });
}
