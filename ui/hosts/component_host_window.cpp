#include "ui/hosts/component_host_window.h"

#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "shell/mru_list.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"
#include "hosts/host_layout.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>

ComponentHostWindow::ComponentHostWindow(QWidget* control, double controlLeft, double controlTop,
                                         const QString& helpFileName, QWidget* parent)
    : ChildWindow(parent), m_control(control), m_controlLeft(controlLeft), m_controlTop(controlTop),
      m_helpFile(CommonProcs::JoinPath(AppIdentity::Instance().ProgramDataFolder(), helpFileName))
{
    if (control != nullptr) {
        // The window takes the control; keys reach the window first (its shortcuts).
        control->setParent(this);
        control->show();
        setFocusProxy(control);
    }
}

void ComponentHostWindow::BuildHostMenus(bool missionItems, const QString& windowMenuName)
{
    StandardMenus options;
    options.windowMenuName = windowMenuName;
    BuildStandardMenus(options);
    QMenu* file = Menu(QStringLiteral("mnuFile"));
    if (QAction* engines = Item(QStringLiteral("mnuSelectEngines"))) {
        file->removeAction(engines);
        removeAction(engines);
        delete engines;
    }
    QAction* close = Item(QStringLiteral("mnuFileClose"));
    close->setText(QStringLiteral("&Close Mission"));
    QObject::disconnect(close, &QAction::triggered, nullptr, nullptr);
    connect(close, &QAction::triggered, this, [this] { CloseWindow(); });
    QAction* exit = Item(QStringLiteral("mnuFileExit"));
    QObject::disconnect(exit, &QAction::triggered, nullptr, nullptr);
    connect(exit, &QAction::triggered, this, [this] {
        CloseWindow();
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->mnuFileExit_Click();
    });
    if (!missionItems)
        return;
    QAction* save = AddMenuItem(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save Mission"),
                                QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* saveAs = AddMenuItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save Mission &As..."));
    QAction* remove = AddMenuItem(file, QStringLiteral("mnuFileDelete"), QStringLiteral("&Delete Mission"));
    for (QAction* moved : {save, saveAs, remove})
        file->removeAction(moved);
    file->insertAction(close, save);
    file->insertAction(close, saveAs);
    const QList<QAction*> actions = file->actions();
    const qsizetype closeAll = actions.indexOf(Item(QStringLiteral("mnuFileCloseAll")));
    file->insertAction(actions.value(closeAll + 1), remove);
}

QMenu* ComponentHostWindow::AddMissionMenu()
{
    return AddMenu(QStringLiteral("mnuMission"), QStringLiteral("&Mission"), QStringLiteral("mnuTools"));
}

void ComponentHostWindow::AddKeys(const std::function<void()>& f1, bool escCloses)
{
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("keyF1"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QAction::triggered, this, [f1] { f1(); });
    addAction(help);
    if (!escCloses)
        return;
    auto* esc = new QAction(this);
    esc->setObjectName(QStringLiteral("keyEsc"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, [this] { CloseWindow(); });
    addAction(esc);
}

void ComponentHostWindow::ShowOwnHelp(qint32 contextId) const
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->ICtlEvents_ShowHelpID2(contextId, m_helpFile);
}

void ComponentHostWindow::ShowOwnHelpContents() const
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->ICtlEvents_ShowHelpContents2(m_helpFile);
}

void ComponentHostWindow::CloseWindow()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

void ComponentHostWindow::SyncToolbar()
{
    modSerpcompass::SyncToolbarWithForm(this);
}

bool ComponentHostWindow::AnotherMissionRunning()
{
    return modSerpcompass::IsMissionRunning(!GlobalModule::UnattendedRun());
}

void ComponentHostWindow::DeleteMission(const QString& path, const QString& question,
                                        const std::function<void()>& markUnmodified)
{
    if (path.isEmpty()) {
        Prompt::Message(QStringLiteral("Cannot delete this mission!\r\nIt has not yet been saved to disk."),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("No Mission File"));
        return;
    }
    const PromptAnswer answer = Prompt::Message(QString(question).replace(QStringLiteral("%1"), path),
                                                PromptButtons::YesNo, PromptIcon::Question,
                                                QStringLiteral("Delete Mission"), 2);
    if (answer != PromptAnswer::Yes)
        return;
    // Exactly the mission's own file: a link is removed, never what it points to.
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path)) {
        TraceLog::Instance().ReportError(objectName(), QStringLiteral("Sub mnuFileDelete_Click"), 75,
                                         QStringLiteral("Path/File access error: %1").arg(path));
        return;
    }
    MruList::Instance().Remove(path);
    if (markUnmodified)
        markUnmodified();
    CloseWindow();
}

void ComponentHostWindow::MakeVisible()
{
    ShowInMainWindow();
    OpenAtMinimumSize();
    SyncToolbar();
}

void ComponentHostWindow::EnableItems(std::initializer_list<std::pair<const char*, bool>> items)
{
    for (const auto& [name, enabled] : items) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
}

void ComponentHostWindow::ShowInMainWindow()
{
    if (SubWindow() != nullptr)
        return;
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->ShowChildForm(this);
    else
        show();
}

void ComponentHostWindow::OpenAtMinimumSize()
{
    QWidget* frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
    if (frame->isMinimized() || frame->isMaximized())
        return;
    RecomputeMinimum();
    frame->resize(Twips::TwipsToPixelsX(FormMinWidth()), Twips::TwipsToPixelsY(FormMinHeight()));
    GlobalModule::EnforceFormMinimumSize(this);
}

void ComponentHostWindow::RecomputeMinimum()
{
    const QWidget* frame = SubWindow() != nullptr ? static_cast<const QWidget*>(SubWindow()) : this;
    SetFormMinSize(HostLayout::FormMinimum(m_controlLeft, ControlMinWidth(), Twips::PixelsToTwipsX(frame->width()),
                                           Twips::PixelsToTwipsX(width())),
                   HostLayout::FormMinimum(m_controlTop, ControlMinHeight(), Twips::PixelsToTwipsY(frame->height()),
                                           Twips::PixelsToTwipsY(height())));
}

QSizeF ComponentHostWindow::MainClientTwips() const
{
    MainMDIForm* main = MainMDIForm::Instance();
    if (main == nullptr)
        return {};
    const QSize inner = main->MdiArea()->viewport()->size();
    return {Twips::PixelsToTwipsX(inner.width()), Twips::PixelsToTwipsY(inner.height())};
}

void ComponentHostWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* frame = SubWindow() != nullptr ? static_cast<const QWidget*>(SubWindow()) : this;
    MainMDIForm* main = MainMDIForm::Instance();
    if (frame->isMinimized() || (main != nullptr && main->isMinimized()))
        return;
    try {
        RecomputeMinimum();
        if (SubWindow() != nullptr && !GlobalModule::EnforceFormMinimumSize(this))
            return;
        if (m_control != nullptr) {
            const QRectF client(0, 0, Twips::PixelsToTwipsX(width()), Twips::PixelsToTwipsY(height()));
            Twips::Place(m_control, m_controlLeft, m_controlTop, HostLayout::ControlExtent(client.width(), m_controlLeft),
                         HostLayout::ControlExtent(client.height(), m_controlTop));
        }
        AfterLayout();
    } catch (const std::exception& error) {
        TraceLog::Instance().Note(QStringLiteral("%1: resize: %2").arg(objectName(), QString::fromUtf8(error.what())));
    }
}

#include "moc_component_host_window.cpp"
