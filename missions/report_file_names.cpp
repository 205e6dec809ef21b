/*
 * Builds report, archive and history file names from the mission's identifier, and reduces dates
 * and domains to the short forms they need. The engine reports share one builder, and the report
 * names take their identifier from MissionNumberText. Dates of several kinds pass through DateOf
 * to a calendar day, which DateToLong turns into digits for FileNameFromDate. Nothing here keeps
 * state, so the calls may come in any order.
 */
#include "missions/report_file_names.h"

#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"

#include <QDate>
#include <QDateTime>

namespace MissionModule {

namespace {

// The prefix brings its own hyphen: "Detail-", "gg" and mission 12 give "Detail-gg-12.htm".
QString EngineReportName(const QString& prefix, const MissionDataType& mission, const QString& engineKey)
{
    return prefix + engineKey + QLatin1Char('-') + MissionNumberText(mission) + QStringLiteral(".htm");
}

// The calendar date of a date value; invalid when it holds none.
QDate DateOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        bool ok = false;
        const double date = CommonProcs::TextToDate(value.toString(), &ok);
        if (!ok)
            return {};
        QDate day;
        QTime time;
        // The time of day is dropped, so two runs on one day yield the same date.
        return OleDate::ToDateAndTime(date, &day, &time) ? day : QDate();
    }
    default:
        break;
    }
    // What remains is taken as a numeric system date; an empty variant fails the conversion and
    // ends as an invalid date.
    bool ok = false;
    const double date = value.toDouble(&ok);
    QDate day;
    QTime time;
    if (!ok || !OleDate::ToDateAndTime(date, &day, &time))
        return {};
    return day;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString MissionNumberText(qint16 MissionID)
{
    // CreateExtraReportName and the other report names keep their hyphen even when this is empty.
    return MissionID == 0 ? QString() : QString::number(MissionID);
}

QString MissionNumberText(const MissionDataType& mission)
{
    return MissionNumberText(mission.MissionID);
}

QString CreateMenuFileName(qint16 MissionID)
{
    return QStringLiteral("Menu-") + MissionNumberText(MissionID) + QStringLiteral(".htm");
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
    return prefix + QLatin1Char('-') + MissionNumberText(mission) + QStringLiteral(".htm");
}

QString DateToLong(const QVariant& CurDate)
{
    if (CurDate.typeId() == QMetaType::QString && CurDate.toString() == QLatin1String("00/00/0000"))
        return QStringLiteral("0");
    const QDate day = DateOf(CurDate);
    // Years before 1 are valid to QDate but would put a minus sign into the number.
    if (!day.isValid() || day.year() < 1)
        return QStringLiteral("0");
    // The zero fill keeps the number at fixed places: 1 February 2005 gives 20050201, not 200521.
    const QString joined = QString::number(day.year()) + TwoDigits(day.month()) + TwoDigits(day.day());
    bool ok = false;
    const qint32 number = joined.toInt(&ok);
    // A year above 214748 no longer fits 32 bits and also ends as "0".
    return ok ? QString::number(number) : QStringLiteral("0");
}

QString FileNameFromDate(const QVariant& ThisDate, const QString& Prefix, const QString& Extension,
                         const MissionDataType& mission, const QString& kindLetter, const QString& reportName)
{
    (void)mission;
    // A date that cannot be read still gives a name, with 0 as its number, such as "_D0-" for kind
    // letter "D".
    return Prefix + QLatin1Char('_') + kindLetter + DateToLong(ThisDate) + QLatin1Char('-') + reportName
           + QLatin1Char('.') + Extension;
}

QString HistoryFileName(const QString& resultsDirText, qint16 MissionID)
{
    // The number is written directly, since MissionNumberText would leave out a 0.
    return resultsDirText + CommonProcs::Separator() + QStringLiteral("History3-") + QString::number(MissionID)
           + QStringLiteral(".dat");
}

QString GetDomainRootOnly(const QString& sDomain)
{
    QString host = sDomain;
    const qsizetype slashes = host.indexOf(QStringLiteral("//"));
    if (slashes >= 0)
        host = host.mid(slashes + 2);
    // Trimming comes before the cut: a leading slash would otherwise be the first one found and
    // leave an empty host.
    host = CommonProcs::TrimChars(host, QStringLiteral("/ "));
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    // "//a.b.c/d" has become "a.b.c" here and loses "a."; "b.c" has one dot and stays whole.
    if (host.count(QLatin1Char('.')) >= 2)
        host = host.mid(host.indexOf(QLatin1Char('.')) + 1);
    return host.trimmed();
}

} // namespace MissionModule
