#include "platform/screen_helper.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

constexpr double DefaultDpi = 96.0;

int WholeTwipsPerPixel(double logicalDpi)
{
    if (logicalDpi <= 0.0)
        logicalDpi = DefaultDpi;
    return std::max(1, int(std::lround(1440.0 / logicalDpi)));
}

} // namespace

ScreenHelper& ScreenHelper::Instance()
{
    static ScreenHelper instance;
    return instance;
}

void ScreenHelper::Initialise(QGuiApplication* app)
{
    m_app = app;
}

void ScreenHelper::SetMousePointer(int pointer)
{
    if (pointer != Hourglass)
        pointer = DefaultPointer;
    m_pointer = pointer;
    // Qt keeps a stack of override cursors; at most one of ours is on it, so
    // the hourglass set twice is taken away by one restore.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (pointer == Hourglass && !m_overridden) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_overridden = true;
    } else if (pointer == DefaultPointer && m_overridden) {
        QGuiApplication::restoreOverrideCursor();
        m_overridden = false;
    }
}

int ScreenHelper::TwipsPerPixelX() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return WholeTwipsPerPixel(screen ? screen->logicalDotsPerInchX() : DefaultDpi);
}

int ScreenHelper::TwipsPerPixelY() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return WholeTwipsPerPixel(screen ? screen->logicalDotsPerInchY() : DefaultDpi);
}

QRect ScreenHelper::WorkArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QRect ScreenHelper::WorkAreaTwips() const
{
    const QRect area = WorkArea();
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    return QRect(area.x() * tx, area.y() * ty, area.width() * tx, area.height() * ty);
}

int ScreenHelper::Width() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->geometry().width() : 800) * TwipsPerPixelX();
}

int ScreenHelper::Height() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->geometry().height() : 600) * TwipsPerPixelY();
}
