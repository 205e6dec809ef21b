#include "reports/reports_page_and_keyword_report.h"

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

using ReportEscaping::HtmlText;

namespace {

const QLatin1String NoPagesFound("No pages found.");

} // namespace

CReportsPageAndKeywordReport::CReportsPageAndKeywordReport()
    : RankingReportWriter(QStringLiteral("CReportsPageAndKeywordReport"),
                   CommonModule::GetLocalizedString(9432, QStringLiteral("Analysis by Page and Keyword Report")), 5)
{
}

CReportsPageAndKeywordReport::~CReportsPageAndKeywordReport() = default;




QString CReportsPageAndKeywordReport::ColorChange(const QString& change)
{
    const QString t = change.trimmed();
    QString tag;
    if (t.endsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('+')))
        tag = QStringLiteral("<FONT COLOR=\"#0000FF\">");
    else if (t.startsWith(QLatin1Char('-')))
        tag = QStringLiteral("<FONT COLOR=\"#FF0000\">");
    else
        tag = QStringLiteral("<FONT COLOR=\"#000000\">");
    return tag + HtmlText(t) + QStringLiteral("</FONT>");
}

bool CReportsPageAndKeywordReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("WEBPAGES")) {
        m_AlternateCount = 0;
        if (!m_ReportResults)
            return true;
        const QStringList urls = m_ReportResults->Urls();
        for (const QString& url : urls) {
            ReportRow row;
            row.Set(QStringLiteral("Url"), url);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("KEYWORDS")) {
        // A block outside every page row has no page to list.
        const QString url = RowText(QStringLiteral("Url"), QString());
        if (url.isEmpty() || !m_ReportResults)
            return true;
        const bool mode2 = Mission().IncludeSponsoredOption == 2;
        const qint32 index = mode2 ? 1 : 0;
        const QString na = CommonModule::GetLocalizedString(9383, QStringLiteral("NA"));
        const ReportsResultList& all = m_ReportResults->NewEnum();
        for (const qint32 place : RowsOfUrl(url)) {
            const CReportsResult& result = *all.at(place);
            if (!result.IsFromUserDomain())
                continue;
            if (result.IsSponsoredListing() && mode2)
                continue;
            const bool noExcl = result.Position(1) < 1;
            ReportRow row;
            row.Set(QStringLiteral("Keyword"), result.Keyword());
            row.Set(QStringLiteral("Position"), static_cast<qint32>(result.Position(index)));
            row.Set(QStringLiteral("LastPosition"), result.LastPosition(index));
            row.SetHtml(QStringLiteral("Change"), ColorChange(result.Change(index)));
            row.Set(QStringLiteral("Page"), static_cast<qint32>(result.Page()));
            row.Set(QStringLiteral("Position_ExcludingSponsored"),
                    noExcl ? QVariant(na) : QVariant(static_cast<qint32>(result.Position(1))));
            row.Set(QStringLiteral("LastPosition_ExcludingSponsored"), noExcl ? na : result.LastPosition(1));
            if (noExcl)
                row.Set(QStringLiteral("Change_ExcludingSponsored"), na);
            else
                row.SetHtml(QStringLiteral("Change_ExcludingSponsored"), ColorChange(result.Change(1)));
            row.Set(QStringLiteral("Page_ExcludingSponsored"),
                    noExcl ? QVariant(na) : QVariant(static_cast<qint32>(result.Page())));
            row.Set(QStringLiteral("EngineName"), result.Engine());
            row.SetLink(QStringLiteral("DetailReportUrl"), result.DetailLink());
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    return false;
}

bool CReportsPageAndKeywordReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    if (PageRowTag(name, value))
        return true;
    if (name == QLatin1String("DATASET")) {
        WriteDataSet(out);
        value.clear();
    } else {
        return false;
    }
    return true;
}

bool CReportsPageAndKeywordReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("WEBPAGES"))
        return false;
    exists = false;
    if (m_ReportResults) {
        for (const std::shared_ptr<CReportsResult>& row : *m_ReportResults) {
            if (row->PagesFound()) {
                exists = true;
                break;
            }
        }
    }
    return true;
}

const QList<qint32>& CReportsPageAndKeywordReport::RowsOfUrl(const QString& url)
{
    if (!m_rowsIndexed) {
        // A URL met again (as spelled) takes the place it had: one key per URL.
        const ReportsResultList& rows = m_ReportResults->NewEnum();
        QHash<QString, qsizetype> bySpelling;
        QString lastSpelling;
        qsizetype place = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString& spelled = rows.at(i)->Url();
            if (place < 0 || spelled != lastSpelling) {
                lastSpelling = spelled;
                auto known = bySpelling.constFind(spelled);
                if (known == bySpelling.constEnd()) {
                    QString key = spelled;
                    if (key.endsWith(QLatin1Char('/')))
                        key.chop(1);
                    key = CommonModule::ToUpperCase(key);
                    auto slot = m_urlIndex.constFind(key);
                    if (slot == m_urlIndex.constEnd()) {
                        slot = m_urlIndex.insert(key, static_cast<qsizetype>(m_urlRows.size()));
                        m_urlRows.emplace_back();
                    }
                    known = bySpelling.insert(spelled, slot.value());
                }
                place = known.value();
            }
            m_urlRows[static_cast<size_t>(place)].append(static_cast<qint32>(i));
        }
        m_rowsIndexed = true;
    }
    static const QList<qint32> none;
    const auto it = m_urlIndex.constFind(CommonModule::ToUpperCase(url));
    return it == m_urlIndex.constEnd() ? none : m_urlRows[static_cast<size_t>(it.value())];
}

qint32 CReportsPageAndKeywordReport::AlternateRowNumber()
{
    return ++m_AlternateCount;
}

void CReportsPageAndKeywordReport::WriteDataSet(ReportOutput* out)
{
    if (!out || !m_ReportResults)
        return;
    const QString notInFirst = CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."));
    const QString notMeasured = CommonModule::GetLocalizedString(9352, QStringLiteral("NM"));
    const bool suppressed = m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
    CReportsCommonInfo* info = CommonInfo();
    qint32 n = 0;
    const QStringList urls = m_ReportResults->Urls();
    const ReportsResultList& all = m_ReportResults->NewEnum();
    for (const QString& url : urls) {
        for (const qint32 place : RowsOfUrl(url)) {
            const CReportsResult& row = *all.at(place);
            if (row.Url() == NoPagesFound)
                continue;
            const QString urlCell = RankingReportTexts::WithHttpPrefix(row.Url());
            const qint32 scanned = row.MatchesScanned();
            const QString position = info ? info->CleanPosition(static_cast<qint32>(row.Position(0)), scanned,
                                                                suppressed, notInFirst, notMeasured)
                                          : QString::number(row.Position(0));
            const QString last = info ? info->CleanPosition(row.LastPosition(0), scanned, suppressed, notInFirst,
                                                            notMeasured)
                                      : HtmlText(row.LastPosition(0));
            RankingReportTexts::WriteDataSetLine(
                *out, n,
                {QStringLiteral("Analysis by URL and Keyword Report"), urlCell, row.Keyword(), position,
                 QString::number(row.Page()), last, row.Change(0), RankingReportTexts::EngineLink(row.Engine())});
            ++n;
            ThrottledYield();
        }
    }
}
