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
#include <QFileInfo>

namespace {

const QString Module = QStringLiteral("frmTagalchemist");

} // namespace

frmTagalchemist* frmTagalchemist::Create()
{
    auto* control = CreateHostedControl<TagalchemistCtl>(ComponentRegistry::TagControlClass);
    return control != nullptr ? new frmTagalchemist(control) : nullptr;
}

frmTagalchemist::frmTagalchemist(TagalchemistCtl* control, QWidget* parent)
    : MissionHostWindow(control, 150, 150, QStringLiteral("tagalchemist4.hlp"),
                        QStringLiteral("Are you sure you want to permanently delete \r\n%1?\r\nThe mission window "
                                       "will also be closed."),
                        &HostMenuStates::TagUnload, parent)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmTagalchemist"));
    setWindowTitle(QStringLiteral("Tag Alchemist Mission"));
    Twips::Resize(this, 7875, 5040);
    if (control != nullptr)
        Twips::Place(control, 150, 150, 7590, 4770);

    BuildMissionHostMenus(QStringLiteral("WindowMenu"));
    BuildMissionMenu(false, QStringLiteral("mnuMissionSep1"));
    AddKeys([this] { ShowOwnHelp(14); }, true);

    if (control != nullptr) {
        connect(control, &TagalchemistCtl::SetState, this,
                [this](bool bRunning) { Step(&HostMenuStates::TagSetState, bRunning); });
        connect(control, &TagalchemistCtl::SetModified, this,
                [this](bool bModified) { Step(&HostMenuStates::TagSetModified, bModified); });
        connect(control, &TagalchemistCtl::CloseClick, this, [this] { CloseWindow(); });
        connect(control, &TagalchemistCtl::AddFileToMRU, this, [](const QString& file) { MruList::Instance().Add(file); });
        connect(control, &TagalchemistCtl::SetCaption, this, [this](const QString& caption) { setWindowTitle(caption); });
        connect(control, &TagalchemistCtl::ShowHelpID, this, [this](qint32 id) { ShowOwnHelp(id); });
        connect(control, &TagalchemistCtl::ShowHelpContents, this, [this] { ShowOwnHelpContents(); });
        connect(
            control, &TagalchemistCtl::BeforeMissionStart, this,
            [this](bool& Cancel) { CancelWhileAnotherRuns(QStringLiteral("Sub TG_BeforeMissionStart"), Cancel); },
            Qt::DirectConnection);
    }
    SetMenu(HostMenuStates::TagLoaded());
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
        const bool shown = TG() != nullptr && TG()->OpenFileAtTab(file, tab);
        MakeVisible();
        return shown;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

bool frmTagalchemist::QueryUnload()
{
    TraceScope trace(Module, QStringLiteral("Sub Form_QueryUnload"));
    try {
        qint16 cancel = 0;
        if (TG())
            TG()->QueryClose(cancel);
        if (cancel != 0)
            return false;
        if (m_bFromDuplicateFinder && TG() && !TG()->SuppressChangeNotice()) {
            const QString file = TG()->CurrentFile();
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

void frmTagalchemist::Apply(const HostMenuStates::TagMenu& menu)
{
    EnableItems({
        {"mnuFileNew", menu.newMission},   {"mnuFileOpen", menu.openMission}, {"mnuFileSave", menu.save},
        {"mnuFileSaveAs", menu.saveAs},    {"mnuMissionStart", menu.start},   {"mnuMissionStop", menu.stop},
        {"mnuMissionViewResults", menu.viewResults},
    });
    SyncToolbar();
}

void frmTagalchemist::mnuFileDelete_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub mnuFileDelete_Click"));
    MissionHostWindow::mnuFileDelete_Click();
}

#include "moc_tagalchemist_form.cpp"
