#include "ui/submitter/login_dialog.h"

#include "ui/submitter/login_form.h"

ILoginDialog::Answer LoginDialog::AskLogIn(const QString& engineName, const QString& defaultUserName,
                                           const QString& defaultPassword, const QString& signUpURL)
{
    frmLogin dialog(m_owner);
    dialog.SetUserName(defaultUserName);
    dialog.SetPassword(defaultPassword);
    Answer answer;
    answer.accepted = dialog.ShowLogin(engineName, signUpURL);
    answer.userName = dialog.UserName();
    answer.password = dialog.Password();
    return answer;
}
