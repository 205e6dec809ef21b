#include "ui/shell/window_helpers.h"

#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "ui/shell/app_globals.h"
#include "core/common_module.h"
#include "services/idocument_form.h"
#include "services/iform_min_size.h"
#include "services/mdi_layout.h"
#include "core/status_line.h"
#include "platform/prompt.h"
#include "reporter/running_missions.h"
#include "ui/system_colors.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <typeinfo>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const char* const CloseItemIdProperty = "rwCloseItemId";
const char* const CloseItemStateProperty = "rwCloseItemState";
const char* const CloseGuardProperty = "rwCloseGuard";

// The window that carries the title bar: the MDI sub-window around a child, else the window.
QWidget* FrameOf(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

IFormMinSize* MinSizeOf(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form)) {
        if (sub->widget() != nullptr)
            form = sub->widget();
    }
    return dynamic_cast<IFormMinSize*>(form);
}

int ScrollBarExtent()
{
    const QStyle* style = QApplication::style();
    return style != nullptr ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// Pixels that hold at least the twips.
int PixelsHolding(double twips, double dpi)
{
    return static_cast<int>(std::ceil(twips / Twips::TwipsPerPixel(dpi) - 1e-9));
}

// Ignores closing by the person (the window manager's close, Alt+F4) while the
// window's close item is switched off; the program may still close it.
class CloseGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && !GlobalModule::IsCloseButtonEnabled(widget)) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

qint32 StoredCloseItemId(const QWidget* window)
{
    const QVariant id = window->property(CloseItemIdProperty);
    return id.isValid() ? id.toInt() : GlobalModule::SC_CLOSE;
}

void ApplyCloseState(QWidget* frame, bool enabled)
{
    if (!frame->property(CloseGuardProperty).toBool()) {
        frame->installEventFilter(new CloseGuard(frame));
        frame->setProperty(CloseGuardProperty, true);
    }
    Qt::WindowFlags flags = frame->windowFlags();
    if (enabled) {
        flags |= Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinMaxButtonsHint;
        flags &= ~Qt::WindowCloseButtonHint;
    }
    if (flags != frame->windowFlags()) {
        const bool visible = frame->isVisible();
        frame->setWindowFlags(flags);
        if (visible)
            frame->show();
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (QMenu* menu = sub->systemMenu()) {
            for (QAction* action : menu->actions()) {
                if (action->shortcut() == QKeySequence(QKeySequence::Close)
                    || action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Close")))
                    action->setEnabled(enabled);
            }
        }
    }
}

} // namespace

namespace GlobalModule {

void ArrangeMDI(QMdiArea* mForm, qint32 mDirection)
{
    TraceScope trace(Module, QStringLiteral("Sub ArrangeMDI"), {{QStringLiteral("mDirection"), mDirection}});
    try {
        if (mForm == nullptr)
            return;
        const QList<QMdiSubWindow*> children = mForm->subWindowList(QMdiArea::CreationOrder);
        const QWidget* viewport = mForm->viewport();
        MdiLayoutInput input;
        input.direction = mDirection;
        input.innerWidth = Twips::PixelsToTwipsX(viewport->width());
        input.innerHeight = Twips::PixelsToTwipsY(viewport->height());
        input.hasHorizontalScrollBar = HasHorizontalScrollBar(mForm);
        input.hasVerticalScrollBar = HasVerticalScrollBar(mForm);
        input.horizontalScrollBarHeight = HorizontalScrollBarHeight();
        input.verticalScrollBarWidth = VerticalScrollBarWidth();
        for (QMdiSubWindow* child : children) {
            const IFormMinSize* minimum = MinSizeOf(child);
            input.minimumSizes.append(minimum != nullptr ? QSizeF(minimum->FormMinWidth(), minimum->FormMinHeight())
                                                         : QSizeF(0, 0));
        }

        const MdiLayout layout = ArrangeMDILayout(input);
        switch (layout.kind) {
        case MdiLayout::Cascade:
            mForm->cascadeSubWindows();
            return;
        case MdiLayout::ArrangeIcons: {
            int left = 0;
            for (QMdiSubWindow* child : children) {
                if (!child->isMinimized())
                    continue;
                child->move(left, viewport->height() - child->height());
                left += child->width();
            }
            return;
        }
        case MdiLayout::MinimumSize:
            // The children run beyond the area, which scrolls to them.
            mForm->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            mForm->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            [[fallthrough]];
        case MdiLayout::Tiled:
            for (qsizetype i = 0; i < children.size() && i < layout.placements.size(); ++i) {
                const QRectF& place = layout.placements.at(i);
                children.at(i)->showNormal();
                children.at(i)->setGeometry(Twips::ToPixels(place.x(), place.y(), place.width(), place.height()));
            }
            return;
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

bool EnforceFormMinimumSize(QWidget* form)
{
    try {
        if (form == nullptr)
            return false;
        QWidget* frame = FrameOf(form);
        QWidget* mainWindow = AppGlobals::Instance().MainWindow();
        if (mainWindow == nullptr)
            mainWindow = frame->window();
        if (frame->isMinimized() || (mainWindow != nullptr && mainWindow->isMinimized()))
            return false;
        const IFormMinSize* minimum = MinSizeOf(form);
        if (minimum == nullptr)
            return false;
        const int minWidth = PixelsHolding(minimum->FormMinWidth(), Twips::ScreenDpiX());
        const int minHeight = PixelsHolding(minimum->FormMinHeight(), Twips::ScreenDpiY());
        if (frame->isMaximized())
            return frame->width() >= minWidth && frame->height() >= minHeight;
        const int width = qMax(frame->width(), minWidth);
        const int height = qMax(frame->height(), minHeight);
        if (width != frame->width() || height != frame->height())
            frame->resize(width, height);
        return true;
    } catch (...) {
        return false;
    }
}

bool SwapCloseItemId(bool bEnable, QWidget* systemMenuOwner, MenuItemInfo& item)
{
    if (systemMenuOwner == nullptr)
        return false;
    const qint32 lookFor = bEnable ? DisabledCloseId : SC_CLOSE;
    if (StoredCloseItemId(systemMenuOwner) != lookFor)
        return false;
    const qint32 newId = bEnable ? SC_CLOSE : DisabledCloseId;
    systemMenuOwner->setProperty(CloseItemIdProperty, newId);
    item.fMask = 2;
    item.wID = newId;
    return true;
}

void EnableCloseButton(QWidget* window, bool bEnable)
{
    if (window == nullptr)
        return;
    QWidget* frame = FrameOf(window);
    MenuItemInfo item;
    item.fMask = 1;
    if (StoredCloseItemId(frame) == (bEnable ? DisabledCloseId : SC_CLOSE)) {
        item.wID = StoredCloseItemId(frame);
        item.fState = frame->property(CloseItemStateProperty).toUInt();
    }
    if (!SwapCloseItemId(bEnable, frame, item))
        return;
    if (bEnable) {
        if ((item.fState & MFS_GRAYED) == MFS_GRAYED)
            item.fState &= ~MFS_GRAYED;
    } else {
        item.fState |= MFS_GRAYED;
    }
    item.fMask = 1;
    frame->setProperty(CloseItemStateProperty, item.fState);
    ApplyCloseState(frame, bEnable);
}

bool IsCloseButtonEnabled(const QWidget* window)
{
    if (window == nullptr)
        return true;
    const QWidget* frame = window;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
        frame = sub;
    return StoredCloseItemId(frame) == SC_CLOSE
        && (frame->property(CloseItemStateProperty).toUInt() & MFS_GRAYED) != MFS_GRAYED;
}

bool FindLoadedForm(QWidget* form, bool byType, QWidget** found)
{
    if (form == nullptr)
        return false;
    for (QWidget* loaded : AppGlobals::Instance().Forms()) {
        if (loaded == form || (byType && typeid(*loaded) == typeid(*form))) {
            if (found != nullptr)
                *found = loaded;
            return true;
        }
    }
    return false;
}

void SaveAllForms()
{
    const QList<QWidget*> forms = AppGlobals::Instance().Forms();
    for (qsizetype i = forms.size() - 1; i >= 0; --i) {
        try {
            if (auto* document = dynamic_cast<IDocumentForm*>(forms.at(i)))
                document->mnuFileSave_Click();
        } catch (...) {
        }
    }
}

qint32 ResolveColor(qint32 color)
{
    return SystemColors::Resolve(color);
}

void AllowForeground(qint32 processId)
{
    // Any process may raise its windows here; the window manager decides.
    Q_UNUSED(processId);
}

bool HasHorizontalScrollBar(const QWidget* window)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(window);
    return area != nullptr && area->horizontalScrollBar() != nullptr
        && area->horizontalScrollBar()->isVisibleTo(area);
}

bool HasVerticalScrollBar(const QWidget* window)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(window);
    return area != nullptr && area->verticalScrollBar() != nullptr && area->verticalScrollBar()->isVisibleTo(area);
}

float HorizontalScrollBarHeight()
{
    return static_cast<float>(ScrollBarExtent() * CommonModule::GetScreen().TwipsPerPixelY());
}

float VerticalScrollBarWidth()
{
    return static_cast<float>(ScrollBarExtent() * CommonModule::GetScreen().TwipsPerPixelX());
}

} // namespace GlobalModule

namespace modSerpcompass {

bool IsMissionRunning(bool bShowMessage)
{
    try {
        if (RunningMissions::AnyRunning(bShowMessage))
            return true;
        AppGlobals& globals = AppGlobals::Instance();
        for (QWidget* form : globals.Forms()) {
            if (form == globals.MainWindow() || !AppGlobals::IsMDIChild(form))
                continue;
            const auto* start = form->findChild<QAction*>(QStringLiteral("mnuMissionStart"));
            if (start == nullptr || start->isEnabled())
                continue;
            if (bShowMessage) {
                Prompt::Message(
                    CommonModule::GetLocalizedString(
                        2516, QStringLiteral("Another mission is currently running. Please wait for it to complete "
                                             "before starting another, or schedule your missions to run in the "
                                             "Scheduler.\\r\\nPress 'Ok' to allow the current mission to continue "
                                             "running.")),
                    PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(2517, QStringLiteral("Mission Already Running")));
            }
            return true;
        }
    } catch (...) {
    }
    return false;
}

} // namespace modSerpcompass
