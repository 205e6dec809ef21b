/*
 * Keeps two tables of functions, one that makes mission windows by type code and one that opens
 * other windows by name, so callers need not know the window classes. Windows must be registered
 * before they are asked for; a failed lookup is traced and answered with nullptr or false.
 */
#include "app/window_factory.h"

#include "platform/trace_log.h"

WindowFactory& WindowFactory::Instance()
{
    static WindowFactory factory;
    return factory;
}

void WindowFactory::RegisterMissionWindow(int missionType, MissionWindowMaker maker)
{
    if (maker)
        m_missionWindows.insert(missionType, std::move(maker));
    else
        m_missionWindows.remove(missionType);
}

void WindowFactory::RegisterWindow(const QString& name, WindowOpener opener)
{
    // Wrapped to take and drop the arguments, so both kinds of opener fit one table and OpenWindow
    // can call them alike.
    if (opener)
        m_windows.insert(name, [open = std::move(opener)](const QVariantList&) { open(); });
    else
        m_windows.remove(name);
}

void WindowFactory::RegisterWindow(const QString& name, WindowOpenerWithArgs opener)
{
    // Shares the table with the other overload: the later registration of a name replaces the
    // earlier one, and an empty function removes it.
    if (opener)
        m_windows.insert(name, std::move(opener));
    else
        m_windows.remove(name);
}

bool WindowFactory::HasMissionWindow(int missionType) const
{
    return m_missionWindows.contains(missionType);
}

bool WindowFactory::HasWindow(const QString& name) const
{
    return m_windows.contains(name);
}

std::shared_ptr<IMissionWindowHandle> WindowFactory::CreateMissionWindow(int missionType) const
{
    const auto maker = m_missionWindows.constFind(missionType);
    std::shared_ptr<IMissionWindowHandle> window;
    if (maker != m_missionWindows.constEnd())
        window = (*maker)();
    // Reached both without a maker and when the maker answered null.
    if (!window)
        TraceLog::Instance().Note(QStringLiteral("WindowFactory: no window for mission type %1").arg(missionType));
    return window;
}

bool WindowFactory::OpenWindow(const QString& name, const QVariantList& args) const
{
    const auto opener = m_windows.constFind(name);
    if (opener == m_windows.constEnd()) {
        TraceLog::Instance().Note(QStringLiteral("WindowFactory: no window named %1").arg(name));
        return false;
    }
    (*opener)(args);
    // True tells that the opener ran, not that a window is showing.
    return true;
}

void WindowFactory::Clear()
{
    m_missionWindows.clear();
    m_windows.clear();
}
