#include "ui/window_procs.h"
#include "ui/modal_wait.h"
#include "platform/nested_wait.h"

#include "platform/prompt.h"
#include "platform/trace_log.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// Closes a modal loop when its window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop)
        : m_loop(loop)
    {
        window->installEventFilter(this);
        QObject::connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* m_loop;
};

} // namespace

int WindowProcs::ShowModalForm(QWidget* window)
{
    if (window == nullptr)
        return 0;
    if (Prompt::Unattended()) {
        TraceLog::Instance().Note(
            QStringLiteral("Unattended: window \"%1\" not shown").arg(window->windowTitle()));
        return 0;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return ModalWait::Exec(*dialog, "WindowProcs::ShowModalForm");
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    NestedWait::Exec(loop, "WindowProcs::ShowModalForm", window, NestedWait::Kind::Modal);
    if (guard)
        guard->removeEventFilter(&watcher);
    return 0;
}

QWidget* WindowProcs::ShowWindow(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void WindowProcs::PlaceWindow(QWidget* dialog, QWidget* owner)
{
    if (dialog == nullptr)
        return;
    QRect area;
    if (owner != nullptr && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        if (frame.right() > available.right())
            frame.moveRight(available.right());
        if (frame.bottom() > available.bottom())
            frame.moveBottom(available.bottom());
        if (frame.left() < available.left())
            frame.moveLeft(available.left());
        if (frame.top() < available.top())
            frame.moveTop(available.top());
    }
    dialog->move(frame.topLeft());
}

void WindowProcs::WindowClosing(QWidget* /*window*/)
{
    // The notice needs no work here: Qt keeps the window list itself.
}

