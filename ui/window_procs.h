#pragma once

class QWidget;

// Showing, placing and closing the program's windows.
class WindowProcs {
public:
    // Shows the window modally; answers the dialog's result (0 for a plain window).
    // In unattended runs the window is logged and not shown.
    static int ShowModalForm(QWidget* window);
    // Shows the window and brings it forward; hands it back.
    static QWidget* ShowWindow(QWidget* window);
    // Puts a dialog over its owner (the main window), centred: the window placement and the
    // dialog set-up every dialog calls when it loads.
    static void PlaceWindow(QWidget* dialog, QWidget* owner);
    // The notice a child window gives when it closes (nothing is done here).
    static void WindowClosing(QWidget* window);
};
