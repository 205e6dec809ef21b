#include "reports/reports_alert_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "services/mission_data.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "core/common_module.h"

namespace {

// A change text that reads as a number below zero ("-2"; not "0", "+2", "NA",
// "12+" nor "-3+", a ranking that fell out of the scanned listings, which the
// lost rankings report).
bool IsNegativeChange(const QString& change)
{
    bool ok = false;
    const qint64 value = change.trimmed().toLongLong(&ok);
    return ok && value < 0;
}

} // namespace

CReportsAlertReport::CReportsAlertReport()
    : RankingReportWriter(QStringLiteral("CReportsAlertReport"), CommonModule::GetLocalizedString(9311, QStringLiteral("Alerts")),
                   6)
{
}

CReportsAlertReport::~CReportsAlertReport() = default;


void CReportsAlertReport::SetPreviousResults(std::shared_ptr<CReportsResults> value)
{
    m_PreviousResults = std::move(value);
}



bool CReportsAlertReport::IsPickedEngine(const QString& engine) const
{
    return Mission().PickedEngines.contains(engine, Qt::CaseSensitive);
}

bool CReportsAlertReport::IsDroppedRanking(const CReportsResult& row) const
{
    if (!row.IsFromUserDomain())
        return false;
    if (!IsPickedEngine(row.Engine()))
        return false;
    const qint32 mode = Mission().IncludeSponsoredOption;
    if (mode != 2 && IsNegativeChange(row.Change(0)))
        return true;
    if (mode == 1)
        return false;
    return IsNegativeChange(row.Change(1));
}

bool CReportsAlertReport::IsLostRanking(const CReportsResult& row) const
{
    return IsPickedEngine(row.Engine()) && row.IsFromUserDomain() && row.Tag() == 0 && row.Position(0) >= 1
           && !(row.IsSponsoredListing() && Mission().IncludeSponsoredOption == 2);
}

bool CReportsAlertReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("ENGINES")) {
        const QStringList engines = Mission().PickedEngines;
        for (qsizetype i = 0; i < engines.size(); ++i) {
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engines.at(i));
            row.Set(QStringLiteral("EngineNumber"), static_cast<qint32>(i));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    const qint32 index = Mission().IncludeSponsoredOption == 2 ? 1 : 0;
    if (name == QLatin1String("DROPPEDRANKINGS")) {
        if (!m_ReportResults)
            return true;
        qint32 item = 0;
        for (const std::shared_ptr<CReportsResult>& entry : *m_ReportResults) {
            const CReportsResult& r = *entry;
            if (!IsDroppedRanking(r))
                continue;
            const bool noExcl = r.Position(1) < 1;
            const QString dash = QStringLiteral("-");
            ReportRow row;
            row.Set(QStringLiteral("ItemValue"), ++item);
            row.SetLink(QStringLiteral("DetailUrl"), r.DetailLink());
            row.Set(QStringLiteral("EngineName"), r.Engine());
            row.Set(QStringLiteral("Keyword"), r.Keyword());
            row.Set(QStringLiteral("Position"), static_cast<qint32>(r.Position(index)));
            row.Set(QStringLiteral("Page"), static_cast<qint32>(r.Page()));
            row.Set(QStringLiteral("LastPosition"), r.LastPosition(index));
            row.Set(QStringLiteral("Change"), r.Change(index));
            row.Set(QStringLiteral("Position_ExcludingSponsored"),
                    noExcl ? QVariant(dash) : QVariant(static_cast<qint32>(r.Position(1))));
            row.Set(QStringLiteral("Page_ExcludingSponsored"),
                    noExcl ? QVariant(dash) : QVariant(static_cast<qint32>(r.Page())));
            row.Set(QStringLiteral("LastPosition_ExcludingSponsored"), noExcl ? dash : r.LastPosition(1));
            row.Set(QStringLiteral("Change_ExcludingSponsored"), noExcl ? dash : r.Change(1));
            row.Set(QStringLiteral("Url"), r.Url());
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("LOSTRANKINGS")) {
        if (!m_PreviousResults)
            return true;
        qint32 item = 0;
        for (const std::shared_ptr<CReportsResult>& entry : *m_PreviousResults) {
            const CReportsResult& r = *entry;
            if (!IsLostRanking(r))
                continue;
            ReportRow row;
            row.Set(QStringLiteral("ItemValue"), ++item);
            row.SetLink(QStringLiteral("DetailUrl"), r.DetailLink());
            row.Set(QStringLiteral("EngineName"), r.Engine());
            row.Set(QStringLiteral("Keyword"), r.Keyword());
            row.Set(QStringLiteral("LastPosition"), static_cast<qint32>(r.Position(index)));
            row.Set(QStringLiteral("LastPosition_ExcludingSponsored"), static_cast<qint32>(r.Position(1)));
            row.Set(QStringLiteral("LastUrl"), r.Url());
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    return false;
}

bool CReportsAlertReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    (void)out;
    if (PageRowTag(name, value))
        return true;
    if (name == QLatin1String("DISABLEDMESSAGE")) {
        value = RankingReportTexts::DisabledNotice(FieldText(QStringLiteral("EngineName")));
    } else if (name == QLatin1String("ENGINEERRORURL")) {
        const QString engine = FieldText(QStringLiteral("EngineName"));
        const qint32 number = FieldText(QStringLiteral("EngineNumber")).toInt();
        const MissionDataType& mission = Mission();
        if (number < 0 || number >= mission.PickedEngines.size())
            throw AppError(9, QStringLiteral("Subscript out of range"), ClassName());
        value = mission.PickedEngines.at(number) == engine
                    ? ReportEscaping::LinkHref(mission.PickedEnginesDetailError.value(number), true)
                    : QString();
        // An empty list stays empty (no "#").
        if (mission.PickedEngines.at(number) == engine && mission.PickedEnginesDetailError.value(number).isEmpty())
            value.clear();
    } else if (name == QLatin1String("URL")) {
        value = RankingReportTexts::UrlLink(FieldText(QStringLiteral("Url")));
    } else if (name == QLatin1String("LASTURL")) {
        value = RankingReportTexts::UrlLink(FieldText(QStringLiteral("LastUrl")));
    } else {
        return false;
    }
    return true;
}

bool CReportsAlertReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    if (condition != QLatin1String("ENGINEDISABLED"))
        return false;
    holds = RankingReportTexts::IsDisabled(RowText(QStringLiteral("EngineName"), QString())) == TestValueOf(node);
    return true;
}

bool CReportsAlertReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    exists = false;
    if (condition == QLatin1String("DROPPEDRANKINGS")) {
        if (m_ReportResults)
            for (const std::shared_ptr<CReportsResult>& row : *m_ReportResults)
                if (IsDroppedRanking(*row)) {
                    exists = true;
                    break;
                }
        return true;
    }
    if (condition == QLatin1String("LOSTRANKINGS")) {
        if (m_PreviousResults)
            for (const std::shared_ptr<CReportsResult>& row : *m_PreviousResults)
                if (IsLostRanking(*row)) {
                    exists = true;
                    break;
                }
        return true;
    }
    return false;
}
