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



bool CReportsAlertReport::IsPickedEngine(const QString& engine, PickedMemo& memo) const
{
    // Rows of one engine come together: the answer for the engine before is
    // taken again while the name stays the same.
    if (memo.known && engine == memo.engine)
        return memo.picked;
    memo.known = true;
    memo.engine = engine;
    memo.picked = Mission().PickedEngines.contains(engine, Qt::CaseSensitive);
    return memo.picked;
}

bool CReportsAlertReport::IsDroppedRanking(const CReportsResult& row) const
{
    PickedMemo memo;
    return IsDroppedRanking(row, memo);
}

bool CReportsAlertReport::IsDroppedRanking(const CReportsResult& row, PickedMemo& memo) const
{
    if (!row.IsFromUserDomain())
        return false;
    if (!IsPickedEngine(row.Engine(), memo))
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
    PickedMemo memo;
    return IsLostRanking(row, memo);
}

bool CReportsAlertReport::IsLostRanking(const CReportsResult& row, PickedMemo& memo) const
{
    return IsPickedEngine(row.Engine(), memo) && row.IsFromUserDomain() && row.Tag() == 0 && row.Position(0) >= 1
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
        PickedMemo memo;
        for (const std::shared_ptr<CReportsResult>& entry : *m_ReportResults) {
            const CReportsResult& r = *entry;
            if (!IsDroppedRanking(r, memo))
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
        PickedMemo memo;
        for (const std::shared_ptr<CReportsResult>& entry : *m_PreviousResults) {
            const CReportsResult& r = *entry;
            if (!IsLostRanking(r, memo))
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

// ---- the codes of the report's tags and condition (ReportWriter::CodeSpace) ----

namespace {

const char CodeSpaceOfAlert = 0;

enum Code : qint32 { PageRowTagCode, DisabledMessageTag, EngineErrorUrlTag, UrlTag, LastUrlTag };

constexpr qint32 EngineDisabledIf = 0;

} // namespace

const void* CReportsAlertReport::CodeSpace() const
{
    return &CodeSpaceOfAlert;
}

qint32 CReportsAlertReport::ReplaceTagCode(const QString& name) const
{
    if (IsPageRowTag(name))
        return PageRowTagCode;
    if (name == QLatin1String("DISABLEDMESSAGE"))
        return DisabledMessageTag;
    if (name == QLatin1String("ENGINEERRORURL"))
        return EngineErrorUrlTag;
    if (name == QLatin1String("URL"))
        return UrlTag;
    if (name == QLatin1String("LASTURL"))
        return LastUrlTag;
    return NotAnswered;
}

bool CReportsAlertReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    const qint32 code = ReplaceTagCode(name);
    return code != NotAnswered && ReplaceTagAt(code, node, out, value);
}

bool CReportsAlertReport::ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value)
{
    (void)out;
    switch (static_cast<Code>(code)) {
    case PageRowTagCode:
        return PageRowTag(node.Name(), value);
    case DisabledMessageTag:
        value = RankingReportTexts::DisabledNotice(FieldText(QStringLiteral("EngineName")));
        break;
    case EngineErrorUrlTag: {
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
        break;
    }
    case UrlTag:
        value = RankingReportTexts::UrlLink(FieldText(QStringLiteral("Url")));
        break;
    case LastUrlTag:
        value = RankingReportTexts::UrlLink(FieldText(QStringLiteral("LastUrl")));
        break;
    default:
        return false;
    }
    return true;
}

qint32 CReportsAlertReport::IfConditionCode(const QString& condition) const
{
    return condition == QLatin1String("ENGINEDISABLED") ? EngineDisabledIf : NotAnswered;
}

bool CReportsAlertReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    const qint32 code = IfConditionCode(condition);
    return code != NotAnswered && IfConditionAt(code, node, holds);
}

bool CReportsAlertReport::IfConditionAt(qint32 code, Node& node, bool& holds)
{
    (void)code;
    holds = RankingReportTexts::IsDisabled(RowText(QStringLiteral("EngineName"), QString())) == TestValueOf(node);
    return true;
}

bool CReportsAlertReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    exists = false;
    if (condition == QLatin1String("DROPPEDRANKINGS")) {
        PickedMemo memo;
        if (m_ReportResults)
            for (const std::shared_ptr<CReportsResult>& row : *m_ReportResults)
                if (IsDroppedRanking(*row, memo)) {
                    exists = true;
                    break;
                }
        return true;
    }
    if (condition == QLatin1String("LOSTRANKINGS")) {
        PickedMemo memo;
        if (m_PreviousResults)
            for (const std::shared_ptr<CReportsResult>& row : *m_PreviousResults)
                if (IsLostRanking(*row, memo)) {
                    exists = true;
                    break;
                }
        return true;
    }
    return false;
}
