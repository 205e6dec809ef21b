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
    AddressCells addresses;
    const QLatin1String noPagesFound("No pages found.");
    const QString noPage = QStringLiteral("No page found.");
    qint32 n = 0;
    // The keyword the next row is compared with (the rows outlive the pass),
    // an empty text before the first.
    static const QString none;
    const QString* previousKeyword = &none;
    // The engine and keyword of the last row written: a keyword's first row
    // tells its change since the last run that measured it. Their cells are
    // kept escaped while the rows spell them alike (before the first row:
    // empty texts, whose cells are empty).
    const QString* writtenEngine = &none;
    const QString* writtenKeyword = &none;
    QByteArray engineCell;
    QByteArray keywordCell;
    // Made once per report (the texts a row's standing is read as).
    auto standing = std::make_unique<StandingTexts>();
    // The lines are gathered and handed to the output in large pieces.
    auto line = std::make_unique<ScriptLine>(out);
    const ReportsResultList& rows = m_ReportResults->NewEnum();
    const qsizetype count = rows.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The pass reads no text of a row but its keyword and address.
        PrefetchRowAhead(rows, i, count, KeywordText, UrlText);
        const CReportsResult& row = *rows.at(i);
        bool taken = row.IsFromUserDomain() && (row.PagesFound() || mission.IncludeNoPageFoundOption == 1);
        if (taken && mission.ConciseTopPageOnly == 1 && SameText(row.Keyword(), *previousKeyword))
            taken = false;
        if (texts.KeywordOfAnyRow || taken)
            previousKeyword = &row.Keyword();
        if (!taken)
            continue;
        const bool sameKeyword = SameText(row.Keyword(), *writtenKeyword);
        const bool sameEngine = SameText(row.Engine(), *writtenEngine);
        const bool keywordFirst = !sameKeyword || !sameEngine;
        if (!sameKeyword)
            ScriptLine::JsTextBytes(row.Keyword(), keywordCell);
        if (!sameEngine)
            ScriptLine::JsTextBytes(row.Engine(), engineCell);
        writtenKeyword = &row.Keyword();
        writtenEngine = &row.Engine();
        const qint32 scanned = row.MatchesScanned();
        line->Ascii("DataSet[");
        line->Number(n);
        line->Ascii("] = new Array('");
        line->Bytes(texts.EngineFirst ? engineCell : keywordCell);
        line->Ascii("','");
        line->Bytes(texts.EngineFirst ? keywordCell : engineCell);
        line->Ascii("','");
        if (row.Url().size() == noPagesFound.size() && row.Url() == noPagesFound)
            line->JsText(noPage);
        else
            addresses.Put(*line, row.Url());
        line->Ascii("','");
        positions.Put(*line, row.Position(0), scanned);
        line->Ascii("','");
        if (keywordFirst)
            lastPositions.Put(*line, standing->Previous(row, 0), scanned);
        else
            line->Ascii("-");
        line->Ascii("','");
        if (keywordFirst)
            line->JsText(standing->Change(row, 0, scanned));
        else
            line->Ascii("-");
        line->Ascii("');\r\n");
        ++n;
        // What is gathered goes out before the yield.
        if (m_rowsUntilClock <= 0)
            line->Flush();
        RowYield();
    }
    line->Flush();
}
