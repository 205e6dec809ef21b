#include "ui/hosts/tg_duplicate_finder_form.h"

#include "hosts/host_layout.h"
#include "platform/app_identity.h"
#include "platform/ini_file.h"
#include "platform/trace_log.h"
#include "services/component_registry.h"
#include "ui/hosts/tagalchemist_form.h"
#include "ui/hosts/tg_duplicate_tag_finder_ctl.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

namespace {

const QString Module = QStringLiteral("frmTGDuplicateFinder");
const QString Section = QStringLiteral("FinderWindow");

std::optional<QString> Stored(const IniFile& ini, const QString& key)
{
    if (!ini.Contains(Section, key))
        return std::nullopt;
    return ini.Value(Section, key);
}

} // namespace

frmTGDuplicateFinder* frmTGDuplicateFinder::Create()
{
    auto* control = CreateHostedControl<TGDuplicateTagFinderCtl>(ComponentRegistry::DuplicateFinderControlClass);
    return control != nullptr ? new frmTGDuplicateFinder(control) : nullptr;
}

frmTGDuplicateFinder::frmTGDuplicateFinder(TGDuplicateTagFinderCtl* control, QWidget* parent)
    : ComponentHostWindow(control, 150, 150, QStringLiteral("tagalchemist4.hlp"), parent), m_tgd(control)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmTGDuplicateFinder"));
    setWindowTitle(QStringLiteral("Duplicate Tag Finder"));
    Twips::Resize(this, 8805, 5880);
    if (control != nullptr)
        Twips::Place(control, 150, 150, 8505, 5580);
    BuildHostMenus(false, QStringLiteral("WindowMenu"));
    AddKeys([this] { ShowHelp(); }, false);
    if (control != nullptr) {
        connect(control, &TGDuplicateTagFinderCtl::EditFile, this, &frmTGDuplicateFinder::TGD_EditFile);
        connect(control, &TGDuplicateTagFinderCtl::CloseClick, this, [this] { CloseWindow(); });
        connect(control, &TGDuplicateTagFinderCtl::ShowHelpID, this, [this](qint32 id) { ShowOwnHelp(id); });
        connect(control, &TGDuplicateTagFinderCtl::ShowHelpContents, this, [this] { ShowOwnHelpContents(); });
    }
}

void frmTGDuplicateFinder::ShowFromMDI(qint32 MissionType)
{
    TraceScope trace(Module, QStringLiteral("Sub ShowFromMDI"), {{QStringLiteral("MissionType"), MissionType}});
    try {
        if (m_tgd) {
            m_tgd->SetMissionType(MissionType);
            setWindowTitle(m_tgd->MissionType() == 0 ? QStringLiteral("Duplicate Tag Finder")
                                                     : QStringLiteral("Missing Tag Finder"));
        }
        ShowInMainWindow();
        // The stored size, else the least one; the window keeps its place.
        RecomputeMinimum();
        IniFile ini(AppIdentity::Instance().SettingsFile());
        ini.Load();
        const auto [width, height] = HostLayout::FinderSizeToLoad(
            Stored(ini, QStringLiteral("Width")), Stored(ini, QStringLiteral("Height")), FormMinWidth(), FormMinHeight());
        QWidget* frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
        if (!frame->isMaximized() && !frame->isMinimized())
            frame->resize(Twips::TwipsToPixelsX(width), Twips::TwipsToPixelsY(height));
        SyncToolbar();
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void frmTGDuplicateFinder::DataChangedByMainForm(const QString& File)
{
    if (!m_tgd)
        return;
    QString file = File;
    m_tgd->RescanFile(file);
}

bool frmTGDuplicateFinder::QueryUnload()
{
    TraceScope trace(Module, QStringLiteral("Sub Form_QueryUnload"));
    qint16 cancel = 0;
    qint16 mode = 0;
    try {
        if (m_tgd)
            m_tgd->QueryClose(cancel, mode);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return cancel == 0;
}

void frmTGDuplicateFinder::ShowHelp()
{
    ShowOwnHelp(m_tgd && m_tgd->MissionType() != 0 ? 16 : 15);
}

void frmTGDuplicateFinder::closeEvent(QCloseEvent* event)
{
    const QWidget* frame = SubWindow() != nullptr ? static_cast<const QWidget*>(SubWindow()) : this;
    const HostLayout::WindowState state = frame->isMinimized()   ? HostLayout::WindowState::Minimized
                                          : frame->isMaximized() ? HostLayout::WindowState::Maximized
                                                                 : HostLayout::WindowState::Normal;
    const QRect geometry = frame->geometry();
    ComponentHostWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    TraceScope trace(Module, QStringLiteral("Sub Form_Unload"));
    IniFile ini(AppIdentity::Instance().SettingsFile());
    ini.Load();
    const auto keys = HostLayout::FinderPlacementToStore(
        state, Twips::PixelsToTwipsX(geometry.x()), Twips::PixelsToTwipsY(geometry.y()),
        Twips::PixelsToTwipsX(geometry.width()), Twips::PixelsToTwipsY(geometry.height()));
    for (const auto& [key, value] : keys) {
        if (value)
            ini.SetValue(Section, key, *value);
        else
            ini.RemoveKey(Section, key);
    }
    if (!ini.Save())
        TraceLog::Instance().Note(QStringLiteral("FinderWindow: the placement was not stored: %1").arg(ini.SaveError()));
    AppGlobals::Instance().RemoveForm(this);
}

qint32 frmTGDuplicateFinder::ControlMinWidth() const
{
    return m_tgd ? m_tgd->MinWidth() : 0;
}

qint32 frmTGDuplicateFinder::ControlMinHeight() const
{
    return m_tgd ? m_tgd->MinHeight() : 0;
}

void frmTGDuplicateFinder::AfterLayout()
{
    QMdiSubWindow* frame = SubWindow();
    if (frame == nullptr || frame->isMaximized() || frame->isMinimized())
        return;
    const QSizeF inner = MainClientTwips();
    if (inner.isEmpty())
        return;
    const double top = Twips::PixelsToTwipsY(frame->y());
    const double left = Twips::PixelsToTwipsX(frame->x());
    const double height = Twips::PixelsToTwipsY(frame->height());
    const double width = Twips::PixelsToTwipsX(frame->width());
    const double newTop = HostLayout::KeepInside(top, height, inner.height());
    const double newLeft = HostLayout::KeepInside(left, width, inner.width());
    if (newTop != top || newLeft != left)
        frame->move(Twips::TwipsToPixelsX(newLeft), Twips::TwipsToPixelsY(newTop));
}

void frmTGDuplicateFinder::TGD_EditFile(const QString& File, qint16 DisplayTab)
{
    // Every request opens a further editor window; its answer is not used.
    if (frmTagalchemist* editor = frmTagalchemist::Create())
        editor->ShowFromDuplicateFinder(File, DisplayTab);
}

#include "moc_tg_duplicate_finder_form.cpp"
