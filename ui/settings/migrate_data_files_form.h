#pragma once

#include "settings/imigrate_data_files.h"
#include "settings/migrate_data_files_checks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

// The data-migration dialog: where the missions of an earlier installation
// are, where mission files and results go, and whether they are copied or
// moved. It only collects and checks the choices; its caller reads them back
// after ShowMigrate returns and does the copying.
class frmMigrateDataFiles : public QDialog, public IMigrateDataFiles {
    Q_OBJECT

public:
    explicit frmMigrateDataFiles(QWidget* parent = nullptr);

    // Shows the dialog modally with the text (empty: the dialog's own) and returns once it is hidden.
    void ShowMigrate(const QString& caption) override;
    bool MoveFiles() const override { return m_move; }
    bool Overwrite() const override { return m_checks.Overwrite(); }
    bool Cancelled() const override { return m_cancelled; }
    QString SourceFolder() const override;
    void SetSourceFolder(const QString& folder) override;
    QString DestinationFolder() const override;
    void SetDestinationFolder(const QString& folder) override;
    QString ReporterResultsFolder() const override;
    void SetReporterResultsFolder(const QString& folder) override;
    QString SubmitterResultsFolder() const override;
    void SetSubmitterResultsFolder(const QString& folder) override;
    void SetMissionMasks(const QString& masks) override { m_checks.SetMissionMasks(masks); }

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshMissionList();
    void RefreshIfChanged();
    void Accept(const QString& action, bool move);

    MigrateDataFilesChecks m_checks;
    bool m_cancelled = true;
    bool m_move = false;
};
