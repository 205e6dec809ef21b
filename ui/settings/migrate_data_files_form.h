#pragma once

#include "settings/migrate_data_files_checks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

// The data-migration dialog: where the missions of an earlier installation
// are, where mission files and results go, and whether they are copied or
// moved. It only collects and checks the choices; its caller reads them back
// after ShowMigrate returns and does the copying.
class frmMigrateDataFiles : public QDialog {
    Q_OBJECT

public:
    explicit frmMigrateDataFiles(QWidget* parent = nullptr);

    // Shows the dialog modally with the text (empty: the dialog's own) and returns once it is hidden.
    void ShowMigrate(const QString& caption);
    bool MoveFiles() const { return m_move; }
    bool Overwrite() const { return m_checks.Overwrite(); }
    bool Cancelled() const { return m_cancelled; }
    QString SourceFolder() const;
    void SetSourceFolder(const QString& folder);
    QString DestinationFolder() const;
    void SetDestinationFolder(const QString& folder);
    QString ReporterResultsFolder() const;
    void SetReporterResultsFolder(const QString& folder);
    QString SubmitterResultsFolder() const;
    void SetSubmitterResultsFolder(const QString& folder);
    void SetMissionMasks(const QString& masks) { m_checks.SetMissionMasks(masks); }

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
