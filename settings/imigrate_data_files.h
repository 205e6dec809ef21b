#pragma once

#include <QString>

#include <functional>
#include <memory>

// The data-migration dialog (frmMigrateDataFiles) as the upgrade manager
// drives it: the folder boxes are filled, the dialog is shown modally, and the
// choices are read back once it is hidden.
class IMigrateDataFiles {
public:
    virtual ~IMigrateDataFiles();

    // ";"-separated masks of the mission files the source folder lists.
    virtual void SetMissionMasks(const QString& masks) = 0;
    virtual QString SourceFolder() const = 0;
    // Also fills the list of missions anew.
    virtual void SetSourceFolder(const QString& folder) = 0;
    virtual QString DestinationFolder() const = 0;
    virtual void SetDestinationFolder(const QString& folder) = 0;
    virtual QString ReporterResultsFolder() const = 0;
    virtual void SetReporterResultsFolder(const QString& folder) = 0;
    virtual QString SubmitterResultsFolder() const = 0;
    virtual void SetSubmitterResultsFolder(const QString& folder) = 0;
    // Shows the dialog modally (caption: its introduction, empty for its own)
    // and returns once it is hidden.
    virtual void ShowMigrate(const QString& caption) = 0;
    virtual bool Cancelled() const = 0;
    virtual bool MoveFiles() const = 0;
    virtual bool Overwrite() const = 0;
};

// Makes the dialog; empty while no window is registered (an unattended or
// window-less program), when the migration then counts as cancelled.
using MigrateDataFilesFactory = std::function<std::unique_ptr<IMigrateDataFiles>()>;

const MigrateDataFilesFactory& RegisteredMigrateDataFiles();
void RegisterMigrateDataFiles(MigrateDataFilesFactory factory);
