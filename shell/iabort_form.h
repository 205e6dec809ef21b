#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// The work that runs inside the cancel box. While it works it gives the event loop
// turns and reads IAbortForm::Cancelled of the shared box to stop early.
class IAbortWorker {
public:
    virtual ~IAbortWorker() = default;
    // The result handed back by RunForm: a whole number (True counts as -1, False as 0).
    virtual qint32 Run() = 0;
};

// The cancel box frmAbort as its users see it: a small modal box with a message and a
// Cancel button that runs a worker and hands back the worker's result. The main window
// installs the real box; until one is installed, SharedAbortForm() gives a box that runs
// the worker without showing anything (it is never cancelled).
class IAbortForm {
public:
    virtual ~IAbortForm() = default;
    virtual bool Cancelled() const = 0;
    virtual void SetCancelled(bool cancelled) = 0;
    // Shows the box with sMessage and sCaption, runs the worker and answers its result.
    virtual qint32 RunForm(const QString& sMessage, const QString& sCaption, IAbortWorker& oWorker) = 0;
};

// The program's one shared cancel box (made on first use by the installed factory).
IAbortForm& SharedAbortForm();
// Releases the shared box, so that the next use starts with a fresh one.
void ReleaseAbortForm();
// Installs the factory of the box (the main window at start-up, tests); nullptr: the
// silent stand-in.
void SetAbortFormFactory(std::function<std::unique_ptr<IAbortForm>()> factory);
