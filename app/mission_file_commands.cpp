#include "app/mission_file_commands.h"

#include "app/new_missions.h"
#include "app/user_tools.h"
#include "app/window_factory.h"
#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/child_window.h"
#include "ui/shell/cool_bar.h"
#include "ui/shell/list_menu_bar.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/mdi_children.h"
#include "ui/shell/mission_file_dialog.h"
#include "ui/shell/new_mission_form.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QToolButton>

namespace MissionFileCommands {

namespace {

const QString MyTools = QStringLiteral("My Tools");

QHash<qint32, MissionFileWindowMaker>& Makers()
{
    static QHash<qint32, MissionFileWindowMaker> makers;
    return makers;
}

std::unique_ptr<UserTools>& TheTools()
{
    static std::unique_ptr<UserTools> tools;
    return tools;
}

using MdiChildren::Activate;
using MdiChildren::FrameOf;

class LoadedWindow : public IOpenFileWindow {
public:
    explicit LoadedWindow(QWidget* form) : m_form(form) {}
    Kind WindowKind() const override
    {
        if (m_form == nullptr || m_form == AppGlobals::Instance().MainWindow())
            return Kind::MainWindow;
        const auto* child = qobject_cast<const ChildWindow*>(m_form.data());
        if (child != nullptr && child->IsWebBrowser())
            return Kind::WebBrowser;
        return AppGlobals::IsMDIChild(m_form) ? Kind::MDIChild : Kind::NotMDIChild;
    }
    std::optional<QString> FileName() const override
    {
        if (const auto* child = qobject_cast<const ChildWindow*>(m_form.data()))
            return child->FileName();
        return std::nullopt;
    }
    bool IsVisible() const override { return m_form != nullptr && !FrameOf(m_form)->isHidden() && !m_form->isHidden(); }
    void MakeVisible() override
    {
        if (m_form == nullptr)
            return;
        m_form->show();
        FrameOf(m_form)->show();
    }
    void Focus() override
    {
        if (m_form != nullptr)
            Activate(m_form);
    }
    void StartMission() override
    {
        if (auto* child = qobject_cast<ChildWindow*>(m_form.data()))
            child->mnuMissionStart_Click();
    }
    void ShowResults() override
    {
        if (auto* child = qobject_cast<ChildWindow*>(m_form.data()))
            child->mnuMissionViewResults_Click();
    }

private:
    QPointer<QWidget> m_form;
};

class NewWindow : public IMissionFileWindow {
public:
    NewWindow(MainMDIForm& main, MissionFileWindow made) : m_main(main), m_made(std::move(made)) {}
    bool OpenMission(const QString& path) override
    {
        if (m_made.window == nullptr || !m_made.openMission)
            return false;
        if (!m_made.openMission(path))
            return false;
        // An opened mission window shows itself in the main window.
        if (m_made.window->SubWindow() == nullptr)
            m_main.ShowChildForm(m_made.window);
        return true;
    }
    void StartMission() override
    {
        if (m_made.window != nullptr)
            m_made.window->mnuMissionStart_Click();
    }
    void ShowResults() override
    {
        if (m_made.window != nullptr)
            m_made.window->mnuMissionViewResults_Click();
    }
    void ShowWindow() override
    {
        if (m_made.window != nullptr && m_made.window->SubWindow() == nullptr)
            m_main.ShowChildForm(m_made.window);
    }
    void Release() override
    {
        if (m_made.window == nullptr)
            return;
        MdiChildren::ReleaseLater(m_made.window);
        m_made.window = nullptr;
    }

private:
    MainMDIForm& m_main;
    MissionFileWindow m_made;
};

class MainWindowHost : public IOpenFileHost, public INewMissionHost, public IUserToolsHost {
public:
    explicit MainWindowHost(MainMDIForm& main) : m_main(main) {}

    // ---- IOpenFileHost ----
    QList<std::shared_ptr<IOpenFileWindow>> LoadedWindows() override
    {
        QList<std::shared_ptr<IOpenFileWindow>> windows;
        for (QWidget* form : AppGlobals::Instance().Forms())
            windows.append(std::make_shared<LoadedWindow>(form));
        return windows;
    }
    std::shared_ptr<IMissionFileWindow> CreateMissionWindow(qint32 missionType) override
    {
        const MissionFileWindowMaker maker = Makers().value(missionType);
        if (!maker) {
            TraceLog::Instance().Note(QStringLiteral("OpenFile: no window opens missions of type %1").arg(missionType));
            return nullptr;
        }
        MissionFileWindow made = maker();
        if (made.window == nullptr)
            return nullptr;
        return std::make_shared<NewWindow>(m_main, std::move(made));
    }
    void RemoveRecentFile(const QString& path) override { MruList::Instance().Remove(path); }
    // The New Mission codes of the tag tool's windows (11 to 13) ask the tag check too.
    bool ComponentAvailable(qint32 missionType) override { return INewMissionHost::ComponentAvailable(missionType); }
    void SetBusy(bool busy, const QString& status) override
    {
        GlobalModule::SetStatus(status, 0, 0, false, false);
        m_main.DisableAllFunctions(&m_main, busy);
        CommonModule::GetScreen().SetMousePointer(busy ? 11 : 0);
    }
    void SetNewOpenButtonsEnabled(bool enabled) override
    {
        if (!GlobalModule::ToolbarVisible())
            return;
        m_main.Toolbar()->EnableButton(1, enabled);
        m_main.Toolbar()->EnableButton(2, enabled);
        m_main.Toolbar()->Redraw();
    }
    std::optional<MissionManagerView> MissionManager() override
    {
        for (QWidget* form : AppGlobals::Instance().Forms()) {
            if (form != nullptr && form->objectName() == QLatin1String("frmMissionManager"))
                return MissionManagerView{form->property("CurrentType").toInt(),
                                          form->property("CurrentMissionDirectoy").toString()};
        }
        return std::nullopt;
    }
    void ShowOpenChooser() override
    {
        if (FocusChooser(true))
            return;
        WindowFactory::Instance().OpenWindow(QStringLiteral("frmNewMission.Open"));
    }

    // ---- INewMissionHost ----
    QList<WindowInfo> LoadedWindowKinds() override
    {
        QList<WindowInfo> windows;
        for (QWidget* form : AppGlobals::Instance().Forms()) {
            if (form != nullptr && form != AppGlobals::Instance().MainWindow())
                windows.append(InfoOf(form));
        }
        return windows;
    }
    std::optional<WindowInfo> ActiveChild() override
    {
        ChildWindow* active = m_main.ActiveChild();
        if (active == nullptr)
            return std::nullopt;
        return InfoOf(active);
    }
    bool FocusNewMissionChooser() override { return FocusChooser(false); }
    bool OpenWindow(const QString& name, const QVariantList& args) override
    {
        return WindowFactory::Instance().OpenWindow(name, args);
    }
    bool OpenURL(const QString& url) override
    {
        bool succeeded = false;
        m_main.ICtlEvents_OpenURL(url, false, true, succeeded);
        return succeeded;
    }
    void LaunchScheduler() override { m_main.LaunchScheduler(); }
    void SetMousePointer(qint32 pointer) override { CommonModule::GetScreen().SetMousePointer(pointer); }

    // ---- IUserToolsHost ----
    bool HasToolItem(const QString& key) const override { return m_main.SideBar()->HasItem(MyTools, key); }
    void AddToolItem(const QString& key, const QString& caption, const QString& programPath) override
    {
        m_main.SideBar()->AddItem(MyTools, key, caption, -1);
        // The style makes a file's icon afresh from its pictures every time:
        // made when the My Tools page is opened.
        m_main.SideBar()->SetItemIconWhenOpen(
            key, [programPath] { return QFileIconProvider().icon(QFileInfo(programPath)); });
    }
    void RemoveToolItem(const QString& key) override { m_main.SideBar()->RemoveItem(MyTools, key); }
    bool ToolsEntryVisible(qint32 index) const override { return Entry(index)->isVisible(); }
    void SetToolsEntry(qint32 index, const QString& caption, bool visible) override
    {
        Entry(index)->setText(caption);
        Entry(index)->setVisible(visible);
    }
    bool ToolsMenuVisible() const override { return m_main.Item(QStringLiteral("mnuTools"))->isVisible(); }
    void SetToolsMenuVisible(bool visible) override { m_main.Item(QStringLiteral("mnuTools"))->setVisible(visible); }
    void SynchronizeToolMenus() override
    {
        for (QWidget* form : AppGlobals::Instance().Forms()) {
            if (form == nullptr || form == &m_main)
                continue;
            for (qint32 i = 0; i <= 9; ++i) {
                QAction* theirs = modSerpcompass::FindMenuItem(form, QStringLiteral("mnuToolsList%1").arg(i));
                if (theirs == nullptr)
                    break;
                theirs->setText(Entry(i)->text());
                theirs->setVisible(Entry(i)->isVisible());
            }
            if (QAction* tools = modSerpcompass::FindMenuItem(form, QStringLiteral("mnuTools")))
                tools->setVisible(ToolsMenuVisible());
        }
    }

private:
    QAction* Entry(qint32 index) const { return m_main.Item(QStringLiteral("mnuToolsList%1").arg(index)); }

    WindowInfo InfoOf(QWidget* form) const
    {
        static const QHash<QString, qint32> kinds = {
            {QStringLiteral("MissionForm"), 1},   {QStringLiteral("frmGenerator"), 2},
            {QStringLiteral("frmAnalyzer"), 3},   {QStringLiteral("frmSubmitter"), 5},
            {QStringLiteral("frmMissionManager"), INewMissionHost::MissionManager},
        };
        WindowInfo info;
        info.kind = kinds.value(form->objectName(), 0);
        info.minimized = FrameOf(form)->isMinimized();
        if (info.kind == INewMissionHost::MissionManager)
            info.managerType = form->property("CurrentType").toInt();
        return info;
    }

    // A loaded chooser of the mode gets the focus; false when there is none.
    bool FocusChooser(bool openMode)
    {
        for (QWidget* form : AppGlobals::Instance().Forms()) {
            auto* chooser = qobject_cast<NewMissionForm*>(form);
            if (chooser != nullptr && chooser->UsedAsOpenMissionForm() == openMode) {
                Activate(chooser);
                // Back in front, its grid takes the keys again.
                if (QWidget* grid = chooser->findChild<QWidget*>(QStringLiteral("IconView1")))
                    grid->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }

    MainMDIForm& m_main;
};

std::unique_ptr<MainWindowHost>& TheHost()
{
    static std::unique_ptr<MainWindowHost> host;
    return host;
}

} // namespace

bool HasMissionFileWindow(qint32 missionType)
{
    return Makers().contains(missionType);
}

void RegisterMissionFileWindow(qint32 missionType, MissionFileWindowMaker maker)
{
    if (maker)
        Makers().insert(missionType, std::move(maker));
    else
        Makers().remove(missionType);
}

UserTools* Tools()
{
    return TheTools().get();
}

void Install(MainMDIForm& window)
{
    TheTools().reset();
    TheHost() = std::make_unique<MainWindowHost>(window);
    MainWindowHost& host = *TheHost();
    TheTools() = std::make_unique<UserTools>(host);
    if (!MissionFileDialogs::HasInstalledBackend())
        MissionFileDialogs::SetBackend(std::make_shared<QtMissionFileDialog>());

    WindowFactory& factory = WindowFactory::Instance();
    using Args = const QVariantList&;
    factory.RegisterWindow(QStringLiteral("OpenFile"), [&host](Args args) {
        MissionFiles::OpenFile(host, args.value(0).toString(), args.value(1).toBool(), args.value(2).toBool());
    });
    factory.RegisterWindow(QStringLiteral("FileOpen"), [&host](Args) { MissionFiles::FileOpenCommand(host); });
    factory.RegisterWindow(QStringLiteral("RecentFile"), [&host](Args args) {
        MissionFiles::OpenRecentFile(host, MruList::Instance().Item(args.value(0).toInt()));
    });
    factory.RegisterWindow(QStringLiteral("FileNew"),
                           [&host](Args args) { NewMissions::FileNew(host, args.value(0).toBool()); });
    factory.RegisterWindow(QStringLiteral("NewMission"),
                           [&host](Args args) { NewMissions::NewMission(host, args.value(0).toInt()); });
    factory.RegisterWindow(QStringLiteral("AddUserTool"),
                           [](Args args) { TheTools()->AddUserTool(args.value(0).toString()); });
    factory.RegisterWindow(QStringLiteral("RemoveUserTool"), [](Args args) {
        const QString pathOrKey = args.value(0).toString();
        if (pathOrKey.startsWith(UserTools::ItemKey(QString()))) {
            TheTools()->SetRightClickedItem(pathOrKey);
            TheTools()->RemoveUserTool(QString());
        } else {
            TheTools()->RemoveUserTool(pathOrKey);
        }
    });
    factory.RegisterWindow(QStringLiteral("RunUserTool"),
                           [](Args args) { TheTools()->RunUserTool(args.value(0).toString()); });
    factory.RegisterWindow(QStringLiteral("RunUserToolByIndex"),
                           [](Args args) { TheTools()->RunUserToolByIndex(args.value(0).toInt()); });
}

} // namespace MissionFileCommands
