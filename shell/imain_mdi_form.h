#pragma once

#include <QString>

class QWidget;

// The main window's placement as the settings file keeps it: position and size
// of the normal (restored) window in twips, and its state.
struct MainWindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindowState = 0; // 0 normal, 1 minimised, 2 maximised
};

// The two flags of the knowledge-base notice that the update check before a
// Submitter run may show: while allowCancel is set the notice offers "Cancel
// Mission" (the knowledge-base step clears it when it is done); cancelled is
// set when the person pressed it (cleared at the start of every step).
struct CriticUpdateFlags {
    bool m_bCriticUpdateAllowCancel = false;
    bool m_bCriticUpdateCancel = false;
};

// What other subsystems read and set of the main window MainMDIForm; the main
// window registers itself at start-up. Without one (tests, early start-up) a
// plain stand-in keeps the values.
class IMainMDIForm {
public:
    virtual ~IMainMDIForm() = default;
    // Set by the tool bar's Stop button while a program-update download runs; the
    // downloader reads it (False at start).
    virtual bool StoppedFromEXEUpload() const = 0;
    virtual void SetStoppedFromEXEUpload(bool stopped) = 0;
    // The window's caption (the title of its questions).
    virtual QString Caption() const = 0;
    // The window itself, owner of dialogs; nullptr when there is none.
    virtual QWidget* Window() = 0;

    // What the shutdown asks of the main window. The defaults stand for a program
    // without a main window: no placement to write, no about box, no recent files.

    // Fills the placement and answers True; False when there is no window to place.
    virtual bool Placement(MainWindowPlacement& placement) const
    {
        (void)placement;
        return false;
    }
    // Shows the about box (DoShow True), or unloads it when it is showing (False).
    virtual void ShowAboutForm(bool DoShow, bool Showbutton, bool DisplayedAsTitleBox, bool unused)
    {
        (void)DoShow;
        (void)Showbutton;
        (void)DisplayedAsTitleBox;
        (void)unused;
    }
    // Has the recent-files list (MruList) write itself into the settings file.
    virtual void SaveRecentFiles() {}

    // What a Reporter run and its deep search ask of the main window. The
    // defaults stand for a program without one: a state that is only kept,
    // and no connection to make or ask about.

    // The window's state as MainWindowPlacement counts it: 0 normal, 1
    // minimised, 2 maximised.
    virtual qint32 WindowState() const { return 0; }
    // Minimises the window (1), maximises it (2) or brings it back to its
    // normal state (0).
    virtual void SetWindowState(qint32 state) { (void)state; }
    // Sets the window's caption (a minimised window shows the run's progress
    // there; the window puts its own name back when it is restored).
    virtual void SetCaption(const QString& caption) { (void)caption; }
    // True when the Internet can be reached under the connection policy.
    // Where that would need the person's dial-up dialog it answers False
    // instead when DontDisplayDialog is set or a deep search runs.
    virtual bool InsureConnection(bool DontDisplayDialog)
    {
        (void)DontDisplayDialog;
        return true;
    }

    // The knowledge-base notice's flags; they live as long as the window.
    CriticUpdateFlags& KBNoticeFlags() { return m_kbNoticeFlags; }

private:
    CriticUpdateFlags m_kbNoticeFlags;
};

// The registered main window, or the stand-in.
IMainMDIForm& MainMDIFormInstance();
// Registers the main window; nullptr goes back to the stand-in.
void SetMainMDIFormInstance(IMainMDIForm* form);
