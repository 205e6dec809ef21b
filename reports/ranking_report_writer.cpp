#include "reports/ranking_report_writer.h"

#include "reports/report_escaping.h"

#include "missions/ireport_settings.h"
#include "reports/keyword_standings.h"
#include "reports/ranking_report_texts.h"
#include "reports/reports_common_info.h"
#include "reports/reports_results.h"
#include "services/mission_data.h"

#include <memory>

void RankingReportWriter::SetReportResults(std::shared_ptr<CReportsResults> value)
{
    m_ReportResults = std::move(value);
}

void RankingReportWriter::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    m_CommonInfoRef = std::move(value);
    ReportWriter::SetCommonInfo(m_CommonInfoRef.get());
}

QVariant RankingReportWriter::TemplateReference()
{
    return m_ReportSettings ? m_ReportSettings->ReportTemplate(TemplateNumber()) : QVariant();
}

void RankingReportWriter::WriteRowsDataSet(ReportOutput& out, const DataSetTexts& texts)
{
    if (!m_ReportResults)
        return;
    using namespace RankingReportTexts;
    const MissionDataType& mission = Mission();
    CReportsCommonInfo* info = CommonInfo();
    PositionCells positions(info, texts.Suppressed, texts.NotInFirst, texts.NotMeasured);
    LastPositionCells lastPositions(info, texts.Suppressed, texts.NotInFirst, texts.NotMeasured);
    const QLatin1String noPagesFound("No pages found.");
    const QString noPage = QStringLiteral("No page found.");
    qint32 n = 0;
    // The keyword the next row is compared with (the rows outlive the pass),
    // an empty text before the first.
    static const QString none;
    const QString* previousKeyword = &none;
    // The engine and keyword of the last row written: a keyword's first row
    // tells its change since the last run that measured it.
    const QString* writtenEngine = &none;
    const QString* writtenKeyword = &none;
    const QString* escapedFor = nullptr;
    QByteArray escapedEngine;
    // Made once per report (the texts a row's standing is read as).
    auto standing = std::make_unique<StandingTexts>();
    const QString dash = QStringLiteral("-");
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    const qsizetype count = rows.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The pass reads no text of a row but its keyword and address.
        PrefetchRowAhead(rows, i, count, KeywordText, UrlText);
        const CReportsResult& row = *rows.at(i);
        bool taken = row.IsFromUserDomain() && (row.PagesFound() || mission.IncludeNoPageFoundOption == 1);
        if (taken && mission.ConciseTopPageOnly == 1 && row.Keyword() == *previousKeyword)
            taken = false;
        if (texts.KeywordOfAnyRow || taken)
            previousKeyword = &row.Keyword();
        if (!taken)
            continue;
        const bool keywordFirst = row.Keyword() != *writtenKeyword || row.Engine() != *writtenEngine;
        writtenKeyword = &row.Keyword();
        writtenEngine = &row.Engine();
        const qint32 scanned = row.MatchesScanned();
        // The engine's cell, escaped once while the engine stays.
        if (!escapedFor || row.Engine() != *escapedFor) {
            escapedEngine = ReportEscaping::JsString(row.Engine()).toUtf8();
            escapedFor = &row.Engine();
        }
        const DataSetCell engineCell = DataSetCell::EscapedUtf8(escapedEngine);
        const DataSetCell first = texts.EngineFirst ? engineCell : DataSetCell(row.Keyword());
        const DataSetCell second = texts.EngineFirst ? DataSetCell(row.Keyword()) : engineCell;
        WriteDataSetLine(
            out, n,
            {first, second, row.Url() == noPagesFound ? DataSetCell(noPage) : DataSetCell::Address(row.Url()),
             positions.Of(row.Position(0), scanned),
             keywordFirst ? lastPositions.Of(standing->Previous(row, 0), scanned) : DataSetCell(dash),
             keywordFirst ? DataSetCell(standing->Change(row, 0, scanned)) : DataSetCell(dash)});
        ++n;
        RowYield();
    }
}
