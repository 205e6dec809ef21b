#include "shell/update_log_mgr.h"

#include "core/common_module.h"
#include "core/file.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "services/date_helpers.h"

QString CUpdateLogMgr::FileName()
{
    if (m_fileName.isEmpty())
        m_fileName = CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("ProductUpdate.log"));
    return m_fileName;
}

QString CUpdateLogMgr::ReadAll()
{
    CFile file;
    if (!file.OpenFile(FileName(), CFile::ModeBinaryReadWrite, false, true))
        return {};
    return file.ReadFile();
}

void CUpdateLogMgr::Clear()
{
    if (CommonProcs::FileExists(FileName()))
        CommonModule::DeleteFile(FileName(), false);
}

void CUpdateLogMgr::LogEvent(const QString& sEvent)
{
    const QString before = ReadAll();
    CFile file;
    if (!file.OpenFile(FileName(), CFile::ModeTextAppend, false, true))
        return;
    if (!m_bDateLine) {
        const QString today =
            GlobalModule::FormatDateTimeText(GlobalModule::DateOnly(Clock::Instance().NowOleDate()), 0);
        if (!before.contains(today + QStringLiteral("\r\n"))) {
            if (file.Length() > 0)
                file.WriteLine(QStringLiteral("\r\n"));
            file.WriteLine(today);
        }
        m_bDateLine = true;
    }
    file.WriteLine(sEvent);
}
