#include "submitter/submitter_run.h"

#include "submitter/ilogin_dialog.h"
#include "submitter/mod_submitter.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/string_cipher.h"
#include "services/compat.h"
#include "services/global_stores.h"

bool SubmitterRun::AskEngineLogIn(const QString& sEngine, bool bNoDefaults)
{
    if (m_loginDialog == nullptr)
        return false;
    const QString key = CommonProcs::EngineKey(sEngine);
    QString user;
    QString password;
    if (m_colLogInInfo.Exists(key)) {
        user = m_colLogInInfo.Item(key)->UserName();
        password = m_colLogInInfo.Item(key)->Password();
    }
    ConfigStore& userConfig = GlobalModule::UserConfig();
    if (user.isEmpty() && !bNoDefaults) {
        user = userConfig.Get(key + QStringLiteral("LogInUserName"), QString()).toString();
        password = StringCipher::Decipher(userConfig.Get(key + QStringLiteral("LogInPassword"), QString()).toString(),
                                          StringCipher::ConfigPassPhrase());
    }
    while (true) {
        const QString signUp =
            GlobalModule::SubmitterConfig().Get(key + QStringLiteral("LogInAccountSignUpURL"), QString()).toString();
        const ILoginDialog::Answer answer = m_loginDialog->AskLogIn(sEngine, user, password, signUp);
        if (!answer.accepted)
            return false;
        user = answer.userName;
        password = answer.password;
        if (user.trimmed().isEmpty() && !modSubmitter::LogInIsKeyOnly(key)) {
            Prompt::Message(QStringLiteral("You must enter a user name."), PromptButtons::Ok, PromptIcon::Exclamation,
                            QStringLiteral("Missing User Name"));
            continue;
        }
        if (!m_colLogInInfo.Exists(key)) {
            auto info = std::make_shared<CSubmitterLogInInfo>();
            info->SetEngine(sEngine);
            m_colLogInInfo.Add(info, key);
        }
        m_colLogInInfo.Item(key)->SetUserName(user);
        m_colLogInInfo.Item(key)->SetPassword(password);
        userConfig.Set(key + QStringLiteral("LogInUserName"), user);
        // Without the installation's key the password serves this run only.
        bool enciphered = true;
        const QString stored = StringCipher::Encipher(password, StringCipher::ConfigPassPhrase(), &enciphered);
        if (enciphered)
            userConfig.Set(key + QStringLiteral("LogInPassword"), stored);
        return true;
    }
}

bool SubmitterRun::EnsureEngineLogIn(const QString& sEngine)
{
    const QString key = CommonProcs::EngineKey(sEngine);
    if (Compat::Val(GlobalModule::SubmitterConfig().Get(key + QStringLiteral("RequiresLogIn"), QStringLiteral("0")).toString()) == 0)
        return true;
    if (m_colLogInInfo.Exists(key))
        return true;
    return AskEngineLogIn(sEngine, false);
}
