#pragma once

class QWidget;

// Small operations on a window that lives in the main window's MDI area, for
// callers above the window layer.
namespace MdiChildren {

// The MDI frame around the window; the window itself outside an MDI area.
QWidget* FrameOf(QWidget* form);
// Makes the window's frame the active one of its area and gives the window the focus.
void Activate(QWidget* form);
// Closes the window's frame (or the window) once the event loop comes back,
// without asking it.
void ReleaseLater(QWidget* form);

} // namespace MdiChildren
