#include "net/connection/connection_policy.h"

#include "net/connection/host_availability.h"
#include "net/connection/proxy_settings.h"
#include "net/connection/remote_access.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "shell/imain_mdi_form.h"
#include "platform/prompt.h"

#include <QRegularExpression>

namespace ConnectionPolicy {

namespace {

struct TestHost {
    QString name;
    quint16 port = 0;
};

// The hosts of "Connecting"/"TCPIPHostCheck": "host:port" entries separated by "," or
// blanks; a missing port is 443. Entries that do not read are skipped.
QList<TestHost> TestHosts()
{
    const QString text = CommonProcs::ReadConnectionSetting(QStringLiteral("TCPIPHostCheck"), DefaultTestHosts);
    QList<TestHost> hosts;
    for (const QString& entry : text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        TestHost host{colon < 0 ? entry : entry.left(colon), 443};
        if (colon >= 0) {
            bool ok = false;
            const uint port = entry.mid(colon + 1).toUInt(&ok);
            if (!ok || port == 0 || port > 65535)
                continue;
            host.port = quint16(port);
        }
        if (!host.name.isEmpty())
            hosts.append(host);
    }
    return hosts;
}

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

        // A configured proxy is the door to the Internet: it must take connections. Without
        // one, the test hosts must: their names are looked up and a connection is made to
        // each in turn until one takes it, all within the time-out.
        const HttpRequest::Proxy proxy = ProxySettings::Current();
        const QList<TestHost> hosts =
            proxy.IsSet() ? QList<TestHost>{{proxy.host, quint16(proxy.port)}} : TestHosts();
        const qint64 budgetMs = seconds * 1000LL;
        const qint64 started = Clock::Instance().MonotonicMs();
        QStringList failures;
        for (const TestHost& host : hosts) {
            const qint64 leftMs = budgetMs - (Clock::Instance().MonotonicMs() - started);
            if (leftMs <= 0)
                break;
            const QString checked = host.name + QLatin1Char(':') + QString::number(host.port);
            CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPCurrentHostCheck"), checked);
            QString detail;
            if (HostAvailability::Test(host.name, host.port, leftMs, &detail) == HostAvailability::Result::Available)
                return true;
            failures << checked + QStringLiteral(": ") + detail;
        }
        TraceLog::Instance().Note((proxy.IsSet() ? QStringLiteral("No connection through the proxy: ")
                                                 : QStringLiteral("No connection: "))
                                  + (failures.isEmpty() ? QStringLiteral("no test host") : failures.join(QStringLiteral("; "))));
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
