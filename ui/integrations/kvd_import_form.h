#pragma once

#include "integrations/ikvd_import.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Import Tallyhawk Keywords": the keyword basket's import of a report's top
// keywords or phrases. The user picks a stored report connection (New, Edit
// and Remove reach the connection editor and the stored list), a report, a
// date range and the maximum, and imports; GetKeywords then gives one keyword
// per line.
class frmKVDImport : public QDialog, public IKvdImport {
    Q_OBJECT

public:
    explicit frmKVDImport(QWidget* parent = nullptr);

    void ShowModal() override;
    QString GetKeywords() const override { return m_keywords; }

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }

    // Fills the connection list, selecting the preferred name when it is there.
    void LoadConnections(const QString& preferred);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FirstActivation();
    void EditConnection(const QString& name);
    void cmdDeleteConnection_Click();
    void cmdImport_Click();

    QString m_keywords;
    bool m_firstActivation = true;
};
