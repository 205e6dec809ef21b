#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "Tallyhawk Logon Settings": how the main window's analytics command reaches
// the analytics product (no account, the hosted service, or a local
// installation with its host and port). OK stores the three keys; Cancel
// stores nothing.
class frmTallyhawkLogonSettings : public QDialog {
    Q_OBJECT

public:
    explicit frmTallyhawkLogonSettings(QWidget* parent = nullptr);

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }
    qint16 Choice() const { return m_choice; }

    void cmdOk_Click();

private:
    void optThwkOnDemandORSoftware_Click(int index);
    void EnableServerFields(bool enabled);

    qint16 m_choice = 0;
};
