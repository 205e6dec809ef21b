#pragma once

#include <QDialog>

class QLineEdit;

// "Google Web API Settings": the user's own key for the search engine's web
// API ("GOOGLE"/"LICENSEKEY"), shown modally by its caller. OK stores a key
// that is not blank; Cancel and Esc write nothing.
class frmGoogleAPI : public QDialog {
    Q_OBJECT

public:
    explicit frmGoogleAPI(QWidget* parent = nullptr);

    QLineEdit* txtLicKey() const { return m_txtLicKey; }

    void cmdOk_Click();

private:
    QLineEdit* m_txtLicKey;
};
