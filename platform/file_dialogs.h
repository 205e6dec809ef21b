#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What shows the file dialogs: the real backend opens QFileDialog, tests
// install a ScriptedFileDialogs. Every answer is a path, or an empty text when
// the person cancelled.
class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    virtual QString OpenFile(const QString& title, const QString& startFolder, const QString& filter) = 0;
    virtual QString SaveFile(const QString& title, const QString& startFolder, const QString& filter) = 0;
    virtual QString BrowseForFolder(const QString& startFolder, const QString& title) = 0;
    // Several existing files chosen at once (empty when cancelled). A backend
    // that can choose only one answers with that one.
    virtual QStringList OpenFiles(const QString& title, const QString& startFolder, const QString& filter)
    {
        const QString path = OpenFile(title, startFolder, filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
};

// Open, save and folder dialogs for every window. In unattended mode (see
// Prompt::SetUnattended) every dialog is logged and answered as cancelled.
//
// The filter takes Qt's form ("Text files (*.txt);;All files (*)"); the
// system's form "Text files|*.txt|All files|*.*" is accepted too and converted.
class FileDialogs {
public:
    static QString OpenFile(const QString& title, const QString& startFolder, const QString& filter);
    // The full paths of the files chosen, in the order given; empty when cancelled.
    static QStringList OpenFiles(const QString& title, const QString& startFolder, const QString& filter);
    static QString SaveFile(const QString& title, const QString& startFolder, const QString& filter);
    // The chosen folder, or an empty text when cancelled.
    static QString BrowseForFolder(const QString& startFolder, const QString& title);
    static void SetBackend(std::shared_ptr<FileDialogBackend> backend); // nullptr: the real one
    // What makes the real backend: the window layer installs the one that shows
    // QFileDialog (ui/qt_backends.h). Without it every dialog is cancelled.
    static void SetDefaultBackend(std::function<std::shared_ptr<FileDialogBackend>()> factory);
    static std::shared_ptr<FileDialogBackend> Backend();

    // "Text files|*.txt|All files|*.*" -> "Text files (*.txt);;All files (*.*)";
    // a filter already in Qt's form is returned unchanged.
    static QString QtFilter(const QString& filter);
};
