#include "core/dealer_info.h"

#include "platform/common_procs.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"

#include <memory>

namespace {

std::unique_ptr<CDealerInfo>& Held()
{
    static std::unique_ptr<CDealerInfo> info;
    return info;
}

const QString kSection = QStringLiteral("DEALER");

} // namespace

const CDealerInfo& CDealerInfo::Instance()
{
    auto& held = Held();
    if (!held) {
        held = std::make_unique<CDealerInfo>();
        held->LoadDealerSettings();
    }
    return *held;
}

void CDealerInfo::Reset()
{
    Held().reset();
}

void CDealerInfo::LoadDealerSettings()
{
    TraceScope trace(QStringLiteral("CDealerInfo"), QStringLiteral("Sub LoadDealerSettings"));
    try {
        const QString file = CommonProcs::SettingsFile();
        m_id = CommonProcs::ReadSetting(file, kSection, QStringLiteral("DealerID"));
        m_webSite = CommonProcs::ReadSetting(file, kSection, QStringLiteral("SalesHomePage"));
        m_company = CommonProcs::ReadSetting(file, kSection, QStringLiteral("SalesCompany"));
        m_email = CommonProcs::ReadSetting(file, kSection, QStringLiteral("SalesEmail"));
        const QString stored = CommonProcs::ReadSetting(file, kSection, QStringLiteral("TitleScreen"));
        bool ok = true;
        const QString title = StringCipher::Decipher(stored, StringCipher::StoredPasswordKey(), &ok);
        if (!ok) {
            throw AppError(AppError::FileError,
                           QStringLiteral("The TitleScreen of section DEALER in %1 cannot be deciphered.")
                               .arg(file),
                           QStringLiteral("CDealerInfo.LoadDealerSettings"));
        }
        m_title = title;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QString CDealerInfo::UserTitle() const
{
    QString title = m_title;
    return title.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}
