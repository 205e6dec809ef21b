#include "reporter/new_mission.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reports/reports_template_mgr.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

#include <cmath>

namespace MissionModule {

namespace {

QString ReadIni(const char* section, const char* key, const QString& fallback = {})
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                    QString::fromLatin1(key), fallback);
}

qint32 LeadingNumber(const QString& text)
{
    const double value = std::nearbyint(Compat::Val(text));
    return std::fabs(value) <= 2147483647.0 ? static_cast<qint32>(value) : 0;
}

} // namespace

qint32 SpendMissionID()
{
    ConfigStore& config = GlobalModule::AppConfig();
    const qint32 id = config.Get(QStringLiteral("NextMissionID"), 1).toInt();
    if (!config.Set(QStringLiteral("NextMissionID"), id + 1, true))
        TraceLog::Instance().Note(QStringLiteral("SpendMissionID: the product configuration could not be written to \"%1\"")
                                      .arg(config.FileName()));
    return id;
}

qint32 MinSlowSearch()
{
    const QVariant value = GlobalModule::EngineConfig().Get(QStringLiteral("MINENGINESFORSLOWSEARCH"));
    return value.isValid() ? LeadingNumber(value.toString()) : -1;
}

qint16 CreateNewMission(INewMissionWindow& window)
{
    TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("Function CreateNewMission"));
    qint16 index = -1;
    try {
        index = TakeMissionSlot();
        MissionSlotType& slot = GlobalModule::MissionSlots()[index];
        slot.Form = window.FormObject();
        window.Load();

        window.SetCompanyName(ReadIni("Application", "OutputCompanyName"));
        window.SetCompanyWebsite(ReadIni("Application", "OutputCompanyWebSite"));
        window.SetCompanyLogo(ReadIni("Application", "OutputCompanyLogo"));
        window.SetSuppressMentionOfSerpcompass(LeadingNumber(ReadIni("Application", "SuppressSerpcompassName", QStringLiteral("0"))));
        window.SetSuppressTips(LeadingNumber(ReadIni("Application", "SuppressTips", QStringLiteral("0"))));
        window.SetTemplateTheme(CReportsTemplateMgr::NewMissionTheme());
        window.SetMinSearchDelayText(ReadIni("Reporter", "MinSearchDelay", QStringLiteral("2")));
        window.SetMaxSearchDelayText(ReadIni("Reporter", "MaxSearchDelay", QStringLiteral("6")));
        if (MinSlowSearch() == -1)
            window.SetSlowSearchValue(LeadingNumber(ReadIni("Reporter", "SlowSearch", QStringLiteral("0"))));

        window.SetNewMission(true);
        window.Init(index, true);
        window.Show();
        slot.Form = window.FormObject();

        ConfigStore& user = GlobalModule::UserConfig();
        MissionDataType& mission = GlobalModule::MissionData()[index];
        mission.chkArchiveFiles = 2;
        mission.SMTPfrom = user.Get(QStringLiteral("SMTPfrom"), QString()).toString();
        mission.SMTPsubject = user.Get(QStringLiteral("SMTPreporterSubject"), QString()).toString();
        mission.SMTPtemplate = user.Get(QStringLiteral("SMTPreporterTemplate"), QString()).toString();
        if (mission.SMTPtemplate.isEmpty() || !CommonProcs::FileExists(mission.SMTPtemplate))
            mission.SMTPtemplate = DefaultEmailTemplate();
        mission.SMTPrequiresAuthentication = user.Get(QStringLiteral("SMTPrequiresAuthentication"), false).toBool();
        mission.SMTPuserName = user.Get(QStringLiteral("SMTPuserName"), QString()).toString();
        mission.SMTPpassword = StringCipher::Decipher(user.Get(QStringLiteral("SMTPpassword"), QString()).toString(),
                                                      StringCipher::StoredPasswordKey());
        mission.SMTPserver = user.Get(QStringLiteral("SMTPserver"), QString()).toString();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    return index;
}

} // namespace MissionModule
