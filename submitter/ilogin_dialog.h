#pragma once

#include <QString>

// The engine log-in dialog as the run asks it for an account: the window
// layer implements it with frmLogin.
class ILoginDialog {
public:
    virtual ~ILoginDialog() = default;
    struct Answer {
        bool accepted = false;
        QString userName;
        QString password;
        bool rememberPassword = false;
    };
    // Asks for the account on the engine; the defaults fill the boxes.
    // signUpURL is offered as a link only when it is an http or https address.
    virtual Answer AskLogIn(const QString& engineName, const QString& defaultUserName,
                            const QString& defaultPassword, const QString& signUpURL) = 0;
};
