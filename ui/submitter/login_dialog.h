#pragma once

#include "submitter/ilogin_dialog.h"

class QWidget;

// The Submitter run's questions for engine accounts, asked with frmLogin: each
// question starts from a fresh dialog.
class LoginDialog : public ILoginDialog {
public:
    explicit LoginDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    Answer AskLogIn(const QString& engineName, const QString& defaultUserName, const QString& defaultPassword,
                    const QString& signUpURL) override;

private:
    QWidget* m_owner = nullptr;
};
