#include "platform/screen_helper.h"

#include <algorithm>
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

void ScreenHelper::Initialise(std::shared_ptr<ScreenBackend> backend)
{
    m_backend = std::move(backend);
}

void ScreenHelper::SetMousePointer(int pointer)
{
    if (pointer != Hourglass)
        pointer = DefaultPointer;
    m_pointer = pointer;
    // Qt keeps a stack of override cursors; at most one of ours is on it, so
    // the hourglass set twice is taken away by one restore.
    if (!m_backend || !m_backend->CanSetPointer())
        return;
    if (pointer == Hourglass && !m_overridden) {
        m_backend->SetWaitPointer(true);
        m_overridden = true;
    } else if (pointer == DefaultPointer && m_overridden) {
        m_backend->SetWaitPointer(false);
        m_overridden = false;
    }
}

int ScreenHelper::TwipsPerPixelX() const
{
    return WholeTwipsPerPixel(HasScreen() ? m_backend->LogicalDpiX() : DefaultDpi);
}

int ScreenHelper::TwipsPerPixelY() const
{
    return WholeTwipsPerPixel(HasScreen() ? m_backend->LogicalDpiY() : DefaultDpi);
}

QRect ScreenHelper::WorkArea() const
{
    return HasScreen() ? m_backend->AvailableGeometry() : QRect(0, 0, 800, 600);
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
    return (HasScreen() ? m_backend->Geometry().width() : 800) * TwipsPerPixelX();
}

int ScreenHelper::Height() const
{
    return (HasScreen() ? m_backend->Geometry().height() : 600) * TwipsPerPixelY();
}
