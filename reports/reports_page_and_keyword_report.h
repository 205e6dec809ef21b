#pragma once

#include "reports/ranking_report_writer.h"

#include "reports/reports_results.h"

#include <QHash>
#include <vector>
#include <QString>
#include <memory>

class CReportsCommonInfo;
class CReportsResults;
class IReportSettings;

// The Page and Keyword report (template 5, "pageandkeyword.htm"): for every
// page of the user's site that this run found, the keywords and engines it
// ranks for, with previous positions and coloured changes; and the script
// array "DataSet[" of those listings.
//
// Blocks: WEBPAGES, KEYWORDS. Exists: WEBPAGES. Alternate: ITEMVALUE (its own
// counter, reset by each WEBPAGES block). Tags: REPORTNAME, ENGINELINK,
// WEBPAGEURL, WEBPAGE, DATASET.
class CReportsPageAndKeywordReport : public RankingReportWriter {
public:
    CReportsPageAndKeywordReport();
    ~CReportsPageAndKeywordReport() override;


    // The change text (trimmed, escaped) in a blue, red or black FONT tag.
    static QString ColorChange(const QString& change);

protected:
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    qint32 AlternateRowNumber() override;

private:
    void WriteDataSet(ReportOutput* out);
    // The rows whose URL, less one trailing "/", equals the URL (case
    // ignored), in row order: ReportResults.Matches for no engine and that
    // URL, from an index made once per report. The rows are given by their
    // place in the run's list (four bytes a row, no counted reference).
    const QList<qint32>& RowsOfUrl(const QString& url);

    qint32 m_AlternateCount = 0;
    // Per URL key (upper-cased, less one trailing "/") its place in m_urlRows.
    QHash<QString, qsizetype> m_urlIndex;
    std::vector<QList<qint32>> m_urlRows;
    bool m_rowsIndexed = false;
};
