#include "services/submitter_log_in_cfg.h"

#include "services/global_stores.h"
#include "platform/config_store.h"

void CSubmitterLogInCfg::Initialize(const QString& sEnginePackName)
{
    const ConfigStore& store = GlobalModule::SubmitterConfig();
    auto read = [&](const char* setting) {
        return store.Get(sEnginePackName + QString::fromLatin1(setting), QString()).toString();
    };
    m_Page = read("LogInPage");
    m_ParsePattern = read("LogInParsePattern");
    m_ParsePatternMap = read("LogInParsePatternMap");
    m_Pattern = read("LogInPattern");
    m_PatternReplace = read("LogInPatternReplace");
    m_Success = read("LogInSuccess");
    m_NonSuccess = read("LogInNonSuccess");
    m_AccountSignUpURL = read("LogInAccountSignUpURL");
    m_StripString = read("LogInStripString");
    m_StripBlock = read("LogInStripBlock");
    m_RequestMethod = read("LogInRequestMethod");
}
