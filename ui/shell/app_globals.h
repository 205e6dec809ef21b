#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QApplication;
class ScreenHelper;

// The application-wide object: the application instance, the loaded windows in
// the order they were loaded, and the screen. Every window adds itself when it
// loads (the main window first); a window that is destroyed leaves the list by
// itself.
class AppGlobals {
public:
    static AppGlobals& Instance();

    QApplication* Application() const;
    ScreenHelper& Screen() const;

    // The loaded windows, in load order (the main window included).
    QList<QWidget*> Forms() const;
    void AddForm(QWidget* form);
    void RemoveForm(QWidget* form);
    // Forgets every window (tests).
    void ClearForms();

    // The main window (the MDI parent); nullptr before it has loaded.
    QWidget* MainWindow() const { return m_mainWindow.data(); }
    void SetMainWindow(QWidget* window);

    // True for a window inside the main window's MDI area (or an MDI sub-window itself).
    static bool IsMDIChild(const QWidget* form);

private:
    AppGlobals() = default;

    QList<QPointer<QWidget>> m_forms;
    QPointer<QWidget> m_mainWindow;
};

namespace GlobalModule {

// The application-wide object.
AppGlobals& GetAppGlobals();

} // namespace GlobalModule
