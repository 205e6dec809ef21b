#include "ui/submitter/login_dialog.h"

#include "ui/submitter/login_form.h"

#include "platform/common_procs.h"
#include "submitter/mod_submitter.h"

ILoginDialog::Answer LoginDialog::AskLogIn(const QString& engineName, const QString& defaultUserName,
                                           const QString& defaultPassword, const QString& signUpURL)
{
    frmLogin dialog(m_owner);
    dialog.SetUserName(defaultUserName);
    dialog.SetPassword(defaultPassword);
    Answer answer;
    answer.accepted =
        dialog.ShowLogin(engineName, signUpURL, modSubmitter::LogInIsKeyOnly(CommonProcs::EngineKey(engineName)));
    answer.userName = dialog.UserName();
    answer.password = dialog.Password();
    return answer;
}
