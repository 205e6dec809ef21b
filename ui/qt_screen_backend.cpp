/*
 * Answers screen questions from Qt's primary screen, looked up anew on each call, and pushes or
 * pops Qt's override cursor. The resolution and geometry methods use that screen directly, so they
 * need HasScreen to be true.
 */
#include "ui/qt_screen_backend.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

bool QtScreenBackend::HasScreen() const
{
    return QGuiApplication::primaryScreen() != nullptr;
}

double QtScreenBackend::LogicalDpiX() const
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double QtScreenBackend::LogicalDpiY() const
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

QRect QtScreenBackend::AvailableGeometry() const
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect QtScreenBackend::Geometry() const
{
    return QGuiApplication::primaryScreen()->geometry();
}

// The cast gives null for a plain QCoreApplication and when no application object exists yet.
bool QtScreenBackend::CanSetPointer() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void QtScreenBackend::SetWaitPointer(bool on)
{
    // Qt keeps a stack of override cursors; ScreenHelper puts at most one of ours on it.
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
