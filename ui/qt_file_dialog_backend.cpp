/*
 * Shows Qt's file and folder dialogs and returns the chosen paths. The public methods differ in
 * the modes they give RunDialog, which runs the dialog through ModalWait, and those that want one
 * path take it with First. A cancelled dialog gives an empty string or list.
 */
#include "ui/qt_file_dialog_backend.h"

#include "ui/modal_wait.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

// The dialog Qt's static calls open, run through the program's named waits.
QStringList RunDialog(const char* place, const QString& title, const QString& startFolder, const QString& filter,
                      QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    // With no active window the parent is null, and the dialog opens as a window of its own.
    QFileDialog dialog(QApplication::activeWindow(), title, startFolder, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ModalWait::Exec(dialog, place) != QDialog::Accepted)
        return {};
    QStringList paths = dialog.selectedFiles();
    // Qt uses forward slashes, so on Windows C:/web/a.htm becomes C:\web\a.htm here.
    for (QString& path : paths)
        path = QDir::toNativeSeparators(path);
    return paths;
}

QString First(const QStringList& paths)
{
    // first() must not be called on an empty list, which is what a cancelled dialog leaves.
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

QString QtFileDialogBackend::OpenFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return First(RunDialog("FileDialogs::OpenFile", title, startFolder, filter, QFileDialog::ExistingFile,
                           QFileDialog::AcceptOpen));
}

QString QtFileDialogBackend::SaveFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return First(RunDialog("FileDialogs::SaveFile", title, startFolder, filter, QFileDialog::AnyFile,
                           QFileDialog::AcceptSave));
}

QString QtFileDialogBackend::BrowseForFolder(const QString& startFolder, const QString& title)
{
    return First(RunDialog("FileDialogs::BrowseForFolder", title, startFolder, QString(), QFileDialog::Directory,
                           QFileDialog::AcceptOpen));
}

QStringList QtFileDialogBackend::OpenFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    // The only mode that accepts several files, so the list is returned whole.
    return RunDialog("FileDialogs::OpenFiles", title, startFolder, filter, QFileDialog::ExistingFiles,
                     QFileDialog::AcceptOpen);
}
