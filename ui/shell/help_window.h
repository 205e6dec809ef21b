#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// A help page shown over a modal dialog: the dialog blocks every other window,
// the main window's browser too, so its help opens in a window of its own that
// belongs to the dialog, stands in front of it and takes clicks and keys. One
// such window per dialog; asking again shows the new page in it.
class QScreen;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the page (a file:// address) over the dialog; the window shown.
    static HelpWindow* ShowOver(QWidget* dialog, const QString& url);
    // Shows the page over the modal dialog in front, when one is: true when shown
    // there, false when no dialog is up (the main window's browser can show it).
    static bool ShowOverModalDialog(const QString& url);

    QTextBrowser* Browser() const { return m_browser; }
    QString Page() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit HelpWindow(QWidget* dialog);
    // Fits the window into the screen's free area, moving it in where it
    // would run off an edge.
    void KeepOnScreen(QScreen* screen);

    QTextBrowser* m_browser = nullptr;
};
