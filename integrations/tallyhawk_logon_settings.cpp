#include "integrations/tallyhawk_logon_settings.h"

#include "platform/common_procs.h"

#include <cmath>

namespace {

const QString Section = QStringLiteral("Settings");

QString Read(const char* key, const QString& defaultText)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Section, QLatin1String(key), defaultText);
}

} // namespace

TallyhawkLogonSettings TallyhawkLogonSettings::ReadFromIni()
{
    TallyhawkLogonSettings settings;
    const QString stored = Read("thwklogonsetting", QStringLiteral("0")).trimmed();
    bool number = false;
    const double value = stored.toDouble(&number);
    if (number && std::isfinite(value)) {
        // Halves go to the even neighbour.
        const double whole = std::nearbyint(value);
        if (whole >= 0 && whole <= 2)
            settings.choice = static_cast<qint16>(whole);
    }
    settings.serverName = Read("servername", QString());
    settings.port = Read("port", QString());
    return settings;
}

void TallyhawkLogonSettings::WriteToIni(qint16 choice, const QString& serverName, const QString& port)
{
    const QString file = CommonProcs::SettingsFile();
    CommonProcs::WriteSetting(file, Section, QStringLiteral("thwklogonsetting"), QString::number(choice));
    CommonProcs::WriteSetting(file, Section, QStringLiteral("servername"), serverName);
    CommonProcs::WriteSetting(file, Section, QStringLiteral("port"), port);
}

QString TallyhawkLogonSettings::SaveRefusal(qint16 choice, const QString& serverName, const QString& port)
{
    if (choice == 2 && (serverName.isEmpty() || port.isEmpty()))
        return QStringLiteral("Please enter Server and Port to logon to Tallyhawk Reporting Software.");
    return {};
}
