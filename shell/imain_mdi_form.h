#pragma once

#include <QString>

class QWidget;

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
};

// The registered main window, or the stand-in.
IMainMDIForm& MainMDIFormInstance();
// Registers the main window; nullptr goes back to the stand-in.
void SetMainMDIFormInstance(IMainMDIForm* form);
