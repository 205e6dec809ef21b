#include "reports/reports_keyword_summary_report.h"

#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "services/mission_data.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/visibility_statistics_tags.h"
#include "core/common_module.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

using ReportEscaping::HtmlText;

namespace {

const QLatin1String NoPagesFound("No pages found.");

QString Esc(const QString& text)
{
    return CReportsCommonInfo::EscapeReportData(text);
}

// The leading number of a position text (0 when there is none, as for "NA"),
// rounded to the nearest 16-bit whole number.
qint16 LeadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = std::nearbyint(match.captured(0).trimmed().toDouble());
    if (value > std::numeric_limits<qint16>::max() || value < std::numeric_limits<qint16>::min())
        throw AppError(6, QStringLiteral("Overflow"), QStringLiteral("CReportsKeywordSummaryReport"));
    return static_cast<qint16>(value);
}

QString Ranking(qint32 position)
{
    return position > 0 ? QString::number(position) : QStringLiteral("-");
}

} // namespace

CReportsKeywordSummaryReport::CReportsKeywordSummaryReport()
    : RankingReportWriter(QStringLiteral("CReportsKeywordSummaryReport"), QStringLiteral("Keyword Summary Report"), 4)
{
}

CReportsKeywordSummaryReport::~CReportsKeywordSummaryReport() = default;


void CReportsKeywordSummaryReport::SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value)
{
    m_VisibilityStats = std::move(value);
}



void CReportsKeywordSummaryReport::PrepareReport()
{
    CollectKeywordRankings();
}

void CReportsKeywordSummaryReport::CollectKeywordRankings()
{
    m_KeywordList.clear();
    m_keywordIndex.clear();
    m_EngineRankings.clear();
    m_MaxMatchesScanned = 0;
    const MissionDataType& mission = Mission();
    const qint32 k = mission.IncludeSponsoredOption == 2 ? 1 : 0;
    for (const QString& engine : mission.PickedEngines) {
        const QString key = RankingReportTexts::EngineKey(engine);
        if (m_EngineRankings.contains(key))
            throw AppError(457, QStringLiteral("This key is already associated with an element of this collection"),
                           ClassName());
        m_EngineRankings.insert(key, {});
    }
    if (!m_ReportResults)
        return;
    // Rows of one keyword come together: its key is made once and then shared
    // (one upper-cased text per keyword, whatever the number of rows and engines).
    QString lastKeyword;
    QString lastTrimmed;
    QString lastKey;
    bool haveLast = false;
    for (const std::shared_ptr<CReportsResult>& item : *m_ReportResults) {
        const CReportsResult& row = *item;
        if (row.MatchesScanned() > m_MaxMatchesScanned)
            m_MaxMatchesScanned = row.MatchesScanned();
        if (!row.IsFromUserDomain())
            continue;
        auto engine = m_EngineRankings.find(RankingReportTexts::EngineKey(row.Engine()));
        if (engine == m_EngineRankings.end())
            throw AppError(5, QStringLiteral("Invalid procedure call or argument: the engine ") + row.Engine()
                                  + QStringLiteral(" is not a picked engine"),
                           ClassName());
        const QString& rawKeyword = row.Keyword();
        if (!haveLast || rawKeyword != lastKeyword) {
            lastKeyword = rawKeyword;
            lastTrimmed = rawKeyword.trimmed();
            lastKey = CommonModule::ToUpperCase(lastTrimmed);
            const auto known = m_keywordIndex.constFind(lastKey);
            if (known != m_keywordIndex.constEnd())
                lastKey = known.key();
            haveLast = true;
        }
        const QString& keyword = lastTrimmed;
        const QString& keywordKey = lastKey;
        Rankings& entry = (*engine)[keywordKey];
        const qint16 offered[4] = {row.Position(k), LeadingNumber(row.LastPosition(k)), row.Position(1),
                                   LeadingNumber(row.LastPosition(1))};
        for (int slot = 0; slot < 4; ++slot) {
            const qint16 v = offered[slot];
            qint16& o = entry.Position[slot];
            if (!entry.Set[slot] || o == 0 || (v > 0 && v < o)) {
                o = v;
                entry.Set[slot] = true;
            }
        }
        if (!m_keywordIndex.contains(keywordKey)) {
            m_keywordIndex.insert(keywordKey, m_KeywordList.size());
            m_KeywordList.append(keyword);
        }
    }
}

CReportsKeywordSummaryReport::Rankings CReportsKeywordSummaryReport::RankingsOf(const QString& engineName,
                                                                                const QString& keyword) const
{
    const auto engine = m_EngineRankings.constFind(RankingReportTexts::EngineKey(engineName));
    if (engine == m_EngineRankings.constEnd())
        return {};
    return engine->value(CommonModule::ToUpperCase(keyword.trimmed()));
}

QString CReportsKeywordSummaryReport::FormatRankingChange(qint32 change)
{
    if (change == 0)
        return QStringLiteral("-");
    if (change > 0)
        return QStringLiteral("<SPAN class=\"BlueText\">+") + QString::number(change) + QStringLiteral("</SPAN>");
    return QStringLiteral("<SPAN class=\"RedText\">") + QString::number(change) + QStringLiteral("</SPAN>");
}

QString CReportsKeywordSummaryReport::ChangeCell(qint32 cur, qint32 prev) const
{
    if (cur <= 0 && prev <= 0)
        return QStringLiteral("-");
    if (cur > 0 && prev <= 0) {
        if (Mission().PriorLastRunDate == 0)
            return QStringLiteral("-");
        const qint32 n = cur > m_MaxMatchesScanned ? 1 : m_MaxMatchesScanned - cur + 1;
        return QStringLiteral("<SPAN class=\"BlueText\">") + QString::number(n) + QStringLiteral("+</SPAN>");
    }
    if (cur <= 0) {
        const qint32 n = prev > m_MaxMatchesScanned ? -m_MaxMatchesScanned - 1 : prev - m_MaxMatchesScanned - 1;
        return QStringLiteral("<SPAN class=\"RedText\">") + QString::number(n) + QStringLiteral("+</SPAN>");
    }
    return FormatRankingChange(prev - cur);
}

bool CReportsKeywordSummaryReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("ENGINES")) {
        const QStringList engines = Mission().PickedEngines;
        for (const QString& engine : engines) {
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("KEYWORDS")) {
        qint32 item = 0;
        for (const QString& keyword : std::as_const(m_KeywordList)) {
            ReportRow row;
            row.Set(QStringLiteral("Keyword"), keyword);
            row.Set(QStringLiteral("ItemValue"), ++item);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("ENGINERESULTS")) {
        const QString keyword = RowText(QStringLiteral("Keyword"), QString());
        const QStringList engines = Mission().PickedEngines;
        for (const QString& engine : engines) {
            const Rankings r = RankingsOf(engine, keyword);
            ReportRow row;
            row.SetHtml(QStringLiteral("CurrentRanking"), Ranking(r.Position[0]));
            row.SetHtml(QStringLiteral("PreviousRanking"), Ranking(r.Position[1]));
            row.SetHtml(QStringLiteral("RankingChange"), ChangeCell(r.Position[0], r.Position[1]));
            row.SetHtml(QStringLiteral("CurrentRanking_EXCLUDINGSPONSORED"), Ranking(r.Position[2]));
            row.SetHtml(QStringLiteral("PreviousRanking_EXCLUDINGSPONSORED"), Ranking(r.Position[3]));
            row.SetHtml(QStringLiteral("RankingChange_EXCLUDINGSPONSORED"), ChangeCell(r.Position[2], r.Position[3]));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("DISABLEDENGINES")) {
        const MissionDataType& mission = Mission();
        const QStringList engines = mission.PickedEngines;
        for (qsizetype i = 0; i < engines.size(); ++i) {
            const QString& engine = engines.at(i);
            QString message;
            const bool disabled = RankingReportTexts::IsDisabled(engine);
            if (disabled)
                message = RankingReportTexts::DisabledNotice(engine);
            const QString errors = mission.PickedEnginesDetailError.value(i);
            if (!errors.isEmpty()) {
                QString text = CommonModule::GetLocalizedString(
                    9433, QStringLiteral("An error occurred during keyword searches for this engine. "
                                         "{@BeginTag}Click here for details.{@EndTag}"));
                text = HtmlText(text);
                text.replace(QLatin1String("{@BeginTag}"),
                             QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(errors, true) + QStringLiteral("\">"));
                text.replace(QLatin1String("{@EndTag}"), QStringLiteral("</A>"));
                const QString paragraph = QStringLiteral("<P><B>") + text + QStringLiteral("</B></P>");
                message = disabled ? message + QStringLiteral("\r\n") + paragraph : paragraph;
            }
            if (!disabled && errors.isEmpty())
                continue;
            ReportRow row;
            row.Set(QStringLiteral("EngineName"), engine);
            row.SetHtml(QStringLiteral("DisabledMessage"), message);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("ENGINEJUMPLIST")) {
        WalkEngineJumpList(node, out);
        return true;
    }
    return false;
}

bool CReportsKeywordSummaryReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    if (name == QLatin1String("REPORTNAME")) {
        value = HtmlText(ReportNameText());
    } else if (name == QLatin1String("RESULTSHEADERCOLSPAN")) {
        const MissionDataType& mission = Mission();
        const qint32 engines = static_cast<qint32>(mission.PickedEngines.size());
        value = QString::number((mission.IncludeSponsoredOption == 0 ? engines * 2 : engines) + 1);
    } else if (name == QLatin1String("ENGINELINK")) {
        value = RankingReportTexts::EngineLink(FieldText(QStringLiteral("EngineName")));
    } else if (name == QLatin1String("ENGINEBULLETIN")) {
        value = RankingReportTexts::EngineBulletin(RowText(QStringLiteral("EngineName"), QString()),
                                                   m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass());
    } else if (VisibilityStatisticsTags::IsTag(name)) {
        VisibilityStatisticsTags::Answer(name, node.Text(), m_VisibilityStats.get(),
                                         Mission().IncludeSponsoredOption, value);
    } else if (name == QLatin1String("DATASET")) {
        WriteDataSet(out);
        value.clear();
    } else if (name == QLatin1String("ENGINEKEYLIST")) {
        value = EngineKeyList(out);
    } else {
        return false;
    }
    return true;
}

void CReportsKeywordSummaryReport::WriteDataSet(ReportOutput* out)
{
    if (!out || !m_ReportResults)
        return;
    const MissionDataType& mission = Mission();
    const QString notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    const QString notMeasured = CommonModule::GetLocalizedString(9352, QStringLiteral("NM"));
    const bool suppressed = m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
    CReportsCommonInfo* info = CommonInfo();
    qint32 n = 0;
    QString remembered;
    for (const std::shared_ptr<CReportsResult>& item : *m_ReportResults) {
        const CReportsResult& row = *item;
        if (!row.IsFromUserDomain() || !(row.PagesFound() || mission.IncludeNoPageFoundOption == 1))
            continue;
        if (mission.ConciseTopPageOnly == 1 && row.Keyword() == remembered)
            continue;
        const QString page = row.Url() == NoPagesFound ? QStringLiteral("No page found.")
                                                       : RankingReportTexts::WithHttpPrefix(row.Url());
        const qint32 scanned = row.MatchesScanned();
        const QString position = info ? info->CleanPosition(static_cast<qint32>(row.Position(0)), scanned, suppressed,
                                                             notInFirst, notMeasured)
                                       : QString::number(row.Position(0));
        const QString last = info ? info->CleanPosition(row.LastPosition(0), scanned, suppressed, notInFirst, notMeasured)
                                  : HtmlText(row.LastPosition(0));
        out->Write(QStringLiteral("DataSet[") + QString::number(n) + QStringLiteral("] = new Array('")
                   + Esc(row.Keyword()) + QStringLiteral("','") + Esc(row.Engine()) + QStringLiteral("','")
                   + Esc(page) + QStringLiteral("','") + Esc(position) + QStringLiteral("','") + Esc(last)
                   + QStringLiteral("','") + Esc(row.Change(0)) + QStringLiteral("');\r\n"));
        ++n;
        remembered = row.Keyword();
        ThrottledYield();
    }
}

QString CReportsKeywordSummaryReport::EngineKeyList(ReportOutput* out) const
{
    if (!m_ReportResults)
        return {};
    return RankingReportTexts::EngineKeywordList(m_ReportResults->NewEnum(), out);
}
