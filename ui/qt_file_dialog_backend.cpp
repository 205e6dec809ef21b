#include "ui/qt_file_dialog_backend.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

QString QtFileDialogBackend::OpenFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return QDir::toNativeSeparators(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder, filter));
}

QString QtFileDialogBackend::SaveFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return QDir::toNativeSeparators(
        QFileDialog::getSaveFileName(QApplication::activeWindow(), title, startFolder, filter));
}

QString QtFileDialogBackend::BrowseForFolder(const QString& startFolder, const QString& title)
{
    return QDir::toNativeSeparators(
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder));
}

QStringList QtFileDialogBackend::OpenFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    QStringList paths = QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, startFolder, filter);
    for (QString& path : paths)
        path = QDir::toNativeSeparators(path);
    return paths;
}
