#pragma once

#include "critic/ireports_critic_report.h"
#include "critic/report/advice_evaluation.h"
#include "reports/report_writer.h"

#include <QString>
#include <memory>

class CCriticAnalyzer;
class CCriticComparisonPage;
class CCriticComparisonPages;
class CCriticDocument;
class CCriticDocuments;
class CDataStore;
class CReportsCommonInfo;
class IReportSettings;
struct CAnalyzerInfo;

// The page-analysis report (template 11, "critic.htm"): one HTML file per
// analysis run, written by walking the analysis template with the finished
// analysis. The run hands it the request, the analysed documents, the engine
// statistics store and the output path, then calls Create once.
//
// Blocks: STATISTICALAVERAGESSUGGESTIONS, PAGEANALYSISSUGGESTIONS,
// GENERALSUGGESTIONS (the advice), DOCUMENTHEADAREAS, DOCUMENTBODYAREAS (the
// area tables), DOCUMENTSUMMARIES, PAGEPROPERTIES, TOPXPAGES, COMPARISONPAGES.
// Conditions: the counts of requested and analysed pages, the match options,
// the engine's kind, the areas of the main page. Tags: the report's fixed
// values (REPORTNAME, MAINPAGELINK, KEYWORDS, ENGINELINK, the versions, the
// help addresses ...), then the current row's fields, then the common tags.
//
// Everything from outside (the request, the pages, the engine definitions,
// the stores) is made inert before it is written: text is HTML-escaped and
// every anchor goes through one helper that keeps only http, https and file
// addresses (relative ones for help and jump links only).
//
// Create answers whether the report was written; a failed report leaves no
// file. Unlike the ranking reports this one has no cancel.
class CReportsCriticReport : public ReportWriter, public IReportsCriticReport {
public:
    CReportsCriticReport();
    ~CReportsCriticReport() override;

    // ---- the properties the run sets, in its order ----
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetParent(CCriticAnalyzer* value) override { m_Parent = value; }
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;
    void Setinfo(CAnalyzerInfo* value) override { m_info = value; }
    void SetDocProps(CCriticDocuments* value) override { m_DocProps = value; }
    void SetCriticStatistics(CDataStore* value) override { m_CriticStatistics = value; }
    void SetTopXLinkPopAvg(qint32 value) override { m_TopXLinkPopAvg = value; }
    void SetTopXPages(CCriticComparisonPages* value) override { m_TopXPages = value; }
    void SetInvalidMainFile(bool value) override { m_InvalidMainFile = value; }
    void SetInvalidCompareFile(bool value) override { m_InvalidCompareFile = value; }
    void SetReportSettings(IReportSettings* value) override { m_ReportSettings = value; }

    bool Create() override { return ReportWriter::Create(); }

    // Makes this the report writer of every analysis run (the program does it
    // when it starts).
    static void InstallAsWriter();

    qint32 TopXLinkPopAvg() const { return m_TopXLinkPopAvg; }
    // The running count of head and body areas written so far.
    qint32 AreaNumber() const { return m_areaNumber; }

    // An anchor as the report writes every one: "<A HREF=" with the address
    // filtered to http, https and file (relative targets only when allowed)
    // and attribute-escaped, the link text as given (ready markup), "</A>".
    static QString Anchor(const QString& address, const QString& linkHtml, bool allowRelative = false);
    // The single-quoted form of Anchor, for texts that stand inside a
    // double-quoted attribute of the program's own markup.
    static QString QuotedAnchor(const QString& address, const QString& linkHtml, bool allowRelative = false);

    // The engine-statistics field of the request's engine, or the default.
    QString EngineStatistic(const QString& field, const QString& defaultValue = {}) const;

    // ---- the texts of the tables ----
    // The heading of an area row: the page's kind, the area's name, the run's
    // number (none for 0) and the kind of its matches, with help links.
    QString AreaDetailHeading(const CCriticDocument& document, qint32 areaType, qint32 index, double full,
                              double partial) const;
    // The heading of a summary row of a page or group (document type 0, 1, 2, 33, 34).
    QString SummaryRowHeading(qint32 documentType, qint32 areaType, bool compareToEngineStats) const;
    // The heading of the engine's statistics row.
    QString TopAveragesHeading(const QString& engineName, qint32 areaType) const;
    // "(12 Total Body Texts, 3 w/keywords, 2 w/partials)" and its forms.
    static QString AreaTotalsText(qint32 areaType, qint32 total, qint32 withKeywords, qint32 withPartials);
    // One decimal in the user's locale, no grouping.
    static QString NumberText(double value);
    // The percentage form of the analysis figures.
    static QString PercentText(double value);
    static QString NoneText();
    static QString NotApplicableText();
    // A figure of the engine's statistics record: a number written with "."
    // (0 when missing, not a number, or not finite).
    double EngineFigure(const QString& field) const;

    // ---- the advice's figures and tests ----
    // The figure a rule's half names for the main page: a page property (1
    // or 0), a domain-name test, or an area statistic with its offset.
    double GetStatistic(const AdviceRule& rule, const QString& areaWord, const QString& statisticField);
    // The area type of an area word ("META KEYWORDS" 2 ...), 0 for none.
    static qint32 AreaTypeFromName(const QString& name);
    // Whether one of the rule's strings occurs in its kind of place of the
    // page's source: 1 or 0 (value unchanged when the rule names none).
    double CheckforStringinArea(const AdviceRule& rule, double value);
    // False drops advice about an area the engine ignores or hardly uses.
    bool CheckGenerateNoArea(const QString& ruleKey) const;
    // Whether the request's engine has the attribute's value ("True" and
    // "False": has a value, has none).
    bool CheckEngineAttribute(const QString& attribute, const QString& expected, const QString& engine) const;
    // ", and" before the last item of a list, for an English interface.
    static QString JoinListWithAnd(const QString& text);
    // The source of the analysed main page as the analysis read it, and its code page.
    const QString& PageText();
    qint32 PageCodePage();
    QString FreeDomainName() const { return m_freeDomainName; }

    // ---- the inputs as the sections read them ----
    CAnalyzerInfo& Info() const;
    CCriticDocuments& DocProps() const;
    CCriticAnalyzer* ParentAnalyzer() const { return m_Parent; }
    CCriticComparisonPages& TopXPages();
    CDataStore* CriticStatistics() const { return m_CriticStatistics; }

protected:
    QVariant TemplateReference() override;
    void PrepareReport() override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    // The row number of ITEMVALUE; outside every block: 0 (the even value).
    qint32 AlternateRowNumber() override;

private:
    friend class CriticAdviceSources;

    // ---- the values of the fixed tags ----
    QString MainPageLink() const;
    QString ComparisonPageLink() const;
    QString TopXPagesDate(const Node& node) const;
    QString SkippedRecordsMessage();
    QString ErrorMessage() const;
    QString EngineLink() const;
    QString VersionDate(const QString& stored, const Node& node) const;
    QString HelpUrl(const QString& key) const;
    // A field of the first record of a store; the engine statistics store is
    // put back on the engine's record afterwards.
    QString FirstRecordField(CDataStore& store, const QString& field, const QString& defaultValue) const;
    // The engine statistics record the run chose (the engine's own or the
    // generic engine's); without a run's choice the record the store's cursor
    // is on; empty when there is none.
    QString StatisticsRecord() const;

    // ---- the sections ----
    // The advice of section 1 (statistical averages), 2 (page analysis) or 3 (general).
    void PrintSuggestions(qint32 section, const Node& node, ReportOutput& out);
    void PrintReportArea(CCriticDocument& document, qint32 areaType, const Node& node, ReportOutput& out);
    void PrintPageAnalysisSummaryRows(qint32 areaType, const Node& node, ReportOutput& out);
    void PrintDocumentSummary(qint32 kind, const Node& node, ReportOutput& out);
    void PrintAreaTables(bool head, const Node& node, ReportOutput& out);
    void PrintPageProperties(const Node& node, ReportOutput& out);
    void PrintTopXPages(const Node& node, ReportOutput& out);
    void PrintComparisonPages(const Node& node, ReportOutput& out);
    static QString PageComment(const CCriticComparisonPage& page);

    std::shared_ptr<CReportsCommonInfo> m_commonInfo;
    CAnalyzerInfo* m_info = nullptr;
    IReportSettings* m_ReportSettings = nullptr;
    CCriticDocuments* m_DocProps = nullptr;
    CDataStore* m_CriticStatistics = nullptr;
    CCriticComparisonPages* m_TopXPages = nullptr;
    std::unique_ptr<CCriticComparisonPages> m_ownTopXPages;
    CCriticAnalyzer* m_Parent = nullptr;
    bool m_InvalidMainFile = false;
    bool m_InvalidCompareFile = false;
    QString m_outputFolder;
    qint32 m_areaNumber = 0;
    qint32 m_TopXLinkPopAvg = -1;

    // ---- the advice ----
    AdviceState m_adviceState;
    bool m_insideOptional = false;
    QString m_freeDomainName;
    QString m_pageText;
    qint32 m_codePage = -1;
    bool m_pageTextRead = false;
};
