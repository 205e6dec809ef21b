#include "net/connection/connection_policy.h"

#include "net/connection/host_availability.h"
#include "net/connection/proxy_settings.h"
#include "net/connection/remote_access.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "shell/imain_mdi_form.h"
#include "platform/prompt.h"

namespace ConnectionPolicy {

namespace {

bool IsOn(const QString& value)
{
    const QString v = value.trimmed().toUpper();
    return v == QLatin1String("1") || v == QLatin1String("TRUE") || v == QLatin1String("YES") ||
           v == QLatin1String("ON") || v == QLatin1String("-1");
}

} // namespace

bool InsureConnection(bool DontDisplayDialog)
{
    TraceScope trace(QStringLiteral("MainMDIForm"), QStringLiteral("Function InsureConnection"),
                     {{QStringLiteral("DontDisplayDialog"), DontDisplayDialog}});
    try {
        // No dial-up: the permanent connection is the only way out.
        GlobalModule::glDialUpStatus = -1;
        if (IsOn(CommonProcs::ReadConnectionSetting(QStringLiteral("ForceDedicated"))))
            return true;

        QString timeoutText = CommonProcs::ReadConnectionSetting(QStringLiteral("ExistingConnectionTimeOut"));
        if (timeoutText.trimmed().isEmpty()) {
            timeoutText = QStringLiteral("20");
            CommonProcs::WriteConnectionSetting(QStringLiteral("ExistingConnectionTimeOut"), timeoutText);
        }
        bool ok = false;
        int seconds = timeoutText.trimmed().toInt(&ok);
        if (!ok || seconds <= 0)
            seconds = 20;

        // A configured proxy is the door to the Internet: it must take connections.
        const HttpRequest::Proxy proxy = ProxySettings::Current();
        if (!proxy.IsSet())
            return true;
        const QString checked = proxy.host + QLatin1Char(':') + QString::number(proxy.port);
        CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPCurrentHostCheck"), checked);
        QString detail;
        const auto result = HostAvailability::Test(proxy.host, quint16(proxy.port), seconds * 1000LL, &detail);
        if (result == HostAvailability::Result::Available)
            return true;
        TraceLog::Instance().Note(QStringLiteral("No connection through the proxy %1: %2").arg(checked, detail));
        return false;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

bool complyWithInternetConnectionPolicy(QString& sMessage, bool bComplyInternetCheckPolicy, QString& sQuestion)
{
    TraceScope trace(QStringLiteral("MainMDIForm"), QStringLiteral("Function complyWithInternetConnectionPolicy"),
                     {{QStringLiteral("sMessage"), sMessage},
                      {QStringLiteral("bComplyInternetCheckPolicy"), bComplyInternetCheckPolicy},
                      {QStringLiteral("sQuestion"), sQuestion}});
    const QString settings = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Check Update");
    const QString key = QStringLiteral("AutoConnectInternet");
    if (CommonProcs::ReadSetting(settings, section, key, QStringLiteral("OFF")) != QLatin1String("OFF") ||
        !bComplyInternetCheckPolicy)
        return true;

    if (sMessage.trimmed().isEmpty())
        sMessage = QStringLiteral("To perform this operation, we are required to establish an Internet connection. ");
    if (sQuestion.isEmpty())
        sQuestion = QStringLiteral("Do you want to continue?");
    const QString text = sMessage + QLatin1Char(' ') + sQuestion + QLatin1Char('\n');
    const QStringList buttons = {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Always Yes")};
    // Unattended: No, the answer that changes nothing.
    const int answer = Prompt::ShowCustom(text, MainMDIFormInstance().Caption(), buttons, {}, nullptr, 2);
    switch (answer) {
    case 1:
        return true;
    case 3:
        CommonProcs::WriteSetting(settings, section, key, QStringLiteral("ON"));
        return true;
    default:
        return false;
    }
}

} // namespace ConnectionPolicy
