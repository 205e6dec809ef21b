#pragma once

#include "platform/file_dialogs.h"

// The FileDialogBackend that shows QFileDialog to a person, over the active window.
class QtFileDialogBackend : public FileDialogBackend {
public:
    QString OpenFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString BrowseForFolder(const QString& startFolder, const QString& title) override;
    QStringList OpenFiles(const QString& title, const QString& startFolder, const QString& filter) override;
};
