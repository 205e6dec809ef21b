#pragma once

#include "reports/ranking_report_texts.h"
#include "reports/ranking_report_writer.h"
#include "reports/reports_results.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class CReportsCommonInfo;
class CReportsResult;
class CReportsResults;
class CReportsVisibilityStatistics;
class IMissionReportForm;
class IReportSettings;

// The Engine Summary report (template 3, "enginesummary.htm"): engine by
// engine, where the user's pages rank for each keyword, with the previous
// position, the change, the result page and a link into the Detail report;
// jump lists, the disabled engines, the script arrays "DataSet[" and
// "EngineKeywordList['", and the visibility statistics. A page from a
// built-in template ends with the line "<!--StandardTemplate-->".
//
// Blocks: ENGINEKEYWORDJUMPLIST, ENGINESWITHRESULTS, ENGINERESULTS,
// DISABLEDENGINES, ENGINEJUMPLIST. Condition: HASRANKEDKEYWORDS. Exists:
// ENGINEKEYWORDJUMPLIST. Alternate: ITEMVALUE. Tags: see ReplaceTag.
class CReportsEngineSummaryReport : public RankingReportWriter {
public:
    CReportsEngineSummaryReport();
    ~CReportsEngineSummaryReport() override;

    void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) override;
    // Our own: the mission window tells whether Detail reports are made (the
    // link of a failed search); without one they count as made.
    void SetMissionForm(IMissionReportForm* value) override { m_MissionForm = value; }

protected:
    void PrepareReport() override;
    void FinishReport(ReportOutput& out, const QVariant& templateReference) override;
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;
    qint32 AlternateRowNumber() override;
    // Tags and the condition resolved once per template node.
    const void* CodeSpace() const override;
    qint32 ReplaceTagCode(const QString& name) const override;
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override;
    qint32 IfConditionCode(const QString& condition) const override;
    bool IfConditionAt(qint32 code, Node& node, bool& holds) override;

private:
    // The fields of an ENGINERESULTS row.
    enum ResultField {
        EngineNameField,
        KeywordField,
        DetailUrlField,
        PositionField,
        PageField,
        LastPositionField,
        ChangeField,
        PositionExcludingSponsoredField,
        LastPositionExcludingSponsoredField,
        ChangeExcludingSponsoredField,
        HasNonSponsoredMatchesField,
        UrlField,
        PagesFoundField,
        MatchesScannedField,
        BookmarkField,
        ItemValueField,
        ResultFieldCount
    };
    void EngineResults(const Node& node, ReportOutput& out);
    static const QString ResultFieldNames[ResultFieldCount];
    // The current row when it is the ENGINERESULTS row being walked and has
    // the field, else nullptr. Inline: the cells of every row ask it.
    const ReportRow* ResultRow(ResultField id) const
    {
        const ReportRow* row = CurrentRow();
        return row && row == m_resultRow && m_resultAt[id] >= 0 ? row : nullptr;
    }
    // Field of the current row: an ENGINERESULTS row's field is read by its
    // place, any other row's by name (AppError 5 when missing) into a value
    // that the next such read replaces, so a caller takes what it needs at
    // once. No value is copied for a read.
    const QVariant& ResultValue(ResultField id) const
    {
        if (const ReportRow* row = ResultRow(id))
            return row->ValueAt(m_resultAt[id]);
        return NamedResultValue(id);
    }
    const QVariant& NamedResultValue(ResultField id) const;
    // RowFlag and RowNumber the same way.
    bool ResultFlag(ResultField id, bool defaultValue) const;
    qint32 ResultNumber(ResultField id, qint32 defaultValue) const;
    // The one rule of the four cells counted without sponsored listings: a
    // row without a position of its own there (a sponsored listing, or a
    // placeholder) reads the not-applicable text in all four when the user's
    // site ranks for the keyword outside the sponsored listings in another
    // row, which shows that ranking; any other row's cells tell its own
    // figures as the cells that count sponsored listings do ("Not in first
    // N." for a keyword the site does not rank for, a no-results page's too).
    bool ExcludingSponsoredNotApplicable() const;
    // A run of consecutive rows of the run's list: from First, Count rows.
    struct RowRun {
        qint32 First = 0;
        qint32 Count = 0;
    };
    // ReportResults.Matches (engine, ""): the rows of the engine (case
    // ignored) in row order, as runs of the run's list; every row for an
    // empty name. From an index made once per report that holds runs, not
    // rows: a run's rows of one engine come together, so it stays small.
    QList<RowRun> RowsOfEngine(const QString& engineName);
    // Makes the index of the rows by engine (once per page), the rows
    // grouped for the keyword lists and the engines of the rows.
    void IndexRows();
    void FetchTexts();
    bool Suppressed() const;
    bool DetailReportsCreated() const;
    // A text ready for the page, and its UTF-8 bytes.
    struct PageText {
        PageText() = default;
        explicit PageText(const QString& text) : Text(text), Utf8(text.toUtf8()) {}
        QString Text;
        QByteArray Utf8;
    };
    // A cell of a row: a number, or a text ready for the page (Text).
    struct Cell {
        const PageText* Text = nullptr;
        qint32 Number = 0;
    };
    Cell PositionCell(qint32 p, qint32 m) const;
    Cell PageCell(qint32 p, qint32 d, qint32 m) const;
    // The cell written to direct ("" back), or its text without direct.
    static QString Put(const Cell& cell, ReportOutput* direct);
    // A text cell, HTML-escaped, the same way.
    static QString PutText(const QVariant& value, ReportOutput* direct);
    // The cell of a keyword not found within n listings (or, with firstPage,
    // within the first page), linked to the help page or not: the same few
    // texts come back row after row, so each is made once per report.
    const PageText& NotFoundCell(bool link, bool firstPage, qint32 n) const;
    // RankingReportTexts::ListingsPerPage, kept for the engine asked last.
    qint32 ListingsPerPage(const QString& engineName) const;
    // With direct given, a linked address is written there and "" comes back.
    QString UrlCell(ReportOutput* direct = nullptr) const;
    void WriteDataSet(ReportOutput* out);
    QString EngineKeyList(ReportOutput* out);
    void WriteJumpList(ReportOutput* out);

    IMissionReportForm* m_MissionForm = nullptr;
    // The row of the ENGINERESULTS block being walked (nullptr outside one)
    // and its fields' places (-1: a field it has not).
    const ReportRow* m_resultRow = nullptr;
    std::array<qsizetype, ResultFieldCount> m_resultAt{};
    // The value ResultValue read last by name.
    mutable QVariant m_namedValue;
    std::shared_ptr<CReportsVisibilityStatistics> m_VisibilityStats;
    QHash<QString, QList<RowRun>> m_runsByEngine;
    // Every row grouped by its engine for the engines' keyword lists, made
    // by the pass that indexes the rows.
    std::optional<RankingReportTexts::EngineRuns> m_engineRuns;
    // The engines of the run's rows as CReportsResults::Engines lists them,
    // found by the pass that indexes the rows.
    QStringList m_engines;
    bool m_rowsIndexed = false;
    bool m_textsFetched = false;
    QString m_notInFirstPage;
    QString m_notInFirst;
    QString m_notMeasured;
    // Made from the texts above by FetchTexts.
    PageText m_notMeasuredHtml;
    PageText m_naHtml;
    // Whether any picked engine has failed searches (a row's link to them).
    bool m_anyDetailError = false;
    QString m_notFoundLinkOpen;
    mutable QHash<qint64, PageText> m_notFoundCells;
    // The previous positions and changes of the rows, made once per report.
    std::unique_ptr<RankingReportTexts::StandingTexts> m_standing;
    // The address cells of the rows as written: a found page's link, and the
    // address of a row without one.
    struct AddressCells {
        RankingReportTexts::KeptTextCells Links;
        RankingReportTexts::KeptTextCells Texts;
    };
    mutable std::unique_ptr<AddressCells> m_addressCells;
    mutable QString m_perPageEngine;
    mutable qint32 m_perPage = 0;
    mutable bool m_perPageKnown = false;
};
