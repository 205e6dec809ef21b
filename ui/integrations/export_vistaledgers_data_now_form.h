#pragma once

#include "integrations/export_status_sink.h"
#include "integrations/export_vistaledgers_data_now.h"
#include "integrations/vistaledgers_export_run.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Export Serpcompass Data": the range of days, the data location and the
// status of a reporting-database export of one Reporter mission. One window
// serves all missions; after a Reporter run its export runs without showing it.
class frmExportVistaledgersDataNow : public QDialog, public IExportVistaledgersDataNow, public IExportStatusSink {
    Q_OBJECT

public:
    explicit frmExportVistaledgersDataNow(QWidget* parent = nullptr);

    void ExportNow(bool bRunWithoutAsking) override;
    void ShowModal() override;
    void exportSCVistaledgers() override;
    void setStatusBar(const QString& message, bool bLogInFile) override;
    void ClearStatusBox() override;

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }
    VistaledgersExportRun& Run() { return m_run; }

    void cmdExportNow_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void cmdExportFileName_Click();
    void optExport_Click(int index);
    void PanelDisableAll(bool bEnable);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VistaledgersExportRun::Range ChosenRange() const;

    VistaledgersExportRun m_run;
    QRadioButton* m_options[4] = {};
    QLineEdit* m_lastExport = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_location = nullptr;
    QPlainTextEdit* m_statusBox = nullptr;
    QPushButton* m_exportNow = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_select = nullptr;
};
