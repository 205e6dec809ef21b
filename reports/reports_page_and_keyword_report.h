#pragma once

#include "core/case_blind_index.h"
#include "reports/ranking_report_texts.h"
#include "reports/ranking_report_writer.h"

#include "reports/reports_results.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <memory>

class CReportsCommonInfo;
class CReportsResults;
class IReportSettings;
class PageAndKeywordChangeCells;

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
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    qint32 AlternateRowNumber() override;
    // Tags resolved once per template node.
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;

private:
    void WriteDataSet(ReportOutput* out);
    // The run's pages (CReportsResults::Urls), read once per report, with
    // what finds a row's page among them.
    void ReadPages();
    // The place in m_pages of the page a key (a row's URL less one trailing
    // "/") is, letter case ignored; -1 for none.
    qsizetype PageOf(QStringView key) const;
    // Calls visit with each row whose URL, less one trailing "/", equals the
    // URL (case ignored), in row order: ReportResults.Matches for no engine
    // and that URL. The rows of each of the run's pages are chained through
    // the rows themselves (CReportsResult::NextOfPage) in one pass, so the
    // report's memory stays the same however many rows the run has; a URL
    // that is none of the run's pages is walked straight from the rows.
    // Walking a page's chain, ahead is called with each row a visit before
    // its own, to ask for the texts that visit reads.
    template <typename Ahead, typename Visit>
    void ForEachRowOfUrl(const QString& url, Ahead&& ahead, Visit&& visit);

    qint32 m_AlternateCount = 0;
    QStringList m_pages;
    bool m_pagesRead = false;
    // The pages' places in m_pages, found by their text.
    CaseBlindIndex m_pageIndex;
    // The place of each page's first row (-1: none).
    std::vector<qint32> m_pageFirstRows;
    RankingReportTexts::EngineLinks m_engineLinks;
    // The coloured change cells made so far in the report.
    std::unique_ptr<PageAndKeywordChangeCells> m_changeCells;
};
