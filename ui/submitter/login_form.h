#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Log-In User Name/Password": asks for the user's account on one engine.
// OK (Enter) accepts; Cancel (Esc) and the title-bar close cancel. The
// sign-up link opens the engine's sign-up page, when it is an http or https
// address, in the desktop's browser.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Shows the dialog modally for the engine; True when OK was pressed. The
    // boxes' texts are then in UserName and Password either way. bKeyOnly:
    // the engine's account is a key alone, asked for in the password's box
    // (UserName is then empty); OK refuses an empty key.
    bool ShowLogin(const QString& sEngine, const QString& sSignupURL, bool bKeyOnly = false);

    const QString& UserName() const { return m_UserName; }
    void SetUserName(const QString& value) { m_UserName = value; }
    const QString& Password() const { return m_Password; }
    void SetPassword(const QString& value) { m_Password = value; }

    QLabel* lblDescription = nullptr;
    QLabel* lblSignup = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void lblSignup_Click();

private:
    QString m_UserName;
    QString m_Password;
    QString m_sSignupURL;
    QString m_sEngine;
    bool m_bKeyOnly = false;
    bool m_bOK = false;
};
