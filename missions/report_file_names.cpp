#include "missions/report_file_names.h"

#include "services/mission_data.h"

namespace MissionModule {

namespace {

QString Number(qint16 missionId)
{
    return QString::number(missionId);
}

QString EngineReportName(const QString& prefix, const MissionDataType& mission, const QString& engineKey)
{
    return prefix + engineKey + QLatin1Char('-') + Number(mission.MissionID) + QStringLiteral(".htm");
}

} // namespace

QString MissionNumberText(const MissionDataType& mission)
{
    return Number(mission.MissionID);
}

QString CreateMenuFileName(qint16 MissionID)
{
    return QStringLiteral("Menu-") + Number(MissionID) + QStringLiteral(".htm");
}

QString CreateCompetFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText)
{
    (void)indexText;
    return EngineReportName(QStringLiteral("Compet-"), mission, engineKey);
}

QString CreateTrendFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText)
{
    (void)indexText;
    return EngineReportName(QStringLiteral("Trend-"), mission, engineKey);
}

QString CreateDetailFileName(const MissionDataType& mission, const QString& engineKey, const QString& indexText)
{
    (void)indexText;
    return EngineReportName(QStringLiteral("Detail-"), mission, engineKey);
}

QString CreateExtraReportName(const MissionDataType& mission, const QString& prefix)
{
    return prefix + QLatin1Char('-') + Number(mission.MissionID) + QStringLiteral(".htm");
}

QString GetDomainRootOnly(const QString& sDomain)
{
    QString host = sDomain;
    const qsizetype slashes = host.indexOf(QStringLiteral("//"));
    if (slashes >= 0)
        host = host.mid(slashes + 2);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    if (host.count(QLatin1Char('.')) >= 2)
        host = host.mid(host.indexOf(QLatin1Char('.')) + 1);
    return host.trimmed();
}

} // namespace MissionModule
