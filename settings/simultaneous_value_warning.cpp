#include "settings/simultaneous_value_warning.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "platform/trace_log.h"
#include "settings/app_settings_keys.h"

namespace OrderModule {

bool WarnSimultaneousValueChange(qint16 kind)
{
    TraceScope trace(QStringLiteral("OrderModule"), QStringLiteral("WarnSimultaneousValueChange"),
                     {{QStringLiteral("nType"), kind}});
    const QString key = kind == 1 ? QStringLiteral("ReporterSimulSurpress") : QStringLiteral("SubmitterSimulSurpress");
    const QString file = CommonProcs::SettingsFile();
    AppSettingsKeys::Key booleanKey{"", "Application", "", "False", AppSettingsKeys::Rule::Boolean, "", true, nullptr,
                                    nullptr};
    if (AppSettingsKeys::ReadCheck(booleanKey,
                                   CommonProcs::ReadSetting(file, QStringLiteral("Application"), key, QStringLiteral("False"))))
        return false;
    QString explanation;
    if (kind == 1)
        explanation = CommonModule::GetLocalizedString(
            2501, QStringLiteral("If some of your searches start to FAIL, then you should lower this number.  The more "
                                 "searches you perform at once, the faster connection and machine you must have in "
                                 "order to keep up."));
    else if (kind == 2)
        explanation = CommonModule::GetLocalizedString(
            2502, QStringLiteral("If some of your submissions start to FAIL, then you should lower this number.  The "
                                 "more submissions you perform at once, the faster connection and machine you must "
                                 "have in order to keep up."));
    const QString message =
        CommonModule::GetLocalizedString(
            2500, QStringLiteral("WARNING:  Change the simultaneous value from the default of 8 with caution."))
        + QStringLiteral("  ") + explanation + QStringLiteral("\r\n\r\n")
        + CommonModule::GetLocalizedString(2503, QStringLiteral("Do you wish to use the value you entered?"));
    CustomMessageBox& box = CommonProcs::CustomDialog();
    box.Reset();
    box.SetCheckBoxText(CommonModule::GetLocalizedString(2504, QStringLiteral("Do Not Display this message again.")));
    box.SetCheckBoxValue(0);
    const int choice = box.ShowCustom(
        message, CommonModule::GetLocalizedString(3228, QStringLiteral("WARNING")), 2,
        {CommonModule::GetLocalizedString(2505, QStringLiteral("&Yes, use the value")),
         CommonModule::GetLocalizedString(2506, QStringLiteral("&No, re-enter the value"))});
    if (box.CheckBoxValue() == 1)
        CommonProcs::WriteSetting(file, QStringLiteral("Application"), key, QStringLiteral("True"));
    box.Reset();
    return choice != 1;
}

} // namespace OrderModule
